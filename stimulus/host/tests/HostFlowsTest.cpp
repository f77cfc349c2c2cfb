// stimhost's own flows with real input through the X server: the device
// picked in the Device box, the File menu's commands, and the component's Exit
// followed by Open or New; each checks what the person then sees or gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

namespace pwx = platform::ui::wx;
using platform::ui::Form;
using pwx::windowtest::RealInput;
using pwx::windowtest::shotPath;
using namespace stimhost;

using HostFlows = windowtest::HostWindowTest;

// The first register of `device`'s signals: the first name of every register list.
std::string firstRegister(HostModel& model) {
  std::vector<const Signal*> registers;
  if (!model.device() || !model.device()->signals().namesOfKind(17, registers) || registers.empty()) return "";
  return registers.front()->name;
}

// The device typed into the Device box and taken with Return; the component's
// device-change box (captioned `prompt`, none when nullptr) is answered with
// its default button.
void typeDevice(RealInput& in, Form& frame, const std::string& name, const char* prompt = nullptr) {
  in.clickControl(frame, FrameDevice);
  in.key('A', wxMOD_CONTROL);
  in.type(name);
  if (prompt) in.whenWindowOpens(prompt, {[](RealInput& r) { r.key(WXK_RETURN); }});
  in.key(WXK_RETURN);
  if (prompt) {
    EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "no device-change box";
  }
  in.settle();
}

// What the workbook's Advanced Pin / Register page puts into COND1's signal
// cell when its kind is set to SFR by a person.
std::string workbookSfrSignal(RealInput& in, HostSession& session) {
  Form& frame = session.frame();
  Form* shell = pwx::windowtest::formHolding(frame, quillet::IdPageTabs);
  if (!shell) return "<no workbook>";
  in.clickTab(*shell, quillet::IdPageTabs, quillet::AdvancedPinRegisterPage::kIndex);
  Form* page = pwx::windowtest::formHolding(frame, quillet::IdConditionsGrid);
  if (!page) return "<no page>";
  in.clickCell(*page, quillet::IdConditionsGrid, 1, quillet::CondKind);
  in.type("S");
  in.key(WXK_RETURN);
  return page->grid(quillet::IdConditionsGrid).text(1, quillet::CondSignal);
}

TEST_F(HostFlows, DeviceTypedIntoTheWindowGivesTheWorkbookItsLists) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, ""));
  RealInput in;
  typeDevice(in, session->frame(), "KM535T");
  ASSERT_TRUE(model().device().has_value());
  const std::string expected = firstRegister(model());
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected, workbookSfrSignal(in, *session));
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("flows-device-typed.png")));
  in.whenWindowOpens(quillet::kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

}  // namespace

namespace {

// What the controller's Name cell holds after a person typed `text` into it
// and pressed Return: the first pin or message register that `text` begins.
std::string controllerName(RealInput& in, HostSession& session, const std::string& text) {
  Form* form = session.componentForm();
  if (!form) return "<no controller>";
  in.doubleClickCell(*form, ravelin::IdGrid, 1, ravelin::ColName);
  in.type(text);
  in.key(WXK_RETURN);
  return form->grid(ravelin::IdGrid).text(1, ravelin::ColName);
}

TEST_F(HostFlows, DeviceTypedIntoTheWindowGivesTheControllerItsLists) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller, ""));
  RealInput in;
  typeDevice(in, session->frame(), "KH715B");
  EXPECT_EQ("RCREG", controllerName(in, *session, "RCR"));
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("flows-device-controller.png")));
  session->componentForm()->grid(ravelin::IdGrid).clearData();
  EXPECT_TRUE(session->close());
}

}  // namespace
