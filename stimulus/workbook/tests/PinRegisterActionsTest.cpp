// The Pin / Register Actions page played through the grid and form drivers:
// its cell rules, the signal columns, the SCL processes and its workbook section.
#include <gtest/gtest.h>


#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/tests/PageTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::Form;
using platform::ui::Grid;
using platform::ui::headless::FormDriver;
using platform::ui::headless::GridDriver;

// Starts the workbook after PageTest has told the simulator the page signals. The helpers below
// reach the page's action table, its unit grid and its form.
class PinRegisterActions : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    start();
  }
  PinRegisterActionsPage& page() { return dlg().pinRegisterActions(); }
  Grid& table() { return page().window()->grid(IdActionTable); }
  GridDriver user() { return GridDriver(table()); }
  void pickSignals(const std::vector<std::string>& names) {
    // Presses the title cell of the add column, which opens the picker, and chooses exactly
    // `names` in this order. The table's signal columns follow that order.
    pickOn(table(), page().addColumn(), names);
  }
  FormDriver form() { return FormDriver(*page().window()); }
  // Collects what WriteScl writes for the page into a string, so a test can compare or search the
  // processes.
  std::string scl() {
    platform::TextWriter out;
    page().WriteScl(out, 1);
    return out.take();
  }
  // Time and values of one data row, through the editor.
  void fillRow(int row, const std::string& time, const std::vector<std::string>& values) {
    // Column 0 holds the time, and the values go into columns 1 onward, in the order the signals
    // were picked.
    ASSERT_TRUE(user().editCell(row, 0, time));
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_TRUE(user().editCell(row, static_cast<int>(i) + 1, values[i]));
  }
  void chooseUnit(const std::string& key) {
    // The unit sits in cell (0, 1) of the unit grid, next to the "Time Units" label in column 0.
    ASSERT_TRUE(GridDriver(page().window()->grid(IdUnitGrid)).chooseFromList(0, 1, key));
  }
};

// Row 0 holds the titles and row 1 the radix, so data rows start at row 2. With no signals picked,
// the add column is column 1. The repeat edit is disabled and holds 1.
TEST_F(PinRegisterActions, StartsEmpty) {
  EXPECT_EQ("Time", table().text(0, 0));
  EXPECT_EQ("(dec)", table().text(1, 0));
  EXPECT_EQ(kAddSignalsTitle, table().text(0, 1));
  EXPECT_EQ(2, table().cols());
  EXPECT_EQ(1, page().addColumn());
  EXPECT_EQ("cyc", page().window()->grid(IdUnitGrid).text(0, 1));
  EXPECT_EQ("Time Units", page().window()->grid(IdUnitGrid).text(0, 0));
  EXPECT_FALSE(page().window()->isEnabled(IdRepeatEdit));
  EXPECT_EQ("1", page().window()->text(IdRepeatEdit));
  EXPECT_FALSE(page().IsModified());
  EXPECT_GE(table().rows(), 5);
  EXPECT_EQ("", scl());
}

