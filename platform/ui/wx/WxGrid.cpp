#include "platform/ui/wx/WxGrid.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>

#include "platform/ui/wx/WxForm.h"

namespace platform::ui::wx {

namespace {

const wxColour fixedBack(212, 208, 200);

// Entries of a list as the drop-down shows them: the key, then its description.
wxArrayString shownEntries(const std::string& list) {
  wxArrayString out;
  for (const ListEntry& e : parseGridList(list))
    out.Add(e.description.empty() ? wxs(e.key) : wxs(e.key + "  " + e.description));
  return out;
}

}  // namespace

// The cells as wxGrid sees them: texts come from GridCore; the cell being
// edited shows the editor's text.
class CoreTable : public wxGridTableBase {
 public:
  explicit CoreTable(WxGridControl* core) : core_(core) {}
  void detach() { core_ = nullptr; }
  int GetNumberRows() override { return core_ ? core_->rows() : 0; }
  int GetNumberCols() override { return core_ ? core_->cols() : 0; }
  wxString GetValue(int row, int col) override {
    if (!core_ || row >= core_->rows() || col >= core_->cols()) return wxString();
    if (core_->isEditing() && row == core_->editRow() && col == core_->editCol()) return wxs(core_->editText());
    return wxs(core_->text(row, col));
  }
  void SetValue(int, int, const wxString&) override {}  // edits end through CoreEditor
  bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
  bool CanHaveAttributes() override { return true; }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;
  bool CanGetValueAs(int row, int col, const wxString& type) override {
    if (type == wxGRID_VALUE_BOOL) return core_ && row < core_->rows() && col < core_->cols() && core_->isCheckCell(row, col);
    return type == wxGRID_VALUE_STRING;
  }
  bool GetValueAsBool(int row, int col) override {
    return core_ && row < core_->rows() && col < core_->cols() && core_->isCheckCell(row, col) && core_->isChecked(row, col);
  }
  void SetValueAsBool(int, int, bool) override {}  // toggles go through GridCore

 private:
  WxGridControl* core_;
};

// Draws owner-drawn cells (DrawCell), cell buttons and check boxes over the
// grid's own text drawing.
class CoreRenderer : public wxGridCellStringRenderer {
 public:
  explicit CoreRenderer(WxGridControl* core) : core_(core) {}
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override {
    CellPaint p = core_->paintOf(row, col);
    if (p.ownerDrawn) {
      dc.SetBrush(wxBrush(attr.GetBackgroundColour()));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(rect);
      if (p.pushButton)
        wxRendererNative::Get().DrawPushButton(&grid, dc, wxRect(rect).Deflate(1), p.pushed ? int{wxCONTROL_PRESSED} : 0);
      dc.SetFont(attr.GetFont());
      dc.SetTextForeground(grid.GetForegroundColour());
      dc.DrawLabel(wxs(p.caption), rect, wxALIGN_CENTRE);
      return;
    }
    if (core_->isCheckCell(row, col)) {
      dc.SetBrush(wxBrush(isSelected ? grid.GetSelectionBackground() : attr.GetBackgroundColour()));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(rect);
      wxSize box = wxRendererNative::Get().GetCheckBoxSize(&grid);
      wxRect r(rect.x + (rect.width - box.x) / 2, rect.y + (rect.height - box.y) / 2, box.x, box.y);
      wxRendererNative::Get().DrawCheckBox(&grid, dc, r, core_->isChecked(row, col) ? int{wxCONTROL_CHECKED} : 0);
      return;
    }
    if (row >= core_->fixedRows() && core_->showsButton(row, col)) {
      int bw = std::min(rect.width, rect.height + 4);
      wxRect text(rect.x, rect.y, rect.width - bw, rect.height);
      wxGridCellStringRenderer::Draw(grid, attr, dc, text, row, col, isSelected);
      wxRect button(rect.GetRight() - bw + 1, rect.y, bw, rect.height);
      wxRendererNative::Get().DrawPushButton(&grid, dc, button, 0);
      dc.DrawLabel("...", button, wxALIGN_CENTRE);
      return;
    }
    wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
  }
  wxGridCellRenderer* Clone() const override { return new CoreRenderer(core_); }

