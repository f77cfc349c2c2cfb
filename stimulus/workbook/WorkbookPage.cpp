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

WorkbookPage::GridsUpdate::GridsUpdate(const WorkbookPage& page) {
  if (!page.window()) return;
  for (const platform::ui::ControlSpec& c : page.decl().controls)
    if (c.kind == platform::ui::ControlKind::Grid) fGrids.push_back(&page.window()->grid(c.id));
  for (platform::ui::Grid* g : fGrids) g->beginUpdate();
}

WorkbookPage::GridsUpdate::~GridsUpdate() {
  for (platform::ui::Grid* g : fGrids) g->endUpdate();
}

}  // namespace quillet