// Cell rules: what the user types into a cell and what the cell holds after.
TEST_F(PinRegisterActions, CellRules) {
  // The picked signals are RB0 in column 1, REGA in column 2 and ADCON0.CHS in column 3. Each case
  // types into row 2 after choosing its unit.
  pickSignals({"RB0", "REGA", "ADCON0.CHS"});
  struct Case {
    const char* unit;
    int col;
    const char* typed;
    const char* cell;
  } cases[] = {
      {"cyc", 0, "10", "10"},      {"cyc", 0, "007", "7"},      {"cyc", 0, "12abc", "12"},
      {"cyc", 0, "-5", "0"},       {"cyc", 0, "", "0"},         {"cyc", 0, "1:30", "1"},
      {"h:m:s", 0, "90", "1:30"},  {"h:m:s", 0, "1:00:00", "1:00:00"},
      {"h:m:s", 0, "1:60", "0"},   {"h:m:s", 0, "abc", "0"},    {"ms", 0, "250", "250"},
      {"cyc", 1, "1", "1"},        {"cyc", 1, "10", "0"},       {"cyc", 1, "5", "0"},
      {"cyc", 1, "x", "X"},        {"cyc", 2, "a5", "A5"},      {"cyc", 2, "abc", "BC"},
      {"cyc", 2, "5", "05"},       {"cyc", 3, "101", "101"},    {"cyc", 3, "1", "001"},
      {"cyc", 3, "11111", "111"},  {"cyc", 3, "", ""},
  };
  // Column 0 keeps only the leading digits: "12abc" gives 12, and "1:30" under cyc gives 1. "-5"
  // and empty give 0. Under h:m:s, 90 is shown as 1:30 and an out-of-range "1:60" becomes 0. RB0
  // takes only 0, 1 or X. REGA's hex is upper-cased and padded to two digits, or cut to two, as
  // "abc" gives "BC". ADCON0.CHS is padded to three binary digits.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " col " + std::to_string(c.col) + " <" + c.typed + ">");
    chooseUnit(c.unit);
    ASSERT_TRUE(user().editCell(2, c.col, c.typed));
    EXPECT_EQ(c.cell, table().text(2, c.col));
  }
}

// An edit of an empty time starts from "0", and the add column refuses to be edited.
TEST_F(PinRegisterActions, EditStartsAtZeroAndTheAddColumnIsNotEdited) {
  ASSERT_TRUE(user().beginEdit(3, 0));
  EXPECT_EQ("0", table().text(3, 0));
  user().cancelEdit();
  EXPECT_FALSE(user().beginEdit(3, page().addColumn()));
  // Editing near the end of the table adds rows.
  const int rows = table().rows();
  // Editing the second-to-last row grows the table by 12 rows, for example from 20 to 32.
  ASSERT_TRUE(user().editCell(rows - 2, 0, "4"));
  EXPECT_EQ(rows + 12, table().rows());
}

// One process for each data row that has a time. It waits the row's time in ic under the cyc unit,
// reports, assigns the row's values, and ends with a bare wait. Lines end in CRLF.
TEST_F(PinRegisterActions, OneBitOnceAfterTenCycles) {
  pickSignals({"RB0"});
  fillRow(2, "10", {"1"});
  EXPECT_TRUE(page().IsModified());
  EXPECT_EQ(
      "    process is\r\n"
      "    begin\r\n"
      "        wait for 10 ic;\r\n"
      "        report \"Stimulus actions after 10 ic\";\r\n"
      "        RB0 <= '1';\r\n"
      "        wait;\r\n"
      "    end process;\r\n"
      "\r\n",
      scl());
}

TEST_F(PinRegisterActions, RepeatWaitsOutTheTable) {
  pickSignals({"RB0"});
  fillRow(2, "10", {"1"});
  fillRow(3, "20", {"0"});
  // Ticking Repeat enables the edit. Moving focus away ends the edit so that the typed 5 is taken.
  form().click(IdRepeatCheck);
  EXPECT_TRUE(page().repeat());
  EXPECT_TRUE(page().window()->isEnabled(IdRepeatEdit));
  form().type(IdRepeatEdit, "5");
  form().focus(IdRepeatCheck);
  const std::string out = scl();
  // With repeat on, each row waits out the rest of the table plus the interval instead of a bare
  // wait. Row 10 waits 20 + 5 − 10 = 15, and row 20 waits 5.
  EXPECT_NE(std::string::npos, out.find("        RB0 <= '1';\r\n        wait for 15 ic;\r\n"));
  EXPECT_NE(std::string::npos, out.find("        RB0 <= '0';\r\n        wait for 5 ic;\r\n"));
  // With the repeat off again, each runs once.
  form().click(IdRepeatCheck);
  EXPECT_FALSE(page().window()->isEnabled(IdRepeatEdit));
  EXPECT_EQ(std::string::npos, scl().find("wait for 15"));
}

