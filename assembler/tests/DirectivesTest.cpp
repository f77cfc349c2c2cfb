// The directives through the real program: whole list and error files of the
// conditional, WHILE and listing fixtures, the include search order, and tables
// of statements with the object code the listing shows and the diagnostics the
// error file holds, per core and mode. Object files are read back with
// tests/tools/cofftool.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assembler/tests/tables/ListingReader.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

// Reads a fixture source or expectation from the directives folder of the source tree and returns
// its whole text.
std::string Fixture(const std::string& name) {
  return testkit::readFile(testkit::sourcePath("assembler/tests/directives/" + name));
}

// Assembles one fixture in a fresh folder and compares its list and error files
// with the expected ones; the source is named "./name.asm" so that the error file
// does not hold the folder's name.
void ExpectListAndErrors(const std::string& base, const std::vector<std::string>& options = {}) {
  // A fresh temporary folder per call, so the list and error files compared below can only come
  // from this run.
  testkit::TempDir dir;
  testkit::writeFile(dir.file(base + ".asm"), Fixture(base + ".asm"));
  // Command line options go first, then the source path; the source is the last argument.
  std::vector<std::string> args = options;
  args.push_back("./" + base + ".asm");
  // The exit status is not checked because several fixtures hold deliberate errors; the list and
  // error files are the whole result.
  testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  // The list and error files share the source's base name in upper case with LST and ERR
  // extensions, and are compared with the lower-case expected files.
  EXPECT_TRUE(testkit::sameAsExpected(dir.file(base + ".LST"), "assembler/tests/directives/" + base + ".lst"));
  EXPECT_TRUE(testkit::sameAsExpected(dir.file(base + ".ERR"), "assembler/tests/directives/" + base + ".err"));
}

TEST(Directives, ConditionalsNestedToTheLimitAndBeyond) { ExpectListAndErrors("conditionals"); }

TEST(Directives, WhileBodiesOfAHundredLinesAndMore) { ExpectListAndErrors("while"); }

TEST(Directives, ListingOptionsRadixAndMessages) { ExpectListAndErrors("listing"); }

// The object code column of one listed source line, with its continuation lines.
std::string CodeOfLine(const std::string& listing, int number) {
  // The line number as five zero-padded digits, for example 3 becomes "00003", the form the
  // listing prints.
  char tag[16];
  std::snprintf(tag, sizeof tag, "%05d", number);
  std::vector<std::string> lines = SplitLines(listing);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A listed source line has its object code in columns 0 to 21 and its line number in columns
    // 22 to 26; in "0000   3401           00002         retlw count" the "00002" starts at column
    // 22. Shorter lines cannot hold a number, so they are skipped.
    if (lines[i].size() < 28 || lines[i].compare(22, 5, tag) != 0) continue;
    std::string code = lines[i].substr(0, 22);
    // Code that does not fit on one line goes on following lines that start with seven blanks and
    // end by column 22; their words are appended after a blank, and the first line that does not
    // fit this shape ends the scan.
    for (size_t j = i + 1; j < lines.size() && lines[j].size() <= 22 && lines[j].size() > 7 &&
                           lines[j].compare(0, 7, "       ") == 0;
         ++j)
      code += " " + lines[j].substr(7);
    // Runs of blanks collapse to one, so "0000   3401" becomes "0000 3401", the form of
    // Case::code; a listed line with an empty code column gives "", which differs from the marker
    // below.
    std::string squeezed;
    std::istringstream in(code);
    for (std::string token; in >> token;) squeezed += (squeezed.empty() ? "" : " ") + token;
    return squeezed;
  }
  // No listing line carries the number; this text matches no expected code, so the check fails.
  return "<not listed>";
}

// One table row: a processor, the statements that follow its PROCESSOR line, the expected code
// column of one statement and the expected diagnostics of the whole source.
struct Case {
  const char* processor;
  const char* statements;  // lines after the PROCESSOR line; the last one is checked
  const char* code;        // its object code column, blanks squeezed
  std::vector<std::string> diagnostics;  // of the whole source, "Kind[NNN] text"
  // Extra command line options, placed before the source name; "/o" selects object mode and
  // "/rdec" changes the radix of the numbers in the diagnostics.
  std::vector<std::string> options = {};
  int checked = 0;  // the statement whose code is checked, 1-based; 0 the last
};

// Lets a failing row print as its processor and statements instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.processor << ": " << c.statements; }

