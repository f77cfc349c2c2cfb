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

int WorkbookPage::FinishOpenEdit() {
  if (!fWindow) return -1;
  for (const platform::ui::ControlSpec& c : fDecl.controls) {
    if (c.kind != platform::ui::ControlKind::Grid || !fWindow->grid(c.id).isEditing()) continue;
    fWindow->grid(c.id).finishUserEdit();
    return c.id;
  }
  return -1;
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
