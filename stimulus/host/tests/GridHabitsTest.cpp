// The grids of both components with the habits of a person at the keyboard
// and the mouse, through the X server: Tab between cells, Return commits, a
// list's arrow opens it, typed first letters choose an entry, an editor
// covers its cell.
#include <wx/dcclient.h>

#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/GridHabits.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;

using GridHabits = windowtest::HostWindowTest;

// A workbook whose Pin / Register Actions table has two signal columns.
constexpr const char* kTwoSignals =
    "## Quillet Setup File: Do not edit!!\r\n\r\n## VERSION: 1.40.0.0\r\n## FORMAT:  v1.40.00\r\n"
    "## DEVICE:  KM535T\r\n\r\n## PINREGACTIONS\r\ncyc\r\nNo Repeat\r\nPORTB\r\nRB0\r\n--\r\n&\r\n";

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

// Ctrl+End then Ctrl+Home on the table and on the Clock page's grid, typed
// apart: the cell each goes to is scrolled into view with its cursor drawn,
// before any other key, and Ctrl+Home ends on row 1.
TEST_F(WorkbookHabits, CtrlHomeFromTheBottomShowsTheFirstRow) {
  ASSERT_NO_FATAL_FAILURE(openTable());
  Form& shell = *pwx::windowtest::formHolding(session->frame(), quillet::IdPageTabs);
  const struct {
    const char* what;
    int page, grid;
  } kGrids[] = {
      {"table", 0, quillet::IdActionTable},
      {"clock", 2, quillet::IdClockGrid},
  };
  RealInput in;
  for (const auto& g : kGrids) {
    SCOPED_TRACE(g.what);
    in.clickTab(shell, quillet::IdPageTabs, g.page);
    Form& form = *pwx::windowtest::formHolding(session->frame(), g.grid);
    Grid& grid = form.grid(g.grid);
    const int first = grid.fixedRows();
    // The second cell: a click on the current one would open its editor.
    in.clickCell(form, g.grid, first, 1);
    ASSERT_TRUE(in.waitUntil([&] { return form.focusedControl() == g.grid && grid.currentCol() == 1; }))
        << "the grid has not the keyboard";
    // Each key's cell is shown with its cursor, whether it moved there or not.
    for (const char* key : {"ctrl+End", "ctrl+Home"}) {
      in.typeApart({key}, 120);
      EXPECT_TRUE(in.waitUntil([&] {
        return in.keysSent() && in.waitHandled() && pwx::windowtest::cellCursorOnScreen(form, g.grid);
      }, 10000)) << "after " << key << " the cursor on (" << grid.currentRow() << ", " << grid.currentCol()
                 << ") is not shown";
    }
    EXPECT_EQ(first, grid.currentRow());
    EXPECT_EQ(0, grid.currentCol());
    EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath(std::string("habits-ctrl-home-") + g.what + ".png")));
  }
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
  in.key(WXK_DOWN);  // the list opens on the cell's Toggle: Down is the entry after it
  in.key(WXK_RETURN);
  in.key(WXK_RETURN);
  EXPECT_EQ("Pulse High", g.text(1, ColAction));
  EXPECT_FALSE(g.isEditing());
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-list-arrow.png")));
}

// Each cell before the last column shows all it holds: the widest width the
// controller reads (4000000000; a cut one read 400000), every action and unit.
TEST_F(ControllerHabits, CellsShowWhatTheyHoldWhole) {
  using namespace ravelin;
  ASSERT_NO_FATAL_FAILURE(openGrid());
  Grid& g = form->grid(IdGrid);
  wxGrid& native = nativeGrid(*form, IdGrid);
  RealInput in;
  // Rows typed from row 1's name, each cell ended with Tab.
  const std::vector<std::vector<std::string>> rows = {
      {"RB0", "pulse h", "4000000000", "ms", ""}, {"RB1", "pulse l", "1", "sec", ""}, {"RB2", "set l", "", "", ""},
      {"RCREG", "dir", "", "", "\"a string\""},   {"RB3", "tog", "", "", ""},         {"RB4", "set h", "", "", ""},
      {"RB5", "pulse h", "22", "cyc", ""},        {"RB6", "pulse l", "3", "ns", ""},   {"RB7", "pulse h", "4", "us", ""}};
  in.clickCell(*form, IdGrid, 1, ColName);
  for (const auto& row : rows)
    for (const std::string& text : row) {
      in.type(text);
      in.key(WXK_TAB);
    }
  in.settle();
  ASSERT_EQ("4000000000", g.text(1, ColWidth));
  ASSERT_EQ("Direct Message", g.text(4, ColAction));
  ASSERT_EQ("RB7", g.text(static_cast<int>(rows.size()), ColName));
  wxClientDC dc(&native);
  dc.SetFont(native.GetDefaultCellFont());
  for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
    for (int c : {ColName, ColAction, ColWidth, ColUnits}) {
      const std::string text = g.text(r, c);
      EXPECT_GE(native.GetColSize(c), dc.GetTextExtent(wxString::FromUTF8(text.c_str())).x + 4)
          << "row " << r << " column " << c << " cuts \"" << text << "\"";
    }
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-cells-whole.png")));
}

}  // namespace

