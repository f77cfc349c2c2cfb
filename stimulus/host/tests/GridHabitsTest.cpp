// The grids of both components with the habits of a person at the keyboard
// and the mouse, through the X server: Tab between cells, Return commits, a
// list's arrow opens it, typed first letters choose an entry, an editor
// covers its cell.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::RealInput;
using pwx::windowtest::ScreenPoint;
using pwx::windowtest::shotPath;
using namespace stimhost;
using platform::ui::Form;
using platform::ui::Grid;

using GridHabits = windowtest::HostWindowTest;

// A workbook whose Pin / Register Actions table has two signal columns.
constexpr const char* kTwoSignals =
    "## Quillet Setup File: Do not edit!!\r\n\r\n## VERSION: 1.40.0.0\r\n## FORMAT:  v1.40.00\r\n"
    "## DEVICE:  KM535T\r\n\r\n## PINREGACTIONS\r\ncyc\r\nNo Repeat\r\nPORTB\r\nRB0\r\n--\r\n&\r\n";

wxGrid& nativeGrid(Form& form, int id) {
  auto* grid = dynamic_cast<wxGrid*>(pwx::wxForm(form).controlWindow(id));
  if (!grid) throw platform::ui::UiError("no grid " + std::to_string(id));
  return *grid;
}

// The open in-place editor: the grid's child that holds the focus.
wxWindow* openEditor(Form& form, int id) {
  wxGrid& grid = nativeGrid(form, id);
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
    if (w->GetParent() == grid.GetGridWindow()) return w;
  return nullptr;
}

// The width of the open editor's text: a list editor's text field, or the editor.
int editorTextWidth(Form& form, int id) {
  wxWindow* editor = openEditor(form, id);
  if (!editor) return 0;
  int width = editor->GetSize().x;
  if (dynamic_cast<wxComboBox*>(editor) && !pwx::gtk::textFieldWidth(editor, width)) return 0;
  return width;
}

// The right end of the open editor, where a list's arrow is.
ScreenPoint editorArrow(Form& form, int id) {
  wxWindow* editor = openEditor(form, id);
  if (!editor) throw platform::ui::UiError("no editor open");
  const wxPoint p = editor->ClientToScreen(wxPoint(editor->GetClientSize().x - 8, editor->GetClientSize().y / 2));
  return {p.x, p.y};
}