// The rows wait out the table from its largest time, wherever that row
// stands: the times here do not ascend, so neither the first row's time nor
// the last row's is the largest.
TEST_F(PinRegisterActions, RepeatCountsFromTheLargestTime) {
  // The wait for each row is 30 + 5 − its time: 25 for row 10, 5 for row 30, 15 for row 20.
  const struct {
    const char* time;
    const char* value;
    const char* wait;  // the repeat's 5 and the largest time 30, less the row's time
  } rows[] = {{"10", "1", "25"}, {"30", "0", "5"}, {"20", "1", "15"}};
  pickSignals({"RB0"});
  for (const auto& r : rows)
    fillRow(PinRegisterActionsPage::kFirstDataRow + static_cast<int>(&r - rows), r.time, {r.value});
  form().click(IdRepeatCheck);
  form().type(IdRepeatEdit, "5");
  form().focus(IdRepeatCheck);
  const std::string out = scl();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.time);
    const std::string process = "after " + std::string(r.time) + " ic\";\r\n        RB0 <= '" + r.value +
                                "';\r\n        wait for " + r.wait + " ic;\r\n";
    EXPECT_NE(std::string::npos, out.find(process)) << out;
  }
}

// The edit must be enabled first. An empty or zero interval is shown as 1, under either unit.
// "007" gives 7, and under h:m:s 75 is shown as 1:15.
TEST_F(PinRegisterActions, RepeatIntervalIsNeverZero) {
  form().click(IdRepeatCheck);
  struct Case {
    const char* unit;
    const char* typed;
    const char* shown;
  } cases[] = {{"cyc", "0", "1"}, {"cyc", "", "1"},   {"cyc", "007", "7"}, {"cyc", "25", "25"},
               {"h:m:s", "0", "1"}, {"h:m:s", "75", "1:15"}, {"h:m:s", "x", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " <" + c.typed + ">");
    chooseUnit(c.unit);
    form().type(IdRepeatEdit, c.typed);
    form().focus(IdRepeatCheck);
    EXPECT_EQ(c.shown, page().window()->text(IdRepeatEdit));
  }
}

// Going to h:m:s shows 90 as 1:30 and leaves 5 as 5. Going back to cyc keeps the leading digits,
// so 1:30 becomes 1, as typing "1:30" does in CellRules.
TEST_F(PinRegisterActions, SwitchingTheUnitConvertsTimes) {
  fillRow(2, "90", {});
  fillRow(4, "5", {});
  chooseUnit("h:m:s");
  EXPECT_EQ("1:30", table().text(2, 0));
  EXPECT_EQ("", table().text(3, 0));  // a row without a time stays without one
  EXPECT_EQ("5", table().text(4, 0));
  EXPECT_EQ("h:m:s", page().unit());
  chooseUnit("cyc");
  EXPECT_EQ("1", table().text(2, 0));
  EXPECT_EQ("cyc", page().unit());
}

TEST_F(PinRegisterActions, HmsTimesAreWrittenInSeconds) {
  pickSignals({"RB0"});
  chooseUnit("h:m:s");
  fillRow(2, "1:30", {"1"});
  // An h:m:s time is written in seconds with the sec unit: 1:30 becomes 90 sec.
  EXPECT_NE(std::string::npos, scl().find("        wait for 90 sec;\r\n"
                                          "        report \"Stimulus actions after 90 sec\";\r\n"));
}

