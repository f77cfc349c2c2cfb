// Relocation types: the r_type of a relocation entry names the field of an
// instruction or datum that the linker patches. 0 and values above 33 are none.
#pragma once

enum RelocType {
  RELOCT_CALL = 1,           // address operand of CALL
  RELOCT_GOTO = 2,           // address operand of GOTO
  RELOCT_HIGH = 3,           // bits 8-15 of the value (HIGH, SCNSTART_HIGH)
  RELOCT_LOW = 4,            // bits 0-7 of the value (LOW, SCNSTART_LOW)
  RELOCT_P = 5,              // peripheral-register operand of MOVFP and MOVPF
  RELOCT_BANKSEL = 6,        // bank selection of a BANKSEL
  RELOCT_PAGESEL = 7,        // page selection of a PAGESEL
  RELOCT_ALL = 8,            // the whole value in the word
  RELOCT_IBANKSEL = 9,       // indirect bank selection of an IBANKSEL
  RELOCT_F = 10,             // file-register address operand
  RELOCT_TRIS = 11,          // operand of TRIS
  RELOCT_MOVLR = 12,         // bank operand of MOVLR
  RELOCT_MOVLB = 13,         // bank operand of MOVLB
  RELOCT_CALL2 = 14,         // second word of a two-word CALL or GOTO
  RELOCT_FF1 = 15,           // source register in the first word of MOVFF
  RELOCT_FF2 = 16,           // register in the second word of MOVFF and MOVSF
  RELOCT_LFSR1 = 17,         // literal bits in the first word of LFSR
  RELOCT_LFSR2 = 18,         // literal bits in the second word of LFSR
  RELOCT_BRA = 19,           // relative displacement of BRA and RCALL
  RELOCT_CONDBRA = 20,       // relative displacement of a conditional branch
  RELOCT_UPPER = 21,         // bits 16-23 of the value (UPPER, SCNSTART_UPPER)
  RELOCT_ACCESS = 22,        // access-bank bit of an Enh16 instruction
  RELOCT_PAGESEL_WREG = 23,  // page selection through the W register
  RELOCT_PAGESEL_BITS = 24,  // page selection through bit set and clear
  RELOCT_SCNSZ_LOW = 25,     // bits 0-7 of a section's size
  RELOCT_SCNSZ_HIGH = 26,    // bits 8-15 of a section's size
  RELOCT_SCNSZ_UPPER = 27,   // bits 16-23 of a section's size
  RELOCT_SCNEND_LOW = 28,    // bits 0-7 of a section's end address
  RELOCT_SCNEND_HIGH = 29,   // bits 8-15 of a section's end address
  RELOCT_SCNEND_UPPER = 30,  // bits 16-23 of a section's end address
  RELOCT_SCNEND_LFSR1 = 31,  // section end as LFSR literal, first word
  RELOCT_SCNEND_LFSR2 = 32,  // section end as LFSR literal, second word
  RELOCT_TRIS_4BIT = 33,     // 4-bit operand of TRIS
};

constexpr int RELOCT_FIRST = RELOCT_CALL;
constexpr int RELOCT_LAST = RELOCT_TRIS_4BIT;
