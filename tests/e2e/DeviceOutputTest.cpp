// Outputs that already exist and are not regular files: a device node, a link
// to a device and a named pipe. Every program writes such an output directly,
// as /dev/null or a reader of the pipe expects, and leaves it what it was; it
// never renames a file over it. Standard output that refuses what it is given
// fails the run, as a file would.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/e2e/SuiteCommand.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

using e2e::Command;

struct OutputCase {
  const char* name;
  std::vector<Command> before;  // steps that make the inputs
  Command command;
  std::string output;           // the output file that the command writes
  bool readFirst = false;       // the command reads the output before it writes it
};

const Command kObject{"brevikwin", {"prog.asm", "/o=prog.o", "/q"}};
const Command kLink{"tolvane", {"t.lkr", "prog.o", "/o", "a.cof"}};

std::string moduleDir() { return fs::path(testkit::toolPath("stimreg")).parent_path().parent_path() / "lib" / "korvid"; }

const std::vector<OutputCase>& Cases() {
  static const std::vector<OutputCase> cases = {
      {"brevikwin object", {}, {"brevikwin", {"prog.asm", "/o=out.o", "/q"}}, "out.o"},
      {"brevikwin listing", {}, {"brevikwin", {"abs.asm", "/q"}}, "abs.LST"},
      {"brevikwin hex", {}, {"brevikwin", {"abs.asm", "/q"}}, "abs.HEX"},
      {"tolvane executable", {kObject}, {"tolvane", {"t.lkr", "prog.o", "/o", "out.cof"}}, "out.cof"},
      {"tolvane map", {kObject}, {"tolvane", {"t.lkr", "prog.o", "/o", "a.cof", "/m", "out.map"}}, "out.map"},
      {"sarnic library", {kObject}, {"sarnic", {"/c", "out.lib", "prog.o"}}, "out.lib"},
      {"pellam hex", {kObject, kLink}, {"pellam", {"a.cof"}}, "a.hex"},
      {"dorrit cod", {kObject, kLink}, {"dorrit", {"a.cof"}}, "a.cod"},
      {"dorrit listing", {kObject, kLink}, {"dorrit", {"a.cof"}}, "a.lst"},
      {"stimhost generate", {}, {"stimhost", {"--device", "KM535T", "--open", "W.sbs", "--generate", "out.scl", "quillet"}}, "out.scl"},
      {"stimhost save workbook", {}, {"stimhost", {"--device", "KM535T", "--open", "W.sbs", "--save", "out.sbs", "quillet"}}, "out.sbs"},
      {"stimhost save scenario", {}, {"stimhost", {"--device", "KM535T", "--save", "out.sce", "ravelin"}}, "out.sce"},
      {"stimreg registry", {}, {"stimreg", {moduleDir() + "/Quillet.so"}}, "registry", true},
  };
  return cases;
}

class DeviceOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::writeFile(fDir.file("prog.asm"), "        processor mid14\nprog    code\n        nop\n        end\n");
    testkit::writeFile(fDir.file("abs.asm"), "        processor mid14\n        nop\n        end\n");
    testkit::writeFile(fDir.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x7FF\n");
    testkit::writeFile(fDir.file("W.sbs"), testkit::readFile(testkit::sourcePath("tests/e2e/quillet/registers.sbs")));
  }
  testkit::RunResult Run(const Command& c) { return e2e::runIn(fDir, c); }
  // Runs the steps before the command and the command itself; the output's bytes.
  std::string Reference(const OutputCase& c) {
    for (const Command& step : c.before) {
      testkit::RunResult r = Run(step);
      EXPECT_EQ(r.status, 0) << c.name << ": " << step.tool << r.out << r.err;
    }
    testkit::RunResult r = Run(c.command);
    EXPECT_EQ(r.status, 0) << c.name << r.out << r.err;
    std::string bytes = testkit::readFile(fDir.file(c.output));
    EXPECT_FALSE(bytes.empty()) << c.name;
    fs::remove(fDir.file(c.output));
    return bytes;
  }
  testkit::TempDir fDir;
};

bool MakeNode(const std::string& path, int minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// The links lead to a node of the test's own, never to the system's /dev/null,
// which a program without the mend would replace.
TEST_F(DeviceOutput, NodesAndLinksToDevicesAreWrittenThrough) {
  if (!MakeNode(fDir.file("null"), 3)) GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  for (const OutputCase& c : Cases()) {
    Reference(c);
    for (bool link : {false, true}) {
      const std::string out = fDir.file(c.output);
      if (link) fs::create_symlink(fDir.file("null"), out);
      else ASSERT_TRUE(MakeNode(out, 3));
      testkit::RunResult r = Run(c.command);
      // A program that reads the file first may refuse a device, with a message.
      if (!(c.readFirst && r.status == 1 && !r.err.empty())) {
        EXPECT_EQ(r.status, 0) << c.name << (link ? " (link)" : "") << r.out << r.err;
      }
      EXPECT_EQ(link ? fs::is_symlink(out) : fs::is_character_file(fs::symlink_status(out)), true)
          << c.name << (link ? " (link)" : "");
      EXPECT_TRUE(fs::is_character_file(fs::symlink_status(fDir.file("null")))) << c.name;
      fs::remove(out);
    }
  }
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A device that refuses the bytes (/dev/full) fails the command, with the reason.
TEST_F(DeviceOutput, AFullDeviceFailsTheCommand) {
  if (!MakeNode(fDir.file("full"), 7)) GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  for (const OutputCase& c : Cases()) {
    if (c.readFirst) continue;  // /dev/full reads as endless zeros
    Reference(c);
    const std::string out = fDir.file(c.output);
    ASSERT_TRUE(MakeNode(out, 7));
    testkit::RunResult r = Run(c.command);
    EXPECT_EQ(r.status, 1) << c.name << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("No space left on device"), std::string::npos) << c.name << r.out << r.err;
    // The console tools count what they report: one failure, one message.
    if (r.out.find("Errors    : ") != std::string::npos) {
      EXPECT_EQ(Occurrences(r.out, "No space left on device"), 1u) << c.name << r.out;
      EXPECT_NE(r.out.find("Errors    : 1\n"), std::string::npos) << c.name << r.out;
    }
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(out))) << c.name;
    fs::remove(out);
  }
}