class StatementCode : public ::testing::TestWithParam<Case> {};

// Builds a source from the row, assembles it, and checks one listed code column and the flattened
// error file.
TEST_P(StatementCode, ListedCodeAndDiagnostics) {
  const Case& c = GetParam();
  testkit::TempDir dir;
  std::string source = std::string("\tprocessor ") + c.processor + "\n";
  // Counts source lines while statements are added; after the loop it is the line number of the
  // last statement. For "db 1, 2\ndw 0x1234" it ends at 3, the dw line.
  int lines = 1;
  std::istringstream in(c.statements);
  // A statement that begins with a label "name:" starts in column 1.
  for (std::string line; std::getline(in, line); ++lines) {
    size_t colon = line.find(':');
    // A colon before the first blank or tab marks a label. "lab: res 2" has its colon at 3 and its
    // first blank at 4, so it is written from column 1; "first, second:2" has a blank at 6 before
    // its colon at 13, so it is indented. A line with a colon and no blank also counts as a label,
    // since npos is larger than any position.
    bool label = colon != std::string::npos && line.find_first_of(" \t") > colon;
    source += (label ? "" : "\t") + line + "\n";
  }
  // The END line follows the last statement and is never the checked line.
  source += "\tend\n";
  if (c.checked != 0) lines = c.checked + 1;
  testkit::writeFile(dir.file("t.asm"), source);
  std::vector<std::string> args = c.options;
  args.push_back("t.asm");
  // The exit status is ignored because many rows expect errors; only the listing and error file
  // count.
  testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  EXPECT_EQ(CodeOfLine(testkit::readFile(dir.file("t.LST")), lines), c.code);
  std::vector<std::string> reported;
  // The diagnostics come grouped by line in ascending order, so flattening keeps line order, and
  // within a line the file's order.
  for (const auto& [line, texts] : DiagnosticsByLine(testkit::readFile(dir.file("t.ERR"))))
    reported.insert(reported.end(), texts.begin(), texts.end());
  // The whole list is compared, so an extra or missing diagnostic fails the row as well as a wrong
  // text.
  EXPECT_EQ(reported, c.diagnostics);
}

// An empty diagnostics list; a row with it expects an empty error file.
const std::vector<std::string> kNone;
// Rows add the truncated value after this text, for example " (6162)" for the word built from
// "ab".
const std::string kTruncated = "Message[303] Program word too large.  Truncated to core size.";
const std::string kOutOfRange = "Warning[202] Argument out of range.  Least significant bits used.";
// Expected when FILL covers an odd number of bytes on a core with two-byte words.
const std::string kOddFill = "Error[159] Cannot use FILL directive with odd number of bytes";

