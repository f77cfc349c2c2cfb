#include "platform/com/Module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "platform/Path.h"
#include "platform/Text.h"

namespace com {

namespace {

// A module's file name without its directory and its last extension.
std::string_view stemOf(std::string_view name) {
  if (const size_t slash = platform::lastSeparator(name); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

// The stem in lower case: the key modules are found by.
std::string stemKey(std::string_view name) { return platform::lowerCase(std::string(stemOf(name))); }

struct FindRequest {
  std::string key;
  std::string path;  // non-empty: match the full path
  HMODULE found = nullptr;
};

int visitModule(dl_phdr_info* info, size_t, void* data) {
  auto* req = static_cast<FindRequest*>(data);
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  // Compared in place: every loaded module is visited.
  bool match = req->path.empty() ? platform::equalIgnoringCase(stemOf(info->dlpi_name), req->key)
                                 : req->path == info->dlpi_name;
  if (!match) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
    req->found = moduleContaining(
        reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr));
    return 1;
  }
  return 0;
}

}  // namespace

HMODULE moduleContaining(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

std::string modulePath(HMODULE module) {
  Dl_info info;
  if (!module || dladdr(module, &info) == 0 || !info.dli_fname) return "";
  return info.dli_fname;
}

HMODULE findLoadedModule(std::string_view name) {
  FindRequest req;
  if (name.find('/') != std::string_view::npos) req.path = std::string(name);
  else req.key = stemKey(name);
  dl_iterate_phdr(visitModule, &req);
  return req.found;
}

HRESULT queryVersionValue(HMODULE module, std::string_view path, std::string& value) {
  constexpr std::string_view prefix = "\\StringFileInfo\\040904B0\\";
  const HRESULT missing = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  if (path.substr(0, prefix.size()) != prefix) return missing;
  std::string_view name = path.substr(prefix.size());
  std::string file = modulePath(module);
  if (file.empty()) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  // Look the block up in that module only (not in the process's global scope).
  const HRESULT noBlock = HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND);
  void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!handle) return noBlock;
  auto* block = static_cast<const KvVersionString*>(dlsym(handle, "KvModuleVersionBlock"));
  // dlsym also searches the module's dependencies: the block must lie in the module itself.
  HRESULT hr = block && moduleContaining(block) == module ? missing : noBlock;
  if (hr == missing) {
    for (const KvVersionString* e = block; e->name; ++e) {
      if (name == e->name && e->value) {
        value = e->value;
        hr = S_OK;
        break;
      }
    }
  }
  dlclose(handle);
  return hr;
}

bool LoadedLibrary::open(const std::string& path) {
  close();
  fError.clear();
  // Always by its full path: a bare name would be looked up in the library
  // search path, and the module later reports the path it was loaded by.
  const std::string file = platform::absoluteNormalPath(path);
  fHandle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!fHandle) {
    const char* e = dlerror();
    fError = e ? e : "cannot load";
    return false;
  }
  // Any address inside the library gives its base: ask for its link map.
  link_map* map = nullptr;
  if (dlinfo(fHandle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_ld)
    fBase = moduleContaining(map->l_ld);
  return true;
}

void LoadedLibrary::close() {
  if (fHandle) dlclose(fHandle);
  fHandle = nullptr;
  fBase = nullptr;
}

void* LoadedLibrary::symbol(const char* name) const {
  if (!fHandle) return nullptr;
  void* p = dlsym(fHandle, name);
  // Only the library's own symbols count, not those of what it links against.
  if (p && moduleContaining(p) != fBase) return nullptr;
  return p;
}

}  // namespace com
