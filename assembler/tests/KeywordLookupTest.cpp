// Which table a name is taken from, through the real program: any case, macros
// named like instructions and pseudo-instructions, a macro name longer than any
// table name, labels named like table rows, the tables installed by PROCESSOR,
// and the extended instruction set switched on and off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Text.h"
#include "tests/support/TestKit.h"

namespace {

// One program run through the assembler: its source lines, extra command-line options, the whole
// error file it must produce, and listing lines that must each appear somewhere in the listing.
struct LookupCase {
  const char* Name;
  std::vector<std::string> Source;
  // These are appended after the fixed "k.asm" and "/q" arguments; ExtendedOn and ExtendedOff have
  // identical sources and differ only by "/y" here.
  std::vector<std::string> Options;
  std::string Errors;                 // the error file, the folder shown as <DIR>
  // Each entry must match a complete listing line: preceded by a line feed and followed by CR LF,
  // so a line that merely contains it does not count.
  std::vector<std::string> Listed;    // whole lines of the listing
};

// Every case becomes its own test, named by its Name field through the instantiation below; the
// expected texts carry CR LF because the error file and listing are written with CR LF.
const LookupCase kCases[] = {
    {"TablesInOrder",
     {"; Names looked up in the instruction, pseudo-instruction and directive tables.",
      "        clrw                    ; no processor yet",
      "        processor mid14",
      "Movlw   macro   k               ; named like an instruction: the instruction",
      "        endm",
      "SetC    macro                   ; named like a pseudo-instruction: the pseudo-instruction",
      "        endm",
      "long_macro_name_x macro         ; longer than any table name",
      "        retlw   0x22",
      "        endm",
      "        MoVlW   1",
      "        setc",
      "        long_macro_name_x",
      "LONG_MACRO_NAME_X",
      "        TrIs    6",
      "        rEtUrN",
      "        Dw      7",
      "Nop     equ     9",
      "x__config equ   13",
      "high    equ     11",
      "        scnstart_lfsr x",
      "        end"},
     {},
     // Pass 1 takes line 2 for a label (no tables yet); pass 2 still has the tables
     // of pass 1 installed, so it is the instruction without a processor.
     "Error[131]   <DIR>/K.ASM 2 : Processor type is undefined\r\n"
     "Warning[203] <DIR>/K.ASM 4 : Found opcode in column 1. (Movlw)\r\n"
     "Error[113]   <DIR>/K.ASM 4 : Symbol not previously defined (macro)\r\n"
     "Error[113]   <DIR>/K.ASM 4 : Symbol not previously defined (k)\r\n"
     "Error[112]   <DIR>/K.ASM 4 : Missing operator\r\n"
     "Error[145]   <DIR>/K.ASM 5 : Unmatched ENDM\r\n"
     "Warning[211] <DIR>/K.ASM 6 : Extraneous arguments on the line.\r\n"
     "Warning[204] <DIR>/K.ASM 6 : Found pseudo-op in column 1. (SetC)\r\n"
     "Error[145]   <DIR>/K.ASM 7 : Unmatched ENDM\r\n"
     "Warning[224] <DIR>/K.ASM 15 : Use of this instruction is not recommended.\r\n"
     "Warning[211] <DIR>/K.ASM 18 : Extraneous arguments on the line.\r\n"
     "Warning[203] <DIR>/K.ASM 18 : Found opcode in column 1. (Nop)\r\n"
     "Error[121]   <DIR>/K.ASM 20 : Illegal label (high)\r\n"
     "Warning[207] <DIR>/K.ASM 21 : Found label after column 1. (scnstart_lfsr)\r\n"
     "Error[122]   <DIR>/K.ASM 21 : Illegal opcode (x)\r\n",
     {"0000   3000           00004 Movlw   macro   k               ; named like an instruction: "
      "the instruction",
      "0001   1403           00006 SetC    macro                   ; named like a "
      "pseudo-instruction: the pseudo-instruction",
      "0002   3001           00011         MoVlW   1",
      "0003   1403           00012         setc",
      "0004   3422               M         retlw   0x22",
      "0005                  00014 LONG_MACRO_NAME_X",
      "0005   0066           00015         TrIs    6",
      "0006   0008           00016         rEtUrN",
      "0007   0007           00017         Dw      7",
      "0008   0000           00018 Nop     equ     9",
      "  00000013            00019 x__config equ   13",
      "LONG_MACRO_NAME_X                 00000005",
      "clrw                              00000000",
      "x__config                         00000013"}},
    // A macro named like an instruction before PROCESSOR is defined in pass 1; once
    // the tables are installed the instruction wins, in either case.
    {"MacroBeforeProcessor",
     {"movlw   macro   k",
      "        retlw   k",
      "        endm",
      "        processor base12",
      "        movlw   1",
      "        MOVLW   2",
      "        end"},
     {},
     "Warning[203] <DIR>/K.ASM 1 : Found opcode in column 1. (movlw)\r\n"
     "Error[131]   <DIR>/K.ASM 1 : Processor type is undefined\r\n"
     "Error[131]   <DIR>/K.ASM 2 : Processor type is undefined\r\n"
     "Error[145]   <DIR>/K.ASM 3 : Unmatched ENDM\r\n",
     {"0000   0C01           00005         movlw   1", "0001   0C02           00006         MOVLW   2"}},
    {"ExtendedOff",
     {"        processor enh16", "        addfsr  0, 1", "        ADDFSR  0, 1", "        nop",
      "        end"},
     {},
     "Warning[207] <DIR>/K.ASM 2 : Found label after column 1. (addfsr)\r\n"
     "Error[108]   <DIR>/K.ASM 2 : Illegal character (0)\r\n"
     "Warning[207] <DIR>/K.ASM 3 : Found label after column 1. (ADDFSR)\r\n"
     "Error[108]   <DIR>/K.ASM 3 : Illegal character (0)\r\n",
     {"000000 0000           00004         nop"}},
    {"ExtendedOn",
     {"        processor enh16", "        addfsr  0, 1", "        ADDFSR  0, 1", "        nop",
      "        end"},
     {"/y"},
     "",
     {"000000 E801           00002         addfsr  0, 1", "000002 E801           00003         ADDFSR  0, 1",
      "000004 0000           00004         nop"}},
};

class KeywordLookupTest : public ::testing::TestWithParam<LookupCase> {};

// Writes the case's source as k.asm into a fresh temporary folder, runs brevikwin in that folder,
// then checks the exit status, the error file and the listing lines.
TEST_P(KeywordLookupTest, Case) {
  const LookupCase& c = GetParam();
  testkit::TempDir dir;
  std::string source;
  // Every line, the last included, gets CR LF, so the written source always ends with a line end.
  for (const std::string& line : c.Source) source += line + "\r\n";
  testkit::writeFile(dir.file("k.asm"), source);
  // The source is named relatively because the run's working directory is the temporary folder,
  // where k.ERR and k.LST are then read.
  std::vector<std::string> args = {"k.asm", "/q"};
  args.insert(args.end(), c.Options.begin(), c.Options.end());
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
  // The expected status comes from the expected error text: 1 if it holds any "Error[" entry, 0
  // otherwise; warnings alone give 0, and ExtendedOn, with empty text, expects 0.
  EXPECT_EQ(r.status, c.Errors.find("Error[") != std::string::npos ? 1 : 0);
  // The folder is upper-cased before replacement because the error file shows paths upper-cased,
  // as in <DIR>/K.ASM for k.asm; an exact match also proves no extra message was written.
  EXPECT_EQ(testkit::replaceAll(testkit::readFile(dir.file("k.ERR")), platform::upperCase(dir.path()),
                                "<DIR>"),
            c.Errors);
  // A line feed is put in front so a wanted line at the very start of the listing is found by the
  // same "\n" + line + "\r\n" search as any other.
  const std::string listing = "\n" + testkit::readFile(dir.file("k.LST"));
  for (const std::string& line : c.Listed)
    EXPECT_NE(listing.find("\n" + line + "\r\n"), std::string::npos) << line;
}

// Each generated test is named after its case, so a failure reads as
// Programs/KeywordLookupTest.Case/ExtendedOn and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Programs, KeywordLookupTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
