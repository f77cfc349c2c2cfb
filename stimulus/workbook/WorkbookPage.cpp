/*
 * Builds a page's child form from a fresh declaration and keeps its title, starting control and
 * grid ids. Those ids then drive edit finishing, focus and held-back grid updates.
 * CreatePageWindow must run first: until a window exists, FinishOpenEdit returns -1 and
 * TakeKeyboard does nothing, and GridsUpdate holds no grids.
 */
#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

void WorkbookPage::CreatePageWindow(platform::ui::Form& parent, int tabControlId) {
  platform::ui::FormSpec decl = fDialog();
  fTitle = decl.title;
  fStartControl = decl.initialFocus;
  fGridIds.clear();
  // The grid ids are read before the declaration is moved into the form.
  for (const platform::ui::ControlSpec& c : decl.controls)
    if (c.kind == platform::ui::ControlKind::Grid) fGridIds.push_back(c.id);
  fWindow = fShell.ui().createChildForm(std::move(decl), parent, tabControlId);
  // Every page tells of a refused list entry as of any bad entry: in the shell's box.
  for (int id : fGridIds)
    fWindow->grid(id).setRefusalHandler(
        [this](const std::string& text) { fShell.Message(text, platform::ui::BoxIcon::Error); });
  OnWindowCreated();
}

bool WorkbookPage::SetStimCtrl(IStimCtrl* stimCtrl) {
  fStimCtrl = stimCtrl;
  return stimCtrl != nullptr;
}

int WorkbookPage::FinishOpenEdit() {
  if (!fWindow) return -1;
  for (int id : fGridIds) {
    // Only the first grid found editing is finished, in declaration order.
    if (!fWindow->grid(id).isEditing()) continue;
    fWindow->grid(id).finishUserEdit();
    return id;
  }
  return -1;
}

void WorkbookPage::TakeKeyboard() {
  if (!fWindow) return;
  // The declared first focus wins, then the first grid, then the form's first tab stop.
  int id = fStartControl != -1 ? fStartControl : fGridIds.empty() ? -1 : fGridIds.front();
  if (id == -1) {
    const std::vector<int> stops = fWindow->tabStops();
    if (stops.empty()) return;
    id = stops.front();
  }
  fWindow->setFocus(id);
}

WorkbookPage::GridsUpdate::GridsUpdate(const WorkbookPage& page) {
  if (!page.window()) return;
  fGrids.reserve(page.fGridIds.size());
  for (int id : page.fGridIds) fGrids.push_back(&page.window()->grid(id));
  // Each grid collected here gets its endUpdate in the destructor, so the page's window must
  // outlive the GridsUpdate.
  for (platform::ui::Grid* g : fGrids) g->beginUpdate();
}

WorkbookPage::GridsUpdate::~GridsUpdate() {
  for (platform::ui::Grid* g : fGrids) g->endUpdate();
}

}  // namespace quillet
