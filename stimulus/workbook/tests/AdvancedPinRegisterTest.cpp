// The Advanced Pin / Register page played through the grid driver: the rules
// of both grids, the condition names, the signal columns and the processes.
#include <gtest/gtest.h>


#include "stimulus/workbook/tests/PageTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::CellBackground;
using platform::ui::Grid;
using platform::ui::headless::GridDriver;

class AdvancedPinRegister : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    start();
  }
  AdvancedPinRegisterPage& page() { return dlg().advancedPinRegister(); }
  Grid& trig() { return page().window()->grid(IdTriggerGrid); }
  Grid& cond() { return page().window()->grid(IdConditionsGrid); }
  void pickSignals(const std::vector<std::string>& names) {
    pickOn(trig(), page().signalEnd(), names);
  }
  std::string scl() {
    platform::TextWriter out;
    EXPECT_TRUE(page().WriteScl(out, 1));
    return out.take();
  }
  // Conditions row `row`: kind, signal, comparison, value (through the lists and the editor).
  void condition(int row, const std::string& kind, const std::string& signal,
                 const std::string& compare, const std::string& value) {
    ASSERT_TRUE(choose(cond(), row, CondKind, kind));
    if (kind == "Any") return;
    ASSERT_TRUE(choose(cond(), row, CondSignal, signal));
    if (signal != "PC") {
      ASSERT_TRUE(choose(cond(), row, CondCompare, compare));
    }
    ASSERT_TRUE(edit(cond(), row, CondValue, value));
  }
  void trigger(int row, const std::string& name, const std::string& type) {
    ASSERT_TRUE(choose(trig(), row, TrigCondition, name));
    ASSERT_TRUE(choose(trig(), row, TrigType, type));
  }
};

TEST_F(AdvancedPinRegister, AfterReset) {
  EXPECT_EQ(15, trig().rows());
  EXPECT_EQ(15, cond().rows());
  EXPECT_EQ("COND1", cond().text(1, CondName));
  EXPECT_EQ("Any", cond().text(1, CondKind));
  EXPECT_EQ(KindAny, cond().rowData(1));
  EXPECT_EQ(CellBackground::Second, cond().cellBackground(1, CondName));
  EXPECT_TRUE(trig().isChecked(1, TrigEnable));
  const char* titles[] = {"Enable", "Condition", "Type", "Re-Arm Delay", "Re-Arm Delay",
                          "Click here to Add Signals"};
  ASSERT_EQ(6, trig().cols());
  for (int c = 0; c < 6; ++c) EXPECT_EQ(titles[c], trig().text(0, c));
  const char* condTitles[] = {"Condition", "When Changed", "When Changed", "When Changed",
                              "When Changed", "Wait", "Wait", "Comments"};
  ASSERT_EQ(8, cond().cols());
  for (int c = 0; c < 8; ++c) EXPECT_EQ(condTitles[c], cond().text(0, c));
  EXPECT_EQ("COND1", page().conditionList());
  EXPECT_EQ(5, page().signalEnd());
  EXPECT_FALSE(page().IsModified());
  EXPECT_EQ("", scl());
}

TEST_F(AdvancedPinRegister, RowsAreEnteredInOrder) {
  GridDriver user(trig());
  // A jump into an empty row lands on the last row in use (here the titles),
  // and only that row's successor is entered by a second move.
  EXPECT_FALSE(user.moveTo(3, 1));
  EXPECT_EQ(0, trig().currentRow());
  EXPECT_FALSE(user.moveTo(3, 1));
  EXPECT_EQ(0, trig().currentRow());
  EXPECT_TRUE(user.moveTo(1, 1));
  ASSERT_TRUE(user.chooseFromList(1, 1, "COND1"));
  EXPECT_TRUE(page().IsModified());
  // A jump below the rows in use lands on the last of them.
  EXPECT_FALSE(user.moveTo(4, 2));
  EXPECT_EQ(1, trig().currentRow());
  EXPECT_FALSE(user.moveTo(4, 2));
  EXPECT_TRUE(user.moveTo(2, 2));
  EXPECT_EQ(0, page().activeGrid());
  // Moving into the other grid makes it the active one and resets this one's cell.
  GridDriver(cond()).moveTo(1, 4);
  EXPECT_EQ(1, page().activeGrid());
  EXPECT_EQ(0, trig().currentRow());
  // In the conditions grid the move lands on the next row when its previous cell is filled.
  ASSERT_TRUE(GridDriver(cond()).editCell(1, CondWait, "5"));
  EXPECT_EQ("", cond().text(2, CondName));  // row 2 is prepared on its first edit
  EXPECT_FALSE(GridDriver(cond()).moveTo(3, 2));
  EXPECT_EQ(1, cond().currentRow());
  EXPECT_TRUE(GridDriver(cond()).moveTo(2, 2));
  ASSERT_TRUE(GridDriver(cond()).editCell(2, CondComment, "x"));
  EXPECT_EQ("COND2", cond().text(2, CondName));
  EXPECT_EQ("Any", cond().text(2, CondKind));
  EXPECT_EQ("COND1|COND2", page().conditionList());
}

