// The operand steps that the encoders of every core share (internal to the
// CoreOps units): evaluate an operand, record its relocation type, and check and
// mask the value unless the linker will supply the field.
#pragma once

#include <cstdint>
#include <string_view>

namespace brevik {

// Literal: a leading "#" is dropped; -255..255 (Warning 202); the low 8 bits.
int32_t LiteralStep(std::string_view operand);
// Register: RAM map and bank check unless relocated; the low 8 bits. `relocated`
// receives whether the operand became a relocation.
int32_t RegisterStep(std::string_view operand, bool* relocated = nullptr);
// Bit number: empty gives Error 128; 0..7 (Warning 202).
int32_t BitStep(std::string_view operand);
// Branch or call target with the relocation type already pending: ROM map and
// 0..RomLimit (Error 126) unless relocated. Returns whether it was relocated.
bool TargetStep(std::string_view operand, int32_t& target);
// Message 306 when the page bits of `target` (the two bits from `pageShift`)
// differ from those of the current word address.
void PageCrossMessage(int32_t target, int pageShift);
// TRIS of the 12-bit and 14-bit cores: its port number, checked against 5..high.
int32_t TrisPort(std::string_view operand, int relocType, int32_t high);

}  // namespace brevik
