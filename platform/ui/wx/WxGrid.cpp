#include "platform/ui/wx/WxGrid.h"

#include <wx/dc.h>

#include <algorithm>
#include <vector>

#include "platform/ui/wx/WxGridTable.h"

namespace platform::ui::wx {

WxGridControl::WxGridControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  fGrid = new wxGrid(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_SUNKEN);
  fTable = new CoreTable(this);
  fGrid->SetTable(fTable, true, wxGrid::wxGridSelectCells);
  fGrid->SetRowLabelSize(0);
  fGrid->SetColLabelSize(0);
  fGrid->DisableDragRowSize();
  fGrid->SetCellHighlightPenWidth(1);
  // Frozen headers end with an ordinary grid line, as fixed cells always did.
  fGrid->SetGridFrozenBorderColour(fGrid->GetGridLineColour());
  fGrid->SetGridFrozenBorderPenWidth(1);
  fKnownRows = rows();
  fKnownCols = cols();
  applyColumns();
  fGrid->SetGridCursor(currentRow(), currentCol());
  fGrid->Bind(wxEVT_GRID_EDITOR_SHOWN, &WxGridControl::onEditorShown, this);
  fGrid->Bind(wxEVT_GRID_SELECT_CELL, &WxGridControl::onSelectCell, this);
  fGrid->Bind(wxEVT_GRID_EDITOR_HIDDEN, &WxGridControl::onEditorHidden, this);
  fGrid->Bind(wxEVT_GRID_TABBING, &WxGridControl::onTab, this);
  fGrid->Bind(wxEVT_KEY_DOWN, &WxGridControl::onKey, this);
  fGrid->Bind(wxEVT_SET_FOCUS, &WxGridControl::onFocus, this);
  fGrid->Bind(wxEVT_KILL_FOCUS, &WxGridControl::onFocus, this);
  fGrid->Bind(wxEVT_SIZE, &WxGridControl::onSize, this);
  bindMouse(fGrid->GetGridWindow(), true);
  applyFreeze();
}

WxGridControl::~WxGridControl() {
  fTable->detach();
  fGrid->Unbind(wxEVT_GRID_EDITOR_SHOWN, &WxGridControl::onEditorShown, this);
  fGrid->Unbind(wxEVT_GRID_SELECT_CELL, &WxGridControl::onSelectCell, this);
  fGrid->Unbind(wxEVT_GRID_EDITOR_HIDDEN, &WxGridControl::onEditorHidden, this);
  fGrid->Unbind(wxEVT_GRID_TABBING, &WxGridControl::onTab, this);
  fGrid->Unbind(wxEVT_KEY_DOWN, &WxGridControl::onKey, this);
  fGrid->Unbind(wxEVT_SET_FOCUS, &WxGridControl::onFocus, this);
  fGrid->Unbind(wxEVT_KILL_FOCUS, &WxGridControl::onFocus, this);
  fGrid->Unbind(wxEVT_SIZE, &WxGridControl::onSize, this);
  for (wxWindow* cells : cellWindows()) bindMouse(cells, false);
}

std::vector<wxWindow*> WxGridControl::cellWindows() const {
  std::vector<wxWindow*> out{fGrid->GetGridWindow()};
  for (wxWindow* frozen :
       {fGrid->GetFrozenRowGridWindow(), fGrid->GetFrozenColGridWindow(), fGrid->GetFrozenCornerGridWindow()})
    if (frozen) out.push_back(frozen);
  return out;
}

void WxGridControl::bindMouse(wxWindow* cells, bool on) {
  for (const auto& type : {wxEVT_LEFT_DCLICK, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                           wxEVT_MOTION}) {
    if (on)
      cells->Bind(type, &WxGridControl::onMouse, this);
    else
      cells->Unbind(type, &WxGridControl::onMouse, this);
  }
}

// Fixed rows and columns are headers: the native grid freezes them so that
// they stay in view while the rest scrolls. Only when they leave room for a
// row and a column of the rest: else the whole grid scrolls, so that every
// cell can still be reached.
void WxGridControl::applyFreeze() {
  const int shownRows = fGrid->GetNumberRows(), shownCols = fGrid->GetNumberCols();
  int wantRows = fixedRows() < shownRows ? fixedRows() : 0;
  int wantCols = fixedCols() < shownCols ? fixedCols() : 0;
  if (wantRows > 0 || wantCols > 0) {
    const wxSize client = fGrid->GetClientSize();
    int height = fGrid->GetRowSize(wantRows), width = fGrid->GetColSize(wantCols);
    for (int r = 0; r < wantRows; ++r) height += fGrid->GetRowSize(r);
    for (int c = 0; c < wantCols; ++c) width += fGrid->GetColSize(c);
    if (height > client.y) wantRows = 0;
    if (width > client.x) wantCols = 0;
  }
  freeze(wantRows, wantCols);
}

