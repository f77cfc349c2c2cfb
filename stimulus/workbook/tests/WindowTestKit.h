// The workbook in a real window: the component in a host form's tab control on
// the wx back end, with the environment's fakes, as the window tests share it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxUi.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {

class WorkbookWindowTest : public ::testing::Test {
 protected:
  // Skips without an X server; a derived SetUp returns when IsSkipped().
  void SetUp() override {
    REQUIRE_DISPLAY();
    fUi = std::make_unique<platform::ui::wx::WxUi>();
    platform::ui::setCurrent(fUi.get());
    fStim = new FakeStimCtrl;
    fHost = new FakeHost;
    fDlg = new QuilletDlg;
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

  // The component in a host form's tab control, set up as the environment does it.
  void startInHostTab(const std::string& title) {
    int32_t w = 0, h = 0;
    ASSERT_EQ(S_OK, fDlg->GetControlSize(&w, &h));
    platform::ui::FormSpec hostDecl{.title = title, .width = w + 16,
                                    .height = h + 40, .units = platform::ui::Units::Pixels};
    hostDecl.controls = {{.id = kHostTabs, .kind = platform::ui::ControlKind::TabControl,
                          .rect = {4, 4, w + 8, h + 32}}};
    fHostForm = fUi->createForm(hostDecl);
    ASSERT_EQ(S_OK, fDlg->SetHost(static_cast<IToolWindowHost*>(fHost.get())));
    ASSERT_EQ(S_OK, fDlg->CreateControlWindow(fHostForm.get(), kHostTabs));
    ASSERT_EQ(S_OK, fDlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStim.get()));
    ASSERT_EQ(S_OK, fDlg->RefreshDevice());
  }

  std::unique_ptr<platform::ui::wx::WxUi> fUi;
  std::unique_ptr<platform::ui::Form> fHostForm;
  com::ComPtr<FakeStimCtrl> fStim;
  com::ComPtr<FakeHost> fHost;
  com::ComPtr<QuilletDlg> fDlg;
};

}  // namespace quillet::test
