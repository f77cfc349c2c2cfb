/*
 * Unit tests for the assembler's helper routines: number texts and digit readers, masks and range
 * checks that report through the pass counters, scanning of quotes, parentheses and fields, blank
 * skipping, keyword and symbol-name checks, path splitting and search, the nesting stack and the
 * message tables. Tests that read or change Pass state or the error and warning counters use the
 * ToolBoxTest fixture, which resets the assembler first so each count starts at zero. The
 * BlankSkipping, KeywordCompare and message-table tests run without that reset.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "assembler/Brevik.h"
#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/RealExit.h"
#include "assembler/ToolBox.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

class ToolBoxTest : public ::testing::Test {
 protected:
  // The reset runs before every test so that Pass.ErrorCount, Pass.Radix and the nesting depths
  // start fresh. InPassOne is set to false after the reset, so the tests run outside pass one.
  void SetUp() override {
    ResetAssembler();
    brevik::Run.InPassOne = false;
  }
};

// OctalText gives six digits for 0xFFFF but eleven for 0x10000, and -1 comes out as 177777, its
// low 16 bits. RadixText follows Pass.Radix: with 1, 0x12345 prints as 2345, its low 16 bits in
// hex; with 0, a negative value keeps its minus sign.
TEST_F(ToolBoxTest, NumberTexts) {
  EXPECT_EQ(OctalText(0xFFFF), "177777");
  EXPECT_EQ(OctalText(0x10000), "00000200000");
  EXPECT_EQ(OctalText(-1), "177777");
  Pass.Radix = 1;
  EXPECT_EQ(RadixText(0x12345), "2345");
  Pass.Radix = 0;
  EXPECT_EQ(RadixText(-7), "-7");
  EXPECT_EQ(Hex8(0x1234ABCD), "1234ABCD");
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('x', 3), "xxx");
}

// A bad digit is skipped and counted as one error, so "1G2" reads as 0x12. The later checks do not
// look at the count again. An empty text reads as 0. Decimal values wrap in 32 bits: 4294967297 is
// 2^32 + 1, which gives 1.
TEST_F(ToolBoxTest, DigitReadersReportAndSkipBadDigits) {
  EXPECT_EQ(HexValue("1G2"), 0x12u);
  EXPECT_EQ(Pass.ErrorCount, 1);
  EXPECT_EQ(BinaryValue("102"), 2u);
  EXPECT_EQ(HexValue(""), 0u);
  EXPECT_EQ(DecimalValue("4294967297"), 1u);  // wraps in 32 bits
}

// AllOnesMask returns the smallest all-ones pattern that covers its argument, and never less than
// 1. For example, 255 fits in eight bits and gives 255, while 256 needs nine and gives 511. With
// radix 1, CheckRange on 300 outside 0..255 reports one error and changes the value to 300 & 0xFF
// = 44. CheckRangeWarning leaves an in-range value alone and reports nothing.
TEST_F(ToolBoxTest, MasksAndRangeChecks) {
  EXPECT_EQ(AllOnesMask(0), 1u);
  EXPECT_EQ(AllOnesMask(1), 1u);
  EXPECT_EQ(AllOnesMask(255), 255u);
  EXPECT_EQ(AllOnesMask(256), 511u);
  Pass.Radix = 1;
  int32_t v = 300;
  CheckRange(v, 0, 255);
  EXPECT_EQ(v, 44);
  EXPECT_EQ(Pass.ErrorCount, 1);
  int32_t w = 5;
  CheckRangeWarning(w, 0, 7);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(Pass.WarningsReported, 0);
}

// For 'a\'b' SkipQuoted returns 6, the text's length, so an escaped quote does not end the text;
// in 'a\\' an escaped backslash leaves the last quote as the closing one. When MatchParen finds no
// closing parenthesis in "(a", it returns 3, one more than the length.
TEST_F(ToolBoxTest, Scanning) {
  EXPECT_EQ(SkipQuoted("'a\\'b'", 1), 6u);
  EXPECT_EQ(SkipQuoted("'a\\\\'", 1), 5u);
  EXPECT_EQ(MatchParen("(a(b)c)d", 1), 7u);
  EXPECT_EQ(MatchParen("(a", 1), 3u);
  // NextField moves pos past the field and its delimiter and drops the blanks around the field, so
  // the same pos gives "ab" and then "cd". NextFieldParens does not split at a comma that sits
  // inside parentheses.
  size_t pos = 1;
  EXPECT_EQ(NextField(" ab , cd", pos, ","), "ab");
  EXPECT_EQ(NextField(" ab , cd", pos, ","), "cd");
  pos = 1;
  EXPECT_EQ(NextFieldParens("f(a,b),c", pos, ","), "f(a,b)");
  std::string_view first, rest;
  // SplitFirstView cuts at the first comma and trims both parts. In the UpperOutsideQuotes check,
  // the quoted a and the trailing x keep their case.
  SplitFirstView("reg, w ", first, rest);
  EXPECT_EQ(first, "reg");
  EXPECT_EQ(rest, "w");
  EXPECT_EQ(UpperOutsideQuotes("movlw 'a' ; x", 10), "MOVLW 'a' ; x");
}

// Blank runs shorter than, equal to and longer than the eight-space word, with tabs
// and at the end of the text; the trimmed view of the text from the same place.
TEST(BlankSkipping, EveryRunLength) {
  // Text is scanned from From. Expected is the index SkipBlanks must return, and Trimmed is what
  // TrimmedView gives for the text from From onward.
  struct Case {
    std::string_view Text;
    size_t From, Expected;
    std::string_view Trimmed;
  };
  // The cases use runs of 7, 8, 9 and 16 blanks, all-blank texts and starts at the end of the
  // text. In the mixed case, four spaces, a tab and three spaces stop at the x at index 8.
  const Case cases[] = {
      {"", 0, 0, ""},
      {"x", 0, 0, "x"},
      {"       x", 0, 7, "x"},
      {"        x", 0, 8, "x"},
      {"         x  ", 0, 9, "x"},
      {"                x", 0, 16, "x"},
      {"        ", 0, 8, ""},
      {"          ", 0, 10, ""},
      {"    \t   x\t", 0, 8, "x"},
      {"\t\t\t\t\t\t\t\t\tx", 0, 9, "x"},
      {"ab        cd", 2, 10, "cd"},
      {"ab        cd", 3, 10, "cd"},
      {"ab        ", 2, 10, ""},
      {"ab", 2, 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkipBlanks(c.Text, c.From), c.Expected) << "\"" << c.Text << "\" from " << c.From;
    EXPECT_EQ(TrimmedView(c.Text.substr(c.From)), c.Trimmed) << "\"" << c.Text << "\"";
  }
}

TEST(BlankSkipping, EveryMixUpToTenCharacters) {
  // Every text of up to ten spaces, tabs and x, from every start: the word-wise
  // skip against a byte-by-byte one.
  const char alphabet[] = {' ', '\t', 'x'};
  // The loop covers 3^10 = 59049 texts at length ten, and each is tried from all eleven starts.
  for (size_t length = 0; length <= 10; ++length) {
    size_t combinations = 1;
    for (size_t i = 0; i < length; ++i) combinations *= 3;
    for (size_t code = 0; code < combinations; ++code) {
      std::string text(length, ' ');
      // The code is read as base-3 digits, lowest first, and each digit picks a space, a tab or an
      // x. For example, code 5 at length 2 gives digits 2 and 1, which is "x\t".
      for (size_t i = 0, c = code; i < length; ++i, c /= 3) text[i] = alphabet[c % 3];
      for (size_t from = 0; from <= length; ++from) {
        // The reference answer steps one byte at a time over spaces and tabs only.
        size_t expected = from;
        while (expected < length && (text[expected] == ' ' || text[expected] == '\t')) ++expected;
        ASSERT_EQ(SkipBlanks(text, from), expected) << "\"" << text << "\" from " << from;
      }
    }
  }
}

TEST(KeywordCompare, WholeKeywordInAnyCase) {
  struct Case {
    std::string_view Text, Keyword;
    bool Equal;
  };
  // Case folding applies only to letters: "{f" does not match "[F", although '{' and '[' differ by
  // the same 0x20 that separates lower and upper case letters. A prefix or a longer text fails,
  // and two empty texts are equal.
  const Case cases[] = {{"ifdef", "IFDEF", true},  {"IfDeF", "IFDEF", true},
                        {"IFDEFX", "IFDEF", false}, {"IFDE", "IFDEF", false},
                        {"", "", true},             {"", "IF", false},
                        {"if_", "IF_", true},       {"{f", "[F", false}};
  for (const Case& c : cases) EXPECT_EQ(EqualsKeyword(c.Text, c.Keyword), c.Equal) << c.Text;
}

// Both backslash and slash end the directory part. Only the last dot of the base name starts the
// extension, and a dot in a directory name is ignored. HasNoExtension is false even when the text
// has only a trailing dot.
TEST_F(ToolBoxTest, SplitPathKeepsDotsOfTheBaseName) {
  SplitPathResult r = SplitPath("C:\\src\\prog.old.asm");
  EXPECT_EQ(r.Directory, "C:\\src\\");
  EXPECT_EQ(r.BaseName, "prog.old");
  EXPECT_EQ(r.Extension, ".asm");
  r = SplitPath("out.d/prog");
  EXPECT_EQ(r.Directory, "out.d/");
  EXPECT_EQ(r.BaseName, "prog");
  EXPECT_EQ(r.Extension, "");
  EXPECT_TRUE(HasNoExtension("prog"));
  EXPECT_FALSE(HasNoExtension("prog."));
}

TEST_F(ToolBoxTest, NamesAndOperators) {
  // The third argument decides LOW: it is a valid name with false and rejected with true. Names
  // that start with a digit are rejected, and so are "high" and "equ".
  EXPECT_TRUE(IsValidSymbolName("_x1", 32, true));
  EXPECT_FALSE(IsValidSymbolName("1x", 32, false));
  EXPECT_FALSE(IsValidSymbolName("high", 32, false));
  EXPECT_TRUE(IsValidSymbolName("LOW", 32, false));
  EXPECT_FALSE(IsValidSymbolName("LOW", 32, true));
  EXPECT_FALSE(IsValidSymbolName("equ", 32, true));
  // Names that only begin with an operator name or LOW are names.
  EXPECT_TRUE(IsValidSymbolName("pages", 32, false));
  EXPECT_TRUE(IsValidSymbolName("Lower", 32, true));
  // OperatorPrecedence returns -1 for a text that is not an operator, such as a lone "=".
  // ParseOnOff reads either case.
  EXPECT_EQ(OperatorPrecedence("*"), 7);
  EXPECT_EQ(OperatorPrecedence("||"), 0);
  EXPECT_EQ(OperatorPrecedence("="), -1);
  EXPECT_EQ(ParseOnOff("OFF"), 0);
  EXPECT_EQ(ParseOnOff("on"), 1);
  EXPECT_EQ(Pass.ErrorCount, 1);
}

TEST_F(ToolBoxTest, TextPositionsAndAssignOperators) {
  // PosFrom returns the position of the first match at or after the start, or 0 when there is
  // none. For example, from 3 in "xabab" the second "ab" is found at 4.
  EXPECT_EQ(PosFrom("ab", "xabab", 0), 2u);  // start 0 counts as 1
  EXPECT_EQ(PosFrom("ab", "xabab", 3), 4u);
  EXPECT_EQ(PosFrom("ab", "xabab", 9), 0u);
  EXPECT_EQ(PosFrom("ab", "", 1), 0u);
  EXPECT_EQ(LastPos("ab", "xabab"), 4u);
  EXPECT_EQ(LastPos("q", "xabab"), 0u);
  EXPECT_EQ(Min3(4, -2, 3), -2);
  // IsAssignOperator accepts plain assignment, the compound forms and ++ and --. It rejects
  // comparisons, bare shifts, bare arithmetic and the empty text.
  for (const char* op : {"=", "+=", "++", "-=", "--", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="})
    EXPECT_TRUE(IsAssignOperator(op)) << op;
  for (const char* op : {"==", "<<", "+", ""}) EXPECT_FALSE(IsAssignOperator(op)) << op;
}

TEST_F(ToolBoxTest, FindFileOnPathTriesEachDirectoryInOrder) {
  testkit::TempDir dir;
  std::filesystem::create_directory(dir.file("b"));
  std::filesystem::create_directory(dir.file("c"));
  testkit::writeFile(dir.file("b/inc.h"), "x");
  testkit::writeFile(dir.file("c/inc.h"), "x");
  std::string name = "inc.h";
  // The path is split at semicolons and tried left to right. The missing a and the empty entry are
  // skipped, and b wins over c even though both hold inc.h. On success, name is replaced with the
  // directory, a slash and the name; on failure it is left as it was.
  ASSERT_TRUE(FindFileOnPath(dir.file("a") + ";;" + dir.file("b") + ";" + dir.file("c"), name));
  EXPECT_EQ(name, dir.file("b") + "/inc.h");
  name = "none.h";
  EXPECT_FALSE(FindFileOnPath(dir.file("b"), name));
  EXPECT_EQ(name, "none.h");
}

TEST_F(ToolBoxTest, NestingStackIsBounded) {
  // kNestSlots pushes all succeed. One more push fails, counts one error and leaves NestDepth at
  // the limit.
  for (int i = 0; i < kNestSlots; ++i) ASSERT_TRUE(PushNesting(NestIf));
  EXPECT_FALSE(PushNesting(NestIf));
  EXPECT_EQ(Pass.NestDepth, kNestSlots);
  EXPECT_EQ(Pass.ErrorCount, 1);
}

TEST_F(ToolBoxTest, PopNestingStopsAtItsKind) {
  PushNesting(NestMacro);
  Pass.MacroDepth = 1;
  PushNesting(NestIf);
  PushNesting(NestWhile);
  Pass.IfDepth = 1;
  Pass.WhileDepth = 1;
  // Popping to NestMacro removes the while and if entries above the macro entry and zeroes their
  // depth counters. It keeps the macro entry and MacroDepth, so NestDepth ends at 1.
  PopNesting(NestMacro);
  EXPECT_EQ(Pass.NestDepth, 1);
  EXPECT_EQ(Pass.IfDepth, 0);
  EXPECT_EQ(Pass.WhileDepth, 0);
  EXPECT_EQ(Pass.MacroDepth, 1);
}

TEST(RunErrorTextTest, Table) {
  // Known codes map to fixed texts and an unknown code to a text that names it. Code 0 gives an
  // empty text.
  EXPECT_EQ(RunErrorText(2), "DOS Error: File not found.");
  EXPECT_EQ(RunErrorText(19), "Unrecognized error: 19.");
  EXPECT_EQ(RunErrorText(0), "");
  EXPECT_EQ(RunErrorText(216), "*** FATAL ERROR: General Protection fault.");
}

TEST(DiagnosticTextTest, ComposedTexts) {
  // Several messages contain their limits in the text. A code with no message gives UNKNOWN ERROR.
  EXPECT_EQ(DiagnosticText(139), "Maximum of 100 lines inside WHILE-ENDW");
  EXPECT_EQ(DiagnosticText(140), "WHILE must terminate within 256 iterations");
  EXPECT_EQ(DiagnosticText(148), "Expanded source line exceeded 200 characters.");
  EXPECT_EQ(DiagnosticText(208), "Label truncated at 32 characters.");
  EXPECT_EQ(DiagnosticText(210), "Extra \",\"");
  EXPECT_EQ(DiagnosticText(190), "UNKNOWN ERROR");
  EXPECT_EQ(DiagnosticText(316), "W Register modified. ");
}

}  // namespace
}  // namespace brevik
