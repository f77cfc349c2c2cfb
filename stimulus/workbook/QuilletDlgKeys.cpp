// The workbook's own keys: Tab between the dialog and the page shown,
// Ctrl+PgDn, Ctrl+PgUp and Ctrl+Tab to change the page, and where the
// keyboard goes when the workbook is opened or emptied.
#include "stimulus/workbook/QuilletDlg.h"

namespace quillet {

using namespace platform::ui;

bool PageKeyFilter::filterKey(const KeyMessage& m) {
  if (m.phase != KeyPhase::Down) return false;
  Form* dialog = fDlg.fWindow.get();
  WorkbookPage* page = fDlg.CurrentPage();
  Form* pageForm = page ? page->window() : nullptr;
  if (!dialog || !pageForm || (m.form != dialog && m.form != pageForm)) return false;
  const bool inGrid = m.form && m.controlId >= 0 && m.form->hasControl(m.controlId) &&
                      m.form->kindOf(m.controlId) == ControlKind::Grid;
  const bool ctrl = (m.modifiers & ModCtrl) != 0, shift = (m.modifiers & ModShift) != 0;
  // Ctrl+PgDn and Ctrl+PgUp change the page from anywhere in the workbook;
  // Ctrl+Tab does too, except in a grid, which it leaves.
  if (ctrl && (m.key == KeyPageDown || m.key == KeyPageUp)) {
    fDlg.StepPage(m.key == KeyPageDown ? 1 : -1);
    return true;
  }
  if (m.key != KeyTab) return false;
  if (ctrl) {
    if (inGrid) return false;
    fDlg.StepPage(shift ? -1 : 1);
    return true;
  }
  // A grid takes Tab itself: it moves between its cells and leaves the grid
  // past its last (first) cell.
  if (shift || inGrid) return false;
  if (m.form == dialog && m.controlId == IdPageTabs) {
    const std::vector<int> stops = pageForm->tabStops();
    if (stops.empty()) return false;
    pageForm->setFocus(stops.front());
    return true;
  }
  if (m.form == pageForm) {
    const std::vector<int> stops = pageForm->tabStops();
    if (stops.empty() || m.controlId != stops.back()) return false;
    dialog->setFocus(IdGenerateButton);
    return true;
  }
  return false;
}

// The next (step 1) or previous (-1) page shown, as a click on its tab shows
// it; the tabs take the keyboard, wherever it was: what is typed next never
// lands in a cell of a page the person has not yet looked at.
void QuilletDlg::StepPage(int step) {
  if (!fWindow || !pagesExist()) return;
  if (WorkbookPage* page = CurrentPage()) page->HideCellTip();
  const int current = fWindow->selection(IdPageTabs);
  const int next = ((current < 0 ? 0 : current) + step + kPageCount) % kPageCount;
  fWindow->setSelection(IdPageTabs, next);
  fCurrentTab = next;
  fWindow->setFocus(IdPageTabs);
}

// Each page's window takes the keyboard when it is made, and a page's grids
// and groups may have taken it while filled: a person goes on typing on the
// page in front of them.
void QuilletDlg::KeyboardToShownPage() {
  if (WorkbookPage* page = fWindow ? CurrentPage() : nullptr) page->TakeKeyboard();
}

}  // namespace quillet
