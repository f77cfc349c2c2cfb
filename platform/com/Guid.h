// GUID: the 128-bit identity of classes, interfaces and type libraries.
// `com::guid("{...}")` builds one at compile time from its registry text;
// `com::parseGuid` and `com::formatGuid` convert at run time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct GUID {
  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};

  friend constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.Data4[i] != b.Data4[i]) return false;
    return true;
  }
};
using IID = GUID;
using CLSID = GUID;

inline constexpr GUID GUID_NULL{};

namespace com {

namespace detail {
constexpr int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Reads `digits` hex digits at `pos`; false when one is not a hex digit.
constexpr bool hexField(std::string_view s, size_t pos, int digits, uint32_t& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    int d = hexDigit(s[pos + i]);
    if (d < 0) return false;
    out = out * 16 + static_cast<uint32_t>(d);
  }
  return true;
}
}  // namespace detail

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, either letter
// case). False, and `out` unchanged, for anything else.
constexpr bool parseGuid(std::string_view text, GUID& out) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return false;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return false;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;
  GUID g;
  uint32_t v = 0;
  if (!detail::hexField(text, 0, 8, v)) return false;
  g.Data1 = v;
  if (!detail::hexField(text, 9, 4, v)) return false;
  g.Data2 = static_cast<uint16_t>(v);
  if (!detail::hexField(text, 14, 4, v)) return false;
  g.Data3 = static_cast<uint16_t>(v);
  constexpr size_t bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) {
    if (!detail::hexField(text, bytePos[i], 2, v)) return false;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  out = g;
  return true;
}

// A GUID from a literal; a malformed literal does not compile.
consteval GUID guid(std::string_view text) {
  GUID g;
  if (!parseGuid(text, g)) throw "malformed GUID literal";
  return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, the registry's form.
std::string formatGuid(const GUID& g);

}  // namespace com
