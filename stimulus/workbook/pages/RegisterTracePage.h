// The fifth tab: register values traced into files.
// Its workbook section is tagged "## RESPONSEFILE". Not filled in yet: the page holds no
// rows, writes nothing and reads nothing.
#pragma once

#include <istream>
#include <ostream>
#include <set>
#include <string>

#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

class RegisterTracePage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1109;
  static constexpr PageIndex kIndex = PageRegisterTrace;
  static platform::ui::FormSpec Dialog();

  explicit RegisterTracePage(WorkbookShell& shell);

  bool DeleteSelectedRow();
  void HideCellTip();
  bool IsModified() const;
  void ResetPage();
  // `skipRow`: the row being edited (the shell passes -1).
  bool IsLabelUsed(const std::string& label, int skipRow = -1) const;
  void CollectSharedLabels(std::set<std::string>& labels) const;
  void CollectSharedVariables(std::set<std::string>& variables) const;
  void WriteScl(std::ostream& out, int level) const;
  void SaveSection(std::ostream& out) const;
  void LoadSection(std::istream& in, const std::string& formatVersion);
  void RefreshSymbolLists();
};

}  // namespace quillet
