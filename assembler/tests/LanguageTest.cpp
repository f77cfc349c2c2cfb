// Source lines, macros, defines, the two passes and the cross-reference file, run
// through the real program; the symbol table and the cross-reference writer also
// in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/Expr.h"
#include "assembler/ObjFile.h"
#include "assembler/LstRef.h"
#include "assembler/NewTypes.h"
#include "assembler/SourceFiles.h"
#include "assembler/SymTab.h"
#include "platform/Text.h"
#include "tests/support/TestKit.h"

namespace {

// Copies each named fixture from assembler/tests/data into the temporary folder under the same
// name, then runs brevikwin there with `args` and returns its result.
testkit::RunResult Assemble(testkit::TempDir& dir, const std::vector<std::string>& fixtures,
                            const std::vector<std::string>& args) {
  for (const std::string& name : fixtures)
    testkit::writeFile(dir.file(name),
                       testkit::readFile(testkit::sourcePath("assembler/tests/data/" + name)));
  return testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
}

// The listing's source part: after the first page head, up to the next page.
std::string ListingBody(const std::string& path) {
  std::string text = testkit::readFile(path);
  size_t start = 0;
  // The body starts after the sixth CR LF, which ends the page head.
  for (int i = 0; i < 6; ++i) start = text.find("\r\n", start) + 2;
  // The body runs to the first form feed; with none, find gives npos and substr keeps the rest of
  // the text.
  return text.substr(start, text.find('\f') - start);
}

// With /x a cross-reference file is also written and compared; the body is saved to a file first
// because sameAsExpected compares a file with a golden file.
TEST(Language, MacroExpansionsAreListed) {
  testkit::TempDir dir;
  Assemble(dir, {"macros.asm"}, {"macros.asm", "/x"});
  testkit::writeFile(dir.file("body"), ListingBody(dir.file("macros.LST")));
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("body"), "assembler/tests/data/macros.lstbody"));
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("macros.XRF"), "assembler/tests/data/macros.xrf"));
}

// The same source with "/m-" must give a different body, compared against its own golden file.
TEST(Language, MacroExpansionsHiddenByOption) {
  testkit::TempDir dir;
  Assemble(dir, {"macros.asm"}, {"macros.asm", "/m-"});
  testkit::writeFile(dir.file("body"), ListingBody(dir.file("macros.LST")));
  EXPECT_TRUE(
      testkit::sameAsExpected(dir.file("body"), "assembler/tests/data/macros_hidden.lstbody"));
}

// Without a define, a macro's lines take its arguments in place of its parameters:
// every use, not inside a longer name nor a quoted string; an argument that names
// another parameter is read again; the parameters stand as written after a
// refused call; a line pushed past 200 characters is cut.
TEST(Language, MacroArgumentsWithoutADefine) {
  testkit::TempDir dir;
  testkit::RunResult r = Assemble(dir, {"macro_arguments.asm"}, {"macro_arguments.asm"});
  // The error file is not in line order: the line-14 message comes before the line-9 one.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("macro_arguments.LST"),
                                      "assembler/tests/data/macro_arguments.lst"));
  EXPECT_EQ(testkit::replaceAll(testkit::readFile(dir.file("macro_arguments.ERR")),
                                platform::upperCase(dir.path()), "<DIR>"),
            "Error[128]   <DIR>/MACRO_ARGUMENTS.ASM 14 : Missing argument(s)\r\n"
            "Error[113]   <DIR>/MACRO_ARGUMENTS.ASM 9 : Symbol not previously defined (b)\r\n"
            "Error[148]   <DIR>/MACRO_ARGUMENTS.ASM 26 : Expanded source line exceeded 200 characters.\r\n");
}

TEST(Language, TwoPassDiscipline) {
  testkit::TempDir dir;
  // "/dD1=9" defines D1 from the command line; the symbol list shows it as plain 9, not as eight
  // hex digits like the others.
  testkit::RunResult r = Assemble(dir, {"passes.asm"}, {"passes.asm", "/dD1=9"});
  EXPECT_EQ(r.status, 1);
  std::string errors = testkit::replaceAll(testkit::readFile(dir.file("passes.ERR")), platform::upperCase(dir.path()), "<DIR>");
  testkit::writeFile(dir.file("errors"), errors);
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("errors"), "assembler/tests/data/passes.err"));
  std::string list = testkit::readFile(dir.file("passes.LST"));
  // Each entry is a whole symbol-table row: a name in a fixed-width field, then its value.
  for (const char* line : {"fwd                               00000000",
                           "k                                 00000005",
                           "v                                 00000001",
                           "dv                                00000009",
                           "D1                                9"})
    EXPECT_NE(list.find(std::string("\n") + line + "\r\n"), std::string::npos) << line;
  // The summary must show no message reported and exactly one suppressed.
  EXPECT_NE(list.find("Messages :     0 reported,     1 suppressed"), std::string::npos);
}

