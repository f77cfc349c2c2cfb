// The Register Injection and Register Trace pages: the trigger rules, the grid
// rules, the file buttons, the sections of every format and the SCL processes,
// against hand-written expectations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "stimulus/workbook/tests/LoadedModule.h"
#include "platform/ui/GridCore.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxIcon;
using platform::ui::Grid;
using platform::ui::headless::GridDriver;

std::string data(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

// Names of the lists the register pages ask, chosen so that every
// combination the trigger rules test is there:
//   injection  slot 0 (Demand): BOTH DEMONLY MSGDEM    slot 1 (PC =): BOTH PCONLY
//              slot 2 (registers): all five            slot 9 (message): MSGONLY MSGDEM
//   trace      slot 3 (Demand): TDEM TBOTH  slot 4 (PC =): TBOTH TPC  slot 5: TDEM TBOTH TPC TONLY
// and the program's variable var1 and label start.
// The module gives the version that workbooks and SCL files carry.
class RegisterPages : public WithModule<WorkbookTest> {
 protected:
  void SetUp() override {
    UseTheFixedClock();
    ASSERT_NO_FATAL_FAILURE(WithModule::SetUp());
    stim().setNames(0, {{"BOTH"}, {"DEMONLY"}, {"MSGDEM"}});
    stim().setNames(2, {{"BOTH"}, {"PCONLY"}});
    stim().setNames(5, {{"BOTH"}, {"DEMONLY"}, {"PCONLY"}, {"MSGONLY"}, {"MSGDEM"}});
    stim().setNames(4, {{"MSGONLY"}, {"MSGDEM"}});
    stim().setNames(1, {{"TDEM"}, {"TBOTH"}});
    stim().setNames(3, {{"TBOTH"}, {"TPC"}});
    stim().setNames(6, {{"TDEM"}, {"TBOTH"}, {"TPC"}, {"TONLY"}});
    stim().setRegisterName(0x06, "BOTH");
    stim().setRegisterName(0x07, "TPC");
    host().symbols = {{"var1", 0, 1}, {"start", 0, 6}};
  }

  RegisterInjectionPage& injection() { return dlg().registerInjection(); }
  RegisterTracePage& trace() { return dlg().registerTrace(); }
  RegisterAccessPage& page(int index) {
    return index == 3 ? static_cast<RegisterAccessPage&>(injection()) : trace();
  }
  // The first move into the table prepares row 1 (and stays where it was).
  void prepareFirstRow(RegisterAccessPage& p) {
    GridDriver g(p.grid());
    EXPECT_FALSE(g.moveTo(1, 1));
    EXPECT_EQ(1, p.lastPreparedRow());
  }
  // The seeds the page draws, from the sequence seeded with the fixed epoch.
  static std::vector<int> seeds(int count) {
    platform::ui::Random random(static_cast<uint32_t>(std::atoll(kEpoch)));
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.range(0, 32767));
    return out;
  }
  std::string generate() {
    const std::string path = file("out.scl");
    EXPECT_TRUE(dlg().GenerateSclFile(path));
    return testkit::readFile(path);
  }
  std::string expectedScl(const std::string& golden, const std::vector<int>& n) {
    std::string text = testkit::replaceAll(testkit::readFile(data(golden)), "@PATH@", file("out.scl"));
    for (size_t i = 0; i < n.size(); ++i)
      text = testkit::replaceAll(text, "@N" + std::to_string(i + 1) + "@", std::to_string(n[i]));
    return text;
  }
};

// --- the trigger rules -----------------------------------------------------------------

struct TriggerCase {
  int page;
  const char* name;
  const char* trigger;  // the row's trigger, given to the rule
  const char* wantTrigger;
  int wantCode;
  const char* wantPc;       // the row starts with the PC value 1A
  const char* wantFormat;   // the row starts with Hex
  const char* wantList;     // the format column's list; it starts as "X"
};

void PrintTo(const TriggerCase& c, std::ostream* out) {
  *out << "page " << c.page << " " << c.name << " [" << c.trigger << "]";
}

constexpr const char* kFour = "Hex\tASCII Hex|Raw\tRaw Image|SCL\tSCL format|Dec\tASCII Decimal";

