// The variable-length COD records: long symbols, local groups and debugger
// messages, and the packer that lays such records into blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "codfile/CodBlock.h"
#include "codfile/CodRecords.h"

// Places records of varying size into zero-filled blocks. A record never spans two
// blocks and never reaches a block's last byte: one that would opens a new block.
class VarBlockPacker {
 public:
  explicit VarBlockPacker(BlockSink& out) : cOut(out) {}
  // Room for a record of `size` bytes (at most 511) in the current block.
  uint8_t* place(size_t size);

 private:
  BlockSink& cOut;
  Block* cWork = nullptr;  // none until a record is placed
  size_t cFill = 0;
};

// A symbol with its whole name and a 32-bit value: NameLen + 7 bytes, Value big-endian.
class LongSymbol {
 public:
  static constexpr int MAX_LENGTH = 127;

  int8_t NameLen = 0;
  std::string Name;
  int16_t Type = 0;
  int32_t Value = 0;

  LongSymbol() = default;
  LongSymbol(const LongSymbol& other) { init(other); }
  LongSymbol& operator=(const LongSymbol& other) {
    init(other);
    return *this;
  }
  void init(const LongSymbol& other);

  bool operator<(const LongSymbol& other) const;
  bool operator==(const LongSymbol& other) const;
  void print(std::ostream& os) const;

  // The record as written: the name cut to 127 characters; an empty name is no record.
  bool isWritten() const { return !Name.empty(); }
  size_t recordSize() const;
  void pack(uint8_t* at) const;
  // False when a record runs past the end of the block.
  static bool maker(const Block& block, void (*hook)(void*, LongSymbol&), void* context);
};

// An address range with the short symbols local to it: a 16-byte "__LOCAL" header
// entry followed by one 16-byte entry per symbol.
class LocalGroup {
 public:
  static constexpr size_t ENTRY_SIZE = 16;

  int32_t StartAddr = 0;
  int32_t EndAddr = 0;
  std::list<Symbol> Symbols;
  // Set by the reader for entries that stand before the first header of a block:
  // the writer continues a group there, so they belong to the group before.
  bool Continues = false;

  LocalGroup() = default;
  LocalGroup(int32_t startAddr, int32_t endAddr, const std::list<Symbol>& symbols)
      : StartAddr(startAddr), EndAddr(endAddr), Symbols(symbols) {}
  LocalGroup(const LocalGroup& other) { init(other); }
  LocalGroup& operator=(const LocalGroup& other) {
    init(other);
    return *this;
  }
  void init(const LocalGroup& other);

  bool operator<(const LocalGroup& other) const { return StartAddr < other.StartAddr; }
  bool operator==(const LocalGroup& other) const { return StartAddr == other.StartAddr; }
  void print(std::ostream& os) const;

  size_t entryCount() const { return 1 + Symbols.size(); }
  void packHeader(uint8_t* at) const;
  static bool isHeader(const uint8_t* entry);
  static bool maker(const Block& block, void (*hook)(void*, LocalGroup&), void* context);
};

// A debugger message tied to a program address: MsgLen + 6 bytes, Address big-endian.
class DebugMsg {
 public:
  // The length byte is read and written unsigned: the assembler writes texts of up
  // to 200 characters.
  static constexpr int MAX_LENGTH = 255;

  int32_t Address = 0;
  char Type = 0;
  uint8_t MsgLen = 0;
  std::string Msg;

  DebugMsg() = default;
  DebugMsg(int32_t address, char type, uint8_t msgLen, const std::string& msg)
      : Address(address), Type(type), MsgLen(msgLen), Msg(msg) {}
  DebugMsg(const DebugMsg& other) { init(other); }
  DebugMsg& operator=(const DebugMsg& other) {
    init(other);
    return *this;
  }
  void init(const DebugMsg& other);

  bool operator<(const DebugMsg& other) const { return Address < other.Address; }
  bool operator==(const DebugMsg& other) const {
    return Address == other.Address && Msg == other.Msg;
  }
  void print(std::ostream& os) const;

  // The record as written: the text cut to 255 characters; an empty text is no record.
  bool isWritten() const { return !Msg.empty(); }
  size_t recordSize() const;
  void pack(uint8_t* at) const;
  // False when a record runs past the end of the block.
  static bool maker(const Block& block, void (*hook)(void*, DebugMsg&), void* context);
};
