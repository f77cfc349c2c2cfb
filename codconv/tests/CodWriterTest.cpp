// Layout and writing of whole COD files, checked with the independent reader.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "codconv/tests/CodTestSupport.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"

namespace {

using codtest::codtool;
using codtest::linesOf;

// Pins the clock and time zone the writer uses for the date and time stamped into directory 0, so
// the expected 14Nov23 and 2213 stay fixed.
struct FixedClock : ::testing::Test {
  void SetUp() override {
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // 14 Nov 2023 22:13:20 UTC
    setenv("TZ", "UTC", 1);
  }
};

Block filledBlock(uint8_t seed) {
  Block b;
  // Bytes are seed+i wrapping at 256, so each code block has its own content; seed 3 gives 03 04
  // 05 and so on, which the code line of the dump starts with.
  for (size_t i = 0; i < COD_BLOCK_SIZE; ++i) b.bytes[i] = static_cast<uint8_t>(seed + i);
  return b;
}

LongSymbol longSymbol(const std::string& name, int16_t type, int32_t value) {
  LongSymbol s;
  // The length is taken as it is; the names used in this file are 57 characters long.
  s.NameLen = static_cast<int8_t>(name.size());
  s.Name = name;
  s.Type = type;
  s.Value = value;
  return s;
}

bool writeQuietly(Cod& cod, std::string* out = nullptr) {
  testing::internal::CaptureStdout();
  // preWrite lays out block numbers and must succeed before write runs; the && skips write after a
  // failed layout. Standard output is captured because errors are printed there, and it is handed
  // back when out is given.
  bool ok = cod.preWrite() && cod.write();
  std::string text = testing::internal::GetCapturedStdout();
  if (out) *out = text;
  return ok;
}

using CodWriter = FixedClock;

TEST_F(CodWriter, EmptyImageIsOneDirectoryBlock) {
  testkit::TempDir dir;
  Cod cod;
  cod.addDirectory(0);
  cod.setFileName(dir.file("e.cod"));
  ASSERT_TRUE(writeQuietly(cod));
  std::vector<uint8_t> bytes = testkit::readBytes(dir.file("e.cod"));
  ASSERT_EQ(bytes.size(), 512u);
  // Besides CodType at 451 only the date fields are non-zero: DateLen 7 at 320, seven date
  // characters at 321-327 and the time at 328-329.
  for (size_t i = 0; i < 512; ++i) {
    if (i == 451) EXPECT_EQ(bytes[i], 1);
    else if (i == 320) EXPECT_EQ(bytes[i], 7);  // DateLen
    else if (i >= 321 && i <= 329) continue;     // Date and Time
    else EXPECT_EQ(bytes[i], 0) << i;
  }
  EXPECT_EQ(std::string(bytes.begin() + 321, bytes.begin() + 328), "14Nov23");
  // The time is little-endian and holds hours*100+minutes, so 22:13 reads as 2213.
  EXPECT_EQ(bytes[328] | (bytes[329] << 8), 2213);
}

// The acceptance image: two ranges with code, and tables that each need a second block.
TEST_F(CodWriter, TwoRangeFileMatchesTheIndependentReader) {
  testkit::TempDir dir;
  std::string path = dir.file("two.cod");
  Cod cod;
  Directory& d0 = cod.addDirectory(0);
  // No setFileName is called here: the file name is taken from directory 0's Source, which holds
  // the path.
  Directory::setText(d0.SourceLen, d0.Source, path);
  Directory::setText(d0.ProcessorLen, d0.Processor, "KE4620A");
  Directory::setText(d0.VersionLen, d0.Version, "Dorrit 4.01");
  // Directory 1 describes the second range; layout chains directory 0 to it through NextDir=1 and
  // gives it HighAddr=1.
  cod.addDirectory(1);
  // Code blocks are numbered in range then slot order right after the directories: range 0 slot 0
  // is block 2, slot 5 block 3, range 1 slot 127 block 4, as the index lines show.
  cod.cRawDataMap[0][0] = filledBlock(1);
  cod.cRawDataMap[0][5] = filledBlock(2);
  cod.cRawDataMap[1][127] = filledBlock(3);
  // Each count is one over a full block: 33 symbols at 32 per block, 9 names at 8, 86 line entries
  // at 85 and 129 map entries at 128, so each table takes two blocks.
  for (int i = 0; i < 33; ++i) cod.cSymbol.emplace_back("sym" + std::to_string(i), 46, i * 3);
  for (int i = 0; i < 9; ++i) cod.cSourceName.emplace_back("file" + std::to_string(i) + ".asm");
  for (int i = 0; i < 86; ++i)
    cod.cLineInfoTable[0].emplace_back(i % 9, i ? 0x80 : 0x02, i + 1, i * 2);
  for (int i = 0; i < 129; ++i) cod.cMemoryMapList[0].emplace_back(i * 4, i * 4 + 1);
  // Range 1 has a single map entry, so its table is the one block 13.
  cod.cMemoryMapList[1].emplace_back(0xFE00, 0xFFFF);
  for (int i = 0; i < 8; ++i)
    cod.cLongSymbol.push_back(longSymbol(std::string(56, 'a' + i) + "!", 47, 0x10000 + i));
  ASSERT_TRUE(writeQuietly(cod));

  // Blocks: directories 0-1, code 2-4, symbols 5-6, names 7-8, lines 9-10,
  // memory maps 11-12 and 13, long symbols 14-15.
  std::string dump = codtool("dump", path);
  // 16 blocks of 512 bytes make 8192.
  EXPECT_EQ(linesOf(dump, "length"), std::vector<std::string>{"length 8192 blocks 16"});
  std::vector<std::string> dirs = linesOf(dump, "directory");
  ASSERT_EQ(dirs.size(), 2u);
  // Symbols, names and long symbols are listed only in directory 0; line and memory-map tables
  // belong to each directory, so directory 1 has zero line fields but its own map block.
  EXPECT_EQ(dirs[0], "directory 0 Source=\"" + path +
                         "\" Date=\"14Nov23\" Time=2213 Version=\"Dorrit 4.01\" Compiler=\"\" "
                         "Notice=\"\" SymTab=5 SymEnd=6 NamTab=7 NamEnd=8 LineTab=9 LineEnd=10 "
                         "AddrSize=0 HighAddr=0 NextDir=1 MemMapOfs=11 MemMapEnd=12 LocalVars=0 "
                         "LocalEnd=0 CodType=1 Processor=\"KE4620A\" LSymTab=14 LSymEnd=15 "
                         "MessTab=0 MessEnd=0 IsExtended=0");
  EXPECT_EQ(dirs[1], "directory 1 Source=\"\" Date=\"\" Time=0 Version=\"\" Compiler=\"\" "
                     "Notice=\"\" SymTab=0 SymEnd=0 NamTab=0 NamEnd=0 LineTab=0 LineEnd=0 "
                     "AddrSize=0 HighAddr=1 NextDir=0 MemMapOfs=13 MemMapEnd=13 LocalVars=0 "
                     "LocalEnd=0 CodType=1 Processor=\"\" LSymTab=0 LSymEnd=0 MessTab=0 "
                     "MessEnd=0 IsExtended=0");
  EXPECT_EQ(linesOf(dump, "index"), (std::vector<std::string>{"index 0 0:2 5:3", "index 1 127:4"}));

  std::vector<std::string> symbols = linesOf(dump, "symbol");
  ASSERT_EQ(symbols.size(), 33u);
  EXPECT_EQ(symbols[0], "symbol \"sym0\" 46 0");
  EXPECT_EQ(symbols[32], "symbol \"sym32\" 46 96");
  std::vector<std::string> names = linesOf(dump, "source_name");
  ASSERT_EQ(names.size(), 9u);
  EXPECT_EQ(names[8], "source_name \"file8.asm\"");
  std::vector<std::string> lines = linesOf(dump, "line");
  ASSERT_EQ(lines.size(), 86u);
  EXPECT_EQ(lines[0], "line 0 0 0x02 1 0x0000");
  EXPECT_EQ(lines[85], "line 0 4 0x80 86 0x00aa");
  std::vector<std::string> maps = linesOf(dump, "memory_map");
  ASSERT_EQ(maps.size(), 130u);
  EXPECT_EQ(maps[1], "memory_map 0 0x0004 0x0005");
  EXPECT_EQ(maps[128], "memory_map 0 0x0200 0x0201");
  EXPECT_EQ(maps[129], "memory_map 1 0xfe00 0xffff");
  std::vector<std::string> longs = linesOf(dump, "long_symbol");
  ASSERT_EQ(longs.size(), 8u);
  EXPECT_EQ(longs[7], "long_symbol \"" + std::string(56, 'h') + "!\" 57 47 65543");
  EXPECT_EQ(linesOf(dump, "range")[1], "range 1 HighAddr=1 lines 0 0 memory_map 13 13");
  std::vector<std::string> code = linesOf(dump, "code");
  ASSERT_EQ(code.size(), 3u);
  EXPECT_EQ(code[2].substr(0, 22), "code 1 127 4 030405060");
}

TEST_F(CodWriter, LocalGroupsAndDebugMessagesFollowTheirOrder) {
  testkit::TempDir dir;
  std::string path = dir.file("t.cod");
  Cod cod;
  cod.addDirectory(0);
  cod.setFileName(path);
  std::list<Symbol> locals;
  for (int i = 0; i < 31; ++i) locals.emplace_back("l" + std::to_string(i), 137, i);
  // The first group is the header plus 31 symbols, one slot more than a block holds, so the local
  // groups take two blocks; the empty second group is only a header.
  cod.cLocalGroup.emplace_back(0x100, 0x1FF, locals);
  cod.cLocalGroup.emplace_back(0x200, 0x2FF, std::list<Symbol>{});
  cod.cDebugMsg.emplace_back(0x10, 'a', 2, "hi");
  cod.cMemoryMapList[0].emplace_back(0, 1);
  cod.cSymbol.emplace_back("s", 46, 1);
  ASSERT_TRUE(writeQuietly(cod));
  std::string dump = codtool("dump", path);
  // Directory 0, symbols 1, local groups 2-3, memory map 4, debug messages 5.
  EXPECT_EQ(linesOf(dump, "table"),
            (std::vector<std::string>{"table symbols 1 1", "table source_names 0 0",
                                      "table long_symbols 0 0", "table local_groups 2 3",
                                      "table debug_messages 5 5"}));
  // Range 0 has no line entries, so its line fields stay 0 while its map table sits at block 4.
  EXPECT_EQ(linesOf(dump, "range")[0], "range 0 HighAddr=0 lines 0 0 memory_map 4 4");
  EXPECT_EQ(linesOf(dump, "local_group"),
            (std::vector<std::string>{"local_group 256 511 31", "local_group 512 767 0"}));
  EXPECT_EQ(linesOf(dump, "local_symbol").back(), "local_symbol \"l30\" 137 30");
  EXPECT_EQ(linesOf(dump, "debug_message"),
            std::vector<std::string>{"debug_message 16 \"a\" \"hi\""});
}

TEST_F(CodWriter, DirectoriesWithoutCodeOrRecordsKeepZeros) {
  Cod cod;
  for (int i = 0; i < 3; ++i) cod.addDirectory(static_cast<int16_t>(i));
  cod.cRawDataMap[0][1] = Block();
  cod.cRawDataMap[2][0] = Block();
  cod.cLineInfoTable[0].emplace_back(0, 0x80, 1, 0);
  cod.cLineInfoTable[2].emplace_back(0, 0x80, 2, 0);
  // Layout alone, without a file name: preWrite fills the directories in place, and the test reads
  // them back.
  ASSERT_TRUE(cod.preWrite());
  // NextDir chains each directory to the next and the last one to 0.
  EXPECT_EQ(cod.cDirectory[0].NextDir, 1);
  EXPECT_EQ(cod.cDirectory[1].NextDir, 2);
  EXPECT_EQ(cod.cDirectory[2].NextDir, 0);
  EXPECT_EQ(cod.cDirectory[0].Index[1], 3);  // code right after the three directories
  EXPECT_EQ(cod.cDirectory[2].Index[0], 4);
  // Directory 1 has no code, so all its index slots stay zero.
  for (int16_t slot : cod.cDirectory[1].Index) EXPECT_EQ(slot, 0);
  // Line tables follow the code blocks 3 and 4 in directory order, skipping directory 1, which has
  // no entries: blocks 5 and 6.
  EXPECT_EQ(cod.cDirectory[0].LineTab, 5);
  EXPECT_EQ(cod.cDirectory[1].LineTab, 0);
  EXPECT_EQ(cod.cDirectory[1].LineEnd, 0);
  EXPECT_EQ(cod.cDirectory[2].LineTab, 6);
  EXPECT_EQ(cod.cDirectory[2].LineEnd, 6);
  // Only directory 0 gets the date and time.
  EXPECT_EQ(cod.cDirectory[1].DateLen, 0);
  EXPECT_EQ(cod.cDirectory[1].Time, 0);
}

TEST_F(CodWriter, BlockNumbersBeyondTheSignedRangeAreRefused) {
  Cod cod;
  cod.setFileName("big.cod");
  // 256 directory blocks plus 128 code slots in each of the first 254 directories: 256 + 254*128 =
  // 32768 blocks, numbered 0 to 32767.
  for (int d = 0; d < 256; ++d) {
    cod.addDirectory(static_cast<int16_t>(d));
    // Indexing the map alone adds an empty block for the slot, which preWrite counts.
    if (d < 254)
      for (int s = 0; s < COD_INDEX_SLOTS; ++s) cod.cRawDataMap[d][s];
  }
  ASSERT_TRUE(cod.preWrite());  // exactly 32768 blocks: the last is 32767
  EXPECT_EQ(cod.cDirectory[253].Index[127], 32767);
  // One more symbol needs one more block; the second preWrite must refuse, report exactly one
  // error and print the count it would have needed.
  cod.cSymbol.emplace_back("one", 46, 1);
  int before = Error::errors();
  std::string out;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(cod.preWrite());
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Error::errors(), before + 1);
  EXPECT_EQ(out, "Error - Cod file 'big.cod' would need 32769 blocks; block numbers reach 32767 "
                 "at most.\n");
}

