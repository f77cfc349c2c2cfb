// Byte layouts, packing and dumps of the COD records and the directory block.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "codfile/Cod.h"

namespace {

// Copies n bytes starting at p, so a slice of a block or slot can be compared with an expected
// byte list in one EXPECT_EQ.
std::vector<uint8_t> bytesOf(const uint8_t* p, size_t n) { return {p, p + n}; }

// Collects what a record's print writes to a stream; the dump tests compare this text exactly or
// search it for fragments.
std::string dumpOf(const auto& record) {
  std::ostringstream os;
  record.print(os);
  return os.str();
}

// ---- directory ----

TEST(CodDirectory, DefaultIsZeroButCodType) {
  // Only byte 451 is non-zero in a default directory; the dump test below shows it as CodType=1.
  Block b = Directory().toBlock();
  for (size_t i = 0; i < COD_BLOCK_SIZE; ++i) EXPECT_EQ(b.bytes[i], i == 451 ? 1 : 0) << i;
}

TEST(CodDirectory, FieldOffsets) {
  Directory d;
  // Multi-byte fields are little-endian: HighAddr 258 is 02 01 at 439, NextDir 5 follows at 441
  // and MessEnd -2 is FE FF. Index entries are two bytes each from offset 0, so Index[127] lands
  // at 127*2 = 254.
  d.HighAddr = 258;
  d.NextDir = 5;
  d.LSymTab = 0x1234;
  d.MessEnd = -2;
  d.Index[127] = 0x0102;
  d.IsExtended = 1;
  d.AddrSize = 4;
  Block b = d.toBlock();
  EXPECT_EQ(bytesOf(b.bytes + 439, 4), (std::vector<uint8_t>{0x02, 0x01, 0x05, 0x00}));
  EXPECT_EQ(bytesOf(b.bytes + 462, 2), (std::vector<uint8_t>{0x34, 0x12}));
  EXPECT_EQ(bytesOf(b.bytes + 468, 2), (std::vector<uint8_t>{0xFE, 0xFF}));
  EXPECT_EQ(bytesOf(b.bytes + 254, 2), (std::vector<uint8_t>{0x02, 0x01}));
  EXPECT_EQ(b.bytes[470], 1);
  EXPECT_EQ(b.bytes[438], 4);
}

TEST(CodDirectory, TextsFillTheirFieldsWithoutTerminator) {
  Directory d;
  std::string source(70, 'x');
  // setText caps a text at its field: 70 characters become a length byte of 63 and 63 characters
  // with no terminating zero, so byte 320 already belongs to the next field.
  Directory::setText(d.SourceLen, d.Source, source);
  Directory::setText(d.ProcessorLen, d.Processor, "KE4620A");
  Block b = d.toBlock();
  EXPECT_EQ(b.bytes[256], 63);
  for (int i = 257; i <= 319; ++i) EXPECT_EQ(b.bytes[i], 'x') << i;
  EXPECT_EQ(b.bytes[320], 0);  // DateLen
  EXPECT_EQ(b.bytes[453], 7);
  // A shorter text leaves the rest of its field zero, as the eighth processor byte shows.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.bytes + 454), 8), std::string("KE4620A\0", 8));
  EXPECT_EQ(Directory::getText(d.SourceLen, d.Source), std::string(63, 'x'));
}

TEST(CodDirectory, RoundTripKeepsEveryByte) {
  Block raw;
  // The pattern i*7+3 gives neighbouring bytes different values, so a field read or written at a
  // shifted offset shows as a mismatch. A full round trip means no byte falls in padding that
  // packing would zero.
  for (size_t i = 0; i < COD_BLOCK_SIZE; ++i) raw.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  Directory d = Directory::fromBlock(raw);
  EXPECT_TRUE(d.toBlock() == raw);
  Directory copy(d);
  EXPECT_TRUE(copy == d);
  // Self-assignment through a reference must leave the directory unchanged.
  Directory& same = copy;
  copy = same;
  EXPECT_TRUE(copy == d);
}

TEST(CodDirectory, DumpListsOnlyUsedIndexEntries) {
  Directory d;
  std::string dump = dumpOf(d);
  // An all-zero Index is left out of the dump; a used entry is printed before SourceLen as
  // Index[n]=value.
  EXPECT_EQ(dump.find("Index["), std::string::npos);
  EXPECT_EQ(dump.rfind("Directory: \n   SourceLen=0\n   Source=\n", 0), 0u);
  EXPECT_NE(dump.find("   CodType=1\n"), std::string::npos);
  d.Index[3] = 9;
  EXPECT_NE(dumpOf(d).find("   Index[3]=9\n   SourceLen="), std::string::npos);
}

TEST(CodBlock, CopiesCompareEqual) {
  Block a, b;
  EXPECT_TRUE(a == b);
  // Blocks compare by content, so changing only the last byte makes a copy differ from a fresh
  // block.
  a.bytes[511] = 1;
  Block c(a);
  EXPECT_TRUE(c == a);
  EXPECT_FALSE(c == b);
  std::string dump = dumpOf(a);
  EXPECT_EQ(dump.rfind("Block: --sizeof(Block)=512\n00000000 ", 0), 0u);
}

// ---- fixed-size records ----

TEST(CodSymbol, PacksTwelveCharactersWithoutTerminator) {
  // The 16-byte slot is a length byte, twelve name bytes with no terminator, the type at 13 and
  // the value little-endian at 14-15, so -2 becomes FE FF.
  Symbol s("ABCDEFGHIJKL", 46, -2);
  uint8_t slot[16];
  s.pack(slot);
  EXPECT_EQ(slot[0], 12);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(slot + 1), 12), "ABCDEFGHIJKL");
  EXPECT_EQ(slot[13], 46);
  EXPECT_EQ(slot[14], 0xFE);
  EXPECT_EQ(slot[15], 0xFF);
}