TEST_F(PinRegisterActions, XEmptyTimesAndPorts) {
  pickSignals({"RB0", "PORTB"});
  fillRow(2, "10", {"X", "5"});
  fillRow(4, "30", {"1", ""});
  // An X writes no assignment for that signal, so row 2 assigns only PORTB. Its 5 comes out as
  // eight binary digits under PORTB.RB. Row 3 has no time and gets no process. Row 4's empty PORTB
  // cell leaves only RB0.
  EXPECT_EQ(
      "    process is\r\n"
      "    begin\r\n"
      "        wait for 10 ic;\r\n"
      "        report \"Stimulus actions after 10 ic\";\r\n"
      "        PORTB.RB <= B\"00000101\";\r\n"
      "        wait;\r\n"
      "    end process;\r\n"
      "\r\n"
      "    process is\r\n"
      "    begin\r\n"
      "        wait for 30 ic;\r\n"
      "        report \"Stimulus actions after 30 ic\";\r\n"
      "        RB0 <= '1';\r\n"
      "        wait;\r\n"
      "    end process;\r\n"
      "\r\n",
      scl());
}

TEST_F(PinRegisterActions, UnknownSignalKeepsItsColumnButWritesNothing) {
  pickSignals({"RB0"});
  fillRow(2, "10", {"1"});
  // With list 7 emptied, the simulator no longer knows RB0 when the SCL is written.
  stim().setNames(7, {});
  EXPECT_EQ(std::string::npos, scl().find("RB0"));
  EXPECT_EQ("RB0", table().text(0, 1));
}

// A header row is not deleted. Deleting data row 2 moves row 3's 20 up, and the table keeps its
// row count.
TEST_F(PinRegisterActions, DeleteRow) {
  fillRow(2, "10", {});
  fillRow(3, "20", {});
  const int rows = table().rows();
  user().moveTo(1, 0);
  EXPECT_FALSE(page().DeleteSelectedRow());  // a header row
  EXPECT_EQ("(dec)", table().text(1, 0));
  ASSERT_TRUE(user().moveTo(2, 0));
  EXPECT_TRUE(page().DeleteSelectedRow());
  EXPECT_EQ("20", table().text(2, 0));
  EXPECT_EQ(rows, table().rows());
}

// The one-bit RB0 is shown in binary and the eight-bit REGA in hex. columnTips joins the tips of
// the time column and each signal column with '|'.
TEST_F(PinRegisterActions, PickingOrdersAndDropsColumns) {
  pickSignals({"RB0", "REGA"});
  fillRow(2, "10", {"1", "A5"});
  EXPECT_EQ("(bin)", table().text(1, 1));
  EXPECT_EQ("(hex)", table().text(1, 2));
  EXPECT_EQ("decimal|binary|hex|", page().columnTips());
  // REGA first, then RB0: the columns move with their values.
  pickSignals({"REGA", "RB0"});
  // Reordering moves the whole columns, values and all.
  EXPECT_EQ("REGA", table().text(0, 1));
  EXPECT_EQ("A5", table().text(2, 1));
  EXPECT_EQ("RB0", table().text(0, 2));
  EXPECT_EQ("1", table().text(2, 2));
  EXPECT_EQ(kAddSignalsTitle, table().text(0, 3));
  EXPECT_EQ(3, page().addColumn());
  // Dropping REGA drops its values; a new signal comes in after RB0.
  pickSignals({"RB0", "ADCON0.CHS"});
  // A dropped signal loses its values, and a newly picked one comes in empty.
  EXPECT_EQ("RB0", table().text(0, 1));
  EXPECT_EQ("1", table().text(2, 1));
  EXPECT_EQ("ADCON0.CHS", table().text(0, 2));
  EXPECT_EQ("", table().text(2, 2));
  EXPECT_EQ(4, table().cols());
  // Nothing chosen: only the time and the add column stay.
  pickSignals({});
  // With nothing picked, the times stay in column 0.
  EXPECT_EQ(2, table().cols());
  EXPECT_EQ(kAddSignalsTitle, table().text(0, 1));
  EXPECT_EQ("10", table().text(2, 0));
}

