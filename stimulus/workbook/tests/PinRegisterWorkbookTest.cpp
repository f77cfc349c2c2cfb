// A workbook that fills both pin / register pages, made by hand through the
// grids: its SCL file and its workbook file against files written by hand;
// the workbook file loaded again gives the same SCL; workbooks of v1.10.00
// with the older "## STIMULUS" section convert to the same kind of workbook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "stimulus/workbook/tests/LoadedModule.h"
#include "stimulus/workbook/tests/PageTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::Grid;
using platform::ui::headless::FormDriver;

std::string dataFile(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

// The header and the sections of pages 0 and 1 (the other pages' sections follow them).
std::string pinRegisterPart(const std::string& workbook) {
  size_t end = workbook.size();
  for (const char* tag : {"## CLOCK", "## STIMULUSFILE", "## RESPONSEFILE"})
    end = std::min(end, workbook.find(tag));
  return workbook.substr(0, end);
}

class PinRegisterWorkbook : public WithModule<PageTest> {
 protected:
  void SetUp() override {
    UseTheFixedClock();
    ASSERT_NO_FATAL_FAILURE(WithModule::SetUp());
    start();
  }

  Grid& table() { return dlg().pinRegisterActions().window()->grid(IdActionTable); }
  Grid& trig() { return dlg().advancedPinRegister().window()->grid(IdTriggerGrid); }
  Grid& cond() { return dlg().advancedPinRegister().window()->grid(IdConditionsGrid); }

  void fillActions() {
    PinRegisterActionsPage& page = dlg().pinRegisterActions();
    pickOn(table(), page.addColumn(), {"RB0", "PORTB", "REGA", "ADCON0.CHS"});
    FillActionCells(page.window()->grid(IdUnitGrid), table());
    FormDriver form(*page.window());
    form.click(IdRepeatCheck);
    form.type(IdRepeatEdit, "50");
    form.focus(IdRepeatCheck);
  }

  void fillAdvanced() {
    pickOn(trig(), dlg().advancedPinRegister().signalEnd(), {"RB1", "REGA", "INTCON.GIE"});
    FillAdvancedCells(trig(), cond());
  }

  void expectGolden(const std::string& path) {
    EXPECT_EQ(testkit::replaceAll(testkit::readFile(dataFile("pin-register.scl")), "@PATH@", path),
              testkit::readFile(path));
  }
};

TEST_F(PinRegisterWorkbook, FilledByHandGivesTheGoldenFiles) {
  fillActions();
  fillAdvanced();
  ASSERT_TRUE(dlg().GenerateSclFile(file("a.scl")));
  expectGolden(file("a.scl"));
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  EXPECT_EQ(testkit::readFile(dataFile("pin-register.sbs")),
            pinRegisterPart(testkit::readFile(file("a.sbs"))));
  // Save, reset, load and save again: the same file.
  dlg().ResetWorkbook();
  EXPECT_FALSE(dlg().IsWorkbookModified());
  ASSERT_TRUE(dlg().LoadWorkbook(file("a.sbs")));
  ASSERT_TRUE(dlg().SaveWorkbook(file("b.sbs")));
  EXPECT_EQ(testkit::readFile(file("a.sbs")), testkit::readFile(file("b.sbs")));
  ASSERT_TRUE(dlg().GenerateSclFile(file("b.scl")));
  expectGolden(file("b.scl"));
}

TEST_F(PinRegisterWorkbook, TheGoldenWorkbookGivesTheGoldenScl) {
  ASSERT_TRUE(dlg().LoadWorkbook(dataFile("pin-register.sbs")));
  ASSERT_TRUE(dlg().GenerateSclFile(file("c.scl")));
  expectGolden(file("c.scl"));
}

// v1.10.00: the older section becomes triggers and conditions, saved in today's form.
TEST_F(PinRegisterWorkbook, OlderStimulusSectionConverts) {
  ASSERT_TRUE(dlg().LoadWorkbook(dataFile("stimulus-v1.10.00.sbs")));
  EXPECT_EQ("G1|G1_2|G1_3|W", dlg().advancedPinRegister().conditionList());
  ASSERT_TRUE(dlg().SaveWorkbook(file("d.sbs")));
  EXPECT_EQ(testkit::readFile(dataFile("stimulus-converted.sbs")),
            pinRegisterPart(testkit::readFile(file("d.sbs"))));
  // A later generation does not change how a conversion names its steps.
  ASSERT_TRUE(dlg().GenerateSclFile(file("d.scl")));
  dlg().ResetWorkbook();
  ASSERT_TRUE(dlg().LoadWorkbook(dataFile("stimulus-v1.10.00.sbs")));
  EXPECT_EQ("G1|G1_2|G1_3|W", dlg().advancedPinRegister().conditionList());
  // v1.20.00 reads "## ADVPINREGACTIONS" and leaves an older section alone.
  dlg().ResetWorkbook();
  ASSERT_TRUE(dlg().LoadWorkbook(dataFile("stimulus-v1.20.00.sbs")));
  EXPECT_EQ("COND7", dlg().advancedPinRegister().conditionList());
  EXPECT_EQ("COND8", dlg().advancedPinRegister().MakeConditionName());
}

// The older section's times are the 32-bit numbers its writer kept: longer
// ones stop at the nearest, and so does a repeat delay beyond them.
TEST_F(PinRegisterWorkbook, OlderStimulusSectionTimesStayIn32Bits) {
  testkit::writeFile(file("huge.sbs"),
                     "## Quillet Setup File: Do not edit!!\n\n## VERSION: 1.10.0.0\n## FORMAT:  v1.10.00\n"
                     "## DEVICE:  KM1044\n\n## CONFIG\nx\n&\n## STIMULUS\nRB1\n1\n--\n&\n"
                     "-5\nRB1 <= 1\n--\n9223372036854775807\nRB1 <= 0\n--\n&\n--\n"
                     "G\n\n9223372036854775807 ic\n\n0\n&\n");
  ASSERT_TRUE(dlg().LoadWorkbook(file("huge.sbs")));
  const struct {
    int row;
    const char* time;
  } steps[] = {{1, "-5"}, {2, "2147483647"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.row);
    EXPECT_EQ("Cont", trig().text(step.row, TrigType));
    EXPECT_EQ("2147483647", trig().text(step.row, TrigDelay));
    EXPECT_EQ(step.time, cond().text(step.row, 5));
  }
}

}  // namespace
}  // namespace quillet::test