// Recursive expansions keep their own arguments; depth limits; compound operators.
TEST(Language, MacroAndAssignmentEdges) {
  testkit::TempDir dir;
  Assemble(dir, {"edges.asm"}, {"edges.asm"});
  std::string errors = testkit::replaceAll(testkit::readFile(dir.file("edges.ERR")), platform::upperCase(dir.path()), "<DIR>");
  testkit::writeFile(dir.file("errors"), errors);
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("errors"), "assembler/tests/data/edges.err"));
  std::string list = testkit::readFile(dir.file("edges.LST"));
  // Values show as eight hex digits, so cnt3 appears as FFFFFFFF and cnt4 with only its top bit
  // set.
  for (const char* line : {"v0                                00000000",
                           "v1                                00000001",
                           "v2                                00000002",
                           "cnt                               00000004",
                           "cnt2                              00000000",
                           "cnt3                              FFFFFFFF",
                           "cnt4                              80000000"})
    EXPECT_NE(list.find(std::string("\n") + line + "\r\n"), std::string::npos) << line;
}

TEST(Language, IncludeSearchAndNesting) {
  testkit::TempDir dir;
  std::filesystem::create_directory(dir.file("src"));
  // main.asm includes "part" with no extension, a file that does not exist, and n1.inc in angle
  // brackets; p being defined proves part.asm was found.
  testkit::writeFile(dir.file("src/main.asm"),
                     "        processor mid14\n        include part\n        include \"none.inc\"\n"
                     "        include <n1.inc>\n        end\n");
  testkit::writeFile(dir.file("src/part.asm"), "p       equ     1\n");
  // n1.inc to n6.inc each include the next before defining d<i>; the chain stops at n5, whose
  // include of n6 fails with error 138, so d5 is defined and d6 never is.
  for (int i = 1; i <= 6; ++i)
    testkit::writeFile(dir.file("src/n" + std::to_string(i) + ".inc"),
                       "        include n" + std::to_string(i + 1) + ".inc\nd" + std::to_string(i) +
                           "      equ     " + std::to_string(i) + "\n");
  // Because the source is named src/main.asm, the error file and listing are written beside it in
  // src.
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {"src/main.asm"}, dir.path());
  EXPECT_EQ(r.status, 1);
  // A source named with a directory keeps that relative name in the messages.
  EXPECT_EQ(testkit::readFile(dir.file("src/main.ERR")),
            "Error[105]   SRC/MAIN.ASM 3 : Cannot open file (Include File \"none.inc\" not found)\r\n"
            "Error[138]   SRC/N5.INC 1 : Include files nested too deep\r\n");
  std::string list = testkit::readFile(dir.file("src/main.LST"));
  EXPECT_NE(list.find("\np                                 00000001"), std::string::npos);
  EXPECT_NE(list.find("\nd5                                00000005"), std::string::npos);
  EXPECT_EQ(list.find("\nd6 "), std::string::npos);
}

