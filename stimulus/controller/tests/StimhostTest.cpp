// Ravelin in the host program: batch import of each older format to its
// golden SCL file, and a row fired, saved and fired again from the saved
// scenario, as the simulator stand-in logs it.
#include <filesystem>

#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary folder holding copies of the import inputs, and runs stimhost
// inside it.
class StimhostRavelin : public ::testing::Test {
 protected:
  void SetUp() override {
    // The .scl goldens are not copied, so an .scl file found in the folder afterwards can only
    // have been written by the run.
    for (const auto& e : fs::directory_iterator(testkit::sourcePath("stimulus/controller/tests/data/import")))
      if (e.path().extension() != ".scl") fs::copy_file(e.path(), fTemp.file(e.path().filename().string()));
  }
  // Prepends the device KM535T and runs stimhost in the temporary folder. SOURCE_DATE_EPOCH and
  // TZ=UTC fix the time the run sees, and the configuration and registry variables point into the
  // folder.
  testkit::RunResult Host(std::vector<std::string> args) {
    args.insert(args.begin(), {"--device", "KM535T"});
    return testkit::run(testkit::toolPath("stimhost"), args, fTemp.path(),
                        {{"SOURCE_DATE_EPOCH", "1120467903"}, {"TZ", "UTC"},
                         {"XDG_CONFIG_HOME", fTemp.file("config")}, {"KORVID_REGISTRY", fTemp.file("registry")}});
  }
  std::string Golden(const std::string& name) {
    const std::string text = testkit::readFile(testkit::sourcePath("stimulus/controller/tests/data/import/" + name));
    return testkit::crlf(testkit::replaceAll(testkit::replaceAll(testkit::replaceAll(text, "@DIR@", fTemp.path()), "@VERSION@", "1.0.0.1"), "km1044", "km535t"));
  }
  testkit::TempDir fTemp;
};

TEST_F(StimhostRavelin, ImportConvertsEachGoldenInput) {
  // Each older format once; the fourth input's output is first.scl, so its name is not taken from
  // the input's.
  const std::pair<const char*, const char*> cases[] = {
      {"a.sti", "a.scl"}, {"b.ssti", "b.scl"}, {"c.psti", "c.scl"}, {"d.fsti", "first.scl"}};
  for (const auto& [input, output] : cases) {
    SCOPED_TRACE(input);
    const testkit::RunResult r = Host({"ravelin", "--import", fTemp.file(input)});
    EXPECT_EQ(0, r.status) << r.err;
    // The run must name the file it wrote on standard output, after "AttachSCL ".
    EXPECT_NE(std::string::npos, r.out.find("AttachSCL " + fTemp.file(output))) << r.out;
    EXPECT_EQ(Golden(output), testkit::readFile(fTemp.file(output)));
  }
  // A second import would replace a file: refused unless asked.
  testkit::RunResult again = Host({"ravelin", "--import", fTemp.file("a.sti")});
  // The first loop already wrote a.scl, so this import finds it present and must end with a
  // nonzero status and say why.
  EXPECT_NE(0, again.status);
  EXPECT_NE(std::string::npos, again.err.find("already exists; it is replaced only when asked to overwrite."));
  EXPECT_EQ(0, Host({"ravelin", "--import", fTemp.file("a.sti"), "--overwrite"}).status);
}

