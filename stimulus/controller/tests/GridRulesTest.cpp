// The grid's rules as a person meets them: row codes as rows are entered, the
// marker row and the navigation rules, validation messages, buttons.
#include "stimulus/controller/tests/RavelinTestKit.h"

namespace ravelin::testing {
namespace {

using namespace platform::ui;

struct RowCase {
  const char* what;
  const char* name;
  const char* action;
  const char* width;    // typed into Width when not null
  const char* comment;  // typed into column 5 when not null
  int code;             // the row code after the entry
  const char* fire;     // the Fire button's caption
  const char* shownWidth;
  const char* shownUnits;
  const char* shownComment;
};

const RowCase kRowCases[] = {
    {"pulse fills width and units", "RB0", "Pulse High", nullptr, nullptr, 100, ">", "1", "cyc", ""},
    {"set high needs nothing more", "RB1", "Set High", nullptr, nullptr, 100, ">", "", "", ""},
    {"toggle", "RB2", "Toggle", nullptr, "note", 100, ">", "", "", "note"},
    {"width that is no number becomes 0", "RB0", "Pulse Low", "12a", nullptr, 100, ">", "0", "cyc", ""},
    {"file message waits for its file", "TXREG", "File Message", nullptr, nullptr, 0, "", "", "",
     "(Click to browse for the Packet File)"},
    {"direct message waits for its text", "TXREG", "Direct Message", nullptr, nullptr, 0, "", "", "",
     "(Type here: e.g. \"a string\" or 1FF 8E)"},
    {"direct message with a text", "ADRES", "Direct Message", nullptr, "1FF 8E", 102, ">", "", "", "1FF 8E"},
};

TEST_F(RavelinTest, RowCodesAsRowsAreEntered) {
  for (const RowCase& c : kRowCases) {
    SCOPED_TRACE(c.what);
    dlg().ResetScenario();
    EnterPinRow(1, c.name, c.action);
    auto u = user();
    if (c.width) {
      ASSERT_TRUE(u.editCell(1, ColWidth, c.width));
    }
    if (c.comment) {
      ASSERT_TRUE(u.editCell(1, ColComment, c.comment));
    }
    EXPECT_EQ(c.code, dlg().stimuli().RowCode(1));
    EXPECT_EQ(c.fire, u.paint(1, ColFire).caption);
    EXPECT_TRUE(u.paint(1, ColFire).pushButton);
    EXPECT_EQ(c.shownWidth, grid().text(1, ColWidth));
    EXPECT_EQ(c.shownUnits, grid().text(1, ColUnits));
    EXPECT_EQ(c.shownComment, grid().text(1, ColComment));
  }
}

// A ready row whose name is typed over with blanks, or emptied, is no row:
// its cells go, it is not ready and firing it sends nothing.
TEST_F(RavelinTest, ANameOfBlanksEmptiesTheRow) {
  for (const char* typed : {" ", "", "  ", "\t"}) {
    SCOPED_TRACE(std::string("name typed: [") + typed + "]");
    dlg().ResetScenario();
    EnterPinRow(1, "RB0", "Toggle");
    auto u = user();
    ASSERT_TRUE(u.editCell(1, ColComment, "note"));
    ASSERT_EQ(RowCodePinAction, dlg().stimuli().RowCode(1));
    ASSERT_TRUE(u.editCell(1, ColName, typed));
    for (int col : {ColName, ColAction, ColWidth, ColUnits, ColComment}) EXPECT_EQ("", grid().text(1, col)) << col;
    EXPECT_EQ(RowCodeNotReady, dlg().stimuli().RowCode(1));
    EXPECT_EQ("", u.paint(1, ColFire).caption);
    u.mouseDown(1, ColFire);
    u.mouseUp(1, ColFire);
    EXPECT_TRUE(fStim->appended.empty());
  }
}

// Every list cell of the grid holds only an entry of its list: first letters
// complete to one, other text is refused in the controller's error box and the
// cell keeps what it held.
struct ListCellCase {
  const char* what;
  int col;
  const char* name;    // the row's name first, when not null
  const char* action;  // then its action, when not null
  const char* typed;
  const char* completed;
  const char* refused;
};

const ListCellCase kListCellCases[] = {
    {"pin", ColName, nullptr, nullptr, "rb1", "RB1", "XYZ"},
    {"register", ColName, nullptr, nullptr, "txr", "TXREG", "RB9"},
    {"pin action", ColAction, "RB0", nullptr, "t", "Toggle", "Jump"},
    {"register action", ColAction, "TXREG", nullptr, "d", "Direct Message", "Set High"},
    {"units", ColUnits, "RB0", "Pulse High", "u", "us", "min"},
};

TEST_F(RavelinTest, ListCellsHoldOnlyEntriesOfTheirLists) {
  for (const ListCellCase& c : kListCellCases) {
    SCOPED_TRACE(c.what);
    dlg().ResetScenario();
    auto u = user();
    if (c.name) {
      ASSERT_TRUE(u.editCell(1, ColName, c.name));
    }
    if (c.action) {
      ASSERT_TRUE(u.chooseFromList(1, ColAction, c.action));
    }
    ASSERT_TRUE(u.editCell(1, c.col, c.typed));
    EXPECT_EQ(c.completed, grid().text(1, c.col));
    const size_t before = script().boxes().size();
    EXPECT_FALSE(u.editCell(1, c.col, c.refused));
    EXPECT_EQ(c.completed, grid().text(1, c.col));
    ASSERT_EQ(before + 1, script().boxes().size());
    const MessageBoxSpec& box = script().boxes().back().decl;
    EXPECT_EQ(kCaption, box.caption);
    EXPECT_EQ(BoxIcon::Error, box.icon);
    EXPECT_EQ(std::string("\"") + c.refused + "\" is not in the list of this cell.", box.text);
  }
}

TEST_F(RavelinTest, ActionListsFollowTheName) {
  auto u = user();
  ASSERT_TRUE(u.editCell(1, ColName, "TXREG"));
  ASSERT_TRUE(u.beginEdit(1, ColAction));
  EXPECT_EQ("File Message|Direct Message", grid().editList());
  u.cancelEdit();
  // A named row without an action may not be left: no message, the selection stays.
  EXPECT_FALSE(u.moveTo(2, ColName));
  EXPECT_EQ(ColAction, grid().currentCol());
  EXPECT_TRUE(boxes().empty());
  ASSERT_TRUE(u.chooseFromList(1, ColAction, "Direct Message"));
  ASSERT_TRUE(u.editCell(1, ColComment, "\"hi\""));
  ASSERT_TRUE(u.editCell(2, ColName, "RB0"));
  ASSERT_TRUE(u.beginEdit(2, ColAction));
  EXPECT_EQ("Set High|Set Low|Toggle|Pulse High|Pulse Low", grid().editList());
  u.cancelEdit();
}

// A Fire button pressed with the mouse leaves the pointer on column 0; the
// names entered next still choose the actions offered.
TEST_F(RavelinTest, ActionListsFollowTheNameAfterAFirePress) {
  EnterPinRow(1, "RB0", "Toggle");
  auto u = user();
  u.mouseDown(1, ColFire);
  u.mouseUp(1, ColFire);
  ASSERT_EQ(1u, fStim->appended.size());
  ASSERT_TRUE(u.editCell(2, ColName, "TXREG"));
  ASSERT_TRUE(u.beginEdit(2, ColAction));
  EXPECT_EQ("File Message|Direct Message", grid().editList());
  u.cancelEdit();
  EXPECT_THROW(u.chooseFromList(2, ColAction, "Set High"), platform::ui::UiError);
  ASSERT_TRUE(u.chooseFromList(2, ColAction, "Direct Message"));
  ASSERT_TRUE(u.editCell(2, ColComment, "x"));
  ASSERT_TRUE(u.editCell(3, ColName, "RB1"));
  ASSERT_TRUE(u.beginEdit(3, ColAction));
  EXPECT_EQ("Set High|Set Low|Toggle|Pulse High|Pulse Low", grid().editList());
  u.cancelEdit();
}

TEST_F(RavelinTest, CellsThatNeedMoreAreRefused) {
  auto u = user();
  EXPECT_FALSE(u.beginEdit(1, ColAction));    // no name
  EXPECT_FALSE(u.beginEdit(1, ColComment));   // no name
  EnterPinRow(1, "RB0", "Set Low");
  EXPECT_FALSE(u.beginEdit(1, ColWidth));     // not a pulse
  EXPECT_FALSE(u.beginEdit(1, ColUnits));
  EXPECT_TRUE(u.beginEdit(1, ColComment));
  u.cancelEdit();
}

TEST_F(RavelinTest, RenamingToARegisterDropsTheAction) {
  EnterPinRow(1, "RB0", "Pulse High");
  ASSERT_TRUE(user().editCell(1, ColName, "TXREG"));
  EXPECT_EQ("", grid().text(1, ColAction));
  EXPECT_EQ("", grid().text(1, ColWidth));
  EXPECT_EQ(0, dlg().stimuli().RowCode(1));
  ASSERT_TRUE(user().chooseFromList(1, ColAction, "Direct Message"));
  ASSERT_TRUE(user().editCell(1, ColComment, "x"));
  // Another pin keeps a complete row.
  EnterPinRow(2, "RB1", "Toggle");
  ASSERT_TRUE(user().editCell(2, ColName, "RB2"));
  EXPECT_EQ("Toggle", grid().text(2, ColAction));
  EXPECT_EQ(100, dlg().stimuli().RowCode(2));
}

TEST_F(RavelinTest, LeavingAnInvalidRowShowsWhyAndStays) {
  EnterPinRow(1, "RB0", "Pulse High");
  auto u = user();
  ASSERT_TRUE(u.editCell(1, ColWidth, "12a"));
  EXPECT_FALSE(u.moveTo(2, ColName));
  EXPECT_EQ(std::vector<std::string>{"Width cannot be 0."}, boxes());
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ColWidth, grid().currentCol());
  ASSERT_TRUE(u.editCell(1, ColWidth, "5"));
  ASSERT_TRUE(u.beginEdit(1, ColUnits));
  u.clearEditor();
  ASSERT_TRUE(u.endEdit());
  EXPECT_EQ(0, dlg().stimuli().RowCode(1));
  EXPECT_FALSE(u.moveTo(2, ColName));
  EXPECT_EQ("Unit must be selected.", boxes().back());
  EXPECT_EQ(ColUnits, grid().currentCol());
}

TEST_F(RavelinTest, ValidateRowMessages) {
  struct Case {
    RowCells row;
    int column;
    const char* message;
  } cases[] = {
      {{"RB0", "", "", "", ""}, 2, ""},
      {{"TXREG", "File Message", "", "", "(Click to browse for the Packet File)"}, 5,
       "Data file must be specified in the Comments column for \"File Message\" Action."},
      {{"TXREG", "Direct Message", "", "", ""}, 5,
       "Message must be defined in the Comments column for \"Direct Message\" Action."},
      {{"RB0", "Pulse Low", "", "cyc", ""}, 3, "Width cannot be null."},
      {{"RB0", "Pulse Low", "0", "cyc", ""}, 3, "Width cannot be 0."},
      {{"RB0", "Pulse Low", "3", "", ""}, 4, "Unit must be selected."},
      {{"RB0", "Toggle", "", "", ""}, 0, ""},
      {{"", "Toggle", "", "", ""}, 0, ""},
  };
  for (const Case& c : cases) {
    const RowProblem p = CheckRow(c.row);
    EXPECT_EQ(c.column, p.column) << c.row.name << " " << c.row.action;
    EXPECT_EQ(c.message, p.message);
  }
}

TEST_F(RavelinTest, TabFromTheLastColumnOfTheFirstEmptyRowGoesToDeleteRow) {
  EnterPinRow(1, "RB0", "Toggle");
  auto u = user();
  ASSERT_TRUE(u.moveTo(2, ColName));
  for (int c = ColName; c < ColComment; ++c) ASSERT_TRUE(u.tab()) << c;
  EXPECT_EQ(ColComment, grid().currentCol());
  EXPECT_FALSE(u.tab());
  EXPECT_EQ(IdDeleteRowButton, dlg().ControlForm()->focusedControl());
  EXPECT_EQ(2, grid().currentRow());
}

TEST_F(RavelinTest, ClickingBelowTheFirstEmptyRowSelectsIt) {
  EnterPinRow(1, "RB0", "Toggle");
  EnterPinRow(2, "RB1", "Set High");
  auto u = user();
  ASSERT_TRUE(u.moveTo(3, ColName));
  ASSERT_TRUE(u.moveTo(3, ColWidth));
  EXPECT_EQ(3, dlg().stimuli().markerRow());
  EXPECT_FALSE(u.moveTo(6, ColAction));
  EXPECT_EQ(3, grid().currentRow());
  EXPECT_EQ(ColAction, grid().currentCol());
  // From a named row as well: the named rows stay together.
  ASSERT_TRUE(u.moveTo(2, ColName));
  u.moveTo(7, ColName);
  EXPECT_EQ(3, grid().currentRow());
}

TEST_F(RavelinTest, DeletingARowMovesTheOthersUpAndKeepsTheRowCount) {
  const char* names[] = {"RB0", "RB1", "RB2", "RB1", "RB0"};
  for (int r = 1; r <= 5; ++r) EnterPinRow(r, names[r - 1], "Toggle");
  const int rows = grid().rows();
  ASSERT_TRUE(user().moveTo(2, ColName));
  form().click(IdDeleteRowButton);
  EXPECT_EQ(rows, grid().rows());
  EXPECT_EQ("RB0", grid().text(1, ColName));
  EXPECT_EQ("RB2", grid().text(2, ColName));
  EXPECT_EQ("RB0", grid().text(4, ColName));
  EXPECT_EQ("", grid().text(5, ColName));
}

TEST_F(RavelinTest, TheGridGrowsWhenAnEditNearsItsEnd) {
  EXPECT_EQ(10, grid().rows());
  const char* names[] = {"RB0", "RB1", "RB2", "RB0", "RB1", "RB2"};
  for (int r = 1; r <= 6; ++r) EnterPinRow(r, names[r - 1], "Set Low");
  EXPECT_EQ(10, grid().rows());  // 6 + 4 does not exceed 10
  EnterPinRow(7, "RB0", "Set Low");
  EXPECT_EQ(20, grid().rows());
}

// PgDn and PgUp in a cell's edit end it keeping what was typed and move a
// page (8 rows headless) in the same column, as the row rules let them: a
// named row without its action is not left, and a move past the named rows
// lands on the first empty one (the rows below it are never current).
struct PageKeyCase {
  const char* what;
  int readyRows;  // rows 1 to readyRows named RB0, Toggle
  int row, col;   // the cell edited
  const char* typed;
  bool pageDown;  // PgDn, else PgUp
  int toRow, toCol;
};

const PageKeyCase kPageKeyCases[] = {
    {"PgDn among named rows", 12, 2, ColComment, "x", true, 10, ColComment},
    {"PgDn past the named rows", 1, 1, ColComment, "x", true, 2, ColComment},
    {"PgDn from a name without its action", 0, 1, ColName, "RB1", true, 1, ColAction},
    {"PgUp", 9, 9, ColComment, "x", false, 1, ColComment},
    {"PgUp on the first row", 2, 1, ColComment, "x", false, 1, ColComment},
    {"PgUp from a name without its action", 3, 4, ColName, "RB1", false, 4, ColAction},
};

TEST_F(RavelinTest, PgDnAndPgUpEndTheEditKeepingTheTextAndMoveAPage) {
  for (const PageKeyCase& c : kPageKeyCases) {
    SCOPED_TRACE(c.what);
    dlg().ResetScenario();
    for (int r = 1; r <= c.readyRows; ++r) ASSERT_NO_FATAL_FAILURE(EnterPinRow(r, "RB0", "Toggle"));
    auto u = user();
    ASSERT_TRUE(u.moveTo(c.row, c.col));
    ASSERT_TRUE(u.beginEdit(c.row, c.col));
    u.replaceEditorText(c.typed);
    c.pageDown ? u.pageDown() : u.pageUp();
    EXPECT_EQ(c.typed, grid().text(c.row, c.col));
    EXPECT_FALSE(grid().isEditing());
    EXPECT_EQ(c.toRow, grid().currentRow());
    EXPECT_EQ(c.toCol, grid().currentCol());
    EXPECT_TRUE(boxes().empty());
  }
}

// The code of each kind of row as a scenario file loads it: every action, a
// pulse without its width or its units, a message without its text or file.
TEST_F(RavelinTest, LoadedRowsGetTheCodeOfTheirKind) {
  testkit::writeFile(file("p.txt"), "01\n");
  const struct {
    const char *name, *action, *width, *comment;
    int code;
  } rows[] = {
      {"RB0", "Set High", "", "", 100},
      {"RB0", "Set Low", "", "", 100},
      {"RB0", "Toggle", "", "", 100},
      {"RB0", "Pulse High", "5 us", "", 100},
      {"RB0", "Pulse Low", "5 cyc", "", 100},
      {"RB0", "Pulse High", "", "", 0},
      {"RB0", "Pulse Low", "5", "", 0},
      {"RB0", "Pulse High", " us", "", 0},
      {"RB0", "Frobnicate", "", "", 0},
      {"TXREG", "Direct Message", "", "1FF 8E", 102},
      {"TXREG", "Direct Message", "", "", 0},
      {"TXREG", "Direct Message", "", "(Type here: e.g. \"a string\" or 1FF 8E)", 0},
      {"ADRES", "File Message", "", "@", 101},
      {"ADRES", "File Message", "", "(Click to browse for the Packet File)", 0},
  };
  std::string text =
      "## Stimulus Control File: Do not edit!!\n## VERSION: 1\n## FORMAT:  v1.00.00\n## DEVICE:  KM1044\n\n"
      "## SCLFILE\n\n\n## ASYNCH\n";
  for (const auto& r : rows)
    text += std::string("Pin\n") + r.name + "\n" + r.action + "\n" + r.width + "\n" +
            (std::string(r.comment) == "@" ? file("p.txt") : r.comment) + "\n-1\n--\n";
  testkit::writeFile(file("rows.stc"), text + "&\n");
  ASSERT_TRUE(dlg().LoadScenarioFile(file("rows.stc")));
  int n = 0;
  for (const auto& r : rows) {
    ++n;
    SCOPED_TRACE(std::string(r.action) + " \"" + r.width + "\" \"" + r.comment + "\"");
    EXPECT_EQ(r.code, dlg().stimuli().RowCode(n));
  }
}

TEST_F(RavelinTest, APacketFileThatVanishedLeavesCodeZero) {
  ASSERT_TRUE(user().editCell(1, ColName, "TXREG"));
  ASSERT_TRUE(user().chooseFromList(1, ColAction, "File Message"));
  const std::string path = file("gone.txt");
  script().answerFile(path);
  auto u = user();
  ASSERT_TRUE(u.beginEdit(1, ColComment));
  u.pressCellButton(1, ColComment);
  EXPECT_EQ("Failed to open file " + path, boxes().back());
  EXPECT_EQ(0, dlg().stimuli().RowCode(1));
  EXPECT_EQ(path, grid().text(1, ColComment));
  EXPECT_EQ(0u, dlg().stimuli().OpenPacketFiles());
}

TEST_F(RavelinTest, ButtonStatesFollowTheAttachedFileAndTheDevice) {
  Form& f = *dlg().ControlForm();
  EXPECT_TRUE(f.isEnabled(IdAttachButton));
  EXPECT_FALSE(f.isEnabled(IdDetachButton));
  EXPECT_FALSE(f.isEnabled(IdImportButton));
  testkit::writeFile(file("a.scl"), "testbench for \"km1044\" is\r\nbegin\r\nend testbench;\r\n");
  dlg().AttachSclFile(file("a.scl"));
  EXPECT_FALSE(f.isEnabled(IdAttachButton));
  EXPECT_TRUE(f.isEnabled(IdDetachButton));
  EXPECT_TRUE(f.isEnabled(IdImportButton));
  EXPECT_EQ(file("a.scl"), f.text(IdSclPathBox));
  fHost->device->property67 = 4;
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  EXPECT_FALSE(f.isEnabled(IdImportButton));
  form().click(IdDetachButton);
  EXPECT_TRUE(f.isEnabled(IdAttachButton));
  EXPECT_FALSE(f.isEnabled(IdDetachButton));
  EXPECT_EQ("", f.text(IdSclPathBox));
}

// A row refused as the cursor leaves it: once its box is answered the
// keyboard is on the grid again, on the cell the box was about, so the right
// value is typed at once.
TEST_F(RavelinTest, AfterAnInvalidRowsBoxTheKeyboardIsOnItsCell) {
  EnterPinRow(1, "RB0", "Pulse Low");
  auto u = user();
  ASSERT_TRUE(u.editCell(1, ColWidth, "12a"));
  form().focus(IdGrid);
  EXPECT_FALSE(u.moveTo(2, ColName));
  EXPECT_EQ(std::vector<std::string>{"Width cannot be 0."}, boxes());
  EXPECT_EQ(dlg().ControlForm(), fUi.keyboardForm());
  EXPECT_EQ(IdGrid, dlg().ControlForm()->focusedControl());
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ColWidth, grid().currentCol());
  ASSERT_TRUE(u.editCell(grid().currentRow(), grid().currentCol(), "4"));
  EXPECT_TRUE(u.moveTo(2, ColName));
}

