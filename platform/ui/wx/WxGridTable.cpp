#include "platform/ui/wx/WxGridTable.h"

#include <wx/dc.h>
#include <wx/renderer.h>

#include <algorithm>

#include "platform/ui/wx/GtkCalls.h"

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
    GetWindow()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      WxGridControl* core = fLink->core;
      if (!core || !core->onEditorStepKey(e.GetKeyCode(), e.HasAnyModifiers())) e.Skip();
    });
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

void CoreTable::forgetHidden(CoreEditor* hidden) {
  if (fShown == hidden) fShown = nullptr;
  if (hidden->IsCreated() && !hidden->GetWindow()->IsShown()) hidden->Destroy();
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

}  // namespace platform::ui::wx
