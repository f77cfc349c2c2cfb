// The begin and end texts of the Clock Stimulus page's cells 5 and 6, as the
// page edits, stores and generates them:
//   "At Start" (stored "Always"), "Never", "PC = " and a label or address,
//   a count and " cyc" (" cyc+": counted from the clock's start; SCL's unit
//   word "ic" in generated text), a pin, " is " and "Low" or "High".
#pragma once

#include <string>
#include <string_view>

namespace quillet {

inline constexpr std::string_view kPcPrefix = "PC = ";
inline constexpr std::string_view kIs = " is ";
inline constexpr const char* kAtStart = "At Start";
inline constexpr const char* kNever = "Never";
inline constexpr const char* kStoredAtStart = "Always";

inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The forms of a begin or end text. Texts are classed by their form, not by
// words they happen to contain, so that a label such as "logic" in "PC = logic"
// stays a PC text: a "PC = " prefix, then a cycle unit word at the end, then a
// level at the end.
enum class TextKind { None, Pc, Cycle, Pin };
TextKind KindOf(std::string_view text);

// The unit word of a cycle text replaced: `from` at the end (before a "+").
std::string ReplaceUnit(const std::string& text, std::string_view from, std::string_view to);

}  // namespace quillet
