// The grid's contract as the headless back end keeps it: event order, cancel
// flags, data that moves with rows, silent program calls, range errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/headless/HeadlessUi.h"

using namespace platform::ui;
using namespace platform::ui::headless;

namespace {

std::string name(GridEventKind k) {
  switch (k) {
    case GridEventKind::BeforeRowColChange: return "BeforeRowColChange";
    case GridEventKind::AfterRowColChange: return "AfterRowColChange";
    case GridEventKind::BeforeSelChange: return "BeforeSelChange";
    case GridEventKind::ChangeEdit: return "ChangeEdit";
    case GridEventKind::BeforeEdit: return "BeforeEdit";
    case GridEventKind::StartEdit: return "StartEdit";
    case GridEventKind::ValidateEdit: return "ValidateEdit";
    case GridEventKind::AfterEdit: return "AfterEdit";
    case GridEventKind::DrawCell: return "DrawCell";
    case GridEventKind::CellButtonClick: return "CellButtonClick";
    case GridEventKind::AfterUserEdit: return "AfterUserEdit";
    case GridEventKind::ListChosen: return "ListChosen";
    case GridEventKind::MouseDown: return "MouseDown";
    case GridEventKind::MouseMove: return "MouseMove";
    case GridEventKind::MouseUp: return "MouseUp";
  }
  return "?";
}

// A form holding one 5 x 4 grid whose events are written down as
// "Kind row,col" ("Kind row,col>newRow,newCol" for moves).
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormSpec decl{.title = "grid", .width = 200, .height = 100};
    decl.controls = {{.id = 7, .kind = ControlKind::Grid, .rect = {0, 0, 200, 100}}};
    form = ui.createForm(decl);
    grid = &form->grid(7);
    grid->setRows(5);
    grid->setCols(4);
    grid->setHandler([this](GridEvent& e) {
      std::string s = name(e.kind) + " " + std::to_string(e.row) + "," + std::to_string(e.col);
      if (e.kind == GridEventKind::BeforeRowColChange || e.kind == GridEventKind::AfterRowColChange ||
          e.kind == GridEventKind::BeforeSelChange)
        s += ">" + std::to_string(e.newRow) + "," + std::to_string(e.newCol);
      log.push_back(s);
      if (onEvent) onEvent(e);
    });
  }
  HeadlessUi ui;
  std::unique_ptr<Form> form;
  Grid* grid = nullptr;
  std::vector<std::string> log;
  std::function<void(GridEvent&)> onEvent;
};

using Log = std::vector<std::string>;

TEST_F(GridTest, UserEditRaisesEventsInTheRealGridsOrder) {
  grid->setText(2, 1, "old");
  GridDriver user(*grid);
  ASSERT_TRUE(user.editCell(2, 1, "ab"));
  EXPECT_EQ(log, (Log{"BeforeRowColChange 1,0>2,1", "BeforeSelChange 1,0>2,1", "AfterRowColChange 1,0>2,1",
                      "BeforeEdit 2,1", "StartEdit 2,1", "ChangeEdit 2,1", "ChangeEdit 2,1", "ChangeEdit 2,1",
                      "ValidateEdit 2,1", "AfterEdit 2,1", "AfterUserEdit 2,1"}));
  EXPECT_EQ(grid->text(2, 1), "ab");
}

