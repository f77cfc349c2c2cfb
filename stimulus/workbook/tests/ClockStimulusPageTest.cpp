// The Clock Stimulus page: the grid's cell and row rules, the Begin and End
// groups with their enable states, labels unique across the workbook, the SCL
// of clocks of every begin and end kind, and the "## CLOCK" section.
#include <gtest/gtest.h>

#include <cctype>

#include "platform/ui/headless/HeadlessForm.h"
#include "stimulus/shared/TextLines.h"
#include "stimulus/workbook/pages/ClockStimulusPage.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxIcon;
using platform::ui::headless::FormDriver;
using platform::ui::headless::GridDriver;
constexpr int kIndexOfClock = ClockStimulusPage::kIndex;

std::string dataFile(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

// `text` with every generated name clk_N (and its clk_N_end) numbered N + `base`.
std::string countedOn(const std::string& text, int base) {
  const std::string prefix = "clk_";
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, from)) {
    size_t end = at + prefix.size();
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    out += text.substr(from, at - from) + prefix;
    if (end > at + prefix.size()) out += std::to_string(std::stoi(text.substr(at + prefix.size())) + base);
    from = end;
  }
  return out + text.substr(from);
}

std::string clk(int n) { return "clk_" + std::to_string(n); }

// Label, pin, initial, low, high, begin, end, comment.
struct Row {
  std::string cells[8];
};

class ClockPage : public WorkbookTest {
 protected:
  void SetUp() override {
    WorkbookTest::SetUp();
    stim().setNames(8, {{"RB0", 1}, {"RB1", 1}, {"RB2", 1}, {"RB3", 1}, {"RA0", 1}, {"RA1", 1},
                        {"RA2", 1}});
    stim().setReserved({"loop"});
    host().symbols = {{"main", 0, 6}};
    start();
    // The counter of generated names is the component's: earlier tests in this
    // process have counted on, and this one counts on from there.
    fNamed = ClockStimulusPage::NameCounter();
  }
  int fNamed = 0;
  std::string everyKindScl() { return countedOn(testkit::readFile(dataFile("clock-every-kind.scl")), fNamed); }
  ClockStimulusPage& page() { return dlg().clockStimulus(); }
  platform::ui::Form& form() { return *page().window(); }
  platform::ui::Grid& grid() { return form().grid(IdClockGrid); }
  FormDriver user() { return FormDriver(form()); }
  GridDriver cells() { return FormDriver(form()).grid(IdClockGrid); }
  void setRow(int r, const Row& row) {
    static const int columns[8] = {ClockLabel,      ClockPin,   ClockInitial, ClockLowCycles,
                                   ClockHighCycles, ClockBegin, ClockEnd,     ClockComment};
    for (int k = 0; k < 8; ++k) grid().setText(r, columns[k], row.cells[k]);
  }
  // The rows of the golden file: every begin kind and every end kind, and an
  // incomplete row that writes nothing.
  void everyKind() {
    setRow(1, {{"", "RB0", "Low", "10", "20", "At Start", "500 cyc+", ""}});
    setRow(2, {{"pcclock", "RB1", "High", "5", "3", "PC = 1A", "PC = main", "fast \"x\" clock"}});
    setRow(3, {{"pinclock", "RB2", "Low", "4", "6", "RB1 is High", "RA0 is Low", ""}});
    setRow(4, {{"", "RB3", "Set Low", "2", "2", "100 cyc", "500 cyc", ""}});
    setRow(5, {{"", "RA1", "High", "7", "7", "PC = main", "Never", ""}});
    setRow(7, {{"", "RA2", "Low", "", "5", "At Start", "Never", ""}});
  }
  std::string scl() {
    platform::TextWriter out;
    page().WriteScl(out, 1);
    return out.take();
  }
  std::string section() {
    platform::TextWriter out;
    page().SaveSection(out);
    return out.take();
  }
  // Which of the group's controls are enabled, as a string of 0 and 1: four
  // radios, then address, cycles, (mode), pin, level.
  std::string enabled(bool endGroup) {
    std::vector<int> ids = endGroup ? std::vector<int>{IdEndNever, IdEndPc, IdEndCycle, IdEndPin,
                                                       IdEndAddress, IdEndCycles, IdEndCycleMode,
                                                       IdEndPinList, IdEndLevel}
                                    : std::vector<int>{IdBeginAtStart, IdBeginPc, IdBeginCycle,
                                                       IdBeginPin, IdBeginAddress, IdBeginCycles,
                                                       IdBeginPinList, IdBeginLevel};
    std::string out;
    for (int id : ids) out += form().isEnabled(id) ? '1' : '0';
    return out;
  }
};

