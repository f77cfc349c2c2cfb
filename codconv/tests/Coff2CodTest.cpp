// The converter's phases, called in-process on executables built in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "codconv/src/Coff2Cod.h"
#include "codconv/tests/CoffBuilder.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"
#include "tests/support/TestKit.h"

namespace {

constexpr uint16_t ENH16_CODE = 0x8042;  // KE500A: one byte per location
constexpr uint16_t MID14_CODE = 0x1000;  // KM310: two bytes per location

struct Captured {
  int errors = 0;
  std::string out;
};

// Runs `phase` with standard output captured and the errors it reported counted.
template <class Phase>
Captured capture(Phase&& phase) {
  int before = Error::errors();
  testing::internal::CaptureStdout();
  phase();
  Captured c;
  c.out = testing::internal::GetCapturedStdout();
  c.errors = Error::errors() - before;
  return c;
}

std::vector<uint8_t> bytes(size_t n, uint8_t first = 1) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

// Gives `b` the one source p.asm in `dir`, holding `text`, whose line 1 is at
// `address` of `section`; the program ends after it.
void oneSourceLine(CoffBuilder& b, testkit::TempDir& dir, const char* section, uint32_t address,
                   const std::string& text) {
  size_t file = b.file(dir.file("p.asm"));
  b.symbol(".eof", 0, N_DEBUG, C_EOF);
  b.symbol("end", 0, 1, C_STAT);
  b.line(section, static_cast<uint32_t>(file), 1, address);
  testkit::writeFile(dir.file("p.asm"), text);
}

TEST(Coff2CodNames, OutputsLieBesideTheExecutable) {
  const std::pair<const char*, const char*> cases[] = {
      {"prog.out", "prog.cod"},          {"C:\\work\\prog.out", "C:\\work\\prog.cod"},
      {"lib.rev.out", "lib.rev.cod"},    {"./prog", "./prog.cod"},
      {"out.v2/prog", "out.v2/prog.cod"}, {"/a/b.c/prog.o", "/a/b.c/prog.cod"},
      {"prog", "prog.cod"},              {"dir.d\\x", "dir.d\\x.cod"}};
  for (const auto& [exe, cod] : cases) EXPECT_EQ(Coff2Cod::outputName(exe, ".cod"), cod) << exe;
}

TEST(Coff2CodDirectory, IdentityTexts) {
  CoffBuilder b(ENH16_CODE, F_EXEC | F_EXTENDED);
  b.coff.cName = "out/prog.o";
  Coff2Cod c;
  c.createDirectory(b.coff);
  ASSERT_EQ(c.cDirectory.size(), 1u);
  const Directory& d = c.cDirectory[0];
  EXPECT_EQ(Directory::getText(d.SourceLen, d.Source), "out/prog.cod");
  EXPECT_EQ(Directory::getText(d.VersionLen, d.Version), "Dorrit 4.01");
  EXPECT_EQ(Directory::getText(d.NoticeLen, d.Notice), Version::notice());
  EXPECT_EQ(Directory::getText(d.ProcessorLen, d.Processor), "KE500A");
  EXPECT_EQ(d.IsExtended, 1);
  EXPECT_EQ(d.CompilerLen, 0);
  EXPECT_EQ(d.CodType, 1);
}

TEST(Coff2CodDirectory, LongPathIsCutInSourceButWrittenWhole) {
  CoffBuilder b(MID14_CODE);
  b.coff.cName = std::string(70, 'd') + "/prog.o";
  Coff2Cod c;
  c.createDirectory(b.coff);
  const Directory& d = c.cDirectory[0];
  EXPECT_EQ(d.SourceLen, 63);
  EXPECT_EQ(Directory::getText(d.SourceLen, d.Source), std::string(63, 'd'));
  EXPECT_EQ(c.fileName(), std::string(70, 'd') + "/prog.cod");
  EXPECT_EQ(c.cDirectory[0].IsExtended, 0);
}

TEST(Coff2CodSymbols, ShortAndLongRecords) {
  CoffBuilder b(ENH16_CODE);
  int16_t code = b.section(".code", STYP_TEXT, 0, bytes(2));
  int16_t rom = b.section(".rom", STYP_ROMDATA, 16, bytes(2));
  int16_t idata = b.section(".idata", STYP_DATA, 0x100, bytes(2));
  int16_t udata = b.section(".udata", STYP_BSS, 0x200, {}, false);
  b.symbol("thirteen_char", 0x12345, code, C_EXT);
  b.symbol("table", 16, rom, C_STAT);
  b.symbol("var", 0x100, idata, C_LABEL);
  b.symbol("buf", 0x200, udata, C_EXT);
  b.symbol("extref", 0, N_UNDEF, C_EXT);
  b.symbol("ABSVAL", 5, N_ABS, C_STAT);
  b.symbol("other", 3, code, C_FILE - 1);  // a storage class that takes no part
  b.symbol("nosect", 4, 9, C_EXT);         // a section number no section has
  Coff2Cod c;
  c.createSymbolTables(b.coff);
  std::vector<Symbol> shorts(c.cSymbol.begin(), c.cSymbol.end());
  std::vector<LongSymbol> longs(c.cLongSymbol.begin(), c.cLongSymbol.end());
  ASSERT_EQ(shorts.size(), 5u);
  ASSERT_EQ(longs.size(), 5u);
  EXPECT_EQ(shorts[0].NameLen, 12);
  EXPECT_EQ(shorts[0].name(), "thirteen_cha");
  EXPECT_EQ(shorts[0].SymbolValue, 0x2345);
  EXPECT_EQ(shorts[0].SymbolType, 46);
  EXPECT_EQ(longs[0].NameLen, 13);
  EXPECT_EQ(longs[0].Name, "thirteen_char");
  EXPECT_EQ(longs[0].Value, 0x12345);
  EXPECT_EQ(shorts[1].SymbolType, 46);  // romdata
  EXPECT_EQ(shorts[2].SymbolType, 47);  // idata
  EXPECT_EQ(shorts[3].SymbolType, 47);  // udata
  EXPECT_EQ(shorts[4].name(), "nosect");
  EXPECT_EQ(shorts[4].SymbolType, 47);
  EXPECT_EQ(longs[4].Type, 47);
}

TEST(Coff2CodSourceNames, NumbersAndLimits) {
  CoffBuilder b(MID14_CODE);
  size_t first = b.file("main.asm");
  b.file("hidden.inc", 3, 1);  // flagged: no record, no number
  size_t third = b.file(std::string(62, 'n'), 4);
  Coff2Cod c;
  ASSERT_TRUE(c.createSourceFileInfo(b.coff));
  ASSERT_EQ(c.cSourceName.size(), 2u);
  EXPECT_EQ(c.cSourceName.back().name(), std::string(62, 'n'));
  EXPECT_EQ(c.cFileNumber, (std::vector<std::pair<int, int>>{{static_cast<int>(first), 0},
                                                              {static_cast<int>(third), 1}}));

  b.file(std::string(63, 'x'));
  Coff2Cod tooLong;
  Captured r = capture([&] { EXPECT_FALSE(tooLong.createSourceFileInfo(b.coff)); });
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.out, "Error - Source file '" + std::string(63, 'x') +
                       "' name exceeds file format maximum of 62 characters.\n");
  EXPECT_EQ(tooLong.cSourceName.size(), 2u);
}

