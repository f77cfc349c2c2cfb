// An executable linked without symbols (tolvane /s) is read by every program
// that takes an executable, and gives what the same program linked with its
// symbols gives where the two must agree: the HEX file byte for byte, the COD
// file's memory image, the sections' bytes as the independent reader sees
// them; stimhost takes its symbols (none). Pairs linked here and pairs kept
// as written by an earlier tolvane (tests/e2e/stripped) are read alike.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/SuiteCommand.h"
#include "tests/support/TestKit.h"

namespace {

testkit::RunResult Tool(const testkit::TempDir& dir, const std::string& tool,
                        const std::vector<std::string>& args) {
  return e2e::runIn(dir, testkit::toolPath(tool), args);
}

std::string Python(const testkit::TempDir& dir, const std::string& script,
                   const std::vector<std::string>& args) {
  std::vector<std::string> all = {testkit::sourcePath(script)};
  all.insert(all.end(), args.begin(), args.end());
  testkit::RunResult run = testkit::run(KV_PYTHON3, all, dir.path());
  EXPECT_EQ(run.status, 0) << script << " " << args.back() << ": " << run.err;
  return run.out;
}

// The lines of the independent reader's dump that hold a section's bytes.
std::string SectionBytes(const testkit::TempDir& dir, const std::string& file) {
  std::istringstream lines(Python(dir, "tests/tools/cofftool.py", {"dump", file}));
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (line.find("\"data\": ") != std::string::npos) kept += line + "\n";
  return kept;
}

// Links examples/blink in `dir` into `name`.out, and with /s into `name`-s.out.
void LinkBlink(const testkit::TempDir& dir, const std::string& name) {
  for (const char* module : {"main", "delay", "table"}) {
    const std::string source = std::string(module) + ".asm";
    testkit::writeFile(dir.file(source), testkit::readFile(testkit::sourcePath("examples/blink/" + source)));
    testkit::RunResult r = Tool(dir, "brevikwin", {source, "/o=" + std::string(module) + ".o", "/q"});
    ASSERT_EQ(r.status, 0) << module << r.out;
  }
  testkit::writeFile(dir.file("km535t.lkr"), testkit::readFile(testkit::sourcePath("lkr/km535t.lkr")));
  testkit::RunResult archive = Tool(dir, "sarnic", {"/c", "blink.lib", "delay.o"});
  ASSERT_EQ(archive.status, 0) << archive.out;
  for (const bool strip : {false, true}) {
    std::vector<std::string> link = {"km535t.lkr", "main.o", "table.o", "blink.lib", "/l", ".", "/o",
                                     name + (strip ? "-s.out" : ".out")};
    if (strip) link.push_back("/s");
    testkit::RunResult r = Tool(dir, "tolvane", link);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("Errors    : 0"), std::string::npos) << r.out;
  }
}

struct Pair {
  const char* what;
  bool linkedHere;  // else both files come from tests/e2e/stripped
};

const Pair kPairs[] = {
    {"linked by this tolvane", true},
    {"kept from an earlier tolvane", false},
};

TEST(Stripped, ExecutableReadsLikeTheOneWithSymbols) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.what);
    testkit::TempDir dir;
    if (pair.linkedHere) {
      LinkBlink(dir, "blink");
      if (HasFatalFailure()) return;
    } else {
      for (const char* file : {"blink.out", "blink-s.out"})
        testkit::writeFile(dir.file(file), testkit::readFile(testkit::sourcePath(std::string("tests/e2e/stripped/") + file)));
    }
    for (const char* name : {"blink", "blink-s"}) {
      const std::string executable = std::string(name) + ".out";
      for (const char* tool : {"pellam", "dorrit"}) {
        testkit::RunResult r = Tool(dir, tool, {executable});
        EXPECT_EQ(r.status, 0) << tool << " " << executable << "\n" << r.out;
        EXPECT_NE(r.out.find("Errors    : 0"), std::string::npos) << tool << " " << executable << "\n" << r.out;
      }
    }
    // The workbook's SCL file: with no symbols given, and with the stripped
    // executable's, which has none to give.
    std::string scl[2];
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> args = {"--device", "KM535T", "--open",
                                       testkit::sourcePath("examples/blink/blink.sbs"),
                                       "--generate", "blink.scl", "quillet"};
      if (i == 1) args.insert(args.begin(), {"--symbols", "blink-s.out"});
      testkit::RunResult r = Tool(dir, "stimhost", args);
      EXPECT_EQ(r.status, 0) << r.err;
      scl[i] = testkit::readFile(dir.file("blink.scl"));
    }
    EXPECT_NE(scl[0].find("testbench"), std::string::npos) << scl[0];
    EXPECT_EQ(scl[1], scl[0]);
    const std::string hex = testkit::readFile(dir.file("blink.hex"));
    EXPECT_NE(hex.find(":00000001FF"), std::string::npos) << hex;
    EXPECT_EQ(testkit::readFile(dir.file("blink-s.hex")), hex);
    const std::string image = Python(dir, "tests/tools/codtool.py", {"image", "blink.cod"});
    EXPECT_FALSE(image.empty());
    EXPECT_EQ(Python(dir, "tests/tools/codtool.py", {"image", "blink-s.cod"}), image);
    const std::string sections = SectionBytes(dir, "blink.out");
    EXPECT_FALSE(sections.empty());
    EXPECT_EQ(SectionBytes(dir, "blink-s.out"), sections);
  }
}

}  // namespace
