#include "platform/ui/wx/WxGrid.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/wx/GtkCalls.h"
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

// What the table and its editors and renderers share: the grid core, gone
// once the control is destroyed (wxGrid may still call them while it dies).
struct CoreLink {
  WxGridControl* core = nullptr;
};

class CoreEditor;

// The cells as wxGrid sees them: texts come from GridCore; the cell being
// edited shows the editor's text.
//
// wxGrid counts references to attributes, renderers and editors, and asks the
// table for a cell's editor again to hide it, to end the edit and to save its
// value: the table hands out one editor per list for good, and the very editor
// it showed for the cell being edited until wxGrid has hidden it.
class CoreTable : public wxGridTableBase {
 public:
  explicit CoreTable(WxGridControl* core);
  ~CoreTable() override;
  void detach() { fLink->core = nullptr; }
  WxGridControl* core() const { return fLink->core; }
  int GetNumberRows() override { return core() ? core()->rows() : 0; }
  int GetNumberCols() override { return core() ? core()->cols() : 0; }
  wxString GetValue(int row, int col) override {
    WxGridControl* c = core();
    if (!c || row >= c->rows() || col >= c->cols()) return wxString();
    if (c->isEditing() && row == c->editRow() && col == c->editCol()) return wxs(c->editText());
    return wxs(c->text(row, col));
  }
  void SetValue(int, int, const wxString&) override {}  // edits end through CoreEditor
  bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }
  bool CanHaveAttributes() override { return true; }
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;
  bool CanGetValueAs(int row, int col, const wxString& type) override {
    WxGridControl* c = core();
    if (type == wxGRID_VALUE_BOOL) return c && row < c->rows() && col < c->cols() && c->isCheckCell(row, col);
    return type == wxGRID_VALUE_STRING;
  }
  bool GetValueAsBool(int row, int col) override {
    WxGridControl* c = core();
    return c && row < c->rows() && col < c->cols() && c->isCheckCell(row, col) && c->isChecked(row, col);
  }
  void SetValueAsBool(int, int, bool) override {}  // toggles go through GridCore

  // The editor of (row, col) now; it stays the cell's editor while shown.
  CoreEditor* editorFor(int row, int col);
  void editorShown(CoreEditor* editor, int row, int col);
  void editorHidden() { fShown = nullptr; }
  CoreEditor* shownEditor() const { return fShown; }
  bool shownEditorHasTheKeyboard() const;

 private:
  std::shared_ptr<CoreLink> fLink;
  std::map<std::string, CoreEditor*> fEditors;  // by list; one reference each
  wxGridCellRenderer* fRenderer;
  CoreEditor* fShown = nullptr;
  int fShownRow = -1, fShownCol = -1;
};