TEST(Coff2CodSourceNames, FileSymbolWithoutAuxiliaryEntryIsAnError) {
  for (bool last : {true, false}) {
    CoffBuilder b(MID14_CODE);
    b.symbol("start", 0, 1, C_EXT);
    // Either the table's last entry, or a symbol that says it has no auxiliary entry.
    b.symbol(".file", 0, N_DEBUG, C_FILE, last ? 1 : 0);
    if (!last) b.symbol("after", 0, 1, C_EXT);
    Coff2Cod c;
    Captured r = capture([&] { EXPECT_FALSE(c.createSourceFileInfo(b.coff)); });
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.out, "Error - Coff file 't.o' has a source-file symbol (entry 1) without its "
                     "auxiliary entry.\n");
  }
}

// ---- code blocks and memory maps ----

void makeImage(CoffBuilder& b, Coff2Cod& c) {
  c.createDirectory(b.coff);
  EXPECT_TRUE(c.createRawDataAndMemoryMap(b.coff));
}

std::vector<std::pair<int, int>> mapsOf(const Coff2Cod& c, size_t dir) {
  std::vector<std::pair<int, int>> out;
  for (const MemoryMap& m : c.cMemoryMapList[dir])
    out.emplace_back(static_cast<uint16_t>(m.Start), static_cast<uint16_t>(m.Last));
  return out;
}

