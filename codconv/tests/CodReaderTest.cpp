// The reader: hand-made files, damaged files and write/read round trips.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>

#include "codconv/tests/CodTestSupport.h"
#include "objfile/UtError.h"

namespace {

using codtest::RawFile;
using codtest::readBytes;

// Builds a default Directory and lets `fill` set some fields, so a damage case can write one
// directory in a single expression.
Directory directoryWith(void (*fill)(Directory&)) {
  Directory d;
  fill(d);
  return d;
}

// A path that cannot be opened gives no Cod, exactly this line on stdout, and one more counted
// error.
TEST(CodReader, MissingFileIsReported) {
  testing::internal::CaptureStdout();
  int before = Error::errors();
  EXPECT_EQ(Cod::make("/nonexistent/dir/x.cod"), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error - Could not open Cod file '/nonexistent/dir/x.cod' for reading.\n");
  EXPECT_EQ(Error::errors(), before + 1);
}

// Neither waits nor reads without end: a pipe with no writer, a folder and a
// device that never ends are refused as files that cannot be opened.
TEST(CodReader, OnlyRegularFilesAreRead) {
  testkit::TempDir dir;
  // A FIFO with no writer: opening it for reading could wait forever, so refusing it keeps the
  // test from hanging.
  ASSERT_EQ(::mkfifo(dir.file("pipe.cod").c_str(), 0600), 0);
  // The pipe, the temporary folder itself and /dev/zero, which never reaches end of file, must
  // each be refused with the open error.
  for (const std::string& path : {dir.file("pipe.cod"), dir.path(), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Cod::make(path.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error - Could not open Cod file '" + path + "' for reading.\n");
  }
}

TEST(CodReader, ReadsAFileByPath) {
  testkit::TempDir dir;
  RawFile f(1);
  // A one-block file whose block 0 holds a default directory is enough for a Cod.
  f.putDirectory(0, Directory());
  testkit::writeFile(dir.file("one.cod"), f.text());
  std::unique_ptr<Cod> cod = Cod::make(dir.file("one.cod").c_str());
  ASSERT_NE(cod, nullptr);
  EXPECT_EQ(cod->cDirectory.size(), 1u);
}

TEST(CodReader, OneEmptyDirectory) {
  RawFile f(1);
  f.putDirectory(0, Directory());
  // readBytes reads the given bytes as the file 't.cod' and returns the Cod, the errors counted
  // and the captured output.
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.cod->cDirectory.size(), 1u);
  // Tables kept per directory get one entry per directory even when empty, while the file-wide
  // lists stay empty.
  EXPECT_EQ(r.cod->cLineInfoTable.size(), 1u);
  EXPECT_TRUE(r.cod->cLineInfoTable[0].empty());
  EXPECT_EQ(r.cod->cMemoryMapList.size(), 1u);
  EXPECT_EQ(r.cod->cRawDataMap.size(), 1u);
  EXPECT_TRUE(r.cod->cRawDataMap[0].empty());
  EXPECT_TRUE(r.cod->cSymbol.empty() && r.cod->cSourceName.empty() &&
              r.cod->cLongSymbol.empty() && r.cod->cLocalGroup.empty() &&
              r.cod->cDebugMsg.empty());
}

// Damaged files: each gives exactly one error naming what is wrong, and no Cod.
struct DamageCase {
  // Label printed with a failing expectation.
  const char* what;
  // Size of the RawFile, in blocks, before the damage.
  size_t blocks;
  void (*damage)(RawFile&);
  // The error text after "Error - Cod file 't.cod' ".
  const char* ending;
};

// Writes directory 0 with its symbol table spanning blocks `first` to `last`.
void symbolTable(RawFile& f, int16_t first, int16_t last) {
  Directory d;
  d.SymTab = first;
  d.SymEnd = last;
  f.putDirectory(0, d);
}

const DamageCase kDamage[] = {
    {"empty file", 0, [](RawFile&) {}, "does not have a properly formed first directory."},
    {"short file", 0, [](RawFile& f) { f.bytes.resize(511); },
     "does not have a properly formed first directory."},
    {"NextDir beyond the end", 1,
     [](RawFile& f) { f.putDirectory(0, directoryWith([](Directory& d) { d.NextDir = 4; })); },
     "does not have a properly formed linked directory."},
    {"NextDir loops back", 3,
     [](RawFile& f) {
       // Directory 0 links to 1, 1 to 2, and 2 back to 1, so following NextDir alone would never
       // end.
       f.putDirectory(0, directoryWith([](Directory& d) { d.NextDir = 1; }));
       f.putDirectory(1, directoryWith([](Directory& d) { d.NextDir = 2; }));
       f.putDirectory(2, directoryWith([](Directory& d) { d.NextDir = 1; }));
     },
     "does not have a properly formed linked directory."},
    {"negative NextDir", 1,
     [](RawFile& f) { f.putDirectory(0, directoryWith([](Directory& d) { d.NextDir = -3; })); },
     "does not have a properly formed linked directory."},
    {"symbol table past the end", 2, [](RawFile& f) { symbolTable(f, 1, 2); },
     "does not have a proper symbol table."},
    {"negative first block", 2, [](RawFile& f) { symbolTable(f, -2, 1); },
     "does not have a proper symbol table."},
    {"symbol name longer than its field", 2,
     [](RawFile& f) {
       symbolTable(f, 1, 1);
       // A name length of 13 at offset 16, the second symbol slot, more than the name field holds.
       f.block(1)[16] = 13;
     },
     "does not have a proper symbol table."},
    {"symbol length byte with its top bit set", 2,
     [](RawFile& f) {
       symbolTable(f, 1, 1);
       // The first slot's length byte with bit 7 set is refused even though its low bits give 5.
       f.block(1)[0] = 0x85;
     },
     "does not have a proper symbol table."},
    {"source name longer than its field", 2,
     [](RawFile& f) {
       f.putDirectory(0, directoryWith([](Directory& d) { d.NamTab = d.NamEnd = 1; }));
       // The name record at offset 64 claims 64 characters, one more than the 63 read in
       // ReadsTheAssemblersLayout.
       f.block(1)[64] = 64;
     },
     "does not have a proper name table."},
    {"line table missing", 1,
     [](RawFile& f) { f.putDirectory(0, directoryWith([](Directory& d) { d.LineTab = d.LineEnd = 1; })); },
     "does not have a proper line info table."},
    {"second directory's memory map missing", 2,
     [](RawFile& f) {
       f.putDirectory(0, directoryWith([](Directory& d) {
         d.NextDir = 1;
         // The expected message names the memory map, so the second directory's map is checked
         // before the long-symbol table is read.
         d.LSymTab = d.LSymEnd = 7;  // never reached
       }));
       // The comma joins two assignments; the map spans blocks 5 to 6 of a two-block file.
       f.putDirectory(1, directoryWith([](Directory& d) { d.MemMapOfs = 5, d.MemMapEnd = 6; }));
     },
     "does not have a proper memory map table."},
    {"long symbol runs past its block", 2,
     [](RawFile& f) {
       f.putDirectory(0, directoryWith([](Directory& d) { d.LSymTab = d.LSymEnd = 1; }));
       f.block(1)[500] = 0;  // the record before it ends at 500
       // Each record here takes a length byte, the name, then six bytes, so three 127-character
       // names start at 0, 134 and 268 and the fourth at 402.
       f.block(1)[0] = 127;
       std::memset(f.block(1) + 1, 'a', 127);
       f.block(1)[134] = 127;
       std::memset(f.block(1) + 135, 'b', 127);
       f.block(1)[268] = 127;
       std::memset(f.block(1) + 269, 'c', 127);
       f.block(1)[402] = 110;  // 402 + 117 > 512
     },
     "does not have a proper long symbol table."},
    {"local symbols before any group", 2,
     [](RawFile& f) {
       f.putDirectory(0, directoryWith([](Directory& d) { d.LocalVars = d.LocalEnd = 1; }));
       // A symbol at the block's start with no LocalGroup header before it.
       Symbol("orphan", 137, 1).pack(f.block(1));
     },
     "does not have a proper local vars table."},
    {"local symbol name longer than its field", 2,
     [](RawFile& f) {
       f.putDirectory(0, directoryWith([](Directory& d) { d.LocalVars = d.LocalEnd = 1; }));
       LocalGroup(0, 1, {}).packHeader(f.block(1));
       Symbol("x", 137, 1).pack(f.block(1) + 16);
       // The symbol after the header gets a length byte of 40.
       f.block(1)[16] = 40;
     },
     "does not have a proper local vars table."},
    {"debug message runs past its block", 2,
     [](RawFile& f) {
       f.putDirectory(0, directoryWith([](Directory& d) { d.MessTab = d.MessEnd = 1; }));
       // Debug message records: four bytes of address, a type, a length byte, then the text, as in
       // VariableRecordsEndAndCut.
       f.block(1)[5] = 200;
       std::memset(f.block(1) + 6, 'm', 200);
       f.block(1)[206 + 5] = 255;  // 206 + 6 + 255 > 512
       std::memset(f.block(1) + 212, 'n', 300);
     },
     "does not have a proper debug message table."},
    {"Index names a missing block", 1,
     [](RawFile& f) { f.putDirectory(0, directoryWith([](Directory& d) { d.Index[7] = 9; })); },
     "does not have a proper Index."},
};

TEST(CodReader, DamagedFilesGiveOneErrorAndNoCod) {
  for (const DamageCase& c : kDamage) {
    // Each case gets a fresh file of its own size, so no damage carries over to the next.
    RawFile f(c.blocks);
    c.damage(f);
    auto r = readBytes(f.text());
    EXPECT_EQ(r.cod, nullptr) << c.what;
    EXPECT_EQ(r.errors, 1) << c.what;
    EXPECT_EQ(r.out, std::string("Error - Cod file 't.cod' ") + c.ending + "\n") << c.what;
  }
}

TEST(CodReader, AbsentTablesAreNotRead) {
  RawFile f(2);
  Directory d0;
  d0.SymTab = 5;
  // SymEnd below SymTab gives an empty range, and a NamTab of 0 leaves the name table out; neither
  // is read nor reported.
  d0.SymEnd = 4;
  d0.NamTab = 0;
  d0.NamEnd = 3;
  d0.NextDir = 1;
  f.putDirectory(0, d0);
  Directory d1;
  d1.SymTab = d1.SymEnd = 1;  // only the first directory's file-wide fields count
  f.putDirectory(1, d1);
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr);
  EXPECT_EQ(r.errors, 0);
  EXPECT_EQ(r.cod->cDirectory.size(), 2u);
  EXPECT_TRUE(r.cod->cSymbol.empty());
  EXPECT_TRUE(r.cod->cSourceName.empty());
}

// Fixed-size records: empty slots among them are passed over rather than ending the table.
TEST(CodReader, FixedSlotsPassOverEmptyOnes) {
  RawFile f(4);
  Directory d;
  d.SymTab = d.SymEnd = 1;
  d.LineTab = d.LineEnd = 2;
  d.MemMapOfs = d.MemMapEnd = 3;
  f.putDirectory(0, d);
  // Symbols sit in 16-byte slots; the untouched slot at 16 between these two is passed over.
  Symbol("first", 46, 1).pack(f.block(1));
  Symbol("third", 47, 3).pack(f.block(1) + 32);
  LineInfo(0, 0x02, 0, 0).pack(f.block(2));
  // Of these two line records only the second, whose Line reads back as 1, is kept.
  LineInfo(0, 0x02, 1, 0).pack(f.block(2) + 6);
  MemoryMap(0, 0).pack(f.block(3));
  // The {0, 0} map record at the start is passed over and this one kept.
  MemoryMap(0x10, 0x1F).pack(f.block(3) + 4);
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr);
  ASSERT_EQ(r.cod->cSymbol.size(), 2u);
  EXPECT_EQ(r.cod->cSymbol.front().name(), "first");
  EXPECT_EQ(r.cod->cSymbol.back().name(), "third");
  EXPECT_EQ(r.cod->cSymbol.back().SymbolValue, 3);
  ASSERT_EQ(r.cod->cLineInfoTable[0].size(), 1u);
  EXPECT_EQ(r.cod->cLineInfoTable[0].front().Line, 1);
  ASSERT_EQ(r.cod->cMemoryMapList[0].size(), 1u);
  EXPECT_EQ(r.cod->cMemoryMapList[0].front().Start, 0x10);
}

TEST(CodReader, VariableRecordsEndAndCut) {
  RawFile f(4);
  Directory d;
  d.LSymTab = 1;
  d.LSymEnd = 2;
  d.MessTab = d.MessEnd = 3;
  f.putDirectory(0, d);
  // Block 1: "ab\0cd" with NameLen 5, then a record 12 bytes on, then a length of 200.
  uint8_t* b = f.block(1);
  // Length 5, five name bytes, two of type and four of value make 12 bytes; the name stops at the
  // NUL while NameLen keeps 5.
  const uint8_t first[] = {5, 'a', 'b', 0, 'c', 'd', 46, 0, 0, 0, 1, 0};
  std::memcpy(b, first, sizeof first);
  // A one-character name; its value bytes read back as 0x80000001, a negative int32_t.
  const uint8_t second[] = {1, 'z', 47, 0, 0x80, 0, 0, 1};
  std::memcpy(b + 12, second, sizeof second);
  // Reading of block 1 ends at this length of 200 without refusing the file, so the byte at 30 is
  // never read.
  b[20] = 200;
  b[30] = 1;  // behind the end: not read
  // Block 2 starts with 0: no long symbol.
  f.block(2)[1] = 'x';
  // Block 3: a message at address 0x100.
  const uint8_t msg[] = {0, 0, 1, 0, 'a', 3, 'o', 'k', '!'};
  std::memcpy(f.block(3), msg, sizeof msg);
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr) << r.out;
  ASSERT_EQ(r.cod->cLongSymbol.size(), 2u);
  EXPECT_EQ(r.cod->cLongSymbol.front().Name, "ab");
  EXPECT_EQ(r.cod->cLongSymbol.front().NameLen, 5);
  EXPECT_EQ(r.cod->cLongSymbol.front().Type, 46);
  EXPECT_EQ(r.cod->cLongSymbol.front().Value, 0x100);
  EXPECT_EQ(r.cod->cLongSymbol.back().Name, "z");
  EXPECT_EQ(r.cod->cLongSymbol.back().Value, static_cast<int32_t>(0x80000001));
  ASSERT_EQ(r.cod->cDebugMsg.size(), 1u);
  EXPECT_EQ(r.cod->cDebugMsg.front().Address, 0x100);
  EXPECT_EQ(r.cod->cDebugMsg.front().Type, 'a');
  EXPECT_EQ(r.cod->cDebugMsg.front().Msg, "ok!");
}