TEST_F(GridTest, CancelFlagsStopTheSequenceWhereTheyAreSet) {
  struct Case {
    GridEventKind veto;
    Log expected;
    std::string text;  // the cell afterwards
    int row, col;      // the current cell afterwards
  };
  const Case cases[] = {
      {GridEventKind::BeforeRowColChange, {"BeforeRowColChange 1,0>2,1"}, "old", 1, 0},
      {GridEventKind::BeforeSelChange, {"BeforeRowColChange 1,0>2,1", "BeforeSelChange 1,0>2,1"}, "old", 1, 0},
      {GridEventKind::BeforeEdit,
       {"BeforeRowColChange 1,0>2,1", "BeforeSelChange 1,0>2,1", "AfterRowColChange 1,0>2,1", "BeforeEdit 2,1"},
       "old", 2, 1},
      {GridEventKind::StartEdit,
       {"BeforeRowColChange 1,0>2,1", "BeforeSelChange 1,0>2,1", "AfterRowColChange 1,0>2,1", "BeforeEdit 2,1",
        "StartEdit 2,1"},
       "old", 2, 1},
      {GridEventKind::ValidateEdit,
       {"BeforeRowColChange 1,0>2,1", "BeforeSelChange 1,0>2,1", "AfterRowColChange 1,0>2,1", "BeforeEdit 2,1",
        "StartEdit 2,1", "ChangeEdit 2,1", "ChangeEdit 2,1", "ValidateEdit 2,1"},
       "old", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(name(c.veto));
    grid->select(1, 0);
    grid->setText(2, 1, "old");
    log.clear();
    onEvent = [&](GridEvent& e) {
      if (e.kind == c.veto) e.cancel = true;
    };
    GridDriver user(*grid);
    EXPECT_FALSE(user.editCell(2, 1, "x"));
    EXPECT_EQ(log, c.expected);
    EXPECT_EQ(grid->text(2, 1), c.text);
    EXPECT_EQ(grid->currentRow(), c.row);
    EXPECT_EQ(grid->currentCol(), c.col);
    EXPECT_FALSE(grid->isEditing());
  }
}

TEST_F(GridTest, ProgramCallsRaiseNoEvents) {
  grid->setText(1, 1, "a");
  grid->select(3, 2);
  grid->setCurrentCol(1);
  grid->setRows(8);
  grid->setCols(5);
  grid->insertRow("x\ty", 2);
  grid->removeRow(2);
  grid->moveColumn(0, 3);
  grid->setColumnType(1, ColumnType::CheckBox);
  grid->setChecked(1, 1, true);
  grid->setRowData(1, 5);
  grid->clearData();
  grid->refresh();
  EXPECT_TRUE(log.empty());
}

// Header cells are never current: fixed rows and columns move the current
// cell to the first data cell, and a grid of headers alone keeps it on them.
// Rows never written, rows grown into, columns added, moved and dropped:
// every cell reads what was last set there, and a cell never set reads empty.
TEST_F(GridTest, ShapeChangesKeepEveryCell) {
  // Each step changes the 5 x 4 grid with "a" at (2,1) and "b" at (4,3), then
  // the whole grid is read row by row, cells joined by "," and rows by "/".
  struct Case {
    const char* what;
    std::function<void(Grid&)> change;
    std::string expected;
  };
  const Case cases[] = {
      {"nothing", [](Grid&) {}, ",,,/,,,/,a,,/,,,/,,,b"},
      {"rows grown", [](Grid& g) { g.setRows(7); g.setText(6, 2, "c"); }, ",,,/,,,/,a,,/,,,/,,,b/,,,/,,c,"},
      {"rows cut and grown", [](Grid& g) { g.setRows(3); g.setRows(5); }, ",,,/,,,/,a,,/,,,/,,,"},
      {"columns cut and grown", [](Grid& g) { g.setCols(2); g.setCols(5); g.setText(3, 4, "d"); },
       ",,,,/,,,,/,a,,,/,,,,d/,,,,"},
      // A cell's text written into a column that its row grows for.
      {"cell copied to a grown column", [](Grid& g) { g.setCols(6); g.setText(2, 5, g.text(2, 1)); },
       ",,,,,/,,,,,/,a,,,,a/,,,,,/,,,b,,"},
      {"column moved", [](Grid& g) { g.moveColumn(1, 3); }, ",,,/,,,/,,,a/,,,/,,b,"},
      {"row inserted", [](Grid& g) { g.insertRow("x\ty", 1); g.insertRow("", 1); },
       ",,,/,,,/x,y,,/,,,/,a,,/,,,/,,,b"},
      {"data cleared", [](Grid& g) { g.setText(0, 2, "head"); g.clearData(); }, ",,head,/,,,/,,,/,,,/,,,"},
      {"check column and back", [](Grid& g) {
         g.setColumnType(1, ColumnType::CheckBox);
         g.setChecked(3, 1, true);
         g.setColumnType(1, ColumnType::Text);
       }, ",,,/,0,,/,0,,/,1,,/,0,,b"},
  };
  for (const Case& c : cases) {
    grid->setRows(5);
    grid->setCols(4);
    grid->clearData();
    grid->setText(0, 2, "");
    grid->setText(2, 1, "a");
    grid->setText(4, 3, "b");
    c.change(*grid);
    std::string all;
    for (int r = 0; r < grid->rows(); ++r) {
      if (r) all += '/';
      for (int col = 0; col < grid->cols(); ++col) all += (col ? "," : "") + grid->text(r, col);
    }
    EXPECT_EQ(all, c.expected) << c.what;
  }
}

TEST_F(GridTest, CurrentCellLeavesTheHeaders) {
  grid->setFixedRows(2);
  grid->setFixedCols(1);
  EXPECT_EQ(2, grid->currentRow());
  EXPECT_EQ(1, grid->currentCol());
  grid->setRows(2);
  EXPECT_EQ(1, grid->currentRow());
  grid->setRows(6);
  EXPECT_EQ(2, grid->currentRow());
  grid->select(4, 3);
  grid->setFixedRows(1);
  EXPECT_EQ(4, grid->currentRow());
  EXPECT_EQ(3, grid->currentCol());
  EXPECT_TRUE(log.empty());
}

TEST_F(GridTest, BadRowOrColumnIsAnErrorTheCallerSees) {
  EXPECT_THROW(grid->text(5, 0), UiError);
  EXPECT_THROW(grid->text(0, 4), UiError);
  EXPECT_THROW(grid->text(-1, 0), UiError);
  EXPECT_THROW(grid->setText(0, -1, "x"), UiError);
  EXPECT_THROW(grid->setRowData(9, 1), UiError);
  EXPECT_THROW(grid->cellData(1, 9), UiError);
  EXPECT_THROW(grid->removeRow(5), UiError);
  EXPECT_THROW(grid->insertRow("", 6), UiError);
  EXPECT_THROW(grid->moveColumn(0, 4), UiError);
  EXPECT_THROW(grid->select(5, 0), UiError);
  EXPECT_THROW(grid->setColWidth(4, 100), UiError);
  EXPECT_THROW(grid->setRows(-1), UiError);
  EXPECT_THROW(grid->isChecked(1, 1), UiError);  // not a check-box column
  GridDriver user(*grid);
  EXPECT_THROW(user.editCell(0, 1, "x"), UiError);  // the title row is fixed
  EXPECT_THROW(user.moveTo(1, 4), UiError);
  EXPECT_THROW(user.endEdit(), UiError);            // nothing is being edited
  EXPECT_NO_THROW(grid->insertRow("", 5));          // appending is in range
}

TEST_F(GridTest, RowAndCellDataMoveWithTheirRows) {
  for (int r = 1; r < 5; ++r) {
    grid->setText(r, 0, "r" + std::to_string(r));
    grid->setRowData(r, 100 + r);
    grid->setCellData(r, 3, 200 + r);
  }
  grid->removeRow(2);
  EXPECT_EQ(grid->text(2, 0), "r3");
  EXPECT_EQ(grid->rowData(2), 103);
  EXPECT_EQ(grid->cellData(2, 3), 203);
  grid->insertRow("new\t\t\tlast", 1);
  EXPECT_EQ(grid->text(1, 0), "new");
  EXPECT_EQ(grid->text(1, 3), "last");
  EXPECT_EQ(grid->rowData(1), 0);
  EXPECT_EQ(grid->rowData(2), 101);
  EXPECT_EQ(grid->cellData(4, 3), 204);
  EXPECT_EQ(grid->rows(), 5);

  // Columns carry their cells, data and key along.
  grid->setColKey(3, "PORTA");
  grid->moveColumn(3, 1);
  EXPECT_EQ(grid->colOfKey("PORTA"), 1);
  EXPECT_EQ(grid->cellData(4, 1), 204);
  EXPECT_EQ(grid->text(1, 1), "last");
  EXPECT_EQ(grid->colOfKey("nothing"), -1);

  grid->clearData();
  EXPECT_EQ(grid->text(4, 0), "");
  EXPECT_EQ(grid->rowData(4), 0);
  EXPECT_EQ(grid->rows(), 5);
}

// A shade stays with its cell whatever is written beside it or done to its
// row and column; a cell never shaded reads Normal.
TEST_F(GridTest, ShadesStayWithTheirCells) {
  using B = CellBackground;
  grid->setCellBackground(1, 1, B::Second);  // a row without cells so far
  grid->setCellBackground(2, 2, B::Normal);
  grid->setText(1, 3, "beside");
  grid->setCellBackground(3, 3, B::Second);
  grid->setCellBackground(3, 0, B::Second);
  EXPECT_EQ(grid->cellBackground(1, 1), B::Second);
  EXPECT_EQ(grid->text(1, 3), "beside");
  EXPECT_EQ(grid->cellBackground(1, 3), B::Normal);
  EXPECT_EQ(grid->cellBackground(2, 2), B::Normal);
  EXPECT_EQ(grid->cellBackground(3, 0), B::Second);
  EXPECT_EQ(grid->cellBackground(3, 3), B::Second);
  grid->moveColumn(1, 3);
  EXPECT_EQ(grid->cellBackground(1, 3), B::Second);
  EXPECT_EQ(grid->cellBackground(1, 1), B::Normal);
  EXPECT_EQ(grid->text(1, 2), "beside");
  grid->insertRow("", 1);
  EXPECT_EQ(grid->cellBackground(2, 3), B::Second);
  grid->setCellBackground(2, 3, B::Normal);
  EXPECT_EQ(grid->cellBackground(2, 3), B::Normal);
}

TEST_F(GridTest, ListCellsTakeTheKeyOfTheChosenEntry) {
  grid->setColumnList(2, "cyc\tinstruction cycle|ns\tnanosecond|us\tmicrosecond|");
  onEvent = [&](GridEvent& e) {
    if (e.kind == GridEventKind::ListChosen) {
      EXPECT_EQ(grid->listIndex(), 1);
      EXPECT_EQ(grid->listKey(1), "ns");
      EXPECT_EQ(grid->listCount(), 3);  // the empty item after the last "|" is no entry
      EXPECT_EQ(grid->text(1, 2), "");   // the cell takes the text when the edit ends
    }
  };
  GridDriver user(*grid);
  ASSERT_TRUE(user.chooseFromList(1, 2, 1));
  EXPECT_EQ(grid->text(1, 2), "ns");
  EXPECT_EQ(log, (Log{"BeforeRowColChange 1,0>1,2", "BeforeSelChange 1,0>1,2", "AfterRowColChange 1,0>1,2",
                      "BeforeEdit 1,2", "StartEdit 1,2", "ChangeEdit 1,2", "ListChosen 1,2", "ValidateEdit 1,2",
                      "AfterEdit 1,2", "AfterUserEdit 1,2"}));
}

// Typed text that begins a list entry ends the edit as that entry, as a list
// box's type-ahead chooses it. Other text is refused: the cell keeps its
// text, no edit event follows and the refusal handler is told. An empty text
// (or blanks) empties the cell; an open list's cell takes any text.
TEST_F(GridTest, TypedFirstLettersChooseTheListEntryAndOtherTextIsRefused) {
  grid->setColumnList(2, "cyc\tinstruction cycle|ns\tnanosecond|us\tmicrosecond|sec\tsecond|s2\tsecond two|");
  grid->setColumnList(3, "Low|High");
  grid->setColumnListOpen(3, true);
  std::vector<std::string> told;
  grid->setRefusalHandler([&](const std::string& text) { told.push_back(text); });
  struct Case {
    int col;
    const char* typed;
    const char* cell;
    int chosen;     // listIndex afterwards, -1: none chosen
    bool refused;
  };
  const Case cases[] = {
      {2, "n", "ns", 1, false},         {2, "NS", "ns", 1, false},        {2, "micro", "us", 2, false},
      {2, "s", "sec", 3, false},        {2, "s2", "s2", 4, false},        {2, "second t", "s2", 4, false},
      {2, "x", "old", -1, true},        {2, "cycles", "old", -1, true},   {2, "", "", -1, false},
      {2, "  ", "  ", -1, false},       {3, "h", "High", 1, false},       {3, "Medium", "Medium", -1, false},
  };
  GridDriver user(*grid);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    grid->setText(1, c.col, "old");
    told.clear();
    ASSERT_TRUE(user.beginEdit(1, c.col));
    user.clearEditor();
    user.type(c.typed);
    log.clear();
    EXPECT_EQ(!c.refused, user.endEdit());
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(c.cell, grid->text(1, c.col));
    EXPECT_EQ(c.chosen, grid->listIndex());
    const std::string col = std::to_string(c.col);
    if (c.refused) {
      EXPECT_EQ(log, Log{});
      EXPECT_EQ(told, std::vector<std::string>{refusedEntryText(c.typed)});
    } else {
      EXPECT_TRUE(told.empty());
    }
    if (c.chosen >= 0) {
      EXPECT_EQ(log, (Log{"ChangeEdit 1," + col, "ListChosen 1," + col, "ValidateEdit 1," + col,
                          "AfterEdit 1," + col, "AfterUserEdit 1," + col}));
    }
  }
  EXPECT_EQ("\"x\" is not in the list of this cell.", refusedEntryText("x"));
  // Opened and committed untouched: the cell keeps its text, a begun word too.
  grid->setText(1, 2, "mi");
  ASSERT_TRUE(user.beginEdit(1, 2));
  ASSERT_TRUE(user.endEdit());
  EXPECT_EQ("mi", grid->text(1, 2));
  // The setting stays with its column.
  grid->moveColumn(3, 0);
  EXPECT_TRUE(grid->columnListOpen(0));
  EXPECT_FALSE(grid->columnListOpen(3));
}

