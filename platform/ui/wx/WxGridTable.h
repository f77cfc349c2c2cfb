// The native table behind WxGridControl: what wxGrid asks for a cell's text,
// attributes, renderer and editor. Internal to the grid's back end.
#pragma once

#include <wx/grid.h>

#include <map>
#include <memory>
#include <string>

#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxGrid.h"

namespace platform::ui::wx {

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
  // Once wxGrid hid `hidden` and no edit opened since: its window goes.
  void forgetHidden(CoreEditor* hidden);
  bool shownEditorHasTheKeyboard() const;

 private:
  std::shared_ptr<CoreLink> fLink;
  std::map<std::string, CoreEditor*> fEditors;  // by list; one reference each
  wxGridCellRenderer* fRenderer;
  CoreEditor* fShown = nullptr;
  int fShownRow = -1, fShownCol = -1;
};

}  // namespace platform::ui::wx
