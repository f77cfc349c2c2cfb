// Inputs that are not regular files: a named pipe, a device, a folder and a
// file of the system's own that says it is empty yet reads on without end,
// named wherever a program takes an input file. Each is refused at once with the
// program's own open message and the reason, status 1. A pipe must not make a
// program wait for a writer that never comes.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

// Far longer than any of these runs takes, even under the sanitizers on a busy machine.
constexpr std::chrono::seconds kDeadline{30};

// What takes the place of a regular input file, and the reason a program gives.
struct Kind {
  const char* name;
  const char* reason;
  const char* linkTo = nullptr;  // made as a link to this file
};
const Kind kKinds[] = {
    {"pipe", "Not a regular file"},
    {"device", "Not a regular file", "/dev/zero"},
    {"folder", "Is a directory"},
    {"system file", "Not a regular file", "/proc/self/pagemap"},
};

// `input` is replaced in `args` and `lkr` by the name of the input under test.
struct InputCase {
  const char* name;
  std::string tool;
  std::string input;                  // the input's file name
  std::vector<std::string> args;
  std::string message;                // before the reason: "<message> <reason>."
  std::string lkr = kRegions;         // the command file t.lkr
  static inline const std::string kRegions = "CODEPAGE NAME=page START=0 END=0x7FF\n";
};

const std::vector<InputCase>& Cases() {
  static const std::vector<InputCase> cases = {
      {"tolvane, an object on the command line", "tolvane", "in.o", {"t.lkr", "in.o", "/o", "a.cof"},
       "Could not open Coff file './in.o' for reading."},
      {"tolvane, an object in a command file", "tolvane", "in.o", {"t.lkr", "/o", "a.cof"},
       "Could not open Coff file './in.o' for reading.", "FILES in.o\n" + InputCase::kRegions},
      {"tolvane, a library", "tolvane", "in.lib", {"t.lkr", "prog.o", "in.lib", "/l", ".", "/o", "a.cof"},
       "Could not open library file './in.lib' for reading."},
      {"tolvane, a command file", "tolvane", "in.lkr", {"in.lkr", "prog.o", "/o", "a.cof"},
       "Could not open './in.lkr'."},
      {"sarnic /t, the library", "sarnic", "in.lib", {"/t", "in.lib"},
       "Could not open library file 'in.lib' for reading."},
      {"sarnic /c, a member", "sarnic", "in.o", {"/c", "y.lib", "prog.o", "in.o"},
       "Could not open Coff file 'in.o' for reading."},
      {"sarnic /r, a member", "sarnic", "in.o", {"/r", "x.lib", "in.o"},
       "Could not open Coff file 'in.o' for reading."},
      {"sarnic /x, the library", "sarnic", "in.lib", {"/x", "in.lib"},
       "Could not open library file 'in.lib' for reading."},
      {"dorrit, the executable", "dorrit", "in.cof", {"in.cof"},
       "Could not open Coff file 'in.cof' for reading."},
      {"pellam, the executable", "pellam", "in.cof", {"in.cof"},
       "Could not open Coff file 'in.cof' for reading."},
  };
  return cases;
}

class DeviceInput : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::writeFile(fDir.file("prog.asm"), "        processor mid14\nprog    code\n        nop\n        end\n");
    ASSERT_EQ(Run("brevikwin", {"prog.asm", "/o=prog.o", "/q"}).status, 0);
    ASSERT_EQ(Run("sarnic", {"/c", "x.lib", "prog.o"}).status, 0);
  }
  testkit::RunResult Run(const std::string& tool, const std::vector<std::string>& args) {
    return testkit::run(testkit::toolPath(tool), args, fDir.path(), {}, kDeadline);
  }
  // Puts an input of `kind` at `path`; false when this machine cannot make one.
  static bool Make(const Kind& kind, const std::string& path) {
    if (kind.name == std::string("pipe")) return ::mkfifo(path.c_str(), 0600) == 0;
    if (kind.name == std::string("folder")) return fs::create_directory(path);
    std::error_code error;
    fs::create_symlink(kind.linkTo, path, error);  // a link to it, so that it has the input's name
    return !error;
  }
  testkit::TempDir fDir;
};

TEST_F(DeviceInput, IsRefusedAtOnceWithTheReason) {
  for (const Kind& kind : kKinds) {
    for (const InputCase& c : Cases()) {
      const std::string what = std::string(c.name) + ", a " + kind.name;
      const std::string input = fDir.file(c.input);
      ASSERT_TRUE(Make(kind, input)) << what << ": " << std::strerror(errno);
      testkit::writeFile(fDir.file("t.lkr"), c.lkr);
      const testkit::RunResult r = Run(c.tool, c.args);
      const std::string said = r.out + r.err;
      EXPECT_FALSE(r.timedOut) << what;
      EXPECT_EQ(r.status, 1) << what << "\n" << said;
      EXPECT_NE(said.find(c.message + " " + kind.reason + "."), std::string::npos) << what << "\n" << said;
      fs::remove(input);
      for (const char* output : {"a.cof", "y.lib"}) EXPECT_FALSE(fs::exists(fDir.file(output))) << what;
      EXPECT_TRUE(fs::exists(fDir.file("x.lib"))) << what;
    }
  }
}

}  // namespace
