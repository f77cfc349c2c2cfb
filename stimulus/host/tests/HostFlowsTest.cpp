// stimhost's own flows with real input through the X server: the device
// picked in the Device box, the File menu's commands, and the component's Exit
// followed by Open or New; each checks what the person then sees or gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "stimulus/workbook/pages/PinRegisterActionsPage.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;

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

// What a register page shows in the register cell of its first row once a person typed `start` there and
// pressed Return: the first register of its list that `start` begins.
std::string typedRegister(RealInput& in, Form& frame, Form& shell, int tab, int gridId, const std::string& start) {
  in.clickTab(shell, quillet::IdPageTabs, tab);
  Form* page = pwx::windowtest::formHolding(frame, gridId);
  if (!page) return "<no page>";
  in.clickCell(*page, gridId, 1, quillet::RegisterAccessPage::ColRegVar);
  in.type(start);
  in.key(WXK_RETURN);
  return page->grid(gridId).text(1, quillet::RegisterAccessPage::ColRegVar);
}

// The workbook's register lists as a person meets them: COND1's signal once
// its kind is set to SFR on Advanced Pin / Register, and the register that
// the first three letters of `first` complete to on Register Injection (the
// same register on Register Trace would be refused as used).
std::string workbookRegisters(RealInput& in, HostSession& session, const std::string& first) {
  Form& frame = session.frame();
  Form* shell = pwx::windowtest::formHolding(frame, quillet::IdPageTabs);
  if (!shell) return "<no workbook>";
  in.clickTab(*shell, quillet::IdPageTabs, quillet::AdvancedPinRegisterPage::kIndex);
  Form* page = pwx::windowtest::formHolding(frame, quillet::IdConditionsGrid);
  if (!page) return "<no page>";
  in.clickCell(*page, quillet::IdConditionsGrid, 1, quillet::CondKind);
  in.type("S");
  in.key(WXK_RETURN);
  return page->grid(quillet::IdConditionsGrid).text(1, quillet::CondSignal) + " " +
         typedRegister(in, frame, *shell, quillet::RegisterInjectionPage::kIndex, quillet::RegisterInjectionPage::kGridId,
                       first.substr(0, 3));
}

// What the controller's Name cell holds after a person typed "RCR" into it
// and pressed Return: the message register RCREG when the controller has the
// device's names.
std::string controllerRegisters(RealInput& in, HostSession& session) {
  Form* form = session.componentForm();
  if (!form) return "<no controller>";
  in.doubleClickCell(*form, ravelin::IdGrid, 1, ravelin::ColName);
  in.type("RCR");
  in.key(WXK_RETURN);
  const std::string name = form->grid(ravelin::IdGrid).text(1, ravelin::ColName);
  form->grid(ravelin::IdGrid).clearData();
  return name;
}

