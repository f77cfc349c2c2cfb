// The entry points of a stimulus component module, the same for both
// components but for their class table, registration script and type library:
//   KV_STIM_COMPONENT_ENTRY_POINTS(kClasses, gModule, kScript, kTypeLib);
// Registration is the COM registration followed by the module record under the
// environment's ProcAbout key, whose failure does not change the result.
#pragma once

#include "platform/com/InprocServer.h"
#include "platform/com/Module.h"
#include "platform/com/Registrar.h"

HRESULT RegisterStimComponent(const char* script, const com::TypeLibRecord& typeLib, HMODULE module);
HRESULT UnregisterStimComponent(const char* script, const com::TypeLibRecord& typeLib, HMODULE module);

#define KV_STIM_COMPONENT_ENTRY_POINTS(classes, serverModule, script, typeLib)                      \
  extern "C" KV_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,           \
                                                     void** object) {                              \
    return com::getClassObject(classes, serverModule, clsid, iid, object);                         \
  }                                                                                                \
  extern "C" KV_COM_EXPORT HRESULT DllCanUnloadNow() {                                             \
    return serverModule.canUnload() ? S_OK : S_FALSE;                                              \
  }                                                                                                \
  extern "C" KV_COM_EXPORT HRESULT DllRegisterServer() {                                           \
    return RegisterStimComponent(script, typeLib, com::thisModule());                              \
  }                                                                                                \
  extern "C" KV_COM_EXPORT HRESULT DllUnregisterServer() {                                         \
    return UnregisterStimComponent(script, typeLib, com::thisModule());                            \
  }
