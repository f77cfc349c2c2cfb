// The module Quillet.so: the in-process server of the workbook component, its
// registration script, type library record and version block.
#include "platform/com/InprocServer.h"
#include "platform/com/Module.h"
#include "platform/com/Registrar.h"
#include "stimulus/shared/ModuleInfo.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

com::ServerModule gModule;

HRESULT createQuilletDlg(com::ServerModule& module, const IID& iid, void** object) {
  return com::createObject<quillet::QuilletDlg>(module, iid, object);
}

const com::ClassEntry kClasses[] = {{&CLSID_QuilletDlg, createQuilletDlg}};

constexpr const char* kScript = R"(HKCR
{
	Quillet.QuilletDlg.1 = s 'QuilletDlg Class'
	{
		CLSID = s '{405B2D7A-6544-4D42-85DB-0D128009656F}'
	}
	Quillet.QuilletDlg = s 'QuilletDlg Class'
	{
		CLSID = s '{405B2D7A-6544-4D42-85DB-0D128009656F}'
		CurVer = s 'Quillet.QuilletDlg.1'
	}
	NoRemove CLSID
	{
		ForceRemove {405B2D7A-6544-4D42-85DB-0D128009656F} = s 'QuilletDlg Class'
		{
			ProgID = s 'Quillet.QuilletDlg.1'
			VersionIndependentProgID = s 'Quillet.QuilletDlg'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'TypeLib' = s '{982B7B03-0D51-11D7-B63C-0050DA647FA2}'
		}
	}
}
)";

const com::TypeLibInterface kInterfaces[] = {{"IQuilletDlg", &IQuilletDlg::iid},
                                             {"IStimCtrl", &IStimCtrl::iid},
                                             {"IEnumStimSignals", &IEnumStimSignals::iid},
                                             {"IStimSignal", &IStimSignal::iid},
                                             {"ICallback", &ICallback::iid}};
const com::TypeLibRecord kTypeLib{LIBID_QUILLETLib, 1, 0, "Quillet 1.0 Type Library", kInterfaces};

std::string ownPath() { return com::modulePath(com::thisModule()); }

}  // namespace

KV_VERSION_BLOCK({"CompanyName", "Tessaron"}, {"FileDescription", "Quillet SCL Workbook"},
                 {"FileVersion", "1, 40, 0, 0"}, {"ProductVersion", "1, 40, 0, 0"},
                 {"OriginalFilename", "Quillet.so"});

extern "C" KV_COM_EXPORT HRESULT DllGetClassObject(const CLSID& clsid, const IID& iid,
                                                   void** object) {
  return com::getClassObject(kClasses, gModule, clsid, iid, object);
}

extern "C" KV_COM_EXPORT HRESULT DllCanUnloadNow() { return gModule.canUnload() ? S_OK : S_FALSE; }

// The module record under the environment's ProcAbout key follows the COM
// registration; its failure does not change the result.
extern "C" KV_COM_EXPORT HRESULT DllRegisterServer() {
  const HRESULT hr = com::registerServer(kScript, kTypeLib, ownPath());
  try {
    CModuleInfo(com::thisModule()).RegisterModule();
  } catch (...) {
  }
  return hr;
}

extern "C" KV_COM_EXPORT HRESULT DllUnregisterServer() {
  const HRESULT hr = com::unregisterServer(kScript, kTypeLib, ownPath());
  try {
    CModuleInfo(com::thisModule()).UnregisterModule();
  } catch (...) {
  }
  return hr;
}
