/*
 * Registers or unregisters a component module. The COM server entries are written first and the
 * module record second, and only the COM result is returned.
 */
#include "stimulus/shared/ComponentServer.h"

#include "stimulus/shared/ModuleInfo.h"

HRESULT RegisterStimComponent(const char* script, const com::TypeLibRecord& typeLib, HMODULE module) {
  const HRESULT hr = com::registerServer(script, typeLib, com::modulePath(module));
  // Any exception from the module record is dropped, so hr alone decides the outcome.
  try {
    CModuleInfo(module).RegisterModule();
  } catch (...) {
  }
  return hr;
}

HRESULT UnregisterStimComponent(const char* script, const com::TypeLibRecord& typeLib, HMODULE module) {
  const HRESULT hr = com::unregisterServer(script, typeLib, com::modulePath(module));
  try {
    CModuleInfo(module).UnregisterModule();
  } catch (...) {
  }
  return hr;
}
