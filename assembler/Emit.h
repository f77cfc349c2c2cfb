// Word and byte emission, and the operand routines that the encoders share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevik {

// Emits one program word at LocationCounter (range check, listing text, store).
void EmitWord(int32_t word);
void EmitDataByte(uint8_t byte);
void EmitListedByte(uint8_t byte);
int32_t TruncateToCore(int32_t value);

// The destination bit: F, W (any case) or an expression; empty means F.
int32_t ParseDestination(std::string_view operand);
bool DefaultAccessBit(int32_t address);
int32_t ParseAccessBit(std::string_view operand, int32_t address, bool skipCheck);
int32_t ParseOptionalBit(std::string_view operand);

}  // namespace brevik