// --- the cell-entry rule and the groups -------------------------------------------------

struct EditCase {
  const char* name;
  Row row;
  int col;
  bool allowed;
  std::string cellAfter;  // the cell's text once the edit started (or was refused)
  int beginState, endState;
};

TEST_F(ClockPage, CellEntryRuleAndGroupStates) {
  const EditCase cases[] = {
      {"label without a pin", {}, ClockLabel, true, "", GroupOff, GroupOff},
      {"label with a pin", {{"", "RB0"}}, ClockLabel, true, "", GroupOff, GroupOff},
      {"pin of an empty row", {}, ClockPin, true, "", GroupOff, GroupOff},
      {"initial without a pin", {}, ClockInitial, false, "", GroupOff, GroupOff},
      {"initial prefilled", {{"", "RB0"}}, ClockInitial, true, "Set Low", GroupOff, GroupOff},
      {"initial kept", {{"", "RB0", "High"}}, ClockInitial, true, "High", GroupOff, GroupOff},
      {"cycles without initial", {{"", "RB0"}}, ClockLowCycles, false, "", GroupOff, GroupOff},
      {"cycles", {{"", "RB0", "Low"}}, ClockHighCycles, true, "", GroupOff, GroupOff},
      {"comment", {{"", "RB0", "Low"}}, ClockComment, true, "", GroupOff, GroupOff},
      {"begin without a pin", {}, ClockBegin, false, "", GroupOff, GroupOff},
      {"empty begin", {{"", "RB0"}}, ClockBegin, false, "At Start", GroupFixed, GroupRadios},
      {"empty end", {{"", "RB0"}}, ClockEnd, false, "Never", GroupRadios, GroupFixed},
      {"PC begin", {{"", "RB0", "", "", "", "PC = 1A"}}, ClockBegin, false, "PC = 1A", GroupPc,
       GroupRadios},
      {"cycle begin", {{"", "RB0", "", "", "", "100 cyc"}}, ClockBegin, false, "100 cyc",
       GroupCycle, GroupRadios},
      {"pin begin", {{"", "RB0", "", "", "", "RB1 is High"}}, ClockBegin, false, "RB1 is High",
       GroupPin, GroupRadios},
      {"PC end with a label", {{"", "RB0", "", "", "", "", "PC = logic"}}, ClockEnd, false,
       "PC = logic", GroupRadios, GroupPc},
      {"cycle end from the start", {{"", "RB0", "", "", "", "", "500 cyc+"}}, ClockEnd, false,
       "500 cyc+", GroupRadios, GroupCycle},
      {"pin end", {{"", "RB0", "", "", "", "", "RA0 is Low"}}, ClockEnd, false, "RA0 is Low",
       GroupRadios, GroupPin},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    page().ResetPage();
    setRow(1, c.row);
    grid().select(1, c.col);
    EXPECT_EQ(c.allowed, cells().beginEdit(1, c.col));
    if (grid().isEditing()) cells().cancelEdit();
    EXPECT_EQ(c.cellAfter, grid().text(1, c.col));
    EXPECT_EQ(c.beginState, page().beginState());
    EXPECT_EQ(c.endState, page().endState());
  }
  // What the groups show for the texts they took.
  page().ResetPage();
  setRow(1, {{"", "RB0", "", "", "", "RB1 is High", "500 cyc+"}});
  grid().select(1, ClockEnd);
  cells().beginEdit(1, ClockBegin);
  cells().beginEdit(1, ClockEnd);
  EXPECT_TRUE(form().isChecked(IdBeginPin));
  EXPECT_EQ("RB1", form().text(IdBeginPinList));
  EXPECT_EQ("High", form().text(IdBeginLevel));
  EXPECT_TRUE(form().isChecked(IdEndCycle));
  EXPECT_EQ("500", form().text(IdEndCycles));
  EXPECT_EQ("from clock start", form().text(IdEndCycleMode));
}