TEST(CodReader, LocalGroupsGatherTheirSymbols) {
  RawFile f(4);
  Directory d;
  d.LocalVars = 1;
  d.LocalEnd = 3;
  f.putDirectory(0, d);
  uint8_t* b = f.block(1);
  // Block 1 holds two groups: 0x100 with a and b, then 0x200 with c.
  LocalGroup(0x100, 0x1FF, {}).packHeader(b);
  Symbol("a", 137, 1).pack(b + 16);
  Symbol("b", 137, 2).pack(b + 32);
  LocalGroup(0x200, 0x2FF, {}).packHeader(b + 48);
  Symbol("c", 137, 3).pack(b + 64);
  // Block 2 continues the group of block 1, then a header named __LOCALX.
  Symbol("d", 137, 4).pack(f.block(2));
  // A symbol named __LOCALX is read as a group header, giving a group with no symbols.
  Symbol("__LOCALX", 137, 0).pack(f.block(2) + 16);
  // Block 3 holds one header only.
  LocalGroup(0x400, 0x4FF, {}).packHeader(f.block(3));
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr) << r.out;
  // Copied into a vector so the groups can be reached by index.
  std::vector<LocalGroup> groups(r.cod->cLocalGroup.begin(), r.cod->cLocalGroup.end());
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].StartAddr, 0x100);
  EXPECT_EQ(groups[0].EndAddr, 0x1FF);
  EXPECT_EQ(groups[0].Symbols.size(), 2u);
  EXPECT_EQ(groups[1].StartAddr, 0x200);
  ASSERT_EQ(groups[1].Symbols.size(), 2u);
  // A block that starts with a symbol adds it to the last group of the block before.
  EXPECT_EQ(groups[1].Symbols.back().name(), "d");
  EXPECT_TRUE(groups[2].Symbols.empty());  // the __LOCALX entry
  EXPECT_EQ(groups[3].StartAddr, 0x400);
  EXPECT_TRUE(groups[3].Symbols.empty());
  // Continues is false on every group read back, even the one carried into block 2.
  for (const LocalGroup& g : groups) EXPECT_FALSE(g.Continues);
}

