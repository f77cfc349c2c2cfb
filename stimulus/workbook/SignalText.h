// The text rules of the workbook's grid cells that need nothing but the text:
// labels, decimal and hexadecimal texts, register values, pins as port
// registers, address clamps, caption paths and the paths derived from the
// workbook's. SignalServices adds the simulator's and the environment's answers
// and the messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

// The label rules, in the order they are checked.
enum class LabelVerdict {
  Ok,
  Reserved,           // "A label may not be a SCL reserved word."
  NotAlphaStart,      // "A label must start with an alphabetic character." (also empty)
  EndsWithUnderline,  // "A label may not end with an underline character."
  DoubleUnderline,    // "A label may not include two successive underline characters."
};

// Cuts the label before its first character that is no letter, digit or "_";
// true when something was cut (the caller warns).
bool CutLabelAtBadCharacter(std::string& label);
// The shape rules after the reserved-word test (first letter, last "_", "__").
LabelVerdict CheckLabelShape(std::string_view label);
// The message of a verdict other than Ok.
const char* LabelMessage(LabelVerdict verdict);
inline constexpr const char* kLabelCharacterWarning =
    "A label can use only letters, digits, and underline characters.";

// Reads the text as a signed decimal number (a negative value counts as 0),
// rewrites it as that number; true only when the rewritten text equals the text given.
bool IsDecimalText(std::string& text);

// Hexadecimal text of exactly `digits` characters (see the .cpp for the rules).
void FormatHexDigits(std::string& text, int digits);

// The value of a text read as hexadecimal the way strtoul does (blanks first,
// an optional "0x", digits up to the first other character, saturating at 32
// bits); `anyDigit` tells whether a digit was read at all.
uint32_t ReadHex(std::string_view text, bool* anyDigit = nullptr);

// The number of hexadecimal digits of a value (0 for 0).
int HexDigitCount(uint32_t value);

// Blanks (and tabs) around a text removed.
std::string Trim(std::string_view text);

// Steps of NormalizeSfrValue once the field type is known: `type` and `width`
// from the simulator, `registerValueKind` the device property 93. Rewrites
// the value; true when it was exact.
bool NormalizeKnownSfrValue(uint32_t type, uint32_t width, uint32_t registerValueKind,
                            std::string& value);

// A pin or port name written as its port register's bit form (PORTB ->
// PORTB.RB) with the hexadecimal value as 16 binary digits; false (nothing
// changed) when no rule applies or the value is empty.
bool PinToPortRegister(std::string& name, std::string& value);

// Clamps a hexadecimal address text to [low, high] and rewrites it with the
// digit count of `high`.
void ClampHexText(std::string& text, uint32_t low, uint32_t high);

// The caption form of a workbook path: when more than three characters lie
// between the first and the last directory separator, they become "...".
std::string ShortenCaptionPath(const std::string& path);

// The path with the extension of its file name replaced by `extension` (".scl",
// ".sbs"); false when the file name has no extension (a "." after its first
// character), and the path is then not derived.
bool ReplaceExtension(const std::string& path, std::string_view extension, std::string& out);

}  // namespace quillet