TEST_F(GridTest, EditListSetBeforeTheEditReplacesTheColumnList) {
  grid->setColumnList(1, "Set High|Set Low");
  onEvent = [&](GridEvent& e) {
    if (e.kind == GridEventKind::BeforeEdit) grid->setEditList("File Message|Direct Message");
  };
  GridDriver user(*grid);
  ASSERT_TRUE(user.chooseFromList(1, 1, "Direct Message"));
  EXPECT_EQ(grid->text(1, 1), "Direct Message");
  EXPECT_EQ(grid->columnList(1), "Set High|Set Low");
}

TEST_F(GridTest, EditTextSetBeforeTheEditOpensTheEditor) {
  onEvent = [&](GridEvent& e) {
    if (e.kind == GridEventKind::BeforeEdit) grid->setEditText("RA0");
  };
  GridDriver user(*grid);
  ASSERT_TRUE(user.beginEdit(1, 1));
  EXPECT_EQ(grid->editText(), "RA0");
  ASSERT_TRUE(user.endEdit());
  EXPECT_EQ(grid->text(1, 1), "RA0");
}

TEST_F(GridTest, CheckColumnsReportOneAndAcceptTrue) {
  grid->setColumnType(0, ColumnType::CheckBox);
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"true", "1"}, {"TRUE", "1"}, {"1", "1"}, {"-1", "1"}, {"0", "0"}, {"", "0"}, {"false", "0"}};
  for (const Case& c : cases) {
    grid->setText(1, 0, c.in);
    EXPECT_EQ(grid->text(1, 0), c.out) << c.in;
  }
  grid->setText(0, 0, "Enable");  // the title row keeps its text
  EXPECT_EQ(grid->text(0, 0), "Enable");
  EXPECT_THROW(grid->setChecked(0, 0, true), UiError);
  grid->setText(2, 0, "0");
  GridDriver user(*grid);
  ASSERT_TRUE(user.toggleCheck(2, 0));
  EXPECT_EQ(grid->text(2, 0), "1");
  EXPECT_TRUE(grid->isChecked(2, 0));
  EXPECT_EQ(log, (Log{"BeforeRowColChange 1,0>2,0", "BeforeSelChange 1,0>2,0", "AfterRowColChange 1,0>2,0",
                      "BeforeEdit 2,0", "AfterEdit 2,0", "AfterUserEdit 2,0"}));
  onEvent = [](GridEvent& e) {
    if (e.kind == GridEventKind::BeforeEdit) e.cancel = true;
  };
  EXPECT_FALSE(user.toggleCheck(2, 0));
  EXPECT_TRUE(grid->isChecked(2, 0));
}

