// loadModuleEntry (Environment.h) alone: the console tools, linked statically,
// never load a module, and the dynamic loader stays out of them.
#include <dlfcn.h>

#include "platform/Environment.h"

namespace platform {

void* loadModuleEntry(const std::string& module, const char* entry, std::string& error) {
  // Never closed: what the module starts (a window toolkit) lives until exit.
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = reason ? reason : "cannot load " + module;
    return nullptr;
  }
  void* function = ::dlsym(handle, entry);
  if (!function) error = module + " has no " + entry;
  return function;
}

}  // namespace platform