// A click on a cell sent with the answer to the device-change box, while the
// workbook is rebuilt for the new device, and the keys typed next reach that
// cell of the rebuilt workbook.
TEST_F(HostFlows, ClickAndTypeRightAfterTheDeviceBox) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, "KM535T"));
  Form& frame = session->frame();
  Form* page = pwx::windowtest::formHolding(frame, quillet::IdActionTable);
  ASSERT_NE(nullptr, page);
  RealInput in;
  const pwx::windowtest::ScreenPoint cell = in.cellPoint(*page, quillet::IdActionTable, 2, 0);
  in.clickControl(frame, FrameDevice);
  in.key('A', wxMOD_CONTROL);
  in.type("KH715B");
  in.whenWindowOpens(quillet::kMessageCaption, {[cell](RealInput& r) {
                       r.atOnce([cell](RealInput& q) { q.key(WXK_RETURN); q.clickAt(cell); }, false);
                     }});
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "no device-change box";
  // The keys come once the focus is back in the frame: under a window manager
  // keys sent before would go to the box.
  in.type("25");
  in.key(WXK_RETURN);
  in.waitUntil([&] {
    page = pwx::windowtest::formHolding(frame, quillet::IdActionTable);
    return model().device()->name() == "KH715B" && page && page->grid(quillet::IdActionTable).text(2, 0) == "25";
  });
  ASSERT_EQ("KH715B", model().device()->name());
  ASSERT_NE(nullptr, page);
  EXPECT_EQ("25", page->grid(quillet::IdActionTable).text(2, 0));
  EXPECT_EQ(quillet::IdActionTable, page->focusedControl());
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("flows-device-box-then-click.png")));
  in.whenWindowOpens(quillet::kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

struct DeviceFlow {
  const char* name;
  ComponentKind kind;
  const char* start;  // the device the host starts on, "" for none
  bool afterExit;     // the component's Exit first, New after the device
  const char* device;
};

void PrintTo(const DeviceFlow& flow, std::ostream* out) { *out << flow.name; }

class DevicePicked : public windowtest::HostWindowTest, public testing::WithParamInterface<DeviceFlow> {};

TEST_P(DevicePicked, TheComponentHasItsLists) {
  const DeviceFlow flow = GetParam();
  const bool workbook = flow.kind == ComponentKind::Workbook;
  const char* caption = workbook ? quillet::kMessageCaption : ravelin::kCaption;
  ASSERT_NO_FATAL_FAILURE(open(flow.kind, flow.start));
  Form& frame = session->frame();
  RealInput in;
  if (flow.afterExit) {
    in.clickControl(*session->componentForm(), workbook ? int{quillet::IdExitButton} : int{ravelin::IdExitButton});
    ASSERT_EQ(nullptr, session->componentForm());
  }
  // The component's device-change box comes when it is open and knew a device.
  typeDevice(in, frame, flow.device, !flow.afterExit && *flow.start ? caption : nullptr);
  ASSERT_TRUE(model().device().has_value());
  ASSERT_EQ(flow.device, model().device()->name());
  if (flow.afterExit) {
    in.moveTo(in.controlCentre(frame, FrameLog));
    in.key('N', wxMOD_CONTROL);
    ASSERT_NE(nullptr, session->componentForm());
  }
  const std::string first = firstRegister(model());
  if (workbook) {
    EXPECT_EQ(first + " " + first, workbookRegisters(in, *session, first));
  } else {
    EXPECT_EQ("RCREG", controllerRegisters(in, *session));
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath(std::string("flows-device-") + flow.name + ".png")));
  in.whenWindowOpens(caption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

constexpr DeviceFlow kDeviceFlows[] = {
    {"WorkbookWithoutDevice", ComponentKind::Workbook, "", false, "KM535T"},
    {"WorkbookChangedDevice", ComponentKind::Workbook, "KM535T", false, "KH715B"},
    {"WorkbookAfterExit", ComponentKind::Workbook, "KM535T", true, "KE2438B"},
    {"ControllerWithoutDevice", ComponentKind::Controller, "", false, "KH715B"},
    {"ControllerChangedDevice", ComponentKind::Controller, "KM535T", false, "KE2438B"},
    {"ControllerAfterExit", ComponentKind::Controller, "", true, "KM535T"},
};
INSTANTIATE_TEST_SUITE_P(HostFlows, DevicePicked, testing::ValuesIn(kDeviceFlows),
                         [](const testing::TestParamInfo<DeviceFlow>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// --- the component's Exit, answered, then the host's Open or New -------------------------

enum class Answer { Yes, No, Cancel };
enum class Then { Open, New };

struct ExitFlow {
  ComponentKind kind;
  Answer answer;
  Then then;
};

std::string flowName(const ExitFlow& f) {
  static const char* answers[] = {"Yes", "No", "Cancel"};
  return std::string(f.kind == ComponentKind::Workbook ? "Workbook" : "Controller") + "Exit" +
         answers[static_cast<int>(f.answer)] + "Then" + (f.then == Then::Open ? "Open" : "New");
}

void PrintTo(const ExitFlow& flow, std::ostream* out) { *out << flowName(flow); }

// What the flows need of each component: its box caption, its Exit button,
// its files, and one cell that a person fills.
struct ComponentFace {
  const char* caption;
  int exitButton;
  const char* extension;
  const char* savedFile;  // the file that saving the typed work writes
  int grid, row, col;
  std::vector<std::pair<int, std::string>> typed;  // column, text typed into the row
  std::string filled;                              // what the cell shows then
};

const ComponentFace& faceOf(ComponentKind kind) {
  static const ComponentFace workbook{quillet::kMessageCaption, quillet::IdExitButton, "sbs",
                                      "stimulus/host/tests/data/one-time-workbook.sbs",
                                      quillet::IdActionTable, 2, 0, {{0, "42"}}, "42"};
  static const ComponentFace controller{ravelin::kCaption, ravelin::IdExitButton, "stc",
                                        "stimulus/host/tests/data/one-row-scenario.stc",
                                        ravelin::IdGrid, 1, ravelin::ColName,
                                        {{ravelin::ColName, "RB0"}, {ravelin::ColAction, "Tog"}}, "RB0"};
  return kind == ComponentKind::Workbook ? workbook : controller;
}

// The component's form that holds the face's grid; nullptr when the component shows none.
Form* cellForm(HostSession& session, const ComponentFace& face) {
  return session.componentForm() ? pwx::windowtest::formHolding(session.frame(), face.grid) : nullptr;
}

std::string cellShown(HostSession& session, const ComponentFace& face) {
  Form* form = cellForm(session, face);
  return form ? form->grid(face.grid).text(face.row, face.col) : "<no component>";
}

RealInput::Step answerKey(Answer answer) {
  switch (answer) {
    case Answer::Yes: return [](RealInput& r) { r.key('Y', wxMOD_ALT); };
    case Answer::No: return [](RealInput& r) { r.key('N', wxMOD_ALT); };
    default: return [](RealInput& r) { r.key(WXK_ESCAPE); };
  }
}

// The pointer on the frame's log, so that the menu's keys reach the frame without a window manager.
void pointAtFrame(RealInput& in, Form& frame) { in.moveTo(in.controlCentre(frame, FrameLog)); }

// A component opened and its cells filled by a person, as the face says.
class WorkTest : public windowtest::HostWindowTest {
 protected:
  void openWithWork(ComponentKind kind, RealInput& in) {
    const ComponentFace& face = faceOf(kind);
    ASSERT_NO_FATAL_FAILURE(open(kind));
    for (const auto& [col, text] : face.typed) {
      in.doubleClickCell(*cellForm(*session, face), face.grid, face.row, col);
      in.type(text);
      in.key(WXK_RETURN);
    }
    ASSERT_EQ(face.filled, cellShown(*session, face));
  }
};

class ExitThen : public WorkTest, public testing::WithParamInterface<ExitFlow> {};

TEST_P(ExitThen, OpenOrNewShowsWhatTheHostHolds) {
  const ExitFlow flow = GetParam();
  const ComponentFace& face = faceOf(flow.kind);
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openWithWork(flow.kind, in));
  Form& frame = session->frame();
  testkit::TempDir dir;
  // The file Open takes later: the Yes writes it, else the batch save.
  const std::string file = dir.file(std::string("work.") + face.extension);
  if (flow.answer != Answer::Yes) {
    ASSERT_EQ(S_OK, session->saveAs(file));
  }

  in.whenWindowOpens(face.caption, {answerKey(flow.answer)});
  if (flow.answer == Answer::Yes) in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(file));
  in.clickControl(*session->componentForm(), face.exitButton);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "Exit asked nothing";
  in.settle();
  const bool exited = flow.answer != Answer::Cancel;
  EXPECT_EQ(exited, session->componentForm() == nullptr);
  ASSERT_TRUE(testkit::exists(file));
  if (flow.answer == Answer::Yes) {
    EXPECT_EQ(testkit::readFile(testkit::sourcePath(face.savedFile)), testkit::readFile(file));
  }

  // The component still open asks about its work first: it was saved already.
  if (!exited) in.whenWindowOpens(face.caption, {answerKey(Answer::No)});
  pointAtFrame(in, frame);
  if (flow.then == Then::Open) {
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(file));
    in.key('O', wxMOD_CONTROL);
  } else {
    in.key('N', wxMOD_CONTROL);
  }
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "a box or the Open dialog did not come";
  in.settle();
  ASSERT_NE(session->componentForm(), nullptr) << "the window shows no component";
  EXPECT_TRUE(session->componentForm()->isShown());
  EXPECT_TRUE(frame.isEnabled(FrameTabs));
  EXPECT_EQ(flow.then == Then::Open ? face.filled : "", cellShown(*session, face));
  if (flow.then == Then::Open) {
    EXPECT_NE(std::string::npos, frame.title().find("work.")) << frame.title();
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("flows-" + flowName(flow) + ".png")));
  in.whenWindowOpens(face.caption, {answerKey(Answer::No)});
  EXPECT_TRUE(session->close());
}