// A reset leaves nothing chosen in the groups and their lists whole, however
// often it runs.
TEST_F(ClockPage, AResetEmptiesTheGroupsAndKeepsTheirLists) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    setRow(1, {{"", "RB0", "", "", "", "RB1 is High", "500 cyc+"}});
    grid().select(1, ClockEnd);
    cells().beginEdit(1, ClockBegin);
    cells().beginEdit(1, ClockEnd);
    ASSERT_EQ("High", form().text(IdBeginLevel));
    page().ResetPage();
    for (int id : {IdBeginPinList, IdEndPinList, IdBeginLevel, IdEndLevel}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(-1, form().selection(id));
      EXPECT_EQ("", form().text(id));
    }
    EXPECT_EQ(7, form().itemCount(IdEndPinList));
    EXPECT_EQ(2, form().itemCount(IdBeginLevel));
    EXPECT_EQ(2, form().itemCount(IdEndLevel));
    EXPECT_EQ(2, form().itemCount(IdEndCycleMode));
    EXPECT_EQ("absolute time", form().text(IdEndCycleMode));
    EXPECT_EQ("", form().text(IdEndCycles));
  }
}

TEST_F(ClockPage, EnableStatesOfTheGroups) {
  // State 0 after setting up: nothing can be used.
  EXPECT_EQ("00000000", enabled(false));
  EXPECT_EQ("000000000", enabled(true));
  setRow(1, {{"", "RB0", "Low", "1", "1"}});
  cells().beginEdit(1, ClockBegin);  // state 1 (At Start), the End group's radios on (2)
  EXPECT_EQ("11110000", enabled(false));
  EXPECT_EQ("111100000", enabled(true));
  struct Step {
    int radio;
    int state;
    std::string begin, end;
  };
  const Step steps[] = {
      {IdBeginPc, GroupPc, "11111000", "111100000"},
      {IdBeginCycle, GroupCycle, "11110100", "111100000"},
      {IdBeginPin, GroupPin, "11110011", "111100000"},
      {IdBeginAtStart, GroupFixed, "11110000", "111100000"},
      {IdEndNever, GroupFixed, "11110000", "111100000"},
      {IdEndPc, GroupPc, "11110000", "111110000"},
      {IdEndCycle, GroupCycle, "11110000", "111101100"},
      {IdEndPin, GroupPin, "11110000", "111100011"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.radio);
    user().click(s.radio);
    EXPECT_EQ(s.begin, enabled(false));
    EXPECT_EQ(s.end, enabled(true));
    EXPECT_EQ(s.state, s.radio >= IdEndNever ? page().endState() : page().beginState());
    EXPECT_EQ(IdClockGrid, form().focusedControl());
  }
}

TEST_F(ClockPage, GroupsWriteTheCurrentRow) {
  setRow(1, {{"", "RB0", "Low", "1", "1"}});
  setRow(2, {{"", "RB1", "Low", "1", "1", "At Start", "Never"}});
  grid().select(1, ClockBegin);
  cells().beginEdit(1, ClockBegin);
  EXPECT_EQ("At Start", grid().text(1, ClockBegin));
  // PC: the address is clamped into the device's data bounds (20 to 7F here).
  user().click(IdBeginPc);
  user().type(IdBeginAddress, "1a");
  user().focus(IdClockGrid);
  EXPECT_EQ("PC = 20", grid().text(1, ClockBegin));
  EXPECT_EQ("20", form().text(IdBeginAddress));
  user().type(IdBeginAddress, "main");
  user().focus(IdClockGrid);
  EXPECT_EQ("PC = main", grid().text(1, ClockBegin));
  // Cycle: decimal text, anything else 0; an empty field changes nothing.
  user().click(IdBeginCycle);
  user().type(IdBeginCycles, "");
  user().focus(IdClockGrid);
  EXPECT_EQ("PC = main", grid().text(1, ClockBegin));
  user().type(IdBeginCycles, "100");
  user().focus(IdClockGrid);
  EXPECT_EQ("100 cyc", grid().text(1, ClockBegin));
  user().type(IdBeginCycles, "12abc");
  user().focus(IdClockGrid);
  EXPECT_EQ("0 cyc", grid().text(1, ClockBegin));
  // Pin: both the pin and the level are needed.
  user().click(IdBeginPin);
  EXPECT_EQ("0 cyc", grid().text(1, ClockBegin));
  user().select(IdBeginPinList, form().findItem(IdBeginPinList, "RB2"));
  EXPECT_EQ("0 cyc", grid().text(1, ClockBegin));
  user().select(IdBeginLevel, form().findItem(IdBeginLevel, "High"));
  EXPECT_EQ("RB2 is High", grid().text(1, ClockBegin));
  // The End group: a cycle count from the clock's start, then Never.
  cells().beginEdit(1, ClockEnd);
  EXPECT_EQ("Never", grid().text(1, ClockEnd));
  user().click(IdEndCycle);
  user().type(IdEndCycles, "500");
  user().select(IdEndCycleMode, 1);
  EXPECT_EQ("500 cyc+", grid().text(1, ClockEnd));
  user().select(IdEndCycleMode, 0);
  EXPECT_EQ("500 cyc", grid().text(1, ClockEnd));
  user().click(IdEndNever);
  EXPECT_EQ("Never", grid().text(1, ClockEnd));
  // Row 2 was never touched.
  EXPECT_EQ("At Start", grid().text(2, ClockBegin));
  EXPECT_EQ("Never", grid().text(2, ClockEnd));
}

