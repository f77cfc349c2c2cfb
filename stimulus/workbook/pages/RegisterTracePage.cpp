#include "stimulus/workbook/pages/RegisterTracePage.h"

namespace quillet {

RegisterTracePage::RegisterTracePage(WorkbookShell& shell)
    : WorkbookPage(shell, Dialog()) {}

platform::ui::FormSpec RegisterTracePage::Dialog() {
  return {.title = "Register Trace", .width = 360, .height = 180, .style = 0};
}

bool RegisterTracePage::DeleteSelectedRow() { return false; }

void RegisterTracePage::HideCellTip() {}

bool RegisterTracePage::IsModified() const { return false; }

void RegisterTracePage::ResetPage() {}

bool RegisterTracePage::IsLabelUsed(const std::string&, int) const { return false; }

void RegisterTracePage::CollectSharedLabels(std::set<std::string>&) const {}

void RegisterTracePage::CollectSharedVariables(std::set<std::string>&) const {}

void RegisterTracePage::WriteScl(std::ostream&, int) const {}

void RegisterTracePage::SaveSection(std::ostream&) const {}

void RegisterTracePage::LoadSection(std::istream&, const std::string&) {}

void RegisterTracePage::RefreshSymbolLists() {}

}  // namespace quillet