TEST_F(StimhostRavelin, AFiredRowReachesTheSimulatorAndFiresTheSameAfterReloading) {
  // The first run enters row 1, fires it and saves to s.stc; the second opens s.stc and only fires
  // row 1, so the same SCL text in both logs shows the saved file carries everything the firing
  // uses.
  testkit::writeFile(fTemp.file("enter.txt"),
                     "cell 262 1 1 RB0\npick 262 1 2 3\ncell 262 1 3 5\npick 262 1 4 2\nclickcell 262 1 0\n"
                     "save " + fTemp.file("s.stc") + "\n");
  testkit::writeFile(fTemp.file("again.txt"), "clickcell 262 1 0\n");
  ASSERT_EQ(0, Host({"--scl-log", fTemp.file("one.log"), "ravelin", "--script", fTemp.file("enter.txt")}).status);
  const std::string expected =
      "testbench for \"km535t\" is\r\nbegin\r\nprocess is\r\nbegin\r\n"
      "report \"Asynchronous Stimulus Pulse High RB0 fired.\";\r\nif RB0 == '0' then\r\nRB0 <= '1';\r\n"
      "wait for 5 us;\r\nRB0 <= '0';\r\nend if;\r\nwait;\r\nend process;\r\nend testbench;\r\n";
  EXPECT_NE(std::string::npos, testkit::readFile(fTemp.file("one.log")).find(expected));
  const testkit::RunResult r = Host({"--scl-log", fTemp.file("two.log"), "ravelin", "--open", fTemp.file("s.stc"),
                                     "--script", fTemp.file("again.txt")});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, testkit::readFile(fTemp.file("two.log")).find(expected));
}

// Rows typed in a reopened project are kept by the project's save; one typed
// after that save is asked about when the run closes the controller.
TEST_F(StimhostRavelin, RowsTypedInAReopenedProjectAreKeptByItsSave) {
  // Each run opens project projR; r1 and r2 each add a row and save the project, while r3 saves
  // first and types its row after.
  fs::create_directory(fTemp.file("projR"));
  testkit::writeFile(fTemp.file("r1.txt"), "cell 262 1 1 RB0\npick 262 1 2 Toggle\nsave-project\n");
  testkit::writeFile(fTemp.file("r2.txt"), "cell 262 2 1 RB1\npick 262 2 2 Toggle\nsave-project\n");
  testkit::writeFile(fTemp.file("r3.txt"), "save-project\ncell 262 3 1 RB2\npick 262 3 2 Toggle\n");
  // The question printed when the controller closes with unsaved rows, answered No in a batch run.
  const char* const kQuestion = "Stimulus Controller (question): Do you want to save the current scenario? -> No\n";
  for (const char* script : {"r1.txt", "r2.txt"}) {
    const testkit::RunResult r = Host({"--project", "projR", "ravelin", "--script", script});
    ASSERT_EQ(0, r.status) << r.err;
    // Nothing on standard error means neither run was asked about unsaved rows.
    EXPECT_EQ("", r.err) << script;
  }
  const std::string stored = testkit::readFile(fTemp.file("projR/.korvid/Ravelin/Ravelin"));
  // Both rows stored shows the second run reloaded the first run's row before saving.
  EXPECT_NE(std::string::npos, stored.find("Pin\r\nRB0\r\nToggle")) << stored;
  EXPECT_NE(std::string::npos, stored.find("Pin\r\nRB1\r\nToggle")) << stored;
  const testkit::RunResult r = Host({"--project", "projR", "ravelin", "--script", "r3.txt"});
  EXPECT_EQ(0, r.status);
  // Only r3's row, typed after its save, is asked about; answered No, it leaves the stored file as
  // it was.
  EXPECT_EQ(kQuestion, r.err);
  EXPECT_EQ(stored, testkit::readFile(fTemp.file("projR/.korvid/Ravelin/Ravelin")));
}

