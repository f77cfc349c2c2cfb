// brevikwin in absolute mode, run as a program from a short working directory: the
// hex and COD files it leaves, their failures and the exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/ToolBox.h"
#include "assembler/tests/CodImageFixture.h"
#include "tests/support/TestKit.h"

namespace brevik {

namespace {

constexpr const char* kExpected = "assembler/tests/absolute/";
const char kEmpty[] = "\tprocessor KM3696A\n\tend\n";

class AbsoluteRun : public ::testing::Test {
 protected:
  testkit::RunResult Assemble(const std::string& source, std::vector<std::string> args,
                              const std::string& dir = "") {
    std::string where = dir.empty() ? fDir.path() : dir;
    testkit::writeFile(where + "/prog.asm", source);
    args.insert(args.begin(), "prog.asm");
    return testkit::run(testkit::toolPath("brevikwin"), args, where);
  }

  std::string Read(const std::string& name) {
    std::string text = testkit::readFile(fDir.file(name));
    for (size_t at; (at = text.find(fDir.path())) != std::string::npos;)
      text.replace(at, fDir.path().size(), "<DIR>");
    return text;
  }

  std::string CodDump(const std::string& cod) {
    testkit::RunResult r = testkit::run(
        KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), "dump", cod}, fDir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  ShortDir fDir;
};

TEST_F(AbsoluteRun, ProgramGivesHexAndCodFiles) {
  testkit::RunResult r =
      Assemble(testkit::readFile(testkit::sourcePath(std::string(kExpected) + "prog.asm")),
               {"/a=INHX8M"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(testkit::sameAsExpected(fDir.file("prog.HEX"),
                                      std::string(kExpected) + "prog.inhx8m.HEX"));
  std::string dump = CodDump(fDir.file("prog.COD"));
  for (const char* line : {"index 0 0:1", "memory_map 0 0x0000 0x0007", "symbol \"start\" 46 3",
                           "line 0 0 0xff 0 0x0006", "line 0 0 0x90 1 0x0000",
                           "line 0 0 0x80 2 0x0000", "line 0 0 0x80 5 0x0003",
                           "line 0 0 0x90 6 0x0004"})
    EXPECT_NE(dump.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << dump;
  EXPECT_NE(dump.find("Processor=\"KM3696A\""), std::string::npos);
  EXPECT_NE(dump.find("source_name \"" + platform::upperCase(fDir.path()) + "/PROG.ASM\"\n"),
            std::string::npos);
}

TEST_F(AbsoluteRun, EmptyProgramInEachFormat) {
  struct Case {
    std::vector<std::string> Args;
    const char* File;
    std::string Text;
  };
  for (const Case& c : {Case{{}, "prog.HEX", ":020000040000FA\r\n:00000001FF\r\n"},
                        Case{{"/a=INHX8M"}, "prog.HEX", ":00000001FF\r\n"},
                        Case{{"/a=INHX16"}, "prog.HEX", ":00000001FF\r\n"},
                        Case{{"/a=INHX8S"}, "prog.HXH", ":00000001FF\r\n"}}) {
    SCOPED_TRACE(c.File);
    testkit::RunResult r = Assemble(kEmpty, c.Args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(c.File), c.Text);
  }
}

// The printable dump ends with its end line, also for a program without code.
TEST_F(AbsoluteRun, PrintableDumpEnds) {
  testkit::RunResult r = Assemble(kEmpty, {"/a=ASCII"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(Read("prog.ASC"),
            testkit::readFile(testkit::sourcePath(std::string(kExpected) + "empty.ASC")));
}

// Either file of the INHX8S pair failing fails the run.
TEST_F(AbsoluteRun, FailedHighByteFileFailsTheRun) {
  std::filesystem::create_directory(fDir.file("prog.HXH"));
  testkit::RunResult r = Assemble(kEmpty, {"/a=INHX8S"});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(Read("prog.HXL"), ":00000001FF\r\n");
}

// A COD file that cannot be written fails the run, and no hex file is made from an
// older one.
TEST_F(AbsoluteRun, FailedCodFileFailsTheRun) {
  std::filesystem::create_directory(fDir.file("prog.COD"));
  testkit::RunResult r = Assemble(kEmpty, {});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_FALSE(testkit::exists(fDir.file("prog.HEX")));
}

TEST_F(AbsoluteRun, ErrorsKeepTheCodFileAndWriteNoHexFile) {
  testkit::RunResult r = Assemble("\tprocessor KM3696A\n\tgoto undefined\n\tend\n", {});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testkit::exists(fDir.file("prog.COD")));
  EXPECT_FALSE(testkit::exists(fDir.file("prog.HEX")));
}

// A source path longer than the COD Source field holds is Error 173; the field then
// keeps the file name alone.
TEST_F(AbsoluteRun, DeepSourcePathIsError173) {
  std::string deep = fDir.file(std::string(60, 'd'));
  std::filesystem::create_directory(deep);
  testkit::RunResult r = Assemble(kEmpty, {}, deep);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(testkit::readFile(deep + "/prog.ERR").find("Error[173]"), std::string::npos);
  EXPECT_FALSE(testkit::exists(deep + "/prog.HEX"));
  EXPECT_NE(CodDump(deep + "/prog.COD").find(" Source=\"prog.asm\" "), std::string::npos);
}

// The same program through object mode, the linker and the hex converter gives the
// same INHX8M records.
TEST_F(AbsoluteRun, HexEqualsTheConverterOutputOfTheLinkedProgram) {
  std::string source = testkit::readFile(testkit::sourcePath(std::string(kExpected) + "prog.asm"));
  testkit::RunResult absolute = Assemble(source, {"/a=INHX8M"});
  ASSERT_EQ(absolute.status, 0) << absolute.out;

  ShortDir linked;
  testkit::writeFile(linked.file("prog.asm"),
                     "\tprocessor KM3696A\nprog\tcode 0\n" + source.substr(source.find('\n') + 1));
  testkit::writeFile(linked.file("prog.lkr"),
                     "CODEPAGE NAME=page0 START=0x0 END=0x1FFF\n"
                     "DATABANK NAME=gpr0 START=0x20 END=0x7F\n"
                     "SECTION NAME=prog ROM=page0\n");
  testkit::RunResult object =
      testkit::run(testkit::toolPath("brevikwin"), {"prog.asm", "/o"}, linked.path());
  ASSERT_EQ(object.status, 0) << object.out << testkit::readFile(linked.file("prog.ERR"));
  ASSERT_TRUE(testkit::exists(linked.file("prog.O")))
      << "no object file: " << object.out << testkit::readFile(linked.file("prog.ERR"));
  testkit::RunResult link = testkit::run(testkit::toolPath("tolvane"),
                                         {"prog.lkr", "prog.O", "/o", "prog.out"}, linked.path());
  ASSERT_EQ(link.status, 0) << link.out << link.err;
  ASSERT_TRUE(testkit::exists(linked.file("prog.out"))) << "no executable: " << link.out;
  testkit::RunResult hex =
      testkit::run(testkit::toolPath("pellam"), {"/a", "INHX8M", "prog.out"}, linked.path());
  ASSERT_EQ(hex.status, 0) << hex.out;
  // The linked program also holds the linker's initialised-data table: every record
  // of the assembler's file must be in the converter's, byte for byte.
  std::string converted = testkit::readFile(linked.file("prog.hex"));
  std::istringstream ours(testkit::readFile(fDir.file("prog.HEX")));
  for (std::string line; std::getline(ours, line);)
    EXPECT_NE(converted.find(line + "\n"), std::string::npos) << line << " in\n" << converted;
}

}  // namespace

}  // namespace brevik