 private:
  WxGridControl* core_;
};

// The in-place editor: a text field, or a combo box for cells with a list.
// Its end (or Escape) is handed to GridCore, which raises the edit's events
// and writes the cell; wxGrid itself never stores a value.
class CoreEditor : public wxGridCellEditor {
 public:
  CoreEditor(WxGridControl* core, const std::string& list) : core_(core), list_(list) {}
  void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override {
    if (list_.empty()) {
      text_ = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxBORDER_NONE);
      SetWindow(text_);
    } else {
      combo_ = new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, shownEntries(list_),
                              wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
      SetWindow(combo_);
    }
    wxGridCellEditor::Create(parent, id, evtHandler);
    GetWindow()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
      e.Skip();
      if (loading_ || !core_->isEditing()) return;
      std::string v = str(e.GetString());
      // A chosen list entry shows its description too; the cell takes the key.
      if (combo_ && combo_->GetSelection() != wxNOT_FOUND) return;
      core_->userSetEditorText(v);
    });
    if (combo_)
      combo_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        e.Skip();
        if (loading_ || !core_->isEditing()) return;
        core_->userChooseListEntry(combo_->GetSelection());
      });
  }
  void BeginEdit(int row, int col, wxGrid* grid) override {
    loading_ = true;
    wxString v = grid->GetTable()->GetValue(row, col);
    if (text_) {
      text_->ChangeValue(v);
      text_->SetInsertionPointEnd();
      text_->SelectAll();
    } else {
      combo_->SetSelection(wxNOT_FOUND);
      combo_->ChangeValue(v);
    }
    loading_ = false;
    cancelled_ = false;
    GetWindow()->SetFocus();
  }
  bool EndEdit(int, int, const wxGrid*, const wxString&, wxString*) override {
    if (!core_->isEditing()) return false;
    if (cancelled_) {
      core_->userCancelEdit();
    } else {
      if (combo_ && combo_->GetSelection() == wxNOT_FOUND && str(combo_->GetValue()) != core_->editText())
        core_->userSetEditorText(str(combo_->GetValue()));
      core_->userEndEdit();
    }
    return false;  // GridCore wrote the cell (or kept it)
  }
  void ApplyEdit(int, int, wxGrid*) override {}
  void Reset() override {
    cancelled_ = true;
    core_->userCancelEdit();
  }
  wxString GetValue() const override { return wxs(core_->editText()); }
  wxGridCellEditor* Clone() const override { return new CoreEditor(core_, list_); }

 private:
  WxGridControl* core_;
  std::string list_;
  wxTextCtrl* text_ = nullptr;
  wxComboBox* combo_ = nullptr;
  bool loading_ = false;
  bool cancelled_ = false;
};

wxGridCellAttr* CoreTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) {
  auto* attr = new wxGridCellAttr;
  if (!core_ || row >= core_->rows() || col >= core_->cols()) return attr;
  bool fixed = row < core_->fixedRows() || col < core_->fixedCols();
  if (fixed) {
    attr->SetBackgroundColour(fixedBack);
    attr->SetReadOnly(true);
  } else if (core_->cellBackground(row, col) == CellBackground::Second) {
    Colour c = core_->secondBackColour();
    attr->SetBackgroundColour(wxColour(c.r, c.g, c.b));
  }
  switch (core_->colAlignment(col)) {
    case Align::Left: attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE); break;
    case Align::Centre: attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE); break;
    case Align::Right: attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE); break;
    case Align::General: attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE); break;
  }
  attr->SetRenderer(new CoreRenderer(core_));
  if (!fixed) {
    std::string list = core_->isEditing() && row == core_->editRow() && col == core_->editCol()
                           ? core_->editList()
                           : core_->columnList(col);
    if (list == "...") list.clear();
    attr->SetEditor(new CoreEditor(core_, list));
  }
  return attr;
}

