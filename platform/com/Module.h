// Loaded modules: a module is a shared library (or the program itself), known
// by HMODULE, the address where it is mapped. A module finds its own handle with
// `com::thisModule()` and its own path with `com::modulePath`.
//
// The version block of a module is data it exports: an array of name/value
// pairs named `KvModuleVersionBlock`, ended by a null pair (see
// KV_VERSION_BLOCK). Queries use the customary path
// "\StringFileInfo\040904B0\<name>" (the block's one language).
#pragma once

#include <string>
#include <string_view>

#include "platform/com/HResult.h"

using HMODULE = const void*;

// Marks a function or object as exported from a module built with hidden visibility.
#define KV_COM_EXPORT __attribute__((visibility("default")))

extern "C" {
struct KvVersionString {
  const char* name;
  const char* value;
};
}

// Defines the exporting module's version block: KV_VERSION_BLOCK({"FileVersion", "3, 22, 0, 0"}, ...)
#define KV_VERSION_BLOCK(...)                                                         \
  extern "C" KV_COM_EXPORT const KvVersionString KvModuleVersionBlock[] = {__VA_ARGS__, \
                                                                           {nullptr, nullptr}}

namespace com {

// The module that holds `address`; nullptr when none does.
HMODULE moduleContaining(const void* address);

// The module this code is compiled into (each module gets its own copy).
static inline HMODULE thisModule() {
  static const char anchor = 0;
  return moduleContaining(&anchor);
}

// Full path of a module; "" for a handle that is no module.
std::string modulePath(HMODULE module);

// The loaded module whose file name is `name`, compared ignoring letter case
// and extension, so that "Quillet.dll" finds the loaded "Quillet.so"; a name
// with a "/" must match the module's full path. nullptr when none is loaded.
HMODULE findLoadedModule(std::string_view name);

// One value of a module's version block: S_OK;
// HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND) when the module has no block;
// HRESULT_FROM_WIN32(ERROR_INVALID_DATA) when the block lacks the value or the
// path names another language or table.
HRESULT queryVersionValue(HMODULE module, std::string_view path, std::string& value);

// A shared library loaded by this process, unloaded when the object goes.
class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  ~LoadedLibrary() { close(); }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // False with `error()` set when the file cannot be loaded.
  bool open(const std::string& path);
  void close();
  // Keeps the library mapped for the rest of the process (objects from it live on).
  void keepLoaded() { fHandle = nullptr; }
  void* symbol(const char* name) const;
  bool isOpen() const { return fHandle != nullptr; }
  HMODULE handle() const { return fBase; }
  const std::string& error() const { return fError; }

 private:
  void* fHandle = nullptr;
  HMODULE fBase = nullptr;
  std::string fError;
};

}  // namespace com
