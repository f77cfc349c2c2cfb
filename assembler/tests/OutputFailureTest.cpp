// brevikwin when its outputs fail: every failure is said on the console with its
// cause, an older object or hex file is only ever replaced by a complete new one,
// and no temporary file stays behind, not even when a signal ends the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Runs brevikwin with files limited to `bytes` each, as a full disk or a quota
// would stop them (the signal for a larger file is ignored, so writes fail).
testkit::RunResult AssembleLimited(const std::string& dir, long bytes, std::vector<std::string> args) {
  static const char kLimited[] =
      "import os, resource, signal, sys\n"
      "signal.signal(signal.SIGXFSZ, signal.SIG_IGN)\n"
      "n = int(sys.argv[1])\n"
      "resource.setrlimit(resource.RLIMIT_FSIZE, (n, n))\n"
      "os.execv(sys.argv[2], sys.argv[2:])\n";
  std::vector<std::string> all = {"-c", kLimited, std::to_string(bytes), testkit::toolPath("brevikwin")};
  all.insert(all.end(), args.begin(), args.end());
  return testkit::run(KV_PYTHON3, all, dir);
}

std::string Lines(const std::string& body, int count) {
  std::string text = "        processor mid14\n";
  text += body;
  for (int i = 0; i < count; ++i) text += "        nop\n";
  return text + "        end\n";
}

struct FailureCase {
  const char* Name;
  std::string Source;
  std::vector<std::string> Args;
  long Limit;                     // bytes per file; 0 for none
  const char* InTheWay;           // a directory made under this name first, or ""
  std::string Stdout;
  std::set<std::string> Files;    // besides prog.asm and the old prog.O and prog.HEX
};

TEST(OutputFailures, SaidWithTheirCauseAndOlderFilesKept) {
  const std::string code = "prog    code\n";
  const FailureCase cases[] = {
      // The listing is too large for the limit: the object file is not replaced.
      {"ListingFull", Lines(code, 300), {"prog.asm", "/o"}, 8192, "",
       "Error\nCould not write listing file \"prog.LST\": File too large.\n", {"prog.ERR"}},
      {"ErrorFileIsADirectory", Lines(code, 3), {"prog.asm", "/o"}, 0, "prog.ERR",
       "Error\nCouldn't open error file \"prog.ERR\". Is a directory.\n", {"prog.ERR"}},
      {"ObjectFileIsADirectory", Lines(code, 3), {"prog.asm", "/o=out"}, 0, "out",
       "Error\nCouldn't open object file \"out\". Is a directory.\n", {"out"}},
      {"ObjectFull", Lines(code + "        fill 0x3FFF, 0x800\n", 0), {"prog.asm", "/o", "/l-", "/e-"},
       16384, "", "Error\nCould not write object file \"prog.O\": File too large.\n", {}},
      {"HexFull", Lines("        fill 0x3FFF, 0x800\n", 0), {"prog.asm", "/l-", "/e-"}, 8192, "",
       "Error\nCould not write hex file \"prog.HEX\": File too large.\n", {"prog.COD"}},
  };
  for (const FailureCase& c : cases) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("prog.asm"), c.Source);
    testkit::writeFile(dir.file("prog.O"), "old object");
    testkit::writeFile(dir.file("prog.HEX"), "old hex");
    if (*c.InTheWay) fs::create_directory(dir.file(c.InTheWay));
    testkit::RunResult r = c.Limit ? AssembleLimited(dir.path(), c.Limit, c.Args)
                                   : testkit::run(testkit::toolPath("brevikwin"), c.Args, dir.path());
    EXPECT_EQ(r.status, 1) << c.Name;
    EXPECT_EQ(r.out, c.Stdout) << c.Name;
    EXPECT_EQ(testkit::readFile(dir.file("prog.O")), "old object") << c.Name;
    EXPECT_EQ(testkit::readFile(dir.file("prog.HEX")), "old hex") << c.Name;
    std::set<std::string> files = c.Files;
    files.insert({"prog.asm", "prog.O", "prog.HEX"});
    EXPECT_EQ(NamesIn(dir.path()), files) << c.Name;
  }
}

// A list file that is a symbolic link is written through to the file it leads to.
TEST(OutputFailures, LinkedOutputsAreWrittenThrough) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("prog.asm"), Lines("", 1));
  fs::create_directory(dir.file("keep"));
  fs::create_symlink("keep/listing.txt", dir.file("prog.LST"));
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {"prog.asm"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(dir.file("prog.LST")));
  EXPECT_NE(testkit::readFile(dir.file("keep/listing.txt")).find("nop"), std::string::npos);
  EXPECT_EQ(NamesIn(dir.path()),
            (std::set<std::string>{"prog.asm", "prog.LST", "prog.ERR", "prog.COD", "prog.HEX", "keep"}));
  EXPECT_EQ(NamesIn(dir.file("keep")), std::set<std::string>{"listing.txt"});
}

// A signal in the middle of an assembly ends it without temporary files: the
// helper starts brevikwin, waits until it writes its first output (a temporary
// file in the folder, named or not), sends the signal and reports how the
// program ended and what the folder holds.
TEST(OutputFailures, SignalsLeaveNoTemporaryFiles) {
  static const char kSignal[] =
      "import os, signal, subprocess, sys, time\n"
      "sig = getattr(signal, sys.argv[1])\n"
      "here = os.getcwd() + '/'\n"
      "p = subprocess.Popen(sys.argv[2:], stdout=subprocess.DEVNULL)\n"
      "def writing():\n"
      "    fds = '/proc/%d/fd/' % p.pid\n"
      "    try:\n"
      "        links = [os.readlink(fds + fd) for fd in os.listdir(fds)]\n"
      "    except OSError:\n"
      "        links = []\n"
      "    return any(l.startswith(here) and (l.endswith(' (deleted)') or\n"
      "               os.path.basename(l).startswith('.')) for l in links)\n"
      "while p.poll() is None and not writing():\n"
      "    time.sleep(0.001)\n"
      "p.send_signal(sig)\n"
      "print(p.wait())\n"
      "print(' '.join(sorted(os.listdir('.'))))\n";
  // Three nested loops: far more work than the moment the test needs.
  const std::string source =
      "        processor mid14\n"
      "i = 0\n        while i < 200\nj = 0\n        while j < 200\nk = 0\n"
      "        while k < 200\n        nop\nk = k + 1\n        endw\n"
      "j = j + 1\n        endw\ni = i + 1\n        endw\n        end\n";
  for (const char* name : {"SIGTERM", "SIGINT", "SIGHUP"}) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("big.asm"), source);
    testkit::RunResult r = testkit::run(
        KV_PYTHON3, {"-c", kSignal, name, testkit::toolPath("brevikwin"), "big.asm", "/x+"}, dir.path());
    const int number = std::string(name) == "SIGTERM" ? 15 : std::string(name) == "SIGINT" ? 2 : 1;
    EXPECT_EQ(r.out, "-" + std::to_string(number) + "\nbig.asm\n") << name << r.err;
  }
}

}  // namespace
