// Enh16: the enhanced core with 16-bit program words, two-word instructions
// (the second word is a WORD2 of its own) and an extended instruction set that
// only validation, disassembly and mnemonic lookup switch on and off.
#include "DivuzuroVizeZoveda/mginst_family.h"

namespace {

using mginst::bits;
using mginst::Field;
using mginst::Form;
using mginst::InstRow;

// Eight bits of file address in every byte-oriented row. K reads the same bits, so operand one is
// the same value whichever name a row uses.
constexpr Field F = bits(0, 7);     // file register
// D at bit 9 and A at bit 8 sit just above f: ADDWF 0x2635 has d = 1, a = 0 and f = 0x35.
constexpr Field D = bits(9, 9);     // destination
constexpr Field A = bits(8, 8);     // access bit
// B takes bits 9 to 11, overlapping D, which bit rows never have. BCF 0x9A35 decodes as f = 0x35,
// b = 5, a = 0. In extended mode it disassembles as [0x35],0x5 because f is below 0x60 with a = 0;
// otherwise it disassembles as 0x35,0x5,0x0.
constexpr Field B = bits(9, 11);    // bit number
constexpr Field K = bits(0, 7);     // literal, short displacement, low address bits
// K6 and FSR split the low byte of ADDFSR and SUBFSR. So 0xE845 is ADDFSR with FSR 1 and literal
// 5, while 0xE8C5 decodes as ADDULNK with K6 = 5.
constexpr Field K6 = bits(0, 5);    // FSR literal
constexpr Field FSR = bits(6, 7);   // ADDFSR and SUBFSR register number
// RETFIE and RETURN leave bit 0 out of their masks so that it reads as this one-bit operand:
// 0x0013 is RETURN with s = 1.
constexpr Field S0 = bits(0, 0);    // fast return
// WORD2's row matches any word whose top four bits are all set and keeps the other twelve in this
// field. Disassembly then takes a second word's payload through the first word's word2Mask.
constexpr Field F12 = bits(0, 11);  // MOVFF source, WORD2 field
// MOVSF and MOVSS differ only in bit 7, which their masks fix, so a seven-bit offset is all that
// remains.
constexpr Field O7 = bits(0, 6);    // MOVSF and MOVSS source offset
constexpr Field W2 = mginst::inWord2;

constexpr int8_t NO = mginst::NO_RELOC;
constexpr int8_t R_F = RELOCT_F;
constexpr int8_t R_BC = RELOCT_CONDBRA;

constexpr Form OPS = Form::Operands;
constexpr Form FREG = Form::File;
// BC 0xE2FE at byte address 0x100 has field 0xFE, which the 0x80 sign bit turns into -2 words. The
// text therefore shows the target 0x100 + 2 - 4 = 0xfe.
constexpr Form BRANCH = Form::Branch;

// type, opcode, mask, operands, second-word field, relocation kinds of operands one
// to three, of the second word, operand in the second word, text form, extended only
constexpr std::array<InstRow, 90> kRows{{
    {INST_ADDFSR, 0xE800, 0xFF00, {FSR, K6}, 0, {NO, NO, NO}, NO, -1, OPS, true},
    {INST_ADDLW, 0x0F00, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_ADDULNK, 0xE8C0, 0xFFC0, {K6}, 0, {NO, NO, NO}, NO, -1, OPS, true},
    {INST_ADDWF, 0x2400, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_ADDWFC, 0x2000, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_ANDLW, 0x0B00, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_ANDWF, 0x1400, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_BC, 0xE200, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BCF, 0x9000, 0xF000, {F, B, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_BN, 0xE600, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BNC, 0xE300, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BNN, 0xE700, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BNOV, 0xE500, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BNZ, 0xE100, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BOV, 0xE400, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_BRA, 0xD000, 0xF800, {bits(0, 10)}, 0, {RELOCT_BRA, NO, NO}, NO, -1, BRANCH},
    {INST_BSF, 0x8000, 0xF000, {F, B, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_BTFSC, 0xB000, 0xF000, {F, B, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_BTFSS, 0xA000, 0xF000, {F, B, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_BTG, 0x7000, 0xF000, {F, B, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_BZ, 0xE000, 0xFF00, {K}, 0, {R_BC, NO, NO}, NO, -1, BRANCH},
    {INST_CALL, 0xEC00, 0xFE00, {K, bits(8, 8)}, 0xFFF, {RELOCT_CALL, NO, NO}, RELOCT_CALL2, 1,
     Form::FarAddress},
    {INST_CALLW, 0x0014, 0xFFFF, {}, 0, {NO, NO, NO}, NO, -1, OPS, true},
    {INST_CLRF, 0x6A00, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_CLRWDT, 0x0004, 0xFFFF},
    {INST_COMF, 0x1C00, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_CPFSEQ, 0x6200, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_CPFSGT, 0x6400, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_CPFSLT, 0x6000, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_DAW, 0x0007, 0xFFFF},
    {INST_DCFSNZ, 0x4C00, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_DECF, 0x0400, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_DECFSZ, 0x2C00, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_GOTO, 0xEF00, 0xFF00, {K}, 0xFFF, {RELOCT_GOTO, NO, NO}, RELOCT_CALL2, 1,
     Form::FarAddress},
    {INST_HALT, 0x0001, 0xFFFF},
    {INST_INCF, 0x2800, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_INCFSZ, 0x3C00, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_INFSNZ, 0x4800, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_IORLW, 0x0900, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_IORWF, 0x1000, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_LFSR, 0xEE00, 0xFFC0, {bits(4, 5), bits(0, 3)}, 0xFF, {NO, RELOCT_LFSR1, NO},
     RELOCT_LFSR2, 2, Form::Pair},
    {INST_LOG, 0x0021, 0xFFFF},
    {INST_MOVF, 0x5000, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_MOVFF, 0xC000, 0xF000, {F12, W2}, 0xFFF, {RELOCT_FF1, NO, NO}, RELOCT_FF2, 2, Form::Pair},
    {INST_MOVLB, 0x0100, 0xFF00, {K}, 0, {RELOCT_MOVLB, NO, NO}},
    {INST_MOVLW, 0x0E00, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_MOVSF, 0xEB00, 0xFF80, {O7, W2}, 0xFFF, {NO, NO, NO}, RELOCT_FF2, 2, Form::OffsetPair,
     true},
    {INST_MOVSS, 0xEB80, 0xFF80, {O7, W2}, 0x7F, {NO, NO, NO}, NO, 2, Form::Offsets, true},
    {INST_MOVWF, 0x6E00, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_MULLW, 0x0D00, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_MULWF, 0x0200, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_NEGF, 0x6C00, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_NOP, 0x0000, 0xFFFF},
    {INST_PAUSE, 0x0022, 0xFFFF},
    {INST_POP, 0x0006, 0xFFFF},
    {INST_PUSH, 0x0005, 0xFFFF},
    {INST_PUSHL, 0xEA00, 0xFF00, {K}, 0, {RELOCT_LOW, NO, NO}, NO, -1, OPS, true},
    {INST_RCALL, 0xD800, 0xF800, {bits(0, 10)}, 0, {RELOCT_BRA, NO, NO}, NO, 0, BRANCH},
    {INST_RESET, 0x00FF, 0xFFFF},
    {INST_RETFIE, 0x0010, 0xFFFE, {S0}},
    {INST_RETLW, 0x0C00, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_RETURN, 0x0012, 0xFFFE, {S0}},
    {INST_RLCF, 0x3400, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_RLNCF, 0x4400, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_RRCF, 0x3000, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_RRNCF, 0x4000, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_SETF, 0x6800, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_SLEEP, 0x0003, 0xFFFF},
    {INST_STOP, 0x0020, 0xFFFF},
    {INST_SUBFSR, 0xE900, 0xFF00, {FSR, K6}, 0, {NO, NO, NO}, NO, -1, OPS, true},
    {INST_SUBFWB, 0x5400, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_SUBLW, 0x0800, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_SUBULNK, 0xE9C0, 0xFFC0, {K6}, 0, {NO, NO, NO}, NO, -1, OPS, true},
    {INST_SUBWF, 0x5C00, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_SUBWFB, 0x5800, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_SWAPF, 0x3800, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_TBLRD, 0x0008, 0xFFFF},
    {INST_TBLRDPOSTDEC, 0x000A, 0xFFFF},
    {INST_TBLRDPOSTINC, 0x0009, 0xFFFF},
    {INST_TBLRDPREINC, 0x000B, 0xFFFF},
    {INST_TBLWT, 0x000C, 0xFFFF},
    {INST_TBLWTPOSTDEC, 0x000E, 0xFFFF},
    {INST_TBLWTPOSTINC, 0x000D, 0xFFFF},
    {INST_TBLWTPREINC, 0x000F, 0xFFFF},
    {INST_TRAP, 0x00E0, 0xFFFF, {}, 0, {NO, NO, NO}, NO, 0},
    {INST_TRET, 0x00E1, 0xFFFF, {}, 0, {NO, NO, NO}, NO, 0},
    {INST_TSTFSZ, 0x6600, 0xFE00, {F, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
    {INST_WORD2, 0xF000, 0xF000, {F12}},
    {INST_XORLW, 0x0A00, 0xFF00, {K}, 0, {R_F, NO, NO}},
    {INST_XORWF, 0x1800, 0xFC00, {F, D, A}, 0, {R_F, NO, NO}, NO, -1, FREG},
}};

// Highest opcode first: ADDULNK and SUBULNK take the FSR-3 words of ADDFSR and
// SUBFSR.
constexpr auto kDecodeOrder = mginst::descendingOpcodeOrder(kRows);

}  // namespace

MGINST_DEFINE_FAMILY(Enh16, kRows, kDecodeOrder)

int isOpcodeValid_Enh16(uint16_t word, int extended) {
  // In non-extended mode, match skips extended-only rows, so 0x0014 (CALLW) and 0xE8C5 match
  // nothing and give 0, while extended mode accepts both. Each answer is cached per word and mode.
  return mginst::isValid(kFamily, word, extended);
}

const char* disasm_Enh16(uint32_t address, uint16_t word, uint16_t next, uint8_t* wordCount,
                         int extended) {
  // LFSR 0xEE12 with next 0xF034 prints FSR 0x1 and then (0x2 << 8) | 0x34 = 0x234, neither
  // bracketed because the Pair form brackets nothing.
  return mginst::disassemble(kFamily, address, word, next, wordCount, extended);
}

// Rows are searched in table order, skipping extended-only ones unless extended is nonzero. So
// "pushl" is found only in extended mode, while "word2" is found in either mode.
int mnemonic2type_Enh16(const char* text, InstType* type, int extended) {
  return mginst::lookup(kFamily, text, type, extended);
}