// Whatever empties the grid puts its cursor on row 1, in the name cell: the
// next row typed is the first one, and it is saved.
TEST_F(RavelinTest, AnEmptiedGridStartsAgainOnRowOne) {
  const std::string saved = file("saved.stc");
  const struct {
    const char* what;
    std::function<void()> empty;
  } kWays[] = {
      {"New, not saved",
       [&] {
         script().answerBox(BoxAnswer::No);
         EXPECT_EQ(S_OK, dlg().SetScenarioModeParam(0, nullptr));
       }},
      {"Open",
       [&] {
         script().answerBox(BoxAnswer::No);
         EXPECT_TRUE(dlg().OpenScenarioFile(saved));
       }},
      {"another device",
       [&] {
         script().answerBox(BoxAnswer::No);
         fHost->device->name = fHost->device->name == "KM1044" ? "KM1045" : "KM1044";
         EXPECT_EQ(S_OK, dlg().RefreshDevice());
       }},
  };
  // An empty scenario of the device, for the Open.
  ASSERT_TRUE(dlg().SaveScenarioFile(saved));
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.what);
    EnterPinRow(1, "RB0", "Toggle");
    EnterPinRow(2, "RB1", "Toggle");
    EnterPinRow(3, "RB2", "Toggle");
    auto u = user();
    ASSERT_TRUE(u.moveTo(3, ColWidth));
    way.empty();
    EXPECT_EQ(1, grid().currentRow());
    EXPECT_EQ(ColName, grid().currentCol());
    // The next row typed where the cursor is.
    ASSERT_TRUE(u.editCell(grid().currentRow(), grid().currentCol(), "RB0"));
    ASSERT_TRUE(u.chooseFromList(1, ColAction, "Toggle"));
    const std::string typed = file("typed.stc");
    ASSERT_TRUE(dlg().SaveScenarioFile(typed));
    EXPECT_NE(std::string::npos, testkit::readFile(typed).find("RB0")) << testkit::readFile(typed);
    dlg().ResetScenario();
  }
}

