// The grid's keyboard: Tab past its edge cells, Down, Up and the page keys
// out of an edit, the page keys without one, Return on a cell's button, and
// the keys of a column drawn as push buttons.
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxGrid.h"
#include "platform/ui/wx/WxGridTable.h"

namespace platform::ui::wx {

// Tab and Shift+Tab walk the cells that can be current, row by row. Past the
// last (first) cell an open edit ends in place; with none open the focus
// moves on to the form's next (previous) control, as Ctrl+Tab always does.
void WxGridControl::onTab(wxGridEvent& e) {
  const bool backwards = e.ShiftDown();
  const bool editing = fGrid->IsCellEditControlEnabled();
  if (!e.ControlDown()) {
    const int step = backwards ? -1 : 1;
    int r = currentRow(), c = currentCol() + step;
    if (c >= cols()) {
      ++r;
      c = fixedCols();
    } else if (c < fixedCols()) {
      --r;
      c = cols() - 1;
    }
    if (r >= fixedRows() && r < rows() && c >= fixedCols() && c < cols()) {
      fGrid->GoToCell(r, c);
      return;
    }
    if (editing) {
      fGrid->DisableCellEditControl();
      return;
    }
  }
  if (editing) fGrid->DisableCellEditControl();
  int id = -1;
  if (WxForm* form = WxForm::owning(fGrid, &id)) form->focusPast(id, backwards);
}

// The cursor is drawn only while the grid holds the keyboard, and the toolkit
// repaints it only when the keyboard comes to or leaves a cell window; it
// often comes to the grid itself (Tab, a program's focus), and the cell would
// show no cursor until something else repainted it.
void WxGridControl::onFocus(wxFocusEvent& e) {
  e.Skip();
  fGrid->RefreshBlock(fGrid->GetGridCursorCoords(), wxGridNoCellCoords);
}

// Return on a cell that shows a button presses it, as Space and a click do;
// the grid alone would only move down. Home goes to the row's first cell a
// person may enter, PgUp to the first row from within a page of it.
void WxGridControl::onKey(wxKeyEvent& e) {
  // An editor the program closed goes once the event that closed it is done;
  // a key that comes sooner (a quick hand, a busy machine) would find it still
  // open, and only end it.
  if (fGrid->IsCellEditControlEnabled() && !isEditing()) fGrid->DisableCellEditControl();
  const int key = e.GetKeyCode();
  const int r = currentRow(), c = currentCol();
  // The toolkit's Home goes to the header column, which never becomes
  // current: nothing moved. Its End does nothing from a header cell (a row's
  // Fire button). Both go by the grid's own rule, from every cell.
  if ((key == WXK_HOME || key == WXK_END) && (e.GetModifiers() == wxMOD_NONE || e.GetModifiers() == wxMOD_CONTROL) &&
      !isEditing() && !fGrid->IsCellEditControlEnabled()) {
    const bool ctrl = e.GetModifiers() == wxMOD_CONTROL;
    if (key == WXK_HOME) userHome(ctrl);
    else userEnd(ctrl);
    currentChanged();
    return;
  }
  // A character typed on a row's drawn button goes to the row's first cell
  // and starts that cell's edit there, as typed on the cell itself: the
  // button has nothing to type into, and the character would be lost.
  if (drawnButton(r, c) && !fGrid->IsCellEditControlEnabled() && !e.ControlDown() && !e.AltDown() &&
      e.GetUnicodeKey() > ' ' && e.GetUnicodeKey() != WXK_DELETE) {
    const bool takes = userLeaveButtonToType();
    currentChanged();
    if (takes) e.Skip();
    return;
  }
  if (onDrawnButtonKey(key, e.HasAnyModifiers())) return;
  // The toolkit's PgUp within a page of the top aims at a header row, which
  // never becomes current: nothing moved. Both page keys go by the grid's
  // rule, as they do in an edit.
  if ((key == WXK_PAGEDOWN || key == WXK_PAGEUP) && !e.HasAnyModifiers() && !isEditing() &&
      !fGrid->IsCellEditControlEnabled()) {
    userStepRow(key == WXK_PAGEDOWN ? pageRows() : -pageRows());
    currentChanged();
    return;
  }
  if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !e.HasAnyModifiers() && !isEditing() &&
      !fGrid->IsCellEditControlEnabled() && r >= fixedRows() && c >= fixedCols() && showsButton(r, c)) {
    userPressCellButton(r, c);
    return;
  }
  // A character typed on a cell that shows a button has nothing to edit: the
  // toolkit would open the cell's editor, which presses the button, and the
  // character would be gone into whatever the button opens.
  if (!isEditing() && !fGrid->IsCellEditControlEnabled() && r >= fixedRows() && c >= fixedCols() &&
      r < rows() && c < cols() && showsButton(r, c) && !e.ControlDown() && !e.AltDown() &&
      e.GetUnicodeKey() > ' ' && e.GetUnicodeKey() != WXK_DELETE)
    return;
  e.Skip();
}

// Down, Up, PgDn and PgUp in a cell's editor end the edit with what was
// typed and move on, as Return and Tab do. Passed on, Down and Up only took
// the keyboard from a text field, which closed the edit where it stood, and
// put the entry after (before) the one a list cell held in place of the one
// typed; PgDn and PgUp did nothing, and the next characters joined the same
// cell. The list's entries are still reached with the keys once it is open
// (Alt+Down), where they go to the list itself.
bool WxGridControl::onEditorStepKey(int key, bool modified) {
  if (modified) return false;
  int step = 0;
  switch (key) {
    case WXK_DOWN: step = 1; break;
    case WXK_UP: step = -1; break;
    case WXK_PAGEDOWN: step = pageRows(); break;
    case WXK_PAGEUP: step = -pageRows(); break;
    default: return false;
  }
  userStepRow(step);
  // The editor's window is hidden by now, and a scroll would move it: the
  // cell reached is shown once it is gone.
  fGrid->CallAfter([table = fTable] {
    if (WxGridControl* core = table->core()) {
      core->currentChanged();
      core->fGrid->MakeCellVisible(core->currentRow(), core->currentCol());
    }
  });
  return true;
}

// A fixed column whose cells are drawn as push buttons (a row's Fire button)
// is reached with Left from the first column after it and left with Right or
// Tab; Up and Down move along it, and Space or Return presses the button.
bool WxGridControl::drawnButton(int r, int c) {
  return r >= fixedRows() && r < rows() && c >= 0 && c < fixedCols() && paintOf(r, c).pushButton;
}

bool WxGridControl::onDrawnButtonKey(int key, bool modified) {
  const int r = currentRow(), c = currentCol();
  if (modified || isEditing() || fGrid->IsCellEditControlEnabled()) return false;
  auto moveTo = [this](int row, int col) {
    if (userMoveTo(row, col)) currentChanged();
  };
  if (c >= fixedCols()) {
    if (key != WXK_LEFT || c != fixedCols() || !drawnButton(r, c - 1)) return false;
    moveTo(r, c - 1);
    return true;
  }
  switch (key) {
    case WXK_SPACE:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: userPressDrawnButton(r, c); return true;
    case WXK_RIGHT: moveTo(r, fixedCols()); return true;
    case WXK_UP:
      if (drawnButton(r - 1, c)) moveTo(r - 1, c);
      return true;
    case WXK_DOWN:
      if (drawnButton(r + 1, c)) moveTo(r + 1, c);
      return true;
    case WXK_TAB:
      return false;
    default:
      return true;  // no other key acts on a button
  }
}

}  // namespace platform::ui::wx