TEST_F(CodWriter, UnopenableFileIsAnError) {
  testkit::TempDir dir;
  Cod cod;
  cod.addDirectory(0);
  // The parent directory does not exist, so opening fails and the message ends with the system's
  // error text.
  std::string path = dir.file("missing/x.cod");
  cod.setFileName(path);
  std::string out;
  EXPECT_FALSE(writeQuietly(cod, &out));
  EXPECT_EQ(out, "Error - Could not open Cod file '" + path + "' for writing. No such file or directory.\n");
}

TEST_F(CodWriter, NameComesFromSourceWhenNoneIsSet) {
  testkit::TempDir dir;
  Cod cod;
  Directory& d = cod.addDirectory(0);
  std::string path = dir.file("s.cod");
  Directory::setText(d.SourceLen, d.Source, path);
  // Source keeps at most 63 characters, so a longer temporary path would be cut and the file would
  // land elsewhere.
  ASSERT_LE(path.size(), 63u);
  ASSERT_TRUE(writeQuietly(cod));
  EXPECT_TRUE(testkit::exists(path));
}

// A write that fails half-way leaves an existing file as it was and no stray file.
TEST_F(CodWriter, FailedWriteKeepsTheOldFile) {
  testkit::TempDir dir;
  std::string path = dir.file("old.cod");
  testkit::writeFile(path, "old contents");
  Cod cod;
  cod.addDirectory(0);
  cod.setFileName(path);
  for (int s = 0; s < 40; ++s) cod.cRawDataMap[0][s] = filledBlock(static_cast<uint8_t>(s));
  ASSERT_TRUE(cod.preWrite());
  // Runs in the child process of EXPECT_EXIT, so the size limit and the ignored SIGXFSZ touch only
  // the child. The 8192-byte cap is 16 blocks while the file needs 41, so a write fails and
  // returns an error instead of the signal ending the child; exit code 3 means write returned
  // false.
  auto writeUnderLimit = [&cod] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{8192, 8192};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(cod.write() ? 0 : 3);
  };
  EXPECT_EXIT(writeUnderLimit(), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(testkit::readFile(path), "old contents");
  int entries = 0;
  // A single entry in the directory means the failed write left nothing beside the old file.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

// A table of many buffers' worth of blocks that fails half-way is named in the
// message, and the old file stays.
TEST_F(CodWriter, FailedWriteInALongTableNamesIt) {
  testkit::TempDir dir;
  std::string path = dir.file("old.cod");
  std::string messages = dir.file("messages.txt");
  testkit::writeFile(path, "old contents");
  Cod cod;
  cod.addDirectory(0);
  cod.setFileName(path);
  cod.cRawDataMap[0][0] = filledBlock(1);
  // 85*300 entries fill exactly 300 line blocks; LineEnd-LineTab is 299 because both ends are
  // inclusive.
  for (int i = 0; i < 85 * 300; ++i) cod.cLineInfoTable[0].emplace_back(0, 0, int16_t(i), int16_t(i));
  ASSERT_TRUE(cod.preWrite());
  EXPECT_EQ(cod.cDirectory[0].LineEnd - cod.cDirectory[0].LineTab, 299);
  auto writeUnderLimit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    // 100 KiB allows 200 blocks; the directory and one code block come first, so the limit is hit
    // inside the 300-block line table.
    rlimit limit{100 * 1024, 100 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Output goes to a file because the parent reads the message from there; exit code 4 marks a
    // failed redirect.
    if (!std::freopen(messages.c_str(), "w", stdout)) std::exit(4);
    const bool ok = cod.write();
    std::fflush(stdout);
    std::exit(ok ? 0 : 3);
  };
  EXPECT_EXIT(writeUnderLimit(), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(testkit::readFile(messages),
            "Error - Could not write line info block in Cod file '" + path + "'. File too large.\n");
  EXPECT_EQ(testkit::readFile(path), "old contents");
}

}  // namespace

namespace {

TEST_F(CodWriter, DebugSwitchDumpsTheBlockCounts) {
  Cod cod;
  cod.addDirectory(0);
  cod.addDirectory(1);
  cod.cRawDataMap[1][2] = Block();
  for (int i = 0; i < 33; ++i) cod.cSymbol.emplace_back("s", 46, i);
  cod.cMemoryMapList[0].emplace_back(0, 1);
  cod.cMemoryMapList[1].emplace_back(0, 1);
  // Turning on the Cod::preWrite debug switch at level 1 makes preWrite print how many blocks each
  // part takes; it is switched off again after the capture so later tests stay quiet.
  Debug on("Cod::preWrite", 1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(cod.preWrite());
  std::string out = testing::internal::GetCapturedStdout();
  Debug off("Cod::preWrite", 0);
  // Two directories, one code block, two symbol blocks for 33 symbols, and one map block for each
  // range.
  EXPECT_EQ(out,
            "Cod::preWrite()- dump of block mappings:\n  numDirectoryBlock=2\n  numRawDataBlock=1\n"
            "  numSymbolBlock=2\n  numSourceNameBlock=0\n  numLineInfoBlock=0\n"
            "  numLocalGroupBlock=0\n  numMemMapBlock=2\n  numLongBlock=0\n  numDebugBlock=0\n\n");
}

TEST(CodDump, ListsEveryPartInOrder) {
  Cod cod;
  cod.addDirectory(0);
  cod.cSymbol.emplace_back("s", 46, 1);
  cod.cSourceName.emplace_back("a.asm");
  cod.cLineInfoTable[0].emplace_back(0, 0x80, 1, 0);
  cod.cMemoryMapList[0].emplace_back(0, 1);
  cod.cRawDataMap[0][4] = Block();
  std::ostringstream os;
  cod.print(os);
  std::string dump = os.str();
  size_t at = 0;
  for (const char* part : {"Directory[0]\nDirectory: \n", "Symbol: ", "SourceName: ",
                           "LineInfoTable[0]\nLineInfo: ", "MemoryMapList[0]\nMemoryMap: ",
                           "RawDataMap[0]\nCode Index=4\nBlock: "}) {
    // Each part is searched from where the previous one was found, so the parts must appear in
    // this order.
    size_t found = dump.find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found;
  }
}

}  // namespace
