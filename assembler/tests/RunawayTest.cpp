// Sources that would expand for hours end at the budget of expanded lines: the
// line where it runs out (marked in each fixture) gets Error 179, and the run
// fails without a hex or object file.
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
              "Error[179]   " + platform::asciiUpperCase(dir.file(name)) + " " + std::to_string(MarkedLine(source)) +
                  " : Macro and WHILE expansions exceeded 262144 lines in one pass")
        << name;
    EXPECT_FALSE(testkit::exists(dir.file(base + (object ? ".O" : ".HEX")))) << name;
    ++fixtures;
  }
  EXPECT_EQ(fixtures, 5);
}

}  // namespace