TEST(CodReader, IndexSlotsNameCodeBlocks) {
  RawFile f(10);
  Directory d;
  d.Index[0] = 0;
  // Index values of 0 and -4 name no block; slot 3 points at block 9, whose bytes appear in
  // cRawDataMap[0] under key 3.
  d.Index[1] = -4;
  d.Index[3] = 9;
  f.putDirectory(0, d);
  f.block(9)[0] = 0xAB;
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr);
  ASSERT_EQ(r.cod->cRawDataMap[0].size(), 1u);
  EXPECT_EQ(r.cod->cRawDataMap[0].at(3).bytes[0], 0xAB);
}

// What the assembler writes: directories after code blocks, 63-character source
// names, messages of up to 200 characters, memory maps ended by a {0, 0} record.
TEST(CodReader, ReadsTheAssemblersLayout) {
  RawFile f(7);
  Directory d0;
  d0.Index[0] = 1;
  d0.NextDir = 2;
  d0.MemMapOfs = d0.MemMapEnd = 3;
  d0.NamTab = d0.NamEnd = 5;
  d0.MessTab = d0.MessEnd = 6;
  f.putDirectory(0, d0);
  Directory d1;
  d1.HighAddr = 1;
  d1.Index[0] = 4;
  // The second directory sits in block 2, reached through NextDir, with its code in block 4.
  f.putDirectory(2, d1);
  MemoryMap(0, 7).pack(f.block(3));
  MemoryMap(0, 0).pack(f.block(3) + 4);
  MemoryMap(0x20, 0).pack(f.block(3) + 8);  // a Last of 0 ends the map
  // Only the first record survives; this one, after the ending record, is never read.
  MemoryMap(0x40, 0x41).pack(f.block(3) + 12);
  // A 63-character source name fills the first name record.
  f.block(5)[0] = 63;
  std::memset(f.block(5) + 1, 'p', 63);
  // A 200-character message: the length byte sits at offset 5, the text from 6.
  f.block(6)[5] = 200;
  std::memset(f.block(6) + 6, 'm', 200);
  auto r = readBytes(f.text());
  ASSERT_NE(r.cod, nullptr) << r.out;
  EXPECT_EQ(r.cod->cDirectory.size(), 2u);
  EXPECT_EQ(r.cod->cDirectory[1].HighAddr, 1);
  EXPECT_EQ(r.cod->cRawDataMap[1].count(0), 1u);
  ASSERT_EQ(r.cod->cMemoryMapList[0].size(), 1u);
  EXPECT_EQ(r.cod->cMemoryMapList[0].front().Last, 7);
  ASSERT_EQ(r.cod->cSourceName.size(), 1u);
  EXPECT_EQ(r.cod->cSourceName.front().name(), std::string(63, 'p'));
  ASSERT_EQ(r.cod->cDebugMsg.size(), 1u);
  EXPECT_EQ(r.cod->cDebugMsg.front().Msg, std::string(200, 'm'));
  EXPECT_EQ(r.cod->cDebugMsg.front().MsgLen, 200);
}