void WxGridControl::freeze(int frozenRows, int frozenCols) {
  if (frozenRows == fGrid->GetNumberFrozenRows() && frozenCols == fGrid->GetNumberFrozenCols()) return;
  // Frozen windows come and go with the freeze; each needs our mouse handling and pointer.
  wxWindow* scrolled = fGrid->GetGridWindow();
  for (wxWindow* cells : cellWindows())
    if (cells != scrolled) bindMouse(cells, false);
  if (!fGrid->FreezeTo(frozenRows, frozenCols) && fGrid->IsFrozen()) fGrid->FreezeTo(0, 0);
  // The labels beside frozen cells come with the freeze and stay shown at no
  // width; the toolkit still gives such a window a pixel, over the headers.
  for (wxWindow* child : fGrid->GetChildren())
    if (child->IsShown() && (child->GetSize().x == 0 || child->GetSize().y == 0)) child->Hide();
  for (wxWindow* cells : cellWindows())
    if (cells != scrolled) bindMouse(cells, true);
  pointerStyleChanged();
}

void WxGridControl::onSize(wxSizeEvent& e) {
  e.Skip();
  applyFreeze();
}

int WxGridControl::twipsToPixels(int twips) const { return fGrid->FromDIP(twips / 15); }

int WxGridControl::textWidth(int col) const {
  // The cell renderer leaves a few pixels on either side of the text.
  constexpr int kTextMargins = 8;
  wxClientDC dc(fGrid);
  dc.SetFont(fGrid->GetDefaultCellFont());
  // The last column's text runs on to the grid's edge; the others' stops at
  // the next cell, and what it holds past there would not show. A column
  // hidden by its design stays so.
  const int last = col + 1 < cols() && colWidth(col) > 0 ? rows() : std::min(fixedRows(), rows());
  int widest = 0;
  for (int r = 0; r < last; ++r) {
    wxArrayString lines = wxSplit(wxs(text(r, col)), '\n', '\0');
    for (const wxString& line : lines) widest = std::max(widest, dc.GetTextExtent(line).x);
  }
  return widest == 0 ? 0 : widest + kTextMargins;
}

bool WxGridControl::applyColumns() {
  // A column is never narrower than its header's text (a cut title reads as
  // another word), nor than what its cells hold (a cut 4000000000 reads 400000).
  bool changed = false;
  for (int c = 0; c < cols(); ++c) {
    int width = std::max(twipsToPixels(colWidth(c)), textWidth(c));
    if (fGrid->GetColSize(c) == width) continue;
    fGrid->SetColSize(c, width);
    changed = true;
  }
  return changed;
}

void WxGridControl::shapeChanged() {
  if (fGrid->IsCellEditControlEnabled() && !isEditing()) fGrid->DisableCellEditControl();
  int r = rows(), c = cols();
  // The native grid must not keep frozen rows or columns it is about to lose.
  if (fGrid->GetNumberFrozenRows() >= r || fGrid->GetNumberFrozenCols() >= c) freeze(0, 0);
  {
    wxGridUpdateLocker lock(fGrid);
    tellShape(r, c);
  }
  applyFreeze();
  currentChanged();
  fGrid->ForceRefresh();
}

// Tells the view how the table changed; it only asks for cells it knows of.
void WxGridControl::tellShape(int r, int c) {
  if (r > fKnownRows) {
    wxGridTableMessage m(fTable, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, r - fKnownRows);
    fGrid->ProcessTableMessage(m);
  } else if (r < fKnownRows) {
    wxGridTableMessage m(fTable, wxGRIDTABLE_NOTIFY_ROWS_DELETED, r, fKnownRows - r);
    fGrid->ProcessTableMessage(m);
  }
  if (c > fKnownCols) {
    wxGridTableMessage m(fTable, wxGRIDTABLE_NOTIFY_COLS_APPENDED, c - fKnownCols);
    fGrid->ProcessTableMessage(m);
  } else if (c < fKnownCols) {
    wxGridTableMessage m(fTable, wxGRIDTABLE_NOTIFY_COLS_DELETED, c, fKnownCols - c);
    fGrid->ProcessTableMessage(m);
  }
  fKnownRows = r;
  fKnownCols = c;
  applyColumns();
}