TEST_F(GridTest, CellButtonShowsWhereTheListIsThreeDots) {
  GridDriver user(*grid);
  EXPECT_THROW(user.pressCellButton(1, 3), UiError);
  onEvent = [&](GridEvent& e) {
    if (e.kind == GridEventKind::BeforeEdit) grid->setColumnList(3, "...");
    if (e.kind == GridEventKind::CellButtonClick) grid->setText(e.row, e.col, "chosen.txt");
  };
  ASSERT_TRUE(user.beginEdit(1, 3));
  EXPECT_TRUE(grid->isEditing());
  user.pressCellButton(1, 3);
  EXPECT_FALSE(grid->isEditing());  // the editor's old text must not overwrite the button's result
  EXPECT_EQ(grid->text(1, 3), "chosen.txt");
  EXPECT_EQ(log.back(), "CellButtonClick 1,3");
}

TEST_F(GridTest, ClickIsMouseDownMoveMouseUp) {
  GridDriver user(*grid);
  ASSERT_TRUE(user.click(3, 2));
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "MouseDown 3,2");
  EXPECT_EQ(log[1], "BeforeRowColChange 1,0>3,2");
  EXPECT_EQ(log[4], "MouseUp 3,2");
  EXPECT_EQ(grid->mouseRow(), 3);
  EXPECT_EQ(grid->mouseCol(), 2);
  log.clear();
  user.click(0, 1);  // the title row: mouse events only
  EXPECT_EQ(log, (Log{"MouseDown 0,1", "MouseUp 0,1"}));
  EXPECT_EQ(grid->currentRow(), 3);
}