// ---- round trip ----

std::string randomName(std::mt19937& rng, size_t minLen, size_t maxLen) {
  std::uniform_int_distribution<size_t> len(minLen, maxLen);
  std::uniform_int_distribution<int> ch(1, 255);
  // Characters run from 1 to 255 so no NUL cuts a name short on reading, as in
  // VariableRecordsEndAndCut.
  std::string s(len(rng), 'x');
  for (char& c : s) c = static_cast<char>(ch(rng));
  return s;
}

void fillRandomly(Cod& cod, std::mt19937& rng) {
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int dirs = pick(1, 4);
  for (int d = 0; d < dirs; ++d) {
    Directory& dir = cod.addDirectory(static_cast<int16_t>(d * pick(1, 3)));
    if (d == 0) {
      Directory::setText(dir.SourceLen, dir.Source, randomName(rng, 0, 63));
      Directory::setText(dir.VersionLen, dir.Version, randomName(rng, 0, 19));
      Directory::setText(dir.NoticeLen, dir.Notice, randomName(rng, 0, 63));
      Directory::setText(dir.ProcessorLen, dir.Processor, randomName(rng, 0, 8));
      dir.IsExtended = static_cast<int8_t>(pick(0, 1));
    }
    for (int n = pick(0, 140); n > 0; --n) {
      // Lines and map ends start at 1: a zero line record is passed over and a zero Last ends a
      // map on reading, either of which would lose records.
      int16_t line = static_cast<int16_t>(pick(1, 30000));
      cod.cLineInfoTable[d].emplace_back(pick(0, 8), pick(0, 255), line, pick(-32768, 32767));
    }
    for (int n = pick(0, 200); n > 0; --n)
      cod.cMemoryMapList[d].emplace_back(pick(-32768, 32767), pick(1, 32767));
    for (int n = pick(0, 6); n > 0; --n) {
      // Picking a key twice reuses that block, so a directory may get fewer blocks than counted.
      Block& b = cod.cRawDataMap[d][pick(0, 127)];
      for (uint8_t& byte : b.bytes) byte = static_cast<uint8_t>(pick(0, 255));
    }
  }
  auto symbol = [&] {
    return Symbol(randomName(rng, 1, 12), pick(0, 255), static_cast<int16_t>(pick(-32768, 32767)));
  };
  for (int n = pick(0, 70); n > 0; --n) cod.cSymbol.push_back(symbol());
  for (int n = pick(0, 20); n > 0; --n) cod.cSourceName.emplace_back(randomName(rng, 1, 62));
  for (int n = pick(0, 40); n > 0; --n) {
    LongSymbol s;
    s.Name = randomName(rng, 1, 127);
    // NameLen is an int8_t, so names stop at 127 characters to keep it positive and equal to the
    // name's length.
    s.NameLen = static_cast<int8_t>(s.Name.size());
    s.Type = static_cast<int16_t>(pick(-32768, 32767));
    s.Value = static_cast<int32_t>(rng());
    cod.cLongSymbol.push_back(s);
  }
  for (int n = pick(0, 5); n > 0; --n) {
    std::list<Symbol> locals;
    for (int k = pick(0, 40); k > 0; --k) locals.push_back(symbol());
    // Start and end addresses are any 32-bit values; the round trip needs no order between them.
    cod.cLocalGroup.emplace_back(static_cast<int32_t>(rng()), static_cast<int32_t>(rng()), locals);
  }
  for (int n = pick(0, 20); n > 0; --n) {
    std::string text = randomName(rng, 1, 255);
    // Types stay printable and the length byte always equals the text's size of 1 to 255.
    cod.cDebugMsg.emplace_back(static_cast<int32_t>(rng()), static_cast<char>(pick(32, 126)),
                               static_cast<uint8_t>(text.size()), text);
  }
}

