// The module Quillet.so: the in-process server of the workbook component, its
// registration script, type library record and version block.
#include "stimulus/shared/ComponentServer.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

com::ServerModule gModule;

// The only class the server can create: CLSID_QuilletDlg maps to a factory that builds a
// quillet::QuilletDlg.
const com::ClassEntry kClasses[] = {{&CLSID_QuilletDlg, com::createObject<quillet::QuilletDlg>}};

// In the registration script, both ProgIDs point at the class id. ForceRemove replaces the class's
// CLSID key as a whole, NoRemove keeps the shared CLSID root, and %MODULE% stands for the module
// path.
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

// The interfaces listed in the type library record, each name paired with its interface id.
const com::TypeLibInterface kInterfaces[] = {{"IQuilletDlg", &IQuilletDlg::iid},
                                             {"IStimCtrl", &IStimCtrl::iid},
                                             {"IEnumStimSignals", &IEnumStimSignals::iid},
                                             {"IStimSignal", &IStimSignal::iid},
                                             {"ICallback", &ICallback::iid}};
const com::TypeLibRecord kTypeLib{LIBID_QUILLETLib, 1, 0, "Quillet 1.0 Type Library", kInterfaces};

}  // namespace

// The versions use the comma-separated form, which GetModuleFileVersion turns into dotted text.
KV_VERSION_BLOCK({"CompanyName", "Tessaron"}, {"FileDescription", "Quillet SCL Workbook"},
                 {"FileVersion", "1, 40, 0, 0"}, {"ProductVersion", "1, 40, 0, 0"},
                 {"OriginalFilename", "Quillet.so"});

// Exports the server's entry points, built from the class table, the module state, the script and
// the type library record.
KV_STIM_COMPONENT_ENTRY_POINTS(kClasses, gModule, kScript, kTypeLib)
