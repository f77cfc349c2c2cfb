#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "platform/com/OleString.h"
#include "platform/com/TaskMemory.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/host/HostSession.h"
#include "stimulus/host/StimHostApp.h"
#include "tests/support/TestKit.h"

using namespace stimhost;
namespace ui = platform::ui;
namespace headless = platform::ui::headless;

namespace {

HostPaths buildPaths() { return {KV_BUILD_DIR "/share/korvid", KV_BUILD_DIR "/lib/korvid"}; }

// Each test works with its own registry and settings, and ends with every COM
// object and task-allocated string gone.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVID_REGISTRY", fDir.file("registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", fDir.path().c_str(), 1);
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    setenv("TZ", "UTC", 1);
    fObjects = com::liveObjectCount();
    fStrings = com::liveTaskAllocations();
  }
  void TearDown() override {
    EXPECT_EQ(com::liveObjectCount(), fObjects);
    EXPECT_EQ(com::liveTaskAllocations(), fStrings);
  }
  testkit::TempDir fDir;
  long fObjects = 0, fStrings = 0;
};

std::vector<std::string> stimNames(IStimCtrl& stim, StimNameKind kind) {
  std::vector<std::string> out;
  com::ComPtr<IEnumStimSignals> e;
  if (FAILED(stim.GetStimNames(kind, e.put()))) return {"<failed>"};
  e->Reset();
  for (;;) {
    IStimSignal* s = nullptr;
    ULONG fetched = 0;
    e->Next(1, &s, &fetched);
    if (fetched == 0) break;
    LPOLESTR name = nullptr;
    s->Name(&name);
    out.push_back(com::toUtf8(com::takeTaskString(name)));
    s->Release();
  }
  return out;
}

}  // namespace

TEST_F(HostTest, SimulatorStandInAnswersFromTheSignalsAndLogsScl) {
  HostModel model(buildPaths().dataDir, "");
  std::string error;
  ASSERT_TRUE(model.selectDevice("km535t", error)) << error;
  EXPECT_EQ(model.device()->name(), "KM535T");
  EXPECT_NE(model.signalsSource().find("km535t.signals"), std::string::npos);
  {
    com::ComPtr<SimStimCtrl> stim = new SimStimCtrl(&model.device()->signals(), model.log());
    EXPECT_EQ(stimNames(*stim.get(), 4), std::vector<std::string>{"RCREG"});
    EXPECT_EQ(stimNames(*stim.get(), 8).front(), "RA0");
    EXPECT_EQ(stimNames(*stim.get(), 10), std::vector<std::string>{"<failed>"});
    uint32_t type = 0, width = 0;
    EXPECT_EQ(stim->GetSFRFieldType(u"PORTB.RB", &type, &width), S_OK);
    EXPECT_EQ(std::make_pair(type, width), std::make_pair(101u, 8u));
    EXPECT_TRUE(FAILED(stim->GetSFRFieldType(u"RB0", &type, &width)));
    LPOLESTR name = nullptr;
    ASSERT_EQ(stim->GetSFRName(0x86, &name), S_OK);
    EXPECT_EQ(com::toUtf8(com::takeTaskString(name)), "TRISB");
    EXPECT_TRUE(FAILED(stim->GetSFRName(0x7F, &name)));
    BOOL reserved = 0;
    stim->IsSCLReservedWord(u"Wait", &reserved);
    EXPECT_TRUE(reserved);
    stim->AppendSCL(u"testbench for \"km535t\" is");
    stim->AttachSCL(u"/tmp/a.scl");
    stim->DetachSCL();
  }
  EXPECT_EQ(model.log().entries(),
            (std::vector<std::string>{"AppendSCL\ntestbench for \"km535t\" is", "AttachSCL /tmp/a.scl",
                                      "DetachSCL"}));
  EXPECT_FALSE(model.selectDevice("NOSUCH", error));
  EXPECT_EQ(error, "unknown device \"NOSUCH\"");
}

