// The fixed-size COD records: short symbols, source names, line records and
// memory maps, the packer that lays a list of them into blocks, and the symbol
// type numbering. Each record packs into and unpacks from exactly its file bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codfile/CodBlock.h"

enum class SymbolTypes : uint8_t {
#define COD_SYMBOL_TYPE(code, name) name = code,
#include "codfile/CodSymbolTypes.def"
#undef COD_SYMBOL_TYPE
};
constexpr int COD_SYMBOL_TYPE_COUNT = 152;
extern const char* const SymbolNames[COD_SYMBOL_TYPE_COUNT];
// The type's text, or null for a code outside the table.
const char* symbolTypeName(int code);

// Bits of LineInfo::Flags.
enum LineFlags : uint8_t {
  FirstListLine = 0x80,  // first listing line of its source line
  NoCode = 0x10,         // the source line generated no code
  ListOnly = 0x02,       // a banner or heading line, no source line
};

// Short symbol: 16 bytes, 32 to a block.
class Symbol {
 public:
  static constexpr size_t SIZE = 16;
  static constexpr int MAX_LENGTH = 12;

  int8_t NameLen = 0;
  char Name[MAX_LENGTH] = {};
  uint8_t SymbolType = 0;
  int16_t SymbolValue = 0;

  Symbol() = default;
  Symbol(std::string_view name, int type, int16_t value);  // name at most 12 characters
  Symbol(const Symbol& other) { init(other); }
  Symbol& operator=(const Symbol& other) {
    init(other);
    return *this;
  }
  void init(const Symbol& other);

  std::string name() const;
  bool operator<(const Symbol& other) const;
  bool operator==(const Symbol& other) const;
  void print(std::ostream& os) const;

  void pack(uint8_t* slot) const;
  static Symbol unpack(const uint8_t* slot);
  // Hands every record of one short-symbol block to `hook`; false when a slot's
  // length byte is larger than its name field.
  static bool maker(const Block& block, void (*hook)(void*, Symbol&), void* context);
};

// Source-file name: 64 bytes, 8 to a block.
class SourceName {
 public:
  static constexpr size_t SIZE = 64;
  static constexpr int MAX_LENGTH = 63;

  int8_t FileNameLen = 0;
  char FileName[MAX_LENGTH] = {};

  SourceName() = default;
  explicit SourceName(std::string_view name);  // name at most 62 characters
  SourceName(const SourceName& other) { init(other); }
  SourceName& operator=(const SourceName& other) {
    init(other);
    return *this;
  }
  void init(const SourceName& other);

  std::string name() const;
  bool operator<(const SourceName& other) const;
  bool operator==(const SourceName& other) const;
  void print(std::ostream& os) const;

  void pack(uint8_t* slot) const;
  static SourceName unpack(const uint8_t* slot);
  // The assembler's files hold names of 63 characters, which are read too.
  static bool maker(const Block& block, void (*hook)(void*, SourceName&), void* context);
};

// Line record: 6 bytes, 85 to a block (the block's last two bytes stay zero).
class LineInfo {
 public:
  static constexpr size_t SIZE = 6;

  int8_t FileNum = 0;
  uint8_t Flags = 0;
  int16_t Line = 0;
  int16_t CodeAddress = 0;

  LineInfo() = default;
  LineInfo(int8_t fileNum, uint8_t flags, int16_t line, int16_t codeAddress)
      : FileNum(fileNum), Flags(flags), Line(line), CodeAddress(codeAddress) {}
  // Copied as plain bytes: a listing line adds one, and the tables move them as they grow.
  LineInfo(const LineInfo& other) = default;
  LineInfo& operator=(const LineInfo& other) = default;

  bool operator<(const LineInfo& other) const;
  bool operator==(const LineInfo& other) const;
  void print(std::ostream& os) const;

  void pack(uint8_t* slot) const;
  static LineInfo unpack(const uint8_t* slot);
  static bool maker(const Block& block, void (*hook)(void*, LineInfo&), void* context);
};

// Used stretch of a 64 KB range: 4 bytes, 128 to a block.
class MemoryMap {
 public:
  static constexpr size_t SIZE = 4;

  int16_t Start = 0;
  int16_t Last = 0;

  MemoryMap() = default;
  MemoryMap(int16_t start, int16_t last) : Start(start), Last(last) {}
  MemoryMap(const MemoryMap& other) { init(other); }
  MemoryMap& operator=(const MemoryMap& other) {
    init(other);
    return *this;
  }
  void init(const MemoryMap& other);

  bool operator<(const MemoryMap& other) const;
  bool operator==(const MemoryMap& other) const;
  void print(std::ostream& os) const;

  void pack(uint8_t* slot) const;
  static MemoryMap unpack(const uint8_t* slot);
  // The assembler ends a map with a record whose Last is 0; that ends the block's records.
  static bool maker(const Block& block, void (*hook)(void*, MemoryMap&), void* context);
};

// The blocks that `count` records of a fixed size take, as many whole records
// to a block as fit.
template <class Record>
constexpr size_t blocksFor(size_t count) {
  constexpr size_t perBlock = COD_BLOCK_SIZE / Record::SIZE;
  return (count + perBlock - 1) / perBlock;
}

// Lays the records into zero-filled blocks handed out by `sink`, as many whole
// records to a block as fit; an empty list takes no block.
template <class Records>
void packRecords(const Records& records, BlockSink& sink) {
  using Record = typename Records::value_type;
  constexpr size_t perBlock = COD_BLOCK_SIZE / Record::SIZE;
  Block* work = nullptr;
  size_t fill = perBlock;
  for (const Record& record : records) {
    if (fill == perBlock) {
      work = &sink.next();
      fill = 0;
    }
    record.pack(work->bytes + fill * Record::SIZE);
    ++fill;
  }
}

// packRecords into `blocks`, which is replaced.
template <class Records>
void makeBlockList(const Records& records, std::vector<Block>& blocks) {
  BlockVector sink(blocks);
  blocks.reserve(blocksFor<typename Records::value_type>(records.size()));
  packRecords(records, sink);
}

// Text comparison of two names in use: unsigned bytes, the shorter first on a tie.
bool codNameLess(std::string_view a, std::string_view b);