// Data packing: core, mode, directive and operand to words.
INSTANTIATE_TEST_SUITE_P(
    DataPacking, StatementCode,
    ::testing::Values(
        Case{"mid14", "db 1, 2, 3", "0000 0102 0300", kNone},
        Case{"enh16", "db 1, 2, 3", "000000 0201 0003", kNone},
        Case{"high16", "dw \"ab\"", "0000 6162", kNone},
        Case{"high16", "dw \"abc\"", "0000 6162 6300", kNone},
        Case{"high16", "data \"a\", 0x1234", "0000 6100 1234", kNone},
        Case{"enh16", "dw \"abc\", 0x1234", "000000 6261 0063 1234", kNone},
        Case{"mid14", "da \"AB\"", "0000 20C2", kNone},
        Case{"mid14", "dt 1, 2", "0000 3401 3402", kNone},
        Case{"base12", "dt \"a\"", "0000 0861", kNone},
        Case{"enh16", "dt 1", "000000 0C01", kNone},
        Case{"high16", "db \"a\\x41\\101\\n\\\\\"", "0000 6141 410A 5C00", kNone},
        Case{"high16", "db \"ab\\\"c\", 0", "0000 6162 2263 0000", kNone},
        Case{"high16", "db \"\\0a\\x4g\\18\"", "0000 0061 0467 0138", kNone},
        Case{"high16", "db \"odd\"", "0000 6F64 6400", kNone},
        Case{"high16", "db \"open", "0000 6F70 656E",
             {"Warning[209] Missing quote"}},
        Case{"high16", "db 0x12C, -1", "0000 2CFF", {kOutOfRange}},
        Case{"high16", "db 1,", "0000 0100", {"Warning[210] Extra \",\""}},
        Case{"mid14", "db \"ab\"", "0000 2162", {kTruncated + " (6162)"}},
        Case{"mid14", "de 1, 0x41", "0000 0001 0041", kNone},
        Case{"enh16", "de 1, 2, 3", "000000 0201 0003", kNone},
        Case{"eeprom8", "db 1, 2\ndw 0x1234", "0002 34", {kOutOfRange}},
        Case{"eeprom8", "dt 1", "", {"Error[123] Illegal directive (DT)"}},
        Case{"mid14", "fill 0x1234, 3\nnop", "0003 0000", kNone},
        Case{"mid14", "fill 0x1234, 3", "0000 1234", kNone},
        Case{"mid14", "fill (goto 5), 2\nnop", "0002 0000", kNone},
        Case{"mid14", "fill (movlw 7), 2", "0000 3007", kNone},
        Case{"mid14", "fill (bogus), 2", "0000", {"Error[122] Illegal opcode (bogus)"}},
        Case{"mid14", "fill (nop 1), 2", "0000", {"Error[127] Too many arguments (1)"}},
        Case{"mid14", "fill (movlw), 2", "0000", {"Error[128] Missing argument(s)"}},
        Case{"mid14", "fill (nop, 2", "0000", {"Error[128] Missing argument(s)"}},
        Case{"enh16", "fill (nop), 4\nnop", "000004 0000", kNone},
        Case{"enh16", "fill 5, 5", "000000 0005", {kOddFill}},
        Case{"enh16", "fill 5, 5\nnop", "000004 0000", {kOddFill}},
        Case{"enh16", "fill (nop), 3\nnop", "000002 0000", {kOddFill}},
        Case{"mid14", "fill 1, 0", "0000", kNone},
        Case{"mid14", "fill 1, 0\nnop", "0000 0000", kNone},
        Case{"mid14", "fill (nop), 0\nnop", "0000 0000", kNone},
        Case{"mid14", "fill 1, -5", "0000",
             {"Error[161] Non-negative value required in this context (-5)"}},
        Case{"mid14", "fill 1, 0x2001", "0000",
             {"Error[126] Argument out of range (2001 not between 0000 and 2000)"}},
        Case{"mid14", "fill 1, 0x2001", "0000",
             {"Error[126] Argument out of range (8193 not between 0 and 8192)"}, {"/rdec"}},
        Case{"mid14", "fill , 3", "0000", {"Error[128] Missing argument(s)"}},
        Case{"mid14", "res 3\nnop", "0003 0000", kNone},
        Case{"enh16", "res 3\nnop", "000003 0000", kNone},
        Case{"eeprom8", "res 3\ndb 1", "0003 01", kNone},
        Case{"eeprom16", "res 3\ndw 1", "0006 0001", kNone},
        Case{"mid14", "res -1\nnop", "0000 0000",
             {"Error[161] Non-negative value required in this context (-1)"}},
        Case{"mid14", "res 0", "0000", kNone},
        Case{"mid14", "res 0\nnop", "0000 0000", kNone},
        Case{"mid14", "code\nres 0\nnop", "0000 0000", kNone, {"/o"}},
        Case{"mid14", "res 0x7FFFFFFF", "0000",
             {"Error[126] Argument out of range (FFFF not between 0000 and 2000)"}},
        Case{"mid14", "res 0x7FFFFFFF", "0000",
             {"Error[126] Argument out of range (2147483647 not between 0 and 8192)"}, {"/rdec"}},
        Case{"mid14", "code\nres 2", "0000 3FFF 3FFF", kNone, {"/o"}},
        Case{"base12", "code\nres 1", "0000 0FFF", kNone, {"/o"}},
        Case{"enh16", "code\nres 3", "000000 FFFF",
             {"Error[158] Cannot use RES directive with odd number of bytes"}, {"/o"}},
        Case{"mid14", "idata\ndb 1, 2, \"ab\"", "0000 01 02 61 62", kNone, {"/o"}},
        Case{"mid14", "idata\ndw 0x1234", "0000 34 12", kNone, {"/o"}},
        Case{"mid14", "idata\nres 2", "0000 00 00", kNone, {"/o"}},
        Case{"enh16", "code_pack\ndb 1, 2, 3", "000000 01 02 03", kNone, {"/o"}},
        Case{"mid14", "extern x\ncode\ndb x, 1", "0000 ??01", kNone, {"/o"}},
        Case{"mid14", "extern x\ncode\nfill x, 2", "0000 ????", kNone, {"/o"}},
        Case{"mid14", "udata\ndb 1", "0000", {"Error[152] Executable code and data must be defined in an appropriate section"}, {"/o"}},
        Case{"mid14", "db", "", {"Error[128] Missing argument(s)"}}));

