// stimhost and stimreg where /proc is not mounted: each starts, finds the
// suite's libraries, components and data from its own folder, and a run gives
// what it gives with /proc. The runs without /proc take place in a mount
// namespace of their own where /proc is taken away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

struct Case {
  const char* what;
  const char* program;
  std::vector<std::string> args;  // "@" stands for the folder of the suite's modules
  const char* output;             // a file the run writes ("" for none)
  const char* shows;              // in that file, or else on standard output
};

// In order, in one folder: the registrations are what the dump then shows.
const Case kCases[] = {
    {"stimhost's options", "stimhost", {"--help"}, "", "--device"},
    {"a workbook generated, with the device's signals",
     "stimhost", {"--device", "KM535T", "--open", "blink.sbs", "--generate", "blink.scl", "quillet"}, "blink.scl",
     "testbench for \"km535t\" is"},
    {"an older stimulus file imported by the controller",
     "stimhost", {"--device", "KM535T", "--import", "a.sti", "ravelin"}, "a.scl", "RB0 <= '1';"},
    {"a component registered", "stimreg", {"@/Quillet.so"}, "", ": registered"},
    {"the registry shown", "stimreg", {"--dump"}, "", "Quillet.so"},
};

class WithoutProc : public ::testing::Test {
 protected:
  void SetUp() override {
    for (testkit::TempDir* dir : {&fWith, &fWithout}) {
      testkit::writeFile(dir->file("blink.sbs"), testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
      testkit::writeFile(dir->file("a.sti"), "CYCLE RB0 RB1 ;\n10 1 0 ; start\n");
    }
  }
  static testkit::RunResult run(const testkit::TempDir& dir, const std::string& program,
                                const std::vector<std::string>& args) {
    return testkit::run(program, args, dir.path(),
                        {{"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}});
  }
  static testkit::RunResult runWithoutProc(const testkit::TempDir& dir, const std::string& program,
                                           const std::vector<std::string>& args) {
    return run(dir, testkit::withoutProcProgram(), testkit::withoutProcArgs(program, args));
  }
  testkit::TempDir fWith, fWithout;
};

TEST_F(WithoutProc, StimhostAndStimregRunAsTheyDoWithIt) {
  if (const std::string why = testkit::whyNoRunWithoutProc(); !why.empty()) GTEST_SKIP() << why;
  const std::string modules = KV_BUILD_DIR "/lib/korvid";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(testkit::replaceAll(a, "@", modules));
    const std::string program = testkit::toolPath(c.program);
    const testkit::RunResult with = run(fWith, program, args);
    ASSERT_EQ(with.status, 0) << with.err;
    const testkit::RunResult without = runWithoutProc(fWithout, program, args);
    EXPECT_EQ(without.status, 0) << without.err;
    if (without.status != 0) continue;
    EXPECT_EQ(without.err, with.err);
    EXPECT_EQ(without.out, with.out);
    const std::string shown = *c.output ? testkit::readFile(fWithout.file(c.output)) : without.out;
    EXPECT_NE(shown.find(c.shows), std::string::npos) << shown;
    if (*c.output) {
      EXPECT_EQ(shown, testkit::readFile(fWith.file(c.output)));
    }
  }
}

}  // namespace
