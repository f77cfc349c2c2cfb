// Sources that would expand for hours end at the budget of expanded lines: the
// line where it runs out (marked in each fixture) gets Error 179, and the run
// fails without a hex or object file. The budget grows with the source: a large
// program whose macro calls expand far more lines than a small one may assembles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/Text.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

const char kMark[] = "; the budget runs out here";

// 1-based number of the line that holds the mark.
int MarkedLine(const std::string& text) {
  size_t at = text.find(kMark);
  if (at == std::string::npos) return 0;
  return 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

// 1-based number of the line that holds the first `word` of its code.
int LineOf(const std::string& text, const std::string& word) {
  const size_t at = text.find("\n        " + word + "\n");
  if (at == std::string::npos) return 0;
  return 2 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

std::string LastLine(const std::string& text) {
  std::string body = text.substr(0, text.find_last_not_of("\r\n") + 1);
  return body.substr(body.find_last_of('\n') + 1);
}

TEST(Runaway, EndsAtTheExpansionBudget) {
  int fixtures = 0;
  for (const auto& entry : fs::directory_iterator(testkit::sourcePath("assembler/tests/runaway"))) {
    const std::string name = entry.path().filename().string();
    const std::string base = entry.path().stem().string();
    const std::string source = testkit::readFile(entry.path().string());
    testkit::TempDir dir;
    testkit::writeFile(dir.file(name), source);
    const bool object = base == "object-mode";
    std::vector<std::string> args = {name, "/l-"};
    if (object) args.push_back("/o");
    testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(LastLine(testkit::readFile(dir.file(base + ".ERR"))),
              "Error[179]   " + platform::upperCase(dir.file(name)) + " " + std::to_string(MarkedLine(source)) +
                  " : Macro and WHILE expansions exceeded their budget in one pass (" +
                  // The expansion starts on the line before END: the source lines read until then.
                  std::to_string(262144 + 256 * (LineOf(source, "end") - 1)) + " lines)")
        << name;
    EXPECT_FALSE(testkit::exists(dir.file(base + (object ? ".O" : ".HEX")))) << name;
    ++fixtures;
  }
  EXPECT_EQ(fixtures, 5);
}

// 10,000 calls of a macro of thirty lines: 300,000 expanded lines, more than a
// fixed budget for every source would allow, are a real program's work.
TEST(Runaway, LargeProgramExpandsPastTheFloor) {
  std::string source = "        processor mid14\n        radix   dec\ncount   set     0\nbump    macro\n";
  for (int i = 0; i < 30; ++i) source += "count   set     count + 1\n";
  source += "        endm\n";
  for (int i = 0; i < 10000; ++i) source += "        bump\n";
  source += "        if      count != 300000\n        error   \"lines lost\"\n        endif\n"
            "        dw      count / 1000\n        end\n";
  testkit::TempDir dir;
  testkit::writeFile(dir.file("large.asm"), source);
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {"large.asm", "/l-"}, dir.path());
  EXPECT_EQ(r.status, 0) << testkit::readFile(dir.file("large.ERR"));
  EXPECT_EQ(testkit::readFile(dir.file("large.ERR")), "");
  // One word, 300 (0x012C), at address 0.
  EXPECT_EQ(testkit::readFile(dir.file("large.HEX")), ":020000040000FA\r\n:020000002C01D1\r\n:00000001FF\r\n");
}

}  // namespace