void WxGridControl::headersChanged() {
  applyColumns();  // a header's text sets its column's least width
  applyFreeze();   // and with it the width of the frozen columns
  fGrid->ForceRefresh();
}

void WxGridControl::cellsChanged() {
  if (applyColumns()) applyFreeze();
  fGrid->ForceRefresh();
}

void WxGridControl::currentChanged() {
  if (rows() == 0 || cols() == 0) return;
  if (fInUserMove) return;  // the native move under way is decided after the handler
  fSyncing = true;
  // Already there (a move put right later than the keys that followed it):
  // setting the cursor again would end the edit those keys opened.
  if (fGrid->GetGridCursorRow() != currentRow() || fGrid->GetGridCursorCol() != currentCol()) {
    fGrid->SetGridCursor(currentRow(), currentCol());
    // The cell moved to is shown (Ctrl+Home from the bottom, a grid emptied),
    // unless an editor's window is on its way out: a scroll now would move it.
    if (!editorWindowHidden()) fGrid->MakeCellVisible(currentRow(), currentCol());
  }
  if (!hasSelection()) fGrid->ClearSelection();
  fSyncing = false;
}

void WxGridControl::editorOpened() {
  if (fGrid->IsCellEditControlShown()) {
    // setEditText while the editor is open: show the new text.
    if (auto* ed = fGrid->GetCellEditor(editRow(), editCol())) {
      ed->BeginEdit(editRow(), editCol(), fGrid);
      ed->DecRef();
    }
  }
}

void WxGridControl::editorClosed() {
  // The program ended the edit (or the editor's own end did): the native
  // editor goes once the current native event is done with it.
  if (fGrid->IsCellEditControlEnabled()) {
    fGrid->CallAfter([g = fGrid, table = fTable] {
      // Not if an edit began since: that editor is the one now shown.
      WxGridControl* core = table->core();
      if (core && !core->isEditing() && g->IsCellEditControlEnabled()) g->DisableCellEditControl();
    });
  }
  fGrid->ForceRefresh();
}

void WxGridControl::onEditorHidden(wxGridEvent& e) {
  e.Skip();
  CoreEditor* hidden = fTable->shownEditor();
  if (!hidden) return;
  // The event comes before the grid hides the editor and saves its value,
  // asking the table for the cell's editor each time: the table hands out the
  // shown one until then.
  // The toolkit gives every child of the cell window a new place when it
  // scrolls, hidden ones too, and complains about each hidden one: an editor's
  // window goes once it is hidden, and the next edit makes it anew.
  fGrid->CallAfter([table = fTable, hidden] {
    WxGridControl* core = table->core();
    if (core && !core->isEditing()) table->forgetHidden(hidden);
  });
}

bool WxGridControl::editorWindowHidden() const {
  for (wxWindow* child : fGrid->GetGridWindow()->GetChildren())
    if (!child->IsShown()) return true;
  return false;
}

void WxGridControl::pointerStyleChanged() {
  const wxCursor cursor = pointerStyle() == 1 ? wxCursor(wxCURSOR_HAND) : wxNullCursor;
  for (wxWindow* cells : cellWindows()) cells->SetCursor(cursor);
}

void WxGridControl::onSelectCell(wxGridEvent& e) {
  if (fSyncing) return;
  int r = e.GetRow(), c = e.GetCol();
  if (r < fixedRows() || c < fixedCols()) {
    e.Veto();  // header cells never become current
    return;
  }
  fInUserMove = true;
  bool moved = false;
  try {
    moved = userMoveTo(r, c);
  } catch (const UiError&) {
  }
  fInUserMove = false;
  // A move that landed where the user went stays native, so that the second
  // press of a double click finds its cell current and opens the editor;
  // a vetoed or redirected one is put right once the native move is over.
  if (!moved || currentRow() != r || currentCol() != c) {
    e.Veto();
    fGrid->CallAfter([this] { currentChanged(); });
  } else if (editorWindowHidden()) {
    // Return closed the edit and moves on in one native event: scrolling to the
    // new cell now would move the editor's window, hidden and not yet gone.
    e.Veto();
    fGrid->CallAfter([this] {
      currentChanged();
      fGrid->MakeCellVisible(currentRow(), currentCol());
    });
  } else if (!hasSelection()) {
    fGrid->CallAfter([this] { currentChanged(); });
  }
}