// A named pipe gets the same bytes as a regular file would, in one pass.
TEST_F(DeviceOutput, PipesGetTheWholeOutput) {
  for (const OutputCase& c : Cases()) {
    if (c.readFirst) continue;  // it would read its own pipe
    const std::string expected = Reference(c);
    const std::string out = fDir.file(c.output);
    ASSERT_EQ(::mkfifo(out.c_str(), 0666), 0) << std::strerror(errno);
    std::string piped;
    std::atomic<bool> done = false;
    std::thread reader([&] {
      piped = testkit::readFile(out);
      done = true;
    });
    testkit::RunResult r = Run(c.command);
    // A program that never opened the pipe would leave the reader waiting for a writer.
    while (!done) {
      int fd = ::open(out.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reader.join();
    EXPECT_EQ(r.status, 0) << c.name << r.out << r.err;
    EXPECT_EQ(piped, expected) << c.name;
    EXPECT_TRUE(fs::is_fifo(out)) << c.name;
    fs::remove(out);
  }
}

// A pipe that another user planted at an output's name, in a sticky folder
// everyone may write, is refused rather than opened (nobody reads it: the open
// would wait for ever), root's run too, and stays as it was.
TEST_F(DeviceOutput, PipesPlantedInASharedStickyFolderAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a pipe to another user";
  ASSERT_EQ(::chmod(fDir.path().c_str(), 01777), 0);
  const uid_t other = 65534;
  for (const OutputCase& c : Cases()) {
    if (c.readFirst) continue;  // it would read the pipe first
    Reference(c);
    const std::string out = fDir.file(c.output);
    ASSERT_EQ(::mkfifo(out.c_str(), 0666), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(out.c_str(), 0666), 0);
    ASSERT_EQ(::chown(out.c_str(), other, other), 0);
    testkit::RunResult r = Run(c.command);
    EXPECT_FALSE(r.timedOut) << c.name << ": the program waited on the pipe";
    EXPECT_EQ(r.status, 1) << c.name << r.out << r.err;
    EXPECT_NE((r.out + r.err).find("Permission denied: the pipe '"), std::string::npos) << c.name << r.out << r.err;
    EXPECT_TRUE(fs::is_fifo(out)) << c.name;
    fs::remove(out);
  }
}

struct ConsoleCase {
  const char* name;
  std::vector<Command> before;
  Command command;
  bool toFull;       // standard output goes to /dev/full (else the command names /dev/full itself)
  std::string said;  // the start of what standard error says
};

// Output that is lost ends the run with status 1 and the reason on standard error.
TEST_F(DeviceOutput, LostConsoleOutputFailsTheRun) {
  testkit::writeFile(fDir.file("fire.txt"), "cell 262 1 1 RB0\npick 262 1 2 Pulse High\ncell 262 1 3 5\npress 262 1 0\n");
  fs::create_directory(fDir.file("docs"));
  testkit::writeFile(fDir.file("docs/notes.txt"), "Release notes\n");
  const Command fire{"stimhost", {"--device", "KM535T", "--script", "fire.txt", "ravelin"}};
  const Command reg{"stimreg", {moduleDir() + "/Quillet.so"}};
  // The log goes to a full device of the test's own where one can be made.
  const std::string full = MakeNode(fDir.file("full"), 7) ? fDir.file("full") : "/dev/full";
  const ConsoleCase cases[] = {
      {"stimhost log", {}, fire, true, "stimhost: could not write the standard output: No space left on device\n"},
      {"stimhost --scl-log", {}, {"stimhost", {"--device", "KM535T", "--scl-log", full, "--script", "fire.txt", "ravelin"}},
       false, "stimhost: cannot write the SCL log " + full + ": No space left on device\n"},
      {"stimreg --dump", {reg}, {"stimreg", {"--dump"}}, true,
       "stimreg: could not write the standard output: No space left on device\n"},
      {"vesperine --list", {}, {"vesperine", {"--root", "docs", "--list"}}, true,
       "vesperine: could not write the standard output: No space left on device\n"},
      {"vesperine --show", {}, {"vesperine", {"--show", "docs/notes.txt"}}, true,
       "vesperine: could not write the standard output: No space left on device\n"},
      {"sarnic /t", {kObject, {"sarnic", {"/c", "x.lib", "prog.o"}}}, {"sarnic", {"/t", "x.lib"}}, true,
       "Error - could not write the standard output: No space left on device\n"},
  };
  for (const ConsoleCase& c : cases) {
    for (const Command& step : c.before) ASSERT_EQ(Run(step).status, 0) << c.name << ": " << step.tool;
    testkit::RunResult r;
    if (c.toFull) {
      r = Run(c.command);
      ASSERT_EQ(r.status, 0) << c.name << " to a pipe: " << r.err;
      std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" >/dev/full", testkit::toolPath(c.command.tool)};
      args.insert(args.end(), c.command.args.begin(), c.command.args.end());
      r = Run({"/bin/sh", args});
    } else {
      r = Run(c.command);
    }
    EXPECT_EQ(r.status, 1) << c.name << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << ": " << r.err;
  }
}

}  // namespace
