#include "stimulus/workbook/pages/RegisterInjectionPage.h"

namespace quillet {

RegisterInjectionPage::RegisterInjectionPage(WorkbookShell& shell)
    : WorkbookPage(shell, Dialog()) {}

platform::ui::FormSpec RegisterInjectionPage::Dialog() {
  return {.title = "Register Injection", .width = 360, .height = 180, .style = 0};
}

bool RegisterInjectionPage::DeleteSelectedRow() { return false; }

void RegisterInjectionPage::HideCellTip() {}

bool RegisterInjectionPage::IsModified() const { return false; }

void RegisterInjectionPage::ResetPage() {}

bool RegisterInjectionPage::IsLabelUsed(const std::string&, int) const { return false; }

void RegisterInjectionPage::CollectSharedLabels(std::set<std::string>&) const {}

void RegisterInjectionPage::CollectSharedVariables(std::set<std::string>&) const {}

void RegisterInjectionPage::WriteScl(std::ostream&, int) const {}

void RegisterInjectionPage::SaveSection(std::ostream&) const {}

void RegisterInjectionPage::LoadSection(std::istream&, const std::string&) {}

void RegisterInjectionPage::RefreshSymbolLists() {}

}  // namespace quillet
