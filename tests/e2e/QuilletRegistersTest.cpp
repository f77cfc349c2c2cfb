// The register pages of the workbook through the real host program: a
// workbook with injection and trace rows of every kind, opened by stimhost
// for the KM535T and generated in batch, gives the hand-written SCL file;
// the same clock (and so the same seeds) gives the same file again.
#include <gtest/gtest.h>

#include <filesystem>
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

// Rows made as a person makes them, through the grids of the real program:
// the first click prepares a row, the file buttons shorten a path inside the
// project to its relative form and keep one outside it whole, a row whose
// data file was never chosen writes nothing.
TEST(QuilletRegisters, RowsMadeThroughTheGrids) {
  testkit::TempDir dir;
  const std::string project = dir.file("proj");
  std::filesystem::create_directories(project);
  testkit::writeFile(project + "/d.txt", "");
  testkit::writeFile(project + "/e.txt", "");
  const std::string out = dir.file("out.scl");
  const std::string steps =
      "form Register Injection\n"
      "clickcell 506 1 1\n"
      "file " + project + "/d.txt\n"
      "button 506 1 5\n"
      "pick 506 1 1 RCREG\n"
      "clickcell 506 2 0\n"
      "pick 506 2 2 PC = \n"
      "cell 506 2 3 1A\n"
      "cell 506 2 0 start2\n"
      "file " + project + "/e.txt\n"
      "button 506 2 5\n"
      "clickcell 506 3 0\n"
      "form Register Trace\n"
      "clickcell 531 1 1\n"
      "file " + dir.file("t.txt") + "\n"
      "button 531 1 5\n"
      "pick 531 1 6 Raw\n"
      "generate " + out + "\n";
  testkit::writeFile(dir.file("steps.txt"), steps);
  testkit::RunResult run = testkit::run(
      testkit::toolPath("stimhost"),
      {"--device", "KM535T", "--project", project, "--script", dir.file("steps.txt"), "quillet"},
      dir.path(),
      {{"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}});
  ASSERT_EQ(0, run.status) << run.err;
  const std::string scl = testkit::readFile(out);
  const std::string testbench =
      "testbench for \"km535t\" is\r\n"
      "begin\r\n"
      "    // Register Injection\r\n"
      "    process is\r\n"
      "    begin\r\n"
      "        accessin(\"d.txt\", hex_mode, RCREG, true);\r\n"
      "        wait;\r\n"
      "    end process;\r\n"
      "\r\n"
      "    // Register Injection\r\n"
      "    start2: process is\r\n"
      "    begin\r\n"
      // The PC value is written with the digits of the device's highest data address.
      "        triggerin(\"e.txt\", hex_mode, INDF, 16#01A#, true);\r\n"
      "        wait;\r\n"
      "    end process start2;\r\n"
      "\r\n"
      "    // Register Trace\r\n"
      "    process is\r\n"
      "    begin\r\n"
      "        accessout(\"" + dir.file("t.txt") + "\", binary_mode, INDF);\r\n"
      "        wait;\r\n"
      "    end process;\r\n"
      "\r\n"
      "end testbench;\r\n"
      "\r\n";
  ASSERT_NE(std::string::npos, scl.find("testbench for")) << scl;
  EXPECT_EQ(testbench, scl.substr(scl.find("testbench for")));
}

}  // namespace
