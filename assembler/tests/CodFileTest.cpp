// The COD memory image: code store and its checks, ranges and directories, memory
// maps and the COD tables, read back with the independent COD reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "assembler/CodWriter.h"
#include "assembler/tests/CodImageFixture.h"

namespace brevik {

namespace {

using Lines = std::vector<std::string>;

// One word at address 0 takes three blocks: directory block 0, a code block, and a memory map
// block. MemMapOfs and MemMapEnd are both block 2, and NextDir 0 ends the chain.
TEST_F(CodImageTest, CodeAtZeroTakesDirectoryCodeBlockAndMap) {
  Words(0, {0x3FFF});
  Finish();
  Lines directories = DumpLines("directory");
  ASSERT_EQ(directories.size(), 1u);
  EXPECT_EQ(Field(directories[0], "MemMapOfs"), "2");
  EXPECT_EQ(Field(directories[0], "MemMapEnd"), "2");
  EXPECT_EQ(Field(directories[0], "NextDir"), "0");
  EXPECT_EQ(DumpLines("index"), Lines{"index 0 0:1"});
  EXPECT_EQ(DumpLines("memory_map"), Lines{"memory_map 0 0x0000 0x0001"});
  // The word 0x3FFF is stored low byte first, giving ff at 0 and 3f at 1.
  EXPECT_EQ(CodTool("image"), "000000 ff\n000001 3f\n");
  EXPECT_TRUE(TakeDiagnostics().empty());
}

// Ranges 0, 3, 1 and 2 are first used in that order (a word across the 0x1FFFF
// boundary opens range 2), then range 0 again: blocks follow first use, the chain
// follows HighAddr.
TEST_F(CodImageTest, RangesTakeBlocksInFirstUseOrderAndChainByHighAddr) {
  // Core 7 lets stores pass 0x1FFFF without the wrap check, as the Inhx32EnhancedCoreGoesOn case
  // shows.
  UseCore(7);
  Words(0x00000, {0x1234, 0x5678});
  Words(0x30000, {0xABCD});
  // The first word fills 0x1FFFE and 0x1FFFF, and the second lands at 0x20000, the start of range
  // 2.
  Words(0x1FFFE, {0x1111, 0x2222});
  Words(0x00004, {0x9ABC});
  Finish();
  EXPECT_TRUE(TakeDiagnostics().empty());
  Lines directories = DumpLines("directory");
  ASSERT_EQ(directories.size(), 4u);
  // Blocks follow first use: range 0 takes blocks 0 to 2, range 3 takes 3 to 5, range 1 takes 6 to
  // 8, and range 2 takes 9 to 11. The directories are still chained 0, 6, 9, 3, in HighAddr order.
  const char* expected[4][5] = {
      // directory block, HighAddr, NextDir, MemMapOfs, MemMapEnd
      {"0", "0", "6", "2", "2"},
      {"6", "1", "9", "8", "8"},
      {"9", "2", "3", "11", "11"},
      {"3", "3", "0", "5", "5"},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(directories[i]);
    EXPECT_EQ(directories[i].substr(10, directories[i].find(' ', 10) - 10), expected[i][0]);
    EXPECT_EQ(Field(directories[i], "HighAddr"), expected[i][1]);
    EXPECT_EQ(Field(directories[i], "NextDir"), expected[i][2]);
    EXPECT_EQ(Field(directories[i], "MemMapOfs"), expected[i][3]);
    EXPECT_EQ(Field(directories[i], "MemMapEnd"), expected[i][4]);
  }
  // Range 1 uses only 0xFFFE to 0xFFFF, which lies in 512-byte piece 127 (65534 divided by 512),
  // so its index reads 127:7.
  EXPECT_EQ(DumpLines("index"),
            (Lines{"index 0 0:1", "index 6 127:7", "index 9 0:10", "index 3 0:4"}));
  EXPECT_EQ(DumpLines("memory_map"),
            (Lines{"memory_map 0 0x0000 0x0005", "memory_map 1 0xfffe 0xffff",
                   "memory_map 2 0x0000 0x0001", "memory_map 3 0x0000 0x0001"}));
  EXPECT_EQ(CodTool("image"),
            "000000 34\n000001 12\n000002 78\n000003 56\n000004 bc\n000005 9a\n"
            "01fffe 11\n01ffff 11\n020000 22\n020001 22\n030000 cd\n030001 ab\n");
  // Twelve blocks of 512 bytes give the 6144-byte length.
  EXPECT_EQ(DumpLines("length"), Lines{"length 6144 blocks 12"});
}

TEST_F(CodImageTest, WordOrderPerCore) {
  struct Case {
    int Core;
    const char* Image;
  } cases[] = {
      {2, "000000 34\n000001 12\n"},  // program memory: low byte first
      {6, "000000 12\n000001 34\n"},  // 16-bit EEPROM pseudo-device: high byte first
      {5, "000002 34\n"},             // 8-bit EEPROM pseudo-device: the low byte only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Core);
    // TearDown and SetUp reset the fixture between cases, so each core starts from an empty image.
    TearDown();
    SetUp();
    UseCore(c.Core);
    // Core 5 stores one byte per word, so its location moves from 2 to 3; the other cores move two
    // bytes.
    Words(c.Core == 5 ? 2 : 0, {0x1234});
    EXPECT_EQ(Pass.LocationCounter, c.Core == 5 ? 3u : 2u);
    Finish();
    EXPECT_EQ(CodTool("image"), c.Image);
  }
}

// In pass one the location still advances two bytes per word, 0x100 plus three times two giving
// 0x106, but nothing reaches the image.
TEST_F(CodImageTest, PassOneOnlyAdvancesTheLocation) {
  brevik::Run.InPassOne = true;
  Words(0x100, {1, 2, 3});
  EXPECT_EQ(Pass.LocationCounter, 0x106u);
  brevik::Run.InPassOne = false;
  Finish();
  EXPECT_EQ(CodTool("image"), "");
}

// Each of the word's two bytes draws its own Error 118, shown with 0010 for byte address 0x20. The
// second value stays in the image.
TEST_F(CodImageTest, SecondStoreToAByteIsError118AndReplacesIt) {
  Words(0x20, {0x1111});
  Words(0x20, {0x2222});
  Finish();
  EXPECT_EQ(TakeDiagnostics(), (Lines{"Error[118] Overwriting previous address contents (0010)",
                                  "Error[118] Overwriting previous address contents (0010)"}));
  EXPECT_EQ(CodTool("image"), "000020 22\n000021 22\n");
}

// The second visit of a range reloads its used bytes from its memory map.
TEST_F(CodImageTest, RevisitedRangeStillCatchesOverwrites) {
  // This format accepts stores past 64 KB without Error 133 (see Inhx16At64K), so both ranges can
  // be used.
  Options.HexFormat = FormatInhx16;
  Words(0x10000, {0x0001});
  Words(0x00000, {0x0002});
  Words(0x10000, {0x0003});
  Finish();
  // Only the low 16 bits of the address count, as in the listing's map.
  EXPECT_EQ(TakeDiagnostics(), (Lines{"Error[118] Overwriting previous address contents (0000)",
                                  "Error[118] Overwriting previous address contents (0000)"}));
  EXPECT_EQ(CodTool("image"), "000000 02\n000001 00\n010000 03\n010001 00\n");
}

// Pieces 0x000, 0x200 and 0x400 in turn, then 0x000 again: the cache holds two blocks.
TEST_F(CodImageTest, CacheWritesBackAndReadsAgain) {
  // Three 512-byte pieces need three code blocks, but the cache holds two. The piece at 0x000 is
  // therefore written back and read again for the bytes at 0x004.
  Bytes(0x000, 4);
  Bytes(0x200, 4);
  Bytes(0x400, 4);
  Bytes(0x004, 4);
  Finish();
  // The index lists piece:block pairs; piece 0 keeps block 1, so reading it again took no fresh
  // block.
  EXPECT_EQ(DumpLines("index"), Lines{"index 0 0:1 1:2 2:3"});
  EXPECT_EQ(DumpLines("memory_map"),
            (Lines{"memory_map 0 0x0000 0x0007", "memory_map 0 0x0200 0x0203",
                   "memory_map 0 0x0400 0x0403"}));
  // Sixteen bytes in all: eight at 0x000 and four in each of the other two pieces.
  EXPECT_EQ(ParseImage(CodTool("image")).size(), 16u);
  EXPECT_TRUE(TakeDiagnostics().empty());
}

TEST_F(CodImageTest, SixtyFifthRangeIsError102) {
  UseCore(7);
  // Directory 0 exists even with nothing stored in range 0 (see the MessTab check below). Ranges 1
  // to 63 therefore fill the 64 directories, and only the store into range 64 is refused.
  for (uint32_t range = 1; range <= 64; ++range) Words(range << 16, {range});
  Finish();
  EXPECT_EQ(TakeDiagnostics(), Lines{"Error[102] Out of memory"});
  EXPECT_EQ(DumpLines("directory").size(), 64u);
}

// Block numbers are 16-bit and read signed: a table that would need more blocks
// than that draws Error 102 and never wraps around onto the directory.
TEST_F(CodImageTest, BlocksEndAtTheFileLimit) {
  Words(0, {0x3FFF});
  CreateCodLineRecords();
  // 32768 times 85 line records would need 32768 blocks for the line table alone, more than signed
  // 16-bit block numbers reach, so Error 102 is due.
  for (int i = 0; i < 32768 * 85; ++i) RecordListLine(0x90);
  Finish();
  EXPECT_EQ(TakeDiagnostics(), Lines{"Error[102] Out of memory"});
  std::string bytes = testkit::readFile(CodPath());
  // The file stops at 32768 blocks of 512 bytes.
  EXPECT_EQ(bytes.size(), 32768u * 512u);
  Block first;
  std::copy_n(bytes.data(), COD_BLOCK_SIZE, first.bytes);
  // Block 0 still decodes as range 0's directory with its map at block 2, so no block number
  // wrapped onto it.
  EXPECT_EQ(Directory::fromBlock(first).MemMapOfs, 2);
}

// One store of the word 0x0102 at Location under a core and a hex format, with the single report
// expected and the location afterwards.
struct LimitCase {
  const char* Name;
  int Core;
  int Format;
  uint32_t Location;
  const char* Diagnostic;  // "" for none
  uint32_t LocationAfter;
};

class StoreLimitTest : public CodImageTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(StoreLimitTest, HexFormatAndWrapChecks) {
  const LimitCase& c = GetParam();
  UseCore(c.Core);
  Options.HexFormat = c.Format;
  Words(c.Location, {0x0102});
  // A refused store leaves the location where it was, as in the At64K cases; a wrap leaves it at
  // 2, the word after address 0.
  EXPECT_EQ(Pass.LocationCounter, c.LocationAfter);
  Lines diagnostics = TakeDiagnostics();
  if (*c.Diagnostic == 0) EXPECT_TRUE(diagnostics.empty());
  else EXPECT_EQ(diagnostics, Lines{c.Diagnostic});
}

INSTANTIATE_TEST_SUITE_P(
    CodImage, StoreLimitTest,
    ::testing::Values(
        LimitCase{"Inhx8mBelow64K", 2, 2, 0xFFFE, "", 0x10000},
        LimitCase{"Inhx8mAt64K", 2, 2, 0x10000, "Error[133] Hex file format INHX32 required",
                  0x10000},
        LimitCase{"S1At64K", 2, 6, 0x10000, "Error[133] Hex file format INHX32 required", 0x10000},
        LimitCase{"Inhx16At64K", 2, 5, 0x10000, "", 0x10002},
        LimitCase{"Inhx8sAt128K", 2, 3, 0x20000, "Error[133] Hex file format INHX32 required",
                  0x20000},
        LimitCase{"Inhx32WrapsWordCore", 2, 1, 0x20000, "Error[117] Address wrapped around 0", 2},
        LimitCase{"AsciiWrapsWordCore", 1, 9, 0x20000, "Error[117] Address wrapped around 0", 2},
        LimitCase{"Inhx32EnhancedCoreGoesOn", 7, 1, 0x20000, "", 0x20002}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.Name); });

TEST_F(CodImageTest, AddressBeyondRomLimitIsWarning220UnlessConfig) {
  // The ROM limit is lowered to 0x7FF. The store at 0x1000 draws Warning 220, and the store at
  // 0x2000, made as configuration data, draws nothing, so exactly one warning is expected.
  brevik::Run.Processor.RomLimit = 0x7FF;
  Words(0x1000, {1});
  SetConfigStoreActive(true);
  Words(0x2000, {1});
  SetConfigStoreActive(false);
  EXPECT_EQ(TakeDiagnostics(), Lines{"Warning[220] Address exceeds maximum range for this processor."});
}

// Configuration bytes meet the format's limit too: under INHX8M a byte at 0x300000
// would land at a wrapped 16-bit address.
TEST_F(CodImageTest, ConfigByteBeyondHexFormatIsError133) {
  // The byte at 0x300001 is refused under INHX8M and the location stays put. Under INHX32 the next
  // byte is stored and the location moves one byte on.
  UseCore(7);
  Options.HexFormat = FormatInhx8m;
  Pass.LocationCounter = 0x300001;
  StoreConfigByte(0x12);
  EXPECT_EQ(Pass.LocationCounter, 0x300001u);
  Options.HexFormat = FormatInhx32;
  StoreConfigByte(0x34);
  EXPECT_EQ(Pass.LocationCounter, 0x300002u);
  Finish();
  EXPECT_EQ(TakeDiagnostics(), Lines{"Error[133] Hex file format INHX32 required"});
  EXPECT_EQ(CodTool("image"), "300001 34\n");
}

// Memory maps.

TEST_F(CodImageTest, RunEndingAtTopOfRangeHasNoTerminator) {
  UseCore(7);
  Bytes(0x10, 0x10);
  // This run ends at 0xFFFF, the top of range 0, where the map needs no terminating record. The
  // map still fits one block, so its start and end match.
  Bytes(0x40, 0x10000 - 0x40);
  Finish();
  EXPECT_EQ(DumpLines("memory_map"),
            (Lines{"memory_map 0 0x0010 0x001f", "memory_map 0 0x0040 0xffff"}));
  Lines directories = DumpLines("directory");
  EXPECT_EQ(Field(directories[0], "MemMapOfs"), Field(directories[0], "MemMapEnd"));
}

// 127 runs and the terminating record fill one block; the reload sees all 127.
TEST_F(CodImageTest, HundredTwentySevenRunsFillOneMapBlock) {
  UseCore(7);
  // Runs every fourth byte cannot merge: 127 of them fill range 0's map block.
  for (uint32_t run = 1; run <= 127; ++run) Bytes(run * 4, 1);
  Words(0x10000, {0});  // leave the range: its map is written
  // Each byte stored again after the reload draws one Error 118, so 127 reports prove that the
  // reload kept every run.
  for (uint32_t run = 1; run <= 127; ++run) Bytes(run * 4, 1);  // back: every byte again
  Finish();
  EXPECT_EQ(TakeDiagnostics().size(), 127u);
  Lines directories = DumpLines("directory");
  EXPECT_EQ(Field(directories[0], "MemMapOfs"), Field(directories[0], "MemMapEnd"));
  EXPECT_EQ(DumpLines("memory_map").size(), 127u + 1u);  // and range 1's run
}

TEST_F(CodImageTest, RangeEnteredAgainNeedingAnotherMapBlockIsError119) {
  UseCore(7);
  // A map block holds 128 records, so 300 runs reserve three blocks. Back in the range, new runs
  // fill those up to 384, and the next one, which would need a fourth block, is reported once as
  // Error 119.
  for (uint32_t run = 1; run <= 300; ++run) Bytes(run * 4, 1);
  Words(0x10000, {0});
  for (uint32_t run = 301; run <= 400; ++run) Bytes(run * 4, 1);
  Finish();
  EXPECT_EQ(TakeDiagnostics(), Lines{"Error[119] Code too fragmented"});
  Lines directories = DumpLines("directory");
  int first = std::stoi(Field(directories[0], "MemMapOfs"));
  EXPECT_EQ(std::stoi(Field(directories[0], "MemMapEnd")), first + 2);
  EXPECT_EQ(DumpLines("memory_map").size(), 384u + 1u);  // three full blocks, and range 1
}

// With runs 2 to 5 and 9 to 15, a first of 0 clips to 2..5 and a first of 6 clips to 9..15. A
// start of 16 finds no run, returns false and leaves both bounds at 15.
TEST_F(CodImageTest, ClipGivesTheDueRunOfAWindow) {
  UseCore(7);
  Bytes(2, 4);
  Bytes(9, 7);
  Finish();
  ASSERT_TRUE(ReopenCodFile());
  LoadCodRange(0);
  uint32_t first = 0, last = 0;
  ASSERT_TRUE(ClipToMemoryMap(0, 16, first, last));
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(last, 5u);
  first = 6;
  ASSERT_TRUE(ClipToMemoryMap(0, 16, first, last));
  EXPECT_EQ(first, 9u);
  EXPECT_EQ(last, 15u);
  first = 0;
  EXPECT_FALSE(ClipToMemoryMap(16, 16, first, last));
  EXPECT_EQ(first, 15u);
  EXPECT_EQ(last, 15u);
}

// COD tables.

TEST_F(CodImageTest, LineRecordsFillBlocksOf85) {
  // Records are 85 per block: 170 lines need exactly 2 blocks and 171 need a third. The last
  // address is the line number times two, 340 = 0x154 or 342 = 0x156.
  for (int lines : {170, 171}) {
    SCOPED_TRACE(lines);
    TearDown();
    SetUp();
    CreateCodLineRecords();
    for (int i = 1; i <= lines; ++i) {
      Pass.ListLineNumber = uint16_t(i);
      Pass.ListAddress = uint16_t(i * 2);
      RecordListLine(0x90);
    }
    Finish();
    Lines directories = DumpLines("directory");
    int first = std::stoi(Field(directories[0], "LineTab"));
    EXPECT_EQ(std::stoi(Field(directories[0], "LineEnd")) - first + 1, lines == 170 ? 2 : 3);
    Lines records = DumpLines("line");
    ASSERT_EQ(records.size(), size_t(lines));
    EXPECT_EQ(records.back(),
              "line 0 0 0x90 " + std::to_string(lines) + " 0x0" + (lines == 170 ? "154" : "156"));
  }
}

// Eight names fit one block, so the ninth opens the next block with its length byte, 11, followed
// by its text.
TEST_F(CodImageTest, NineSourceNamesTakeTwoBlocks) {
  for (uint16_t n = 0; n < 9; ++n) {
    auto entry = std::make_unique<SourceFileEntry>();
    entry->Number = n;
    entry->Path = "/TMP/F" + std::to_string(n) + ".ASM";
    brevik::Run.SourceFileList.push_back(std::move(entry));
  }
  Finish();
  Lines directories = DumpLines("directory");
  int first = std::stoi(Field(directories[0], "NamTab"));
  EXPECT_EQ(std::stoi(Field(directories[0], "NamEnd")), first + 1);
  Lines names = DumpLines("source_name");
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[8], "source_name \"/TMP/F8.ASM\"");
  std::string bytes = testkit::readFile(CodPath());
  EXPECT_EQ(bytes.substr(size_t(first + 1) * 512, 12), std::string("\x0b/TMP/F8.ASM"));
  EXPECT_TRUE(TakeDiagnostics().empty());
}

