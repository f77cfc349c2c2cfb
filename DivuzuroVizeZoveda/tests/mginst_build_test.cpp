// Building words (types and operands), the per-type queries and the mnemonic
// lookup.
#include <gtest/gtest.h>

#include <string>

#include "DivuzuroVizeZoveda/mginst.h"
#include "DivuzuroVizeZoveda/mginst_family.h"
#include "objfile/RelocType.h"

namespace {

// The four families, in the order the per-family loops visit them.
const InstSet kFamilies[] = {Mid14, High16, Base12, Enh16};

// Feeds every name from INST_ADDFSR to INST_XORWF to the family's lookup in extended mode. The
// result is the set of types the family accepts, and its size is the family's type count that
// OperandCountsPerFamily checks.
std::vector<InstType> typesOf(InstSet family) {
  std::vector<InstType> types;
  for (int t = INST_ADDFSR; t <= INST_XORWF; ++t) {
    InstType found = INST_INVALID;
    // The type pushed is the one the lookup returns, not t itself.
    if (mnemonic2type(getInstName(InstType(t)), &found, family, 1)) types.push_back(found);
  }
  return types;
}

// Checks both ends of the real types and, by number, entries past XORWF such as WORD2, BANKSEL and
// PAGESEL that have names too.
TEST(MginstInstName, Table) {
  EXPECT_STREQ(getInstName(INST_ADDFSR), "ADDFSR");
  EXPECT_STREQ(getInstName(InstType(89)), "TBLRDPOSTDEC");
  EXPECT_STREQ(getInstName(INST_XORWF), "XORWF");
  EXPECT_STREQ(getInstName(InstType(105)), "BANKSEL");
  EXPECT_STREQ(getInstName(InstType(106)), "PAGESEL");
  EXPECT_STREQ(getInstName(InstType(102)), "WORD2");
}

// A word the linker builds: from 0, the type, then operand one and maybe two.
struct Built {
  InstSet family;
  InstType type;
  uint32_t one;
  // When two is -1, setOperandTwo is skipped and buildWord gets 0 for operand two.
  int two;  // -1: not set
  uint16_t expected;
};

// Setters cut values to the field width. For example, Mid14 RETLW 0xFF85 keeps the low byte:
// 0x3400 | 0x85 = 0x3485. High16 MOVLR 0x1F keeps 0xF in bits 4-7, giving 0xBAF0. High16 BSF bit 9
// becomes 9 & 7 = 1 in bits 8-10: 0x8000 | 0x100 | 0x04 = 0x8104.
const Built kLinkerWords[] = {
    {Mid14, INST_BSF, 0x03, 5, 0x1683},   // bank bit in the status register
    {Mid14, INST_BCF, 0x03, 6, 0x1303},
    {Mid14, INST_BSF, 0x0A, 3, 0x158A},   // page bit in the high program counter
    {Mid14, INST_MOVLW, 0x12, -1, 0x3012},
    {Mid14, INST_MOVWF, 0x0A, -1, 0x008A},
    {Mid14, INST_RETLW, 0xFF85, -1, 0x3485},  // data byte arrives sign-extended
    {Mid14, INST_RETLW, 0x0000, -1, 0x3400},
    {Base12, INST_BSF, 0x04, 5, 0x5A4},
    {Base12, INST_BSF, 0x04, 6, 0x5C4},
    {Base12, INST_BCF, 0x03, 5, 0x4A3},
    {Base12, INST_RETLW, 0xFF85, -1, 0x885},
    {Base12, INST_MOVLW, 0x1F, -1, 0xC1F},
    {Base12, INST_MOVWF, 0x04, -1, 0x024},
    {High16, INST_MOVLR, 2, -1, 0xBA20},
    {High16, INST_MOVLR, 0x1F, -1, 0xBAF0},  // four bits only
    {High16, INST_MOVLB, 2, -1, 0xB802},
    {High16, INST_MOVLB, 0xFF, -1, 0xB80F},
    {High16, INST_MOVLW, 0x12, -1, 0xB012},
    {High16, INST_MOVWF, 3, -1, 0x0103},
    {High16, INST_BSF, 0x04, 9, 0x8104},  // bit number cut to 3 bits
    {High16, INST_RETLW, 0xFF85, -1, 0xB685},
    {Enh16, INST_RETLW, 0xFF80, -1, 0x0C80},
    {Enh16, INST_MOVLB, 0x0F, -1, 0x010F},
    {Enh16, INST_BSF, 0x80, 7, 0x8E80},
};

// Each expected word is reached two ways: the setters applied to a zero word, and buildWord. It is
// also decoded back to its own type.
TEST(MginstBuild, LinkerWords) {
  for (const Built& b : kLinkerWords) {
    uint16_t word = 0;
    setInstType(&word, b.type, b.family);
    setOperandOne(&word, b.one, b.family);
    if (b.two >= 0) setOperandTwo(&word, static_cast<uint32_t>(b.two), b.family);
    EXPECT_EQ(word, b.expected) << getInstName(b.type) << " family " << b.family;
    EXPECT_EQ(getInstType(word, b.family), b.type);
    EXPECT_EQ(buildWord(b.type, b.family, b.one, b.two >= 0 ? uint32_t(b.two) : 0), b.expected)
        << getInstName(b.type) << " family " << b.family;
  }
}

// From a zero word every type reads back as itself, except the TRIS words that
// share their block with exact-word types.
TEST(MginstBuild, SetTypeOnZeroWordRoundTrips) {
  for (InstSet family : kFamilies) {
    for (InstType type : typesOf(family)) {
      uint16_t word = 0;
      setInstType(&word, type, family);
      // Passing extended mode 1 makes Enh16's extended-only types count as valid, so the bare
      // opcode of every accepted type must be a legal word.
      ASSERT_TRUE(isOpcodeValid(word, family, 1)) << getInstName(type);
      const InstType expected = (type == INST_TRIS) ? INST_NOP : type;
      EXPECT_EQ(getInstType(word, family), expected) << getInstName(type) << " family " << family;
    }
  }
}

// One setter applied to a starting word. value holds an InstType for TYPE and an operand value
// otherwise.
struct Edit {
  InstSet family;
  uint16_t before;
  enum { TYPE, ONE, TWO, THREE } what;
  uint32_t value;  // type or operand value
  uint16_t after;
};

// setInstType rewrites only the bits the type fixes, and setters mask to their field. Base12 0x0A7
// to TRIS keeps only the 3-bit register field, 0xA7 & 7 = 7, giving 0x007. Mid14 0x2000 with
// 0xFFFF keeps 0x7FF. Enh16 ADDFSR puts the FSR number in bits 6-7, so 5 & 3 = 1 gives 0x40 and 3
// gives 0xC0.
const Edit kEdits[] = {
    // Mid14
    {Mid14, 0x2345, Edit::TYPE, INST_MOVLW, 0x3345},  // bits 8-9 free
    {Mid14, 0x3FFF, Edit::TYPE, INST_CLRWDT, 0x0064},
    {Mid14, 0xFFFF, Edit::TYPE, INST_NOP, 0xC060},
    {Mid14, 0x0006, Edit::TYPE, INST_TRIS, 0x0066},   // register number placed first
    {Mid14, 0x0060, Edit::ONE, 6, 0x0060},            // 0x0060 is NOP: no operand
    {Mid14, 0x3000, Edit::ONE, 0x1FF, 0x30FF},
    {Mid14, 0x2000, Edit::ONE, 0xFFFF, 0x27FF},
    {Mid14, 0xE000, Edit::ONE, 0x0001, 0xE001},       // bits 14-15 kept
    {Mid14, 0x0008, Edit::ONE, 0x1234, 0x0008},       // RETURN
    {Mid14, 0x1400, Edit::TWO, 9, 0x1480},
    {Mid14, 0x0180, Edit::TWO, 1, 0x0180},            // CLRF has no operand two
    {Mid14, 0x0700, Edit::TWO, 3, 0x0780},
    {Mid14, 0x0780, Edit::THREE, 0xFFFF, 0x0780},
    {Mid14, 0xC061, Edit::ONE, 7, 0xC067},
    // Base12
    {Base12, 0x003, Edit::TYPE, INST_TRIS, 0x003},  // still SLEEP
    {Base12, 0x0A7, Edit::TYPE, INST_TRIS, 0x007},
    {Base12, 0xF025, Edit::TYPE, INST_MOVLW, 0xFC25},
    {Base12, 0x0ABC, Edit::TYPE, INST_XORLW, 0x0FBC},
    {Base12, 0xA00, Edit::ONE, 0x3FF, 0xBFF},
    {Base12, 0x005, Edit::ONE, 0x12, 0x002},          // TRIS 2 is OPTION
    {Base12, 0x800, Edit::ONE, 0xFF85, 0x885},
    {Base12, 0xF800, Edit::ONE, 0x85, 0xF885},
    {Base12, 0x400, Edit::TWO, 9, 0x420},
    {Base12, 0x1FF, Edit::TWO, 2, 0x1DF},
    {Base12, 0x060, Edit::TWO, 1, 0x060},
    // High16
    {High16, 0xBB2F, Edit::TYPE, INST_MOVLB, 0xB82F},
    {High16, 0x1234, Edit::TYPE, INST_CALL, 0xF234},
    {High16, 0x1234, Edit::TYPE, INST_CLRWDT, 0x0004},
    {High16, 0xC000, Edit::ONE, 0xFFFF, 0xDFFF},
    {High16, 0xBB00, Edit::ONE, 0x1F, 0xBBF0},        // bits 0-3 and 8 kept
    {High16, 0xBA0F, Edit::ONE, 0x1, 0xBA1F},
    {High16, 0xB600, Edit::ONE, 0xFF85, 0xB685},
    {High16, 0x8000, Edit::TWO, 9, 0x8100},
    {High16, 0x6000, Edit::TWO, 0x3F, 0x7F00},
    {High16, 0x0100, Edit::TWO, 5, 0x0100},
    {High16, 0xA800, Edit::THREE, 0x12, 0xA812},
    {High16, 0xA000, Edit::THREE, 0x12, 0xA000},      // TLRD: f is operand two
    {High16, 0xA000, Edit::TWO, 0x1FF, 0xA0FF},
    {High16, 0xA000, Edit::ONE, 3, 0xA200},
    {High16, 0x4000, Edit::ONE, 0x0A, 0x4A00},        // MOVPF: p first
    // Enh16
    {Enh16, 0x1234, Edit::TYPE, INST_BCF, 0x9234},
    {Enh16, 0x0123, Edit::TYPE, INST_WORD2, 0xF123},
    {Enh16, 0x1234, Edit::TYPE, INST_NOP, 0x0000},
    {Enh16, 0x00C0, Edit::TYPE, INST_ADDFSR, 0xE8C0},  // FSR 3 makes ADDULNK
    {Enh16, 0xE800, Edit::ONE, 5, 0xE840},
    {Enh16, 0xE800, Edit::ONE, 3, 0xE8C0},
    {Enh16, 0xE900, Edit::ONE, 7, 0xE9C0},
    {Enh16, 0xC123, Edit::TWO, 0xFFFF, 0xC123},        // MOVFF operand two is in word two
    {Enh16, 0xEB05, Edit::TWO, 0xFFFF, 0xEB05},
    {Enh16, 0xEE00, Edit::TWO, 0xFFFF, 0xEE0F},        // LFSR literal high bits
    {Enh16, 0xEE00, Edit::ONE, 2, 0xEE20},
    {Enh16, 0x2400, Edit::THREE, 1, 0x2500},
    {Enh16, 0x2400, Edit::TWO, 3, 0x2600},
    {Enh16, 0x9000, Edit::TWO, 0xF, 0x9E00},
    {Enh16, 0xEC00, Edit::TWO, 1, 0xED00},
    {Enh16, 0xE200, Edit::ONE, 0xFFFF, 0xE2FF},
    {Enh16, 0xD000, Edit::ONE, 0xFFFF, 0xD7FF},
    {Enh16, 0x0010, Edit::ONE, 3, 0x0011},
    {Enh16, 0x0004, Edit::ONE, 3, 0x0004},
};

// Each row edits a copy of before, so the rows do not affect one another.
TEST(MginstBuild, TypeAndOperandEdits) {
  for (const Edit& e : kEdits) {
    uint16_t word = e.before;
    switch (e.what) {
      case Edit::TYPE: setInstType(&word, InstType(e.value), e.family); break;
      case Edit::ONE: setOperandOne(&word, e.value, e.family); break;
      case Edit::TWO: setOperandTwo(&word, e.value, e.family); break;
      case Edit::THREE: setOperandThree(&word, e.value, e.family); break;
    }
    EXPECT_EQ(word, e.after) << "family " << e.family << " before 0x" << std::hex << e.before
                             << " edit " << int(e.what) << " value 0x" << e.value;
  }
}

// Expected type and all three operand readings of one word; a missing operand reads 0.
struct Read {
  InstSet family;
  uint16_t word;
  InstType type;
  uint16_t one, two, three;
};

// Examples: Mid14 0xC900 decodes as COMF with f 0, since bits 14-15 do not take part. The exact
// words 0x0060 (NOP) and 0x0062 (OPTION) win over the TRIS block around them. High16 MOVFP 0x6A34
// gives f = 0x34 from bits 0-7 and p = 0x6A & 0x1F = 0x0A, while MOVPF lists p first.
const Read kReads[] = {
    {Mid14, 0x0000, INST_NOP, 0, 0, 0},         {Mid14, 0x0020, INST_NOP, 0, 0, 0},
    {Mid14, 0x0040, INST_NOP, 0, 0, 0},         {Mid14, 0x0060, INST_NOP, 0, 0, 0},
    {Mid14, 0x0062, INST_OPTION, 0, 0, 0},      {Mid14, 0x0061, INST_TRIS, 1, 0, 0},
    {Mid14, 0x0065, INST_TRIS, 5, 0, 0},        {Mid14, 0x0067, INST_TRIS, 7, 0, 0},
    {Mid14, 0x01A0, INST_CLRF, 0x20, 0, 0},     {Mid14, 0xC900, INST_COMF, 0, 0, 0},
    {Mid14, 0x1683, INST_BSF, 3, 5, 0},         {Mid14, 0x3FFF, INST_ADDLW, 0xFF, 0, 0},
    {Base12, 0x000, INST_NOP, 0, 0, 0},         {Base12, 0x004, INST_CLRWDT, 0, 0, 0},
    {Base12, 0x005, INST_TRIS, 5, 0, 0},        {Base12, 0x040, INST_CLRW, 0, 0, 0},
    {Base12, 0xF025, INST_MOVWF, 5, 0, 0},      {Base12, 0x5A4, INST_BSF, 4, 5, 0},
    {High16, 0x0001, INST_STOP, 0, 0, 0},       {High16, 0x000E, INST_PAUSE, 0, 0, 0},
    {High16, 0x3400, INST_MULWF, 0, 0, 0},      {High16, 0xBC00, INST_MULLW, 0, 0, 0},
    {High16, 0xBB2F, INST_MOVLR, 2, 0, 0},      {High16, 0x6A34, INST_MOVFP, 0x34, 0x0A, 0},
    {High16, 0x4A34, INST_MOVPF, 0x0A, 0x34, 0}, {High16, 0xAB12, INST_TABLRD, 1, 1, 0x12},
    {High16, 0xA3FF, INST_TLRD, 1, 0xFF, 0},    {High16, 0xF234, INST_CALL, 0x1234, 0, 0},
    {Enh16, 0x0000, INST_NOP, 0, 0, 0},         {Enh16, 0xFFFF, INST_WORD2, 0xFFF, 0, 0},
    {Enh16, 0xE8C5, INST_ADDULNK, 5, 0, 0},     {Enh16, 0xE8BF, INST_ADDFSR, 2, 0x3F, 0},
    {Enh16, 0xE2FF, INST_BC, 0xFF, 0, 0},       {Enh16, 0x01FF, INST_MOVLB, 0xFF, 0, 0},
    {Enh16, 0xC123, INST_MOVFF, 0x123, 0, 0},   {Enh16, 0xEE12, INST_LFSR, 1, 2, 0},
    {Enh16, 0xED05, INST_CALL, 5, 1, 0},        {Enh16, 0x2705, INST_ADDWF, 5, 1, 1},
    {Enh16, 0x9705, INST_BCF, 5, 3, 1},         {Enh16, 0x6B05, INST_CLRF, 5, 1, 0},
    {Enh16, 0x0011, INST_RETFIE, 1, 0, 0},      {Enh16, 0x0013, INST_RETURN, 1, 0, 0},
};

// All three getters are checked for every word, including operands the type lacks, which must read
// 0.
TEST(MginstRead, TypesAndOperands) {
  for (const Read& r : kReads) {
    EXPECT_EQ(getInstType(r.word, r.family), r.type) << std::hex << r.word;
    EXPECT_EQ(getOperandOne(r.word, r.family), r.one) << std::hex << r.word;
    EXPECT_EQ(getOperandTwo(r.word, r.family), r.two) << std::hex << r.word;
    EXPECT_EQ(getOperandThree(r.word, r.family), r.three) << std::hex << r.word;
  }
}

// Per family: how many types it has, and how many have operand one, two, three
// and a second word.
struct Shape {
  InstSet family;
  int types, one, two, three, word2;
};

// Columns are: type count, then how many types have operand one, two, three and a second word.
// Only Enh16 has second words.
TEST(MginstQueries, OperandCountsPerFamily) {
  const Shape shapes[] = {
      {Mid14, 37, 30, 18, 0, 0},
      {Base12, 33, 28, 18, 0, 0},
      {High16, 61, 53, 34, 2, 0},
      {Enh16, 90, 68, 42, 26, 6},
  };
  for (const Shape& s : shapes) {
    const auto types = typesOf(s.family);
    int one = 0, two = 0, three = 0, word2 = 0;
    for (InstType t : types) {
      one += hasOperandOne(t, s.family);
      two += hasOperandTwo(t, s.family);
      three += hasOperandThree(t, s.family);
      word2 += hasWord2(t, s.family);
      // The indexed form is zero-based: index 1 means operand two.
      EXPECT_EQ(hasOperand(t, s.family, 1), hasOperandTwo(t, s.family));
      if (s.family != Enh16) {
        EXPECT_EQ(getWord2Arg(t, s.family), -1);
        EXPECT_EQ(getWord2Reloct(t, s.family), -1);
      }
      // No type in any family gives operand three a relocation kind.
      EXPECT_EQ(getOperandThreeReloct(t, s.family), -1);
    }
    EXPECT_EQ(static_cast<int>(types.size()), s.types) << s.family;
    EXPECT_EQ(one, s.one) << s.family;
    EXPECT_EQ(two, s.two) << s.family;
    EXPECT_EQ(three, s.three) << s.family;
    EXPECT_EQ(word2, s.word2) << s.family;
  }
}

// Enh16 relocation kinds of operands one and two and of the second word, and the
// operand that the second word carries.
struct Enh16Kinds {
  InstType type;
  int one, two, word2, word2Arg;
};

// word2Arg is reported even for types without a second word, as RCALL, TRAP and TRET show with 0.
// hasWord2, not word2Arg, tells whether a second word exists.
const Enh16Kinds kEnh16Kinds[] = {
    {INST_ADDWF, RELOCT_F, -1, -1, -1},
    {INST_CLRF, RELOCT_F, -1, -1, -1},
    {INST_ADDLW, RELOCT_F, -1, -1, -1},
    {INST_BNZ, RELOCT_CONDBRA, -1, -1, -1},
    {INST_BRA, RELOCT_BRA, -1, -1, -1},
    {INST_RCALL, RELOCT_BRA, -1, -1, 0},
    {INST_CALL, RELOCT_CALL, -1, RELOCT_CALL2, 1},
    {INST_GOTO, RELOCT_GOTO, -1, RELOCT_CALL2, 1},
    {INST_LFSR, -1, RELOCT_LFSR1, RELOCT_LFSR2, 2},
    {INST_MOVFF, RELOCT_FF1, -1, RELOCT_FF2, 2},
    {INST_MOVSF, -1, -1, RELOCT_FF2, 2},
    {INST_MOVSS, -1, -1, -1, 2},
    {INST_MOVLB, RELOCT_MOVLB, -1, -1, -1},
    {INST_PUSHL, RELOCT_LOW, -1, -1, -1},
    {INST_ADDFSR, -1, -1, -1, -1},
    {INST_RETURN, -1, -1, -1, -1},
    {INST_TRAP, -1, -1, -1, 0},
    {INST_TRET, -1, -1, -1, 0},
    {INST_WORD2, -1, -1, -1, -1},
};

TEST(MginstQueries, RelocationKindsAndSecondWords) {
  for (InstType t : typesOf(Mid14)) EXPECT_EQ(getOperandOneReloct(t, Mid14), -1);
  for (InstType t : typesOf(Base12)) EXPECT_EQ(getOperandReloct(t, Base12, 0), -1);
  // Outside Enh16, High16 ADDLW is the only type with a relocation kind on operand one.
  for (InstType t : typesOf(High16))
    EXPECT_EQ(getOperandOneReloct(t, High16), t == INST_ADDLW ? RELOCT_F : -1);
  EXPECT_EQ(getOperandReloct(INST_MOVFP, High16, 1), -1);

  for (const Enh16Kinds& k : kEnh16Kinds) {
    EXPECT_EQ(getOperandOneReloct(k.type, Enh16), k.one) << getInstName(k.type);
    EXPECT_EQ(getOperandTwoReloct(k.type, Enh16), k.two) << getInstName(k.type);
    EXPECT_EQ(getWord2Reloct(k.type, Enh16), k.word2) << getInstName(k.type);
    EXPECT_EQ(getWord2Arg(k.type, Enh16), k.word2Arg) << getInstName(k.type);
  }
  // MOVFF reports operand two as present even though its field lies in the second word and reads 0
  // from the first.
  EXPECT_EQ(hasOperandTwo(INST_MOVFF, Enh16), 1);
  EXPECT_EQ(hasOperandThree(INST_MOVFF, Enh16), 0);
}

struct Lookup {
  const char* text;
  InstSet family;
  int extended;
  InstType found;  // INST_INVALID: not found
};

// Case is ignored but the whole name must match: "MOVLW ", "ADDW", "ADDWFX" and the empty string
// all fail. PUSHL is found in Enh16 only with the extended flag set.
const Lookup kLookups[] = {
    {"addwf", Mid14, 0, INST_ADDWF},   {"AddWf", High16, 0, INST_ADDWF},
    {"aDDWF", Base12, 0, INST_ADDWF},  {"ADDWF", Enh16, 0, INST_ADDWF},
    {"tris", Mid14, 0, INST_TRIS},     {"MOVLB", Mid14, 0, INST_INVALID},
    {"ADDWFC", Mid14, 0, INST_INVALID}, {"BRA", Mid14, 0, INST_INVALID},
    {"mOvLw", Base12, 0, INST_MOVLW},  {"MOVLW ", Base12, 0, INST_INVALID},
    {"ADDLW", Base12, 0, INST_INVALID}, {"TLRD", Base12, 0, INST_INVALID},
    {"tablwt", High16, 0, INST_TABLWT}, {"TRIS", High16, 0, INST_INVALID},
    {"MOVFF", High16, 0, INST_INVALID}, {"movff", Enh16, 0, INST_MOVFF},
    {"movff", Enh16, 1, INST_MOVFF},   {"pushl", Enh16, 1, INST_PUSHL},
    {"pushl", Enh16, 0, INST_INVALID}, {"word2", Enh16, 0, INST_WORD2},
    {"TRIS", Enh16, 1, INST_INVALID},  {"CLRW", Enh16, 1, INST_INVALID},
    {"", Mid14, 0, INST_INVALID},      {"ADDW", Mid14, 0, INST_INVALID},
    {"ADDWFX", Mid14, 0, INST_INVALID},
};

TEST(MginstLookup, Mnemonics) {
  for (const Lookup& l : kLookups) {
    // The value 77 is a marker: a failed lookup must leave *type unchanged.
    InstType type = InstType(77);  // a failed lookup leaves this alone
    const int found = mnemonic2type(l.text, &type, l.family, l.extended);
    EXPECT_EQ(found, l.found != INST_INVALID) << l.text << " family " << l.family;
    EXPECT_EQ(type, found ? l.found : InstType(77)) << l.text;
  }
  for (InstSet family : kFamilies) {
    // BANKSEL and PAGESEL have names in getInstName, but no family's lookup accepts them in any
    // case.
    for (const char* pseudo : {"BANKSEL", "PAGESEL", "banksel"}) {
      InstType type = INST_INVALID;
      EXPECT_EQ(mnemonic2type(pseudo, &type, family, 1), 0);
    }
  }
  int plain = 0;
  for (int t = INST_ADDFSR; t <= INST_XORWF; ++t) {
    InstType type = INST_INVALID;
    plain += mnemonic2type(getInstName(InstType(t)), &type, Enh16, 0);
  }
  // Plain mode accepts 82 of the 90 types that extended mode accepts, so 8 Enh16 types are
  // extended-only.
  EXPECT_EQ(plain, 82);
}

// The dispatchers reach the operations that carry the family's name.
TEST(MginstPerFamily, OperationsCarryTheFamilyTag) {
  EXPECT_EQ(getInstType_Mid14(0x0066), INST_TRIS);
  EXPECT_EQ(getOperandOne_Base12(0x005), 5);
  uint16_t word = 0;
  setInstType_High16(&word, INST_MOVLR);
  setOperandOne_High16(&word, 2);
  EXPECT_EQ(word, 0xBA20);
  // Word 0x0014 is a valid Enh16 opcode only in extended mode.
  EXPECT_EQ(isOpcodeValid_Enh16(0x0014, 0), 0);
  EXPECT_EQ(isOpcodeValid_Enh16(0x0014, 1), 1);
  EXPECT_EQ(getWord2Arg_Enh16(INST_RCALL), 0);
  uint8_t count = 0;
  // Operand one 0x05 with the second word's 12-bit field 0x001 as high bits gives word address
  // 0x105, printed as byte address 0x20a. The trailing 0x0 is operand two, bit 8 of the first
  // word. The address 0x100 does not enter the target.
  EXPECT_STREQ(disasm_Enh16(0x100, 0xEC05, 0xF001, &count, 0), "CALL      0x20a,0x0");
  // EXPECT_EQ on two const char* compares the pointers, not the text. It holds when both calls
  // return the same per-family buffer.
  EXPECT_EQ(disasm_Base12(0, 0x5A4, 0, &count), disasm(0, 0, 0, &count, Base12, 0));
  InstType type = INST_INVALID;
  EXPECT_EQ(mnemonic2type_Mid14("tris", &type), 1);
  EXPECT_EQ(type, INST_TRIS);
}

}  // namespace