// The environment's side of a workbook's life: created through its factory,
// SetHost (advise), Initialize, RefreshDevice, a device change, symbol
// events, QueryClose and ReleaseHost, and the close callback once.
TEST_F(HostTest, WorkbookLifecycle) {
  headless::HeadlessUi ui;
  ui::setCurrent(&ui);
  HostModel model(buildPaths().dataDir, "");
  std::string error;
  ASSERT_TRUE(model.selectDevice("KM535T", error)) << error;
  {
    HostSession session(model, ui, ComponentKind::Workbook);
    ASSERT_TRUE(session.create(modulePath(buildPaths(), ComponentKind::Workbook), error)) << error;
    ASSERT_TRUE(session.start(error)) << error;
    EXPECT_EQ(session.frame().title(), "stimhost - SCL Workbook");
    ASSERT_NE(session.componentForm(), nullptr);
    EXPECT_EQ(session.host().sinkCount(), 1u);
    EXPECT_TRUE(session.reloadSymbols("", HostEventSymbolsChanged, error));

    ASSERT_TRUE(session.switchDevice("KH715B", error)) << error;
    ASSERT_EQ(ui.script().boxes().size(), 1u);
    EXPECT_EQ(ui.script().boxes()[0].decl.text, "Device has changed and SCL Generator will be reset.");

    EXPECT_TRUE(session.close());
    EXPECT_TRUE(session.closed());
    EXPECT_EQ(session.closeCallbacks(), 1);
  }
  ui::setCurrent(nullptr);
}

// The frame's own commands and its Device box, played by a headless user.
TEST_F(HostTest, FrameMenuAndDeviceBox) {
  headless::HeadlessUi ui;
  ui::setCurrent(&ui);
  HostModel model(buildPaths().dataDir, "");
  std::string error;
  {
    HostSession session(model, ui, ComponentKind::Workbook);
    ASSERT_TRUE(session.create(modulePath(buildPaths(), ComponentKind::Workbook), error)) << error;
    ASSERT_TRUE(session.start(error)) << error;
    ui::Form& frame = session.frame();
    headless::FormDriver user(frame);
    // Without a device the Device box has the focus; typing completes a name, Enter takes it.
    EXPECT_EQ(frame.focusedControl(), FrameDevice);
    user.type(FrameDevice, "kh7");
    EXPECT_EQ(frame.text(FrameDevice).rfind("KH7", 0), 0u) << frame.text(FrameDevice);
    const std::string completed = frame.text(FrameDevice);
    user.pressKey(ui::KeyReturn);
    ASSERT_TRUE(model.device().has_value());
    EXPECT_EQ(model.device()->name(), completed);
    // A name that is no device gives the field back to the device in use.
    user.type(FrameDevice, "nonesuch");
    user.pressKey(ui::KeyReturn);
    EXPECT_EQ(frame.text(FrameDevice), completed);

    // The component's Exit leaves the frame; New from the menu opens a fresh component.
    EXPECT_EQ(session.mode(3), S_OK);
    EXPECT_EQ(session.closeCallbacks(), 1);
    EXPECT_EQ(session.componentForm(), nullptr);
    user.chooseMenu(FrameNew);
    ASSERT_NE(session.componentForm(), nullptr);
    EXPECT_TRUE(frame.isEnabled(FrameTabs));
    EXPECT_EQ(session.host().sinkCount(), 1u);
    user.chooseMenu(FrameClose);
    EXPECT_TRUE(session.closed());
  }
  ui::setCurrent(nullptr);
}

TEST_F(HostTest, OptionsAreParsedInOrder) {
  HostOptions o;
  std::string error;
  ASSERT_TRUE(parseHostOptions({"--device", "KM535T", "--open", "a.sbs", "--generate", "a.scl",
                                "--scl-log", "log.txt", "quillet"},
                               o, error))
      << error;
  EXPECT_EQ(o.device, "KM535T");
  EXPECT_EQ(o.sclLog, "log.txt");
  ASSERT_EQ(o.actions.size(), 2u);
  EXPECT_EQ(o.actions[0].kind, HostAction::Open);
  EXPECT_EQ(o.actions[1].path, "a.scl");

  struct Case {
    std::vector<std::string> args;
    const char* error;
  } bad[] = {
      {{"--device"}, "--device needs a value"},
      {{"--frobnicate", "quillet"}, "unknown argument \"--frobnicate\""},
      {{"--open", "x"}, "name the component: quillet or ravelin"},
      {{"--generate", "x.scl", "ravelin"}, "--generate is a command of the workbook (quillet)"},
      {{"--import", "x.sti", "quillet"}, "--import is a command of the controller (ravelin)"},
      {{"quillet", "ravelin"}, "unknown argument \"ravelin\""},
  };
  for (const auto& c : bad) {
    HostOptions opt;
    EXPECT_FALSE(parseHostOptions(c.args, opt, error));
    EXPECT_EQ(error, c.error);
  }
}

