// The table engine that every family's operations run on.
#include <bit>
#include <cstring>

#include "DivuzuroVizeZoveda/mginst_family.h"
#include "platform/Text.h"

namespace mginst {

namespace {

// First row in decode order whose fixed bits match; extended-only rows take part
// only in extended mode. nullptr when none matches. The search runs once per
// word and mode: a listing decodes each word it shows up to four times.
const InstRow* match(const Family& family, uint16_t word, int extended) {
  uint8_t& known = family.matched[extended ? 1 : 0][word];
  if (known == 0) {
    known = NO_ROW;
    for (uint8_t index : family.decodeOrder) {
      const InstRow& row = family.rows[index];
      if (row.extendedOnly && !extended) continue;
      if ((word & row.mask) == row.opcode) {
        known = static_cast<uint8_t>(index + 1);
        break;
      }
    }
  }
  return known == NO_ROW ? nullptr : &family.rows[known - 1];
}

const InstRow& decodedRow(const Family& family, uint16_t word) {
  const InstRow* row = match(family, word, 1);
  MGINST_REQUIRE(row != nullptr);
  return *row;
}

uint16_t readField(const Field& field, uint16_t word) {
  return static_cast<uint16_t>((word >> field.shift) & field.mask);
}

// Writes the text into the family's result buffer, each operand after a comma
// but the first. Built by hand: a listing disassembles every word it shows, and
// a formatted print per operand was most of the cost. The text is cut, as a
// formatted print would cut it, to what the buffer holds.
class OperandWriter {
 public:
  // Starts the text with the mnemonic, padded to ten columns.
  OperandWriter(const Family& family, const char* name) : fBuf(family.buf) {
    append(name, std::strlen(name));
    while (fUsed < 10 && fUsed < DISASM_BUFFER_SIZE - 1) fBuf[fUsed++] = ' ';
    fBuf[fUsed] = '\0';
  }

  void value(uint32_t value, bool bracketed = false) {
    static const char kDigits[] = "0123456789abcdef";
    char text[16];
    size_t n = 0;
    if (!fFirst) text[n++] = ',';
    if (bracketed) text[n++] = '[';
    text[n++] = '0';
    text[n++] = 'x';
    char digits[8];
    size_t count = 0;
    do {
      digits[count++] = kDigits[value & 0xF];
      value >>= 4;
    } while (value != 0);
    while (count > 0) text[n++] = digits[--count];
    if (bracketed) text[n++] = ']';
    append(text, n);
    fFirst = false;
  }
  // A second word that the instruction needs but does not have.
  void missing() {
    if (fFirst) append("???", 3);
    else append(",???", 4);
    fFirst = false;
  }

 private:
  void append(const char* text, size_t n) {
    const size_t room = DISASM_BUFFER_SIZE - 1 - fUsed;
    if (n > room) n = room;
    std::memcpy(fBuf + fUsed, text, n);
    fUsed += n;
    fBuf[fUsed] = '\0';
  }

  char* fBuf;
  size_t fUsed = 0;
  bool fFirst = true;
};

// Byte address of a relative branch's target: the field is a two's-complement
// count of words from the next word. Unsigned, so it wraps below address 0.
uint32_t branchTarget(uint32_t address, uint16_t field, uint16_t fieldMask) {
  const uint32_t signBit = (fieldMask + 1u) >> 1;
  const uint32_t words = (field & signBit) ? field - (fieldMask + 1u) : field;
  return address + 2 + 2 * words;
}

}  // namespace

InstType decode(const Family& family, uint16_t word) { return decodedRow(family, word).type; }

int isValid(const Family& family, uint16_t word, int extended) {
  return match(family, word, extended) != nullptr;
}

const InstRow& rowOf(const Family& family, InstType type) {
  MGINST_REQUIRE(type >= 0 && type < INST_TYPE_END && family.rowOfType[type] >= 0);
  return family.rows[family.rowOfType[type]];
}

uint16_t getField(const Family& family, uint16_t word, int operand) {
  return readField(decodedRow(family, word).operand[operand], word);
}

void setField(const Family& family, uint16_t* word, uint16_t value, int operand) {
  const Field& field = decodedRow(family, *word).operand[operand];
  const uint16_t place = static_cast<uint16_t>(field.mask << field.shift);
  *word = static_cast<uint16_t>((*word & ~place) | ((value & field.mask) << field.shift));
}

void setType(const Family& family, uint16_t* word, InstType type) {
  const InstRow& row = rowOf(family, type);
  *word = static_cast<uint16_t>((*word & ~row.mask) | row.opcode);
}

bool readsAddress(const Family& family, uint16_t word) {
  return decodedRow(family, word).form == Form::Branch;
}

const char* disassemble(const Family& family, uint32_t address, uint16_t word, uint16_t next,
                        uint8_t* wordCount, int extended) {
  const InstRow& row = decodedRow(family, word);
  OperandWriter out(family, getInstName(row.type));
  *wordCount = 1;

  uint16_t operand[3];
  for (int i = 0; i < 3; ++i) operand[i] = readField(row.operand[i], word);
  const bool hasSecondWord = row.word2Mask != 0 && isValid(family, next, extended) &&
                             decode(family, next) == INST_WORD2;
  if (hasSecondWord) *wordCount = 2;
  const uint16_t word2Field = next & row.word2Mask;

  switch (row.form) {
    case Form::Operands:
      for (int i = 0; i < 3; ++i)
        if (row.operand[i].present) out.value(operand[i]);
      break;
    case Form::File: {
      // Operand one is f and the last operand the access bit a; in extended mode
      // an access-bank f below 0x60 is an offset into the indexed window.
      const int access = row.operand[2].present ? 2 : 1;
      const bool indexed = extended && operand[0] <= 0x5F && operand[access] == 0;
      out.value(operand[0], indexed);
      for (int i = 1; i < access; ++i) out.value(operand[i]);
      if (!indexed) out.value(operand[access]);
      break;
    }
    case Form::Branch:
      out.value(branchTarget(address, operand[0], row.operand[0].mask));
      break;
    case Form::FarAddress:
      // The second word holds the word address above the first word's low bits;
      // the listing shows the byte address.
      if (hasSecondWord)
        out.value(2 * ((static_cast<uint32_t>(word2Field) << std::bit_width(row.operand[0].mask)) +
                       operand[0]));
      else
        out.missing();
      for (int i = 1; i < 3; ++i)
        if (row.operand[i].present) out.value(operand[i]);
      break;
    case Form::Pair:
    case Form::OffsetPair:
    case Form::Offsets:
      // Operand two, if the first word holds any of it, is the high part.
      out.value(operand[0], row.form != Form::Pair);
      if (hasSecondWord)
        out.value((static_cast<uint32_t>(operand[1]) << std::bit_width(row.word2Mask)) | word2Field,
                  row.form == Form::Offsets);
      else
        out.missing();
      break;
  }
  return family.buf;
}

int lookup(const Family& family, const char* text, InstType* type, int extended) {
  for (const InstRow& row : family.rows) {
    if (row.extendedOnly && !extended) continue;
    if (platform::equalIgnoringCase(text, getInstName(row.type))) {
      *type = row.type;
      return 1;
    }
  }
  return 0;
}

}  // namespace mginst
