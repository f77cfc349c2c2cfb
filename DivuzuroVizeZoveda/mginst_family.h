// Inside the instruction-set model: the row layout of the family tables, the
// engine that every family runs on its own table, and the per-family operations
// behind the public dispatchers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "DivuzuroVizeZoveda/mginst.h"
#include "objfile/RelocType.h"
#include "platform/Assert.h"

// A broken caller contract ends the process reporting "0" and this module's line.
#define MGINST_REQUIRE(condition)   \
  do {                              \
    if (!(condition)) KV_ASSERT(0); \
  } while (0)

namespace mginst {

// An operand's bit field in the first word. A present field with an empty mask
// lies in the second word: it reads as 0 and writing it changes nothing.
struct Field {
  uint8_t shift = 0;
  uint16_t mask = 0;  // after shifting down to bit 0
  bool present = false;
};

constexpr Field bits(int low, int high) {
  return Field{static_cast<uint8_t>(low), static_cast<uint16_t>((1u << (high - low + 1)) - 1),
               true};
}
constexpr Field inWord2{0, 0, true};

// How the disassembler writes the operands after the mnemonic.
enum class Form : uint8_t {
  Operands,    // every operand the type has, in operand order
  File,        // Enh16 file-register forms: bracketed f in extended mode
  Branch,      // Enh16 relative branch: the byte address of the target
  FarAddress,  // Enh16 CALL and GOTO: the second word holds the high address bits
  Pair,        // Enh16 LFSR, MOVFF: operand one, then the value completed by word two
  OffsetPair,  // Enh16 MOVSF: bracketed source offset, then the destination register
  Offsets,     // Enh16 MOVSS: bracketed source and destination offsets
};

constexpr int8_t NO_RELOC = -1;

struct InstRow {
  InstType type;
  uint16_t opcode;
  uint16_t mask;  // the bits the type fixes
  std::array<Field, 3> operand{};
  uint16_t word2Mask = 0;  // field of the second word; 0 for a one-word type
  std::array<int8_t, 3> reloc{NO_RELOC, NO_RELOC, NO_RELOC};
  int8_t word2Reloc = NO_RELOC;
  int8_t word2Arg = -1;
  Form form = Form::Operands;
  bool extendedOnly = false;
};

constexpr size_t DISASM_BUFFER_SIZE = 80;

// The decoder's memo per mode (plain, extended) and word: the matching row's
// index plus one, NO_ROW when no row matches, 0 while not yet worked out.
using MatchMemo = uint8_t[2][65536];
constexpr uint8_t NO_ROW = 0xFF;

struct Family {
  std::span<const InstRow> rows;                // InstType order
  std::span<const uint8_t> decodeOrder;         // row indices in the order the decoder tries them
  std::array<int8_t, INST_TYPE_END> rowOfType;  // -1: the family lacks the type
  char* buf;                                    // result of disasm
  MatchMemo& matched;
};

template <size_t N>
constexpr std::array<int8_t, INST_TYPE_END> indexByType(const std::array<InstRow, N>& rows) {
  std::array<int8_t, INST_TYPE_END> index{};
  index.fill(-1);
  for (size_t i = 0; i < N; ++i) index[rows[i].type] = static_cast<int8_t>(i);
  return index;
}

// Decode order given as a list of types.
template <size_t N>
constexpr std::array<uint8_t, N> orderOf(const std::array<InstRow, N>& rows,
                                         const std::array<InstType, N>& types) {
  const auto index = indexByType(rows);
  std::array<uint8_t, N> order{};
  for (size_t i = 0; i < N; ++i) order[i] = static_cast<uint8_t>(index[types[i]]);
  return order;
}

// Decode order that follows the table.
template <size_t N>
constexpr std::array<uint8_t, N> tableOrder() {
  std::array<uint8_t, N> order{};
  for (size_t i = 0; i < N; ++i) order[i] = static_cast<uint8_t>(i);
  return order;
}

// Decode order from the highest opcode value down.
template <size_t N>
constexpr std::array<uint8_t, N> descendingOpcodeOrder(const std::array<InstRow, N>& rows) {
  auto order = tableOrder<N>();
  std::sort(order.begin(), order.end(),
            [&](uint8_t a, uint8_t b) { return rows[a].opcode > rows[b].opcode; });
  return order;
}

// A table is in ascending type order without repeats, and its decode order tries
// every row exactly once.
template <size_t N>
constexpr bool wellFormed(const std::array<InstRow, N>& rows, const std::array<uint8_t, N>& order) {
  for (size_t i = 1; i < N; ++i)
    if (rows[i - 1].type >= rows[i].type) return false;
  std::array<bool, N> seen{};
  for (uint8_t index : order) {
    if (index >= N || seen[index]) return false;
    seen[index] = true;
  }
  return true;
}

// The engine; `family` is always one of the four tables.
InstType decode(const Family& family, uint16_t word);
int isValid(const Family& family, uint16_t word, int extended);
const InstRow& rowOf(const Family& family, InstType type);
uint16_t getField(const Family& family, uint16_t word, int operand);
void setField(const Family& family, uint16_t* word, uint16_t value, int operand);
void setType(const Family& family, uint16_t* word, InstType type);
// Whether the text disassemble gives for `word` depends on its address.
bool readsAddress(const Family& family, uint16_t word);
const char* disassemble(const Family& family, uint32_t address, uint16_t word, uint16_t next,
                        uint8_t* wordCount, int extended);
int lookup(const Family& family, const char* text, InstType* type, int extended);

}  // namespace mginst

