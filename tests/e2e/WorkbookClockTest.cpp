// The workbook through the real host program: a workbook with clocks of every
// begin and end kind gives its SCL file, and a second file in the same run
// carries on the generated process names; a device of very many pins changes
// nothing in it.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// stimhost for KM535T with `options`, started through `prefix` (a program and
// its first arguments) when one is given.
testkit::RunResult runStimhost(const testkit::TempDir& dir, const std::vector<std::string>& options,
                               std::vector<std::string> prefix = {}) {
  prefix.insert(prefix.end(), {testkit::toolPath("stimhost"), "--device", "KM535T"});
  prefix.insert(prefix.end(), options.begin(), options.end());
  const std::string program = prefix.front();
  prefix.erase(prefix.begin());
  return testkit::run(program, prefix, dir.path(),
                      {{"SOURCE_DATE_EPOCH", "1120467903"}, {"TZ", "UTC"},
                       {"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}});
}

std::string golden() {
  return testkit::readFile(testkit::sourcePath("tests/e2e/workbook/clocks.scl"));
}

const std::string kWorkbook = testkit::sourcePath("tests/e2e/workbook/clocks.sbs");

TEST(WorkbookClock, EveryKindThroughStimhost) {
  testkit::TempDir dir;
  const std::string first = dir.file("OUT.scl"), second = dir.file("AGAIN.scl");
  const auto r = runStimhost(dir, {"--open", kWorkbook, "--generate", first, "--generate", second, "quillet"});
  ASSERT_EQ(0, r.status) << r.err;
  // Only the prompt on leaving (answered No) is told: no message of the load or the generation.
  EXPECT_EQ(std::string::npos, r.err.find("(error)")) << r.err;
  EXPECT_EQ(std::string::npos, r.err.find("(information)")) << r.err;
  ASSERT_FALSE(golden().empty());
  EXPECT_EQ(replaced(golden(), "@PATH@", first), testkit::readFile(first));
  // The counter of generated names belongs to the loaded component.
  std::string again = replaced(golden(), "@PATH@", second);
  again = replaced(replaced(again, "clk_2", "clk_4"), "clk_1", "clk_3");
  EXPECT_EQ(again, testkit::readFile(second));
}

// The device's pins fill the page's sorted pin lists on every load. A signals
// file of tens of thousands of pins, all distinct or one name given again and
// again (each line read as given), is read and listed in a few tenths of a
// second (a few seconds in the sanitizer build); the CPU limit on the run lies
// well above that, and a reading whose cost grows with the square of the pins
// passes it several times over (SIGXCPU). The extra pins change nothing in the
// SCL.
TEST(WorkbookClock, SignalsFileOfManyPins) {
  const std::string shipped = testkit::readFile(testkit::sourcePath("stimulus/host/signals/km535t.signals"));
  ASSERT_FALSE(shipped.empty());
  struct Case {
    const char* what;
    std::string (*line)(int);
  };
  const Case cases[] = {
      {"distinct pins", [](int i) { return "pin RX" + std::to_string(i) + "\n"; }},
      {"one pin given again and again", [](int) { return std::string("pin RB0\n"); }},
  };
  constexpr int kPins = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::TempDir dir;
    std::string signals = shipped;
    for (int i = 0; i < kPins; ++i) signals += c.line(i);
    testkit::writeFile(dir.file("many.signals"), signals);
    const std::string out = dir.file("OUT.scl");
    const auto r = runStimhost(dir, {"--signals", "many.signals", "--open", kWorkbook, "--generate", out, "quillet"},
                               {"/usr/bin/prlimit", "--cpu=10:15", "--"});
    EXPECT_EQ(0, r.status) << "status " << r.status << " (" << 128 + SIGXCPU << " for SIGXCPU)\n" << r.err;
    if (r.status == 0) {
      EXPECT_EQ(replaced(golden(), "@PATH@", out), testkit::readFile(out));
    }
  }
}

}  // namespace