TEST(CodSymbol, StaleCharactersBeyondLengthAreWrittenAsZero) {
  Symbol s("ABCDEFGH", 47, 1);
  // Lowering NameLen by hand leaves stale letters in Name; pack must write them as zero, and the
  // copy must not carry them past the length either.
  s.NameLen = 3;
  uint8_t slot[16];
  s.pack(slot);
  EXPECT_EQ(bytesOf(slot, 16),
            (std::vector<uint8_t>{3, 'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 47, 1, 0}));
  Symbol copy(s);
  EXPECT_EQ(copy.Name[3], 0);
}

TEST(CodSymbol, DumpNamesTheType) {
  // The dump pads each field to a fixed width and ends with the type name from the symbol-type
  // table in angle brackets; a type outside the table prints <bad type>.
  EXPECT_EQ(dumpOf(Symbol("start", 46, 16)),
            "Symbol:    NameLen=  5,  Name=        start,  SymbolType= 46,  SymbolValue=  16, "
            "<address>\n\n");
  EXPECT_NE(dumpOf(Symbol("x", 200, 0)).find(", <bad type>\n\n"), std::string::npos);
}

TEST(CodSymbol, OrderAndEquality) {
  // Symbols order by name, a prefix before its longer form, with bytes compared as unsigned so a
  // high byte sorts after a low one. Equality looks only at the name, not at type or value.
  EXPECT_TRUE(Symbol("ab", 1, 0) < Symbol("abc", 2, 0));
  EXPECT_FALSE(Symbol("abc", 1, 0) < Symbol("ab", 2, 0));
  EXPECT_TRUE(Symbol("\x70", 1, 0) < Symbol("\xF0", 1, 0));
  EXPECT_TRUE(Symbol("same", 1, 1) == Symbol("same", 2, 2));
}

TEST(CodSourceName, PacksAndDumps) {
  SourceName n("prog.asm");
  // The zeroed buffer lets the packed name be read back as a C string after its length byte.
  uint8_t slot[64] = {};
  n.pack(slot);
  EXPECT_EQ(slot[0], 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(slot + 1)), "prog.asm");
  EXPECT_EQ(dumpOf(n), "SourceName:    FileNameLen=  8,  FileName=prog.asm\n");
}

TEST(CodLineInfo, PacksOrdersAndDumps) {
  uint8_t slot[6];
  // Six bytes: file number, flags, then line and code address little-endian, so 300 is 2C 01 and
  // -1 is FF FF. Entries order by file number first, then line, and compare equal when file and
  // line match whatever the flags and address.
  LineInfo(2, FirstListLine, 300, -1).pack(slot);
  EXPECT_EQ(bytesOf(slot, 6), (std::vector<uint8_t>{2, 0x80, 0x2C, 0x01, 0xFF, 0xFF}));
  EXPECT_TRUE(LineInfo(0, 0, 5, 0) < LineInfo(0, 0, 7, 0));
  EXPECT_TRUE(LineInfo(0, 0, 7, 0) < LineInfo(1, 0, 1, 0));
  EXPECT_TRUE(LineInfo(0, 0x80, 5, 1) == LineInfo(0, 0x10, 5, 2));
  EXPECT_EQ(dumpOf(LineInfo(1, 0x90, 12, 0x20)),
            "LineInfo:    FileNum=  1,  Flags=0x90,  Line=   12,  CodeAddress=0x0020\n");
}

TEST(CodMemoryMap, PacksAndDumps) {
  uint8_t slot[4];
  // Start and Last are little-endian 16-bit values: 0x1FF becomes FF 01.
  MemoryMap(0x10, 0x1FF).pack(slot);
  EXPECT_EQ(bytesOf(slot, 4), (std::vector<uint8_t>{0x10, 0, 0xFF, 0x01}));
  EXPECT_EQ(dumpOf(MemoryMap(0, 3)), "MemoryMap:    Start=0x0000,  Last=0x0003\n");
}

// How many records of a kind fill whole blocks, and where the next one goes.
template <class Record>
void expectBlockFill(int perBlock, const Record& sample) {
  // A full block of perBlock records must leave only zeros after perBlock*SIZE bytes; one record
  // more opens a second block holding it at offset 0. Reusing blocks across both calls shows
  // makeBlockList replaces the vector rather than appending to it.
  std::vector<Record> records(perBlock, sample);
  std::vector<Block> blocks;
  makeBlockList(records, blocks);
  ASSERT_EQ(blocks.size(), 1u);
  for (size_t i = perBlock * Record::SIZE; i < COD_BLOCK_SIZE; ++i)
    EXPECT_EQ(blocks.front().bytes[i], 0) << i;
  records.push_back(sample);
  makeBlockList(records, blocks);
  ASSERT_EQ(blocks.size(), 2u);
  uint8_t first[Record::SIZE];
  sample.pack(first);
  EXPECT_EQ(bytesOf(blocks.back().bytes, Record::SIZE), bytesOf(first, Record::SIZE));
  for (size_t i = Record::SIZE; i < COD_BLOCK_SIZE; ++i) EXPECT_EQ(blocks.back().bytes[i], 0);
}

TEST(CodBlockList, RecordsPerBlock) {
  // 512/16 gives 32 symbols; 85 six-byte line entries use 510 bytes and leave two zero; 512/4
  // gives 128 map entries.
  expectBlockFill(32, Symbol("s", 46, 1));
  expectBlockFill(8, SourceName("f.asm"));
  expectBlockFill(85, LineInfo(1, 0x80, -1, -1));
  expectBlockFill(128, MemoryMap(-1, -1));
}

TEST(CodBlockList, EmptyListGivesNoBlock) {
  // The vector starts with three blocks to show that an empty record list clears it instead of
  // leaving stale blocks.
  std::vector<Block> blocks(3);
  makeBlockList(std::vector<Symbol>{}, blocks);
  EXPECT_TRUE(blocks.empty());
}

// ---- symbol types ----

TEST(CodSymbolTypes, TableIsCompleteAndUnique) {
  std::set<std::string> seen;
  // Every entry must be present and distinct; the spot checks pin where several type families
  // start and end, and symbolTypeName gives null for -1 and 152, outside the table.
  for (int i = 0; i < COD_SYMBOL_TYPE_COUNT; ++i) {
    ASSERT_NE(SymbolNames[i], nullptr);
    EXPECT_TRUE(seen.insert(SymbolNames[i]).second) << SymbolNames[i];
  }
  EXPECT_STREQ(SymbolNames[static_cast<int>(SymbolTypes::address)], "address");
  EXPECT_EQ(static_cast<int>(SymbolTypes::constant), 47);
  EXPECT_STREQ(SymbolNames[16], "func_void_none");
  EXPECT_STREQ(SymbolNames[30], "func_long_undef");
  EXPECT_STREQ(SymbolNames[33], "pfun_void_twobyte");
  EXPECT_STREQ(SymbolNames[94], "PtrF_void_none");
  EXPECT_STREQ(SymbolNames[123], "PfAR_long_undef");
  EXPECT_STREQ(SymbolNames[142], "segment");
  EXPECT_STREQ(SymbolNames[151], "bit_7");
  EXPECT_EQ(symbolTypeName(152), nullptr);
  EXPECT_EQ(symbolTypeName(-1), nullptr);
}

// ---- variable-length records ----

LongSymbol longSymbol(const std::string& name, int16_t type, int32_t value) {
  LongSymbol s;
  // NameLen is an int8_t, so the length is capped at 127 here while the name itself stays whole,
  // leaving the cutting to the block writer.
  s.NameLen = static_cast<int8_t>(std::min<size_t>(name.size(), 127));
  s.Name = name;
  s.Type = type;
  s.Value = value;
  return s;
}

TEST(CodLongSymbol, GoldenBytes) {
  std::vector<Block> blocks;
  Cod::makeLongSymbolBlockList({longSymbol("abc", 46, 0x12C)}, blocks);
  ASSERT_EQ(blocks.size(), 1u);
  // Layout: length byte, name, type as two little-endian bytes, value as four bytes with the most
  // significant first (0x12C is 00 00 01 2C), then a zero byte after the last record.
  EXPECT_EQ(bytesOf(blocks.front().bytes, 11),
            (std::vector<uint8_t>{3, 'a', 'b', 'c', 0x2E, 0, 0, 0, 1, 0x2C, 0}));
}

TEST(CodLongSymbol, RecordEndingOnTheLastByteOpensANewBlock) {
  // Each record is 1 + 57 + 6 = 64 bytes, so eight would fill 512 exactly; instead seven fill
  // bytes 0-447, byte 448 stays zero and the eighth starts the second block. A record is placed
  // only if a zero byte still fits after it.
  std::vector<LongSymbol> symbols(8, longSymbol(std::string(57, 'n'), 46, 1));
  std::vector<Block> blocks;
  Cod::makeLongSymbolBlockList(symbols, blocks);
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks.front().bytes[448], 0);
  EXPECT_EQ(blocks.front().bytes[384], 57);
  EXPECT_EQ(blocks.back().bytes[0], 57);
  EXPECT_EQ(blocks.back().bytes[64], 0);
}

TEST(CodLongSymbol, LongNamesAreCutAndEmptyNamesLeftOut) {
  std::vector<Block> blocks;
  Cod::makeLongSymbolBlockList({longSymbol("", 46, 1), longSymbol(std::string(200, 'q'), 47, 2)},
                               blocks);
  // The empty name is skipped, so the cut record starts at byte 0: length 127, name through byte
  // 127, type 47 at 128, value up to 133, and the zero at 134 ends the list. A list of only empty
  // names gives no block at all.
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks.front().bytes[0], 127);
  EXPECT_EQ(blocks.front().bytes[127], 'q');
  EXPECT_EQ(blocks.front().bytes[128], 47);
  EXPECT_EQ(blocks.front().bytes[134], 0);
  Cod::makeLongSymbolBlockList({longSymbol("", 46, 1)}, blocks);
  EXPECT_TRUE(blocks.empty());
}

