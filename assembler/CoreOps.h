// The operand encoders, one per operand form (the tables that name them are in
// CoreTables.h). An encoder receives the row's opcode (every
// operand field zero; 0xFFFF where it builds its own words) and the operand text,
// evaluates, range-checks and emits its words; it never fails, so the number of
// words of a statement depends neither on its errors nor on the pass.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace brevik {

using Encoder = void (*)(uint16_t opcode, const std::string& operands);

// Forms shared by the 12-bit, 14-bit and older 16-bit cores; the field positions
// follow the selected core. EncodeNone and EncodeLiteral serve every core.
void EncodeNone(uint16_t opcode, const std::string& operands);
void EncodeLiteral(uint16_t opcode, const std::string& operands);
void EncodeRegister(uint16_t opcode, const std::string& operands);  // also MOVFW
void EncodeRegisterDest(uint16_t opcode, const std::string& operands);
void EncodeRegisterBit(uint16_t opcode, const std::string& operands);
void EncodeTstf(uint16_t opcode, const std::string& operands);
void EncodeNegf(uint16_t opcode, const std::string& operands);
void EncodeLongJump(uint16_t opcode, const std::string& operands);  // LCALL, LGOTO

// 12-bit core.
void EncodeTris12(uint16_t opcode, const std::string& operands);
void EncodeGoto12(uint16_t opcode, const std::string& operands);
void EncodeCall12(uint16_t opcode, const std::string& operands);
void EncodeReturn12(uint16_t opcode, const std::string& operands);  // RETURN pseudo

// 14-bit core.
void EncodeNone14(uint16_t opcode, const std::string& operands);
void EncodeTris14(uint16_t opcode, const std::string& operands);
void EncodeJump14(uint16_t opcode, const std::string& operands);
void EncodeSetlat14(uint16_t opcode, const std::string& operands);

// Older 16-bit cores (types 3 and 4).
void EncodeLcall16(uint16_t opcode, const std::string& operands);
void EncodeMovwf16(uint16_t opcode, const std::string& operands);
void EncodeMovfp(uint16_t opcode, const std::string& operands);
void EncodeMovpf(uint16_t opcode, const std::string& operands);
void EncodeTableReadWrite(uint16_t opcode, const std::string& operands);
void EncodeTableLatch(uint16_t opcode, const std::string& operands);
void EncodeJump16(uint16_t opcode, const std::string& operands);
void EncodeMovlb16(uint16_t opcode, const std::string& operands);
void EncodeMovlr(uint16_t opcode, const std::string& operands);

// Enhanced 16-bit core (type 7).
void EncodeFastReturn(uint16_t opcode, const std::string& operands);
void EncodeRegDestAccess(uint16_t opcode, const std::string& operands);
void EncodeRegAccess(uint16_t opcode, const std::string& operands);
void EncodeRegBitAccess(uint16_t opcode, const std::string& operands);
void EncodeCondBranch(uint16_t opcode, const std::string& operands);
void EncodeRelBranch(uint16_t opcode, const std::string& operands);
void EncodeGotoEnh(uint16_t opcode, const std::string& operands);
void EncodeCallEnh(uint16_t opcode, const std::string& operands);
void EncodeLfsr(uint16_t opcode, const std::string& operands);
void EncodeScnendLfsr(uint16_t opcode, const std::string& operands);
void EncodeScnstartLfsr(uint16_t opcode, const std::string& operands);
void EncodeMovff(uint16_t opcode, const std::string& operands);
void EncodeMovfx(uint16_t opcode, const std::string& operands);
void EncodeMovlbEnh(uint16_t opcode, const std::string& operands);
void EncodeTablePointer(uint16_t opcode, const std::string& operands);
void EncodeFsrArith(uint16_t opcode, const std::string& operands);
void EncodeLinkArith(uint16_t opcode, const std::string& operands);
void EncodeMovsf(uint16_t opcode, const std::string& operands);
void EncodeMovss(uint16_t opcode, const std::string& operands);

}  // namespace brevik