const TriggerCase kTriggerCases[] = {
    // Injection: step 1 -> Message, step 2 -> PC =, step 3 -> Demand, each testing the given trigger.
    {3, "BOTH", "Demand", "Demand", 0, "1A", "Hex", "X"},           // no step applies
    {3, "BOTH", "Message", "Demand", 0, "", "Hex", kFour},          // step 2, then step 3 overwrites it
    {3, "DEMONLY", "PC = ", "Demand", 0, "", "Hex", kFour},         // step 3
    {3, "PCONLY", "Demand", "PC = ", 1, "1A", "Hex", kFour},        // step 2 keeps the PC value
    {3, "PCONLY", "Message", "PC = ", 1, "1A", "Hex", kFour},       // step 2
    {3, "MSGONLY", "Demand", "Message", 3, "", "Pkt", "Pkt\tPacket"},  // step 1
    {3, "MSGONLY", "PC = ", "Message", 3, "", "Pkt", "Pkt\tPacket"},   // step 1
    {3, "MSGONLY", "Message", "Message", 3, "1A", "Hex", "X"},         // nothing to change
    // Step 1 makes it Message; step 3 still tests "PC = " and makes it Demand,
    // leaving step 1's format cell.
    {3, "MSGDEM", "PC = ", "Demand", 0, "", "Pkt", kFour},
    {3, "MSGDEM", "Demand", "Demand", 0, "1A", "Hex", "X"},
    {3, "var1", "Demand", "PC = ", 1, "1A", "Hex", kFour},          // a variable takes PC = only
    {3, "var1", "Message", "PC = ", 1, "1A", "Hex", kFour},
    {3, "20", "Demand", "PC = ", 1, "1A", "Hex", kFour},            // an address: not in slot 2
    // Trace: step 1 -> Demand, step 2 -> PC =; the format list is never touched.
    {4, "TDEM", "PC = ", "Demand", 0, "", "Hex", "X"},
    {4, "TDEM", "Demand", "Demand", 0, "1A", "Hex", "X"},
    {4, "TBOTH", "PC = ", "PC = ", 1, "1A", "Hex", "X"},
    {4, "TPC", "Demand", "PC = ", 1, "1A", "Hex", "X"},
    {4, "TONLY", "Demand", "PC = ", 1, "1A", "Hex", "X"},           // not in slot 2
    {4, "BOTH", "Demand", "Demand", 0, "1A", "Hex", "X"},           // in slot 2, neither 3 nor 4
    {4, "var1", "Demand", "PC = ", 1, "1A", "Hex", "X"},
    {4, "20", "Demand", "PC = ", 1, "1A", "Hex", "X"},
};

class TriggerRule : public RegisterPages, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerRule, GivesTheHandDerivedRow) {
  const TriggerCase& c = GetParam();
  start();
  RegisterAccessPage& p = page(c.page);
  prepareFirstRow(p);
  Grid& g = p.grid();
  const int triggerCode = std::string(c.trigger) == "Demand" ? 0 : std::string(c.trigger) == "PC = " ? 1 : 3;
  const int formatCol = p.traits().formatCol;
  g.setText(1, RegisterAccessPage::ColRegVar, c.name);
  g.setText(1, RegisterAccessPage::ColTrigger, c.trigger);
  g.setRowData(1, triggerCode);
  g.setText(1, RegisterAccessPage::ColPcValue, "1A");
  g.setText(1, formatCol, "Hex");
  g.setColumnList(formatCol, "X");
  p.ApplyTriggerRule(1, c.name, c.trigger);
  EXPECT_EQ(c.wantTrigger, g.text(1, RegisterAccessPage::ColTrigger));
  EXPECT_EQ(c.wantCode, g.rowData(1));
  EXPECT_EQ(c.wantPc, g.text(1, RegisterAccessPage::ColPcValue));
  EXPECT_EQ(c.wantFormat, g.text(1, formatCol));
  EXPECT_EQ(c.wantList, g.columnList(formatCol));
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerRule, ::testing::ValuesIn(kTriggerCases));