TEST_F(CodImageTest, DebugMessagesAreCopiedAndMessTabStaysZeroWithout) {
  Finish();
  EXPECT_EQ(Field(DumpLines("directory")[0], "MessTab"), "0");
  TearDown();
  SetUp();
  // Location 0x20 shows as 16 in the dump, the word address.
  Pass.LocationCounter = 0x20;
  AddCodDebugMessage('a', "first");
  for (int i = 0; i < 3; ++i) AddCodDebugMessage('e', std::string(200, 'x'));
  Finish();
  Lines directories = DumpLines("directory");
  int first = std::stoi(Field(directories[0], "MessTab"));
  EXPECT_EQ(std::stoi(Field(directories[0], "MessEnd")), first + 1);  // 11 + 206 + 206 bytes, then 206
  Lines messages = DumpLines("debug_message");
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], "debug_message 16 \"a\" \"first\"");
}

TEST_F(CodImageTest, SourcePathsLongerThan62Characters) {
  struct Case {
    size_t Length;
    bool Error;
    std::string Stored;
  };
  std::string dir = "/" + std::string(50, 'd') + "/";
  // At 63 characters the path is stored whole but reported. At 70 characters only the file name
  // PROG.ASM is kept.
  for (const Case& c : {Case{62, false, ""}, Case{63, true, ""}, Case{70, true, "PROG.ASM"}}) {
    SCOPED_TRACE(c.Length);
    TearDown();
    SetUp();
    // The folder part is 52 characters, then padding, then .ASM, which brings the path to exactly
    // Length.
    std::string path = dir + std::string(c.Length - dir.size() - 4, 'p') + ".ASM";
    if (c.Length == 70) path = "/" + std::string(60, 'd') + "/PROG.ASM";
    ASSERT_EQ(path.size(), c.Length);
    SetCodSource(path);
    Finish();
    EXPECT_EQ(Field(DumpLines("directory")[0], "Source"),
              "\"" + (c.Stored.empty() ? path : c.Stored) + "\"");
    Lines diagnostics = TakeDiagnostics();
    if (c.Error)
      EXPECT_EQ(diagnostics, Lines{"Error[173] Source file path exceeds 62 characters (" + path + ")"});
    else
      EXPECT_TRUE(diagnostics.empty());
  }
}

