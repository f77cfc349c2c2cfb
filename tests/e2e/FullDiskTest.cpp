// Outputs written to a full disk: a small file system, mounted on FULL in a
// mount space of the test's own and filled up before the command runs. The
// command fails with status 1 and says which file it could not write and the
// system's reason; the file that was there before stays as it was, and no
// temporary file is left beside it. A log that fills the disk as it grows
// ends with a whole entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

struct FullCase {
  const char* name;
  std::string older;  // the file of the test folder that FULL holds before the command
  std::string kept;   // its name in FULL, which the command would replace
  const char* cwd;    // where the command runs: the test folder or FULL
  std::string tool;
  std::vector<std::string> args;
  std::string said;  // the error line on standard output
};

// main.o's code (8 KB) is written in one piece, larger than any buffer on the way.
const char* kMain =
    "        processor mid14\nprog    code\nstart   fill 0x3FFF, 0x1000\n        global start\n        end\n";
const char* kSmall = "        processor mid14\nsmall   code\n        nop\n        end\n";

const std::vector<FullCase>& Cases() {
  const std::string full = "No space left on device.";
  static const std::vector<FullCase> cases = {
      {"tolvane executable", "older.txt", "t.out", ".", "tolvane", {"t.lkr", "main.o", "/o", "FULL/t.out"},
       "Error - Coff file 'FULL/t.out' could not write raw data. " + full},
      {"tolvane map", "older.txt", "t.map", ".", "tolvane", {"t.lkr", "main.o", "/o", "t.out", "/m", "FULL/t.map"},
       "Error - Could not write map file 'FULL/t.map': " + full},
      {"sarnic /c", "older.txt", "b.lib", ".", "sarnic", {"/c", "FULL/b.lib", "main.o"},
       "Error - Coff file 'FULL/b.lib' could not write raw data. " + full},
      {"sarnic /r", "small.lib", "b.lib", ".", "sarnic", {"/r", "FULL/b.lib", "main.o"},
       "Error - Coff file 'FULL/b.lib' could not write raw data. " + full},
      {"sarnic /d", "both.lib", "b.lib", ".", "sarnic", {"/d", "FULL/b.lib", "small.o"},
       "Error - Coff file 'FULL/b.lib' could not write raw data. " + full},
      {"sarnic /x", "older.txt", "main.o", "FULL", "sarnic", {"/x", "../both.lib", "main.o"},
       "Error - Coff file 'main.o' could not write raw data. " + full},
  };
  return cases;
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::writeFile(fDir.file("main.asm"), kMain);
    testkit::writeFile(fDir.file("small.asm"), kSmall);
    testkit::writeFile(fDir.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x1FFF\n");
    testkit::writeFile(fDir.file("older.txt"), "the older file\n");
    std::filesystem::create_directory(fDir.file("FULL"));
    for (const char* stem : {"main", "small"})
      ASSERT_EQ(Run("brevikwin", {std::string(stem) + ".asm", "/o=" + std::string(stem) + ".o", "/q"}).status, 0);
    ASSERT_EQ(Run("sarnic", {"/c", "small.lib", "small.o"}).status, 0);
    ASSERT_EQ(Run("sarnic", {"/c", "both.lib", "small.o", "main.o"}).status, 0);
  }
  testkit::RunResult Run(const std::string& tool, const std::vector<std::string>& args) {
    return testkit::run(testkit::toolPath(tool), args, fDir.path());
  }
  // The command on a full FULL. What FULL holds afterwards goes to left.txt and
  // the older file, as FULL then holds it, to kept.bin: the mount goes with the command.
  testkit::RunResult RunOnFullDisk(const FullCase& c) {
    const std::string script =
        "mount -t tmpfs -o size=256k korvid-full FULL || exit 99\n"
        "cp \"" + c.older + "\" \"FULL/" + c.kept + "\" || exit 98\n"
        "cat /dev/zero >FULL/filler 2>/dev/null\n"
        "(cd " + c.cwd + " && exec \"$0\" \"$@\")\n"
        "status=$?\n"
        "ls -A FULL >left.txt\n"
        "cat \"FULL/" + c.kept + "\" >kept.bin\n"
        "exit $status\n";
    std::vector<std::string> args = {"--mount", "--propagation", "private", "/bin/sh", "-c", script,
                                     testkit::toolPath(c.tool)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    return testkit::run("/usr/bin/unshare", args, fDir.path(), {{"LC_ALL", "C"}});
  }
  // Whether a small file system of the test's own can be mounted here; why not where it cannot.
  std::string WhyNoMount() {
    if (!testkit::exists("/usr/bin/unshare")) return "unshare is missing: no mount space of the test's own can be made here";
    testkit::RunResult probe = testkit::run(
        "/usr/bin/unshare", {"--mount", "--propagation", "private", "/bin/sh", "-c",
                             "mount -t tmpfs -o size=256k korvid-full FULL"}, fDir.path());
    return probe.status == 0 ? "" : "no small file system of the test's own can be mounted here: " + probe.err;
  }
  testkit::TempDir fDir;
};

TEST_F(FullDisk, AFailedWriteSaysWhyAndKeepsTheOlderFile) {
  // The machine, not a tool, decides whether the test can run: a mount of its
  // own is tried once, before any tool runs.
  if (const std::string why = WhyNoMount(); !why.empty()) GTEST_SKIP() << why;
  for (const FullCase& c : Cases()) {
    testkit::RunResult r = RunOnFullDisk(c);
    ASSERT_NE(r.status, 99) << c.name << ": the mount failed after the probe succeeded: " << r.err;
    ASSERT_NE(r.status, 98) << c.name << ": " << r.err;
    EXPECT_EQ(r.status, 1) << c.name << r.out << r.err;
    EXPECT_NE(r.out.find("\n" + c.said + "\n"), std::string::npos) << c.name << ":\n" << r.out;
    EXPECT_EQ(r.err, "") << c.name;
    std::string left[] = {c.kept, "filler"};
    std::sort(std::begin(left), std::end(left));
    EXPECT_EQ(testkit::readFile(fDir.file("left.txt")), left[0] + "\n" + left[1] + "\n") << c.name;
    EXPECT_EQ(testkit::readFile(fDir.file("kept.bin")), testkit::readFile(fDir.file(c.older))) << c.name;
  }
}

}  // namespace