TEST_F(PinRegisterActions, HeaderPressOpensThePickerAndCancelKeepsAll) {
  pickSignals({"RB0"});
  script().onModal([](FormDriver& u) { u.click(IdPickerCancel); });
  // Cancel keeps the columns as they were.
  user().mouseDown(0, 1);
  EXPECT_TRUE(script().drained());
  EXPECT_EQ("RB0", table().text(0, 1));
  user().mouseMoveTo(1, 1);
  // The pointer style differs between header row 1 (style 1) and data row 2 (style 0) of a signal
  // column.
  EXPECT_EQ(1, table().pointerStyle());
  user().mouseMoveTo(2, 1);
  EXPECT_EQ(0, table().pointerStyle());
  script().onModal([](FormDriver& u) { u.click(IdPickerCancel); });
  // The cell button of the add column on a data row opens the picker too.
  user().pressCellButton(3, page().addColumn());
  EXPECT_TRUE(script().drained());
}

TEST_F(PinRegisterActions, TheUnitCellIsNeverEmptied) {
  chooseUnit("ms");
  GridDriver units(page().window()->grid(IdUnitGrid));
  // An empty or blank unit is refused: the edit does not end, and ms stays. The SCL then uses ms.
  for (const char* typed : {"", "  "}) {
    ASSERT_TRUE(units.beginEdit(0, 1));
    units.clearEditor();
    units.type(typed);
    EXPECT_FALSE(units.endEdit()) << "'" << typed << "'";
    EXPECT_EQ("ms", page().window()->grid(IdUnitGrid).text(0, 1));
  }
  pickSignals({"RB0"});
  fillRow(2, "5", {"1"});
  EXPECT_NE(std::string::npos, scl().find("wait for 5 ms;"));
}