// The groups from the keyboard alone, the page shown: Ctrl+Tab from the grid
// into the Begin group, a choice there gives the keyboard back to the grid on
// the row's Begin cell, and Ctrl+Tab goes back to the choice; Tab out of a
// field writes it and goes on to the next control, through the End group (its
// radios one stop) to the workbook's buttons.
TEST_F(ClockPage, GroupsFromTheKeyboard) {
  FormDriver(shellWindow()).selectTab(IdPageTabs, kIndexOfClock);
  setRow(1, {{"", "RB0", "Low", "1", "1", "At Start", "Never"}});
  grid().select(2, ClockPin);
  user().focus(IdClockGrid);
  ASSERT_TRUE(cells().moveTo(1, ClockPin));  // the groups show row 1
  auto keyboardAt = [&] { return ui().keyboardForm() == &form() ? form().focusedControl() : -1; };
  auto press = [&](int key, int modifiers = 0) { FormDriver(*ui().keyboardForm()).pressKey(key, modifiers); };

  press(platform::ui::KeyTab, platform::ui::ModCtrl);
  ASSERT_EQ(IdBeginAtStart, keyboardAt());
  user().click(IdBeginCycle);
  EXPECT_EQ(IdClockGrid, keyboardAt());
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ClockBegin, grid().currentCol()) << "the next key would replace the pin";
  // Back into the group on its choice, and Tab to the choice's field.
  press(platform::ui::KeyTab, platform::ui::ModCtrl);
  EXPECT_EQ(IdBeginCycle, keyboardAt());
  press(platform::ui::KeyTab);
  EXPECT_EQ(IdBeginCycles, keyboardAt());

  user().type(IdBeginCycles, "100");
  press(platform::ui::KeyTab);
  EXPECT_EQ("100 cyc", grid().text(1, ClockBegin));
  std::vector<int> reached = {keyboardAt()};
  for (int i = 0; i < 8 && keyboardAt() != -1; ++i) {
    press(platform::ui::KeyTab);
    reached.push_back(keyboardAt());
  }
  EXPECT_EQ((std::vector<int>{IdEndNever, -1}), reached);  // a group of radios is one stop
  EXPECT_EQ(IdGenerateButton, shellWindow().focusedControl());

  // The End group: a cycle count typed and Tab, then the mode list has the keyboard.
  user().click(IdEndCycle);
  EXPECT_EQ(IdClockGrid, keyboardAt());
  EXPECT_EQ(ClockEnd, grid().currentCol());
  user().type(IdEndCycles, "500");
  press(platform::ui::KeyTab);
  EXPECT_EQ("500 cyc", grid().text(1, ClockEnd));
  EXPECT_EQ(IdEndCycleMode, keyboardAt());
}

// Tabbing through the groups changes no row: the boxes that show a loaded
// "PC = start" (a label of no program loaded here) are left as they were.
// Typed into, a box writes its row as before.
TEST_F(ClockPage, BoxesPassedUntouchedKeepTheRow) {
  FormDriver(shellWindow()).selectTab(IdPageTabs, kIndexOfClock);
  setRow(1, {{"", "RB0", "Low", "1", "1", "PC = start", "PC = finish"}});
  grid().select(2, ClockPin);
  user().focus(IdClockGrid);
  ASSERT_TRUE(cells().moveTo(1, ClockPin));
  auto keyboardAt = [&] { return ui().keyboardForm() == &form() ? form().focusedControl() : -1; };
  auto press = [&](int key, int modifiers = 0) { FormDriver(*ui().keyboardForm()).pressKey(key, modifiers); };
  press(platform::ui::KeyTab, platform::ui::ModCtrl);
  ASSERT_EQ(IdBeginPc, keyboardAt());
  std::vector<int> reached;
  for (int i = 0; i < 8 && keyboardAt() != -1; ++i) {
    press(platform::ui::KeyTab);
    reached.push_back(keyboardAt());
  }
  EXPECT_EQ((std::vector<int>{IdBeginAddress, IdEndPc, IdEndAddress, -1}), reached);
  EXPECT_EQ("PC = start", grid().text(1, ClockBegin));
  EXPECT_EQ("PC = finish", grid().text(1, ClockEnd));

  user().focus(IdClockGrid);
  press(platform::ui::KeyTab, platform::ui::ModCtrl);
  press(platform::ui::KeyTab);
  ASSERT_EQ(IdBeginAddress, keyboardAt());
  user().type(IdBeginAddress, "40");
  press(platform::ui::KeyTab);
  EXPECT_EQ("PC = 40", grid().text(1, ClockBegin));
  EXPECT_EQ("PC = finish", grid().text(1, ClockEnd));
}