constexpr ComponentKind kW = ComponentKind::Workbook, kC = ComponentKind::Controller;
INSTANTIATE_TEST_SUITE_P(HostFlows, ExitThen,
                         testing::Values(ExitFlow{kW, Answer::Yes, Then::Open}, ExitFlow{kW, Answer::Yes, Then::New},
                                         ExitFlow{kW, Answer::No, Then::Open}, ExitFlow{kW, Answer::No, Then::New},
                                         ExitFlow{kW, Answer::Cancel, Then::Open},
                                         ExitFlow{kW, Answer::Cancel, Then::New},
                                         ExitFlow{kC, Answer::Yes, Then::Open}, ExitFlow{kC, Answer::Yes, Then::New},
                                         ExitFlow{kC, Answer::No, Then::Open}, ExitFlow{kC, Answer::No, Then::New},
                                         ExitFlow{kC, Answer::Cancel, Then::Open},
                                         ExitFlow{kC, Answer::Cancel, Then::New}),
                         [](const testing::TestParamInfo<ExitFlow>& info) { return flowName(info.param); });

}  // namespace

namespace {

// --- the host's own File menu on a component holding work -----------------------------------

enum class Command { Save, New, Close };

struct MenuFlow {
  ComponentKind kind;
  Command command;
};

std::string menuFlowName(const MenuFlow& f) {
  static const char* commands[] = {"Save", "New", "Close"};
  return std::string(f.kind == ComponentKind::Workbook ? "Workbook" : "Controller") +
         commands[static_cast<int>(f.command)];
}

void PrintTo(const MenuFlow& flow, std::ostream* out) { *out << menuFlowName(flow); }

class MenuCommand : public WorkTest, public testing::WithParamInterface<MenuFlow> {};

// Save writes the work through the Save As dialog; New asks about it ("No")
// and empties the component; Close asks ("No") and ends the host.
TEST_P(MenuCommand, ActsOnTheWork) {
  const MenuFlow flow = GetParam();
  const ComponentFace& face = faceOf(flow.kind);
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openWithWork(flow.kind, in));
  Form& frame = session->frame();
  testkit::TempDir dir;
  const std::string file = dir.file(std::string("saved.") + face.extension);
  pointAtFrame(in, frame);
  switch (flow.command) {
    case Command::Save:
      in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(file));
      in.key('S', wxMOD_CONTROL);
      break;
    case Command::New:
      in.whenWindowOpens(face.caption, {answerKey(Answer::No)});
      in.key('N', wxMOD_CONTROL);
      break;
    case Command::Close:
      in.whenWindowOpens(face.caption, {answerKey(Answer::No)});
      in.key('Q', wxMOD_CONTROL);
      break;
  }
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "no box or dialog came";
  in.settle();
  if (flow.command == Command::Close) {
    EXPECT_TRUE(session->closed());
    return;
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("flows-" + menuFlowName(flow) + ".png")));
  if (flow.command == Command::Save) {
    ASSERT_TRUE(testkit::exists(file));
    EXPECT_EQ(testkit::readFile(testkit::sourcePath(face.savedFile)), testkit::readFile(file));
    EXPECT_EQ(face.filled, cellShown(*session, face));
  } else {
    EXPECT_EQ("", cellShown(*session, face));
  }
  in.whenWindowOpens(face.caption, {answerKey(Answer::No)});
  EXPECT_TRUE(session->close());
}

INSTANTIATE_TEST_SUITE_P(HostFlows, MenuCommand,
                         testing::Values(MenuFlow{kW, Command::Save}, MenuFlow{kW, Command::New},
                                         MenuFlow{kW, Command::Close}, MenuFlow{kC, Command::Save},
                                         MenuFlow{kC, Command::New}, MenuFlow{kC, Command::Close}),
                         [](const testing::TestParamInfo<MenuFlow>& info) { return menuFlowName(info.param); });

}  // namespace