TEST(Language, CrossReferenceOverTwoFiles) {
  testkit::TempDir dir;
  // Both files are copied so the include in twofiles.asm finds its partner; status 0 means no
  // error occurred.
  testkit::RunResult r = Assemble(dir, {"twofiles.asm", "twofiles.inc"}, {"twofiles.asm", "/x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("twofiles.XRF"), "assembler/tests/data/twofiles.xrf"));
}

TEST(Language, LongLinesTabsAndCase) {
  testkit::TempDir dir;
  // 250 characters: an x, 248 spaces, then a y at index 249.
  std::string longLine = "x" + std::string(248, ' ') + "y";
  testkit::writeFile(dir.file("lines.asm"),
                     "        processor mid14\n" + longLine + "\n\tmessg\t'a;b' ; c\n"
                     "lo      equ     'a' ; note\n        end\n");
  // With /c- the listing shows source upper-cased outside quotes and comments (X, MESSG, LO EQU),
  // while 'a;b', 'a' and the comment text stay as written.
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {"lines.asm", "/c-"}, dir.path());
  std::string body = ListingBody(dir.file("lines.LST"));
  // Cut at 200 characters, then wrapped at 132 columns: 104 + 28 = 132.
  EXPECT_NE(body.find("00002 X" + std::string(103, ' ') + "\r\n" + std::string(28 + 96, ' ') +
                      "\r\n"),
            std::string::npos);
  // The y lies past the 200-character cut, so no Y reaches the listing.
  EXPECT_EQ(body.find("Y"), std::string::npos);
  EXPECT_NE(body.find("00003         MESSG   'a;b' ; c"), std::string::npos);
  // 'a' evaluates to 0x61, so 00000061 is listed; on the line above, the ';' inside quotes does
  // not start the comment.
  EXPECT_NE(body.find("  00000061            00004 LO      EQU     'a' ; note"), std::string::npos);
}

// In-process: symbol table rules and the 80-column cross reference.
class SymbolTableTest : public ::testing::Test {
 protected:
  // Each test starts from a reset assembler in pass-two state; tests that need pass one set it
  // themselves.
  void SetUp() override {
    brevik::ResetAssembler();
    brevik::Run.InPassOne = false;
  }
};

TEST_F(SymbolTableTest, LabelMovingBetweenPassesAndPruning) {
  using namespace brevik;
  brevik::Run.InPassOne = true;
  brevik::Run.Symbols.Define("lab", SymAddress, 0);
  brevik::Run.Symbols.Define("var", SymVarLabel, 3);
  brevik::Run.Symbols.Define("con", SymConstant, 4);
  // After pruning, the variable label becomes unknown while the constant keeps its value 4.
  brevik::Run.Symbols.PruneForPass();
  brevik::Run.InPassOne = false;
  EXPECT_EQ(brevik::Run.Symbols.Type("var"), SymUnknown);
  EXPECT_EQ(brevik::Run.Symbols.Value("con"), 4);
  // In pass two, redefining lab at its pass-one address 0 is accepted; at address 2 it counts one
  // error.
  brevik::Run.Symbols.Define("lab", SymAddress, 0);
  EXPECT_EQ(Pass.ErrorCount, 0);
  brevik::Run.Symbols.Define("lab", SymAddress, 2);
  EXPECT_EQ(Pass.ErrorCount, 1);  // 116
  // A 40-character name is kept as its first 32 characters, so the 32-character lookup finds value
  // 1.
  brevik::Run.Symbols.Define(std::string(40, 'n'), SymConstant, 1);
  EXPECT_EQ(brevik::Run.Symbols.Value(std::string(32, 'n')), 1);
  // A name starting with a digit is refused and counted as an error.
  brevik::Run.Symbols.Define("1bad", SymConstant, 1);
  EXPECT_EQ(Pass.ErrorCount, 2);  // 121
}

TEST_F(SymbolTableTest, MacroLocalNamesAndTheirRemoval) {
  using namespace brevik;
  // Inside expansion 12, a local defined as "_12loop" is found when looking up "loop".
  Pass.MacroDepth = 1;
  Pass.MacroStack[1].ExpansionNumber = 12;
  brevik::Run.Symbols.Define("_12loop", SymLocal, 0);
  brevik::Run.Symbols.Define("_1x", SymConstant, 7);
  const SymbolNode* local = brevik::Run.Symbols.LookUp("loop");
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->Name, "_12loop");
  // Removal with counter 12 also drops "_1x", a constant, because it starts with "_1" and 1 is
  // within the counter.
  Pass.ExpansionCounter = 12;
  brevik::Run.Symbols.RemoveMacroLocals();
  EXPECT_EQ(brevik::Run.Symbols.LookUp("_1x"), nullptr);  // "_1" + anything goes with them
}

// Every name that starts with "_" and a number up to the expansion counter goes;
// the rest stays, whatever sorts next to them.
TEST_F(SymbolTableTest, MacroLocalRemovalKeepsEveryOtherName) {
  using namespace brevik;
  // Twelve names around the local prefix: "_" followed by 0, 5, 6, 9 or 12; "_" followed by a
  // non-digit or nothing; and names not starting with "_".
  const std::vector<std::string> names = {"_",   "_#x", "_.code_0000", "_0a", "_12loop", "_5x",
                                          "_6x", "_9z", "_?x",         "_x",  "a_1",     "Z"};
  const std::vector<std::string> others = {"_", "_#x", "_.code_0000", "_?x", "_x", "a_1", "Z"};
  // Builds the survivors: the given names plus those always kept, sorted the way InNameOrder is
  // expected to list them.
  auto with = [&](std::vector<std::string> extra) {
    extra.insert(extra.end(), others.begin(), others.end());
    std::sort(extra.begin(), extra.end());
    return extra;
  };
  const struct {
    int32_t counter;
    std::vector<std::string> survivors;
  } cases[] = {{-1, with({"_0a", "_12loop", "_5x", "_6x", "_9z"})},
               {0, with({"_12loop", "_5x", "_6x", "_9z"})},
               {5, with({"_6x", "_9z"})},
               {12, with({})}};
  for (const auto& c : cases) {
    // Resets the assembler so each case starts from an empty table.
    SetUp();
    for (const std::string& name : names) brevik::Run.Symbols.Define(name, SymConstant, 1);
    // All twelve names must be accepted before removal is tested.
    ASSERT_EQ(Pass.ErrorCount, 0);
    Pass.ExpansionCounter = c.counter;
    brevik::Run.Symbols.RemoveMacroLocals();
    std::vector<std::string> left;
    for (const SymbolNode* node : brevik::Run.Symbols.InNameOrder())
      if (node->Type == SymConstant) left.push_back(node->Name);
    EXPECT_EQ(left, c.survivors) << "counter " << c.counter;
  }
}