class WorkbookHabits : public GridHabits {
 protected:
  // The workbook with two signal columns, its table shown.
  void openTable() {
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    const std::string file = fDir.file("two.sbs");
    testkit::writeFile(file, kTwoSignals);
    ASSERT_EQ(S_OK, session->openFile(file));
    page = pwx::windowtest::formHolding(session->frame(), quillet::IdActionTable);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ("PORTB", page->grid(quillet::IdActionTable).text(0, 1));
  }
  void closeWithoutSaving(RealInput& in) {
    in.whenWindowOpens(quillet::kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
    EXPECT_TRUE(session->close());
  }
  Form* page = nullptr;

 private:
  testkit::TempDir fDir;
};

// Tab and Shift+Tab go from cell to cell inside the table, from a row's last
// cell to the next row's first; Return commits and moves down. None of them
// reaches the buttons below (Delete Row once took the row).
TEST_F(WorkbookHabits, TabMovesBetweenCellsAndReturnCommits) {
  ASSERT_NO_FATAL_FAILURE(openTable());
  Grid& table = page->grid(quillet::IdActionTable);
  RealInput in;
  in.clickCell(*page, quillet::IdActionTable, 2, 0);
  in.type("100");
  in.key(WXK_TAB);
  in.type("5A");
  in.key(WXK_TAB);
  in.type("1");
  in.key(WXK_RETURN);
  EXPECT_EQ("100", table.text(2, 0));
  EXPECT_EQ("5A", table.text(2, 1));
  EXPECT_EQ("1", table.text(2, 2));
  EXPECT_EQ(3, table.currentRow());
  EXPECT_EQ(2, table.currentCol());
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-tab-return.png")));

  // From the row's last cell (the add column) to the next row's first, and back.
  in.clickCell(*page, quillet::IdActionTable, 2, table.cols() - 1, 0.2);
  ASSERT_EQ(table.cols() - 1, table.currentCol());
  in.key(WXK_TAB);
  EXPECT_EQ(3, table.currentRow());
  EXPECT_EQ(0, table.currentCol());
  in.key(WXK_TAB, wxMOD_SHIFT);
  EXPECT_EQ(2, table.currentRow());
  EXPECT_EQ(table.cols() - 1, table.currentCol());
  EXPECT_EQ("100", table.text(2, 0)) << "a key took the row";
  closeWithoutSaving(in);
}

class ControllerHabits : public GridHabits {
 protected:
  void openGrid() {
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
    form = session->componentForm();
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    if (form) form->grid(ravelin::IdGrid).clearData();  // nothing to save
    if (session) {
      EXPECT_TRUE(session->close());
    }
    GridHabits::TearDown();
  }
  Form* form = nullptr;
};

// Typed first letters of a list entry give that entry however the edit ends:
// Tab, Return or a click on another cell; text that begins no entry stays.
TEST_F(ControllerHabits, TypedFirstLettersChooseTheEntry) {
  using namespace ravelin;
  ASSERT_NO_FATAL_FAILURE(openGrid());
  Grid& g = form->grid(IdGrid);
  RealInput in;
  in.clickCell(*form, IdGrid, 1, ColName);
  in.type("RB0");
  in.key(WXK_TAB);
  in.type("T");
  in.key(WXK_TAB);
  EXPECT_EQ("Toggle", g.text(1, ColAction));
  EXPECT_EQ(RowCodePinAction, g.rowData(1)) << "the row is not ready to fire";

  in.clickCell(*form, IdGrid, 2, ColName);
  in.type("rb1");
  in.key(WXK_RETURN);
  EXPECT_EQ("RB1", g.text(2, ColName));
  in.clickCell(*form, IdGrid, 2, ColAction);
  in.type("pulse l");
  in.clickCell(*form, IdGrid, 2, ColComment);
  EXPECT_EQ("Pulse Low", g.text(2, ColAction));
  in.clickCell(*form, IdGrid, 2, ColUnits);
  in.type("micro");  // a description's first letters
  in.key(WXK_TAB);
  EXPECT_EQ("us", g.text(2, ColUnits));
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-typed-entries.png")));
}

// A click on a list editor's arrow opens the list (and leaves the editor
// open); every editor's text is at least as wide as its cell.
TEST_F(ControllerHabits, ListArrowOpensTheListAndEditorsCoverTheirCells) {
  using namespace ravelin;
  ASSERT_NO_FATAL_FAILURE(openGrid());
  Grid& g = form->grid(IdGrid);
  wxGrid& native = nativeGrid(*form, IdGrid);
  RealInput in;
  in.doubleClickCell(*form, IdGrid, 1, ColName);
  in.type("RB0");
  ASSERT_TRUE(g.isEditing());
  EXPECT_GE(editorTextWidth(*form, IdGrid), native.CellToRect(1, ColName).width) << "the Pin / SFR editor is cut";
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-name-editor.png")));
  in.key(WXK_TAB);
  in.type("Tog");
  in.key(WXK_TAB);
  ASSERT_EQ("Toggle", g.text(1, ColAction));
  in.doubleClickCell(*form, IdGrid, 1, ColComment);
  ASSERT_TRUE(g.isEditing());
  EXPECT_GE(editorTextWidth(*form, IdGrid), native.CellToRect(1, ColComment).width) << "the text editor is cut";
  in.key(WXK_ESCAPE);

  in.doubleClickCell(*form, IdGrid, 1, ColAction);
  ASSERT_TRUE(g.isEditing());
  in.clickAt(editorArrow(*form, IdGrid));
  EXPECT_TRUE(g.isEditing()) << "the arrow's click closed the editor";
  in.key(WXK_DOWN);  // the list opens on its first entry: Down is the second
  in.key(WXK_RETURN);
  in.key(WXK_RETURN);
  EXPECT_EQ("Set Low", g.text(1, ColAction));
  EXPECT_FALSE(g.isEditing());
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-list-arrow.png")));
}

}  // namespace