// The controller's cells: Pin / SFR and Action lists, Width and Comments
// text, the Fire buttons; row 1 is a pulse on RB0 before each habit.
TEST_F(ControllerHabits, HabitTable) {
  using namespace ravelin;
  constexpr int G = IdGrid;
  const Habit habits[] = {
      {"text", "click and type, Return", G, 1, ColWidth, "click type:5 Return", "5", 2, ColWidth, false},
      {"text", "double-click, type", G, 1, ColWidth, "dclick type:7", "1", 1, ColWidth, true},
      {"text", "F2, End, type, Return", G, 1, ColWidth, "click F2 End type:2 Return", "12", 2, ColWidth, false},
      {"text", "F2, Home, type, Tab", G, 1, ColWidth, "click F2 Home type:3 Tab", "31", 1, ColUnits, false},
      {"text", "type, Escape", G, 1, ColWidth, "click type:9 Escape", "1", 1, ColWidth, false},
      {"text", "type, Tab at the row's end", G, 1, ColComment, "click type:hi Tab", "hi", 2, ColName, false},
      {"text", "arrows", G, 1, ColWidth, "click Right Left Left", "1", 1, ColAction, false},
      {"text", "Delete on the cell", G, 1, ColWidth, "click Delete", "1", 1, ColWidth, false},
      {"text", "Delete in the editor", G, 1, ColWidth, "click type:34 Home Delete Return", "4", 2, ColWidth, false},
      {"list", "type first letters, Return", G, 1, ColAction, "click type:tog Return", "Toggle", 2, ColAction, false},
      {"list", "type first letters, Tab", G, 1, ColAction, "click type:set Tab", "Set High", 1, ColWidth, false},
      {"list", "type, click elsewhere", G, 1, ColUnits, "click type:mi click@1,1", "us", 1, ColName, false},
      {"list", "Alt+Down, Down, Return", G, 1, ColUnits, "dclick A-Down Down Return Return", "ns", 2, ColUnits, false},
      {"list", "arrow, Down, Return", G, 1, ColUnits, "dclick arrow Down Return Return", "ns", 2, ColUnits, false},
      // An open list starts on the cell's entry.
      {"list", "Alt+Down, Down, Return", G, 1, ColName, "dclick A-Down Down Return Return", "RB1", 2, ColName, false},
      {"list", "Alt+Down, Return", G, 1, ColName, "dclick A-Down Return Return", "RB0", 2, ColName, false},
      {"list", "arrow, Down, Return", G, 1, ColAction, "dclick arrow Down Return Return", "Pulse Low", 2, ColAction, false},
      {"list", "arrow, Return", G, 1, ColAction, "dclick arrow Return Return", "Pulse High", 2, ColAction, false},
      {"list", "double-click, Escape", G, 1, ColAction, "dclick type:x Escape", "Pulse High", 1, ColAction, false},
      // Text that begins no entry is refused in the controller's box; the cell keeps its entry.
      {"list", "unknown text, Return", G, 1, ColName, "click type:QQ on:controllerbox=Return Return", "RB0", 2,
       ColName, false},
      {"button", "click on Fire", G, 1, ColFire, "click@1,1 click", "", 1, ColName, false},
      {"button", "Home, End, type, Return", G, 1, ColComment, "click@1,2 Home End type:hi Return", "hi", 2, ColComment,
       false},
      {"text", "Shift+Tab", G, 1, ColWidth, "click S-Tab", "1", 1, ColAction, false},
      {"text", "type, Shift+Tab", G, 1, ColWidth, "click type:7 S-Tab", "7", 1, ColAction, false},
      {"text", "F2, End, type, Shift+Tab", G, 1, ColWidth, "click F2 End type:2 S-Tab", "12", 1, ColAction, false},
      {"list", "type first letters, Shift+Tab", G, 1, ColAction, "click type:tog S-Tab", "Toggle", 1, ColName, false},
      {"list", "Shift+Tab at a row's start", G, 2, ColName, "click type:RB1 Tab type:tog Tab click S-Tab", "RB1", 1,
       ColComment, false},
      {"list", "type, Shift+Tab at a row's start", G, 2, ColName, "click type:RB1 Tab type:tog Tab click type:RB3 S-Tab",
       "RB3", 1, ColComment, false},
      {"list", "type, Shift+Tab at the first cell", G, 1, ColName, "click type:RB2 S-Tab", "RB2", 1, ColName, false},
      {"register", "type first letter, Tab", G, 2, ColAction, "click@2,1 type:RCREG Tab type:D Tab", "Direct Message", 2,
       ColWidth, false},
      {"register", "type first letter, Tab", G, 2, ColAction, "click@2,1 type:RCREG Tab type:F Tab", "File Message", 2,
       ColWidth, false},
      {"register", "click, type first letter, Tab", G, 2, ColAction, "click@2,1 type:RCREG Return click type:D Tab",
       "Direct Message", 2, ColWidth, false},
      {"register", "type first letter, click elsewhere", G, 2, ColAction, "click@2,1 type:RCREG Tab type:d click@2,1",
       "Direct Message", 2, ColName, false},
      {"register", "double-click, type first letter, Tab", G, 2, ColAction,
       "click@2,1 type:RCREG Return dclick type:Di Tab", "Direct Message", 2, ColWidth, false},
      {"register", "Alt+Down, Down, Return, Tab", G, 2, ColAction, "click@2,1 type:RCREG Return dclick A-Down Down Return Tab",
       "Direct Message", 2, ColWidth, false},
      {"register", "arrow, Down, Return, Tab", G, 2, ColAction, "click@2,1 type:RCREG Return dclick arrow Down Return Tab",
       "Direct Message", 2, ColWidth, false},
      {"register", "type first letter, Escape", G, 2, ColAction, "click@2,1 type:RCREG Tab type:d Escape", "", 2, ColAction,
       false},
  };
  ASSERT_NO_FATAL_FAILURE(openGrid());
  Grid& g = form->grid(G);
  RealInput in;
  for (const Habit& h : habits) {
    g.clearData();
    for (auto [col, text] : std::vector<std::pair<int, const char*>>{
             {ColName, "RB0"}, {ColAction, "Pulse High"}, {ColWidth, "1"}, {ColUnits, "cyc"}})
      g.setText(1, col, text);
    g.setRowData(1, RowCodePinAction);
    g.select(1, ColName);
    checkHabit(in, *form, h);
  }
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-controller-table.png")));
}