TEST_F(RegisterPages, ChoosingOrTypingANameAppliesTheTriggerRule) {
  start();
  RegisterInjectionPage& p = injection();
  prepareFirstRow(p);
  GridDriver g(p.grid());
  // The list of the Reg / Var column is slot 10: the registers, then the variables.
  EXPECT_EQ("|BOTH|DEMONLY|PCONLY|MSGONLY|MSGDEM|---------|var1|", p.grid().columnList(1));
  ASSERT_TRUE(g.chooseFromList(1, 1, "MSGONLY"));
  EXPECT_EQ("MSGONLY", p.grid().text(1, 1));
  EXPECT_EQ("Message", p.grid().text(1, 2));
  EXPECT_EQ(3, p.grid().rowData(1));
  EXPECT_EQ("Pkt", p.grid().text(1, RegisterInjectionPage::ColFormat));
  // Typed: an address of a known register becomes its name, then the rule runs.
  ASSERT_TRUE(g.editCell(1, 1, "6"));
  EXPECT_EQ("BOTH", p.grid().text(1, 1));
  EXPECT_EQ("Demand", p.grid().text(1, 2));  // BOTH with Message: PC =, then Demand
  EXPECT_EQ(0, p.grid().rowData(1));
  // The separator chooses the entry after it.
  ASSERT_TRUE(g.chooseFromList(1, 1, "---------"));
  EXPECT_EQ("var1", p.grid().text(1, 1));
  EXPECT_EQ("PC = ", p.grid().text(1, 2));
  EXPECT_EQ(1, p.grid().rowData(1));
  // Emptied: the first name of the list.
  ASSERT_TRUE(g.editCell(1, 1, ""));
  EXPECT_EQ("BOTH", p.grid().text(1, 1));
}

TEST_F(RegisterPages, TheTriggerListFollowsTheName) {
  start();
  for (int index : {3, 4}) {
    RegisterAccessPage& p = page(index);
    prepareFirstRow(p);
    GridDriver g(p.grid());
    const struct {
      const char* name;
      const char* list;
    } cases3[] = {{"BOTH", "Demand|PC = |"}, {"DEMONLY", "Demand|"}, {"MSGDEM", "Demand|Message|"},
                  {"MSGONLY", "Message|"}, {"var1", "PC = |"}, {"20", "PC = |"}},
      cases4[] = {{"TBOTH", "Demand|PC = "}, {"TDEM", "Demand"}, {"TPC", "PC = "},
                  {"var1", "PC = "}, {"TONLY", "PC = "} /* left as it was */};
    for (const auto& c : index == 3 ? std::vector(std::begin(cases3), std::end(cases3))
                                    : std::vector(std::begin(cases4), std::end(cases4))) {
      p.grid().setText(1, 1, c.name);
      ASSERT_TRUE(g.beginEdit(1, 2));
      g.cancelEdit();
      EXPECT_EQ(c.list, p.grid().columnList(2)) << index << " " << c.name;
    }
  }
}

TEST_F(RegisterPages, EditRulesOfTheCells) {
  start();
  RegisterInjectionPage& p = injection();
  prepareFirstRow(p);
  GridDriver g(p.grid());
  Grid& grid = p.grid();
  // Defaults of a prepared row.
  EXPECT_EQ("(optional)", grid.text(1, 0));
  EXPECT_EQ("BOTH", grid.text(1, 1));
  EXPECT_EQ("Demand", grid.text(1, 2));
  EXPECT_EQ("", grid.text(1, 3));
  EXPECT_EQ("1", grid.text(1, 4));
  EXPECT_EQ("Browse for Filename", grid.text(1, 5));
  EXPECT_EQ("Yes", grid.text(1, 6));
  EXPECT_EQ("Hex", grid.text(1, 7));
  EXPECT_EQ("(optional)", grid.text(1, 8));
  EXPECT_EQ(0, grid.rowData(1));
  // The PC value is refused on Demand; the width on a register.
  EXPECT_FALSE(g.beginEdit(1, 3));
  EXPECT_FALSE(g.beginEdit(1, 4));
  // "(optional)" is emptied for the edit.
  ASSERT_TRUE(g.beginEdit(1, 0));
  EXPECT_EQ("", grid.editText());
  g.cancelEdit();
  // PC = : the PC value offers the program's labels and clamps an address.
  ASSERT_TRUE(g.chooseFromList(1, 2, "PC = "));
  EXPECT_EQ(1, grid.rowData(1));
  ASSERT_TRUE(g.beginEdit(1, 3));
  EXPECT_EQ("|start|", grid.editList());
  g.cancelEdit();
  ASSERT_TRUE(g.editCell(1, 3, "5"));
  EXPECT_EQ("20", grid.text(1, 3));  // raised to the data bounds 20..7F
  ASSERT_TRUE(g.editCell(1, 3, "start"));
  EXPECT_EQ("start", grid.text(1, 3));
  // Back to Demand empties the PC value.
  ASSERT_TRUE(g.chooseFromList(1, 2, "Demand"));
  EXPECT_EQ("", grid.text(1, 3));
  EXPECT_EQ(0, grid.rowData(1));
  // Width of a variable: decimal, 0 gives the default.
  grid.setText(1, 1, "var1");
  ASSERT_TRUE(g.editCell(1, 4, "016"));
  EXPECT_EQ("16", grid.text(1, 4));
  ASSERT_TRUE(g.editCell(1, 4, "0"));
  EXPECT_EQ("1", grid.text(1, 4));
  // The format list follows the message registers.
  grid.setText(1, 1, "MSGONLY");
  ASSERT_TRUE(g.beginEdit(1, 7));
  EXPECT_EQ("Pkt\tPacket", grid.columnList(7));
  g.cancelEdit();
  grid.setText(1, 1, "BOTH");
  ASSERT_TRUE(g.beginEdit(1, 7));
  EXPECT_EQ(kFour, grid.columnList(7));
  g.cancelEdit();
}

