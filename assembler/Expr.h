// The expression evaluator. Callers that may meet a relocatable operand set
// Pass.PendingRelocType first; afterwards Pass.RelocationRecorded tells whether a
// relocation was recorded (the value is then 0 and its range checks are skipped).
#pragma once

#include <cstdint>
#include <string_view>

namespace brevik {

int32_t Evaluate(std::string_view text, bool allowRelocation);

// Set by the encoders while an operand that names a section is evaluated (the
// section forms of LFSR): the whole operand is then a section operand.
extern bool SectionNameOperand;

// Set while pass one of an absolute assembly encodes an instruction: the pass
// needs the instruction's length only, which no operand's value changes, and
// reports nothing, so its operands are not read (value 0).
extern bool OperandValuesUnused;

// Start of an assembly: no section operand under way.
void ResetExpressionState();

}  // namespace brevik