// Draws owner-drawn cells (DrawCell), cell buttons and check boxes over the
// grid's own text drawing.
class CoreRenderer : public wxGridCellStringRenderer {
 public:
  explicit CoreRenderer(std::shared_ptr<CoreLink> link) : fLink(std::move(link)) {}
  void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
            bool isSelected) override {
    WxGridControl* core = fLink->core;
    if (!core || row >= core->rows() || col >= core->cols()) {
      wxGridCellStringRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
      return;
    }
    CellPaint p = core->paintOf(row, col);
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
    if (core->isCheckCell(row, col)) {
      dc.SetBrush(wxBrush(isSelected ? grid.GetSelectionBackground() : attr.GetBackgroundColour()));
      dc.SetPen(*wxTRANSPARENT_PEN);
      dc.DrawRectangle(rect);
      wxSize box = wxRendererNative::Get().GetCheckBoxSize(&grid);
      wxRect r(rect.x + (rect.width - box.x) / 2, rect.y + (rect.height - box.y) / 2, box.x, box.y);
      wxRendererNative::Get().DrawCheckBox(&grid, dc, r, core->isChecked(row, col) ? int{wxCONTROL_CHECKED} : 0);
      return;
    }
    if (row >= core->fixedRows() && core->showsButton(row, col)) {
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
  wxGridCellRenderer* Clone() const override { return new CoreRenderer(fLink); }

 private:
  std::shared_ptr<CoreLink> fLink;
};

// An editor stays open while only its window lost the keyboard: to another
// program, or for a moment as the window is activated again after a box
// without a window manager. The grid would end the edit there and then, and
// a quick hand's first letter, typed just before, would be written alone.
//
// Any other loss ends the edit once the event is done, unless an editor has
// the keyboard again by then: an editor loses it as it is hidden, and on a
// busy machine the letter typed after Tab has opened the next edit before the
// loss is dealt with. The grid's own handler would end that edit, mid-word.
class FocusLossFilter : public wxEvtHandler {
 public:
  FocusLossFilter(wxWindow* editor, CoreTable* table) {
    Bind(wxEVT_KILL_FOCUS, [editor, table](wxFocusEvent&) {
      WxGridControl* core = table->core();
      if (!core || gtk::onlyItsWindowLostTheKeyboard(editor)) return;
      core->window()->CallAfter([table] {
        WxGridControl* c = table->core();
        if (c && c->window()->IsCellEditControlEnabled() && !table->shownEditorHasTheKeyboard())
          c->window()->DisableCellEditControl();
      });
    });
  }
};

// The in-place editor: a text field, or a combo box for cells with a list.
// Its end (or Escape) is handed to GridCore, which raises the edit's events
// and writes the cell; wxGrid itself never stores a value.
class CoreEditor : public wxGridCellEditor {
 public:
  CoreEditor(CoreTable* table, std::shared_ptr<CoreLink> link, const std::string& list)
      : fTable(table), fLink(std::move(link)), fList(list) {}
  void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override {
    if (fList.empty()) {
      fText = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxBORDER_NONE);
      SetWindow(fText);
    } else {
      fCombo = new wxComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxArrayString(),
                              wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
      // The list's descriptions would make the box far wider than its cell.
      gtk::narrowList(fCombo);
      fCombo->Append(shownEntries(fList));
      SetWindow(fCombo);
    }
    wxGridCellEditor::Create(parent, id, evtHandler);
    // Before the grid's own handler, which ends the edit whenever the editor
    // loses the keyboard.
    fFilter = new FocusLossFilter(GetWindow(), fTable);
    GetWindow()->PushEventHandler(fFilter);
    // A press on the arrow opens the list and leaves the edit open.
    if (fCombo) gtk::keepFocusOnArrow(fCombo);
    GetWindow()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
      e.Skip();
      WxGridControl* core = fLink->core;
      if (fLoading || !core || !core->isEditing()) return;
      // A chosen list entry shows its description too; the cell takes the key.
      if (fCombo && fCombo->GetSelection() != wxNOT_FOUND) return;
      core->userSetEditorText(str(e.GetString()));
    });
    if (fCombo)
      fCombo->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        e.Skip();
        WxGridControl* core = fLink->core;
        if (fLoading || !core || !core->isEditing() || fCombo->GetSelection() == wxNOT_FOUND) return;
        core->userChooseListEntry(fCombo->GetSelection());
      });
  }
  void BeginEdit(int row, int col, wxGrid* grid) override {
    fTable->editorShown(this, row, col);
    fLoading = true;
    wxString v = grid->GetTable()->GetValue(row, col);
    if (fText) {
      fText->ChangeValue(v);
      fText->SetInsertionPointEnd();
      fText->SelectAll();
    } else {
      fCombo->SetSelection(wxNOT_FOUND);
      fCombo->ChangeValue(v);
      // The list opens on the entry the cell holds, so that Down goes to the next one.
      if (int at = typedEntry(parseGridList(fList), str(v)); at >= 0) gtk::openListOn(fCombo, at);
      fCombo->SelectAll();
    }
    fLoading = false;
    fCancelled = false;
    GetWindow()->SetFocus();
  }
  // The key that opened the editor is its first typed character.
  // Delete opens it emptied.
  void StartingKey(wxKeyEvent& event) override {
    // The grid picked this editor before the edit began and chose its own
    // list: the key belongs to the editor shown.
    if (CoreEditor* shown = fTable->shownEditor(); shown != this) {
      if (shown) shown->StartingKey(event);
      else event.Skip();
      return;
    }
    wxChar ch = event.GetUnicodeKey();
    if (ch == WXK_NONE || ch < WXK_SPACE) {
      event.Skip();
      return;
    }
    wxTextEntry* entry = fText ? static_cast<wxTextEntry*>(fText) : static_cast<wxTextEntry*>(fCombo);
    if (fCombo) fCombo->SetSelection(wxNOT_FOUND);
    // Raises the text event: ChangeEdit as for any typing.
    entry->SetValue(ch == WXK_DELETE ? wxString() : wxString(ch));
    entry->SetInsertionPointEnd();
  }
  bool EndEdit(int, int, const wxGrid*, const wxString&, wxString*) override {
    WxGridControl* core = fLink->core;
    if (!core || !core->isEditing()) return false;
    if (fCancelled) {
      core->userCancelEdit();
      return false;
    }
    if (fCombo && fCombo->GetSelection() == wxNOT_FOUND && str(fCombo->GetValue()) != core->editText())
      core->userSetEditorText(str(fCombo->GetValue()));
    if (core->isEditing()) core->userEndEdit();
    return false;  // GridCore wrote the cell (or kept it)
  }
  // The text field covers its cell whole: a list's arrow lies beside the
  // cell, as far as the grid shows room for it. An editor past the grid's edge
  // would be moved left, its text under the cells (or frozen column) before.
  void SetSize(const wxRect& rect) override {
    wxRect r = rect;
    int arrow = 0;
    if (fCombo) {
      r.width += gtk::comboArrowWidth(fCombo, arrow) ? arrow : rect.height;
      const int room = GetWindow()->GetParent()->GetClientSize().x - rect.x;
      r.width = std::max(rect.width, std::min(r.width, room));
    }
    wxGridCellEditor::SetSize(r);
  }
  // Hidden, the editor waits on the grid itself, out of the cell windows:
  // the toolkit moves every child of a window it scrolls, and moving a hidden
  // one is an error (the click that ends an edit often scrolls the grid).
  void Show(bool show, wxGridCellAttr* attr) override {
    wxWindow* control = GetWindow();
    if (show && control) {
      if (auto* grid = dynamic_cast<wxGrid*>(control->GetParent())) control->Reparent(grid->GetGridWindow());
    }
    wxGridCellEditor::Show(show, attr);
    if (!show && control && control->GetParent()) {
      if (auto* grid = dynamic_cast<wxGrid*>(control->GetParent()->GetParent())) control->Reparent(grid);
    }
  }
  void ApplyEdit(int, int, wxGrid*) override {}
  void Reset() override {
    fCancelled = true;
    if (WxGridControl* core = fLink->core) core->userCancelEdit();
  }
  ~CoreEditor() override { dropFilter(); }
  void Destroy() override {
    dropFilter();
    wxGridCellEditor::Destroy();
    fText = nullptr;
    fCombo = nullptr;
  }
  // The grid's handler under it goes with the editor's window.
  void dropFilter() {
    if (GetWindow() && fFilter && GetWindow()->GetEventHandler() == fFilter) GetWindow()->PopEventHandler(true);
    fFilter = nullptr;
  }
  wxString GetValue() const override { return fLink->core ? wxs(fLink->core->editText()) : wxString(); }
  wxGridCellEditor* Clone() const override { return new CoreEditor(fTable, fLink, fList); }

 private:
  CoreTable* fTable;
  std::shared_ptr<CoreLink> fLink;
  std::string fList;
  wxTextCtrl* fText = nullptr;
  wxComboBox* fCombo = nullptr;
  wxEvtHandler* fFilter = nullptr;
  bool fLoading = false;
  bool fCancelled = false;
};