namespace {

// A row of buttons that each press logs as an entry of several lines, which
// begins "AppendSCL".
std::string PressScript(int presses) {
  std::string script = "cell 262 1 1 RB0\npick 262 1 2 Pulse High\ncell 262 1 3 5\n";
  for (int i = 0; i < presses; ++i) script += "press 262 1 0\n";
  return script;
}

// The SCL log fills the disk partway through an entry: the entry is not in the
// file, which holds every entry before it whole, and the run fails.
TEST_F(FullDisk, ALogEndsWithAWholeEntry) {
  if (const std::string why = WhyNoMount(); !why.empty()) GTEST_SKIP() << why;
  testkit::writeFile(fDir.file("presses.txt"), PressScript(400));
  const std::vector<std::string> stimhost = {testkit::toolPath("stimhost"), "--device", "KM535T", "--script",
                                             "presses.txt", "ravelin"};
  std::vector<std::string> roomy = stimhost;
  roomy.insert(roomy.begin() + 1, {"--scl-log", "roomy.scl"});
  // The registry and the settings stimhost may read are the test's own.
  const std::map<std::string, std::string> own = {{"KORVID_REGISTRY", fDir.file("registry")},
                                                  {"XDG_CONFIG_HOME", fDir.path()}};
  const testkit::RunResult whole = testkit::run(roomy.front(), {roomy.begin() + 1, roomy.end()}, fDir.path(), own);
  ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
  const std::string all = testkit::readFile(fDir.file("roomy.scl"));
  // Two pages are left free on the full disk: the log fills them, and more.
  ASSERT_GT(all.size(), 2 * 4096u);
  const std::string script =
      "mount -t tmpfs -o size=256k korvid-full FULL || exit 99\n"
      "cat /dev/zero >FULL/filler 2>/dev/null\n"
      "truncate -s -8192 FULL/filler || exit 98\n"
      "\"$0\" \"$@\"\n"
      "status=$?\n"
      "cat FULL/full.scl >full.scl\n"
      "exit $status\n";
  std::vector<std::string> args = {"--mount", "--propagation", "private", "/bin/sh", "-c", script};
  args.insert(args.end(), stimhost.begin(), stimhost.begin() + 1);
  args.insert(args.end(), {"--scl-log", "FULL/full.scl"});
  args.insert(args.end(), stimhost.begin() + 1, stimhost.end());
  std::map<std::string, std::string> env = own;
  env["LC_ALL"] = "C";
  const testkit::RunResult r = testkit::run("/usr/bin/unshare", args, fDir.path(), env);
  ASSERT_NE(r.status, 99) << "the mount failed after the probe succeeded: " << r.err;
  ASSERT_NE(r.status, 98) << r.err;
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  const std::string logged = testkit::readFile(fDir.file("full.scl"));
  EXPECT_FALSE(logged.empty());
  EXPECT_LT(logged.size(), all.size());
  EXPECT_EQ(all.compare(0, logged.size(), logged), 0) << "the log is not the start of the whole log";
  EXPECT_EQ(all.compare(logged.size(), 10, "AppendSCL\n"), 0)
      << "the log ends " << logged.size() << " bytes in, within an entry";
}

}  // namespace
