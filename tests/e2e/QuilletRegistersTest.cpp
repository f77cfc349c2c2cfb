// The register pages of the workbook through the real host program: a
// workbook with injection and trace rows of every kind, opened by stimhost
// for the KM535T and generated in batch, gives the hand-written SCL file;
// the same clock (and so the same seeds) gives the same file again.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/TestKit.h"

namespace {

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

TEST(QuilletRegisters, BatchGenerateGivesTheGoldenScl) {
  testkit::TempDir dir;
  const std::string workbook = dir.file("W.sbs");
  testkit::writeFile(workbook, testkit::readFile(testkit::sourcePath("tests/e2e/quillet/registers.sbs")));
  const std::map<std::string, std::string> env = {
      {"SOURCE_DATE_EPOCH", "1120467903"}, {"TZ", "UTC"},
      {"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}};
  const std::string expected =
      testkit::readFile(testkit::sourcePath("tests/e2e/quillet/registers.scl"));
  for (const char* name : {"OUT.scl", "AGAIN.scl"}) {
    const std::string out = dir.file(name);
    testkit::RunResult run = testkit::run(
        testkit::toolPath("stimhost"),
        {"--device", "KM535T", "--open", workbook, "--generate", out, "quillet"}, dir.path(), env);
    ASSERT_EQ(0, run.status) << run.err;
    // The only box: leaving a workbook with content asks to save it (batch answers No).
    EXPECT_EQ("SCL Generator (question): Do you want to save the current SCL workbook " +
                  workbook + "? -> No\n",
              run.err);
    EXPECT_EQ(replaced(expected, "@PATH@", out), testkit::readFile(out)) << name;
  }
  // Saved again, the workbook loses only its row without a data file.
  const std::string saved = dir.file("S.sbs");
  testkit::RunResult run = testkit::run(
      testkit::toolPath("stimhost"), {"--device", "KM535T", "--open", workbook, "--save", saved, "quillet"},
      dir.path(), env);
  ASSERT_EQ(0, run.status) << run.err;
  std::string withoutBrowse = testkit::readFile(workbook);
  const std::string browseRow =
      "(optional)\r\nPORTC\r\nDemand\r\n\r\n1\r\nBrowse for Filename\r\nHex\r\nYes\r\n(optional)\r\n--\r\n";
  ASSERT_NE(std::string::npos, withoutBrowse.find(browseRow));
  withoutBrowse = replaced(withoutBrowse, browseRow, "");
  EXPECT_EQ(withoutBrowse, testkit::readFile(saved));
}

}  // namespace
