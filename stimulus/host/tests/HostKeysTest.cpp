// stimhost's own controls from the keyboard alone, through the X server, with
// each component shown: Tab from the component reaches the Device box, a
// device typed there brings the component's question, answered with a key,
// and Tab goes on through the log and back into the component. Keys are typed
// by a hand of their own (typeApart), which never waits for the window.
#include <wx/window.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using platform::ui::Grid;

struct ReachCase {
  const char* what;
  ComponentKind kind;
  int grid, col;                      // a cell of the component's grid, where a person starts
  std::vector<std::string> toDevice;  // from there to the Device box
  const char* question;               // the caption of the component's device-change box
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.what; }

const ReachCase kReachCases[] = {
    // Ctrl+Tab leaves the grid for Generate; Delete Row, Save, Exit and Help follow.
    {"workbook", ComponentKind::Workbook, quillet::IdActionTable, 0, {"ctrl+Tab", "Tab", "Tab", "Tab", "Tab", "Tab"},
     "SCL Generator"},
    // Ctrl+Tab leaves the grid for Delete row; Save Scenario, Exit and Help follow.
    {"controller", ComponentKind::Controller, ravelin::IdGrid, ravelin::ColName, {"ctrl+Tab", "Tab", "Tab", "Tab", "Tab"},
     "Stimulus Controller"},
};

class HostKeys : public HostWindowTest, public ::testing::WithParamInterface<ReachCase> {
 protected:
  Form& frame() { return session->frame(); }
  // Whether the keyboard is on a control inside the component's window.
  bool inComponent() {
    Form* component = session->componentForm();
    wxWindow* focus = wxWindow::FindFocus();
    return component && focus && pwx::wxForm(*component).window()->IsDescendant(focus);
  }
  // Where the keyboard is, for a failure's message.
  std::string keyboard() {
    int id = -1;
    pwx::WxForm* f = pwx::WxForm::owning(wxWindow::FindFocus(), &id);
    return f ? "control " + std::to_string(id) + " of \"" + f->title() + "\"" : "none of ours";
  }
};

// Tab from the component reaches the Device box, then the log, then the
// component again; Shift+Tab from its first control goes back through the
// frame's tabs and the log to the Device box, where the device typed brings
// the component's word on the change, met with a key.
TEST_P(HostKeys, TheDeviceBoxAndTheLogAreReachedFromTheComponent) {
  const ReachCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(c.kind));
  RealInput in;
  Form* component = session->componentForm();
  ASSERT_NE(nullptr, component);
  in.clickCell(*pwx::windowtest::formHolding(*component, c.grid), c.grid, 1, c.col);
  ASSERT_TRUE(in.waitUntil([&] { return inComponent(); })) << "the component has not the keyboard";
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::function<bool()> reached;
  } kSteps[] = {
      {"Tab from the component", c.toDevice, [&] { return frame().focusedControl() == FrameDevice; }},
      {"Tab from the Device box", {"Tab"}, [&] { return frame().focusedControl() == FrameLog; }},
      {"Tab from the log and the frame's tabs", {"Tab", "Tab"},
       [&] { return inComponent() && component->focusedControl() == component->tabStops().front(); }},
      {"Shift+Tab from the component's first control", {"shift+Tab"},
       [&] { return frame().focusedControl() == FrameTabs; }},
      {"Shift+Tab from the frame's tabs and the log", {"shift+Tab", "shift+Tab"},
       [&] { return frame().focusedControl() == FrameDevice; }},
  };
  for (const auto& step : kSteps) {
    in.typeApart(step.keys, 120);
    ASSERT_TRUE(in.waitUntil([&] { return in.keysSent() && step.reached(); }, 10000))
        << step.what << " reached " << keyboard();
  }
  // Nothing typed yet: the component says it resets, and Return is its OK.
  in.whenWindowOpens(c.question, {[](RealInput& r) { r.key(WXK_RETURN); }});
  in.typeApart({"ctrl+a", "K", "E", "5", "0", "0", "A", "Return"}, 120);
  ASSERT_TRUE(in.waitUntil([&] { return in.keysSent() && in.answered(); }, 15000))
      << "no device-change box; the keyboard is on " << keyboard();
  EXPECT_TRUE(in.waitUntil([&] { return model().device() && model().device()->name() == "KE500A"; }))
      << "the device is " << (model().device() ? model().device()->name() : "none");
  in.settle();
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath(std::string("host-keys-") + c.what + ".png")));
  EXPECT_TRUE(session->close());
}

INSTANTIATE_TEST_SUITE_P(Components, HostKeys, ::testing::ValuesIn(kReachCases),
                         [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.what); });

}  // namespace