TEST_F(GridTest, HitTestAndMouseOutsideTheCells) {
  int r, c;
  grid->hitTest(1, 1, r, c);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 0);
  grid->hitTest(10000, 5, r, c);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(c, -1);
  GridDriver user(*grid);
  user.mouseAt(GridEventKind::MouseMove, 10000, 10000);
  EXPECT_EQ(grid->mouseRow(), -1);
  EXPECT_EQ(grid->mouseCol(), -1);
  EXPECT_EQ(log, (Log{"MouseMove -1,-1"}));
}

TEST_F(GridTest, HandlerRedirectsAMoveByCancellingAndSelecting) {
  onEvent = [&](GridEvent& e) {
    if (e.kind == GridEventKind::BeforeRowColChange && e.newRow == 4) {
      grid->select(2, e.newCol);
      e.cancel = true;
    }
  };
  GridDriver user(*grid);
  EXPECT_FALSE(user.moveTo(4, 1));
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(grid->currentCol(), 1);
}

TEST_F(GridTest, FindLooksFromTheStartRowInOneColumn) {
  grid->setText(1, 0, "Alpha");
  grid->setText(3, 0, "alpha");
  grid->setText(2, 2, "ALPHA");
  grid->setColumnType(1, ColumnType::CheckBox);
  grid->setChecked(2, 1, true);
  const struct {
    const char* text;
    int startRow, col;
    bool caseSensitive, wholeCell;
    int row;
  } cases[] = {
      {"alpha", 0, 0, true, true, 3},   {"alpha", 0, 0, false, true, 1},  {"lph", 2, 0, true, false, 3},
      {"lph", 2, 0, true, true, -1},    {"x", 9, 0, true, true, -1},      {"LPH", 0, 0, false, false, 1},
      {"LPH", 0, 0, true, false, -1},   {"alpha", 0, 2, false, true, 2},  {"alph", 0, 2, false, true, -1},
      {"", 0, 0, true, false, 0},       {"", 1, 2, true, true, 1},        {"alphas", 0, 0, false, false, -1},
      // A check-box cell reads "1" or "0" below the fixed rows; its title is text.
      {"1", 1, 1, true, true, 2},       {"0", 1, 1, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from row " + std::to_string(c.startRow) + " in column " +
                 std::to_string(c.col));
    EXPECT_EQ(grid->find(c.text, c.startRow, c.col, c.caseSensitive, c.wholeCell), c.row);
  }
}

