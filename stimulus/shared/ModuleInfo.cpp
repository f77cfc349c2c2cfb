/*
 * Reads a module's path, version texts and optional signature file once at construction, then
 * writes them as one registry record under kKeyBase or deletes that record. Every construction
 * failure shows an error box and throws XModuleInfo. RegisterModule and UnregisterModule instead
 * turn every failure, thrown or returned, into an HRESULT.
 */
#include "stimulus/shared/ModuleInfo.h"

#include <new>

#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/com/Registry.h"

namespace {

constexpr const char* kCaption = "CModuleInfo Error";
constexpr size_t kMaxMessage = 2047;

// The text is cut to kMaxMessage characters, and the box is shown before the throw.
[[noreturn]] void fail(const std::string& text, HRESULT code) {
  platform::showMessageBox(kCaption, text.substr(0, kMaxMessage), platform::BoxIcon::Error);
  throw CModuleInfo::XModuleInfo{code};
}

}  // namespace

CModuleInfo::CModuleInfo(HMODULE module) {
  if (!module) fail("Bad module handle.", E_INVALIDARG);
  fModulePath = com::modulePath(module);
  if (fModulePath.empty()) fail("Call to GetModuleFilename() failed.", E_FAIL);
  fFileName = platform::fileNameOf(fModulePath);
  size_t dot = fFileName.rfind('.');
  // Only the last extension is removed: "Tool.v2.dll" gives the base name "Tool.v2".
  fBaseName = dot == std::string::npos ? fFileName : fFileName.substr(0, dot);
  fKeyPath = std::string(kKeyBase) + "\\" + fBaseName;

  HRESULT hr = com::queryVersionValue(module, "\\StringFileInfo\\040904B0\\FileVersion", fFileVersion);
  if (hr == HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND))
    fail("Call to GetFileVersionInfoSize() failed.", E_FAIL);
  if (FAILED(hr)) fail("Couldn't get FileVersion from module.", E_FAIL);
  if (FAILED(com::queryVersionValue(module, "\\StringFileInfo\\040904B0\\ProductVersion",
                                    fProductVersion)))
    fail("Couldn't get ProductVersion from module.", E_FAIL);

  // The signature file sits beside the module; without one there is no signature.
  std::string sigPath = fModulePath;
  size_t pathDot = sigPath.rfind('.');
  // The extension is cut only when its dot lies in the file name and is not its first character,
  // so "C:\dir\Tool.dll" gives "C:\dir\Tool.sig" while "C:\dir.x\Tool" keeps its whole name and
  // gives "C:\dir.x\Tool.sig".
  if (pathDot != std::string::npos && pathDot > platform::lastSeparator(sigPath) + 1)
    sigPath.resize(pathDot);
  sigPath += ".sig";
  std::string bytes;
  if (platform::readTextFile(sigPath, bytes))
    fSignature.assign(bytes.begin(), bytes.end());
}

HRESULT CModuleInfo::RegisterModule() {
  const com::RegistryRoot lm = com::RegistryRoot::LocalMachine;
  try {
    HRESULT hr = com::updateRegistry([&](com::Registry& reg) {
      try {
        // The chain stops at the first failed write, and any such failure becomes E_ACCESSDENIED
        // through XRegisterInfo, which is caught below and returned as the callback's result.
        if (FAILED(reg.createKey(lm, fKeyPath)) ||
            FAILED(reg.setString(lm, fKeyPath, "ModulePath", fModulePath)) ||
            FAILED(reg.setString(lm, fKeyPath, "FileVersion", fFileVersion)) ||
            FAILED(reg.setString(lm, fKeyPath, "ProductVersion", fProductVersion)))
          throw XRegisterInfo{E_ACCESSDENIED};
        if (!fSignature.empty()) reg.setBinary(lm, fKeyPath, "Signature", fSignature);  // result ignored
        return S_OK;
      } catch (const XRegisterInfo& x) {
        return x.code;
      }
    });
    // These two codes from the registry update pass through unchanged, and any other failure
    // becomes E_ACCESSDENIED.
    if (hr == E_OUTOFMEMORY || hr == E_UNEXPECTED) return hr;
    return FAILED(hr) ? E_ACCESSDENIED : S_OK;  // the key could not be written
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT CModuleInfo::UnregisterModule() {
  try {
    HRESULT hr = com::updateRegistry([&](com::Registry& reg) {
      return reg.deleteTree(com::RegistryRoot::LocalMachine, fKeyPath);
    });
    return FAILED(hr) ? E_ACCESSDENIED : S_OK;
  } catch (...) {
    return E_ACCESSDENIED;
  }
}