TEST(CodLongSymbol, CompareAndDump) {
  // LongSymbols compare and order by name only.
  EXPECT_TRUE(longSymbol("ab", 1, 1) == longSymbol("ab", 2, 2));
  EXPECT_TRUE(longSymbol("ab", 1, 1) < longSymbol("abc", 1, 1));
  EXPECT_EQ(dumpOf(longSymbol("main", 46, 0x12C)),
            "LongSymbol:    NameLen=  4,  Type= 46,  Value=0x0000012c,  Name= main, <address>\n\n");
  EXPECT_NE(dumpOf(longSymbol("x", 200, 0)).find(", <bad type>\n\n"), std::string::npos);
}

TEST(CodDebugMsg, GoldenBytesCompareAndDump) {
  std::vector<Block> blocks;
  DebugMsg m(0x10, 'a', 2, "hi");
  Cod::makeDebugMsgBlockList({m}, blocks);
  ASSERT_EQ(blocks.size(), 1u);
  // Bytes: address as four bytes most significant first, the type character, the message length,
  // the text, then a zero after the last message.
  EXPECT_EQ(bytesOf(blocks.front().bytes, 9),
            (std::vector<uint8_t>{0, 0, 0, 0x10, 'a', 2, 'h', 'i', 0}));
  // Equality looks at address and text, not type or length; order compares addresses as signed
  // values, so -1 sorts first.
  EXPECT_TRUE(m == DebugMsg(0x10, 'b', 9, "hi"));
  EXPECT_FALSE(m == DebugMsg(0x10, 'a', 2, "ho"));
  EXPECT_TRUE(DebugMsg(-1, 'a', 1, "x") < m);
  EXPECT_EQ(dumpOf(m), "DebugMsg:    Address=0x00000010,  Type=  a,  MsgLen=  2,  Msg= hi\n");
}

