#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/com/ErrorInfo.h"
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
  // The real stimhost on KM535T in the test's folder, with its own registry.
  testkit::RunResult batchOnKM535T(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--device", "KM535T"};
    all.insert(all.end(), args.begin(), args.end());
    return testkit::run(testkit::toolPath("stimhost"), all, fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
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

// An attached file the run may not read stops the log only where it is the
// log's own file: that file keeps what it held, and the log goes on in any other.
TEST_F(HostTest, ARefusedAttachStopsTheLogOnlyInItsOwnFile) {
  const struct {
    const char* attached;
    std::string kept;  // the log's file at the end
  } kCases[] = {
      {"log.scl", "AppendSCL\nbefore\n"},
      {"saved.sbs", "AppendSCL\nbefore\nAppendSCL\nafter\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.attached);
    platform::RunScope run;
    std::string error;
    ASSERT_TRUE(platform::writeWholeFile(fDir.file("saved.sbs"), "a document", error, "document")) << error;
    HostModel model(buildPaths().dataDir, "");
    ASSERT_TRUE(model.selectDevice("km535t", error)) << error;
    ASSERT_TRUE(model.log().setFile(fDir.file("log.scl"))) << model.log().writeError();
    {
      com::ComPtr<SimStimCtrl> stim = new SimStimCtrl(&model.device()->signals(), model.log());
      stim->AppendSCL(u"before");
      EXPECT_EQ(stim->AttachSCL(com::toUtf16(fDir.file(c.attached)).c_str()), kOutputRefused);
      com::clearErrorInfo();
      stim->AppendSCL(u"after");
    }
    EXPECT_TRUE(model.log().finish()) << model.log().writeError();
    EXPECT_EQ(testkit::readFile(fDir.file("log.scl")), c.kept);
  }
}

// A list and a signal taken before the device changes keep their old names;
// lists asked after it name the new device's signals.
TEST_F(HostTest, SignalListsOutliveADeviceChange) {
  HostModel model(buildPaths().dataDir, "");
  std::string error;
  ASSERT_TRUE(model.selectDevice("km535t", error)) << error;
  com::ComPtr<SimStimCtrl> stim = new SimStimCtrl(&model.device()->signals(), model.log());
  const std::vector<std::string> before = stimNames(*stim.get(), 8);
  com::ComPtr<IEnumStimSignals> old;
  ASSERT_EQ(stim->GetStimNames(4, old.put()), S_OK);
  com::ComPtr<IStimSignal> kept;
  ULONG fetched = 0;
  ASSERT_EQ(old->Next(1, kept.put(), &fetched), S_OK);
  ASSERT_TRUE(model.selectDevice("ke2438b", error)) << error;
  stim->setSignals(&model.device()->signals());
  LPOLESTR name = nullptr;
  ASSERT_EQ(kept->Name(&name), S_OK);
  EXPECT_EQ(com::toUtf8(com::takeTaskString(name)), "RCREG");
  old->Reset();
  com::ComPtr<IStimSignal> again;
  ASSERT_EQ(old->Next(1, again.put(), &fetched), S_OK);
  ASSERT_EQ(again->Name(&name), S_OK);
  EXPECT_EQ(com::toUtf8(com::takeTaskString(name)), "RCREG");
  uint32_t bits = 0;
  EXPECT_EQ(again->BitLen(&bits), S_OK);
  EXPECT_EQ(bits, 8u);
  const std::vector<std::string> after = stimNames(*stim.get(), 8);
  EXPECT_NE(after, before);
  EXPECT_EQ(after.size(), model.device()->signals().signals().size() -
                              stimNames(*stim.get(), 0).size() - stimNames(*stim.get(), 11).size());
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
    // The Device box lists every device of the list, sorted.
    std::vector<std::string> listed, every;
    for (int i = 0; i < frame.itemCount(FrameDevice); ++i) listed.push_back(frame.itemText(FrameDevice, i));
    for (const auto& row : kDeviceList) every.push_back(row.name);
    std::sort(every.begin(), every.end());
    EXPECT_EQ(listed, every);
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

// A frame whose device list is filled only when asked for (a batch run's) shows
// what a frame filled at once shows, with and without a device, and also after
// the device changed while the list was still empty.
TEST_F(HostTest, DeviceListFilledOnDemandShowsWhatTheFullFrameShows) {
  headless::HeadlessUi ui;
  ui::setCurrent(&ui);
  struct Shown {
    std::vector<std::string> items;
    int selection;
    std::string text;
    int focus;
  };
  auto shown = [&](const char* device, const char* switchTo, bool onDemand) {
    HostModel model(buildPaths().dataDir, "");
    std::string error;
    if (*device) {
      EXPECT_TRUE(model.selectDevice(device, error)) << error;
    }
    HostSession session(model, ui, ComponentKind::Controller);
    if (onDemand) session.fillDeviceListOnDemand();
    EXPECT_TRUE(session.create(modulePath(buildPaths(), ComponentKind::Controller), error)) << error;
    EXPECT_TRUE(session.start(error)) << error;
    if (*switchTo) {
      EXPECT_TRUE(session.switchDevice(switchTo, error)) << error;
    }
    ui::Form& frame = session.frame();
    Shown s{{}, frame.selection(FrameDevice), frame.text(FrameDevice), frame.focusedControl()};
    for (int i = 0; i < frame.itemCount(FrameDevice); ++i) s.items.push_back(frame.itemText(FrameDevice, i));
    session.close();
    return s;
  };
  const struct {
    const char* device;
    const char* switchTo;
  } cases[] = {{"", ""}, {"KM535T", ""}, {"km535t", "KH715B"}, {"", "KB237T"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.switchTo);
    const Shown atOnce = shown(c.device, c.switchTo, false);
    const Shown onDemand = shown(c.device, c.switchTo, true);
    EXPECT_EQ(atOnce.items.size(), kDeviceListSize);
    EXPECT_EQ(atOnce.items, onDemand.items);
    EXPECT_EQ(atOnce.selection, onDemand.selection);
    EXPECT_EQ(atOnce.text, onDemand.text);
    EXPECT_EQ(atOnce.focus, onDemand.focus);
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

  r = testkit::run(stimhost, {"--device", "NOSUCH", "--open", "x", "quillet"}, fDir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "stimhost: unknown device \"NOSUCH\"\n");

  r = testkit::run(stimhost, {"quillet"}, fDir.path(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.status, 1);
}

// A batch run's status is its commands' result as the components define it,
// whatever boxes they showed on the way (each still told on standard error);
// an output that was asked for and not written fails the run.
TEST_F(HostTest, BatchStatusFollowsTheCommandsResult) {
  std::string cycles;  // one more distinct cycle than the import keeps
  for (int c = 1; c <= 10001; ++c) cycles += "1;Cycles;" + std::to_string(c) + ";x;RB0;1\n";
  testkit::writeFile(fDir.file("many.ssti"), cycles);
  testkit::writeFile(fDir.file("bad.ssti"), "\n");
  testkit::writeFile(fDir.file("good.ssti"), "1;Cycles;2;x;RB0;1\n");
  testkit::writeFile(fDir.file("list.fsti"), "bad.ssti\ngood.ssti\n");
  testkit::writeFile(fDir.file("packet.stc"),
                     "## Stimulus Control File: Do not edit!!\n## VERSION: 1.0.0.1\n## FORMAT:  v1.00.00\n"
                     "## DEVICE:  KM535T\n\n## SCLFILE\n\n\n## ASYNCH\n"
                     "Pin\nADRES\nFile Message\n\n" + fDir.file("missing.txt") + "\n-1\n--\n&\n");
  std::filesystem::create_directories(fDir.file("p"));
  testkit::writeFile(fDir.file("p/.korvid"), "");  // where the project storage's folder should be
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* told;     // on standard error
    const char* output;   // a file the run must leave ("" for none)
    const char* missing;  // a file it must not leave
  };
  const Case cases[] = {
      {"a list whose last conversion succeeds after a bad one", {"--import", "list.fsti", "ravelin"}, 0,
       "Bad Pin/Register based File Format", "good.scl", "bad.scl"},
      {"an import stopped at the cycle limit that writes its file", {"--import", "many.ssti", "ravelin"}, 0,
       "To many Pin Stimulus entries, data truncated, after 10000 records.", "many.scl", ""},
      {"a scenario whose packet file is missing loads and saves",
       {"--open", "packet.stc", "--save", "saved.stc", "ravelin"}, 0, "Failed to open file", "saved.stc", ""},
      {"a workbook with nothing to generate", {"--generate", "x.scl", "quillet"}, 1,
       "Nothing to generate. Please define something first.", "", "x.scl"},
      {"a scenario saved where no folder is", {"--open", "packet.stc", "--save", "no/s.stc", "ravelin"}, 1,
       "stimhost: could not save no/s.stc", "", "no/s.stc"},
      {"a save under an empty name", {"--save", "", "quillet"}, 1, "stimhost: --save needs a file name\n", "", ""},
      // Saved under its own name, the opened scenario is no output that replaces an input.
      {"a scenario saved over the file it was opened from", {"--open", "packet.stc", "--save", "./packet.stc", "ravelin"},
       0, "", "packet.stc", ""},
      {"a project whose storage cannot be opened", {"--project", fDir.file("p"), "--generate", "y.scl", "quillet"},
       1, "cannot open the project storage", "", "y.scl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = batchOnKM535T(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
    if (*c.output) {
      EXPECT_TRUE(testkit::exists(fDir.file(c.output)));
    }
    if (*c.missing) {
      EXPECT_FALSE(testkit::exists(fDir.file(c.missing)));
    }
  }
}

// Every way a batch --open ends says one clear thing on standard error, with
// the status of the open. A file that did not load: the component's box, then
// the run's own line naming the file. A scenario cut short keeps the rows read
// and fails the run: the component's box, which names the file and says what
// stayed, alone (a line "could not open" would deny those rows). A workbook cut
// inside a section loads what it holds, as a workbook does, and says nothing
// of the cut.
TEST_F(HostTest, BatchOpenSaysOneClearThing) {
  const std::string scenario =
      "## Stimulus Control File: Do not edit!!\n## VERSION: 1.0.0.1\n## FORMAT:  v1.00.00\n## DEVICE:  KM535T\n\n"
      "## SCLFILE\n\n\n## ASYNCH\nPin\nRB0\nToggle\n\n\n-1\n--\nPin\nRB1\nSet Low\n\n\n-1\n--\n&\n";
  testkit::writeFile(fDir.file("cut.stc"), scenario.substr(0, scenario.find("Set Low")));
  testkit::writeFile(fDir.file("text.stc"), "a note\n");
  testkit::writeFile(fDir.file("other.stc"), testkit::replaceAll(scenario, "KM535T", "KB237T"));
  testkit::writeFile(fDir.file("open-cut.txt"), "open cut.stc\n");
  const std::string workbook = testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs"));
  testkit::writeFile(fDir.file("cut.sbs"), workbook.substr(0, workbook.find("## CLOCK") + 20));
  testkit::writeFile(fDir.file("header.sbs"), workbook.substr(0, 30));
  testkit::writeFile(fDir.file("newer.sbs"), testkit::replaceAll(workbook, "v1.40.00", "v1.90.00"));
  const std::string kCutBox = "Stimulus Controller (error): Stimulus Scenario file cut.stc ends before its end mark "
                              "\"&\"; only the rows before the cut were loaded.\n";
  const std::string kAskScenario = "Stimulus Controller (question): Do you want to save the current scenario? -> No\n";
  const std::string kNoScenario = "Stimulus Controller (error): This file does not seem to be an Stimulus Scenario "
                                  "File.\nstimhost: could not open text.stc\n";
  const std::string kOtherDevice = "Stimulus Controller (error): The device in Stimulus Scenario File does not match "
                                   "the current device selected.\nstimhost: could not open other.stc\n";
  const std::string kNoWorkbook = "SCL Generator (error): This file does not seem to be an SCL Generator Workbook "
                                  "File.\nstimhost: could not open header.sbs\n";
  const std::string kNewer = "SCL Generator (information): This SCL Generator Workbook File was written in a newer "
                             "format; its contents were not read.\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;  // all of standard error
  } cases[] = {
      {"a scenario cut short", {"--open", "cut.stc", "ravelin"}, 1, kCutBox + kAskScenario},
      {"a scenario cut short, opened by a script", {"--script", "open-cut.txt", "ravelin"}, 1, kCutBox + kAskScenario},
      {"a scenario that is none", {"--open", "text.stc", "ravelin"}, 1, kNoScenario},
      {"a scenario of another device", {"--open", "other.stc", "ravelin"}, 1, kOtherDevice},
      {"a missing scenario", {"--open", "missing.stc", "ravelin"}, 1,
       "Stimulus Controller (error): Error loading Stimulus Scenario file.\nstimhost: could not open missing.stc\n"},
      {"a workbook cut inside a section", {"--open", "cut.sbs", "quillet"}, 0,
       "SCL Generator (question): Do you want to save the current SCL workbook cut.sbs? -> No\n"},
      {"a workbook cut inside its header", {"--open", "header.sbs", "quillet"}, 1, kNoWorkbook},
      {"a missing workbook", {"--open", "missing.sbs", "quillet"}, 1,
       "SCL Generator (error): Error loading SCL Generator Workbook.\nstimhost: could not open missing.sbs\n"},
      {"a workbook of a newer format", {"--open", "newer.sbs", "quillet"}, 0, kNewer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = batchOnKM535T(c.args);
    EXPECT_EQ(c.status, r.status);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ("", r.out);
  }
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

// A file that cannot be written is told with the system's reason, once: in the
// component's box, followed by the run's own line (a save into a missing folder,
// a full device, an import whose SCL file would replace a folder).
TEST_F(HostTest, WriteFailuresSayWhyOnce) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "the failed writes are made on /dev/full";
  const std::string missing = fDir.file("no/such/folder/w.sbs");
  testkit::writeFile(fDir.file("W.sbs"), testkit::readFile(testkit::sourcePath("tests/e2e/quillet/registers.sbs")));
  testkit::writeFile(fDir.file("a.sti"), "CYCLE RB0 ;\n10 1 ; start\n");
  std::filesystem::create_directory(fDir.file("a.scl"));
  struct Case {
    std::vector<std::string> args;  // after the device
    const char* reason;
    const char* box;                // the component's box, with the reason
    std::string line;               // the run's own line
  };
  const Case cases[] = {
      {{"--save", missing, "quillet"},
       "No such file or directory",
       "SCL Generator (error): Error saving SCL Generator Workbook. No such file or directory.\n",
       "stimhost: could not save " + missing + "\n"},
      {{"--save", "/dev/full", "quillet"},
       "No space left on device",
       "SCL Generator (error): Error saving SCL Generator Workbook. No space left on device.\n",
       "stimhost: could not save /dev/full\n"},
      {{"--open", "W.sbs", "--generate", "/dev/full", "quillet"},
       "No space left on device",
       "SCL Generator (error): Error writing to SCL file. No space left on device.\n",
       "stimhost: /dev/full was not generated\n"},
      {{"--save", "/dev/full", "ravelin"},
       "No space left on device",
       "Stimulus Controller (error): Error saving Stimulus Scenario file. No space left on device.\n",
       "stimhost: could not save /dev/full\n"},
      {{"--overwrite", "--import", "a.sti", "ravelin"},
       "Is a directory",
       "Stimulus Controller (error): Failed to Import old stimulus file a.sti: Is a directory\n",
       "stimhost: could not import a.sti\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--device", "KM535T"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const auto r = testkit::run(testkit::toolPath("stimhost"), args, fDir.path(),
                                {{"KORVID_REGISTRY", fDir.file("registry")}});
    EXPECT_EQ(r.status, 1);
    const size_t box = r.err.find(c.box);
    EXPECT_NE(box, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(c.line), box + std::string_view(c.box).size()) << r.err;
    size_t told = 0;
    for (size_t at = r.err.find(c.reason); at != std::string::npos; at = r.err.find(c.reason, at + 1)) ++told;
    EXPECT_EQ(told, 1u) << r.err;
  }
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

namespace {

// A scenario for KM535T whose rows are File Message rows naming `packets`.
std::string packetScenario(const std::vector<std::string>& packets) {
  std::string text =
      "## Stimulus Control File: Do not edit!!\n## VERSION: 1.0.0.1\n## FORMAT:  v1.00.00\n"
      "## DEVICE:  KM535T\n\n## SCLFILE\n\n\n## ASYNCH\n";
  for (const std::string& p : packets) text += "Pin\nADRES\nFile Message\n\n" + p + "\n-1\n--\n";
  return text + "&\n";
}

}  // namespace

// Every reader of a component's files (workbook, scenario, older stimulus,
// packet file, signals, script, symbols, registry) takes a regular file that fits and
// refuses anything else at once with its own message: a device that never
// ends, a pipe that waits for a writer, a file of the system's own that says
// it is empty yet reads on, a file larger than the reader takes. The symbol
// readers also refuse a file that is neither a COD file nor an executable.
TEST_F(HostTest, ReadersRefuseWhatTheyCannotUse) {
  std::string stimreg = testkit::toolPath("stimreg");
  struct Reader {
    const char* what;
    const char* extension;
    std::vector<std::string> args;  // "@" stands for the file
    std::string told;               // "@" stands for the file
    bool registry = false;          // the file is the registry
    bool textLimit = true;          // refuses a file over the text limit (the symbol
                                    // readers are the console tools' own, with theirs)
  };
  const Reader readers[] = {
      {"workbook", ".sbs", {"--open", "@", "quillet"}, "Error loading SCL Generator Workbook."},
      {"scenario", ".stc", {"--open", "@", "ravelin"}, "Error loading Stimulus Scenario file."},
      {"older stimulus", ".sti", {"--import", "@", "ravelin"}, "Error opening file @ for import."},
      {"packet file", ".txt", {"--open", "packets.stc", "ravelin"}, "Failed to open file @"},
      {"signals", ".signals", {"--signals", "@", "--open", "x.stc", "ravelin"}, "stimhost: cannot open @"},
      {"script", ".script", {"--script", "@", "ravelin"}, "stimhost: cannot read the script @"},
      {"symbols of a COD file", ".cod", {"--symbols", "@", "--open", "x.sbs", "quillet"},
       "stimhost: @: not a readable COD file", false, false},
      {"symbols of an executable", ".out", {"--symbols", "@", "--open", "x.sbs", "quillet"},
       "stimhost: @: not a readable executable", false, false},
      {"registry", "", {"--dump"}, "stimreg: cannot read @", true},
  };
  for (const std::string kind : {"device", "pipe", "system", "larger", "zeros"}) {
    for (const Reader& reader : readers) {
      if (kind == "larger" && !reader.textLimit) continue;
      if (kind == "zeros" && reader.textLimit) continue;  // text of NULs: each reader's own error
      SCOPED_TRACE(std::string(reader.what) + " from a " + kind);
      const std::string file = fDir.file(kind + reader.extension);
      std::filesystem::remove(file);
      if (kind == "device") {
        std::filesystem::create_symlink("/dev/zero", file);
      } else if (kind == "system") {
        std::filesystem::create_symlink("/proc/self/pagemap", file);
      } else if (kind == "pipe") {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      } else if (kind == "zeros") {
        testkit::writeFile(file, std::string(4096, '\0'));
      } else {
        testkit::writeFile(file, "");
        std::filesystem::resize_file(file, platform::kMaxTextFileSize + 1);
      }
      testkit::writeFile(fDir.file("packets.stc"), packetScenario({file}));
      std::vector<std::string> args;
      for (const std::string& a : reader.args) args.push_back(a == "@" ? file : a);
      if (!reader.registry) args.insert(args.begin(), {"--device", "KM535T"});
      const auto r = testkit::run(reader.registry ? stimreg : testkit::toolPath("stimhost"), args, fDir.path(),
                                  {{"KORVID_REGISTRY", reader.registry ? file : fDir.file("registry")}});
      if (std::string(reader.what) != "packet file") {
        EXPECT_EQ(r.status, 1);
      }
      EXPECT_NE(r.err.find(testkit::replaceAll(reader.told, "@", file)), std::string::npos) << r.err;
    }
  }
}

// A File Message row holds its packet file's path, not an open file: a
// scenario of more rows than the process may open files loads every row, and
// its last row fires from its file.
TEST_F(HostTest, PacketFilesAreOpenedWhenTheirRowFires) {
  constexpr int kRows = 300;
  testkit::writeFile(fDir.file("p.txt"), "first packet\n");
  testkit::writeFile(fDir.file("many.stc"), packetScenario(std::vector<std::string>(kRows, fDir.file("p.txt"))));
  testkit::writeFile(fDir.file("fire.txt"), "press 262 " + std::to_string(kRows) + " 0\n");
  // The limit is lowered in the child only, by the shell that starts it.
  const auto r = testkit::run("/bin/sh",
                              {"-c", "ulimit -n 64 && exec \"$0\" \"$@\"", testkit::toolPath("stimhost"),
                               "--device", "KM535T", "--open", "many.stc", "--script", "fire.txt", "ravelin"},
                              fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("Failed to open file"), std::string::npos) << r.err.substr(0, 400);
  EXPECT_NE(r.out.find("first packet"), std::string::npos) << r.out.substr(0, 400);
}

// Registrations that run at once keep every module's keys: each is a read,
// a change and a write of the registry under one lock.
TEST_F(HostTest, RegistrationsAtOnceKeepEveryModulesKeys) {
  const std::vector<std::pair<std::string, std::string>> modules = {
      {buildPaths().moduleDir + "/Quillet.so", "{405B2D7A-6544-4D42-85DB-0D128009656F}"},
      {buildPaths().moduleDir + "/Ravelin.so", "{65463AB3-0D56-11D7-B63C-0050DA647FA2}"},
      {testkit::testProgramPath("TestComponent.so"), "{50EB4D0D-5556-45EF-87A3-B6B05A492636}"},
  };
  const std::string stimreg = testkit::toolPath("stimreg");
  const std::map<std::string, std::string> env = {{"KORVID_REGISTRY", fDir.file("registry")}};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(fDir.file("registry"));
    std::vector<testkit::RunResult> results(modules.size());
    std::vector<std::thread> runs;
    for (size_t i = 0; i < modules.size(); ++i)
      runs.emplace_back([&, i] { results[i] = testkit::run(stimreg, {"/s", modules[i].first}, fDir.path(), env); });
    for (std::thread& t : runs) t.join();
    for (const auto& r : results) EXPECT_EQ(r.status, 0) << r.err;
    const auto dump = testkit::run(stimreg, {"--dump", "HKCR\\CLSID"}, fDir.path(), env);
    for (const auto& [module, clsid] : modules)
      EXPECT_NE(dump.out.find("[HKEY_CLASSES_ROOT\\CLSID\\" + clsid + "\\InprocServer32]\n@=\"" + module + "\""),
                std::string::npos)
          << dump.out;
    if (HasFailure()) break;
  }
}

// The host creates a registered component only from a module that the
// registry names by an absolute path and that creates the class; otherwise it
// fails naming the key, and never takes another module instead.
TEST_F(HostTest, RegisteredModuleIsTakenOnlyByAnAbsolutePath) {
  const std::string key =
      "HKEY_CLASSES_ROOT\\CLSID\\{405B2D7A-6544-4D42-85DB-0D128009656F}\\InprocServer32";
  std::filesystem::copy_file(buildPaths().moduleDir + "/Quillet.so", fDir.file("Quillet.so"));
  const struct {
    const char* what;
    std::string module;
    std::string told;
  } cases[] = {
      {"a bare name", "Quillet.so", "is not named by an absolute path"},
      {"a relative path", "./Quillet.so", "is not named by an absolute path"},
      {"a module of another class", buildPaths().moduleDir + "/Ravelin.so", "does not create the class"},
      {"a module that is gone", fDir.file("gone.so"), "cannot be loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::writeFile(fDir.file("registry"), "KORVID REGISTRY 1\n[" + key + "]\n@=\"" + c.module + "\"\n");
    const auto r = testkit::run(testkit::toolPath("stimhost"), {"--device", "KM535T", "--open", "x.sbs", "quillet"},
                                fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
    EXPECT_EQ(r.status, 1);
    const std::string told = "stimhost: the module \"" + c.module + "\" of " + key + " " + c.told;
    EXPECT_EQ(r.err.substr(0, told.size()), told) << r.err;
  }
  // Named by its absolute path, the module serves.
  testkit::writeFile(fDir.file("registry"), "KORVID REGISTRY 1\n[" + key + "]\n@=\"" + fDir.file("Quillet.so") + "\"\n");
  const auto r = testkit::run(testkit::toolPath("stimhost"), {"--device", "KM535T", "--generate", "x.scl", "quillet"},
                              fDir.path(), {{"KORVID_REGISTRY", fDir.file("registry")}});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Nothing to generate."), std::string::npos) << r.err;
}
