#include "stimulus/workbook/pages/AdvancedPinRegisterPage.h"

namespace quillet {

AdvancedPinRegisterPage::AdvancedPinRegisterPage(WorkbookShell& shell)
    : WorkbookPage(shell, Dialog()) {}

platform::ui::FormSpec AdvancedPinRegisterPage::Dialog() {
  return {.title = "Advanced Pin / Register", .width = 360, .height = 180, .style = 0};
}

bool AdvancedPinRegisterPage::DeleteSelectedRow() { return false; }

void AdvancedPinRegisterPage::HideCellTip() {}

bool AdvancedPinRegisterPage::IsModified() const { return false; }

void AdvancedPinRegisterPage::ResetPage() {}

void AdvancedPinRegisterPage::CollectSharedLabels(std::set<std::string>&) const {}

void AdvancedPinRegisterPage::WriteScl(std::ostream&, int) const {}

void AdvancedPinRegisterPage::SaveSection(std::ostream&) const {}

void AdvancedPinRegisterPage::LoadSection(std::istream&, const std::string&) {}

void AdvancedPinRegisterPage::RefreshSymbolLists() {}

}  // namespace quillet