TEST(CodLocalGroup, GoldenHeader) {
  std::vector<Block> blocks;
  Cod::makeLocalGroupBlockList({LocalGroup(0x100, 0x1FF, {})}, blocks);
  ASSERT_EQ(blocks.size(), 1u);
  // A group opens with a 16-byte header shaped like a symbol slot: the seven-character name
  // __LOCAL, then start and end addresses as four little-endian bytes each; with no symbols the
  // next byte is the ending zero.
  EXPECT_EQ(bytesOf(blocks.front().bytes, 17),
            (std::vector<uint8_t>{7, '_', '_', 'L', 'O', 'C', 'A', 'L', 0x00, 0x01, 0, 0, 0xFF,
                                  0x01, 0, 0, 0}));
}

TEST(CodLocalGroup, ThirtyOneEntriesToABlock) {
  std::list<Symbol> symbols;
  for (int i = 0; i < 30; ++i) symbols.emplace_back("v" + std::to_string(i), 137, i);
  std::vector<Block> blocks;
  Cod::makeLocalGroupBlockList({LocalGroup(0, 10, symbols)}, blocks);
  ASSERT_EQ(blocks.size(), 1u);
  // Header plus 30 symbols is 31 slots, 496 bytes, leaving the last 16 zero.
  for (size_t i = 496; i < 512; ++i) EXPECT_EQ(blocks.front().bytes[i], 0);
  symbols.emplace_back("last", 137, 99);
  Cod::makeLocalGroupBlockList({LocalGroup(0, 10, symbols)}, blocks);
  // A 31st symbol would fill the block exactly, yet it moves to a second block, with its length
  // byte at 0 and its name from 1.
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(blocks.back().bytes + 1), 4), "last");
}

TEST(CodLocalGroup, Dump) {
  LocalGroup g(0x100, 0x1FF, {Symbol("i", 137, 3)});
  EXPECT_EQ(dumpOf(g),
            "LocalGroup----{\n   StartAddr=0x00000100,  EndAddr=0x000001ff\n" + dumpOf(Symbol("i", 137, 3)) +
                "}----LocalGroup\n\n");
  // Equality uses the start address only, and order compares start addresses as signed values.
  EXPECT_TRUE(g == LocalGroup(0x100, 0, {}));
  EXPECT_TRUE(LocalGroup(-5, 0, {}) < g);
}

}  // namespace
