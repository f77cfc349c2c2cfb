// The COD file's unit, the 512-byte block, and the directory block that heads
// each 64 KB range. Both are turned into file bytes field by field, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t COD_BLOCK_SIZE = 512;
constexpr int COD_INDEX_SLOTS = 128;           // 512-byte pieces of a 64 KB range
constexpr int32_t COD_MAX_BLOCKS = 32768;      // block numbers are signed 16-bit

// One raw block; whoever fills it decides what its bytes mean.
struct Block {
  uint8_t bytes[COD_BLOCK_SIZE] = {};

  Block() = default;
  Block(const Block& other) { init(other); }
  Block& operator=(const Block& other) {
    init(other);
    return *this;
  }
  void init(const Block& other);
  void clear();
  bool operator==(const Block& other) const;
  void print(std::ostream& os) const;
};

// Where a table's blocks go, one at a time: each is handed out zero-filled and
// is filled in place before the next is asked for. A writer passes them on a
// buffer at a time, so no table is held whole twice.
class BlockSink {
 public:
  virtual Block& next() = 0;

 protected:
  ~BlockSink() = default;
};

// Keeps the blocks in a vector, which it empties first.
class BlockVector final : public BlockSink {
 public:
  explicit BlockVector(std::vector<Block>& blocks) : fBlocks(blocks) { fBlocks.clear(); }
  Block& next() override { return fBlocks.emplace_back(); }

 private:
  std::vector<Block>& fBlocks;
};

// Counts the blocks, keeping none.
class BlockCounter final : public BlockSink {
 public:
  Block& next() override {
    ++fCount;
    return fScratch;
  }
  size_t count() const { return fCount; }

 private:
  Block fScratch;
  size_t fCount = 0;
};

// The directory block of one 64 KB range of program byte addresses.
struct Directory {
  int16_t Index[COD_INDEX_SLOTS] = {};
  int8_t SourceLen = 0;
  char Source[63] = {};
  int8_t DateLen = 0;
  char Date[7] = {};
  int16_t Time = 0;
  int8_t VersionLen = 0;
  char Version[19] = {};
  int8_t CompilerLen = 0;
  char Compiler[11] = {};
  int8_t NoticeLen = 0;
  char Notice[63] = {};
  int16_t SymTab = 0;
  int16_t SymEnd = 0;
  int16_t NamTab = 0;
  int16_t NamEnd = 0;
  int16_t LineTab = 0;
  int16_t LineEnd = 0;
  int8_t AddrSize = 0;
  int16_t HighAddr = 0;
  int16_t NextDir = 0;
  int16_t MemMapOfs = 0;
  int16_t MemMapEnd = 0;
  int16_t LocalVars = 0;
  int16_t LocalEnd = 0;
  int16_t CodType = 1;
  int8_t ProcessorLen = 0;
  char Processor[8] = {};
  int16_t LSymTab = 0;
  int16_t LSymEnd = 0;
  int16_t MessTab = 0;
  int16_t MessEnd = 0;
  int8_t IsExtended = 0;
  uint8_t Spare[41] = {};

  Directory() = default;
  Directory(const Directory& other) { init(other); }
  Directory& operator=(const Directory& other) {
    init(other);
    return *this;
  }
  void init(const Directory& other);

  // The exact 512 bytes of the block, and back; unpack keeps every byte as it stands.
  void pack(uint8_t* block) const;
  void unpack(const uint8_t* block);
  Block toBlock() const;
  static Directory fromBlock(const Block& block);

  bool operator==(const Directory& other) const;
  void print(std::ostream& os) const;

  // Stores at most the field's size of `text` and zeroes the rest of the field.
  template <size_t N>
  static void setText(int8_t& len, char (&field)[N], std::string_view text) {
    storeText(len, field, N, text);
  }
  // The text in use: the first Len characters, never beyond the field, ending at a zero byte.
  template <size_t N>
  static std::string getText(int8_t len, const char (&field)[N]) {
    return loadText(len, field, N);
  }

 private:
  static void storeText(int8_t& len, char* field, size_t size, std::string_view text);
  static std::string loadText(int8_t len, const char* field, size_t size);
};