TEST_F(GridTest, DrawCellAsksTheHandler) {
  onEvent = [](GridEvent& e) {
    if (e.kind == GridEventKind::DrawCell && e.col == 0) e.paint = {true, true, e.row == 2, ">"};
  };
  GridDriver user(*grid);
  CellPaint p = user.paint(2, 0);
  EXPECT_TRUE(p.ownerDrawn);
  EXPECT_TRUE(p.pushButton);
  EXPECT_TRUE(p.pushed);
  EXPECT_EQ(p.caption, ">");
  EXPECT_FALSE(user.paint(2, 1).ownerDrawn);
}

TEST_F(GridTest, TabWrapsToTheNextRow) {
  grid->select(1, 3);
  GridDriver user(*grid);
  ASSERT_TRUE(user.tab());
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(grid->currentCol(), 0);
}

// Every key that ends an edit keeps what was typed, and goes where it goes
// without one: Return stays, Tab goes right, Down and Up a row on, PgDn and
// PgUp a page (8 rows here) or to the last or first row when that is nearer.
// At the grid's top or bottom row they end the edit in place; a refused move
// keeps the text typed too.
TEST_F(GridTest, EveryKeyThatEndsAnEditKeepsTheText) {
  struct Case {
    const char* key;
    bool (*press)(GridDriver&);
    int row, col;            // the cell edited
    int toRow, toCol;        // the current cell afterwards
    bool refuseMove = false;  // the handler cancels BeforeRowColChange
  };
  const Case cases[] = {
      {"Return", [](GridDriver& g) { return g.endEdit(); }, 2, 1, 2, 1},
      {"Tab", [](GridDriver& g) { return g.tab(); }, 2, 1, 2, 2},
      {"Down", [](GridDriver& g) { return g.down(); }, 2, 1, 3, 1},
      {"Up", [](GridDriver& g) { return g.up(); }, 2, 1, 1, 1},
      {"Down on the last row", [](GridDriver& g) { return g.down(); }, 4, 1, 4, 1},
      {"Up on the first row", [](GridDriver& g) { return g.up(); }, 1, 1, 1, 1},
      {"Down refused", [](GridDriver& g) { return !g.down(); }, 2, 1, 2, 1, true},
      {"Up refused", [](GridDriver& g) { return !g.up(); }, 2, 1, 2, 1, true},
      {"PgDn past the last row", [](GridDriver& g) { return g.pageDown(); }, 2, 1, 4, 1},
      {"PgUp past the first row", [](GridDriver& g) { return g.pageUp(); }, 3, 1, 1, 1},
      {"PgDn on the last row", [](GridDriver& g) { return g.pageDown(); }, 4, 1, 4, 1},
      {"PgUp on the first row", [](GridDriver& g) { return g.pageUp(); }, 1, 1, 1, 1},
      {"PgDn refused", [](GridDriver& g) { return !g.pageDown(); }, 2, 1, 2, 1, true},
      {"PgUp refused", [](GridDriver& g) { return !g.pageUp(); }, 3, 1, 3, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    grid->clearData();
    GridDriver user(*grid);
    ASSERT_TRUE(user.beginEdit(c.row, c.col));
    user.type("42");
    onEvent = [&c](GridEvent& e) { e.cancel = c.refuseMove && e.kind == GridEventKind::BeforeRowColChange; };
    EXPECT_TRUE(c.press(user));
    onEvent = nullptr;
    EXPECT_EQ("42", grid->text(c.row, c.col));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(c.toRow, grid->currentRow());
    EXPECT_EQ(c.toCol, grid->currentCol());
  }
}

// Down and Up without an edit move a row on, and stop at the grid's edges.
TEST_F(GridTest, DownAndUpMoveARowOn) {
  GridDriver user(*grid);
  grid->select(3, 2);
  EXPECT_TRUE(user.down());
  EXPECT_EQ(4, grid->currentRow());
  EXPECT_TRUE(user.down());
  EXPECT_EQ(4, grid->currentRow());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(user.up());
  EXPECT_EQ(1, grid->currentRow());
  EXPECT_EQ(2, grid->currentCol());
}

// A page is the rows the grid's height shows below its fixed rows: 100 dialog
// units of the headless font are 163 pixels, 9 rows of 18, one of them fixed.
TEST_F(GridTest, PgDnAndPgUpMoveThePageShown) {
  grid->setRows(30);
  GridDriver user(*grid);
  ASSERT_TRUE(user.beginEdit(2, 1));
  user.type("42");
  EXPECT_TRUE(user.pageDown());
  EXPECT_EQ("42", grid->text(2, 1));
  EXPECT_FALSE(grid->isEditing());
  std::vector<int> rows{grid->currentRow()};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(user.pageDown());
    rows.push_back(grid->currentRow());
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(user.pageUp());
    rows.push_back(grid->currentRow());
  }
  EXPECT_EQ((std::vector<int>{10, 18, 26, 29, 21, 13, 5, 1, 1}), rows);
  EXPECT_EQ(1, grid->currentCol());
}

