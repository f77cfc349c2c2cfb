// In-process servers. A component is a shared library exporting, with C
// linkage, the four entry points below; the host loads it (ComponentModule) and
// creates its objects through the class factory that DllGetClassObject serves.
//
// Inside a component:
//   static com::ServerModule gModule;                  // its lock count
//   const com::ClassEntry kClasses[] = {{&CLSID_X, com::createObject<X>}};
//   extern "C" KV_COM_EXPORT HRESULT DllGetClassObject(const CLSID& c, const IID& i, void** p) {
//     return com::getClassObject(kClasses, gModule, c, i, p);
//   }
//   extern "C" KV_COM_EXPORT HRESULT DllCanUnloadNow() { return gModule.canUnload() ? S_OK : S_FALSE; }
// Objects that keep the module loaded pass &gModule to com::Object.
#pragma once

#include <new>
#include <span>
#include <string>

#include "platform/com/Module.h"
#include "platform/com/Unknown.h"

struct IClassFactory : IUnknown {
  static constexpr IID iid = com::guid("{809577A9-E760-4F40-806B-C3C94CF6567F}");
  virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) = 0;  // 3
  virtual HRESULT LockServer(BOOL lock) = 0;                                          // 4
};

extern "C" {
using DllGetClassObjectFn = HRESULT (*)(const CLSID& clsid, const IID& iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
}

namespace com {

// Creates one object and asks it for `iid`: the creator a ClassEntry names.
using Creator = HRESULT (*)(ServerModule& module, const IID& iid, void** object);

// The creator of a class T constructed from the module (T(ServerModule*)).
template <class T>
HRESULT createObject(ServerModule& module, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  T* p = new (std::nothrow) T(&module);
  if (!p) return E_OUTOFMEMORY;
  p->AddRef();
  HRESULT hr = p->QueryInterface(iid, object);
  p->Release();
  return hr;
}

struct ClassEntry {
  const CLSID* clsid;
  Creator create;
};

// The factory of one class; it keeps its module locked while it lives.
class ClassFactory final : public Object<ClassFactory, IClassFactory> {
 public:
  ClassFactory(Creator create, ServerModule& module)
      : Object(&module), fCreate(create), fModule(module) {}
  HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** object) override;
  HRESULT LockServer(BOOL lock) override;

 private:
  Creator fCreate;
  ServerModule& fModule;
};

// DllGetClassObject over a table of classes: CLASS_E_CLASSNOTAVAILABLE for a
// class the table does not hold.
HRESULT getClassObject(std::span<const ClassEntry> classes, ServerModule& module,
                       const CLSID& clsid, const IID& iid, void** object);

// A component module loaded by the host.
class ComponentModule {
 public:
  ComponentModule() = default;
  // Unloads the library only when it answers that it can be unloaded; a module
  // with objects still alive stays mapped.
  ~ComponentModule();
  ComponentModule(const ComponentModule&) = delete;
  ComponentModule& operator=(const ComponentModule&) = delete;

  // Loads the library and finds its entry points. Failures:
  // HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) when it cannot be loaded (see
  // error()), HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND) when it is no component
  // module (an entry point is missing).
  HRESULT load(const std::string& path);
  HRESULT getClassObject(const CLSID& clsid, const IID& iid, void** object);
  // Through the class factory of `clsid`.
  HRESULT createInstance(const CLSID& clsid, const IID& iid, void** object);
  HRESULT canUnloadNow();
  HRESULT registerServer();
  HRESULT unregisterServer();

  const std::string& error() const { return fLibrary.error(); }
  HMODULE handle() const { return fLibrary.handle(); }

 private:
  LoadedLibrary fLibrary;
  DllGetClassObjectFn fGetClassObject = nullptr;
  DllCanUnloadNowFn fCanUnloadNow = nullptr;
  DllRegisterServerFn fRegister = nullptr;
  DllUnregisterServerFn fUnregister = nullptr;
};

// Creates an object of a registered class: the module named by
// HKCR\CLSID\{clsid}\InprocServer32 is loaded (once per process; it stays
// loaded while any object from it lives) and its factory asked.
// REGDB_E_CLASSNOTREG when the class is not registered. Only a module named by
// an absolute path is loaded (registration writes one; a relative name would
// be looked up wherever the process happens to be): CO_E_APPNOTFOUND for any
// other. The module's load failure when it cannot be loaded, its factory's
// when it does not create the class. Each failure but the first is told in
// `error`, naming the key.
HRESULT createRegisteredInstance(const CLSID& clsid, const IID& iid, void** object,
                                 std::string* error = nullptr);

}  // namespace com