// A row that gets its pin holds the Begin and End its groups show checked,
// also when its cells are passed with Tab, which opens neither: the file and
// the SCL hold what the person sees.
TEST_F(ClockPage, APinGivesTheRowAtStartAndNever) {
  grid().select(1, ClockPin);
  ASSERT_TRUE(cells().chooseFromList(1, ClockPin, "RB1"));
  EXPECT_EQ("At Start", grid().text(1, ClockBegin));
  EXPECT_EQ("Never", grid().text(1, ClockEnd));
  // A row whose begin and end were chosen keeps them when its pin changes.
  grid().setText(2, ClockBegin, "100 cyc");
  grid().select(2, ClockPin);
  ASSERT_TRUE(cells().editCell(2, ClockPin, "RB2"));
  EXPECT_EQ("100 cyc", grid().text(2, ClockBegin));
  EXPECT_EQ("Never", grid().text(2, ClockEnd));
  const std::string saved = section();
  EXPECT_NE(std::string::npos, saved.find("RB1\r\nAlways\r\nNever\r\n")) << saved;
}

// --- the row-entry rule -------------------------------------------------------------------

TEST_F(ClockPage, RowEntryRule) {
  // An empty grid: a move into row 3 lands on the pin of row 1.
  grid().select(1, 0);
  EXPECT_FALSE(cells().moveTo(3, 2));
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ClockPin, grid().currentCol());
  EXPECT_EQ(1, page().rememberedRow());
  // A row with a pin but without its other cells keeps the current cell on its
  // first empty cell.
  setRow(1, {{"", "RB0", "Low"}});
  EXPECT_FALSE(cells().moveTo(2, 1));
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ClockLowCycles, grid().currentCol());
  // Moves inside the row are free.
  EXPECT_TRUE(cells().moveTo(1, ClockHighCycles));
  // A complete row lets the current cell go; the row below it starts at its pin.
  setRow(1, {{"", "RB0", "Low", "1", "2", "PC = 1A", "RA0 is Low"}});
  EXPECT_TRUE(cells().moveTo(2, ClockPin));
  EXPECT_EQ(GroupOff, page().beginState());
  EXPECT_EQ(GroupOff, page().endState());
  // Back from the empty row, a row below a pin (the title row counts) is
  // entered at its pin; the groups show its texts.
  EXPECT_FALSE(cells().moveTo(1, ClockComment));
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ClockPin, grid().currentCol());
  EXPECT_EQ(1, page().rememberedRow());
  EXPECT_TRUE(form().isChecked(IdBeginPc));
  EXPECT_EQ("11111000", enabled(false));  // PC's input stays on while the End group shows
  EXPECT_EQ(GroupPin, page().endState());
  EXPECT_EQ(1, page().groupRow());
  EXPECT_EQ("1A", form().text(IdBeginAddress));
  EXPECT_EQ("RA0", form().text(IdEndPinList));
  EXPECT_EQ(IdClockGrid, form().focusedControl());
  // From an empty row far below, the first free row is offered.
  grid().select(6, 3);
  EXPECT_FALSE(cells().moveTo(7, 3));
  EXPECT_EQ(2, grid().currentRow());
  EXPECT_EQ(ClockPin, grid().currentCol());
}