TEST_F(RegisterPages, LabelsAreCheckedAcrossThePages) {
  start();
  RegisterInjectionPage& p = injection();
  RegisterTracePage& t = trace();
  prepareFirstRow(p);
  prepareFirstRow(t);
  GridDriver g(p.grid()), h(t.grid());
  ASSERT_TRUE(g.editCell(1, 0, "loop1"));
  EXPECT_EQ("loop1", p.grid().text(1, 0));
  EXPECT_TRUE(p.IsLabelUsed("loop1"));
  EXPECT_FALSE(p.IsLabelUsed("loop1", 1));
  EXPECT_FALSE(p.IsLabelUsed("Label"));  // the title is no label
  // The trace page asks the injection page.
  ASSERT_TRUE(h.editCell(1, 0, "loop1"));
  EXPECT_EQ("", t.grid().text(1, 0));
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ("This label is already being used.", script().boxes()[0].decl.text);
  EXPECT_EQ(BoxIcon::Error, script().boxes()[0].decl.icon);
  // The label rules: cut at a bad character (warning), refused shapes emptied.
  ASSERT_TRUE(h.editCell(1, 0, "ab-c"));
  EXPECT_EQ("ab", t.grid().text(1, 0));
  ASSERT_TRUE(h.editCell(1, 0, "a__b"));
  EXPECT_EQ("", t.grid().text(1, 0));
  // Emptying a label asks nothing; leaving the cell shows "(optional)" again.
  const size_t boxes = script().boxes().size();
  ASSERT_TRUE(g.editCell(1, 0, ""));
  EXPECT_EQ(boxes, script().boxes().size());
  EXPECT_TRUE(g.moveTo(1, 1));
  EXPECT_EQ("(optional)", p.grid().text(1, 0));
}

// The PC Value column has the tip "hex": it shows after the pointer rests a
// second on a cell of that column, not on another column, and a click ends it.
TEST_F(RegisterPages, TheColumnTips) {
  start();
  for (int index : {3, 4}) {
    RegisterAccessPage& p = page(index);
    dlg().window()->setSelection(IdPageTabs, index);
    const platform::ui::Rect area = p.window()->screenRect();
    ui().setPointerPosition({area.x + 40, area.y + 40});
    GridDriver g(p.grid());
    platform::ui::Tooltip& tip = *p.tips().tooltip();
    g.mouseMoveTo(1, RegisterAccessPage::ColRegVar);
    ui().clock().advance(1000);
    EXPECT_FALSE(tip.isVisible()) << index;
    g.mouseMoveTo(1, RegisterAccessPage::ColPcValue);
    ui().clock().advance(999);
    EXPECT_FALSE(tip.isVisible()) << index;
    ui().clock().advance(1);
    ASSERT_TRUE(tip.isVisible()) << index;
    EXPECT_EQ("hex", tip.text());
    g.mouseDown(1, RegisterAccessPage::ColPcValue);
    EXPECT_FALSE(tip.isVisible());
    EXPECT_FALSE(p.tips().IsEnabled());
    // Moving again enables the tips; leaving the page's tab disables them.
    g.mouseMoveTo(2, RegisterAccessPage::ColPcValue);
    EXPECT_TRUE(p.tips().IsEnabled());
    p.HideCellTip();
    EXPECT_FALSE(p.tips().IsEnabled());
  }
}