TEST(Coff2CodImage, OddSectionOnAWordDevice) {
  CoffBuilder b(MID14_CODE);
  b.section(".code", STYP_TEXT, 0, {0x12, 0x30, 0x05});
  b.section(".nothing", STYP_TEXT, 0x40, {});
  Coff2Cod c;
  makeImage(b, c);
  ASSERT_EQ(c.cDirectory.size(), 1u);
  EXPECT_EQ(mapsOf(c, 0), (std::vector<std::pair<int, int>>{{0, 3}}));
  ASSERT_EQ(c.cRawDataMap[0].size(), 1u);
  const Block& block = c.cRawDataMap[0].at(0);
  EXPECT_EQ(block.bytes[2], 0x05);
  EXPECT_EQ(block.bytes[3], 0);
}

TEST(Coff2CodImage, WordAddressesAreDoubled) {
  CoffBuilder b(MID14_CODE);
  b.section(".code", STYP_TEXT, 0x100, bytes(4));
  Coff2Cod c;
  makeImage(b, c);
  EXPECT_EQ(mapsOf(c, 0), (std::vector<std::pair<int, int>>{{0x200, 0x203}}));
  EXPECT_EQ(c.cRawDataMap[0].at(1).bytes[0], 1);
}

TEST(Coff2CodImage, SectionCrossingRanges) {
  CoffBuilder b(ENH16_CODE);
  b.section(".big", STYP_TEXT, 0xFFF0, bytes(0x10020));  // 0xFFF0 .. 0x2000F
  Coff2Cod c;
  makeImage(b, c);
  ASSERT_EQ(c.cDirectory.size(), 3u);
  EXPECT_EQ(c.cDirectory[2].HighAddr, 2);
  EXPECT_EQ(mapsOf(c, 0), (std::vector<std::pair<int, int>>{{0xFFF0, 0xFFFF}}));
  EXPECT_EQ(mapsOf(c, 1), (std::vector<std::pair<int, int>>{{0, 0xFFFF}}));
  EXPECT_EQ(mapsOf(c, 2), (std::vector<std::pair<int, int>>{{0, 0xF}}));
  EXPECT_EQ(c.cRawDataMap[0].size(), 1u);
  EXPECT_EQ(c.cRawDataMap[1].size(), 128u);
  EXPECT_EQ(c.cRawDataMap[0].at(127).bytes[511], 16);  // the 16th byte
  EXPECT_EQ(c.cRawDataMap[1].at(0).bytes[0], 17);
  EXPECT_EQ(c.cRawDataMap[2].at(0).bytes[0xF], static_cast<uint8_t>(1 + 0x1001F));
  EXPECT_EQ(c.cLineInfoTable.size(), 3u);
}

