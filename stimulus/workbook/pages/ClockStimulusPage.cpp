#include "stimulus/workbook/pages/ClockStimulusPage.h"

namespace quillet {

ClockStimulusPage::ClockStimulusPage(WorkbookShell& shell, IStimCtrl* /*stimCtrl*/)
    : WorkbookPage(shell, Dialog()) {}

platform::ui::FormSpec ClockStimulusPage::Dialog() {
  return {.title = "Clock Stimulus", .width = 360, .height = 181, .style = 0};
}

bool ClockStimulusPage::DeleteSelectedRow() { return false; }

void ClockStimulusPage::HideCellTip() {}

bool ClockStimulusPage::IsModified() const { return false; }

void ClockStimulusPage::ResetPage() {}

bool ClockStimulusPage::IsLabelUsed(const std::string&, int) const { return false; }

void ClockStimulusPage::CollectSharedLabels(std::set<std::string>&) const {}

void ClockStimulusPage::WriteScl(std::ostream&, int) const {}

void ClockStimulusPage::SaveSection(std::ostream&) const {}

void ClockStimulusPage::LoadSection(std::istream&, const std::string&) {}

void ClockStimulusPage::RefreshSymbolLists() {}

}  // namespace quillet
