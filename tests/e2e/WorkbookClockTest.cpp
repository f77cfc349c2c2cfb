// The workbook through the real host program: a workbook with clocks of every
// begin and end kind gives its SCL file, and a second file in the same run
// carries on the generated process names.
#include <gtest/gtest.h>

#include "tests/support/TestKit.h"

namespace {

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

TEST(WorkbookClock, EveryKindThroughStimhost) {
  testkit::TempDir dir;
  const std::string workbook = testkit::sourcePath("tests/e2e/workbook/clocks.sbs");
  const std::string first = dir.file("OUT.scl"), second = dir.file("AGAIN.scl");
  const auto r = testkit::run(testkit::toolPath("stimhost"),
                              {"--device", "KM535T", "--open", workbook, "--generate", first,
                               "--generate", second, "quillet"},
                              dir.path(),
                              {{"SOURCE_DATE_EPOCH", "1120467903"}, {"TZ", "UTC"},
                               {"KORVID_REGISTRY", dir.file("registry")},
                               {"XDG_CONFIG_HOME", dir.path()}});
  ASSERT_EQ(0, r.status) << r.err;
  // Only the prompt on leaving (answered No) is told: no message of the load or the generation.
  EXPECT_EQ(std::string::npos, r.err.find("(error)")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("(information)")) << r.err;
  const std::string golden = testkit::readFile(testkit::sourcePath("tests/e2e/workbook/clocks.scl"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(replaced(golden, "@PATH@", first), testkit::readFile(first));
  // The counter of generated names belongs to the loaded component.
  std::string again = replaced(golden, "@PATH@", second);
  again = replaced(replaced(again, "clk_2", "clk_4"), "clk_1", "clk_3");
  EXPECT_EQ(again, testkit::readFile(second));
}

}  // namespace