// Two ranges give two directories. Each repeats the source, the processor (cut to 8 characters,
// KE4620AXYZ becoming KE4620AX), the compiler and the version; only directory 0 carries the line
// table and the extended flag.
TEST_F(CodImageTest, EveryDirectoryCarriesTheRunTextsOnlyDirectoryZeroTheTables) {
  UseCore(7);
  Options.ExtendedMode = 1;
  SetCodSource("/T/P.ASM");
  SetCodProcessor("KE4620AXYZ");
  Words(0x10000, {1});
  Words(0x00000, {1});
  CreateCodLineRecords();
  RecordListLine(0x90);
  Finish();
  Lines directories = DumpLines("directory");
  ASSERT_EQ(directories.size(), 2u);
  for (const std::string& d : directories) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Field(d, "Source"), "\"/T/P.ASM\"");
    EXPECT_EQ(Field(d, "Processor"), "\"KE4620AX\"");
    EXPECT_EQ(Field(d, "Compiler"), "\"Brevik\"");
    EXPECT_NE(d.find(" Version=\" 5.01\" "), std::string::npos);
    EXPECT_EQ(Field(d, "AddrSize"), "4");
    EXPECT_EQ(Field(d, "CodType"), "0");
  }
  EXPECT_NE(Field(directories[0], "LineTab"), "0");
  EXPECT_EQ(Field(directories[0], "IsExtended"), "1");
  EXPECT_EQ(Field(directories[1], "LineTab"), "0");
  EXPECT_EQ(Field(directories[1], "IsExtended"), "0");
}

}  // namespace

}  // namespace brevik