TEST_F(PinRegisterActions, ResetEmptiesTheTable) {
  pickSignals({"RB0"});
  fillRow(2, "10", {"1"});
  chooseUnit("ms");
  form().click(IdRepeatCheck);
  // ResetPage brings back the starting state: no signals, cyc, repeat off and nothing modified.
  page().ResetPage();
  EXPECT_FALSE(page().IsModified());
  EXPECT_EQ(2, table().cols());
  EXPECT_EQ("cyc", page().window()->grid(IdUnitGrid).text(0, 1));
  EXPECT_EQ("", table().text(2, 0));
  EXPECT_FALSE(page().repeat());
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

// The same fixture under its own name, for the tests of the workbook section.
class PinRegisterActionsFile : public PinRegisterActions {};

TEST_F(PinRegisterActionsFile, SectionSavedResetLoadedAndSavedAgain) {
  pickSignals({"RB0", "REGA"});
  fillRow(2, "10", {"1", "A5"});
  fillRow(4, "30", {"X", ""});
  chooseUnit("ms");
  form().click(IdRepeatCheck);
  form().type(IdRepeatEdit, "40");
  form().focus(IdRepeatCheck);
  platform::TextWriter section;
  page().SaveSection(section);
  // The section holds the unit, the repeat interval and the signal names, then "--". Each data row
  // follows as its time and one line per signal, closed by "--". Empty row 3 is written as blank
  // lines. "&" ends the section, and rows after the last filled one are not written.
  EXPECT_EQ(
      "## PINREGACTIONS\r\nms\r\n40\r\nRB0\r\nREGA\r\n--\r\n"
      "10\r\n1\r\nA5\r\n--\r\n"
      "\r\n\r\n\r\n--\r\n"
      "30\r\nX\r\n\r\n--\r\n"
      "&\r\n",
      section.text());
  const std::string before = scl();

  // Saving, resetting and loading must give back the same SCL, and a second save must give a
  // byte-identical file. A loaded page counts as modified.
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  dlg().ResetWorkbook();
  EXPECT_FALSE(page().IsModified());
  ASSERT_TRUE(dlg().LoadWorkbook(file("a.sbs")));
  EXPECT_TRUE(page().IsModified());
  EXPECT_EQ("ms", page().unit());
  EXPECT_TRUE(page().repeat());
  EXPECT_TRUE(page().window()->isEnabled(IdRepeatEdit));
  EXPECT_EQ(3, page().addColumn());
  EXPECT_EQ("(bin)", table().text(1, 1));
  EXPECT_EQ("(hex)", table().text(1, 2));
  EXPECT_EQ(before, scl());
  ASSERT_TRUE(dlg().SaveWorkbook(file("b.sbs")));
  EXPECT_EQ(testkit::readFile(file("a.sbs")), testkit::readFile(file("b.sbs")));
}

// Format v1.20.00 has no repeat line; a section cut short keeps what it read
// and still gets its add column.
TEST_F(PinRegisterActionsFile, OlderAndShortSections) {
  form().click(IdRepeatCheck);
  // A v1.20.00 section goes straight from the unit to the signal names, and its LF line ends are
  // read as well.
  platform::TextLineReader v120("## PINREGACTIONS\ncyc\nRB0\n--\n5\n1\n--\n&\n");
  page().LoadSection(v120, "v1.20.00");
  EXPECT_EQ("RB0", table().text(0, 1));
  EXPECT_EQ("5", table().text(2, 0));
  EXPECT_EQ("1", table().text(2, 1));
  EXPECT_EQ(kAddSignalsTitle, table().text(0, 2));

  // The "No Repeat" line turns repeat off. The section stops after a row without "--" or "&", and
  // that row is still kept.
  platform::TextLineReader cut("## PINREGACTIONS\nus\nNo Repeat\nRB0\nREGA\n--\n7\n0\n");
  page().LoadSection(cut, "v1.40.00");
  EXPECT_EQ("us", page().unit());
  EXPECT_FALSE(page().repeat());
  EXPECT_EQ("7", table().text(2, 0));
  EXPECT_EQ("0", table().text(2, 1));
  EXPECT_EQ(3, page().addColumn());
  EXPECT_EQ(kAddSignalsTitle, table().text(0, 3));

  // A section with nothing in it leaves no signals and an unmodified page.
  platform::TextLineReader empty("## PINREGACTIONS\n&\n");
  page().LoadSection(empty, "v1.40.00");
  EXPECT_EQ(1, page().addColumn());
  EXPECT_FALSE(page().IsModified());

  // A section with another title loads nothing onto this page.
  platform::TextLineReader none("## ADVPINREGACTIONS\n--\n");
  page().LoadSection(none, "v1.40.00");
  EXPECT_EQ(1, page().addColumn());
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

TEST_F(PinRegisterActions, ColumnTips) {
  pickSignals({"RB0", "REGA"});
  // Each column's tip names its radix. tipAt rests the pointer on a cell for a second before
  // reading the tip.
  GridTipHelper* tips = page().tips();
  ASSERT_NE(nullptr, tips);
  Form& w = *page().window();
  EXPECT_EQ("decimal", tipAt(w, table(), tips, 2, 0));
  EXPECT_EQ("binary", tipAt(w, table(), tips, 3, 1));
  EXPECT_EQ("hex", tipAt(w, table(), tips, 4, 2));
  // A press hides the tip and keeps tips off until the pointer moves again.
  user().mouseDown(4, 2);
  EXPECT_FALSE(tips->tooltip()->isVisible());
  EXPECT_FALSE(tips->IsEnabled());
  // Moving to another cell turns the tips back on.
  EXPECT_EQ("hex", tipAt(w, table(), tips, 5, 2));
  // The tip goes after five seconds, and when the tab is left.
  ui().clock().advance(5000);
  EXPECT_FALSE(tips->tooltip()->isVisible());
  EXPECT_EQ("decimal", tipAt(w, table(), tips, 2, 0));
  page().HideCellTip();
  EXPECT_FALSE(tips->tooltip()->isVisible());
}

}  // namespace
}  // namespace quillet::test
