// Instruction-set model: decodes, builds, validates and disassembles the program
// words of the four core families. Plain functions without objects or allocation;
// the only state is each family's disassembly buffers.
//
// An unknown family, a type that the family lacks, a word that no instruction of
// the family matches and an operand number other than 0, 1, 2 are programming
// errors: they end the process through an assertion. Test a word with
// isOpcodeValid and a name with mnemonic2type first.
#pragma once

#include <cstdint>

// Instruction-set family of a device. Two families share the 16-bit word, so the
// code, never the width, tells them apart.
enum InstSet : int32_t { Mid14 = 1, High16 = 2, Base12 = 3, Enh16 = 4 };

// Every mnemonic of every family in alphabetical order, then the assembler's two
// pseudo-instructions, which no family decodes or builds.
#define MGINST_INST_TYPES(X)                                                          \
  X(ADDFSR) X(ADDLW) X(ADDULNK) X(ADDWF) X(ADDWFC) X(ANDLW) X(ANDWF) X(BC) X(BCF)     \
  X(BN) X(BNC) X(BNN) X(BNOV) X(BNZ) X(BOV) X(BRA) X(BSF) X(BTFSC) X(BTFSS) X(BTG)    \
  X(BZ) X(CALL) X(CALLW) X(CLRF) X(CLRW) X(CLRWDT) X(COMF) X(CPFSEQ) X(CPFSGT)         \
  X(CPFSLT) X(DAW) X(DCFSNZ) X(DECF) X(DECFSZ) X(GOTO) X(HALT) X(INCF) X(INCFSZ)       \
  X(INFSNZ) X(IORLW) X(IORWF) X(LCALL) X(LFSR) X(LOG) X(MOVF) X(MOVFF) X(MOVFP)        \
  X(MOVLB) X(MOVLR) X(MOVLW) X(MOVPF) X(MOVSF) X(MOVSS) X(MOVWF) X(MULLW) X(MULWF)     \
  X(NEGF) X(NEGW) X(NOP) X(OPTION) X(PAUSE) X(POP) X(PUSH) X(PUSHL) X(RCALL) X(RESET)  \
  X(RETFIE) X(RETLW) X(RETURN) X(RLCF) X(RLF) X(RLNCF) X(RRCF) X(RRF) X(RRNCF) X(SETF) \
  X(SLEEP) X(STOP) X(SUBFSR) X(SUBFWB) X(SUBLW) X(SUBULNK) X(SUBWF) X(SUBWFB) X(SWAPF) \
  X(TABLRD) X(TABLWT) X(TBLRD) X(TBLRDPOSTDEC) X(TBLRDPOSTINC) X(TBLRDPREINC) X(TBLWT) \
  X(TBLWTPOSTDEC) X(TBLWTPOSTINC) X(TBLWTPREINC) X(TLRD) X(TLWT) X(TRAP) X(TRET)       \
  X(TRIS) X(TSTFSZ) X(WORD2) X(XORLW) X(XORWF) X(BANKSEL) X(PAGESEL)

// Instruction type: 1 ADDFSR to 104 XORWF, 105 BANKSEL, 106 PAGESEL, 0 none.
enum InstType : int32_t {
  INST_INVALID = 0,
#define MGINST_ENUMERATOR(name) INST_##name,
  MGINST_INST_TYPES(MGINST_ENUMERATOR)
#undef MGINST_ENUMERATOR
  INST_TYPE_END  // one past PAGESEL
};
static_assert(INST_XORWF == 104 && INST_BANKSEL == 105 && INST_PAGESEL == 106);

// Mnemonic text of types 1 to 106; constant, never freed.
const char* getInstName(InstType type);

// Words and operand values are cut to 16 bits on the way in. Operand numbers
// count 0, 1, 2 for operand one, two, three.
InstType getInstType(uint32_t word, InstSet family);
uint16_t getOperandOne(uint32_t word, InstSet family);
uint16_t getOperandTwo(uint32_t word, InstSet family);
uint16_t getOperandThree(uint32_t word, InstSet family);
uint16_t getOperand(uint32_t word, InstSet family, int operand);

// Writes the type's fixed bits; operand fields, free bits and the bits above the
// family's word width keep their values.
void setInstType(uint16_t* word, InstType type, InstSet family);
// Decodes the word's current type, then writes the value cut to that operand's
// field; a type without the operand leaves the word unchanged.
void setOperandOne(uint16_t* word, uint32_t value, InstSet family);
void setOperandTwo(uint16_t* word, uint32_t value, InstSet family);
void setOperandThree(uint16_t* word, uint32_t value, InstSet family);
// A whole word built from 0: the type, then operands one and two (an operand the
// type lacks is ignored). The words the assembler and the linker generate.
uint16_t buildWord(InstType type, InstSet family, uint32_t one, uint32_t two = 0);

int hasOperandOne(InstType type, InstSet family);
int hasOperandTwo(InstType type, InstSet family);
int hasOperandThree(InstType type, InstSet family);
int hasOperand(InstType type, InstSet family, int operand);
int hasWord2(InstType type, InstSet family);
// Operand carried by the second word (1 or 2), 0 for a few Enh16 types, else -1.
int getWord2Arg(InstType type, InstSet family);

// Relocation type (RelocType) of a relocatable value in that field, or -1.
int getOperandOneReloct(InstType type, InstSet family);
int getOperandTwoReloct(InstType type, InstSet family);
int getOperandThreeReloct(InstType type, InstSet family);
int getOperandReloct(InstType type, InstSet family, int operand);
int getWord2Reloct(InstType type, InstSet family);

// 1 when the word is an instruction of the family; only Enh16 reads `extended`.
int isOpcodeValid(uint32_t word, InstSet family, int extended);

// Text of the instruction in the family's own buffer, valid until the next call
// for the same family. `address` is the word's byte address (Enh16 branch
// targets); `next` is the following word (Enh16 second words, 0 at a section's
// end). Stores 1, or 2 for an Enh16 instruction that took its second word.
const char* disasm(uint32_t address, uint32_t word, uint32_t next, uint8_t* wordCount,
                   InstSet family, int extended);
// 1 when disasm's text for the word depends on `address` (a relative branch's
// target); for any other word it depends on the word, `next`, the family and
// the mode alone.
int disasmReadsAddress(uint32_t word, InstSet family);

// Case-insensitive lookup of a whole mnemonic among the family's types; 0 leaves
// *type alone. BANKSEL and PAGESEL are never found.
int mnemonic2type(const char* text, InstType* type, InstSet family, int extended);
