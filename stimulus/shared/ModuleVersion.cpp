/*
 * Looks up a loaded module's FileVersion and hands it out normalized, either as a task-allocated
 * wide string or as a UTF-8 string.
 */
#include "stimulus/shared/ModuleVersion.h"

#include "platform/com/Module.h"
#include "platform/com/TaskMemory.h"

HRESULT GetModuleFileVersion(const char* moduleName, LPOLESTR* version) {
  if (!version) return E_POINTER;
  *version = nullptr;
  std::string text = "not available";
  std::string raw;
  // A null name skips the lookup and leaves "not available".
  HMODULE module = moduleName ? com::findLoadedModule(moduleName) : nullptr;
  if (module &&
      SUCCEEDED(com::queryVersionValue(module, "\\StringFileInfo\\040904B0\\FileVersion", raw))) {
    text.clear();
    for (char c : raw) {
      if (c == ' ') continue;
      text += c == ',' ? '.' : c;
    }
  }
  *version = com::taskStringFromUtf8(text);
  // After the pointer check, a null result from the allocation is the only failure.
  return *version ? S_OK : E_OUTOFMEMORY;
}

std::string ModuleVersionText(const char* moduleName) {
  LPOLESTR wide = nullptr;
  if (SUCCEEDED(GetModuleFileVersion(moduleName, &wide))) return com::toUtf8(com::takeTaskString(wide));
  CoTaskMemFree(wide);
  return "not available";
}