// Symbols and constant blocks: the value column.
INSTANTIATE_TEST_SUITE_P(
    Symbols, StatementCode,
    ::testing::Values(
        Case{"mid14", "cblock 0x20\nfirst, second:2\nthird\nendc", "00000023", kNone, {}, 3},
        Case{"mid14", "cblock 0x20\nfirst, second:2\nendc\ncblock\nthird\nendc", "00000023", kNone, {},
             5},
        Case{"mid14", "cblock 0x20\nfirst, second:2\nendc\nmovlw second", "0000 3021", kNone},
        Case{"mid14", "cblock\nfirst\nendc", "00000000",
             {"Message[313] CBLOCK constants will start with a value of 0."}, {}, 2},
        Case{"mid14", "cblock 5\nfirst,\nendc", "",
             {"Warning[210] Extra \",\""}},
        Case{"mid14", "cblock 5\n, first\nendc", "",
             {"Error[128] Missing argument(s)"}},
        Case{"mid14", "cblock 5\nENDC 4", "", {"Error[127] Too many arguments (4)"}},
        Case{"mid14", "endc", "", {"Error[144] Unmatched ENDC"}},
        Case{"mid14", "lab: res 2\nlab2: dw lab", "0002 0000", kNone}));

// Expected where the device needs no bank or page selection; such rows also expect an empty code
// column.
const std::string kNotNeeded =
    "Message[312] Page or Bank selection not needed for this device.  No code generated.";
// Expected for section and linkage directives in rows that do not pass "/o".
const std::string kObjectOnly = "Error[149] Directive only allowed when generating an object file";