// Batch use through the real program: boxes on standard error, status 1 when
// a command fails, nothing written that was not asked for.
TEST_F(HostTest, BatchThroughTheProgram) {
  const std::string stimhost = testkit::toolPath("stimhost");
  auto r = testkit::run(stimhost, {"--device", "KM535T", "--open", fDir.file("missing.sbs"), "quillet"},
                        fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("SCL Generator (error): Error loading SCL Generator Workbook."), std::string::npos)
      << r.err;

  r = testkit::run(stimhost, {"--device", "KM535T", "--generate", fDir.file("x.scl"), "quillet"},
                   fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Nothing to generate. Please define something first."), std::string::npos);
  EXPECT_FALSE(testkit::exists(fDir.file("x.scl")));

  r = testkit::run(stimhost, {"--device", "NOSUCH", "--open", "x", "quillet"}, fDir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "stimhost: unknown device \"NOSUCH\"\n");

  r = testkit::run(stimhost, {"quillet"}, fDir.path(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.status, 1);
}

// The controller's import of an older stimulus file in batch use: a new SCL file
// beside it, refused the second time unless --overwrite is given.
TEST_F(HostTest, ControllerImportsInBatch) {
  const std::string stimhost = testkit::toolPath("stimhost");
  testkit::writeFile(fDir.file("a.sti"), "CYCLE RB0 RB1 ;\n10 1 0 ; start\n");
  const std::map<std::string, std::string> env = {{"KORVID_REGISTRY", fDir.file("registry")}};
  auto r = testkit::run(stimhost, {"--device", "KM535T", "--import", "a.sti", "ravelin"}, fDir.path(), env);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string scl = testkit::readFile(fDir.file("a.scl"));
  EXPECT_NE(scl.find("testbench for \"km535t\" is"), std::string::npos) << scl;
  EXPECT_NE(scl.find("RB0 <= '1';"), std::string::npos) << scl;

  r = testkit::run(stimhost, {"--device", "KM535T", "--import", "a.sti", "ravelin"}, fDir.path(), env);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Failed to Import old stimulus file a.sti"), std::string::npos) << r.err;
  r = testkit::run(stimhost, {"--device", "KM535T", "--overwrite", "--import", "a.sti", "ravelin"},
                   fDir.path(), env);
  EXPECT_EQ(r.status, 0) << r.err;
}

// Scripted user steps in batch use: a pin row entered in the controller's grid
// and fired reaches the simulator stand-in's log, which the run prints.
TEST_F(HostTest, ScriptedStepsFireAControllerRow) {
  testkit::writeFile(fDir.file("fire.txt"),
                     "# a pulse on RB0, five cycles high, fired once\n"
                     "cell 262 1 1 RB0\n"
                     "pick 262 1 2 Pulse High\n"
                     "cell 262 1 3 5\n"
                     "press 262 1 0\n");
  auto r = testkit::run(testkit::toolPath("stimhost"),
                        {"--device", "KM535T", "--scl-log", "log.txt", "--script", "fire.txt", "ravelin"},
                        fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string expected =
      "AppendSCL\n"
      "testbench for \"km535t\" is\r\n";
  EXPECT_EQ(r.out.substr(0, expected.size()), expected) << r.out;
  EXPECT_NE(r.out.find("RB0 <= '1';"), std::string::npos) << r.out;
  EXPECT_EQ(testkit::readFile(fDir.file("log.txt")), r.out);

  testkit::writeFile(fDir.file("bad.txt"), "cell 262 1 1 RB0\nfrobnicate 1\n");
  r = testkit::run(testkit::toolPath("stimhost"), {"--device", "KM535T", "--script", "bad.txt", "ravelin"},
                   fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bad.txt:2: unknown step \"frobnicate\""), std::string::npos) << r.err;
}

// The project keeps the controller's scenario: saved with the project in one
// run, loaded from it in the next, where the row fires as entered.
TEST_F(HostTest, ProjectStorageKeepsTheScenario) {
  const std::string project = fDir.file("project");
  std::filesystem::create_directories(project);
  testkit::writeFile(fDir.file("enter.txt"),
                     "cell 262 1 1 RB0\npick 262 1 2 Pulse High\ncell 262 1 3 5\nsave-project\n");
  testkit::writeFile(fDir.file("fire.txt"), "press 262 1 0\n");
  const std::map<std::string, std::string> env = {{"KORVID_REGISTRY", fDir.file("registry")}};
  auto r = testkit::run(testkit::toolPath("stimhost"),
                        {"--device", "KM535T", "--project", project, "--script", "enter.txt", "ravelin"},
                        fDir.path(), env);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(testkit::readFile(project + "/.korvid/Ravelin/Ravelin").find("RB0"), std::string::npos);
  r = testkit::run(testkit::toolPath("stimhost"),
                   {"--device", "KM535T", "--project", project, "--script", "fire.txt", "ravelin"},
                   fDir.path(), env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("RB0 <= '1';"), std::string::npos) << r.out << r.err;
}