// Batch runs of the controller through stimhost: what each prints, its status
// and what reached the simulator.
TEST_F(StimhostRavelin, BatchRunsEndAndSayWhatHappened) {
  // Two rows as a person enters them; "cut.stc" is the file cut inside its second row.
  testkit::writeFile(fTemp.file("two.txt"), "cell 262 1 1 RB0\npick 262 1 2 Toggle\ncell 262 2 1 RB1\n"
                                            "pick 262 2 2 Set Low\nsave " + fTemp.file("two.stc") + "\n");
  // Writes two.stc; cut.stc is that text up to "Set Low", cut inside the second row.
  ASSERT_EQ(0, Host({"ravelin", "--script", fTemp.file("two.txt")}).status);
  const std::string two = testkit::readFile(fTemp.file("two.stc"));
  ASSERT_NE(std::string::npos, two.find("Set Low"));
  testkit::writeFile(fTemp.file("cut.stc"), two.substr(0, two.find("Set Low")));
  const char* const kQuestion =
      "Device has changed and Stimulus Controller will be reset. Do you want to save the current scenario?";
  // Each case: extra arguments, a script (or none), the status expected, messages each required
  // exactly once on standard error, and the text required in the SCL log.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* script;
    int status;
    std::vector<std::string> err;  // each printed exactly once
    const char* fired;             // in the SCL log, or "" for nothing
  } cases[] = {
      {"a register named after a Fire press is offered message actions", {},
       "cell 262 1 1 RB0\npick 262 1 2 Toggle\npress 262 1 0\ncell 262 2 1 RCREG\n"
       "pick 262 2 2 Direct Message\ncell 262 2 5 1F\npress 262 2 0\n",
       0, {}, "packetin(packet_RCREG_async__md_1, RCREG, false);"},
      {"a register named after a Fire press is not offered pin actions", {},
       "cell 262 1 1 RB0\npick 262 1 2 Toggle\npress 262 1 0\ncell 262 2 1 RCREG\npick 262 2 2 Set High\n"
       "press 262 2 0\n",
       1, {"the list of the cell holds no entry \"Set High\""}, "RB0 <= not RB0;"},
      {"a device change asks once", {}, "cell 262 1 1 RB0\ndevice KB237T\n", 0,
       {kQuestion, "a save dialog asked for a file; none given"}, ""},
      {"a device change after an open asks once", {"--open", "two.stc"}, "device KB237T\n", 0,
       {kQuestion, "a save dialog asked for a file; none given"}, ""},
      {"a file cut short is told", {"--open", "cut.stc"}, nullptr, 1,
       {"Stimulus Scenario file cut.stc ends before its end mark \"&\"; only the rows before the cut were "
        "loaded."},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Built here rather than through Host: no fixed time variables, and every case logs to the
    // same fired.log.
    std::vector<std::string> args = {"--device", "KM535T", "--scl-log", fTemp.file("fired.log"), "ravelin"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.script) {
      testkit::writeFile(fTemp.file("steps.txt"), c.script);
      args.insert(args.end(), {"--script", fTemp.file("steps.txt")});
    }
    // Removing the log keeps one case's firings from being read as the next case's.
    std::remove(fTemp.file("fired.log").c_str());
    const testkit::RunResult r =
        testkit::run(testkit::toolPath("stimhost"), args, fTemp.path(),
                     {{"XDG_CONFIG_HOME", fTemp.file("config")}, {"KORVID_REGISTRY", fTemp.file("registry")}},
                     std::chrono::seconds(30));
    // A run killed by the 30-second limit fails the case at once, showing at most 2000 characters
    // of its errors.
    ASSERT_FALSE(r.timedOut) << r.err.substr(0, 2000);
    EXPECT_EQ(c.status, r.status) << r.err;
    for (const std::string& text : c.err) {
      // Found once, and not again after that spot: 'exactly once'.
      const size_t at = r.err.find(text);
      EXPECT_NE(std::string::npos, at) << r.err;
      EXPECT_EQ(std::string::npos, r.err.find(text, at + 1)) << "printed more than once:\n" << r.err;
    }
    const std::string log = testkit::readFile(fTemp.file("fired.log"));
    // An empty `fired` means nothing may have reached the simulator, checked as no testbench in
    // the log.
    if (*c.fired) {
      EXPECT_NE(std::string::npos, log.find(c.fired)) << log;
    } else {
      EXPECT_EQ(std::string::npos, log.find("testbench")) << log;
    }
    // In no case may the register RCREG be driven as if it were a pin.
    EXPECT_EQ(std::string::npos, log.find("RCREG <= ")) << log;
  }
  // The file cut short is left as it was.
  EXPECT_EQ(two.substr(0, two.find("Set Low")), testkit::readFile(fTemp.file("cut.stc")));
}

}  // namespace