TEST_F(AdvancedPinRegister, TriggerTypeRules) {
  trigger(1, "COND1", "1x");
  EXPECT_EQ("", trig().text(1, TrigDelay));
  EXPECT_EQ(CellBackground::Second, trig().cellBackground(1, TrigDelay));
  EXPECT_EQ(CellBackground::Second, trig().cellBackground(1, TrigUnit));
  EXPECT_FALSE(GridDriver(trig()).beginEdit(1, TrigDelay));
  EXPECT_FALSE(GridDriver(trig()).beginEdit(1, TrigUnit));
  ASSERT_TRUE(choose(trig(), 1, TrigType, "Cont"));
  EXPECT_EQ("0", trig().text(1, TrigDelay));
  EXPECT_EQ("cyc", trig().text(1, TrigUnit));
  EXPECT_EQ(CellBackground::Normal, trig().cellBackground(1, TrigDelay));

  struct Case {
    const char* unit;  // chosen before typing ("" keeps it)
    const char* typed;
    const char* delay;
    const char* unitAfter;
  } cases[] = {
      {"cyc", "100", "100", "cyc"},   {"", "007", "7", "cyc"},       {"", "abc", "0", "cyc"},
      {"", "1:30", "1:30", "h:m:s"},  {"", "90", "1:30", "h:m:s"},   {"", "1:75", "0", "h:m:s"},
      {"ms", "12", "12", "ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " <" + c.typed + ">");
    if (*c.unit) {
      ASSERT_TRUE(choose(trig(), 1, TrigUnit, c.unit));
    }
    ASSERT_TRUE(edit(trig(), 1, TrigDelay, c.typed));
    EXPECT_EQ(c.delay, trig().text(1, TrigDelay));
    EXPECT_EQ(c.unitAfter, trig().text(1, TrigUnit));
  }
  // Choosing h:m:s rewrites the delay as a time, a decimal unit as a number.
  ASSERT_TRUE(edit(trig(), 1, TrigDelay, "200"));
  ASSERT_TRUE(choose(trig(), 1, TrigUnit, "h:m:s"));
  EXPECT_EQ("3:20", trig().text(1, TrigDelay));
  ASSERT_TRUE(choose(trig(), 1, TrigUnit, "us"));
  EXPECT_EQ("3", trig().text(1, TrigDelay));
}

TEST_F(AdvancedPinRegister, ConditionRules) {
  condition(1, "SFR", "REGA", "!=", "abc");
  EXPECT_EQ("BC", cond().text(1, CondValue));
  EXPECT_EQ(KindSfr, cond().rowData(1));
  // Choosing a kind starts the row with the kind's first signal.
  ASSERT_TRUE(choose(cond(), 1, CondKind, "Bit"));
  EXPECT_EQ("INTCON.GIE", cond().text(1, CondSignal));
  EXPECT_EQ("=", cond().text(1, CondCompare));
  EXPECT_EQ("0", cond().text(1, CondValue));
  ASSERT_TRUE(choose(cond(), 1, CondKind, "SFR"));
  EXPECT_EQ("REGA", cond().text(1, CondSignal));
  EXPECT_EQ("00", cond().text(1, CondValue));
  // The value follows the signal.
  ASSERT_TRUE(choose(cond(), 1, CondKind, "Bit"));
  ASSERT_TRUE(choose(cond(), 1, CondSignal, "ADCON0.CHS"));
  EXPECT_EQ("000", cond().text(1, CondValue));
  ASSERT_TRUE(edit(cond(), 1, CondValue, "11"));
  EXPECT_EQ("011", cond().text(1, CondValue));
  // Any empties the signal, comparison and value, and refuses them.
  ASSERT_TRUE(choose(cond(), 1, CondKind, "Any"));
  EXPECT_EQ("", cond().text(1, CondSignal));
  EXPECT_EQ("", cond().text(1, CondValue));
  EXPECT_FALSE(GridDriver(cond()).beginEdit(1, CondSignal));
  EXPECT_FALSE(GridDriver(cond()).beginEdit(1, CondValue));
  EXPECT_FALSE(GridDriver(cond()).beginEdit(1, CondCompare));
  EXPECT_FALSE(GridDriver(cond()).beginEdit(1, CondName));
  // The program counter: always "=", the value a label or a clamped address.
  condition(1, "SFR", "PC", "", "7FFF");
  EXPECT_EQ("=", cond().text(1, CondCompare));
  EXPECT_EQ("7F", cond().text(1, CondValue));
  ASSERT_TRUE(edit(cond(), 1, CondValue, "3"));
  EXPECT_EQ("20", cond().text(1, CondValue));
  EXPECT_FALSE(GridDriver(cond()).beginEdit(1, CondCompare));
}

// A wait typed without a unit takes the list's first, so that it is written.
TEST_F(AdvancedPinRegister, ConditionWaitIsAtLeastOne) {
  struct Case {
    const char* typed;
    const char* wait;
    const char* unit;
  } cases[] = {{"0", "1", "cyc"}, {"", "1", "cyc"}, {"abc", "1", "cyc"}, {"25", "25", "cyc"},
               {"1:30", "1:30", "h:m:s"}, {"0:00", "1", "h:m:s"}, {"x", "1", "h:m:s"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(edit(cond(), 1, CondWait, c.typed));
    EXPECT_EQ(c.wait, cond().text(1, CondWait));
    EXPECT_EQ(c.unit, cond().text(1, CondUnit));
  }
  ASSERT_TRUE(edit(cond(), 1, CondWait, "150"));
  ASSERT_TRUE(choose(cond(), 1, CondUnit, "h:m:s"));
  EXPECT_EQ("2:30", cond().text(1, CondWait));
  ASSERT_TRUE(choose(cond(), 1, CondUnit, "cyc"));
  EXPECT_EQ("2", cond().text(1, CondWait));
}

TEST_F(AdvancedPinRegister, ContinuousTriggerOnARegister) {
  pickSignals({"RB0"});
  condition(1, "SFR", "REGA", "=", "FF");
  ASSERT_TRUE(edit(cond(), 1, CondComment, "go"));
  trigger(1, "COND1", "Cont");
  ASSERT_TRUE(edit(trig(), 1, TrigDelay, "100"));
  ASSERT_TRUE(edit(trig(), 1, TrigFirstSignal, "1"));
  EXPECT_EQ(
      "    // go\r\n"
      "    COND1: process is\r\n"
      "    begin\r\n"
      "        wait until REGA == 16#FF#;\r\n"
      "        report \"go\";\r\n"
      "        RB0 <= '1';\r\n"
      "        wait for 100 ic;\r\n"
      "    end process COND1;\r\n"
      "\r\n",
      scl());
}

TEST_F(AdvancedPinRegister, ProcessesPerTrigger) {
  pickSignals({"RB0", "PORTB", "ADCON0.CHS"});
  condition(1, "Pin", "RB1", "!=", "1");
  ASSERT_TRUE(edit(cond(), 1, CondWait, "1:30"));
  ASSERT_TRUE(edit(cond(), 1, CondComment, "say \"hi\""));
  trigger(1, "COND1", "1x");
  ASSERT_TRUE(edit(trig(), 1, 5, "X"));
  ASSERT_TRUE(edit(trig(), 1, 6, "5"));
  ASSERT_TRUE(edit(trig(), 1, 7, "10"));
  trigger(2, "COND1", "Cont");
  ASSERT_TRUE(edit(trig(), 2, TrigDelay, "0"));
  ASSERT_TRUE(edit(trig(), 2, 5, "0"));
  // A cleared Enable box and a row without a condition write nothing.
  trigger(3, "COND1", "1x");
  ASSERT_TRUE(GridDriver(trig()).toggleCheck(3, TrigEnable));
  EXPECT_EQ(
      "    // say \"hi\"\r\n"
      "    COND1: process is\r\n"
      "    begin\r\n"
      "        wait until RB1 != '1';\r\n"
      "        wait for 90 sec;\r\n"
      "        report \"say \"\"hi\"\"\";\r\n"
      "        PORTB.RB <= B\"00000101\";\r\n"
      "        ADCON0.CHS <= B\"010\";\r\n"
      "        wait;\r\n"
      "    end process COND1;\r\n"
      "\r\n"
      "    // say \"hi\"\r\n"
      "    COND1_2: process is\r\n"
      "    begin\r\n"
      "        wait until RB1 != '1';\r\n"
      "        wait for 90 sec;\r\n"
      "        report \"say \"\"hi\"\"\";\r\n"
      "        RB0 <= '0';\r\n"
      "    end process COND1_2;\r\n"
      "\r\n",
      scl());
  // Each generation numbers its processes afresh.
  EXPECT_NE(std::string::npos, scl().find("COND1_2: process is"));
  EXPECT_EQ(std::string::npos, scl().find("COND1_3"));
}

// The comment line above a process is the condition's comment: cell 7 of its
// first used conditions row (kind "Any", or a value or a wait), not of its first row.
TEST_F(AdvancedPinRegister, CommentLineComesFromTheFirstUsedRow) {
  struct Row {
    const char *kind, *value, *wait, *comment;
  };
  const struct {
    const char* what;
    std::vector<Row> rows;
    const char* line;  // the first line written
  } cases[] = {
      {"an SFR row without value or wait is not used", {{"SFR", "", "", "unused"}}, "    COND1: process is"},
      {"a later used row gives it", {{"SFR", "", "", "unused"}, {"Any", "", "", "any"}}, "    // any"},
      {"a value makes a row used", {{"SFR", "", "", "unused"}, {"SFR", "FF", "", "value"}}, "    // value"},
      {"a wait makes a row used", {{"SFR", "", "", "unused"}, {"SFR", "", "5", "wait"}}, "    // wait"},
      {"the first used row's empty comment", {{"Any", "", "", ""}, {"Any", "", "", "second"}},
       "    COND1: process is"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "## ADVPINREGACTIONS\n--\n1\nCOND1\n1x\n\n\n--\n&\n--\n";
    for (const Row& r : c.rows)
      text += std::string("COND1\n") + r.kind + "\nREGA\n=\n" + r.value + "\n" + r.wait + "\ncyc\n" +
              r.comment + "\n--\n";
    text += "&\n";
    platform::TextLineReader in(text);
    page().ResetPage();
    page().LoadSection(in, "v1.40.00");
    const std::string written = scl();
    EXPECT_EQ(c.line, written.substr(0, written.find("\r\n"))) << written;
  }
}

TEST_F(AdvancedPinRegister, DeletingAConditionClearsItsTriggers) {
  platform::TextLineReader in(
      "## ADVPINREGACTIONS\n--\n1\nCOND1\n1x\n\n\n--\n1\nCOND10\n1x\n\n\n--\n1\nCOND1\n1x\n\n\n--\n"
      "&\n--\nCOND1\nAny\n\n\n\n\n\n\n--\nCOND10\nAny\n\n\n\n\n\n\n--\n&\n");
  page().LoadSection(in, "v1.40.00");
  EXPECT_EQ("COND1|COND10", page().conditionList());
  EXPECT_EQ(2, page().highestConditionRow());
  enter(cond(), 1, CondWait);
  EXPECT_TRUE(page().DeleteSelectedRow());
  EXPECT_EQ("COND10", page().conditionList());
  EXPECT_EQ("COND10", trig().columnList(TrigCondition));
  EXPECT_EQ("", trig().text(1, TrigCondition));
  EXPECT_EQ("COND10", trig().text(2, TrigCondition));
  EXPECT_EQ("", trig().text(3, TrigCondition));
  EXPECT_EQ("COND10", cond().text(1, CondName));
  EXPECT_EQ(1, page().highestConditionRow());
  // The last condition stays.
  enter(cond(), 1, CondWait);
  EXPECT_TRUE(page().DeleteSelectedRow());
  EXPECT_EQ("COND10", cond().text(1, CondName));
  // The title row and no active grid.
  GridDriver(trig()).moveTo(0, 1);
  const int rows = trig().rows();
  EXPECT_TRUE(page().DeleteSelectedRow());
  EXPECT_EQ(rows, trig().rows());
  // The next new condition is numbered after the loaded ones.
  EXPECT_EQ("COND11", page().MakeConditionName());
}

TEST_F(AdvancedPinRegister, DeleteRowNeedsAnActiveGrid) {
  EXPECT_FALSE(page().DeleteSelectedRow());
  trigger(1, "COND1", "1x");
  trigger(2, "COND1", "Cont");
  enter(trig(), 1, TrigType);
  EXPECT_TRUE(page().DeleteSelectedRow());
  EXPECT_EQ("Cont", trig().text(1, TrigType));
  EXPECT_EQ(15, trig().rows());
}

TEST_F(AdvancedPinRegister, PickingOrdersAndDropsColumns) {
  pickSignals({"RB0", "REGA"});
  trigger(1, "COND1", "1x");
  ASSERT_TRUE(edit(trig(), 1, 5, "1"));
  ASSERT_TRUE(edit(trig(), 1, 6, "a5"));
  EXPECT_EQ("A5", trig().text(1, 6));
  pickSignals({"REGA", "RB0"});
  EXPECT_EQ("REGA", trig().text(0, 5));
  EXPECT_EQ("A5", trig().text(1, 5));
  EXPECT_EQ("RB0", trig().text(0, 6));
  EXPECT_EQ("1", trig().text(1, 6));
  EXPECT_EQ(kAddSignalsTitle, trig().text(0, 7));
  EXPECT_EQ(7, page().signalEnd());
  pickSignals({"RB0", "PORTB"});
  EXPECT_EQ("RB0", trig().text(0, 5));
  EXPECT_EQ("PORTB", trig().text(0, 6));
  EXPECT_EQ("", trig().text(1, 6));
  EXPECT_EQ(8, trig().cols());
  pickSignals({});
  EXPECT_EQ(6, trig().cols());
  EXPECT_EQ(kAddSignalsTitle, trig().text(0, 5));
  EXPECT_EQ("COND1", trig().text(1, TrigCondition));
}

TEST_F(AdvancedPinRegister, ProgramLabelsOfThePc) {
  host().symbols = {{"start", 0x40, 6}, {"loop", 0x40, 6}};
  dlg().signals().BuildSymbolLists();
  condition(1, "SFR", "PC", "", "0");
  ASSERT_TRUE(choose(cond(), 1, CondValue, "loop"));
  EXPECT_EQ("loop", cond().text(1, CondValue));
  std::set<std::string> labels;
  page().CollectSharedLabels(labels);
  EXPECT_EQ((std::set<std::string>{"loop"}), labels);
  trigger(1, "COND1", "1x");
  EXPECT_NE(std::string::npos, scl().find("        wait until PC == loop;\r\n"));
  // A label that is gone becomes 0; an address stays.
  host().symbols = {{"start", 0x40, 6}};
  dlg().signals().BuildSymbolLists();
  page().RefreshSymbolLists();
  EXPECT_EQ("0", cond().text(1, CondValue));
  ASSERT_TRUE(edit(cond(), 1, CondValue, "44"));
  page().RefreshSymbolLists();
  EXPECT_EQ("44", cond().text(1, CondValue));
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

class AdvancedPinRegisterTips : public AdvancedPinRegister {};

TEST_F(AdvancedPinRegisterTips, ColumnTipsOfBothGrids) {
  pickSignals({"RB0", "REGA"});
  platform::ui::Form& w = *page().window();
  GridTipHelper* t = page().triggerTips();
  EXPECT_EQ("decimal", tipAt(w, trig(), t, 1, TrigDelay));
  EXPECT_EQ("", tipAt(w, trig(), t, 1, TrigType));
  EXPECT_EQ("binary", tipAt(w, trig(), t, 1, 5));
  EXPECT_EQ("hex", tipAt(w, trig(), t, 1, 6));
  GridTipHelper* c = page().conditionTips();
  EXPECT_EQ("decimal", tipAt(w, cond(), c, 1, CondWait));
  // The value's tip follows the row's kind and signal.
  EXPECT_EQ("", tipAt(w, cond(), c, 1, CondValue));  // Any
  // (Resting where the pointer already rests starts no new tip: it moves away first.)
  ASSERT_TRUE(choose(cond(), 1, CondKind, "SFR"));
  tipAt(w, cond(), c, 1, CondSignal);
  EXPECT_EQ("hex", tipAt(w, cond(), c, 1, CondValue));
  ASSERT_TRUE(choose(cond(), 1, CondKind, "Pin"));
  tipAt(w, cond(), c, 1, CondSignal);
  EXPECT_EQ("binary", tipAt(w, cond(), c, 1, CondValue));
  page().HideCellTip();
  EXPECT_FALSE(c->tooltip()->isVisible());
}

}  // namespace
}  // namespace quillet::test

namespace quillet::test {
namespace {

// Condition names keep clear of the labels of the register and clock pages.
TEST_F(AdvancedPinRegister, ConditionNamesSkipOtherPagesLabels) {
  Grid& injection = dlg().registerInjection().window()->grid(RegisterInjectionPage::kGridId);
  injection.setText(1, 0, "COND1");  // the injection page's label column
  page().ResetPage();
  EXPECT_EQ("COND2", cond().text(1, CondName));
  EXPECT_EQ("COND2", page().conditionList());
}

}  // namespace
}  // namespace quillet::test
