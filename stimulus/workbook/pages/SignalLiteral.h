// Cell texts shared by the two pin / register pages: the SCL literal of a
// value that a pin, register or bit-field column drives, and time amounts.
#pragma once

#include <string>

namespace quillet {

class SignalServices;

// Writes the literal of `value` for the signal `name` into `literal`: '0'/'1'
// for a pin or one bit, B"..." for a bit field, 16#..# for a register. A whole
// port is first rewritten as its bit field (PORTB -> PORTB.RB), and `name`
// then holds the rewritten name, which the assignment must use. An unknown
// signal gives false with `literal` = the value.
bool FormatSfrLiteral(SignalServices& signals, std::string& name, const std::string& value,
                      std::string& literal);

// The column note and tip of a signal: true for a pin, a bit or a bit field
// (binary values), false for a register (hexadecimal); `known` false when the
// simulator does not know the name.
bool IsBinarySignal(SignalServices& signals, const std::string& name, bool* known = nullptr);

// A time amount as its unit wants it: "h:m:s" text when `hms`, else a
// decimal number. What cannot be read becomes 0, or 1 with `atLeastOne`
// (which also turns 0 into 1).
void NormalizeAmount(const SignalServices& signals, std::string& text, bool hms, bool atLeastOne);

}  // namespace quillet