// --- the grid rules ------------------------------------------------------------------

TEST_F(RegisterPages, ANewPageAndItsFirstRow) {
  start();
  for (int index : {3, 4}) {
    RegisterAccessPage& p = page(index);
    Grid& grid = p.grid();
    EXPECT_EQ(index == 3 ? 13 : 14, grid.rows());
    EXPECT_EQ(index == 3 ? 9 : 8, grid.cols());
    EXPECT_EQ(index == 3 ? "Data Filename" : "Trace Filename", grid.text(0, 5));
    EXPECT_EQ("...", grid.columnList(5));
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ(1, p.CountUsedRows());
    GridDriver g(grid);
    // The first move into row 1 prepares it and is cancelled; the next succeeds.
    EXPECT_FALSE(g.moveTo(1, 1));
    EXPECT_EQ(1, p.lastPreparedRow());
    EXPECT_EQ("Browse for Filename", grid.text(1, 5));
    EXPECT_TRUE(p.IsModified());
    EXPECT_TRUE(g.moveTo(1, 1));
    // No new row below a row whose file was not chosen.
    EXPECT_FALSE(g.moveTo(2, 0));
    EXPECT_EQ(1, p.lastPreparedRow());
    grid.setText(1, 5, "d.txt");
    EXPECT_FALSE(g.moveTo(2, 0));
    EXPECT_EQ(2, p.lastPreparedRow());
    EXPECT_TRUE(g.moveTo(2, 0));
  }
  EXPECT_TRUE(script().boxes().empty());
}

TEST_F(RegisterPages, TheInjectionDuplicateRule) {
  start();
  RegisterInjectionPage& p = injection();
  Grid& grid = p.grid();
  GridDriver g(grid);
  prepareFirstRow(p);
  grid.setText(1, 5, "a.txt");
  EXPECT_FALSE(g.moveTo(2, 0));  // prepares row 2 with the same register BOTH
  ASSERT_TRUE(g.moveTo(2, 0));
  // Leaving row 2 for another column than Reg / Var: the message, back to column 1.
  EXPECT_FALSE(g.moveTo(2, 2));
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ("BOTH is being used already.", script().boxes()[0].decl.text);
  EXPECT_EQ(BoxIcon::Error, script().boxes()[0].decl.icon);
  EXPECT_EQ(2, grid.currentRow());
  EXPECT_EQ(1, grid.currentCol());
  // Into the Reg / Var column the move is allowed.
  EXPECT_TRUE(g.moveTo(1, 1));
  EXPECT_EQ(1u, script().boxes().size());
  // The same register at two different PC values is accepted.
  grid.setText(1, 2, "PC = ");
  grid.setRowData(1, 1);
  grid.setText(1, 3, "10");
  grid.setText(2, 2, "PC = ");
  grid.setRowData(2, 1);
  grid.setText(2, 3, "20");
  grid.setText(2, 5, "b.txt");
  EXPECT_TRUE(g.moveTo(2, 2));
  EXPECT_TRUE(g.moveTo(2, 3));
  // ... and refused at the same one.
  grid.setText(2, 3, "10");
  EXPECT_FALSE(g.moveTo(2, 4));
  EXPECT_EQ(2u, script().boxes().size());
  // A row whose file was never chosen does not count.
  grid.setText(1, 5, "Browse for Filename");
  EXPECT_TRUE(g.moveTo(2, 3));
}

TEST_F(RegisterPages, TheTraceDuplicateRuleOnlyWhenLeavingRegVar) {
  start();
  RegisterTracePage& p = trace();
  Grid& grid = p.grid();
  GridDriver g(grid);
  prepareFirstRow(p);
  grid.setText(1, 5, "t.txt");
  EXPECT_FALSE(g.moveTo(2, 0));
  ASSERT_TRUE(g.moveTo(2, 0));
  EXPECT_EQ("TDEM", grid.text(2, 1));
  // From the Label column: no message.
  EXPECT_TRUE(g.moveTo(2, 2));
  EXPECT_TRUE(g.moveTo(2, 1));
  EXPECT_TRUE(script().boxes().empty());
  // Leaving the Reg / Var cell: the message, the cursor stays.
  EXPECT_FALSE(g.moveTo(2, 2));
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ("This reg/var is already being used.", script().boxes()[0].decl.text);
  EXPECT_EQ(1, grid.currentCol());
}

