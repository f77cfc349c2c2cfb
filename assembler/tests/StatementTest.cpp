// Statement splitting and classification, case and answer side by side.
#include <gtest/gtest.h>

#include "assembler/Brevik.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/ProcTable.h"
#include "assembler/Statement.h"
#include "tests/support/TestKit.h"

namespace {

using namespace brevik;

// One row of the split table: the statement, whether SplitLine accepts it, and the kind, label,
// mnemonic and operands it must yield.
struct SplitCase {
  const char* Statement;
  bool Accepted;
  StatementKind Kind;
  const char* Label;
  const char* Mnemonic;
  const char* Operands;
  const char* Listed;  // diagnostic lines written for it, "" for none
};

// A rejected row may still name its parts: "loop :  goto    loop" keeps the label "loop", and a
// forty-character name is listed whole in Warning 208 but kept as its first 32 characters.
const SplitCase kCases[] = {
    {"loop    goto    loop", true, KindInstruction, "loop", "goto", "loop", ""},
    {"loop:   goto    loop", true, KindInstruction, "loop", "goto", "loop", ""},
    {"loop :  goto    loop", false, KindNone, "loop", "", "", "Error[108]  : Illegal character (:)"},
    {" lab", true, KindNone, "lab", "", "", "Warning[207]: Found label after column 1. (lab)"},
    {"count   +=      2", true, KindAssignment, "count", "+=", "2", ""},
    {"count   ++", true, KindAssignment, "count", "++", "", ""},
    {"count   +=", false, KindAssignment, "count", "+=", "", "Error[128]  : Missing argument(s)"},
    {"= 5", false, KindNone, "", "", "", "Error[111]  : Missing symbol"},
    {"        nop     extra", true, KindInstruction, "", "nop", "",
     "Warning[211]: Extraneous arguments on the line."},
    {"nop", true, KindInstruction, "", "nop", "", "Warning[203]: Found opcode in column 1. (nop)"},
    {"        MOVLW   5", true, KindInstruction, "", "MOVLW", "5", ""},
    {"        movlw", false, KindInstruction, "", "movlw", "", "Error[128]  : Missing argument(s)"},
    {"equ 5", true, KindDirective, "", "equ", "5", "Warning[205]: Found directive in column 1. (equ)"},
    {"lab     frob    1", false, KindNone, "lab", "", "", "Error[122]  : Illegal opcode (frob)"},
    {"        frob    1", false, KindNone, "", "", "",
     "Warning[207]: Found label after column 1. (frob)\r\nError[108]  : Illegal character (1)"},
    {"        `", false, KindNone, "", "", "", "Error[108]  : Illegal character (`)"},
    {"abcdefghijabcdefghijabcdefghijabcdefghij equ 1", true, KindDirective,
     "abcdefghijabcdefghijabcdefghijab", "equ", "1",
     "Warning[208]: Label truncated at 32 characters. (abcdefghijabcdefghijabcdefghijabcdefghij)"},
};

class SplitLineTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineTest, Case) {
  const SplitCase& c = GetParam();
  testkit::TempDir dir;
  // Each case starts from a reset assembler with the mid14 core selected, pass one marked over and
  // the page length set to zero, so the list file holds only what SplitLine writes for it.
  ResetAssembler();
  brevik::Run.InPassOne = false;
  Pass.ListPageLines = 0;
  ASSERT_EQ(SelectProcessor("mid14"), 1);
  OpenListFile(dir.file("out.lst"));
  SplitResult r;
  EXPECT_EQ(SplitLine(c.Statement, r), c.Accepted);
  // Parts are compared only for accepted rows or rejected rows that still have a kind, such as
  // "count   +=" (KindAssignment); "= 5" is checked by its Error 111 line alone.
  if (c.Accepted || c.Kind != KindNone) {
    EXPECT_EQ(r.Kind, c.Kind);
    EXPECT_EQ(r.Label, c.Label);
    EXPECT_EQ(r.Mnemonic, c.Mnemonic);
    EXPECT_EQ(r.Operands, c.Operands);
  }
  CloseListFile();
  std::string listed = testkit::readFile(dir.file("out.lst"));
  // Every diagnostic line ends in CR LF: a row with two, like "frob    1", carries the inner CR LF
  // in its text, and the final one is added here.
  EXPECT_EQ(listed, std::string(c.Listed).empty() ? "" : std::string(c.Listed) + "\r\n");
}

// Makes gtest name a failing parameter by its statement text rather than by the struct's bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.Statement; }

INSTANTIATE_TEST_SUITE_P(Statements, SplitLineTest, ::testing::ValuesIn(kCases));

// A single "#" or "." before the word is accepted, "..IF" is not; END counts as conditional while
// WHILE and ENDM do not.
TEST(ConditionalKeywords, RecognisedWithPrefixes) {
  for (const char* m : {"IF", "ifdef", "#IFNDEF", ".else", "ENDIF", ".FI", "end"})
    EXPECT_TRUE(IsConditionalKeyword(m)) << m;
  for (const char* m : {"WHILE", "#define", "..IF", "ENDM"}) EXPECT_FALSE(IsConditionalKeyword(m)) << m;
}

}  // namespace
