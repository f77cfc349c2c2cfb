// What the macro unit (Macro.cpp) and the substitution unit (Substitute.cpp) share:
// the filter of #DEFINE names, the splitting of parameter and argument lists, and
// the questions a macro asks of the substitution reader when it is defined and
// called. The assembler's view of both is Macro.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brevik {

struct MacroBodyLine;

// Lengths and first characters of the #DEFINE names: a name that fails either
// test is none of them, without a search of the map (most names of a line, most
// labels).
struct NameFilter {
  uint64_t Lengths = 0;
  std::array<uint64_t, 4> Firsts{};

  void Add(std::string_view name) {
    if (name.size() < 64) Lengths |= uint64_t(1) << name.size();
    const uint8_t first = name.empty() ? 0 : uint8_t(name[0]);
    Firsts[first / 64] |= uint64_t(1) << (first % 64);
  }
  bool MayHold(std::string_view name) const {
    if (name.size() >= 64 || ((Lengths >> name.size()) & 1) == 0) return false;
    const uint8_t first = name.empty() ? 0 : uint8_t(name[0]);
    return ((Firsts[first / 64] >> (first % 64)) & 1) != 0;
  }
};

inline std::string Cut(const std::string& text, int limit) { return text.substr(0, size_t(limit)); }

// A list of names split at its commas, each cut to a name's length.
std::vector<std::string> SplitParameters(const std::string& text);
// Arguments up to each comma outside quoted strings, trimmed; none for an empty text.
std::vector<std::string> SplitArguments(const std::string& text);

// True when every token of `text`, read as substitution reads it with the macro
// arguments open now and no define, stands as written.
bool ReadsAsWritten(std::string_view text);

// True when a name of `text`, read as substitution reads it, is one of `names`.
bool NamesAny(std::string_view text, const std::vector<std::string>& names);

// Notes where the code part of `body` uses each of `params`, read as substitution
// reads it; none are kept when a use lies past the 64 parameters whose
// arguments can be marked settled.
void FindParameterUses(MacroBodyLine& body, const std::vector<std::string>& params);

// Forgets every #DEFINE text (the macros forget theirs in Macro.cpp).
void FreeDefines();

}  // namespace brevik
