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
#include "platform/ui/wx/WxUi.h"
#include "stimulus/workbook/tests/PageTestKit.h"

namespace {

using namespace quillet;
using namespace quillet::test;
namespace pwx = platform::ui::wx;
using platform::ui::headless::GridDriver;

pwx::Toolkit* toolkit = nullptr;

std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  std::filesystem::path d = dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(d);
  return (d / name).string();
}

std::string dataFile(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

class PinRegisterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolkit || !toolkit->ok()) GTEST_SKIP() << "no X server could be started (is xvfb-run installed?)";
    setenv("SOURCE_DATE_EPOCH", "1120467903", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    ASSERT_EQ(S_OK, fModule.load(QUILLET_MODULE));
    fUi = std::make_unique<pwx::WxUi>();
    platform::ui::setCurrent(fUi.get());
    fStim = new FakeStimCtrl;
    fStim->setNames(15, {{"PORTB", 8}, {"REGA", 8}});
    fStim->setNames(11, {{"ADCON0.CHS", 3}, {"INTCON.GIE", 1}, {"PORTB.RB", 8}});
    fStim->setNames(8, {{"RB0", 1}, {"RB1", 1}});
    fStim->setNames(7, {{"RB0", 1}, {"RB1", 1}});
    fStim->setNames(17, {{"REGA", 8}, {"PORTB", 8}, {"PC", 16}});
    fStim->setNames(13, {{"INTCON.GIE", 1}, {"ADCON0.CHS", 3}});
    fStim->setNames(9, {{"RB0", 1}, {"RB1", 1}});
    fStim->setFieldType("PORTB", 120, 8);
    fStim->setFieldType("REGA", 120, 8);
    fStim->setFieldType("PORTB.RB", 101, 8);
    fStim->setFieldType("ADCON0.CHS", 101, 3);
    fStim->setFieldType("INTCON.GIE", 100, 1);
    fHost = new FakeHost;
    fDlg = new QuilletDlg;
    int32_t w = 0, h = 0;
    ASSERT_EQ(S_OK, fDlg->GetControlSize(&w, &h));
    platform::ui::FormSpec hostDecl{.title = "SCL Workbook - pin / register", .width = w + 16,
                                    .height = h + 40, .units = platform::ui::Units::Pixels};
    hostDecl.controls = {{.id = kHostTabs, .kind = platform::ui::ControlKind::TabControl,
                          .rect = {4, 4, w + 8, h + 32}}};
    fHostForm = fUi->createForm(hostDecl);
    ASSERT_EQ(S_OK, fDlg->SetHost(static_cast<IToolWindowHost*>(fHost.get())));
    ASSERT_EQ(S_OK, fDlg->CreateControlWindow(fHostForm.get(), kHostTabs));
    ASSERT_EQ(S_OK, fDlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStim.get()));
    ASSERT_EQ(S_OK, fDlg->RefreshDevice());
    fHostForm->show();
    pwx::settle();
  }
  void TearDown() override {
    if (fDlg) {
      fDlg->ResetWorkbook();
      fDlg->ReleaseHost();
      fDlg->DestroyControlWindow();
    }
    fDlg.reset();
    fHost.reset();
    fStim.reset();
    fHostForm.reset();
    platform::ui::setCurrent(nullptr);
    fUi.reset();
  }

  com::ComponentModule fModule;
  testkit::TempDir fTemp;
  std::unique_ptr<pwx::WxUi> fUi;
  std::unique_ptr<platform::ui::Form> fHostForm;
  com::ComPtr<FakeStimCtrl> fStim;
  com::ComPtr<FakeHost> fHost;
  com::ComPtr<QuilletDlg> fDlg;
};

TEST_F(PinRegisterWindow, BothPagesInTheWindow) {
  ASSERT_TRUE(fDlg->LoadWorkbook(dataFile("pin-register.sbs")));
  const std::string path = fTemp.file("w.scl");
  ASSERT_TRUE(fDlg->GenerateSclFile(path));
  std::string expected = testkit::readFile(dataFile("pin-register.scl"));
  expected.replace(expected.find("@PATH@"), 6, path);
  EXPECT_EQ(expected, testkit::readFile(path));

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
  std::string expected = testkit::readFile(dataFile("pin-register.scl"));
  expected.replace(expected.find("@PATH@"), 6, path);
  EXPECT_EQ(expected, testkit::readFile(path));
  ASSERT_TRUE(fDlg->SaveWorkbook(fTemp.file("h.sbs")));
  const std::string golden = testkit::readFile(dataFile("pin-register.sbs"));
  EXPECT_EQ(golden, testkit::readFile(fTemp.file("h.sbs")).substr(0, golden.size()));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  toolkit = new pwx::Toolkit(argc, argv);
  int rc = RUN_ALL_TESTS();
  delete toolkit;
  return rc;
}
