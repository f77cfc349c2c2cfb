// Mnemonic names and the dispatch of every public operation to its family.
#include "DivuzuroVizeZoveda/mginst.h"

#include "DivuzuroVizeZoveda/mginst_family.h"

namespace {

// Indexed directly by InstType. Slot 0 stays null for INST_INVALID, and the X list fills slots 1
// to 106 in enumerator order, so kInstNames[INST_BC] is "BC". The array size INST_TYPE_END leaves
// no spare slot.
const char* const kInstNames[INST_TYPE_END] = {
    nullptr,
#define MGINST_NAME(name) #name,
    MGINST_INST_TYPES(MGINST_NAME)
#undef MGINST_NAME
};

// One family's operations, with the extended-mode flag on every operation that
// Enh16 gives one, so that all four fit one table.
struct FamilyOps {
  InstType (*getInstType)(uint16_t);
  // The three-element arrays are indexed by operand number 0, 1, 2, which checkedOperand bounds
  // before any lookup.
  uint16_t (*getOperand[3])(uint16_t);
  void (*setInstType)(uint16_t*, InstType);
  void (*setOperand[3])(uint16_t*, uint16_t);
  int (*hasOperand[3])(InstType);
  int (*hasWord2)(InstType);
  int (*getOperandReloct[3])(InstType);
  int (*getWord2Reloct)(InstType);
  int (*getWord2Arg)(InstType);
  int (*disasmReadsAddress)(uint16_t);
  // isOpcodeValid, disasm and mnemonic2type carry the extended flag as their last parameter; the
  // three plain families' entries accept it and drop it.
  int (*isOpcodeValid)(uint16_t, int);
  const char* (*disasm)(uint32_t, uint16_t, uint16_t, uint8_t*, int);
  int (*mnemonic2type)(const char*, InstType*, int);
};

// Expands to the entries from getInstType through disasmReadsAddress in FamilyOps field order. The
// initialisation is positional, so reordering the struct's fields means reordering this list as
// well.
#define MGINST_COMMON_OPS(TAG)                                                            \
  getInstType_##TAG, {getOperandOne_##TAG, getOperandTwo_##TAG, getOperandThree_##TAG},   \
      setInstType_##TAG, {setOperandOne_##TAG, setOperandTwo_##TAG, setOperandThree_##TAG}, \
      {hasOperandOne_##TAG, hasOperandTwo_##TAG, hasOperandThree_##TAG}, hasWord2_##TAG,  \
      {getOperandOneReloct_##TAG, getOperandTwoReloct_##TAG, getOperandThreeReloct_##TAG}, \
      getWord2Reloct_##TAG, getWord2Arg_##TAG, disasmReadsAddress_##TAG

// The lambdas capture nothing, so each one converts to the function pointer its field expects
// while discarding the trailing int.
#define MGINST_PLAIN_OPS(TAG)                                                              \
  {MGINST_COMMON_OPS(TAG),                                                                 \
   [](uint16_t word, int) { return isOpcodeValid_##TAG(word); },                           \
   [](uint32_t address, uint16_t word, uint16_t next, uint8_t* count, int) {               \
     return disasm_##TAG(address, word, next, count);                                      \
   },                                                                                      \
   [](const char* text, InstType* type, int) { return mnemonic2type_##TAG(text, type); }}

// Indexed by family code minus 1.
const FamilyOps kFamilies[4] = {
    MGINST_PLAIN_OPS(Mid14),
    MGINST_PLAIN_OPS(High16),
    MGINST_PLAIN_OPS(Base12),
    {MGINST_COMMON_OPS(Enh16), isOpcodeValid_Enh16, disasm_Enh16, mnemonic2type_Enh16},
};

// Family code n selects kFamilies[n - 1], so the table's rows must follow the InstSet values:
// Base12, code 3, reads row 2.
const FamilyOps& opsOf(InstSet family) {
  MGINST_REQUIRE(family >= Mid14 && family <= Enh16);
  return kFamilies[family - 1];
}

int checkedOperand(int operand) {
  MGINST_REQUIRE(operand >= 0 && operand <= 2);
  return operand;
}

// Keeps the low 16 bits only, with no error for what is lost: 0x12345 becomes 0x2345.
uint16_t narrow(uint32_t value) { return static_cast<uint16_t>(value); }

}  // namespace

// INST_INVALID and INST_TYPE_END are both rejected, so the lookup never returns the null slot 0
// and never reads past the array.
const char* getInstName(InstType type) {
  MGINST_REQUIRE(type > INST_INVALID && type < INST_TYPE_END);
  return kInstNames[type];
}

InstType getInstType(uint32_t word, InstSet family) {
  return opsOf(family).getInstType(narrow(word));
}

// Fixed-number wrappers over the general form below; operand one is number 0.
uint16_t getOperandOne(uint32_t word, InstSet family) { return getOperand(word, family, 0); }
uint16_t getOperandTwo(uint32_t word, InstSet family) { return getOperand(word, family, 1); }
uint16_t getOperandThree(uint32_t word, InstSet family) { return getOperand(word, family, 2); }

// The operand number is checked before it indexes getOperand, so 3 ends the process rather than
// reading past the array.
uint16_t getOperand(uint32_t word, InstSet family, int operand) {
  const int n = checkedOperand(operand);
  return opsOf(family).getOperand[n](narrow(word));
}

void setInstType(uint16_t* word, InstType type, InstSet family) {
  opsOf(family).setInstType(word, type);
}

void setOperandOne(uint16_t* word, uint32_t value, InstSet family) {
  opsOf(family).setOperand[0](word, narrow(value));
}
void setOperandTwo(uint16_t* word, uint32_t value, InstSet family) {
  opsOf(family).setOperand[1](word, narrow(value));
}
void setOperandThree(uint16_t* word, uint32_t value, InstSet family) {
  opsOf(family).setOperand[2](word, narrow(value));
}

// The type must be set first because each operand setter decodes the word to find its field. With
// the Mid14 MOVLW row (opcode 0x3000, literal in bits 0 to 7), one = 0x55 yields 0x3055. Operand
// three is never written.
uint16_t buildWord(InstType type, InstSet family, uint32_t one, uint32_t two) {
  uint16_t word = 0;
  setInstType(&word, type, family);
  setOperandOne(&word, one, family);
  setOperandTwo(&word, two, family);
  return word;
}

int hasOperandOne(InstType type, InstSet family) { return hasOperand(type, family, 0); }
int hasOperandTwo(InstType type, InstSet family) { return hasOperand(type, family, 1); }
int hasOperandThree(InstType type, InstSet family) { return hasOperand(type, family, 2); }

int hasOperand(InstType type, InstSet family, int operand) {
  const int n = checkedOperand(operand);
  return opsOf(family).hasOperand[n](type);
}

int hasWord2(InstType type, InstSet family) { return opsOf(family).hasWord2(type); }
int getWord2Arg(InstType type, InstSet family) { return opsOf(family).getWord2Arg(type); }

int getOperandOneReloct(InstType type, InstSet family) { return getOperandReloct(type, family, 0); }
int getOperandTwoReloct(InstType type, InstSet family) { return getOperandReloct(type, family, 1); }
int getOperandThreeReloct(InstType type, InstSet family) {
  return getOperandReloct(type, family, 2);
}

int getOperandReloct(InstType type, InstSet family, int operand) {
  const int n = checkedOperand(operand);
  return opsOf(family).getOperandReloct[n](type);
}

int getWord2Reloct(InstType type, InstSet family) { return opsOf(family).getWord2Reloct(type); }

int isOpcodeValid(uint32_t word, InstSet family, int extended) {
  return opsOf(family).isOpcodeValid(narrow(word), extended);
}

const char* disasm(uint32_t address, uint32_t word, uint32_t next, uint8_t* wordCount,
                   InstSet family, int extended) {
  return opsOf(family).disasm(address, narrow(word), narrow(next), wordCount, extended);
}

int disasmReadsAddress(uint32_t word, InstSet family) {
  return opsOf(family).disasmReadsAddress(narrow(word));
}

int mnemonic2type(const char* text, InstType* type, InstSet family, int extended) {
  return opsOf(family).mnemonic2type(text, type, extended);
}
