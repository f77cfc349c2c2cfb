#include "stimulus/workbook/pages/PinRegisterActionsPage.h"

namespace quillet {

PinRegisterActionsPage::PinRegisterActionsPage(WorkbookShell& shell)
    : WorkbookPage(shell, Dialog()) {}

platform::ui::FormSpec PinRegisterActionsPage::Dialog() {
  return {.title = "Pin / Register Actions", .width = 360, .height = 180, .style = 0};
}

bool PinRegisterActionsPage::DeleteSelectedRow() { return false; }

void PinRegisterActionsPage::HideCellTip() {}

bool PinRegisterActionsPage::IsModified() const { return false; }

void PinRegisterActionsPage::ResetPage() {}

void PinRegisterActionsPage::WriteScl(std::ostream&, int) const {}

void PinRegisterActionsPage::SaveSection(std::ostream&) const {}

void PinRegisterActionsPage::LoadSection(std::istream&, const std::string&) {}

}  // namespace quillet
