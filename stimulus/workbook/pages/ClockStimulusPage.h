// The third tab: clocks on pins.
// Its workbook section is tagged "## CLOCK". Not filled in yet: the page holds no
// rows, writes nothing and reads nothing.
#pragma once

#include <istream>
#include <ostream>
#include <set>
#include <string>

#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

class ClockStimulusPage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1214;
  static constexpr PageIndex kIndex = PageClockStimulus;
  static platform::ui::FormSpec Dialog();

  ClockStimulusPage(WorkbookShell& shell, IStimCtrl* stimCtrl);

  bool DeleteSelectedRow();
  void HideCellTip();
  bool IsModified() const;
  void ResetPage();
  // `skipRow`: the row being edited (the shell passes -1).
  bool IsLabelUsed(const std::string& label, int skipRow = -1) const;
  void CollectSharedLabels(std::set<std::string>& labels) const;
  void WriteScl(std::ostream& out, int level) const;
  void SaveSection(std::ostream& out) const;
  void LoadSection(std::istream& in, const std::string& formatVersion);
  void RefreshSymbolLists();
};

}  // namespace quillet