void WxGridControl::onEditorShown(wxGridEvent& e) {
  int r = e.GetRow(), c = e.GetCol();
  if (r < fixedRows() || c < fixedCols()) {
    e.Veto();  // a fixed cell has no editor
    return;
  }
  if (columnType(c) == ColumnType::CheckBox) {
    e.Veto();  // GridCore toggles and raises the events
    userToggleCheck(r, c);
    return;
  }
  if (showsButton(r, c) && !isEditing()) {
    e.Veto();
    userPressCellButton(r, c);
    return;
  }
  fTable->editorHidden();  // an editor that closed before is no longer the cell's
  if (!userBeginEdit(r, c)) {
    e.Veto();
    return;
  }
  // The edit's own list (set as it began) picks the editor: the grid must not
  // reuse the cell's attribute cached while the column's list was in force.
  fGrid->RefreshAttr(r, c);
  if (showsButton(r, c)) {
    e.Veto();  // the cell shows its button now; a press raises CellButtonClick
    fGrid->ForceRefresh();
  }
}

void WxGridControl::onMouse(wxMouseEvent& e) {
  e.Skip();
  auto* cells = dynamic_cast<wxWindow*>(e.GetEventObject());
  wxPoint p =
      cells ? windowToCellPlane(*fGrid, cells, e.GetPosition()) : fGrid->CalcUnscrolledPosition(e.GetPosition());
  if (e.LeftDClick()) {
    // The double click is ours: it opens the editor of the cell its first
    // click made current, once. Left to the grid, the press and the release
    // that follow open it, close it and open it again.
    int r = -1, c = -1;
    hitTest(p.x, p.y, r, c);
    fAfterDoubleClick = true;
    e.Skip(false);
    if (r < fixedRows() || c < fixedCols() || showsButton(r, c)) return;
    // The toolkit reports a double click's second press as this event alone:
    // it toggles a check box again, as a check box's second press does.
    if (isCheckCell(r, c)) {
      if (r == currentRow() && c == currentCol()) userToggleCheck(r, c);
      return;
    }
    // After the toolkit is done with the press (it gives the grid the focus,
    // which would take it from an editor opened now).
    fGrid->CallAfter([g = fGrid, table = fTable, r, c] {
      WxGridControl* core = table->core();
      if (core && r == core->currentRow() && c == core->currentCol() && !g->IsCellEditControlEnabled() &&
          g->CanEnableCellControl())
        g->EnableCellEditControl();
    });
    return;
  }
  if (e.LeftUp() && fAfterDoubleClick) {
    fAfterDoubleClick = false;
    e.Skip(false);
    return;
  }
  if (e.ButtonDown()) fAfterDoubleClick = false;
  int shift = (e.ShiftDown() ? ModShift : 0) | (e.ControlDown() ? ModCtrl : 0) | (e.AltDown() ? ModAlt : 0);
  int button = e.LeftIsDown() || e.LeftUp() ? ButtonLeft : e.RightIsDown() || e.RightUp() ? ButtonRight : ButtonNone;
  GridEventKind kind = e.Moving() || e.Dragging() ? GridEventKind::MouseMove
                       : e.ButtonDown()           ? GridEventKind::MouseDown
                                                  : GridEventKind::MouseUp;
  userMouse(kind, button, shift, p.x, p.y);
  // A press on a check-box cell toggles it, as a press on a check box does.
  if (kind == GridEventKind::MouseDown && e.LeftDown() && mouseRow() >= fixedRows() && mouseCol() >= fixedCols() &&
      isCheckCell(mouseRow(), mouseCol())) {
    e.Skip(false);
    fGrid->SetFocus();
    userToggleCheck(mouseRow(), mouseCol());
    return;
  }
  // A press on a cell that shows a button is the button's press.
  if (kind == GridEventKind::MouseDown && e.LeftDown() && mouseRow() >= fixedRows() && mouseCol() >= fixedCols() &&
      showsButton(mouseRow(), mouseCol())) {
    Rect cell = cellRectPx(mouseRow(), mouseCol());
    if (p.x >= cell.x + cell.w - std::min(cell.w, cell.h + 4)) {
      e.Skip(false);
      userPressCellButton(mouseRow(), mouseCol());
    }
  }
}

}  // namespace platform::ui::wx
