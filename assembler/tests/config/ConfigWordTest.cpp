// __CONFIG, __FUSES and __IDLOCS through brevikwin: per core and mode, the error
// file, the sections of the object file (read back with tests/tools/cofftool.py)
// and the bytes of the hex file.
#include <gtest/gtest.h>

#include "assembler/tests/config/ConfigRun.h"

namespace brevik {
namespace {

// One assembly of `source` with `options`. A case without "/o" leaves ObjectMode false, so its
// `sections` is never compared and may stay empty. Object cases leave `hex` at its empty default,
// which checks no byte.
struct Case {
  const char* name;
  const char* source;
  std::vector<std::string> options;
  std::string errors;    // the whole error file
  const char* sections;  // object mode: "name flags address data" per section
  std::map<uint32_t, uint8_t> hex = {};  // absolute mode: bytes the hex file must hold
};

// gtest prints a failing parameter through this, and the case's name alone replaces a byte dump of
// the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConfigWord : public ::testing::TestWithParam<Case> {};

// Every line of the error file ends in "\r\n", so the expected texts carry it too.
const char* kDeprecated =
    " : __CONFIG has been deprecated for Halden devices.  Use directive CONFIG.\r\n";

// The whole warning for one source line: Deprecated(3) gives "Warning[230] ./T.ASM 3 : __CONFIG
// has been deprecated ...". Cases with several __CONFIG lines concatenate one warning per line, in
// source order.
std::string Deprecated(int line) {
  return "Warning[230] ./T.ASM " + std::to_string(line) + kDeprecated;
}

// The error file is compared whole, so "" expects that no error file is written or that it is
// empty. An expected hex byte must be present and equal, while bytes the case does not list are
// not checked.
TEST_P(ConfigWord, ErrorsSectionsAndHex) {
  const Case& c = GetParam();
  ConfigRun run = AssembleConfigSource(c.source, c.options);
  EXPECT_EQ(run.Errors, c.errors);
  // Sections matter only in object mode; an absolute run produces a hex file, and its `sections`
  // value is ignored.
  if (run.ObjectMode) {
    EXPECT_EQ(run.Sections, c.sections);
  }
  // Walks the expected bytes in address order; an empty map, as in every error case here, checks
  // nothing.
  for (const auto& [address, byte] : c.hex) {
    auto hit = run.Hex.find(address);
    // Fatal, since the next line dereferences `hit`; the address prints in hex to name the missing
    // byte.
    ASSERT_NE(hit, run.Hex.end()) << std::hex << address;
    EXPECT_EQ(int(hit->second), int(byte)) << std::hex << address;
  }
}

// Worked readings of the expectations: on the 14-bit core, word 0x2007 sits at hex byte 0x400E
// (twice the word address), and 0x3FF1 is stored low byte first as F1 3F, which the section dump
// shows as "f13f". In EnhancedFiller the gap from 0x300001 to 0x300004 reads as ff bytes, giving
// "11ffffffff55". IdlocsMid14 spreads 0x1234 over four words, 0001 0002 0003 0004, one hex digit
// each. NoProcessor expects error 131 on all three lines, the end line included.
INSTANTIATE_TEST_SUITE_P(
    Cores, ConfigWord,
    ::testing::Values(
        Case{"Mid14WithoutAddress", "\tprocessor KM310\n\t__CONFIG 0x3FF1\n\tend\n", {"/o"}, "",
             ".config 0x1020 0x2007 f13f\n"},
        Case{"Mid14WithoutAddressAbsolute", "\tprocessor KM310\n\t__FUSES 0x3FF1\n\tend\n",
             {"/a=INHX32"}, "", "", {{0x400E, 0xF1}, {0x400F, 0x3F}}},
        Case{"Mid14SecondWord", "\tprocessor KM3684L\n\t__CONFIG 0x2008, 0x1234\n\tend\n", {"/o"},
             "", ".config2 0x1020 0x2008 3412\n"},
        Case{"Mid14FirstWordByAddress", "\tprocessor KM3684L\n\t__CONFIG 0x2007, 0x3FFF\n\tend\n",
             {"/a=INHX32"}, "", "", {{0x400E, 0xFF}, {0x400F, 0x3F}}},
        Case{"Mid14NoThirdWord", "\tprocessor KM3684L\n\t__CONFIG 0x2009, 1\n\tend\n", {"/o"},
             "Error[126]   ./T.ASM 2 : Argument out of range (not a valid config register address)\r\n",
             ""},
        Case{"Base12LastWord", "\tprocessor KB123\n\t__CONFIG 0xFFA\n\tend\n", {"/o"}, "",
             ".config 0x1020 0xfff fa0f\n"},
        Case{"High16NeedsInhx32", "\tprocessor KH700A\n\t__CONFIG 0xFFFF\n\tend\n",
             {"/a=INHX8M"}, "Error[133]   ./T.ASM 2 : Hex file format INHX32 required\r\n", ""},
        Case{"High16InObjectMode", "\tprocessor KH700A\n\t__CONFIG 0xFFF0\n\tend\n", {"/o"}, "",
             ".config 0x1020 0xfe00 f0ff\n"},
        // The second byte given first: one word once both are known.
        Case{"EnhancedPairAbsolute",
             "\tprocessor KE2120A\n\t__CONFIG 0x300001, 0x22\n\t__CONFIG 0x300000, 0x11\n\tend\n",
             {"/a=INHX32"}, Deprecated(2) + Deprecated(3), "", {{0x300000, 0x11}, {0x300001, 0x22}}},
        Case{"EnhancedFiller",
             "\tprocessor KE2120A\n\t__CONFIG 0x300000, 0x11\n\t__CONFIG 0x300005, 0x55\n\tend\n",
             {"/o"}, Deprecated(2) + Deprecated(3), ".config 0x1020 0x300000 11ffffffff55\n"},
        // The value of pass 2: a symbol defined further down is known there.
        Case{"EnhancedForwardValue",
             "\tprocessor KE2120A\n\t__CONFIG 0x300000, LATER\n\t__CONFIG 0x300001, 0x12\n"
             "LATER equ 0x34\n\tend\n",
             {"/o"}, Deprecated(2) + Deprecated(3), ".config 0x1020 0x300000 3412\n"},
        Case{"EnhancedOrder",
             "\tprocessor KE2120A\n\t__CONFIG 0x300000, 0x11\n\t__CONFIG 0x300005, 0x55\n"
             "\t__CONFIG 0x300002, 0x22\n\tend\n",
             {"/o"},
             Deprecated(2) + Deprecated(3) + Deprecated(4) +
                 "Error[174]   ./T.ASM 4 : __CONFIG directives must be listed in ascending order\r\n",
             ""},
        // Two addresses sixteen apart would share a buffer position.
        Case{"EnhancedAliasRefused",
             "\tprocessor KE2120A\n\t__CONFIG 0x300000, 0x11\n\t__CONFIG 0x300010, 0x22\n\tend\n",
             {"/a=INHX32"},
             Deprecated(2) + Deprecated(3) +
                 "Error[126]   ./T.ASM 3 : Argument out of range (not a valid config register address)\r\n",
             ""},
        Case{"EnhancedOutsideArea", "\tprocessor KE2120A\n\t__CONFIG 0x2FFFFF, 1\n\tend\n", {"/o"},
             Deprecated(2) +
                 "Error[126]   ./T.ASM 2 : Argument out of range (not a valid config register address)\r\n",
             ""},
        Case{"ConfigOnlyDevice", "\tprocessor KE2516L\n\t__CONFIG 0xFFF8, 1\n\tend\n", {"/o"},
             "Error[178]   ./T.ASM 2 : __CONFIG Directive Error:  (__CONFIG is not supported for "
             "the \"KE2516L\".  Use CONFIG directive.)\r\n",
             ""},
        Case{"NoProcessor", "\t__CONFIG 1\n\t__IDLOCS 1\n\tend\n", {"/o"},
             "Error[131]   ./T.ASM 1 : Processor type is undefined\r\n"
             "Error[131]   ./T.ASM 2 : Processor type is undefined\r\n"
             "Error[131]   ./T.ASM 3 : Processor type is undefined\r\n",
             ""},
        Case{"IdlocsMid14", "\tprocessor KM310\n\t__IDLOCS 0x1234\n\tend\n", {"/o"}, "",
             ".idlocs 0x1020 0x2000 0100020003000400\n"},
        Case{"IdlocsTooLarge", "\tprocessor KM310\n\t__IDLOCS 0x12345\n\tend\n", {"/a=INHX32"},
             "Message[304] ./T.ASM 2 : ID Locations value too large.  Last four hex digits used. "
             "(2345)\r\n",
             "", {{0x4000, 2}, {0x4002, 3}, {0x4004, 4}, {0x4006, 5}}},
        Case{"IdlocsHigh16", "\tprocessor KH700A\n\t__IDLOCS 1\n\tend\n", {"/o"},
             "Error[123]   ./T.ASM 2 : Illegal directive (Not valid for this processor)\r\n", ""},
        Case{"IdlocsEnhanced",
             "\tprocessor KE2120A\n\t__IDLOCS 0x200001, 0x1AB\n\t__IDLOCS 0x200000, 7\n\tend\n",
             {"/a=INHX32"},
             "Message[304] ./T.ASM 2 : ID Locations value too large.  Last four hex digits used. "
             "(01AB)\r\n",
             "", {{0x200000, 7}, {0x200001, 0xAB}}},
        Case{"IdlocsEnhancedOutside", "\tprocessor KE2120A\n\t__IDLOCS 0x200008, 7\n\tend\n",
             {"/o"}, "Error[126]   ./T.ASM 2 : Argument out of range (not a valid ID location)\r\n",
             ""}));

}  // namespace
}  // namespace brevik