// Location, bank and page words per core in absolute mode, and the memory limits.
INSTANTIATE_TEST_SUITE_P(
    Locations, StatementCode,
    ::testing::Values(
        Case{"mid14", "org 0x11\nnop", "0011 0000", kNone},
        Case{"enh16", "org 0x11", "000011", {"Error[157] ORG at odd address"}},
        Case{"enh16", "org 0x20\nnop", "000020 0000", kNone},
        Case{"mid14", "org", "", {"Error[128] Missing argument(s)"}},
        Case{"mid14", "org 5\nhere: nop\nmovlw here", "0006 3005", kNone},
        Case{"mid14", "banksel 0x1A0", "0000 1683 1703", kNone},
        Case{"KM334", "banksel 0x1A0", "0000 1683", kNone},
        Case{"KB132", "banksel 0x10", "", {kNotNeeded}},
        Case{"base12", "banksel 0x60", "0000 05A4 05C4", kNone},
        Case{"enh16", "banksel 0x1A0", "000000 0101", kNone},
        Case{"high16", "banksel 0x1A0", "0000 BA10", kNone},
        Case{"mid14", "bankisel 0x1A0", "0000 1783", kNone},
        Case{"KM334", "bankisel 0x1A0", "", {kNotNeeded}},
        Case{"base12", "bankisel 0x60", "", {kNotNeeded}},
        Case{"mid14", "pagesel 0x1800", "0000 158A 160A", kNone},
        Case{"base12", "pagesel 0x600", "0000 05A3 05C3", kNone},
        Case{"KM334", "pagesel 0x100", "", {kNotNeeded}},
        Case{"enh16", "pagesel 0x100", "", {kNotNeeded}},
        Case{"high16", "pagesel 0x4000", "0000 B040 0103", {"Message[316] W Register modified. "}},
        Case{"mid14", "pageselw 0x1800", "0000 3018 008A", kNone},
        Case{"base12", "pageselw 0x600", "0000 05A3 05C3",
             {"Message[317] W Register not modified. BSF/BCF STATUS instructions used instead."}},
        Case{"KB132", "pageselw 0x10", "", {kNotNeeded}},
        Case{"enh16", "pageselw 0x100", "000000", kNone},
        Case{"mid14", "__maxram 0x1FF\n__maxram 0x2FF", "000002FF",
             {"Message[310] Superseding current maximum RAM and RAM map."}},
        Case{"mid14", "__maxram 0x1000", "",
             {"Error[126] Argument out of range (must be less than 4096)"}},
        Case{"mid14", "__maxram 0x10", "",
             {"Error[126] Argument out of range (must be greater than or equal to 127)"}},
        Case{"mid14", "__badram 5", "",
             {"Error[126] Argument out of range (__MAXRAM must be used first)"}},
        Case{"mid14", "__maxram 0x1FF\n__badram 0x70-0x60", "",
             {"Error[126] Argument out of range (first address greater than last)"}},
        Case{"mid14", "__maxram 0x1FF\n__badram -1, 0x70-(0-1)", "",
             {"Error[126] Argument out of range (must be greater than or equal to 0)",
              "Error[126] Argument out of range (must be greater than or equal to 0)"}},
        Case{"mid14", "__maxram 0x1FF\n__badram 0x1F0-0x200", "",
             {"Error[126] Argument out of range (greater than maximum RAM)"}},
        Case{"mid14", "__maxram 0x1FF\n__badram 0x70,", "", {"Error[128] Missing argument(s)"}},
        Case{"mid14", "__maxram 0x1FF\n__badram 0x70-0x7F, 0x90\nbanksel 0x75", "0000 1283 1303",
             {"Warning[219] Invalid RAM location specified."}},
        Case{"mid14", "__maxrom 0x10", "",
             {"Error[126] Argument out of range (must be greater than or equal to 8191)"}},
        Case{"mid14", "__maxrom 0x200000", "",
             {"Error[126] Argument out of range (must be less than 2097152)"}},
        Case{"mid14", "__maxrom 0x2FFF\n__maxrom 0x3FFF\n__maxrom 0x10", "",
             {"Message[318] Superseding current maximum ROM and ROM map.",
              "Error[126] Argument out of range (must be greater than or equal to 8191)"}},
        Case{"mid14", "__badrom 5", "",
             {"Error[126] Argument out of range (__MAXROM must be used first)"}},
        Case{"mid14", "__maxrom 0x1FFF\n__badrom -2", "",
             {"Error[126] Argument out of range (must be greater than or equal to 0)"}},
        Case{"mid14", "__maxrom 0x1FFF\n__badrom 0x10-0x1F\norg 0x10\nnop", "0010 0000",
             {"Warning[228] Invalid ROM location specified."}},
        Case{"mid14", "list pe=mid14", "",
             {"Warning[223] Redefining processor.",
              "Error[165] Extended mode not available for this device"}},
        Case{"enh16", "list pe=enh16", "",
             {"Warning[223] Redefining processor.",
              "Warning[229] Extended mode is not in effect -- overriden by command line"},
             {"/y-"}},
        Case{"mid14", "list p=mid14", "", {"Warning[223] Redefining processor."}},
        Case{"mid14", "list m=0x2FFF\nlist m=0x3FFF", "00003FFF",
             {"Message[318] Superseding current maximum ROM and ROM map."}},
        Case{"mid14", "udata", "", {kObjectOnly}},
        Case{"mid14", "extern x", "", {kObjectOnly}},
        Case{"mid14", "global x", "", {kObjectOnly}},
        Case{"mid14", "code_pack", "",
             {"Error[160] CODE_PACK directive not available for this part; substituting CODE"},
             {"/o"}},
        Case{"base12", "idata", "", {"Error[123] Illegal directive (IDATA)"}, {"/o"}},
        Case{"base12", "idata_acs", "", {"Error[123] Illegal directive (IDATA)"}, {"/o"}},
        Case{"mid14", "extern x = 5", "", {"Error[127] Too many arguments (external \"x\")"}, {"/o"}},
        Case{"mid14", "extern x\ncode\nbanksel x", "0000 ???? ????", kNone, {"/o"}},
        Case{"base12", "extern x\ncode\nbanksel x", "0000 ???? ????", kNone, {"/o"}},
        Case{"KM334", "extern x\ncode\nbanksel x", "0000 ????", kNone, {"/o"}},
        Case{"enh16", "extern x\ncode\nbanksel x", "000000 010?", kNone, {"/o"}},
        Case{"mid14", "extern x\ncode\npagesel x", "0000 ???? ????", kNone, {"/o"}},
        Case{"mid14", "extern x\ncode\npageselw x", "0000 ???? ????", kNone, {"/o"}},
        Case{"enh16", "extern x\ncode\npageselw x", "000000", kNone, {"/o"}},
        Case{"mid14", "extern x\ncode\nbankisel x", "0000 ????", kNone, {"/o"}},
        Case{"mid14", "code\nbanksel 0x1A0", "0000 1683 1703", kNone, {"/o"}}));