// A grid too low to show a row below its fixed one still pages a row at a time.
TEST(GridPages, AGridThatShowsNoRowPagesARow) {
  HeadlessUi ui;
  FormSpec decl{.title = "low grid", .width = 200, .height = 20};
  decl.controls = {{.id = 7, .kind = ControlKind::Grid, .rect = {0, 0, 200, 8}}};
  std::unique_ptr<Form> form = ui.createForm(decl);
  Grid& grid = form->grid(7);
  grid.setRows(5);
  grid.setCols(2);
  grid.select(1, 1);
  GridDriver user(grid);
  EXPECT_TRUE(user.pageDown());
  EXPECT_EQ(2, grid.currentRow());
  EXPECT_TRUE(user.pageUp());
  EXPECT_EQ(1, grid.currentRow());
}

}  // namespace

namespace {

// A back end that counts the screen updates the core asks it for.
struct CountingGrid : GridCore {
  int shapes = 0, headers = 0, cells = 0, currents = 0;
  void shapeChanged() override { ++shapes; }
  void headersChanged() override { ++headers; }
  void cellsChanged() override { ++cells; }
  void currentChanged() override { ++currents; }
  std::vector<int> counts() const { return {shapes, headers, cells, currents}; }
};

}  // namespace

// Only a header's text asks for the headers again (the back end measures
// them); inside an update the screen catches up once, at its end.
TEST(GridUpdates, HeadersAloneAreMeasuredAndUpdatesCatchUpOnce) {
  CountingGrid g;
  g.setText(1, 0, "cell");
  EXPECT_EQ(g.counts(), (std::vector<int>{0, 0, 1, 0}));
  g.setText(0, 1, "Title");
  EXPECT_EQ(g.counts(), (std::vector<int>{0, 1, 1, 0}));
  {
    GridUpdate outer(g);
    for (int r = 0; r < 100; ++r) {
      GridUpdate inner(g);
      g.insertRow("a\tb", g.rows());
      g.setText(g.rows() - 1, 0, "c");
      g.setText(0, 0, "T");
    }
    g.select(50, 1);
    EXPECT_EQ(g.counts(), (std::vector<int>{0, 1, 1, 0})) << "an update inside a batch";
  }
  EXPECT_EQ(g.counts(), (std::vector<int>{1, 1, 1, 1}));  // the shape stands for headers and cells
  EXPECT_EQ("c", g.text(101, 0));
  EXPECT_EQ(50, g.currentRow());
  {
    GridUpdate batch(g);
    g.setText(2, 0, "d");
  }
  EXPECT_EQ(g.counts(), (std::vector<int>{1, 1, 2, 1}));
  EXPECT_THROW(g.endUpdate(), UiError);
}
