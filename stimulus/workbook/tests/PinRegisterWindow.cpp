// The two pin / register pages in real windows under a private X server: the
// hand-written workbook loaded into the window's grids generates the
// hand-written SCL file; the same pages filled by hand in the window's grids
// (the signal columns and the repeat from a workbook, since the picker is a
// modal dialog) give the same SCL and workbook; both pages are captured in
// the build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/com/InprocServer.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxUi.h"
#include "stimulus/workbook/tests/PageTestKit.h"
#include "stimulus/workbook/tests/WindowTestKit.h"

namespace {

using namespace quillet;
using namespace quillet::test;
namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;
using platform::ui::headless::GridDriver;

std::string dataFile(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

class PinRegisterWindow : public WorkbookWindowTest {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    UseTheFixedClock();
    ASSERT_EQ(S_OK, fModule.load(QUILLET_MODULE));
    WorkbookWindowTest::SetUp();
    KnowPageSignals(*fStim.get());
    ASSERT_NO_FATAL_FAILURE(startInHostTab("SCL Workbook - pin / register"));
    fHostForm->show();
    pwx::settle();
  }

  com::ComponentModule fModule;
  testkit::TempDir fTemp;
};

TEST_F(PinRegisterWindow, BothPagesInTheWindow) {
  ASSERT_TRUE(fDlg->LoadWorkbook(dataFile("pin-register.sbs")));
  const std::string path = fTemp.file("w.scl");
  ASSERT_TRUE(fDlg->GenerateSclFile(path));
  EXPECT_EQ(testkit::replaceAll(testkit::readFile(dataFile("pin-register.scl")), "@PATH@", path),
            testkit::readFile(path));

  // Edits in the window's grids follow the page's rules.
  platform::ui::Grid& table = fDlg->pinRegisterActions().window()->grid(IdActionTable);
  ASSERT_TRUE(GridDriver(table).editCell(5, 0, "007"));
  EXPECT_EQ("7", table.text(5, 0));
  ASSERT_TRUE(GridDriver(table).editCell(5, 3, "abc"));
  EXPECT_EQ("BC", table.text(5, 3));
  platform::ui::Grid& cond = fDlg->advancedPinRegister().window()->grid(IdConditionsGrid);
  ASSERT_TRUE(GridDriver(cond).editCell(1, CondWait, "0"));
  EXPECT_EQ("1", cond.text(1, CondWait));

  platform::ui::Form& dialog = *fDlg->window();
  dialog.setSelection(IdPageTabs, 0);
  pwx::settle();
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1217-actions.png")));
  dialog.setSelection(IdPageTabs, 1);
  pwx::settle();
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1218-advanced.png")));
}

TEST_F(PinRegisterWindow, FilledByHandInTheWindow) {
  ASSERT_TRUE(fDlg->LoadWorkbook(dataFile("pin-register-columns.sbs")));
  PinRegisterActionsPage& actions = fDlg->pinRegisterActions();
  FillActionCells(actions.window()->grid(IdUnitGrid), actions.window()->grid(IdActionTable));
  AdvancedPinRegisterPage& advanced = fDlg->advancedPinRegister();
  FillAdvancedCells(advanced.window()->grid(IdTriggerGrid), advanced.window()->grid(IdConditionsGrid));
  pwx::settle();
  const std::string path = fTemp.file("h.scl");
  ASSERT_TRUE(fDlg->GenerateSclFile(path));
  EXPECT_EQ(testkit::replaceAll(testkit::readFile(dataFile("pin-register.scl")), "@PATH@", path),
            testkit::readFile(path));
  ASSERT_TRUE(fDlg->SaveWorkbook(fTemp.file("h.sbs")));
  const std::string golden = testkit::readFile(dataFile("pin-register.sbs"));
  EXPECT_EQ(golden, testkit::readFile(fTemp.file("h.sbs")).substr(0, golden.size()));
}

}  // namespace