// The per-family operations; TAG is the family's name.
#define MGINST_DECLARE_FAMILY(TAG)                            \
  InstType getInstType_##TAG(uint16_t word);                  \
  uint16_t getOperandOne_##TAG(uint16_t word);                \
  uint16_t getOperandTwo_##TAG(uint16_t word);                \
  uint16_t getOperandThree_##TAG(uint16_t word);              \
  void setInstType_##TAG(uint16_t* word, InstType type);      \
  void setOperandOne_##TAG(uint16_t* word, uint16_t value);   \
  void setOperandTwo_##TAG(uint16_t* word, uint16_t value);   \
  void setOperandThree_##TAG(uint16_t* word, uint16_t value); \
  int hasOperandOne_##TAG(InstType type);                     \
  int hasOperandTwo_##TAG(InstType type);                     \
  int hasOperandThree_##TAG(InstType type);                   \
  int hasWord2_##TAG(InstType type);                          \
  int getOperandOneReloct_##TAG(InstType type);               \
  int getOperandTwoReloct_##TAG(InstType type);               \
  int getOperandThreeReloct_##TAG(InstType type);             \
  int getWord2Reloct_##TAG(InstType type);                    \
  int getWord2Arg_##TAG(InstType type);                       \
  int disasmReadsAddress_##TAG(uint16_t word);

// Only Enh16 has an extended mode; the other families take no flag.
#define MGINST_DECLARE_PLAIN_MODE(TAG)                                                          \
  int isOpcodeValid_##TAG(uint16_t word);                                                       \
  const char* disasm_##TAG(uint32_t address, uint16_t word, uint16_t next, uint8_t* wordCount); \
  int mnemonic2type_##TAG(const char* text, InstType* type);

MGINST_DECLARE_FAMILY(Mid14)
MGINST_DECLARE_FAMILY(Base12)
MGINST_DECLARE_FAMILY(High16)
MGINST_DECLARE_FAMILY(Enh16)
MGINST_DECLARE_PLAIN_MODE(Mid14)
MGINST_DECLARE_PLAIN_MODE(Base12)
MGINST_DECLARE_PLAIN_MODE(High16)
int isOpcodeValid_Enh16(uint16_t word, int extended);
const char* disasm_Enh16(uint32_t address, uint16_t word, uint16_t next, uint8_t* wordCount,
                         int extended);
