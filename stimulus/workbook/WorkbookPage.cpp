#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

void WorkbookPage::CreatePageWindow(platform::ui::Form& parent, int tabControlId) {
  fWindow = fShell.ui().createChildForm(fDecl, parent, tabControlId);
  OnWindowCreated();
}

bool WorkbookPage::SetStimCtrl(IStimCtrl* stimCtrl) {
  fStimCtrl = stimCtrl;
  return stimCtrl != nullptr;
}

}  // namespace quillet
