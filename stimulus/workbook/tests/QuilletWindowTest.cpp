// The workbook in real windows under a private X server: dialog 1211 inside a
// host's tab control with its five pages and buttons, and the signal picker;
// screenshots go to the build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/wx/WxUi.h"
#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace {

using namespace quillet;
using namespace quillet::test;
namespace pwx = platform::ui::wx;

pwx::Toolkit* toolkit = nullptr;

std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  std::filesystem::path d = dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(d);
  return (d / name).string();
}

class QuilletWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!toolkit || !toolkit->ok()) GTEST_SKIP() << "no X server could be started (is xvfb-run installed?)";
    fUi = std::make_unique<pwx::WxUi>();
    platform::ui::setCurrent(fUi.get());
    fStim = new FakeStimCtrl;
    fStim->setNames(15, {{"PORTB", 8}, {"ADCON0", 8}});
    fStim->setNames(8, {{"RB0", 1}, {"RB1", 1}});
    fHost = new FakeHost;
    fDlg = new QuilletDlg;
  }
  void TearDown() override {
    if (fDlg) {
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

  std::unique_ptr<pwx::WxUi> fUi;
  std::unique_ptr<platform::ui::Form> fHostForm;
  com::ComPtr<FakeStimCtrl> fStim;
  com::ComPtr<FakeHost> fHost;
  com::ComPtr<QuilletDlg> fDlg;
};

TEST_F(QuilletWindow, WorkbookInTheHostsTab) {
  int32_t w = 0, h = 0;
  ASSERT_EQ(S_OK, fDlg->GetControlSize(&w, &h));
  platform::ui::FormSpec hostDecl{.title = "SCL Workbook - stimulus", .width = w + 16,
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
  platform::ui::Form& dialog = *fDlg->window();
  EXPECT_TRUE(dialog.isShown());
  EXPECT_EQ(5, dialog.itemCount(IdPageTabs));
  for (int id : {IdGenerateButton, IdDeleteRowButton, IdSaveButton, IdExitButton, IdHelpButton}) {
    const platform::ui::Rect r = dialog.controlRect(id);
    EXPECT_GT(r.w, 0) << id;
    EXPECT_GT(r.y, dialog.controlRect(IdPageTabs).y + dialog.controlRect(IdPageTabs).h - 1) << id;
  }
  EXPECT_TRUE(fDlg->clockStimulus().window() != nullptr);
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1211.png")));
  dialog.setSelection(IdPageTabs, 2);
  pwx::settle();
  EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("quillet-1211-clock.png")));
}

TEST_F(QuilletWindow, SignalPicker) {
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

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  toolkit = new pwx::Toolkit(argc, argv);
  int rc = RUN_ALL_TESTS();
  delete toolkit;
  return rc;
}
