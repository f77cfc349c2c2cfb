// Every program under an address-space limit that lets it start but not finish:
// each run either succeeds or ends with the program's own out-of-memory text
// and status 1, its older outputs as they were and no temporary file left.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/SuiteCommand.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

using e2e::Command;

struct MemoryCase {
  const char* name;
  Command command;
  std::vector<std::string> outputs;  // older files of these names must survive a failed run
  std::string message;               // the program's out-of-memory text
};

const char* const kConsoleText = "Error - out of memory.\n";

const std::vector<MemoryCase>& Cases() {
  static const std::vector<MemoryCase> cases = {
      {"brevikwin", {"brevikwin", {"big.asm", "/o=out.o", "/q"}}, {"out.o", "big.LST", "big.ERR"},
       "Error\n*** FATAL ERROR: Heap overflow error.\n"},
      {"tolvane", {"tolvane", {"t.lkr", "big.o", "/o", "out.cof", "/m", "out.map"}}, {"out.cof", "out.map"},
       kConsoleText},
      {"sarnic /c", {"sarnic", {"/c", "new.lib", "big.o", "small.o"}}, {"new.lib"}, kConsoleText},
      {"sarnic /r", {"sarnic", {"/r", "both.lib", "small.o"}}, {"both.lib"}, kConsoleText},
      {"sarnic /d", {"sarnic", {"/d", "both.lib", "small.o"}}, {"both.lib"}, kConsoleText},
      {"dorrit", {"dorrit", {"big.cof"}}, {"big.cod", "big.lst"}, kConsoleText},
      {"pellam", {"pellam", {"big.cof"}}, {"big.hex"}, kConsoleText},
      {"stimhost", {"stimhost", {"--signals", "many.signals", "--device", "KM535T", "--open", "W.sbs",
                                 "--generate", "out.scl", "quillet"}},
       {"out.scl"}, "stimhost: out of memory\n"},
  };
  return cases;
}

// A source of many labels and words: its symbols, listing and object take memory.
std::string BigSource() {
  std::string text = "        processor mid14\nprog    code\n";
  for (int i = 0; i < 20000; ++i) text += "lab" + std::to_string(i) + "   nop\n";
  return text + "        global lab0\n        end\n";
}

class OutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    // util-linux is part of every Debian system.
    ASSERT_TRUE(fs::exists(kPrlimit)) << kPrlimit << " (util-linux) is required";
    testkit::writeFile(fDir.file("big.asm"), BigSource());
    testkit::writeFile(fDir.file("small.asm"), "        processor mid14\nother   code\n        nop\n        end\n");
    testkit::writeFile(fDir.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x7FFF\n");
    std::string signals = testkit::readFile(testkit::sourcePath("stimulus/host/signals/km535t.signals"));
    for (int i = 0; i < 20000; ++i) signals += "pin EXTRA" + std::to_string(i) + "\n";
    testkit::writeFile(fDir.file("many.signals"), signals);
    testkit::writeFile(fDir.file("W.sbs"), testkit::readFile(testkit::sourcePath("tests/e2e/quillet/registers.sbs")));
    for (const Command& step : std::vector<Command>{
             {"brevikwin", {"big.asm", "/o=big.o", "/q"}},
             {"brevikwin", {"small.asm", "/o=small.o", "/q"}},
             {"tolvane", {"t.lkr", "big.o", "/o", "big.cof", "/q"}},
             {"sarnic", {"/c", "both.lib", "big.o", "small.o"}}}) {
      testkit::RunResult r = Run(step, 0);
      ASSERT_EQ(r.status, 0) << step.tool << r.out << r.err;
    }
  }
  // The command, under an address-space limit of `limit` bytes (0: none).
  testkit::RunResult Run(const Command& c, uint64_t limit) {
    if (limit == 0) return e2e::runIn(fDir, c);
    std::vector<std::string> args = {"--as=" + std::to_string(limit), "--", testkit::toolPath(c.tool)};
    args.insert(args.end(), c.args.begin(), c.args.end());
    return e2e::runIn(fDir, kPrlimit, args);
  }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fDir.path())) names.insert(entry.path().filename());
    return names;
  }
  static constexpr const char* kPrlimit = "/usr/bin/prlimit";
  testkit::TempDir fDir;
};

// Limits from 1 MB up by a quarter each time. Below a program's start-up needs
// (its image, the loader, its libraries) it cannot start at all: those runs
// end by a signal or a loader failure before the program says anything, and
// are passed over. From the first run that starts, every run must either
// succeed or fail for want of memory, as the program says.
TEST_F(OutOfMemory, EveryProgramSaysSoAndKeepsItsOlderOutputs) {
  for (const MemoryCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    // An output that is also an input (a library being edited) keeps its bytes.
    std::map<std::string, std::string> older;
    for (const std::string& out : c.outputs)
      older[out] = fs::exists(fDir.file(out)) ? testkit::readFile(fDir.file(out)) : "an older output\n";
    int outOfMemory = 0;
    bool started = false, succeeded = false;
    for (uint64_t limit = 1u << 20; limit <= (512u << 20) && !succeeded; limit += limit / 4) {
      for (const auto& [out, bytes] : older) testkit::writeFile(fDir.file(out), bytes);
      const std::set<std::string> before = Names();
      testkit::RunResult r = Run(c.command, limit);
      const bool saidSo = r.status == 1 && (r.out + r.err).find(c.message) != std::string::npos;
      succeeded = r.status == 0;
      if (!started && !succeeded && !saidSo && r.out.empty() &&
          (r.status >= 126 || r.err.find("error while loading shared libraries") != std::string::npos))
        continue;  // it could not start
      started = true;
      if (!succeeded && !saidSo) {
        ADD_FAILURE() << "limit " << limit << ": status " << r.status << "\n" << r.out << r.err;
        break;
      }
      if (saidSo) {
        ++outOfMemory;
        for (const auto& [out, bytes] : older)
          EXPECT_TRUE(testkit::readFile(fDir.file(out)) == bytes) << out << " changed under limit " << limit;
        EXPECT_EQ(Names(), before) << "limit " << limit;
      }
    }
    EXPECT_TRUE(succeeded) << "it never finished";
    EXPECT_GE(outOfMemory, 1) << "no limit made it run out of memory";
    for (const auto& [out, bytes] : older) testkit::writeFile(fDir.file(out), bytes);
  }
}

// A signals file takes memory by the entries it holds, not by its lines: 60 MB
// of blank lines behind the device's own entries, read under a limit of 1 GB,
// give what the entries alone give.
TEST_F(OutOfMemory, SignalsFileTakesMemoryByItsEntries) {
  const std::string own = testkit::readFile(testkit::sourcePath("stimulus/host/signals/km535t.signals"));
  testkit::writeFile(fDir.file("own.signals"), own);
  testkit::writeFile(fDir.file("blank.signals"), own + std::string(60'000'000, '\n'));
  std::string generated[2];
  const char* const files[] = {"own.signals", "blank.signals"};
  for (int i = 0; i < 2; ++i) {
    const Command generate = {"stimhost", {"--signals", files[i], "--device", "KM535T", "--open",
                                           "W.sbs", "--generate", "out.scl", "quillet"}};
    const testkit::RunResult r = Run(generate, uint64_t(1) << 30);
    ASSERT_EQ(r.status, 0) << files[i] << "\n" << r.out << r.err;
    generated[i] = testkit::readFile(fDir.file("out.scl"));
  }
  EXPECT_FALSE(generated[0].empty());
  EXPECT_EQ(generated[1], generated[0]);
}

}  // namespace
