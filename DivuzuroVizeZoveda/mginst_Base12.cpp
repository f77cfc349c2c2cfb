// Base12: 12-bit program words in the low bits of the 16-bit word; bits 12 to 15
// belong to no instruction.
#include "DivuzuroVizeZoveda/mginst_family.h"

namespace {

using mginst::bits;
using mginst::Field;
using mginst::InstRow;

constexpr Field F = bits(0, 4);  // file register
constexpr Field D = bits(5, 5);  // destination
constexpr Field B = bits(5, 7);  // bit number
constexpr Field K = bits(0, 7);  // literal, and the CALL address

// In type order, which also tries NOP, OPTION, SLEEP and CLRWDT before the TRIS
// block that holds their words.
constexpr std::array<InstRow, 33> kRows{{
    {INST_ADDWF, 0x1C0, 0xFC0, {F, D}},
    {INST_ANDLW, 0xE00, 0xF00, {K}},
    {INST_ANDWF, 0x140, 0xFC0, {F, D}},
    {INST_BCF, 0x400, 0xF00, {F, B}},
    {INST_BSF, 0x500, 0xF00, {F, B}},
    {INST_BTFSC, 0x600, 0xF00, {F, B}},
    {INST_BTFSS, 0x700, 0xF00, {F, B}},
    {INST_CALL, 0x900, 0xF00, {K}},
    {INST_CLRF, 0x060, 0xFE0, {F}},
    {INST_CLRW, 0x040, 0xFFF},
    {INST_CLRWDT, 0x004, 0xFFF},
    {INST_COMF, 0x240, 0xFC0, {F, D}},
    {INST_DECF, 0x0C0, 0xFC0, {F, D}},
    {INST_DECFSZ, 0x2C0, 0xFC0, {F, D}},
    {INST_GOTO, 0xA00, 0xE00, {bits(0, 8)}},
    {INST_INCF, 0x280, 0xFC0, {F, D}},
    {INST_INCFSZ, 0x3C0, 0xFC0, {F, D}},
    {INST_IORLW, 0xD00, 0xF00, {K}},
    {INST_IORWF, 0x100, 0xFC0, {F, D}},
    {INST_MOVF, 0x200, 0xFC0, {F, D}},
    {INST_MOVLW, 0xC00, 0xF00, {K}},
    {INST_MOVWF, 0x020, 0xFE0, {F}},
    {INST_NOP, 0x000, 0xFFF},
    {INST_OPTION, 0x002, 0xFFF},
    {INST_RETLW, 0x800, 0xF00, {K}},
    {INST_RLF, 0x340, 0xFC0, {F, D}},
    {INST_RRF, 0x300, 0xFC0, {F, D}},
    {INST_SLEEP, 0x003, 0xFFF},
    {INST_SUBWF, 0x080, 0xFC0, {F, D}},
    {INST_SWAPF, 0x380, 0xFC0, {F, D}},
    {INST_TRIS, 0x000, 0xFF0, {bits(0, 3)}},
    {INST_XORLW, 0xF00, 0xF00, {K}},
    {INST_XORWF, 0x180, 0xFC0, {F, D}},
}};

constexpr auto kDecodeOrder = mginst::tableOrder<33>();

}  // namespace

MGINST_DEFINE_FAMILY(Base12, kRows, kDecodeOrder)
MGINST_DEFINE_PLAIN_MODE(Base12)
