// The CONFIG directive through brevikwin: every diagnostic as a snippet with its
// exact error-file lines, the bytes in absolute mode (hex file) and the one-byte
// sections in object mode (tests/tools/cofftool.py).
#include <gtest/gtest.h>

#include "assembler/tests/config/ConfigRun.h"

namespace brevik {
namespace {

// Each case becomes a whole source file. errors is compared with the full text of the error file,
// CRLF line endings included.
struct Snippet {
  const char* name;
  const char* processor;  // "" for none
  const char* lines;      // after the PROCESSOR line; line numbers count from 2
  const char* errors;     // the whole error file
};

// This lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const Snippet& s, std::ostream* os) { *os << s.name; }

class ConfigDiagnostics : public ::testing::TestWithParam<Snippet> {};

TEST_P(ConfigDiagnostics, ErrorFileLines) {
  const Snippet& s = GetParam();
  std::string source = *s.processor ? std::string("\tprocessor ") + s.processor + "\n" : "\n";
  // Every case is assembled in absolute mode with INHX32 output, with an end line appended.
  ConfigRun run = AssembleConfigSource(source + s.lines + "\tend\n", {"/a=INHX32"});
  EXPECT_EQ(run.Errors, s.errors);
}

// Adjacent string literals join around the line number. For example, E176 "2" TEXT176 gives
// "Error[176]   ./T.ASM 2 : CONFIG Directive Error:  ".
#define E176 "Error[176]   ./T.ASM "
#define TEXT176 " : CONFIG Directive Error:  "

// A bad value is reported in upper case, so maybe becomes MAYBE. An empty value draws error 128
// and then 176. In NewAfterOld the old directive also draws warning 230 before the conflict. With
// no processor, both the CONFIG line and the end line report 131.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigDiagnostics,
    ::testing::Values(
        Snippet{"GenericProcessor", "ENH16", "\tCONFIG FOSC=HS\n",
                E176 "2" TEXT176 "(directives must be used for a specific device)\r\n"},
        Snippet{"DeviceWithoutTable", "KE2120A", "\tCONFIG FOSC=HS\n",
                E176 "2" TEXT176 "(processor \"KE2120A\" is invalid for CONFIG directive)\r\n"},
        Snippet{"UnknownSetting", "KE500A", "\tCONFIG FOSX=HS\n",
                E176 "2" TEXT176 "(setting \"FOSX\" not found for the processor KE500A)\r\n"},
        Snippet{"UnknownValue", "KE500A", "\tCONFIG oscs=maybe\n",
                E176 "2" TEXT176 "(value \"MAYBE\" not valid for setting \"OSCS\")\r\n"},
        Snippet{"SettingTwice", "KE500A", "\tCONFIG FOSC=HS\n\tCONFIG PWRT=ON, FOSC=XT\n",
                E176 "3" TEXT176 "(multiple definitions found for setting \"FOSC\")\r\n"},
        Snippet{"EmptyItemBeforeMore", "KE500A", "\tCONFIG PWRT=ON,,WDT=ON\n",
                E176 "2" TEXT176 "(missing setting=value pair in parameter list)\r\n"},
        Snippet{"TrailingComma", "KE500A", "\tCONFIG PWRT=ON,\n",
                E176 "2" TEXT176 "(missing setting=value pair in parameter list)\r\n"},
        Snippet{"NoEqualsSign", "KE500A", "\tCONFIG PWRT\n",
                E176 "2" TEXT176 "(missing \"=\" in parameter \"PWRT\")\r\n"},
        Snippet{"NoSettingName", "KE500A", "\tCONFIG =ON\n",
                "Error[128]   ./T.ASM 2 : Missing argument(s) (configuration byte setting is "
                "missing)\r\n"},
        Snippet{"NoValue", "KE500A", "\tCONFIG WDT=\n",
                "Error[128]   ./T.ASM 2 : Missing argument(s) (value for configuration byte "
                "setting \"WDT\")\r\n" E176 "2" TEXT176 "(value \"\" not valid for setting \"WDT\")\r\n"},
        Snippet{"OldAfterNew", "KE500A", "\tCONFIG FOSC=HS\n\t__CONFIG 0x300002, 1\n",
                "Error[177]   ./T.ASM 3 : __CONFIG directives cannot be used with CONFIG "
                "directives\r\n"},
        Snippet{"NewAfterOld", "KE500A", "\t__CONFIG 0x300002, 1\n\tCONFIG FOSC=HS\n",
                "Warning[230] ./T.ASM 2 : __CONFIG has been deprecated for Halden devices.  Use "
                "directive CONFIG.\r\n"
                "Error[177]   ./T.ASM 3 : __CONFIG directives cannot be used with CONFIG "
                "directives\r\n"},
        Snippet{"OldOnConfigOnlyDevice", "KE2516L", "\t__CONFIG 0xFFF8, 1\n",
                "Error[178]   ./T.ASM 2 : __CONFIG Directive Error:  (__CONFIG is not supported "
                "for the \"KE2516L\".  Use CONFIG directive.)\r\n"},
        Snippet{"NoProcessor", "", "\tCONFIG FOSC=HS\n",
                "Error[131]   ./T.ASM 2 : Processor type is undefined\r\n"
                "Error[131]   ./T.ASM 3 : Processor type is undefined\r\n"}));

// FOSC (mask 0x07) set to HS (0x02) keeps OSCS's 0x20 of the default 0x27; the
// bytes no setting names keep their defaults.
TEST(ConfigBytes, AbsoluteModeWritesEveryByteAtItsAddress) {
  ConfigRun run = AssembleConfigSource(
      "\tprocessor KE500A\n\tORG 0x100\n\tCONFIG FOSC = HS\n\tCONFIG WDT=ON, WDTPS=128\n"
      "\tnop\n\tend\n",
      {"/a=INHX32"});
  EXPECT_EQ(run.Errors, "");
  // At 0x300001 the default 0x27 has FOSC's 0x07 bits replaced by HS's 0x02: (0x27 & ~0x07) | 0x02
  // = 0x22. The two zero bytes at 0x100 are the nop placed by ORG.
  std::map<uint32_t, uint8_t> expected = {{0x300001, 0x22}, {0x300002, 0x0F},
                                          {0x300003, 0x0F}, {0x300005, 0x01},
                                          {0x100, 0x00}, {0x101, 0x00}};
  for (const auto& [address, byte] : expected) {
    ASSERT_TRUE(run.Hex.count(address)) << std::hex << address;
    EXPECT_EQ(int(run.Hex[address]), int(byte)) << std::hex << address;
  }
  EXPECT_FALSE(run.Hex.count(0x300000));
  EXPECT_FALSE(run.Hex.count(0x300004));
}

TEST(ConfigBytes, ProgramMemoryDeviceBytesAtTheEndOfItsMemory) {
  ConfigRun run =
      AssembleConfigSource("\tprocessor KE2516L\n\tCONFIG WDTEN=OFF, FOSC=EC\n\tend\n", {"/a=INHX32"});
  EXPECT_EQ(run.Errors, "");
  // The bytes are written from 0xFFF8 up, the base of this device's table.
  EXPECT_EQ(int(run.Hex[0xFFF8]), 0xE0);
  EXPECT_EQ(int(run.Hex[0xFFFA]), 0xC6);
  EXPECT_EQ(int(run.Hex[0xFFFB]), 0xFF);
}

// One setting in each of two directives naming one byte: one section for it.
TEST(ConfigBytes, ObjectModeOneSectionPerByte) {
  ConfigRun run = AssembleConfigSource(
      "\tprocessor KE500A\n\tCONFIG FOSC=HS\n\tCONFIG OSCS=ON, WDT=ON\n\tend\n", {"/o"});
  EXPECT_EQ(run.Errors, "");
  // FOSC and OSCS both sit in byte 0x300001, so the two directives make one section. It holds 02,
  // the setting bits alone, whereas the hex file for FOSC=HS holds 0x22 with the default merged
  // in. WDT's byte 0x300003 gets its own section.
  EXPECT_EQ(run.Sections,
            ".config_300001_T.O 0x1100 0x300001 02\n"
            ".config_300003_T.O 0x1100 0x300003 0f\n");
}

}  // namespace
}  // namespace brevik
