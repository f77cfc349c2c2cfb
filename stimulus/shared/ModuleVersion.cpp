#include "stimulus/shared/ModuleVersion.h"

#include "platform/com/Module.h"

HRESULT GetModuleFileVersion(const char* moduleName, LPOLESTR* version) {
  if (!version) return E_POINTER;
  *version = nullptr;
  std::string text = "not available";
  std::string raw;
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
  return *version ? S_OK : E_OUTOFMEMORY;
}