// Down or Up out of a comment's edit keeps the comment typed; the row-entry
// rule keeps a row with a pin but without its cycles, and the cursor goes to
// its first empty cell.
TEST_F(ClockPage, DownOrUpFromAnEditKeepsTheTextWhereTheRuleKeepsTheRow) {
  setRow(1, {{"", "RB0", "Low", "1", "2", "At Start", "Never"}});
  setRow(2, {{"", "RB1", "Low"}});
  const struct {
    const char* key;
    bool (*press)(GridDriver&);
    const char* typed;
  } cases[] = {{"Down", [](GridDriver& g) { return g.down(); }, "down"},
               {"Up", [](GridDriver& g) { return g.up(); }, "up"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    GridDriver g = cells();
    ASSERT_TRUE(g.beginEdit(2, ClockComment));
    g.replaceEditorText(c.typed);
    EXPECT_FALSE(c.press(g));
    EXPECT_EQ(c.typed, grid().text(2, ClockComment));
    EXPECT_FALSE(grid().isEditing());
    EXPECT_EQ(2, grid().currentRow());
    EXPECT_EQ(ClockLowCycles, grid().currentCol());
  }
}

// --- cells after an edit, labels --------------------------------------------------------

TEST_F(ClockPage, CycleCellsTakeDecimalsOnly) {
  setRow(1, {{"", "RB0", "Low"}});
  const std::pair<const char*, const char*> cases[] = {
      {"12abc", "0"}, {"007", "0"}, {"-5", "0"}, {"250", "250"}, {"", ""}};
  for (const auto& [typed, kept] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_TRUE(cells().editCell(1, ClockLowCycles, typed));
    EXPECT_EQ(kept, grid().text(1, ClockLowCycles));
  }
}

TEST_F(ClockPage, GridGrowsAheadOfTheEditedRow) {
  EXPECT_EQ(8, grid().rows());
  setRow(1, {{"", "RB0", "Low", "1", "1", "At Start", "Never"}});
  for (int r = 2; r <= 4; ++r) setRow(r, {{"", "RB0", "Low", "1", "1", "At Start", "Never"}});
  grid().select(5, ClockPin);
  EXPECT_TRUE(cells().chooseFromList(5, ClockPin, "RB1"));
  EXPECT_EQ("RB1", grid().text(5, ClockPin));
  EXPECT_EQ(18, grid().rows());
}

struct LabelCase {
  const char* typed;
  std::string kept;
  std::vector<std::string> boxes;
};

TEST_F(ClockPage, LabelsAreCheckedAndUnique) {
  setRow(2, {{"taken", "RB1"}});
  setRow(3, {{"ab", "RB2"}});
  const LabelCase cases[] = {
      {"fast", "fast", {}},
      {"Label", "", {kLabelInUse}},    // the title row counts
      {"taken", "", {kLabelInUse}},    // another row, below or above
      {"ab-c", "", {"A label can use only letters, digits, and underline characters.", kLabelInUse}},
      {"xy-z", "xy", {"A label can use only letters, digits, and underline characters."}},
      {"loop", "", {"A label may not be a SCL reserved word."}},
      {"9lives", "", {"A label must start with an alphabetic character."}},
      {"a__b", "", {"A label may not include two successive underline characters."}},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.typed);
    setRow(1, {{"", "RB0"}});
    script().clearRecords();
    EXPECT_TRUE(cells().editCell(1, ClockLabel, c.typed));
    EXPECT_EQ(c.kept, grid().text(1, ClockLabel));
    EXPECT_EQ(c.boxes, boxTexts());
    for (const auto& box : script().boxes()) EXPECT_EQ(kMessageCaption, box.decl.caption);
  }
  // The same label on row 2 again is its own row.
  EXPECT_FALSE(page().IsLabelUsed("taken", 2));
  EXPECT_TRUE(page().IsLabelUsed("taken", -1));
  EXPECT_TRUE(page().IsLabelUsed("Label", -1));
  // Across pages: the shell asks this page for the other label pages.
  EXPECT_TRUE(dlg().IsLabelUsedElsewhere("taken", PageRegisterInjection));
  EXPECT_TRUE(dlg().IsLabelUsedElsewhere("taken", PageRegisterTrace));
  EXPECT_FALSE(dlg().IsLabelUsedElsewhere("taken", PageClockStimulus));
  // The error icon goes with the in-use message.
  script().clearRecords();
  setRow(1, {{"", "RB0"}});
  cells().editCell(1, ClockLabel, "taken");
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ(BoxIcon::Error, script().boxes()[0].decl.icon);
}

// A label typed before its row's pin stays: the row is the person's to fill
// in any order, and the label is checked as any other.
TEST_F(ClockPage, ALabelTypedBeforeThePinIsKept) {
  GridDriver u = cells();
  ASSERT_TRUE(u.editCell(1, ClockLabel, "blink"));
  u.tab();
  ASSERT_EQ(ClockPin, grid().currentCol());
  ASSERT_TRUE(u.editCell(1, ClockPin, "RB0"));
  EXPECT_EQ("blink", grid().text(1, ClockLabel));
  EXPECT_EQ("RB0", grid().text(1, ClockPin));
  EXPECT_TRUE(boxTexts().empty());
  EXPECT_EQ(0u, section().find("## CLOCK\r\nblink\r\nRB0\r\n")) << section();
}

