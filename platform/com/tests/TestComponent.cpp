// A trivial in-process server, loaded by the tests as any component would be.
#include "platform/com/tests/TestComponent.h"

#include "platform/com/InprocServer.h"
#include "platform/com/Module.h"
#include "platform/com/Registrar.h"

namespace {

// The one module object: DllGetClassObject passes it to getClassObject, and DllCanUnloadNow asks
// it whether the library may be unloaded.
com::ServerModule gModule;

class TestCounter final : public com::Object<TestCounter, ITestCounter> {
 public:
  explicit TestCounter(com::ServerModule* module) : Object(module) {}
  HRESULT Add(int32_t amount) override {
    fValue += amount;
    return S_OK;
  }
  HRESULT Get(int32_t* value) override {
    // A null out-pointer returns E_POINTER and writes nothing.
    if (!value) return E_POINTER;
    *value = fValue;
    return S_OK;
  }
  HRESULT GetName(LPOLESTR* name) override {
    if (!name) return E_POINTER;
    *name = com::taskString(u"Test Counter");
    // A null string from taskString is reported as E_OUTOFMEMORY; otherwise the caller gets the
    // string.
    return *name ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Each counter object keeps its own total, starting at zero.
  int32_t fValue = 0;
};

// With one entry, CLSID_KvTestCounter is the only class id getClassObject can match here.
const com::ClassEntry kClasses[] = {{&CLSID_KvTestCounter, com::createObject<TestCounter>}};

// The braced ids here are written out again by hand, so they must stay equal to
// CLSID_KvTestCounter and LIBID_KvTestLib in the header.
constexpr const char* kScript = R"(HKCR
{
	KvTest.Counter.1 = s 'TestCounter Class'
	{
		CLSID = s '{50EB4D0D-5556-45EF-87A3-B6B05A492636}'
	}
	KvTest.Counter = s 'TestCounter Class'
	{
		CLSID = s '{50EB4D0D-5556-45EF-87A3-B6B05A492636}'
		CurVer = s 'KvTest.Counter.1'
	}
	NoRemove CLSID
	{
		ForceRemove {50EB4D0D-5556-45EF-87A3-B6B05A492636} = s 'TestCounter Class'
		{
			ProgID = s 'KvTest.Counter.1'
			VersionIndependentProgID = s 'KvTest.Counter'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'TypeLib' = s '{F4793F8E-67A7-4137-8855-BB003BDCD199}'
		}
	}
}
)";

const com::TypeLibInterface kInterfaces[] = {{"ITestCounter", &ITestCounter::iid}};
// Type library version 1.0, listing ITestCounter by its iid.
const com::TypeLibRecord kTypeLib{LIBID_KvTestLib, 1, 0, "KvTest 1.0 Type Library", kInterfaces};

std::string ownPath() { return com::modulePath(com::thisModule()); }

}  // namespace

KV_VERSION_BLOCK({"CompanyName", "Tessaron"}, {"FileDescription", "Test component"},
                 {"FileVersion", "3, 22, 0, 0"}, {"ProductVersion", "3, 22, 0, 1"},
                 {"OriginalFilename", "TestComponent.so"});

extern "C" KV_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                   void** object) {
  return com::getClassObject(kClasses, gModule, clsid, iid, object);
}

// S_FALSE keeps the library loaded while gModule says it cannot unload.
extern "C" KV_COM_EXPORT HRESULT DllCanUnloadNow() { return gModule.canUnload() ? S_OK : S_FALSE; }

// Registration and unregistration take the same script, record and path, so the two stay in step.
extern "C" KV_COM_EXPORT HRESULT DllRegisterServer() {
  return com::registerServer(kScript, kTypeLib, ownPath());
}

extern "C" KV_COM_EXPORT HRESULT DllUnregisterServer() {
  return com::unregisterServer(kScript, kTypeLib, ownPath());
}