// Field by field: the records' own == compares their keys only.
template <class Records>
std::vector<std::vector<uint8_t>> packedList(const Records& records) {
  using T = typename Records::value_type;
  std::vector<std::vector<uint8_t>> out;
  for (const T& r : records) {
    std::vector<uint8_t> bytes(T::SIZE);
    r.pack(bytes.data());
    out.push_back(bytes);
  }
  return out;
}

void expectSameImage(const Cod& a, const Cod& b) {
  // Directories are compared with their own ==, raw blocks by the maps' ==, and everything else by
  // packed bytes or field by field.
  ASSERT_EQ(a.cDirectory.size(), b.cDirectory.size());
  for (size_t i = 0; i < a.cDirectory.size(); ++i) EXPECT_TRUE(a.cDirectory[i] == b.cDirectory[i]);
  EXPECT_EQ(packedList(a.cSymbol), packedList(b.cSymbol));
  EXPECT_EQ(packedList(a.cSourceName), packedList(b.cSourceName));
  for (size_t i = 0; i < a.cDirectory.size(); ++i) {
    EXPECT_EQ(packedList(a.cLineInfoTable[i]), packedList(b.cLineInfoTable[i]));
    EXPECT_EQ(packedList(a.cMemoryMapList[i]), packedList(b.cMemoryMapList[i]));
    EXPECT_EQ(a.cRawDataMap[i], b.cRawDataMap[i]);
  }
  ASSERT_EQ(a.cLongSymbol.size(), b.cLongSymbol.size());
  for (auto x = a.cLongSymbol.begin(), y = b.cLongSymbol.begin(); x != a.cLongSymbol.end(); ++x, ++y)
    EXPECT_TRUE(x->Name == y->Name && x->NameLen == y->NameLen && x->Type == y->Type &&
                x->Value == y->Value);
  ASSERT_EQ(a.cLocalGroup.size(), b.cLocalGroup.size());
  for (auto x = a.cLocalGroup.begin(), y = b.cLocalGroup.begin(); x != a.cLocalGroup.end(); ++x, ++y) {
    // Only the addresses and the packed symbols of each group are compared.
    EXPECT_TRUE(x->StartAddr == y->StartAddr && x->EndAddr == y->EndAddr);
    EXPECT_EQ(packedList(x->Symbols), packedList(y->Symbols));
  }
  ASSERT_EQ(a.cDebugMsg.size(), b.cDebugMsg.size());
  for (auto x = a.cDebugMsg.begin(), y = b.cDebugMsg.begin(); x != a.cDebugMsg.end(); ++x, ++y)
    EXPECT_TRUE(x->Address == y->Address && x->Type == y->Type && x->MsgLen == y->MsgLen &&
                x->Msg == y->Msg);
}

TEST(CodReader, WriteThenReadGivesTheSameImage) {
  testkit::TempDir dir;
  // A fixed seed makes the 40 files the same on every run.
  std::mt19937 rng(20261212);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Cod cod;
    fillRandomly(cod, rng);
    std::string path = dir.file("r" + std::to_string(round) + ".cod");
    cod.setFileName(path);
    // Both steps must succeed before the file is read back.
    ASSERT_TRUE(cod.preWrite());
    ASSERT_TRUE(cod.write());
    // The count is taken just before reading, so only errors from Cod::make would change it.
    int before = Error::errors();
    std::unique_ptr<Cod> back = Cod::make(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Error::errors(), before);
    expectSameImage(cod, *back);
  }
}

}  // namespace
