/*
 * Serves both sides of in-process components. Inside a component, getClassObject finds a CLSID in
 * its ClassEntry table and wraps that entry's creator in a new ClassFactory. In the host,
 * ComponentModule resolves a library's four entry points and asks DllGetClassObject for a factory.
 * createRegisteredInstance joins the two through the registry, keeping each loaded module in a
 * process-wide map keyed by path and guarded by a mutex.
 */
#include "platform/com/InprocServer.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/com/Registry.h"

namespace com {

HRESULT ClassFactory::CreateInstance(IUnknown* outer, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Aggregation is refused: any outer unknown gets CLASS_E_NOAGGREGATION.
  if (outer) return CLASS_E_NOAGGREGATION;
  return fCreate(fModule, iid, object);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  // Calls must pair up: each TRUE locks the module once and each FALSE unlocks it once.
  if (lock) fModule.lock();
  else fModule.unlock();
  return S_OK;
}

HRESULT getClassObject(std::span<const ClassEntry> classes, ServerModule& module,
                       const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (const ClassEntry& entry : classes) {
    if (!(*entry.clsid == clsid)) continue;
    auto* factory = new (std::nothrow) ClassFactory(entry.create, module);
    if (!factory) return E_OUTOFMEMORY;
    // The factory's own reference keeps it alive across QueryInterface. Release then leaves only
    // the reference QueryInterface handed out, or deletes the factory when the iid was refused.
    factory->AddRef();
    HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

ComponentModule::~ComponentModule() {
  // The library stays mapped when DllCanUnloadNow answers S_FALSE or any failure; only S_OK lets
  // it go.
  if (fLibrary.isOpen() && fCanUnloadNow && fCanUnloadNow() != S_OK) fLibrary.keepLoaded();
}

HRESULT ComponentModule::load(const std::string& path) {
  if (!fLibrary.open(path)) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
  fGetClassObject = reinterpret_cast<DllGetClassObjectFn>(fLibrary.symbol("DllGetClassObject"));
  fCanUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(fLibrary.symbol("DllCanUnloadNow"));
  fRegister = reinterpret_cast<DllRegisterServerFn>(fLibrary.symbol("DllRegisterServer"));
  fUnregister = reinterpret_cast<DllUnregisterServerFn>(fLibrary.symbol("DllUnregisterServer"));
  // All four entry points must be present. If one is missing, the library is closed and
  // getClassObject answers E_UNEXPECTED afterwards.
  if (!fGetClassObject || !fCanUnloadNow || !fRegister || !fUnregister) {
    fGetClassObject = nullptr;
    fCanUnloadNow = nullptr;
    fLibrary.close();
    return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
  }
  return S_OK;
}

HRESULT ComponentModule::getClassObject(const CLSID& clsid, const IID& iid, void** object) {
  if (!fGetClassObject) return E_UNEXPECTED;
  return fGetClassObject(clsid, iid, object);
}

HRESULT ComponentModule::createInstance(const CLSID& clsid, const IID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  ComPtr<IClassFactory> factory;
  HRESULT hr = getClassObject(clsid, IClassFactory::iid, factory.putVoid());
  if (FAILED(hr)) return hr;
  return factory->CreateInstance(nullptr, iid, object);
}

HRESULT createRegisteredInstance(const CLSID& clsid, const IID& iid, void** object, std::string* error) {
  if (!object) return E_POINTER;
  *object = nullptr;
  Registry reg;
  HRESULT hr = reg.load(Registry::defaultPath());
  if (FAILED(hr)) return hr;
  // Gives e.g. CLSID\{XXXXXXXX-...}\InprocServer32; its default value, the one with the empty
  // name, holds the module path.
  const std::string key = "CLSID\\" + formatGuid(clsid) + "\\InprocServer32";
  std::string path;
  if (FAILED(reg.getString(RegistryRoot::ClassesRoot, key, "", path)) || path.empty())
    return REGDB_E_CLASSNOTREG;
  auto fail = [&](HRESULT code, const std::string& why) {
    if (error) *error = "the module \"" + path + "\" of HKEY_CLASSES_ROOT\\" + key + " " + why;
    return code;
  };
  // An empty path was already rejected, so path[0] is in range; only a leading slash is checked.
  if (path[0] != '/') return fail(CO_E_APPNOTFOUND, "is not named by an absolute path");
  static std::mutex lock;
  // Entries are erased only after a failed load, so a module loaded once stays in the map and its
  // destructor runs only at exit.
  static std::map<std::string, std::unique_ptr<ComponentModule>> loaded;
  std::lock_guard<std::mutex> guard(lock);
  // operator[] inserts an empty slot first; a failed load erases it, so the next call tries the
  // load again.
  auto& module = loaded[path];
  if (!module) {
    auto fresh = std::make_unique<ComponentModule>();
    hr = fresh->load(path);
    if (FAILED(hr)) {
      loaded.erase(path);
      return fail(hr, "cannot be loaded: " + (fresh->error().empty() ? "no component module" : fresh->error()));
    }
    module = std::move(fresh);
  }
  hr = module->createInstance(clsid, iid, object);
  // The factory's failure code passes through unchanged; only error gains text.
  return FAILED(hr) ? fail(hr, "does not create the class") : hr;
}

// With no library loaded, unloading is allowed (S_OK) while registration answers E_UNEXPECTED.
HRESULT ComponentModule::canUnloadNow() { return fCanUnloadNow ? fCanUnloadNow() : S_OK; }
HRESULT ComponentModule::registerServer() { return fRegister ? fRegister() : E_UNEXPECTED; }
HRESULT ComponentModule::unregisterServer() { return fUnregister ? fUnregister() : E_UNEXPECTED; }

}  // namespace com
