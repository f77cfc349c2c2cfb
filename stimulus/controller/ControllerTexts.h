// Identities, control ids, row codes and the fixed texts of the stimulus
// controller, in one place so that the dialog, the scenario file and the
// import write them the same way.
#pragma once

#include <cstdint>

#include "platform/com/HResult.h"

namespace ravelin {

inline constexpr const char* kCaption = "Stimulus Controller";  // title and message boxes
inline constexpr const char* kModuleFileName = "Ravelin.dll";   // asked for its file version
inline constexpr const char* kUntitled = "[Untitled]";
inline constexpr HRESULT kNoDeviceError = MakeHResult(0x85DD0068u);
inline constexpr const char16_t* kNoDeviceText = u"Stimulus Controller - NO device";
inline constexpr const char16_t* kStreamName = u"Ravelin";
inline constexpr int kHelpContext = 1307;

// Dialog 105.
inline constexpr int kDialogId = 105;
enum ControlId : int {
  IdSclPathBox = 251,
  IdAttachButton = 213,
  IdDetachButton = 208,
  IdImportButton = 211,
  IdGrid = 262,
  IdDeleteRowButton = 263,
  IdSaveButton = 220,
  IdExitButton = 253,
  IdHelpButton = 254,
  IdOpenCommand = 218,  // no button: scenario mode 1
};

inline constexpr int kFocusTimerId = 1222;
inline constexpr int kFocusTimerMs = 200;

// Grid columns.
enum Column : int { ColFire = 0, ColName = 1, ColAction = 2, ColWidth = 3, ColUnits = 4, ColComment = 5 };
inline constexpr int kColumnCount = 6;
inline constexpr int kInitialRows = 10;  // header included
inline constexpr int kGrowBy = 10;

// Row codes: whether a row can be fired.
enum RowCode : int {
  RowCodeNotReady = 0,
  RowCodePinAction = 100,
  RowCodeFileMessage = 101,
  RowCodeDirectMessage = 102,
};

// Scenario modes of SetScenarioModeParam.
enum ScenarioMode : uint32_t { ModeOpenDialog = 1, ModeOpenFile = 2, ModeExit = 3, ModeSave = 4 };

// Actions.
inline constexpr const char* kSetHigh = "Set High";
inline constexpr const char* kSetLow = "Set Low";
inline constexpr const char* kToggle = "Toggle";
inline constexpr const char* kPulseHigh = "Pulse High";
inline constexpr const char* kPulseLow = "Pulse Low";
inline constexpr const char* kFileMessage = "File Message";
inline constexpr const char* kDirectMessage = "Direct Message";
inline constexpr const char* kPinActionList = "Set High|Set Low|Toggle|Pulse High|Pulse Low";
inline constexpr const char* kRegisterActionList = "File Message|Direct Message";
inline constexpr const char* kUnitList =
    "cyc\tinstruction cycle|ns\tnanosecond|us\tmicrosecond|ms\tmillisecond|sec\tsecond|";
inline constexpr const char* kFilePlaceholder = "(Click to browse for the Packet File)";
inline constexpr const char* kDirectPlaceholder = "(Type here: e.g. \"a string\" or 1FF 8E)";

}  // namespace ravelin