TEST(Coff2CodImage, LowerRangesGetEmptyDirectories) {
  CoffBuilder b(ENH16_CODE);
  b.section(".high", STYP_ROMDATA, 0x20000, bytes(2));
  Coff2Cod c;
  makeImage(b, c);
  ASSERT_EQ(c.cDirectory.size(), 3u);
  EXPECT_TRUE(c.cRawDataMap[0].empty() && c.cRawDataMap[1].empty());
  EXPECT_TRUE(c.cMemoryMapList[0].empty() && c.cMemoryMapList[1].empty());
  EXPECT_EQ(mapsOf(c, 2), (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST(Coff2CodImage, SharedBlocksAndOverlaps) {
  CoffBuilder b(ENH16_CODE);
  b.section(".b", STYP_TEXT, 8, {0xBB, 0xBB});
  b.section(".a", STYP_TEXT, 0, {0xAA, 0xAA});
  b.section(".c", STYP_TEXT, 9, {0xCC});  // placed after .b, so its byte stays
  Coff2Cod c;
  makeImage(b, c);
  EXPECT_EQ(mapsOf(c, 0), (std::vector<std::pair<int, int>>{{0, 1}, {8, 9}, {9, 9}}));
  const Block& block = c.cRawDataMap[0].at(0);
  EXPECT_EQ(block.bytes[1], 0xAA);
  EXPECT_EQ(block.bytes[2], 0);
  EXPECT_EQ(block.bytes[8], 0xBB);
  EXPECT_EQ(block.bytes[9], 0xCC);
}

TEST(Coff2CodImage, NoProgramSectionIsAnError) {
  CoffBuilder b(ENH16_CODE);
  b.section(".idata", STYP_DATA, 0, bytes(2));
  b.section(".code", STYP_TEXT, 0, {});
  Coff2Cod c;
  c.createDirectory(b.coff);
  Captured r = capture([&] { EXPECT_FALSE(c.createRawDataAndMemoryMap(b.coff)); });
  EXPECT_EQ(r.out, "Error - Coff file 't.o' must contain at least one 'code' or 'romdata' section.\n");
  EXPECT_EQ(c.cDirectory.size(), 1u);
  EXPECT_TRUE(c.cMemoryMapList[0].empty());
}

TEST(Coff2CodImage, AddressesBeyondThirtyTwoBitsAreAnError) {
  CoffBuilder b(MID14_CODE);
  b.section(".far", STYP_TEXT, 0x80000000u, bytes(2));
  Coff2Cod c;
  c.createDirectory(b.coff);
  Captured r = capture([&] { EXPECT_FALSE(c.createRawDataAndMemoryMap(b.coff)); });
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.out, "Error - Coff file 't.o' places section '.far' beyond the byte addresses a "
                   "COD file can hold.\n");
}

// ---- line map ----

TEST(Coff2CodLineMap, GroupsByFileAndLineInSectionNameOrder) {
  CoffBuilder b(ENH16_CODE);
  b.section(".zeta", STYP_TEXT, 0, bytes(4));
  b.section(".alpha", STYP_TEXT, 0x100, bytes(4));
  b.section(".rom", STYP_ROMDATA, 0x200, bytes(2));
  b.line(".zeta", 5, 10, 0);
  b.line(".zeta", 5, 10, 2);
  b.line(".alpha", 5, 10, 0x100);
  b.line(".rom", 5, 11, 0x200);
  b.line(".alpha", 99, 1, 0x102);
  b.line(".zeta", 7, 1, 4);
  Coff2Cod c;
  c.buildLineMap(b.coff);
  ASSERT_EQ(c.cLine.size(), 5u);
  auto entries = c.linesAt(5, 10);
  std::vector<uint32_t> addresses;
  for (const LstLine& l : entries) addresses.push_back(l.cPaddr);
  EXPECT_EQ(addresses, (std::vector<uint32_t>{0x100, 0, 2}));
  EXPECT_STREQ(entries.front().cScnName, ".alpha");
  // A byte to an address: the words at each entry's address in its section's
  // four bytes, the next one 0 past their end.
  EXPECT_TRUE(entries[0].cHasWord);
  EXPECT_EQ(entries[0].cWord, 0x0201);
  EXPECT_EQ(entries[0].cNextWord, 0x0403);
  EXPECT_TRUE(entries[2].cHasWord);
  EXPECT_EQ(entries[2].cWord, 0x0403);
  EXPECT_EQ(entries[2].cNextWord, 0);
  EXPECT_EQ(c.linesAt(99, 1).front().cWord, 0x0403);
  EXPECT_FALSE(c.linesAt(7, 1).front().cHasWord);  // beyond the four bytes of ".zeta"
  EXPECT_TRUE(c.linesAt(5, 11).empty());
  EXPECT_TRUE(c.linesAt(5, 9).empty());
  EXPECT_EQ(c.linesAt(99, 1).size(), 1u);
  EXPECT_TRUE(c.linesAt(99, 2).empty());
}

// The map is ordered by file and line, entries of one line in section-name
// order and then in their section's order, however the sections lie: each for
// files of its own (put in order whole), or sharing, interleaving or out of order.
TEST(Coff2CodLineMap, OrderWhateverTheSectionsHold) {
  struct Line {
    const char* section;
    uint32_t srcndx;
    uint16_t line;
  };
  using Entry = std::tuple<int32_t, int32_t, std::string, uint32_t>;
  const std::vector<std::vector<Line>> cases = {
      {{".a", 30, 1}, {".a", 30, 2}, {".b", 20, 1}, {".b", 20, 3}, {".c", 10, 5}},
      {{".a", 1, 2}, {".b", 1, 2}, {".b", 1, 3}, {".c", 0, 9}},
      {{".a", 1, 3}, {".a", 1, 1}, {".b", 0, 1}},
      {{".a", 1, 1}, {".a", 1, 3}, {".b", 1, 2}, {".b", 2, 1}},
      {{".a", 5, 1}, {".b", 0xFFFFFFFFu, 7}, {".b", 0xFFFFFFFFu, 8}},
      {{".a", 1, 1}, {".a", 1, 2}, {".b", 1, 2}, {".b", 1, 3}, {".c", 2, 1}},
      {{".b", 4, 1}, {".c", 1, 1}, {".c", 1, 2}, {".c", 2, 7}},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    CoffBuilder b(ENH16_CODE);
    for (const char* name : {".a", ".b", ".c"}) b.section(name, STYP_TEXT, 0, bytes(2));
    std::vector<Entry> expected;
    for (const char* name : {".a", ".b", ".c"}) {  // the order the sections are taken in
      for (const Line& l : cases[k]) {
        if (std::string(l.section) != name) continue;
        uint32_t paddr = static_cast<uint32_t>(expected.size());
        b.line(l.section, l.srcndx, l.line, paddr);
        expected.emplace_back(int32_t(l.srcndx), l.line, l.section, paddr);
      }
    }
    std::stable_sort(expected.begin(), expected.end(), [](const Entry& x, const Entry& y) {
      return std::tie(std::get<0>(x), std::get<1>(x)) < std::tie(std::get<0>(y), std::get<1>(y));
    });
    Coff2Cod c;
    c.buildLineMap(b.coff);
    std::vector<Entry> got;
    for (const LstLine& l : c.cLine)
      got.emplace_back(l.key().first, l.key().second, std::string(l.cScnName), l.cPaddr);
    EXPECT_EQ(got, expected) << "case " << k;
  }
}

TEST(Coff2CodLineMap, LstLineOrder) {
  coff_lineno a{1, 10, 0x20, 0, 0}, b{2, 99, 0x20, 0, 0}, c{1, 10, 0x10, 0, 0};
  EXPECT_TRUE(LstLine(".a", a) == LstLine(".a", b));
  EXPECT_FALSE(LstLine(".a", a) < LstLine(".a", b));
  EXPECT_TRUE(LstLine(".a", a) < LstLine(".b", c));
  EXPECT_TRUE(LstLine(".a", c) < LstLine(".a", a));
  EXPECT_TRUE(LstLine() < LstLine(".a", a));
}

// ---- listing scans on small tables ----

TEST(Coff2CodListing, ScansOfEmptyAndOneEntryTables) {
  for (int entries : {0, 1}) {
    CoffBuilder b(ENH16_CODE);
    if (entries) b.file("x.asm");
    b.coff.cSymTbl.resize(entries);
    b.coff.cAuxKinds.resize(entries);
    Coff2Cod c;
    size_t position = 0;
    EXPECT_FALSE(c.getNextFileIndex(b.coff, position));
    EXPECT_FALSE(c.getEofIndex(b.coff, position));
    EXPECT_FALSE(c.hasInclude(b.coff, 0, 1));
    c.updateListOn(b.coff, 0, 1);
    EXPECT_TRUE(c.doNextFile(b.coff, position));
    EXPECT_TRUE(c.cListOn);
  }
}

// The next listable ".file" from any entry, asked forwards, backwards and
// again: a flagged one is passed over, and the table's last entry is never one.
TEST(Coff2CodListing, NextFileFromAnyEntryInAnyOrder) {
  CoffBuilder b(ENH16_CODE);
  size_t a = b.file("a.asm");                  // 0, aux 1
  b.symbol(".eof", 0, N_DEBUG, C_EOF);         // 2
  b.file("hidden.inc", 0, 1);                  // 3, aux 4
  size_t c = b.file("c.asm");                  // 5, aux 6
  b.symbol("x", 0, 1, C_STAT);                 // 7
  b.file("last.asm");                          // 8, aux 9: its aux entry is last
  const struct {
    size_t from;
    bool found;
    size_t at;
  } cases[] = {{0, true, a}, {1, true, c}, {5, true, c}, {6, true, 8}, {3, true, c},
               {8, true, 8}, {9, false, 9}, {2, true, c}, {0, true, a}, {7, true, 8}};
  Coff2Cod converter;
  for (const auto& k : cases) {
    size_t position = k.from;
    EXPECT_EQ(converter.getNextFileIndex(b.coff, position), k.found) << k.from;
    EXPECT_EQ(position, k.at) << k.from;
  }
  EXPECT_EQ(converter.hasInclude(b.coff, 7, 1), false);  // the span from 7 ends at 8, no include line
}

// The list marks that count for a line: the first of its value before the next
// ".file" or ".eof", never the table's last entry; each span is asked on its own.
TEST(Coff2CodListing, ListMarksOfASpan) {
  CoffBuilder b(ENH16_CODE);
  size_t main = b.file("main.asm");                      // 0, aux 1
  b.symbol(".nolist", 4, N_DEBUG, C_LIST);               // 2
  b.symbol(".list", 4, N_DEBUG, C_LIST);                 // 3: same line, later: no effect
  b.symbol(".list", 9, N_DEBUG, C_LIST);                 // 4
  size_t inc = b.file("inc.inc", 5);                     // 5, aux 6: ends main's span
  b.symbol(".nolist", 7, N_DEBUG, C_LIST);               // 7
  b.symbol(".eof", 0, N_DEBUG, C_EOF);                   // 8
  b.symbol(".nolist", 9, N_DEBUG, C_LIST);               // 9: after the include
  b.symbol(".nolist", 12, N_DEBUG, C_LIST);              // 10: the last entry, never read
  struct Case {
    size_t position;
    uint32_t line;
    bool before, after;
  } cases[] = {
      {main + 2, 4, true, false}, {main + 2, 9, false, true}, {main + 2, 7, true, true},
      {inc + 2, 7, true, false},  {inc + 2, 4, true, true},   {inc + 4, 9, true, false},
      {inc + 4, 12, true, true},  {main + 2, 4, true, false},
  };
  Coff2Cod c;
  for (const Case& k : cases) {
    c.cListOn = k.before;
    c.updateListOn(b.coff, k.position, k.line);
    EXPECT_EQ(c.cListOn, k.after) << k.position << " line " << k.line;
  }
  EXPECT_TRUE(c.hasInclude(b.coff, main + 2, 5));
  EXPECT_FALSE(c.hasInclude(b.coff, main + 2, 4));
  EXPECT_FALSE(c.hasInclude(b.coff, inc + 2, 5));  // the ".eof" comes first
}

TEST(Coff2CodListing, CodeLineWithoutSectionContentsShowsNoValue) {
  testkit::TempDir dir;
  CoffBuilder b(ENH16_CODE);
  b.coff.cName = dir.file("p.o");
  b.section(".code", STYP_TEXT, 0, bytes(2));
  b.section(".bare", STYP_TEXT, 0x10, bytes(4), false);
  oneSourceLine(b, dir, ".bare", 0x10, "\tbare\n");
  Coff2Cod c;
  ASSERT_NE(c.transform(b.coff, 0, false), nullptr);
  std::string listing = testkit::readFile(dir.file("p.lst"));
  std::string line = "000010   " + std::string(6 + 3 + 24 + 1, ' ') + "\tbare";
  EXPECT_NE(listing.find(line), std::string::npos) << listing;
}

// The tables of the executable that only the image, the line map and the
// symbol records read are emptied once those are made; what the listing reads
// stays, and the outputs are whole.
TEST(Coff2CodListing, SectionTablesAreFreedOnceRead) {
  testkit::TempDir dir;
  CoffBuilder b(ENH16_CODE);
  b.coff.cName = dir.file("p.o");
  b.section(".code", STYP_TEXT, 0, bytes(4));
  oneSourceLine(b, dir, ".code", 0, "\tcode\n");
  ASSERT_FALSE(b.coff.cLineNums.empty());
  Coff2Cod c;
  ASSERT_NE(c.transform(b.coff, 0, false), nullptr);
  EXPECT_TRUE(b.coff.cRawData.empty());
  EXPECT_TRUE(b.coff.cLineNums.empty());
  EXPECT_TRUE(b.coff.cRelocs.empty());
  EXPECT_TRUE(b.coff.cScnNum.empty());
  EXPECT_EQ(b.coff.cScnHdr.size(), 1u);
  EXPECT_FALSE(b.coff.cSymTbl.empty());
  EXPECT_NE(testkit::readFile(dir.file("p.lst")).find("000000   0201"), std::string::npos);
  EXPECT_EQ(c.cSymbol.size(), 1u);
  EXPECT_FALSE(c.cRawDataMap[0].empty());
}

// Room for the COD line records is reserved from the line map before any
// source is read; line numbers that claim 200,000 files of 65,535 lines
// each (80 GB of records) ask for no more than a COD file can hold.
TEST(Coff2CodListing, LineNumbersOfManyLongFilesReserveNoMoreThanACodFileHolds) {
  testkit::TempDir dir;
  CoffBuilder b(ENH16_CODE);
  b.coff.cName = dir.file("p.o");
  b.section(".code", STYP_TEXT, 0, bytes(2));
  oneSourceLine(b, dir, ".code", 0, "\tcode\n");
  for (uint32_t k = 1; k <= 200000; ++k) b.line(".code", 100 + k, 65535, k % 0x8000);
  Coff2Cod c;
  ASSERT_NE(c.transform(b.coff, 0, false), nullptr);
  EXPECT_NE(testkit::readFile(dir.file("p.lst")).find("\tcode"), std::string::npos);
  EXPECT_EQ(c.cLineInfoTable[0].size(), 8u + 1u);
}

// A flagged ".file" is never listed, and the mark scans of the file around it stop there.
TEST(Coff2CodListing, FlaggedFileStopsTheScans) {
  testkit::TempDir dir;
  CoffBuilder b(ENH16_CODE);
  b.coff.cName = dir.file("p.o");
  b.section(".code", STYP_TEXT, 0, bytes(2));
  b.file(dir.file("main.asm"));
  b.file(dir.file("hidden.inc"), 2, 1);
  b.symbol(".nolist", 3, N_DEBUG, C_LIST);
  b.symbol(".eof", 0, N_DEBUG, C_EOF);
  b.symbol("end", 0, 1, C_STAT);
  testkit::writeFile(dir.file("main.asm"), "a\nb\nc\n");
  testkit::writeFile(dir.file("hidden.inc"), "hidden\n");
  Coff2Cod c;
  ASSERT_NE(c.transform(b.coff, 0, false), nullptr);
  std::string listing = testkit::readFile(dir.file("p.lst"));
  for (const char* text : {"a", "b", "c"})
    EXPECT_NE(listing.find(std::string(43, ' ') + text + std::string(80, ' ') + dir.file("main.asm")),
              std::string::npos)
        << text;
  EXPECT_EQ(listing.find("hidden"), std::string::npos);
  EXPECT_EQ(c.cLineCount, 3);
  EXPECT_EQ(c.cLineInfoTable[0].size(), 8u + 3u);
}

// Enough source files to be read ahead, and few enough to be read where the
// listing asks for them: each is listed in table order with its own text, a name
// given twice twice, CR LF ends folded, and a missing file and a device (no
// regular file: read as empty, or without end) warned about in their places.
TEST(Coff2CodListing, ManySourceFilesInTableOrder) {
  struct Case {
    int count, twice, missing, device;
  } cases[] = {{24, 7, 11, 13}, {6, 5, 4, 1}};
  for (const Case& k : cases) {
    testkit::TempDir dir;
    CoffBuilder b(ENH16_CODE);
    b.coff.cName = dir.file("p.o");
    b.section(".code", STYP_TEXT, 0, bytes(2));
    std::vector<std::string> listed;
    for (int i = 0; i < k.count; ++i) {
      std::string name = dir.file("m" + std::to_string(i) + ".asm");
      if (i == k.twice) name = dir.file("m3.asm");  // the same file again
      if (i == k.device) name = "/dev/null";
      b.file(name);
      b.symbol(".eof", 0, N_DEBUG, C_EOF);
      std::string text = "; module " + std::to_string(i == k.twice ? 3 : i);
      if (i == k.missing || i == k.device) continue;  // not listed
      if (i != k.twice) testkit::writeFile(name, text + (i % 2 ? "\r\n" : "\n"));
      listed.push_back(std::string(43, ' ') + text + std::string(81 - text.size(), ' ') + name + "\r\n");
    }
    b.symbol("end", 0, 1, C_STAT);
    Coff2Cod c;
    int warnings = Error::warnings();
    Captured run = capture([&] { ASSERT_NE(c.transform(b.coff, 0, false), nullptr); });
    EXPECT_EQ(run.errors, 0) << k.count;
    EXPECT_EQ(Error::warnings() - warnings, 2) << k.count;
    std::vector<std::string> lines = {""};
    for (char ch : testkit::readFile(dir.file("p.lst"))) {
      lines.back() += ch;
      if (ch == '\n') lines.emplace_back();
    }
    ASSERT_GE(lines.size(), 7u + listed.size()) << k.count;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.begin() + 7 + long(listed.size())),
              listed)
        << k.count;
  }
}

}  // namespace