CoreTable::CoreTable(WxGridControl* core)
    : fLink(std::make_shared<CoreLink>(CoreLink{core})), fRenderer(new CoreRenderer(fLink)) {}

CoreTable::~CoreTable() {
  for (auto& [list, editor] : fEditors) editor->DecRef();
  fRenderer->DecRef();
}

CoreEditor* CoreTable::editorFor(int row, int col) {
  if (fShown && row == fShownRow && col == fShownCol) return fShown;
  WxGridControl* c = core();
  std::string list = c->isEditing() && row == c->editRow() && col == c->editCol() ? c->editList() : c->columnList(col);
  if (list == "...") list.clear();
  auto it = fEditors.find(list);
  if (it == fEditors.end()) it = fEditors.emplace(list, new CoreEditor(this, fLink, list)).first;
  return it->second;
}

bool CoreTable::shownEditorHasTheKeyboard() const {
  wxWindow* focus = wxWindow::FindFocus();
  wxWindow* editor = fShown && fShown->IsCreated() ? fShown->GetWindow() : nullptr;
  return focus && editor && (focus == editor || editor->IsDescendant(focus));
}

void CoreTable::editorShown(CoreEditor* editor, int row, int col) {
  fShown = editor;
  fShownRow = row;
  fShownCol = col;
}

wxGridCellAttr* CoreTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) {
  auto* attr = new wxGridCellAttr;
  WxGridControl* c = core();
  if (!c || row >= c->rows() || col >= c->cols()) return attr;
  bool fixed = row < c->fixedRows() || col < c->fixedCols();
  if (fixed) {
    attr->SetBackgroundColour(fixedBack);
    attr->SetReadOnly(true);
  } else if (c->cellBackground(row, col) == CellBackground::Second) {
    Colour back = c->secondBackColour();
    attr->SetBackgroundColour(wxColour(back.r, back.g, back.b));
  }
  switch (c->colAlignment(col)) {
    case Align::Left: attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE); break;
    case Align::Centre: attr->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE); break;
    case Align::Right: attr->SetAlignment(wxALIGN_RIGHT, wxALIGN_CENTRE); break;
    case Align::General: attr->SetAlignment(wxALIGN_LEFT, wxALIGN_CENTRE); break;
  }
  fRenderer->IncRef();
  attr->SetRenderer(fRenderer);
  if (!fixed) {
    CoreEditor* editor = editorFor(row, col);
    editor->IncRef();  // the attribute takes a reference of its own
    attr->SetEditor(editor);
  }
  return attr;
}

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
  if (fGrid->GetGridCursorRow() != currentRow() || fGrid->GetGridCursorCol() != currentCol())
    fGrid->SetGridCursor(currentRow(), currentCol());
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
    if (!core || core->isEditing()) return;
    if (table->shownEditor() == hidden) table->editorHidden();
    if (hidden->IsCreated() && !hidden->GetWindow()->IsShown()) hidden->Destroy();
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