TEST_F(RegisterPages, DeletingAndResettingKeepTheMinimumRows) {
  start();
  for (int index : {3, 4}) {
    RegisterAccessPage& p = page(index);
    Grid& grid = p.grid();
    const int minimum = index == 3 ? 13 : 14;
    GridDriver g(grid);
    prepareFirstRow(p);
    grid.setText(1, 5, "a.txt");
    EXPECT_FALSE(g.moveTo(2, 0));
    grid.setText(2, 1, "var1");
    grid.setText(2, 5, "b.txt");
    // On row 0 nothing is deleted.
    grid.select(0, 0);
    EXPECT_TRUE(p.DeleteSelectedRow());
    EXPECT_EQ(2, p.lastPreparedRow());
    grid.select(1, 0);
    EXPECT_TRUE(p.DeleteSelectedRow());
    EXPECT_EQ(1, p.lastPreparedRow());
    EXPECT_EQ("var1", grid.text(1, 1));
    EXPECT_EQ(minimum, grid.rows());
    p.ResetPage();
    EXPECT_EQ(minimum, grid.rows());
    EXPECT_EQ(0, p.lastPreparedRow());
    EXPECT_FALSE(p.IsModified());
    EXPECT_EQ("", grid.text(1, 5));
  }
}

// The file buttons: the dialog, the placeholder, and a path inside the
// project directory shown relative to it; a path that merely begins with the
// directory's text stays whole.
TEST_F(RegisterPages, TheFileButtons) {
  host().projectDirectory = folder() + "/proj";
  start();
  for (int index : {3, 4}) {
    RegisterAccessPage& p = page(index);
    Grid& grid = p.grid();
    GridDriver g(grid);
    prepareFirstRow(p);
    script().clearRecords();
    script().answerFile(folder() + "/proj/d.txt");
    g.pressCellButton(1, 5);
    ASSERT_EQ(1u, script().fileDialogs().size());
    const auto& d = script().fileDialogs()[0].decl;
    EXPECT_FALSE(script().fileDialogs()[0].save);
    EXPECT_EQ("", d.initialFile);  // the placeholder is not offered as a file name
    EXPECT_EQ(folder() + "/proj", d.initialDir);
    EXPECT_EQ("txt", d.defaultExt);
    EXPECT_EQ(index == 3, d.mustExist);
    EXPECT_TRUE(d.noChangeDir);
    EXPECT_TRUE(d.hideReadOnly);
    ASSERT_EQ(2u, d.filters.size());
    EXPECT_EQ("Text Files (*.txt)", d.filters[0].label);
    EXPECT_EQ("*.txt", d.filters[0].patterns);
    EXPECT_EQ("All Files (*.*)", d.filters[1].label);
    EXPECT_EQ("*.*", d.filters[1].patterns);
    EXPECT_EQ("d.txt", grid.text(1, 5));
    // The chosen file is offered next time; outside the project the path stays whole.
    script().answerFile(folder() + "/project2/d.txt");
    g.pressCellButton(1, 5);
    EXPECT_EQ("d.txt", script().fileDialogs()[1].decl.initialFile);
    EXPECT_EQ(folder() + "/project2/d.txt", grid.text(1, 5));
    // Cancel changes nothing.
    script().answerFile(std::nullopt);
    g.pressCellButton(1, 5);
    EXPECT_EQ(folder() + "/project2/d.txt", grid.text(1, 5));
  }
}

TEST(RegisterPathInProject, OnlyWholeDirectoryNames) {
  EXPECT_EQ("d.txt", PathInProject("/proj/d.txt", "/proj"));
  EXPECT_EQ("sub/d.txt", PathInProject("/proj/sub/d.txt", "/proj/"));
  EXPECT_EQ("/project2/d.txt", PathInProject("/project2/d.txt", "/proj"));
  EXPECT_EQ("/proj", PathInProject("/proj", "/proj"));
  EXPECT_EQ("/x/d.txt", PathInProject("/x/d.txt", ""));
}

// --- the sections ---------------------------------------------------------------------