namespace {

// The workbook's cells: the Pin / Register Actions table's text cells (time,
// then PORTB in hex and RB0 in binary) and its Time Units list cell; row 2
// is 10, 5A, 1 and the unit cyc before each habit.
TEST_F(WorkbookHabits, HabitTable) {
  constexpr int T = quillet::IdActionTable, U = quillet::IdUnitGrid;
  const Habit habits[] = {
      {"text", "click and type, Return", T, 2, 0, "click type:42 Return", "42", 3, 0, false},
      {"text", "double-click, type, Return", T, 2, 0, "dclick type:7 Return", "7", 3, 0, false},
      {"text", "F2, End, type, Return", T, 2, 0, "click F2 End type:5 Return", "105", 3, 0, false},
      {"text", "F2, Home, type, Return", T, 2, 0, "click F2 Home type:5 Return", "510", 3, 0, false},
      {"text", "Return", T, 2, 0, "click Return", "10", 3, 0, false},
      {"text", "type, Escape", T, 2, 0, "click type:99 Escape", "10", 2, 0, false},
      {"text", "type, Tab", T, 2, 0, "click type:42 Tab", "42", 2, 1, false},
      {"text", "arrows", T, 2, 0, "click Down Right Up", "10", 2, 1, false},
      {"text", "Delete on the cell, Return", T, 2, 0, "click Delete Return", "0", 3, 0, false},
      {"text", "Delete on the cell, Escape", T, 2, 0, "click Delete Escape", "10", 2, 0, false},
      {"text", "Delete in the editor", T, 2, 0, "click F2 Home Delete Return", "0", 3, 0, false},
      {"list", "type first letters, Return", U, 0, 1, "click type:m Return", "ms", 0, 1, false},
      {"list", "type first letters, Tab", U, 0, 1, "click type:u Tab", "us", 0, 1, false},
      {"list", "type, Escape", U, 0, 1, "click type:m Escape", "cyc", 0, 1, false},
      {"list", "Alt+Down, Down, Return", U, 0, 1, "dclick A-Down Down Return Return", "h:m:s", 0, 1, false},
      {"list", "arrow, Down, Return", U, 0, 1, "dclick arrow Down Return Return", "h:m:s", 0, 1, false},
      {"text", "Shift+Tab", T, 2, 1, "click S-Tab", "5A", 2, 0, false},
      {"text", "type, Shift+Tab", T, 2, 1, "click type:7F S-Tab", "7F", 2, 0, false},
      {"text", "F2, Home, Delete, type, Shift+Tab", T, 2, 1, "click F2 Home Delete type:7 S-Tab", "7A", 2, 0, false},
      {"text", "Shift+Tab at a row's start", T, 3, 0, "click S-Tab", "", 2, 3, false},
      {"text", "type, Shift+Tab at a row's start", T, 3, 0, "click type:20 S-Tab", "20", 2, 3, false},
      {"text", "type, Shift+Tab at the first cell", T, 2, 0, "click type:42 S-Tab", "42", 2, 0, false},
      {"list", "type first letters, Shift+Tab", U, 0, 1, "click type:u S-Tab", "us", 0, 1, false},
  };
  ASSERT_NO_FATAL_FAILURE(openTable());
  Grid& table = page->grid(T);
  RealInput in;
  for (const Habit& h : habits) {
    table.clearData();
    for (auto [col, text] : std::vector<std::pair<int, const char*>>{{0, "10"}, {1, "5A"}, {2, "1"}})
      table.setText(2, col, text);
    page->grid(U).setText(0, 1, "cyc");
    table.select(2, 0);
    checkHabit(in, *page, h);
  }
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-workbook-table.png")));
  closeWithoutSaving(in);
}

}  // namespace