// The source the test writes is named t.asm; INCLUDE finds "same.inc" in the
// current folder, else in the source's folder, else in the program's folder.
TEST(Directives, IncludeSearchOrder) {
  // Three sibling folders: the working folder the program runs in, the source's folder and the
  // program's folder.
  testkit::TempDir dir;
  std::filesystem::create_directories(dir.file("work"));
  std::filesystem::create_directories(dir.file("src"));
  std::filesystem::create_directories(dir.file("prog"));
  // The program is copied so that its own folder is one the test controls and can hold a third
  // same.inc.
  std::filesystem::copy_file(testkit::toolPath("brevikwin"), dir.file("prog/brevikwin"));
  // Gives the owner read, write and execute rights so the copy can be run.
  std::filesystem::permissions(dir.file("prog/brevikwin"), std::filesystem::perms::owner_all);
  // The source is in src and is named relative to work, so the current folder and the source's
  // folder differ.
  testkit::writeFile(dir.file("src/t.asm"), "\tprocessor mid14\n\tinclude same.inc\n\tend\n");
  // Each folder's copy defines found with a different value, so the listed value shows which copy
  // was read.
  testkit::writeFile(dir.file("work/same.inc"), "found\tequ 1\n");
  testkit::writeFile(dir.file("src/same.inc"), "found\tequ 2\n");
  testkit::writeFile(dir.file("prog/same.inc"), "found\tequ 3\n");
  // The values in search order: work first, then src, then prog.
  for (const char* expected : {"00000001", "00000002", "00000003"}) {
    // Runs the copy from work with the source given as "../src/t.asm".
    testkit::RunResult r = testkit::run(dir.file("prog/brevikwin"), {"../src/t.asm"}, dir.file("work"));
    EXPECT_EQ(r.status, 0) << expected;
    // The listing is written beside the source in src, not in the working folder.
    std::string list = testkit::readFile(dir.file("src/t.LST"));
    // The symbol table line: the name padded with blanks, its value as eight hex digits and a CRLF
    // line end.
    EXPECT_NE(list.find(std::string("\nfound                             ") + expected + "\r\n"),
              std::string::npos)
        << expected;
    // Each run takes the first hit away for the next one.
    if (std::string(expected) == "00000001") std::filesystem::remove(dir.file("work/same.inc"));
    if (std::string(expected) == "00000002") std::filesystem::remove(dir.file("src/same.inc"));
  }
  // After this removal no searched folder holds same.inc.
  std::filesystem::remove(dir.file("prog/same.inc"));
  testkit::RunResult r = testkit::run(dir.file("prog/brevikwin"), {"../src/t.asm"}, dir.file("work"));
  // A failed include makes the program exit with status 1.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(testkit::readFile(dir.file("src/t.ERR")),
            "Error[105]   ../SRC/T.ASM 2 : Cannot open file (Include File \"same.inc\" not found)\r\n");
}

// A file included twice is read both times; count is a SET variable, so each inclusion raises it
// by one.
TEST(Directives, FileIncludedTwice) {
  testkit::TempDir dir;
  // The second INCLUDE uses angle brackets, so both the quoted and the bracketed forms are
  // exercised.
  testkit::writeFile(dir.file("t.asm"),
                     "\tprocessor mid14\ncount\tset 0\n\tinclude \"twice.inc\"\n"
                     "\tinclude <twice.inc>\n\tend\n");
  testkit::writeFile(dir.file("twice.inc"), "count\tset count + 1\n\tretlw count\n");
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {"t.asm"}, dir.path());
  EXPECT_EQ(r.status, 0);
  // An empty error file: including the same file again gives no diagnostic.
  EXPECT_EQ(testkit::readFile(dir.file("t.ERR")), "");
  // Both inclusions list line 2 of the file, with their own words.
  std::string list = testkit::readFile(dir.file("t.LST"));
  EXPECT_NE(list.find("0000   3401           00002         retlw count"), std::string::npos);
  EXPECT_NE(list.find("0001   3402           00002         retlw count"), std::string::npos);
}

