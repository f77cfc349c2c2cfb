// The second tab: named conditions and the triggers that fire on them.
// Its workbook section is tagged "## ADVPINREGACTIONS". Not filled in yet: the page holds no
// rows, writes nothing and reads nothing.
#pragma once

#include <istream>
#include <ostream>
#include <set>
#include <string>

#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

class AdvancedPinRegisterPage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1218;
  static constexpr PageIndex kIndex = PageAdvancedPinRegister;
  static platform::ui::FormSpec Dialog();

  explicit AdvancedPinRegisterPage(WorkbookShell& shell);

  bool DeleteSelectedRow();
  void HideCellTip();
  bool IsModified() const;
  void ResetPage();
  void CollectSharedLabels(std::set<std::string>& labels) const;
  void WriteScl(std::ostream& out, int level) const;
  void SaveSection(std::ostream& out) const;
  void LoadSection(std::istream& in, const std::string& formatVersion);
  void RefreshSymbolLists();
};

}  // namespace quillet
