// Word and byte emission, and the operand routines that the encoders share.
#pragma once

#include <cstdint>
#include <string>

namespace brevik {

// Emits one program word at LocationCounter (range check, listing text, store).
void EmitWord(int32_t word);
void EmitDataByte(uint8_t byte);
void EmitListedByte(uint8_t byte);
int32_t TruncateToCore(int32_t value);
std::string RelocatableWordText(uint32_t word);

// The operand text is replaced by the decimal text of the result.
int32_t ParseDestination(std::string& operand);
bool DefaultAccessBit(int32_t address);
int32_t ParseAccessBit(const std::string& operand, int32_t address, bool skipCheck);
int32_t ParseOptionalBit(const std::string& operand);

}  // namespace brevik
