// Helpers of the generated-source tests: placeholders "{x}" in an instruction
// template take every boundary value listed for x, and the model's disassembly
// is compared token by token.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "assembler/tests/tables/ListingReader.h"

namespace brevik {

inline std::string Hex(uint32_t value, bool upper) {
  char text[16];
  std::snprintf(text, sizeof text, upper ? "0x%X" : "0x%x", value);
  return text;
}

inline std::string Substitute(std::string text, const std::map<char, uint32_t>& values, bool upper) {
  for (const auto& [name, value] : values) {
    std::string key = std::string("{") + name + "}";
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), Hex(value, upper));
  }
  return text;
}

// Every combination of the boundary values of the placeholders in `source`.
inline void ForEachCombination(const std::map<char, std::vector<uint32_t>>& boundaries,
                               const std::string& source,
                               const std::function<void(const std::map<char, uint32_t>&)>& visit) {
  std::vector<char> names;
  for (const auto& [name, values] : boundaries)
    if (source.find(std::string("{") + name + "}") != std::string::npos) names.push_back(name);
  std::map<char, uint32_t> chosen;
  std::function<void(size_t)> recurse = [&](size_t i) {
    if (i == names.size()) return visit(chosen);
    for (uint32_t value : boundaries.at(names[i])) {
      chosen[names[i]] = value;
      recurse(i + 1);
    }
  };
  recurse(0);
}

// The text with its blanks reduced to single separators.
inline std::string Normalized(const char* text) {
  std::string result;
  for (const std::string& token : Tokens(text)) result += (result.empty() ? "" : " ") + token;
  return result;
}

}  // namespace brevik
