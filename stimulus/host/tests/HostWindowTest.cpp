// stimhost's frame in a real window under a private X server, with the
// workbook inside it, driven by keys and clicks sent through the X server;
// the screenshots go to the build's screenshots folder.
#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/wx.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

namespace pwx = platform::ui::wx;
using platform::ui::Form;
using pwx::windowtest::shotPath;
using namespace stimhost;

using HostWindow = windowtest::HostWindowTest;

// A click in the middle of a control, as the user makes it.
void click(Form& form, int id) {
  platform::ui::Rect screen = form.screenRect(), r = form.controlRect(id);
  wxUIActionSimulator user;
  user.MouseMove(screen.x + r.x + r.w / 2, screen.y + r.y + r.h / 2);
  pwx::settle();
  user.MouseClick();
  pwx::settle();
}

// The pointer on the frame, so that keys reach it without a window manager.
void pointAtFrame(Form& frame) {
  platform::ui::Rect screen = frame.screenRect();
  wxUIActionSimulator().MouseMove(screen.x + screen.w / 2, screen.y + screen.h - 4);
  pwx::settle();
}

void press(int key, int modifiers = wxMOD_NONE) {
  wxUIActionSimulator().Char(key, modifiers);
  pwx::settle();
}

TEST_F(HostWindow, WorkbookInItsFrame) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  Form& frame = session->frame();
  EXPECT_TRUE(frame.isShown());
  EXPECT_EQ(frame.itemText(FrameDevice, frame.selection(FrameDevice)), "KM535T");
  // The host's commands are in its menu bar: the only buttons are the component's.
  wxWindow* window = pwx::wxForm(frame).window();
  auto* bar = static_cast<wxFrame*>(window)->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  for (const char* item : {"New", "Open...", "Save", "Save Project", "Exit", "Close"})
    EXPECT_NE(bar->FindMenuItem("File", item), wxNOT_FOUND) << item;
  std::vector<wxWindow*> todo = {window};
  while (!todo.empty()) {
    wxWindow* w = todo.back();
    todo.pop_back();
    if (dynamic_cast<wxButton*>(w)) {
      EXPECT_NE(pwx::WxForm::owning(w, nullptr), &pwx::wxForm(frame)) << w->GetLabel() << " is a button of the host";
    }
    for (wxWindow* child : w->GetChildren()) todo.push_back(child);
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("stimhost-quillet.png")));
  EXPECT_TRUE(session->close());
}

TEST_F(HostWindow, WithoutADeviceTheDeviceBoxTakesTypingAhead) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, ""));
  Form& frame = session->frame();
  EXPECT_EQ(frame.focusedControl(), FrameDevice);
  // The first device of the sorted list that starts with the typed letters.
  std::vector<std::string> names;
  for (const auto& row : kDeviceList) names.push_back(row.name);
  std::sort(names.begin(), names.end());
  auto first = std::find_if(names.begin(), names.end(), [](const std::string& n) { return n.rfind("KM5", 0) == 0; });
  ASSERT_NE(first, names.end());
  pointAtFrame(frame);
  wxUIActionSimulator().Text("km5");
  pwx::settle();
  EXPECT_EQ(frame.text(FrameDevice), *first);
  press(WXK_RETURN);
  ASSERT_TRUE(model().device().has_value()) << "Enter took no device";
  EXPECT_EQ(model().device()->name(), *first);
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("stimhost-device-typed.png")));
  EXPECT_TRUE(session->close());
}

TEST_F(HostWindow, NewAfterTheComponentsExitOpensAFreshOne) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  Form& frame = session->frame();
  ASSERT_NE(session->componentForm(), nullptr);
  click(*session->componentForm(), quillet::IdExitButton);
  EXPECT_EQ(session->closeCallbacks(), 1) << "the component's Exit did not close its window";
  pointAtFrame(frame);
  press('N', wxMOD_CONTROL);
  Form* fresh = session->componentForm();
  ASSERT_NE(fresh, nullptr) << "Ctrl+N after Exit brought no component back";
  EXPECT_TRUE(fresh->isShown());
  EXPECT_TRUE(frame.isEnabled(FrameTabs));
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("stimhost-new-after-exit.png")));
  // Ctrl+Q ends the host.
  press('Q', wxMOD_CONTROL);
  EXPECT_TRUE(session->closed());
}

}  // namespace