// --- SCL ----------------------------------------------------------------------------------

TEST_F(ClockPage, EveryBeginAndEndKindAsScl) {
  everyKind();
  EXPECT_EQ(everyKindScl(), scl());
  EXPECT_EQ(fNamed + 3, ClockStimulusPage::NameCounter());
  // The counter is the component's: generating again gives new names.
  EXPECT_EQ(countedOn(everyKindScl(), 3), scl());
  std::set<std::string> labels;
  page().CollectSharedLabels(labels);
  EXPECT_EQ(std::set<std::string>{"main"}, labels);
}

TEST_F(ClockPage, LongLabelsKeepWholeNames) {
  // Labels that agree in their first eleven characters and more.
  setRow(1, {{"a_very_long_clock_one", "RB0", "Low", "1", "1", "At Start", "50 cyc"}});
  setRow(2, {{"a_very_long_clock_two", "RB1", "Low", "1", "1", "At Start", "50 cyc"}});
  // A label that the next generated name would take is skipped over.
  setRow(3, {{clk(fNamed + 1), "RB2", "Low", "1", "1", "At Start", "Never"}});
  setRow(4, {{"", "RB3", "Low", "1", "1", "At Start", "Never"}});
  const std::string text = scl();
  const std::vector<std::string> lines = {
      "    a_very_long_clock_one: process is\r\n", "        variable a_very_long_clock_one_end: cycle;\r\n",
      "        a_very_long_clock_one_end:= 50 ic;\r\n", "    end process a_very_long_clock_one;\r\n",
      "    a_very_long_clock_two: process is\r\n", "        variable a_very_long_clock_two_end: cycle;\r\n",
      "    end process a_very_long_clock_two;\r\n", "    " + clk(fNamed + 1) + ": process is\r\n",
      "    " + clk(fNamed + 2) + ": process is\r\n"};
  for (const std::string& line : lines)
    EXPECT_NE(std::string::npos, text.find(line)) << line;
  const std::string taken = clk(fNamed + 1) + ": process is";
  EXPECT_EQ(text.find(taken), text.rfind(taken));
}

TEST_F(ClockPage, GenerateWritesThePageInTheTestbench) {
  everyKind();
  const std::string path = file("w.scl");
  ASSERT_TRUE(dlg().GenerateSclFile(path));
  const std::string text = testkit::readFile(path);
  EXPECT_NE(std::string::npos, text.find("    shared label main;\r\nend configuration;"));
  EXPECT_NE(std::string::npos,
            text.find("begin\r\n" + everyKindScl() + "end testbench;\r\n"));
}

// --- the workbook section ---------------------------------------------------------------

TEST_F(ClockPage, SectionSavedAndReadBack) {
  everyKind();
  const std::string expected = testkit::crlf(
      "## CLOCK\n"
      "\nRB0\nAlways\n500 cyc+\nLow\n20\n10\n\n--\n"
      "pcclock\nRB1\nPC = 1A\nPC = main\nHigh\n3\n5\nfast \"x\" clock\n--\n"
      "pinclock\nRB2\nRB1 is High\nRA0 is Low\nLow\n6\n4\n\n--\n"
      "\nRB3\n100 cyc\n500 cyc\nSet Low\n2\n2\n\n--\n"
      "\nRA1\nPC = main\nNever\nHigh\n7\n7\n\n--\n"
      "\n\n\n\n\n\n\n\n--\n"
      "\nRA2\nAlways\nNever\nLow\n5\n\n\n--\n"
      "&\n");
  EXPECT_EQ(expected, section());
  EXPECT_TRUE(page().IsModified());
  // Save, reset, load, save: the same file.
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  dlg().ResetWorkbook();
  EXPECT_FALSE(page().IsModified());
  EXPECT_EQ(testkit::crlf("## CLOCK\n&\n"), section());
  ASSERT_TRUE(dlg().LoadWorkbook(file("a.sbs")));
  EXPECT_EQ("At Start", grid().text(1, ClockBegin));
  ASSERT_TRUE(dlg().SaveWorkbook(file("b.sbs")));
  EXPECT_EQ(testkit::readFile(file("a.sbs")), testkit::readFile(file("b.sbs")));
  EXPECT_TRUE(script().boxes().empty());
}