// "$" in object mode names a label after the section and the location; names that
// would collide when cut to 32 characters stay apart.
TEST_F(SymbolTableTest, DollarLabelNames) {
  using namespace brevik;
  // In object mode with an open section, evaluating "$" in pass one defines a label named from the
  // section and location.
  Options.ObjectMode = true;
  brevik::Run.InPassOne = true;
  CurrentSection.Open = true;
  auto dollar = [](const std::string& section, int32_t number, uint32_t location) {
    CurrentSection.Name = section;
    CurrentSection.Number = number;
    Pass.LocationCounter = location;
    Evaluate("$", true);
  };
  // Location 0x10 gives "_.code_0008", half of 0x10 in hex; 0x20000 gives "_.code_00010000"; 0
  // gives "_.code_0000". The two long section names become "_@2_0008" and "_@3_0008" after their
  // numbers, so they do not collide.
  dollar(".code", 1, 0x10);
  dollar(".code", 1, 0x20000);
  dollar(".code", 1, 0);
  dollar("a_rather_long_section_name_one", 2, 0x10);
  dollar("a_rather_long_section_name_two", 3, 0x10);
  std::vector<std::string> names;
  for (const SymbolNode* node : brevik::Run.Symbols.InNameOrder()) names.push_back(node->Name);
  // The list is in name order, so "_.code_0000" comes before "_.code_00010000" and then
  // "_.code_0008".
  EXPECT_EQ(names, (std::vector<std::string>{"_.code_0000", "_.code_00010000", "_.code_0008",
                                             "_@2_0008", "_@3_0008"}));
}

// Writes the cross reference at 80 columns with page lines set to 0, over two source files.
TEST_F(SymbolTableTest, CrossReferenceAtWidth80) {
  using namespace brevik;
  testkit::TempDir dir;
  Options.SourceFileName = "src/MAIN.ASM";
  Options.XrefFileName = dir.file("w80.xrf");
  AddSourceFile(0, "src/main.asm");
  AddSourceFile(1, "src/second.inc");
  Pass.ListColumns = 80;
  Pass.ListPageLines = 0;
  brevik::Run.Symbols.Define("alpha", SymAddress, 0);
  for (int line : {5, 6, 7}) {
    Pass.ListLineNumber = uint16_t(line);
    brevik::Run.Symbols.RecordReference("alpha", 2);
  }
  Pass.ListFileNumber = 1;
  Pass.ListLineNumber = 9;
  // The first reference from second.inc starts a new file name at column 38, upper-cased and
  // without its directory.
  brevik::Run.Symbols.RecordReference("alpha", 2);
  brevik::Run.Symbols.RecordReference("alpha", 1);  // same line: the first mark stays
  brevik::Run.Symbols.Define("beta", SymConstant, 1);
  ASSERT_TRUE(WriteCrossReference());
  std::string text = testkit::readFile(dir.file("w80.xrf"));
  // Keeps the rows from alpha up to the first blank line, so the comparison covers both symbols
  // and no header; A marks the address symbol and C the constant.
  std::string rows = text.substr(text.find("alpha"));
  rows = rows.substr(0, rows.find("\r\n\r\n"));
  EXPECT_EQ(rows,
            "alpha                             A   MAIN.ASM                             0*\r\n" +
                std::string(71, ' ') + "    5.\r\n" + std::string(71, ' ') + "    6.\r\n" +
                std::string(71, ' ') + "    7.\r\n" + std::string(38, ' ') +
                "SECOND.INC                           9.\r\n"
                "beta                              C   SECOND.INC                           9*");
}

}  // namespace
