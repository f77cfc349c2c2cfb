// The expression evaluator. Callers that may meet a relocatable operand set
// Pass.PendingRelocType first; afterwards Pass.RelocationRecorded tells whether a
// relocation was recorded (the value is then 0 and its range checks are skipped).
#pragma once

#include <cstdint>
#include <string>

namespace brevik {

int32_t Evaluate(const std::string& text, bool allowRelocation);

}  // namespace brevik