WxGridControl::WxGridControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size) {
  grid_ = new wxGrid(parent, id, pos, size, wxWANTS_CHARS | wxBORDER_SUNKEN);
  table_ = new CoreTable(this);
  grid_->SetTable(table_, true, wxGrid::wxGridSelectCells);
  grid_->SetRowLabelSize(0);
  grid_->SetColLabelSize(0);
  grid_->DisableDragRowSize();
  grid_->SetCellHighlightPenWidth(1);
  knownRows_ = rows();
  knownCols_ = cols();
  applyColumns();
  grid_->SetGridCursor(currentRow(), currentCol());
  grid_->Bind(wxEVT_GRID_EDITOR_SHOWN, &WxGridControl::onEditorShown, this);
  grid_->Bind(wxEVT_GRID_SELECT_CELL, &WxGridControl::onSelectCell, this);
  wxWindow* cells = grid_->GetGridWindow();
  cells->Bind(wxEVT_LEFT_DOWN, &WxGridControl::onMouse, this);
  cells->Bind(wxEVT_LEFT_UP, &WxGridControl::onMouse, this);
  cells->Bind(wxEVT_RIGHT_DOWN, &WxGridControl::onMouse, this);
  cells->Bind(wxEVT_RIGHT_UP, &WxGridControl::onMouse, this);
  cells->Bind(wxEVT_MOTION, &WxGridControl::onMouse, this);
}

WxGridControl::~WxGridControl() {
  table_->detach();
  grid_->Unbind(wxEVT_GRID_EDITOR_SHOWN, &WxGridControl::onEditorShown, this);
  grid_->Unbind(wxEVT_GRID_SELECT_CELL, &WxGridControl::onSelectCell, this);
  wxWindow* cells = grid_->GetGridWindow();
  cells->Unbind(wxEVT_LEFT_DOWN, &WxGridControl::onMouse, this);
  cells->Unbind(wxEVT_LEFT_UP, &WxGridControl::onMouse, this);
  cells->Unbind(wxEVT_RIGHT_DOWN, &WxGridControl::onMouse, this);
  cells->Unbind(wxEVT_RIGHT_UP, &WxGridControl::onMouse, this);
  cells->Unbind(wxEVT_MOTION, &WxGridControl::onMouse, this);
}

int WxGridControl::twipsToPixels(int twips) const { return grid_->FromDIP(twips / 15); }

int WxGridControl::headerWidth(int col) const {
  // The cell renderer leaves a few pixels on either side of the text.
  constexpr int kTextMargins = 8;
  wxClientDC dc(grid_);
  dc.SetFont(grid_->GetDefaultCellFont());
  int widest = 0;
  for (int r = 0; r < std::min(fixedRows(), rows()); ++r) {
    wxArrayString lines = wxSplit(wxs(text(r, col)), '\n', '\0');
    for (const wxString& line : lines) widest = std::max(widest, dc.GetTextExtent(line).x);
  }
  return widest == 0 ? 0 : widest + kTextMargins;
}

void WxGridControl::applyColumns() {
  // A column is never narrower than its header's text: a cut title reads as another word.
  for (int c = 0; c < cols(); ++c) {
    int width = std::max(twipsToPixels(colWidth(c)), headerWidth(c));
    if (grid_->GetColSize(c) != width) grid_->SetColSize(c, width);
  }
}

void WxGridControl::shapeChanged() {
  if (grid_->IsCellEditControlEnabled() && !isEditing()) grid_->HideCellEditControl();
  wxGridUpdateLocker lock(grid_);
  int r = rows(), c = cols();
  // Tell the view how the table changed; it only asks for cells it knows of.
  if (r > knownRows_) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, r - knownRows_);
    grid_->ProcessTableMessage(m);
  } else if (r < knownRows_) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_ROWS_DELETED, r, knownRows_ - r);
    grid_->ProcessTableMessage(m);
  }
  if (c > knownCols_) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_COLS_APPENDED, c - knownCols_);
    grid_->ProcessTableMessage(m);
  } else if (c < knownCols_) {
    wxGridTableMessage m(table_, wxGRIDTABLE_NOTIFY_COLS_DELETED, c, knownCols_ - c);
    grid_->ProcessTableMessage(m);
  }
  knownRows_ = r;
  knownCols_ = c;
  applyColumns();
  currentChanged();
  grid_->ForceRefresh();
}

