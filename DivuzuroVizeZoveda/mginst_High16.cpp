// High16: the older core with 16-bit program words. No two rows share a word, so
// the decoder tries them in table order.
#include "DivuzuroVizeZoveda/mginst_family.h"

namespace {

using mginst::bits;
using mginst::Field;
using mginst::InstRow;

constexpr Field F = bits(0, 7);    // file register
constexpr Field D = bits(8, 8);    // destination, and the one-bit field of CLRF, DAW, NEGW, SETF
constexpr Field B = bits(8, 10);   // bit number
constexpr Field K = bits(0, 7);    // literal
constexpr Field P = bits(8, 12);   // peripheral register
constexpr Field A = bits(0, 12);   // program address
constexpr Field S9 = bits(9, 9);   // table selectors
constexpr Field S8 = bits(8, 8);

// Operand order is not bit order for MOVPF, TLRD, TLWT, TABLRD and TABLWT.
constexpr std::array<InstRow, 61> kRows{{
    {INST_ADDLW, 0xB100, 0xFF00, {K}, 0, {RELOCT_F, mginst::NO_RELOC, mginst::NO_RELOC}},
    {INST_ADDWF, 0x0E00, 0xFE00, {F, D}},
    {INST_ADDWFC, 0x1000, 0xFE00, {F, D}},
    {INST_ANDLW, 0xB500, 0xFF00, {K}},
    {INST_ANDWF, 0x0A00, 0xFE00, {F, D}},
    {INST_BCF, 0x8800, 0xF800, {F, B}},
    {INST_BSF, 0x8000, 0xF800, {F, B}},
    {INST_BTFSC, 0x9800, 0xF800, {F, B}},
    {INST_BTFSS, 0x9000, 0xF800, {F, B}},
    {INST_BTG, 0x3800, 0xF800, {F, B}},
    {INST_CALL, 0xE000, 0xE000, {A}},
    {INST_CLRF, 0x2800, 0xFE00, {F, D}},
    {INST_CLRWDT, 0x0004, 0xFFFF},
    {INST_COMF, 0x1200, 0xFE00, {F, D}},
    {INST_CPFSEQ, 0x3100, 0xFF00, {F}},
    {INST_CPFSGT, 0x3200, 0xFF00, {F}},
    {INST_CPFSLT, 0x3000, 0xFF00, {F}},
    {INST_DAW, 0x2E00, 0xFE00, {F, D}},
    {INST_DCFSNZ, 0x2600, 0xFE00, {F, D}},
    {INST_DECF, 0x0600, 0xFE00, {F, D}},
    {INST_DECFSZ, 0x1600, 0xFE00, {F, D}},
    {INST_GOTO, 0xC000, 0xE000, {A}},
    {INST_INCF, 0x1400, 0xFE00, {F, D}},
    {INST_INCFSZ, 0x1E00, 0xFE00, {F, D}},
    {INST_INFSNZ, 0x2400, 0xFE00, {F, D}},
    {INST_IORLW, 0xB300, 0xFF00, {K}},
    {INST_IORWF, 0x0800, 0xFE00, {F, D}},
    {INST_LCALL, 0xB700, 0xFF00, {K}},
    {INST_LOG, 0x0008, 0xFFFF},
    {INST_MOVFP, 0x6000, 0xE000, {F, P}},
    {INST_MOVLB, 0xB800, 0xFF00, {bits(0, 3)}},  // bits 4-7 free
    {INST_MOVLR, 0xBA00, 0xFE00, {bits(4, 7)}},  // bits 0-3 and 8 free
    {INST_MOVLW, 0xB000, 0xFF00, {K}},
    {INST_MOVPF, 0x4000, 0xE000, {P, F}},
    {INST_MOVWF, 0x0100, 0xFF00, {F}},
    {INST_MULLW, 0xBC00, 0xFF00, {K}},
    {INST_MULWF, 0x3400, 0xFF00, {F}},
    {INST_NEGW, 0x2C00, 0xFE00, {F, D}},
    {INST_NOP, 0x0000, 0xFFFF},
    {INST_PAUSE, 0x000E, 0xFFFF},
    {INST_RETFIE, 0x0005, 0xFFFF},
    {INST_RETLW, 0xB600, 0xFF00, {K}},
    {INST_RETURN, 0x0002, 0xFFFF},
    {INST_RLCF, 0x1A00, 0xFE00, {F, D}},
    {INST_RLNCF, 0x2200, 0xFE00, {F, D}},
    {INST_RRCF, 0x1800, 0xFE00, {F, D}},
    {INST_RRNCF, 0x2000, 0xFE00, {F, D}},
    {INST_SETF, 0x2A00, 0xFE00, {F, D}},
    {INST_SLEEP, 0x0003, 0xFFFF},
    {INST_STOP, 0x0001, 0xFFFF},
    {INST_SUBLW, 0xB200, 0xFF00, {K}},
    {INST_SUBWF, 0x0400, 0xFE00, {F, D}},
    {INST_SUBWFB, 0x0200, 0xFE00, {F, D}},
    {INST_SWAPF, 0x1C00, 0xFE00, {F, D}},
    {INST_TABLRD, 0xA800, 0xFC00, {S9, S8, F}},
    {INST_TABLWT, 0xAC00, 0xFC00, {S9, S8, F}},
    {INST_TLRD, 0xA000, 0xFC00, {S9, F}},  // bit 8 free
    {INST_TLWT, 0xA400, 0xFC00, {S9, F}},  // bit 8 free
    {INST_TSTFSZ, 0x3300, 0xFF00, {F}},
    {INST_XORLW, 0xB400, 0xFF00, {K}},
    {INST_XORWF, 0x0C00, 0xFE00, {F, D}},
}};

constexpr auto kDecodeOrder = mginst::tableOrder<61>();

}  // namespace

MGINST_DEFINE_FAMILY(High16, kRows, kDecodeOrder)
MGINST_DEFINE_PLAIN_MODE(High16)
