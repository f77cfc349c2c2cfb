// The first tab: timed pin and register actions.
// Its workbook section is tagged "## PINREGACTIONS". Not filled in yet: the page holds no
// rows, writes nothing and reads nothing.
#pragma once

#include <istream>
#include <ostream>
#include <set>
#include <string>

#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

class PinRegisterActionsPage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1217;
  static constexpr PageIndex kIndex = PagePinRegisterActions;
  static platform::ui::FormSpec Dialog();

  explicit PinRegisterActionsPage(WorkbookShell& shell);

  bool DeleteSelectedRow();
  void HideCellTip();
  bool IsModified() const;
  void ResetPage();
  void WriteScl(std::ostream& out, int level) const;
  void SaveSection(std::ostream& out) const;
  void LoadSection(std::istream& in, const std::string& formatVersion);
};

}  // namespace quillet
