// What a workbook page reaches of the shell that owns it (QuilletDlg): the
// window layer, the shell's window (owner of every message box), the signal
// services and the label check across pages. Pages hold a WorkbookShell& and
// nothing else of the shell, so a page can be tested with the real shell and
// the fakes of tests/QuilletTestKit.h.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/ui/Ui.h"

struct IStimCtrl;
struct IUnknown;

namespace quillet {

class SignalServices;

// Tab order of the pages; the shell's index of each page.
enum PageIndex : int {
  PagePinRegisterActions = 0,
  PageAdvancedPinRegister = 1,
  PageClockStimulus = 2,
  PageRegisterInjection = 3,
  PageRegisterTrace = 4,
  kPageCount = 5,
};

inline constexpr const char* kMessageCaption = "SCL Generator";
// The label pages' message for a label that another row or page already uses.
inline constexpr const char* kLabelInUse = "This label is already being used.";

class WorkbookShell {
 public:
  virtual platform::ui::Ui& ui() = 0;
  // Dialog 1211; nullptr while the component has no window.
  virtual platform::ui::Form* window() = 0;
  virtual SignalServices& signals() = 0;
  // The simulator's stimulus control; nullptr before Initialize.
  virtual IStimCtrl* stimCtrl() = 0;
  // The environment's host object; nullptr without a host.
  virtual IUnknown* host() = 0;
  // A message box captioned "SCL Generator" over the shell's window.
  virtual platform::ui::BoxAnswer Message(const std::string& text, platform::ui::BoxIcon icon,
                                          platform::ui::BoxButtons buttons =
                                              platform::ui::BoxButtons::Ok) = 0;
  // True when a label page other than `askingPage` (pages 2, 3 and 4) uses the label.
  virtual bool IsLabelUsedElsewhere(const std::string& label, int askingPage) = 0;
  // Adds every label of the label pages other than `askingPage` to `labels`:
  // for a page that needs many unused names at once.
  virtual void AddLabelsUsedElsewhere(int askingPage, std::unordered_set<std::string>& labels) = 0;
  // Shows a help topic of the component (contexts 1300 to 1306).
  virtual bool ShowHelpTopic(int context) = 0;

 protected:
  ~WorkbookShell() = default;
};

}  // namespace quillet