TEST_F(ClockPage, OlderSectionsAreMapped) {
  // Older workbooks wrote the cycle unit as "ic"; labels, addresses and pins stay.
  const std::string text = testkit::crlf(
      "## CONFIG\n&\n## CLOCK\n"
      "c1\nRB0\nAlways\n500 ic+\nLow\n1\n2\nold\n--\n"
      "c2\nRB1\n100 ic\nPC = logic\nHigh\n3\n4\n\n--\n"
      "c3\nRB2\nRB0 is High\n30 ic\nLow\n5\n6\n\n--\n"
      "c4\nRB3\nPC = Always\nRB1 is Low\n");
  platform::TextLineReader in(text);
  page().LoadSection(in, "v1.10.00");
  const std::vector<std::vector<std::string>> expected = {
      {"c1", "RB0", "Low", "2", "1", "At Start", "500 cyc+", "old"},
      {"c2", "RB1", "High", "4", "3", "100 cyc", "PC = logic", ""},
      {"c3", "RB2", "Low", "6", "5", "RB0 is High", "30 cyc", ""},
      // The text ends inside this row: what was read stays.
      {"c4", "RB3", "", "", "", "PC = Always", "RB1 is Low", ""},
  };
  for (size_t i = 0; i < expected.size(); ++i)
    for (int c = 0; c < kClockColumns; ++c)
      EXPECT_EQ(expected[i][static_cast<size_t>(c)], grid().text(static_cast<int>(i) + 1, c))
          << "row " << i + 1 << " column " << c;
  // The groups show row 1, whose group column is current.
  EXPECT_EQ(1, page().groupRow());
  EXPECT_EQ(1, grid().currentRow());
  EXPECT_EQ(ClockEnd, grid().currentCol());
  EXPECT_EQ("500", form().text(IdEndCycles));
  EXPECT_EQ(GroupCycle, page().endState());
  // Showing the end text turned the Begin group's radios on (state 2); its
  // inputs stay off as At Start left them.
  EXPECT_EQ(GroupRadios, page().beginState());
  EXPECT_EQ("11110000", enabled(false));
  // A text without the section leaves the page empty and the reader where it
  // was, for the sections of the later pages.
  const std::string noClock = testkit::crlf("## STIMULUSFILE\n&\n");
  platform::TextLineReader none(noClock);
  page().LoadSection(none, "v1.40.00");
  EXPECT_FALSE(page().IsModified());
  std::string next;
  EXPECT_TRUE(ReadTextLine(none, next));
  EXPECT_EQ("## STIMULUSFILE", next);
}

// --- other page operations ---------------------------------------------------------------

TEST_F(ClockPage, DeleteRowAndSymbols) {
  everyKind();
  setRow(6, {{"", "RA0", "Low", "1", "1", "PC = gone", "PC = 3F"}});
  // The program's labels changed: "main" is gone.
  host().symbols = {{"start", 0, 6}};
  host().raise(HostEventType(4));
  EXPECT_EQ("At Start", grid().text(5, ClockBegin));  // was PC = main
  EXPECT_EQ("Never", grid().text(2, ClockEnd));        // was PC = main
  EXPECT_EQ("PC = 1A", grid().text(2, ClockBegin));    // addresses stay
  EXPECT_EQ("At Start", grid().text(6, ClockBegin));
  EXPECT_EQ("PC = 3F", grid().text(6, ClockEnd));
  EXPECT_EQ(1, form().itemCount(IdBeginAddress));
  EXPECT_EQ("start", form().itemText(IdEndAddress, 0));
  // Delete Row removes the current data row and keeps the row count.
  const int rows = grid().rows();
  grid().select(2, 0);
  EXPECT_TRUE(page().DeleteSelectedRow());
  EXPECT_EQ(rows, grid().rows());
  EXPECT_EQ("pinclock", grid().text(2, ClockLabel));
  EXPECT_EQ("Pin", grid().text(0, ClockPin));
}

TEST_F(ClockPage, TipsAndPointer) {
  setRow(1, {{"", "RB0"}});
  cells().mouseMoveTo(1, ClockLabel);
  EXPECT_EQ(1, grid().pointerStyle());
  cells().mouseMoveTo(2, ClockLabel);
  EXPECT_EQ(0, grid().pointerStyle());
  cells().mouseMoveTo(1, ClockLowCycles);
  EXPECT_TRUE(user().timerRunning(page().tips().showTimerId()));
  cells().mouseDown(1, ClockLowCycles);
  EXPECT_FALSE(page().tips().IsEnabled());
  EXPECT_FALSE(user().timerRunning(page().tips().showTimerId()));
  cells().mouseMoveTo(1, ClockHighCycles);
  EXPECT_TRUE(page().tips().IsEnabled());
  page().HideCellTip();
  EXPECT_FALSE(user().timerRunning(page().tips().showTimerId()));
}

}  // namespace
}  // namespace quillet::test