int mnemonic2type_Enh16(const char* text, InstType* type, int extended);

// Defines, in the family's source file, its disassembly buffer and decoder memo,
// its table over ROWS tried in ORDER, and the per-family operations of TAG on
// the engine.
#define MGINST_DEFINE_FAMILY(TAG, ROWS, ORDER)                                                     \
  namespace {                                                                                      \
  static_assert(mginst::wellFormed(ROWS, ORDER));                                                  \
  static_assert(ROWS.size() < mginst::NO_ROW);                                                     \
  char buf[mginst::DISASM_BUFFER_SIZE];                                                            \
  mginst::MatchMemo matched;                                                                       \
  constexpr mginst::Family kFamily{ROWS, ORDER, mginst::indexByType(ROWS), buf, matched};          \
  }                                                                                                \
  InstType getInstType_##TAG(uint16_t word) { return mginst::decode(kFamily, word); }              \
  uint16_t getOperandOne_##TAG(uint16_t word) { return mginst::getField(kFamily, word, 0); }       \
  uint16_t getOperandTwo_##TAG(uint16_t word) { return mginst::getField(kFamily, word, 1); }       \
  uint16_t getOperandThree_##TAG(uint16_t word) { return mginst::getField(kFamily, word, 2); }     \
  void setInstType_##TAG(uint16_t* word, InstType type) { mginst::setType(kFamily, word, type); }  \
  void setOperandOne_##TAG(uint16_t* word, uint16_t value) {                                       \
    mginst::setField(kFamily, word, value, 0);                                                     \
  }                                                                                                \
  void setOperandTwo_##TAG(uint16_t* word, uint16_t value) {                                       \
    mginst::setField(kFamily, word, value, 1);                                                     \
  }                                                                                                \
  void setOperandThree_##TAG(uint16_t* word, uint16_t value) {                                     \
    mginst::setField(kFamily, word, value, 2);                                                     \
  }                                                                                                \
  int hasOperandOne_##TAG(InstType type) {                                                         \
    return mginst::rowOf(kFamily, type).operand[0].present;                                        \
  }                                                                                                \
  int hasOperandTwo_##TAG(InstType type) {                                                         \
    return mginst::rowOf(kFamily, type).operand[1].present;                                        \
  }                                                                                                \
  int hasOperandThree_##TAG(InstType type) {                                                       \
    return mginst::rowOf(kFamily, type).operand[2].present;                                        \
  }                                                                                                \
  int hasWord2_##TAG(InstType type) { return mginst::rowOf(kFamily, type).word2Mask != 0; }        \
  int getOperandOneReloct_##TAG(InstType type) { return mginst::rowOf(kFamily, type).reloc[0]; }   \
  int getOperandTwoReloct_##TAG(InstType type) { return mginst::rowOf(kFamily, type).reloc[1]; }   \
  int getOperandThreeReloct_##TAG(InstType type) { return mginst::rowOf(kFamily, type).reloc[2]; } \
  int getWord2Reloct_##TAG(InstType type) { return mginst::rowOf(kFamily, type).word2Reloc; }      \
  int getWord2Arg_##TAG(InstType type) { return mginst::rowOf(kFamily, type).word2Arg; }         \
  int disasmReadsAddress_##TAG(uint16_t word) { return mginst::readsAddress(kFamily, word); }

#define MGINST_DEFINE_PLAIN_MODE(TAG)                                                            \
  int isOpcodeValid_##TAG(uint16_t word) { return mginst::isValid(kFamily, word, 0); }           \
  const char* disasm_##TAG(uint32_t address, uint16_t word, uint16_t next, uint8_t* wordCount) { \
    return mginst::disassemble(kFamily, address, word, next, wordCount, 0);                      \
  }                                                                                              \
  int mnemonic2type_##TAG(const char* text, InstType* type) {                                    \
    return mginst::lookup(kFamily, text, type, 0);                                               \
  }
