// The module Ravelin.so: the in-process server of the controller component,
// its registration script, type library record and version block.
#include "stimulus/controller/StimCtrlDlg.h"
#include "stimulus/shared/ComponentServer.h"

namespace {

// The module object handed to the entry points.
com::ServerModule gModule;

// A single class: its CLSID maps to a factory that creates StimCtrlDlg.
const com::ClassEntry kClasses[] = {{&CLSID_StimCtrlDlg, com::createObject<ravelin::StimCtrlDlg>}};

// Registration script: both ProgIDs, then the class key with the in-process server, where %MODULE%
// is replaced by the module's path, apartment threading and the type library id. The class id
// appears in three places, and all three must agree.
constexpr const char* kScript = R"(HKCR
{
	Ravelin.StimCtrlDlg.1 = s 'StimCtrlDlg Class'
	{
		CLSID = s '{65463AB3-0D56-11D7-B63C-0050DA647FA2}'
	}
	Ravelin.StimCtrlDlg = s 'StimCtrlDlg Class'
	{
		CLSID = s '{65463AB3-0D56-11D7-B63C-0050DA647FA2}'
		CurVer = s 'Ravelin.StimCtrlDlg.1'
	}
	NoRemove CLSID
	{
		ForceRemove {65463AB3-0D56-11D7-B63C-0050DA647FA2} = s 'StimCtrlDlg Class'
		{
			ProgID = s 'Ravelin.StimCtrlDlg.1'
			VersionIndependentProgID = s 'Ravelin.StimCtrlDlg'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
			'TypeLib' = s '{3E01E3D0-0D51-11D7-B63C-0050DA647FA2}'
		}
	}
}
)";

// Interfaces listed in the type library record, by name and interface id.
const com::TypeLibInterface kInterfaces[] = {{"IStimCtrlDlg", &IStimCtrlDlg::iid},
                                             {"IStimCtrl", &IStimCtrl::iid},
                                             {"IEnumStimSignals", &IEnumStimSignals::iid},
                                             {"IStimSignal", &IStimSignal::iid},
                                             {"ICallback", &ICallback::iid}};
// Type library version 1.0.
const com::TypeLibRecord kTypeLib{LIBID_RAVELINLib, 1, 0, "Ravelin 1.0 Type Library", kInterfaces};

}  // namespace

KV_VERSION_BLOCK({"CompanyName", "Tessaron"}, {"FileDescription", "Ravelin Stimulus Controller"},
                 {"FileVersion", "1, 0, 0, 1"}, {"ProductVersion", "1, 0, 0, 1"},
                 {"OriginalFilename", "Ravelin.so"});

// Builds the module's entry points from the class table, module object, script and type library
// record.
KV_STIM_COMPONENT_ENTRY_POINTS(kClasses, gModule, kScript, kTypeLib)
