// Mid14: 14-bit program words in the low bits of the 16-bit word; bits 14 and 15
// belong to no instruction.
#include "DivuzuroVizeZoveda/mginst_family.h"

namespace {

using mginst::bits;
using mginst::Field;
using mginst::InstRow;

constexpr Field F = bits(0, 6);   // file register
constexpr Field D = bits(7, 7);   // destination
constexpr Field B = bits(7, 9);   // bit number
constexpr Field K = bits(0, 7);   // literal
constexpr Field A = bits(0, 10);  // program address
constexpr Field R = bits(0, 2);   // TRIS register number

constexpr std::array<InstRow, 37> kRows{{
    {INST_ADDLW, 0x3E00, 0x3E00, {K}},  // bit 8 free
    {INST_ADDWF, 0x0700, 0x3F00, {F, D}},
    {INST_ANDLW, 0x3900, 0x3F00, {K}},
    {INST_ANDWF, 0x0500, 0x3F00, {F, D}},
    {INST_BCF, 0x1000, 0x3C00, {F, B}},
    {INST_BSF, 0x1400, 0x3C00, {F, B}},
    {INST_BTFSC, 0x1800, 0x3C00, {F, B}},
    {INST_BTFSS, 0x1C00, 0x3C00, {F, B}},
    {INST_CALL, 0x2000, 0x3800, {A}},
    {INST_CLRF, 0x0180, 0x3F80, {F}},
    {INST_CLRW, 0x0100, 0x3F80},  // bits 0-6 free
    {INST_CLRWDT, 0x0064, 0x3FFF},
    {INST_COMF, 0x0900, 0x3F00, {F, D}},
    {INST_DECF, 0x0300, 0x3F00, {F, D}},
    {INST_DECFSZ, 0x0B00, 0x3F00, {F, D}},
    {INST_GOTO, 0x2800, 0x3800, {A}},
    {INST_INCF, 0x0A00, 0x3F00, {F, D}},
    {INST_INCFSZ, 0x0F00, 0x3F00, {F, D}},
    {INST_IORLW, 0x3800, 0x3F00, {K}},
    {INST_IORWF, 0x0400, 0x3F00, {F, D}},
    {INST_MOVF, 0x0800, 0x3F00, {F, D}},
    {INST_MOVLW, 0x3000, 0x3C00, {K}},  // bits 8-9 free
    {INST_MOVWF, 0x0080, 0x3F80, {F}},
    {INST_NOP, 0x0000, 0x3F9F},  // bits 5-6 free
    {INST_OPTION, 0x0062, 0x3FFF},
    {INST_RETFIE, 0x0009, 0x3FFF},
    {INST_RETLW, 0x3400, 0x3C00, {K}},  // bits 8-9 free
    {INST_RETURN, 0x0008, 0x3FFF},
    {INST_RLF, 0x0D00, 0x3F00, {F, D}},
    {INST_RRF, 0x0C00, 0x3F00, {F, D}},
    {INST_SLEEP, 0x0063, 0x3FFF},
    {INST_SUBLW, 0x3C00, 0x3E00, {K}},  // bit 8 free
    {INST_SUBWF, 0x0200, 0x3F00, {F, D}},
    {INST_SWAPF, 0x0E00, 0x3F00, {F, D}},
    {INST_TRIS, 0x0060, 0x3FF8, {R}},
    {INST_XORLW, 0x3A00, 0x3F00, {K}},
    {INST_XORWF, 0x0600, 0x3F00, {F, D}},
}};

// TRIS shares 0x0060-0x0067 with NOP, OPTION, SLEEP and CLRWDT, which are tried
// first and keep their words.
constexpr auto kDecodeOrder = mginst::orderOf(kRows, std::array<InstType, 37>{
    INST_COMF,   INST_BTFSS, INST_MOVLW,  INST_IORWF,  INST_IORLW,  INST_INCFSZ, INST_INCF,
    INST_GOTO,   INST_MOVWF, INST_DECF,   INST_NOP,    INST_CLRWDT, INST_CLRW,   INST_CLRF,
    INST_CALL,   INST_BCF,   INST_BSF,    INST_BTFSC,  INST_DECFSZ, INST_ADDWF,  INST_ADDLW,
    INST_XORWF,  INST_XORLW, INST_OPTION, INST_SLEEP,  INST_TRIS,   INST_SWAPF,  INST_SUBWF,
    INST_MOVF,   INST_ANDWF, INST_ANDLW,  INST_RRF,    INST_RLF,    INST_RETURN, INST_RETLW,
    INST_RETFIE, INST_SUBLW,
});

}  // namespace

MGINST_DEFINE_FAMILY(Mid14, kRows, kDecodeOrder)
MGINST_DEFINE_PLAIN_MODE(Mid14)