TEST_F(RegisterPages, SaveAndLoadInTheCurrentFormat) {
  start();
  ASSERT_TRUE(dlg().LoadWorkbook(data("registers.sbs")));
  EXPECT_TRUE(script().boxes().empty());
  const std::string saved = file("again.sbs");
  ASSERT_TRUE(dlg().SaveWorkbook(saved));
  EXPECT_EQ(testkit::readFile(data("registers.sbs")), testkit::readFile(saved));
  // Row codes come back with the cells.
  Grid& g3 = injection().grid();
  EXPECT_EQ(0, g3.rowData(1));
  EXPECT_EQ(1, g3.rowData(2));
  EXPECT_EQ(3, g3.rowData(6));
  EXPECT_EQ(7, injection().lastPreparedRow());
  EXPECT_EQ(1, trace().grid().rowData(2));
  // A row whose file was never chosen is not saved.
  GridDriver g(g3);
  ASSERT_FALSE(g.moveTo(8, 0));
  EXPECT_EQ("Browse for Filename", g3.text(8, 5));
  ASSERT_TRUE(dlg().SaveWorkbook(saved));
  EXPECT_EQ(testkit::readFile(data("registers.sbs")), testkit::readFile(saved));
  // Reset, load, save again: the same file.
  dlg().ResetWorkbook();
  EXPECT_FALSE(injection().IsModified());
  ASSERT_TRUE(dlg().LoadWorkbook(saved));
  ASSERT_TRUE(dlg().SaveWorkbook(file("third.sbs")));
  EXPECT_EQ(testkit::readFile(saved), testkit::readFile(file("third.sbs")));
}

// A workbook with the pin / register pages and both register pages filled:
// loading and saving gives the same file, and so does a reset, load and save.
TEST_F(RegisterPages, AFilledWorkbookRoundTrips) {
  start();
  const std::string registers = testkit::readFile(data("registers.sbs"));
  const std::string whole = testkit::readFile(data("pin-register.sbs")) +
                            registers.substr(registers.find("## CLOCK"));
  testkit::writeFile(file("whole.sbs"), whole);
  ASSERT_TRUE(dlg().LoadWorkbook(file("whole.sbs")));
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  EXPECT_EQ(whole, testkit::readFile(file("a.sbs")));
  dlg().ResetWorkbook();
  EXPECT_FALSE(dlg().IsWorkbookModified());
  ASSERT_TRUE(dlg().LoadWorkbook(file("a.sbs")));
  ASSERT_TRUE(dlg().SaveWorkbook(file("b.sbs")));
  EXPECT_EQ(whole, testkit::readFile(file("b.sbs")));
}

// New program symbols: the PC values of the used rows are clamped again (an
// empty one counts as 0); labels stay; the shared lists follow the symbols.
TEST_F(RegisterPages, NewSymbolsRefreshThePcValues) {
  start();
  ASSERT_TRUE(dlg().LoadWorkbook(data("registers.sbs")));
  host().symbols = {{"var1", 0, 1}};
  host().raise(HostEventSymbolsChanged);
  Grid& g = injection().grid();
  EXPECT_EQ("20", g.text(1, 3));     // was empty (Demand)
  EXPECT_EQ("20", g.text(2, 3));     // 1A, raised to the data bounds 20..7F
  EXPECT_EQ("20", g.text(3, 3));     // "start" is no label any more: no hexadecimal digit, 0
  EXPECT_EQ("30", g.text(4, 3));
  EXPECT_EQ("2F", trace().grid().text(2, 3));
  std::set<std::string> labels, variables;
  injection().CollectSharedLabels(labels);
  injection().CollectSharedVariables(variables);
  EXPECT_TRUE(labels.empty());
  EXPECT_EQ(std::set<std::string>{"var1"}, variables);
}

// Every layout threshold: the same rows written in each older form load into
// the cells the current form gives them, with the conversion message where
// the format asks for it.
struct LayoutCase {
  const char* input;
  const char* expected;  // the workbook saved after loading
  int conversions;       // conversion messages shown
  const char* codes;     // the row codes of the injection rows
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.input; }

const LayoutCase kLayoutCases[] = {
    {"registers-1.10.00.sbs", "registers-1.10.00-saved.sbs", 0, "011"},
    {"registers-1.20.50.sbs", "registers-1.20.50-saved.sbs", 1, "3110"},
    {"registers-1.30.00.sbs", "registers-1.30.00-saved.sbs", 0, "30"},
    {"registers.sbs", "registers.sbs", 0, "0111033"},
};

