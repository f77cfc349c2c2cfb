// The module record of a component under the environment's ProcAbout key:
// HKLM\SOFTWARE\Tessaron\Korvid IDE\ProcAbout\<module name without extension>
// with "ModulePath", "FileVersion", "ProductVersion" (texts) and, when a
// signature file (the module path with ".sig") exists, "Signature" (bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Module.h"

class CModuleInfo {
 public:
  // Failures of construction, shown in a message box captioned "CModuleInfo
  // Error" and then thrown.
  struct XModuleInfo {
    HRESULT code;
  };
  struct XRegisterInfo {
    HRESULT code;
  };
  struct XUnregisterInfo {
    HRESULT code;
  };

  static constexpr const char* kKeyBase = "SOFTWARE\\Tessaron\\Korvid IDE\\ProcAbout";

  // Reads the module's path, version texts and signature; throws XModuleInfo
  // (E_INVALIDARG for no module, E_FAIL when the path or a version text cannot
  // be read).
  explicit CModuleInfo(HMODULE module);

  // Writes the record in one change of the registry: S_OK; E_ACCESSDENIED when
  // the key or one of the texts cannot be written (nothing is then written);
  // E_OUTOFMEMORY; E_UNEXPECTED for anything else.
  HRESULT RegisterModule();
  // Deletes the record's key: S_OK, or E_ACCESSDENIED when that fails.
  HRESULT UnregisterModule();

  const std::string& keyPath() const { return fKeyPath; }
  const std::string& modulePath() const { return fModulePath; }
  const std::string& fileVersion() const { return fFileVersion; }
  const std::string& productVersion() const { return fProductVersion; }
  const std::vector<uint8_t>& signature() const { return fSignature; }

 private:
  std::string fModulePath;
  std::string fFileName;
  std::string fBaseName;
  std::string fKeyPath;
  std::string fFileVersion;
  std::string fProductVersion;
  std::vector<uint8_t> fSignature;
};