// Each section of an object file as one line: name, flags, address, size, raw
// data, and its relocations as address/symbol/type.
constexpr const char* kSectionSummary =
    "import json, sys\n"
    "sys.path.insert(0, sys.argv[1])\n"
    "import cofftool\n"
    "d = cofftool.dump(sys.argv[2])\n"
    "for s in d['sections']:\n"
    "  relocs = ' '.join('%d/%d/%d' % (r[0], r[1], r[3]) for r in s['relocs'])\n"
    "  print(('%s %s %s %d %s %s' % (s['name'], hex(s['s_flags']), hex(s['paddr']), s['s_size'],\n"
    "        s['data'] or '-', relocs)).rstrip())\n";

// Assembles the sections fixture in object mode and compares a one-line-per-section summary of the
// object file with the stored text.
TEST(Directives, SectionsInObjectMode) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("sections.asm"), Fixture("sections.asm"));
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {"/o", "sections.asm"}, dir.path());
  // On failure the error file is printed, since the summary would be meaningless without an object
  // file.
  ASSERT_EQ(r.status, 0) << testkit::readFile(dir.file("sections.ERR"));
  // The script runs with "-c"; its first argument is the folder it imports cofftool from, its
  // second the object file.
  testkit::RunResult dump = testkit::run(
      KV_PYTHON3, {"-c", kSectionSummary, testkit::sourcePath("tests/tools"), dir.file("sections.O")},
      dir.path());
  ASSERT_EQ(dump.status, 0) << dump.err;
  // The summary is written to a file so it can be compared like the other expected files.
  testkit::writeFile(dir.file("summary"), dump.out);
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("summary"), "assembler/tests/directives/sections.txt"));
}

// BCDIRECT with a name and a quoted text must leave a debug message record in the COD file.
TEST(Directives, DebugMessagesReachTheCodFile) {
  testkit::TempDir dir;
  // The second directive uses single quotes and an extra blank; the third has an unquoted operand.
  testkit::writeFile(dir.file("t.asm"),
                     "\tprocessor mid14\n\tnop\n\tbcdirect a, \"debug text\"\n\tbcdirect e,  'two'\n"
                     "\tbcdirect ab, x\n\tend\n");
  testkit::run(testkit::toolPath("brevikwin"), {"t.asm"}, dir.path());
  testkit::RunResult dump = testkit::run(
      KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), "dump", dir.file("t.COD")}, dir.path());
  ASSERT_EQ(dump.status, 0) << dump.err;
  // Both records must appear together and in source order, each with its name and its text without
  // quotes.
  EXPECT_NE(dump.out.find("debug_message 1 \"a\" \"debug text\"\ndebug_message 1 \"e\" \"two\"\n"),
            std::string::npos)
      << dump.out;
  // The unquoted operand of the third directive must not appear as a quoted string anywhere in the
  // dump.
  EXPECT_EQ(dump.out.find("\"x\""), std::string::npos);
}

// Command line options win over the same settings made in the source: /rDEC over r=hex and RADIX,
// /m+ over NOEXPAND, /aINHX8M over f=inhx32 and /w0 over ERRORLEVEL.
TEST(Directives, CommandLineRadixAndExpansionWin) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"),
                     "\tlist p=mid14, r=hex\n\tradix hex\n\tmovlw 10\n\tnoexpand\n"
                     "\tlist f=inhx32\n\terrorlevel 2\n\tend\n");
  testkit::run(testkit::toolPath("brevikwin"), {"/rDEC", "/m+", "/aINHX8M", "/w0", "t.asm"}, dir.path());
  std::map<int, std::vector<std::string>> expected = {
      {1, {"Warning[216] Radix superseded by command line."}},
      {2, {"Warning[216] Radix superseded by command line."}},
      {4, {"Message[309] Macro expansion superseded by command line."}},
      {5, {"Warning[217] Hex file format specified on command line."}},
      {6, {"Message[308] Warning level superseded by command line value. (0)"}}};
  EXPECT_EQ(DiagnosticsByLine(testkit::readFile(dir.file("t.ERR"))), expected);
  // With the decimal radix from the command line, "movlw 10" loads 0x0A and lists 300A; the hex
  // radix from the source would have given 3010.
  EXPECT_EQ(ListedWords(testkit::readFile(dir.file("t.LST")))[3], std::vector<std::string>{"300A"});
}

}  // namespace
}  // namespace brevik