class RegisterLayouts : public RegisterPages, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RegisterLayouts, LoadIntoTheCurrentCells) {
  const LayoutCase& c = GetParam();
  start();
  ASSERT_TRUE(dlg().LoadWorkbook(data(c.input)));
  int conversions = 0;
  for (const auto& box : script().boxes()) {
    if (box.decl.text.find("no longer supports") == std::string::npos) continue;
    ++conversions;
    EXPECT_EQ(
        "MSGONLY no longer supports \"On-demand\" style stimulus\n"
        "in the Register Injection tab. The trigger field has been\n"
        "modified to \"Message\" for you.\n\n"
        "Please make sure the data file is in packet format.\n"
        "For more information, please consult the documentation.",
        box.decl.text);
    EXPECT_EQ(BoxIcon::Information, box.decl.icon);
    EXPECT_EQ("SCL Generator", box.decl.caption);
  }
  EXPECT_EQ(c.conversions, conversions);
  std::string codes;
  for (int r = 1; r < injection().CountUsedRows(); ++r)
    codes += std::to_string(injection().grid().rowData(r));
  EXPECT_EQ(c.codes, codes);
  EXPECT_EQ(injection().CountUsedRows() - 1, injection().lastPreparedRow());
  ASSERT_TRUE(dlg().SaveWorkbook(file("saved.sbs")));
  EXPECT_EQ(testkit::readFile(data(c.expected)), testkit::readFile(file("saved.sbs")));
}

INSTANTIATE_TEST_SUITE_P(Formats, RegisterLayouts, ::testing::ValuesIn(kLayoutCases));

TEST_F(RegisterPages, ASectionCutShortKeepsTheRowsRead) {
  start();
  const std::string full = testkit::readFile(data("registers.sbs"));
  // Cut inside the third row of the injection section.
  const size_t cut = full.find("v.txt\r\n");
  ASSERT_NE(std::string::npos, cut);
  testkit::writeFile(file("cut.sbs"), full.substr(0, cut));
  ASSERT_TRUE(dlg().LoadWorkbook(file("cut.sbs")));
  EXPECT_EQ(3, injection().CountUsedRows());
  EXPECT_EQ(0, injection().lastPreparedRow());
  EXPECT_FALSE(trace().IsModified());
}

TEST_F(RegisterPages, ANewerFormatReadsNothing) {
  start();
  prepareFirstRow(injection());
  const std::string workbook = testkit::readFile(data("registers.sbs"));
  platform::TextLineReader in(workbook);
  injection().LoadSection(in, "v1.40.01");
  EXPECT_EQ(1, injection().lastPreparedRow());
  EXPECT_EQ("Browse for Filename", injection().grid().text(1, 5));
  // A section that is not there leaves the page as it was.
  platform::TextLineReader none("## CLOCK\r\n&\r\n");
  injection().LoadSection(none, "v1.40.00");
  EXPECT_EQ("Browse for Filename", injection().grid().text(1, 5));
}

// --- SCL ------------------------------------------------------------------------------

TEST_F(RegisterPages, SclOfEveryKindOfRow) {
  start();
  ASSERT_TRUE(dlg().LoadWorkbook(data("registers.sbs")));
  const std::vector<int> n = seeds(8);
  EXPECT_EQ(expectedScl("registers.scl", {n[0], n[1], n[2], n[3]}), generate());
  // Each generation draws new seeds.
  EXPECT_EQ(expectedScl("registers.scl", {n[4], n[5], n[6], n[7]}), generate());
}

TEST_F(RegisterPages, NothingWithoutAWindowOrAFile) {
  start(false);
  platform::TextWriter out;
  EXPECT_FALSE(injection().WriteScl(out, 1));
  EXPECT_FALSE(trace().WriteScl(out, 1));
  EXPECT_EQ("", out.text());
  EXPECT_FALSE(injection().IsModified());
}

TEST_F(RegisterPages, ARowWithoutAFileWritesNothing) {
  start();
  prepareFirstRow(injection());
  prepareFirstRow(trace());
  platform::TextWriter out;
  EXPECT_TRUE(injection().WriteScl(out, 1));
  EXPECT_TRUE(trace().WriteScl(out, 1));
  EXPECT_EQ("", out.text());
}

}  // namespace
}  // namespace quillet::test
