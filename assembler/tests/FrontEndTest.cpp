// The per-line front end through brevikwin: reading, substitution, splitting and the
// statement checks that follow it, each as a small source with its whole error file
// and the listing lines that show the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/Lex.h"
#include "tests/support/TestKit.h"

namespace {

struct FrontEndCase {
  const char* Name;
  std::vector<std::string> Options;
  const char* Source;
  const char* Errors;                 // the whole error file
  std::vector<std::string> Listed;    // lines the listing holds, in this order
};

void PrintTo(const FrontEndCase& c, std::ostream* os) { *os << c.Name; }

class FrontEnd : public ::testing::TestWithParam<FrontEndCase> {};

TEST_P(FrontEnd, ErrorsAndListing) {
  const FrontEndCase& c = GetParam();
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), c.Source);
  std::vector<std::string> args = c.Options;
  args.push_back("./t.asm");
  testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  EXPECT_EQ(testkit::readFile(dir.file("t.ERR")), c.Errors);
  const std::string listing = testkit::readFile(dir.file("t.LST"));
  size_t at = 0;
  for (const std::string& line : c.Listed) {
    size_t found = listing.find(line + "\r\n", at);
    EXPECT_NE(found, std::string::npos) << "listing line missing or out of order: " << line;
    if (found != std::string::npos) at = found + line.size();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FrontEnd,
    ::testing::Values(
        // Configuration and ID words interrupted by code, whatever the directive's case.
        FrontEndCase{"ConfigAndIdlocsContiguity",
                     {"/o"},
                     "\tprocessor KM310\n\t__CONFIG 0x3FFF\ns1\tcode\n\tnop\n\t__config 0x3FFF\n"
                     "\t__IDLOCS 0x1234\ns2\tcode\n\tNOP\n\t__idlocs 0x1234\n\t__FUSES 0x3FFF\n"
                     "\tend\n",
                     "Error[163]   ./T.ASM 5 : __CONFIG directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 5 : Each object file section must be contiguous "
                     "(section .config)\r\n"
                     "Error[164]   ./T.ASM 9 : __IDLOC directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 9 : Each object file section must be contiguous "
                     "(section .idlocs)\r\n"
                     "Error[163]   ./T.ASM 10 : __CONFIG directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 10 : Each object file section must be contiguous "
                     "(section .config)\r\n",
                     {}},
        // The same interrupted by an instruction alone (no directive in between).
        FrontEndCase{"ConfigAndIdlocsInterruptedByInstructions",
                     {"/o"},
                     "\tprocessor KM310\ns1\tcode\n\t__CONFIG 0x3FFF\n\tnop\n\t__config 0x3FFF\n"
                     "\t__IDLOCS 0x1234\n\tmovlw 1\n\t__idlocs 0x1234\n\tend\n",
                     "Error[152]   ./T.ASM 4 : Executable code and data must be defined in an "
                     "appropriate section\r\n"
                     "Error[163]   ./T.ASM 5 : __CONFIG directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 5 : Each object file section must be contiguous "
                     "(section .config)\r\n"
                     "Error[152]   ./T.ASM 7 : Executable code and data must be defined in an "
                     "appropriate section\r\n"
                     "Error[164]   ./T.ASM 8 : __IDLOC directives must be contiguous\r\n"
                     "Error[154]   ./T.ASM 8 : Each object file section must be contiguous "
                     "(section .idlocs)\r\n",
                     {}},
        // Inside a false IF only the conditional keywords act, with any prefix and case;
        // assignment operators after the ELSE.
        FrontEndCase{"ConditionalKeywordsWhileSkipping",
                     {"/x"},
                     "\tprocessor KM310\nx\tset 1\n\tif 0\n\t  .IF 1\n\t  nop\n\t  #Else\n"
                     "\t  nop\n\t  .Fi\n\t  frob\n\t  #ifndef x\n\t  .endif\n\t.else\n"
                     "x\t+= 3\nx\t<<=1\nx\t--\ny\t=x\n\tifdef y\nz\tequ y\n\tendIF\n"
                     "\tendIF\n\tend\n",
                     "",
                     {"  00000004            00013 x       += 3",
                      "  00000008            00014 x       <<=1",
                      "  00000007            00015 x       --",
                      "  00000007            00016 y       =x",
                      "  00000007            00018 z       equ y"}},
        // Inside a false IF a line is split only when its first or second word is a
        // conditional keyword: a label before the keyword, with or without a colon,
        // still opens and closes a level; a keyword among the operands, an unknown
        // mnemonic, stray characters and a division by zero are passed over quietly.
        FrontEndCase{"SkippedLinesFoundByTheirFirstTwoWords",
                     {"/x"},
                     "\tprocessor KM310\n\tif 0\nlbl:\tif 1\n\tnop\n\tendif\nlbl2\tifdef lbl\n\tendif\n"
                     "\tfrob ~~ $$\nx\tset 1/0\n\tmovlw endif\n\tdt else\n\telse\ny\tequ 3\n\tendif\n"
                     "\tend\n",
                     "",
                     {"  00000003            00013 y       equ 3"}},
        // Lines that keep their text and lines that are substituted side by side:
        // blanks only, trailing blanks, a define with and without parameters, macro
        // arguments in the label (#v) and operands, and labels made in a WHILE body.
        FrontEndCase{"SubstitutedAndPlainLines",
                     {"/x"},
                     "\tprocessor KM310\n#define SEVEN 7\n#define TWICE(a) a + a\n   \t  \n"
                     "count\tequ\tSEVEN   \nboth\tequ TWICE(3)\t; twice\n"
                     "put\tmacro\tvalue, where\nl#v(value)\tmovlw\tvalue   \n\tmovwf\twhere\n"
                     "\tendm\n\tput\t5, 0x20\n\tput\tcount, 0x21 ; seven\nv\tset 0\n"
                     "\twhile v < 2\nw#v(v)\tequ v * 2\nv\t+= 1\n\tendw\n\tend\n",
                     "",
                     {"                      00004           ",
                      "  00000007            00005 count   equ     SEVEN   ",
                      "  00000006            00006 both    equ TWICE(3)    ; twice",
                      "0000   3005               M l5              movlw   5       ",
                      "0001   00A0               M         movwf   0x20",
                      "0002   3007               M l7              movlw   count   ",
                      "0003   00A1               M         movwf   0x21",
                      "  00000000            00015 w0      equ v * 2",
                      "  00000002            00015 w1      equ v * 2"}},
        // Names defined, removed and defined again: each line sees the defines of
        // its own place.
        FrontEndCase{"DefinesComeAndGo",
                     {"/x"},
                     "\tprocessor KM310\n#define ONE 1\n#define TWO 2\n#define TEN 10\n"
                     "#undefine ONE\nx\tequ\tTWO + TEN\n#undefine TWO\ny\tequ\tTEN + 1\n"
                     "#define TWO 4\n#define ONE 5\nz\tequ\tTWO + ONE\n\tend\n",
                     "",
                     {"  00000012            00006 x       equ     TWO + TEN",
                      "  00000011            00008 y       equ     TEN + 1",
                      "  00000009            00011 z       equ     TWO + ONE"}},
        // A "#v(" in a macro's body where no argument changes the line: a macro
        // without parameters, and a line that names none of its macro's parameters.
        FrontEndCase{"HashVInMacroLinesWithoutArguments",
                     {"/x"},
                     "\tprocessor KM310\ncnt\tset 0\nnoarg\tmacro\nlbl#v(cnt)\tequ cnt ; #v\n"
                     "cnt\tset cnt + 1\n\tendm\nwitha\tmacro a\n"
                     "val#v(cnt)\tequ 5 ; no parameter named\n\tmovlw a + val#v(cnt)\n\tendm\n"
                     "\tnoarg\n\tnoarg\n\twitha 1\n\tmovlw lbl1\n\tend\n",
                     "",
                     {"  00000000                M lbl0            equ cnt ; #v",
                      "  00000001                M lbl1            equ cnt ; #v",
                      "  00000005                M val2            equ 5 ; no parameter named",
                      "0000   3006               M         movlw 1 + val2",
                      "0001   3001           00014         movlw lbl1"}},
        // An operator run up to the ';': the statement ends at the comment, and the
        // listing copies the run that reaches past the comment column as it always has.
        FrontEndCase{"OperatorRunIntoComment",
                     {"/x"},
                     "\tprocessor KM310\nx\tequ\t1+;odd\n\tmovlw\t2*;odd too\n\tend\n",
                     "Error[128]   ./T.ASM 2 : Missing argument(s)\r\n"
                     "Error[128]   ./T.ASM 3 : Missing argument(s)\r\n",
                     {"  00000000            00002 x       equ     1+;;odd",
                      "0000   3000           00003         movlw   2*;;odd too"}}));

// Where the comment starts (1-based; the length + 1 for none): semicolons and quotes
// at the start, in the middle and at the end of short and long lines, quoted
// semicolons, escaped and unterminated quotes, characters above 127 and NULs.
TEST(CommentStart, FirstSemicolonOutsideQuotes) {
  struct Case {
    std::string Line;
    size_t Expected;
  };
  const Case cases[] = {
      {"", 1},
      {"abc", 4},
      {";", 1},
      {"       ;", 8},
      {"        ;", 9},
      {"               ;x", 16},
      {"0123456789abcdef;", 17},
      {"0123456789abcdefg", 18},
      {"movlw 1 ; c", 9},
      {"dt 'a;b' ; c", 10},
      {"db \"x;y\";z", 9},
      {"0123456'89;", 12},
      {"dt 'a\\'b' ; c", 11},
      {"01234567\"9;\";;", 13},
      {"\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xBB;", 10},
      {std::string("ab\0cd\0ef\0gh;", 12), 12},
  };
  for (const Case& c : cases) EXPECT_EQ(brevik::CommentStart(c.Line), c.Expected) << c.Line;
}

}  // namespace
