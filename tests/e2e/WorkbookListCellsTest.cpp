// A list cell of the workbook through the real host program: scripted steps
// type into it as a person does. Text that begins no entry is refused with the
// workbook's error box (told on standard error) and the cell keeps its entry;
// first letters complete to an entry. The generated file shows which unit stood.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestKit.h"

namespace {

struct UnitCase {
  const char* typed;
  const char* told;  // on standard error, "" for nothing
  const char* wait;  // the process's first statement
};

const UnitCase kUnitCases[] = {
    {"10", "SCL Generator (error): \"10\" is not in the list of this cell.\n", "wait for 5 ic;"},
    {"mil", "", "wait for 5 ms;"},
    {"Hours", "", "wait for 5 sec;"},
};

TEST(WorkbookListCells, TheTimeUnitHoldsOnlyAUnitOfItsList) {
  for (const UnitCase& c : kUnitCases) {
    SCOPED_TRACE(c.typed);
    testkit::TempDir dir;
    const std::string out = dir.file("OUT.scl");
    testkit::writeFile(dir.file("steps.txt"), std::string("form Pin / Register Actions\n") +
                                                  "cell 545 0 1 " + c.typed + "\n" +
                                                  "cell 524 2 0 5\n");
    const testkit::RunResult run = testkit::run(
        testkit::toolPath("stimhost"),
        {"--device", "KM535T", "--script", dir.file("steps.txt"), "--generate", out, "quillet"},
        dir.path(),
        {{"SOURCE_DATE_EPOCH", "1120467903"}, {"TZ", "UTC"}, {"KORVID_REGISTRY", dir.file("registry")},
         {"XDG_CONFIG_HOME", dir.path()}});
    ASSERT_EQ(0, run.status) << run.err;
    // Leaving the workbook with its row asks to save it (answered No); the
    // generated file named it.
    EXPECT_EQ(std::string(c.told) + "SCL Generator (question): Do you want to save the current SCL workbook " +
                  dir.file("OUT.sbs") + "? -> No\n",
              run.err);
    const std::string process = std::string("    process is\r\n    begin\r\n        ") + c.wait + "\r\n";
    EXPECT_NE(std::string::npos, testkit::readFile(out).find(process)) << testkit::readFile(out);
  }
}

}  // namespace
