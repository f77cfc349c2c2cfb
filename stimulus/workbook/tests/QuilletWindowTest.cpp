// The workbook in real windows under a private X server: dialog 1211 inside a
// host's tab control with its five pages and buttons, the register pages with
// rows, and the signal picker;
// screenshots go to the build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxUi.h"
#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"
#include "stimulus/workbook/tests/WindowTestKit.h"

namespace {

using namespace quillet;
using namespace quillet::test;
namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;

class QuilletWindow : public WorkbookWindowTest {
 protected:
  void SetUp() override {
    WorkbookWindowTest::SetUp();
    // After the base setup skips the test, the method returns before registering names, so nothing
    // else touches the fixture.
    if (IsSkipped()) return;
    // Slots 15 and 8 get their names before any test starts the workbook, so the pages and picker
    // that ask these slots find entries.
    fStim->setNames(15, {{"PORTB", 8}, {"ADCON0", 8}});
    fStim->setNames(8, {{"RB0", 1}, {"RB1", 1}});
  }
};

TEST_F(QuilletWindow, WorkbookInTheHostsTab) {
  ASSERT_NO_FATAL_FAILURE(startInHostTab("SCL Workbook - stimulus"));
  fHostForm->show();
  pwx::settle();
  // The tab pages live inside the dialog's own form, so the tab control and buttons are looked up
  // there rather than on the host form.
  platform::ui::Form& dialog = *fDlg->window();
  EXPECT_TRUE(dialog.isShown());
  EXPECT_EQ(5, dialog.itemCount(IdPageTabs));
  for (int id : {IdGenerateButton, IdDeleteRowButton, IdSaveButton, IdExitButton, IdHelpButton}) {
    const platform::ui::Rect r = dialog.controlRect(id);
    EXPECT_GT(r.w, 0) << id;
    // The button's top must lie at or below the tab control's bottom edge: with tabs at y 10 and
    // height 200, r.y must be above 209, so 210 or more.
    EXPECT_GT(r.y, dialog.controlRect(IdPageTabs).y + dialog.controlRect(IdPageTabs).h - 1) << id;
  }
  EXPECT_TRUE(fDlg->clockStimulus().window() != nullptr);
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1211.png")));
  // Selecting tab 2 brings up the Clock Stimulus page; settle lets the pending window events run
  // so the second screenshot shows that page.
  dialog.setSelection(IdPageTabs, 2);
  pwx::settle();
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1211-clock.png")));
}

TEST_F(QuilletWindow, SignalPicker) {
  // The picker is built as a form of its own, outside the host's tab, and filled by hand before it
  // is shown.
  auto picker = fUi->createForm(SignalPickerSpec());
  picker->addItem(IdAvailableList, "ADCON0");
  picker->addItem(IdAvailableList, "PORTB");
  picker->addItem(IdAvailableList, "RB1");
  picker->addItem(IdSelectedList, "RB0");
  picker->setSelection(IdFilterCombo, FilterAllSignals);
  picker->show();
  pwx::settle();
  EXPECT_EQ("All Signals", picker->text(IdFilterCombo));
  EXPECT_TRUE(pwx::saveScreenshot(*picker, shotPath("quillet-1210.png")));
}


// The register pages with rows loaded from a workbook, each page shown in its tab.
TEST_F(QuilletWindow, RegisterPagesWithRows) {
  // These slots must be named before the workbook loads, so the loaded rows find their registers
  // in the lists the pages ask.
  fStim->setNames(0, {{"BOTH"}, {"DEMONLY"}, {"MSGDEM"}});
  fStim->setNames(5, {{"BOTH"}, {"DEMONLY"}, {"PCONLY"}, {"MSGONLY"}, {"MSGDEM"}});
  fStim->setNames(4, {{"MSGONLY"}, {"MSGDEM"}});
  fStim->setNames(6, {{"TDEM"}, {"TBOTH"}, {"TPC"}});
  ASSERT_NO_FATAL_FAILURE(startInHostTab("SCL Workbook - registers"));
  ASSERT_TRUE(fDlg->LoadWorkbook(testkit::sourcePath("stimulus/workbook/tests/data/registers.sbs")));
  fHostForm->show();
  platform::ui::Form& dialog = *fDlg->window();
  // Each entry pairs a tab index with its page, its screenshot name and the file name expected in
  // column 5 of row 1 after loading.
  const struct {
    int tab;
    RegisterAccessPage* page;
    const char* shot;
    const char* firstFile;
  } pages[] = {{3, &fDlg->registerInjection(), "quillet-1108.png", "d.txt"},
               {4, &fDlg->registerTrace(), "quillet-1109.png", "t.txt"}};
  for (const auto& p : pages) {
    dialog.setSelection(IdPageTabs, p.tab);
    pwx::settle();
    EXPECT_TRUE(p.page->window()->isShown()) << p.tab;
    // The grid's control id comes from the page's traits, because the two register pages share one
    // type but use different ids.
    const platform::ui::Rect grid = p.page->window()->controlRect(p.page->traits().gridId);
    EXPECT_GT(grid.w, 300) << p.tab;
    EXPECT_EQ(p.firstFile, p.page->grid().text(1, 5)) << p.tab;
    EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath(p.shot)));
  }
  // Resetting at the end leaves the pages empty before the fixture tears down.
  fDlg->ResetWorkbook();
}

// The Clock Stimulus page with clocks: the groups show the first row as after loading.
TEST_F(QuilletWindow, ClockPageWithClocks) {
  // The label main is the target of the second clock's "PC = main".
  fHost->symbols = {{"main", 0, 6}};
  ASSERT_NO_FATAL_FAILURE(startInHostTab("SCL Workbook - clocks"));
  ClockStimulusPage& page = fDlg->clockStimulus();
  // Each clock is a block of lines closed by "--", and "&" ends the section; the third clock,
  // pinclock, lands in grid row 3.
  platform::TextLineReader in(
      "## CLOCK\n"
      "\nRB0\nAlways\n500 cyc+\nLow\n20\n10\nthe example\n--\n"
      "pcclock\nRB1\nPC = 1A\nPC = main\nHigh\n3\n5\nfast\n--\n"
      "pinclock\nRB1\nRB0 is High\nRB0 is Low\nLow\n6\n4\n\n--\n&\n");
  page.LoadSection(in, "v1.40.00");
  fDlg->window()->setSelection(IdPageTabs, 2);
  fHostForm->show();
  pwx::settle();
  platform::ui::Form& form = *page.window();
  EXPECT_TRUE(form.isEnabled(IdEndCycles));
  // The first clock's "500 cyc+" splits into the count 500 and the mode "from clock start".
  EXPECT_EQ("500", form.text(IdEndCycles));
  EXPECT_EQ("from clock start", form.text(IdEndCycleMode));
  EXPECT_EQ("pinclock", form.grid(IdClockGrid).text(3, ClockLabel));
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1214-clocks.png")));
  fDlg->ResetWorkbook();
}

}  // namespace