void WxGridControl::cellsChanged() {
  applyColumns();  // a header text may have changed
  grid_->ForceRefresh();
}

void WxGridControl::currentChanged() {
  if (rows() == 0 || cols() == 0) return;
  if (inUserMove_) {
    cursorPending_ = true;  // set once the native move is decided
    return;
  }
  syncing_ = true;
  grid_->SetGridCursor(currentRow(), currentCol());
  if (!hasSelection()) grid_->ClearSelection();
  syncing_ = false;
}

void WxGridControl::editorOpened() {
  if (grid_->IsCellEditControlShown()) {
    // setEditText while the editor is open: show the new text.
    if (auto* ed = grid_->GetCellEditor(editRow(), editCol())) {
      ed->BeginEdit(editRow(), editCol(), grid_);
      ed->DecRef();
    }
  }
}

void WxGridControl::editorClosed() {
  if (grid_->IsCellEditControlEnabled() && !syncing_) {
    syncing_ = true;
    grid_->CallAfter([g = grid_] {
      if (g->IsCellEditControlEnabled()) g->HideCellEditControl();
    });
    syncing_ = false;
  }
  grid_->ForceRefresh();
}

void WxGridControl::pointerStyleChanged() {
  grid_->GetGridWindow()->SetCursor(pointerStyle() == 1 ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void WxGridControl::onSelectCell(wxGridEvent& e) {
  if (syncing_) return;
  int r = e.GetRow(), c = e.GetCol();
  if (r < fixedRows() || c < fixedCols()) {
    e.Veto();  // header cells never become current
    return;
  }
  inUserMove_ = true;
  cursorPending_ = false;
  bool moved = false;
  try {
    moved = userMoveTo(r, c);
  } catch (const UiError&) {
  }
  inUserMove_ = false;
  if (!moved || cursorPending_ || currentRow() != r || currentCol() != c) {
    e.Veto();
    grid_->CallAfter([this] { currentChanged(); });
  }
}

void WxGridControl::onEditorShown(wxGridEvent& e) {
  int r = e.GetRow(), c = e.GetCol();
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
  if (!userBeginEdit(r, c)) {
    e.Veto();
    return;
  }
  if (showsButton(r, c)) {
    e.Veto();  // the cell shows its button now; a press raises CellButtonClick
    grid_->ForceRefresh();
  }
}

void WxGridControl::onMouse(wxMouseEvent& e) {
  e.Skip();
  wxPoint p = grid_->CalcUnscrolledPosition(e.GetPosition());
  int shift = (e.ShiftDown() ? ModShift : 0) | (e.ControlDown() ? ModCtrl : 0) | (e.AltDown() ? ModAlt : 0);
  int button = e.LeftIsDown() || e.LeftUp() ? ButtonLeft : e.RightIsDown() || e.RightUp() ? ButtonRight : ButtonNone;
  GridEventKind kind = e.Moving() || e.Dragging() ? GridEventKind::MouseMove
                       : e.ButtonDown()           ? GridEventKind::MouseDown
                                                  : GridEventKind::MouseUp;
  userMouse(kind, button, shift, p.x, p.y);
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

void WxGridControl::hitTest(int x, int y, int& row, int& col) const {
  wxGridCellCoords at = grid_->XYToCell(x, y);
  row = at.GetRow();
  col = at.GetCol();
  if (row < 0 || col < 0) row = col = -1;
}

Rect WxGridControl::cellRectPx(int row, int col) const {
  checkCell(row, col);
  wxRect r = grid_->CellToRect(row, col);
  return {r.x, r.y, r.width, r.height};
}

}  // namespace platform::ui::wx