// Home goes to the row's Fire button, on a row without a name too, and Right
// from there to its name; Ctrl+Home goes to row 1's Fire button.
TEST_F(RavelinTest, HomeGoesToTheFirstCellOfTheRow) {
  EnterPinRow(1, "RB0", "Pulse High");
  EnterPinRow(2, "RB1", "Toggle");
  auto u = user();
  const struct {
    const char* what;
    int fromRow, fromCol;
    bool ctrl;
    int row;
  } kCases[] = {
      {"a named row", 1, ColUnits, false, 1},
      {"the row after the named ones", 3, ColWidth, false, 3},
      {"Ctrl+Home", 3, ColComment, true, 1},
      {"Ctrl+Home from a named row", 2, ColAction, true, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(u.moveTo(c.fromRow, ColName));
    ASSERT_TRUE(u.moveTo(c.fromRow, c.fromCol));
    EXPECT_TRUE(u.home(c.ctrl));
    EXPECT_EQ(c.row, grid().currentRow());
    EXPECT_EQ(ColFire, grid().currentCol());
  }
}

// A pin typed on a row's Fire button (after Home) goes into the row's name,
// as typed on the name itself; on a row past the first empty one the row
// rule puts it in that first empty row (row 4 once row 3 is named).
TEST_F(RavelinTest, APinTypedOnAFireButtonGoesIntoTheRowsName) {
  EnterPinRow(1, "RB0", "Pulse High");
  EnterPinRow(2, "RB1", "Toggle");
  auto u = user();
  const struct {
    const char* what;
    int fromRow, row;
    const char* pin;
  } kCases[] = {
      {"a named row", 1, 1, "RB2"},
      {"the row after the named ones", 3, 3, "RB0"},
      {"a row further down", 6, 4, "RB1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    u.moveTo(c.fromRow, ColName);  // a row past the first empty one is redirected
    ASSERT_TRUE(u.home());
    ASSERT_EQ(ColFire, grid().currentCol());
    ASSERT_TRUE(u.typeOnCell(c.pin));
    EXPECT_TRUE(u.endEdit()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(c.pin, grid().text(c.row, ColName));
    ASSERT_TRUE(u.editCell(c.row, ColAction, "Toggle"));  // a whole row, to leave it
  }
}

// End goes to the row's Comments, from its Fire button as from its cells.
TEST_F(RavelinTest, EndGoesToTheLastCellOfTheRow) {
  EnterPinRow(1, "RB0", "Pulse High");
  EnterPinRow(2, "RB1", "Toggle");
  auto u = user();
  const struct {
    const char* what;
    int row, fromCol;
  } kCases[] = {
      {"from a Fire button", 1, ColFire},
      {"from a name", 2, ColName},
      {"from the row after the named ones", 3, ColWidth},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(u.moveTo(c.row, ColName));
    ASSERT_TRUE(c.fromCol == ColFire ? u.home() : u.moveTo(c.row, c.fromCol));
    ASSERT_EQ(c.fromCol, grid().currentCol());
    EXPECT_TRUE(u.end());
    EXPECT_EQ(c.row, grid().currentRow());
    EXPECT_EQ(ColComment, grid().currentCol());
  }
}

}  // namespace
}  // namespace ravelin::testing
