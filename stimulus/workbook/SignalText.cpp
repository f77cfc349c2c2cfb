/*
 * Text rules for workbook grid cells: label checks, decimal and hexadecimal reading and writing,
 * register-value normalizing, pin names rewritten as port registers, address clamping and path
 * shaping. Most functions rewrite their std::string argument in place and return whether the text
 * given was already in that form. ClampHexText chains ReadHex, HexDigitCount and FormatHexDigits,
 * and the path helpers rely on the platform's separator tests. Nothing here keeps state between
 * calls.
 */
#include "stimulus/workbook/SignalText.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "platform/Path.h"

namespace quillet {

namespace {

// ASCII ranges only, so bytes above 127 and locale letters never count as label characters.
bool isLabelChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Gives 0 to 15 for a hexadecimal digit and -1 for anything else; callers use the sign as their
// digit test.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Register and field widths beyond this are no real signal; bounds the texts made from them.
constexpr uint32_t kMaxFieldWidth = 64;

}  // namespace

bool CutLabelAtBadCharacter(std::string& label) {
  // Keeps only the prefix before the first bad character: "AB-CD" becomes "AB" and returns true.
  // An empty or all-good label is untouched and returns false.
  auto bad = std::find_if(label.begin(), label.end(), [](char c) { return !isLabelChar(c); });
  if (bad == label.end()) return false;
  label.erase(bad, label.end());
  return true;
}

LabelVerdict CheckLabelShape(std::string_view label) {
  // The unsigned char cast keeps std::isalpha defined for bytes above 127. An empty label stops
  // here, so back() and find below only see a non-empty label. The rules are tested in order, so
  // "_A_" reports only NotAlphaStart.
  if (label.empty() || !std::isalpha(static_cast<unsigned char>(label.front())))
    return LabelVerdict::NotAlphaStart;
  if (label.back() == '_') return LabelVerdict::EndsWithUnderline;
  if (label.find("__") != std::string_view::npos) return LabelVerdict::DoubleUnderline;
  return LabelVerdict::Ok;
}

// Ok maps to an empty text. CheckLabelShape never returns Reserved.
const char* LabelMessage(LabelVerdict verdict) {
  switch (verdict) {
    case LabelVerdict::Reserved:
      return "A label may not be a SCL reserved word.";
    case LabelVerdict::NotAlphaStart:
      return "A label must start with an alphabetic character.";
    case LabelVerdict::EndsWithUnderline:
      return "A label may not end with an underline character.";
    case LabelVerdict::DoubleUnderline:
      return "A label may not include two successive underline characters.";
    case LabelVerdict::Ok:
      break;
  }
  return "";
}

bool IsDecimalText(std::string& text) {
  // The text as given is kept to compare with the rewrite: " 007" becomes "7" and returns false,
  // and "42" stays "42" and returns true. Empty text becomes "0" and returns false.
  const std::string given = text;
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // A 32-bit signed read saturates; a negative number counts as 0 anyway.
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max());
  // "-5" and "-0" both become "0", so either returns false.
  if (negative) value = 0;
  text = std::to_string(value);
  return text == given;
}

void FormatHexDigits(std::string& text, int digits) {
  // Empty text stays empty, and a lone x or X becomes "X", whatever `digits` is.
  if (text.empty()) return;
  if (text == "x" || text == "X") {
    text = "X";
    return;
  }
  // `digits` is clamped to 0..29. The result is n zeros filled from the right with the text's last
  // n characters, upper-cased: "abcde" with 2 gives "DE". A non-hex character still takes its
  // place and leaves a '0' there: "1g2" with 4 gives "0102".
  const size_t n = static_cast<size_t>(std::clamp(digits, 0, 29));
  std::string out(n, '0');
  size_t taken = 0;
  for (auto it = text.rbegin(); it != text.rend() && taken < n; ++it, ++taken) {
    if (hexValue(*it) >= 0)
      out[n - 1 - taken] = static_cast<char>(std::toupper(static_cast<unsigned char>(*it)));
  }
  text = std::move(out);
}

uint32_t ReadHex(std::string_view text, bool* anyDigit) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  // "0x" is skipped only when a hex digit follows it. So "0x" alone reads its '0' as a digit,
  // gives 0 and sets anyDigit to true.
  if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hexValue(text[i + 2]) >= 0)
    i += 2;
  uint64_t value = 0;
  bool any = false;
  for (; i < text.size() && hexValue(text[i]) >= 0; ++i) {
    any = true;
    // The value saturates at 0xFFFFFFFF. value * 16 + 15 cannot overflow 64 bits before the clamp.
    value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(hexValue(text[i])), 0xFFFFFFFFu);
  }
  if (anyDigit) *anyDigit = any;
  return static_cast<uint32_t>(value);
}

// Counts 4-bit shifts until the value is zero: 0x1F0 gives 3, and 0 gives 0.
int HexDigitCount(uint32_t value) {
  int n = 0;
  for (; value != 0; value >>= 4) ++n;
  return n;
}

std::string Trim(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

bool NormalizeKnownSfrValue(uint32_t type, uint32_t width, uint32_t registerValueKind,
                            std::string& value) {
  // Types 7 and 100 keep only the last character, as one bit. The result is exact only when the
  // text had exactly `width` characters and ended in 0 or 1. "101" with width 3 gives "1" and
  // true, and "12" gives "0" and false.
  if (type == 7 || type == 100) {
    bool exact = value.size() == width;
    char last = value.empty() ? '0' : value.back();
    if (last != '0' && last != '1') {
      last = '0';
      exact = false;
    }
    value.assign(1, last);
    return exact;
  }
  // For type 101 the width is capped at kMaxFieldWidth. A binary text of exactly `width` digits is
  // left alone and returns true. Otherwise the '1's are copied right-aligned into w zeros: "1x1"
  // with width 4 gives "0101" and false.
  if (type == 101) {
    const size_t w = std::min(width, kMaxFieldWidth);
    const bool binary =
        std::all_of(value.begin(), value.end(), [](char c) { return c == '0' || c == '1'; });
    if (binary && value.size() == width && width <= kMaxFieldWidth) return true;
    std::string bits(w, '0');
    for (size_t k = 0; k < w && k < value.size(); ++k)
      if (value[value.size() - 1 - k] == '1') bits[w - 1 - k] = '1';
    value = std::move(bits);
    return false;
  }
  // Any other type becomes hexadecimal, and this branch always returns false. It uses two digits
  // for kind 1 with width 8, four for kind 2 with width 16, and one otherwise: "3f" with kind 1
  // and width 8 gives "3F".
  int digits = 1;
  if (registerValueKind == 1 && width == 8) digits = 2;
  if (registerValueKind == 2 && width == 16) digits = 4;
  FormatHexDigits(value, digits);
  return false;
}

bool PinToPortRegister(std::string& name, std::string& value) {
  if (value.empty()) return false;
  std::string reg;
  // The name's last character is the suffix of the bit field, as in PORTB -> PORTB.RB.
  const std::string last = name.empty() ? "" : name.substr(name.size() - 1);
  if (name.size() == 5 && name.compare(0, 4, "PORT") == 0)
    reg = name + ".R" + last;
  else if (name.size() == 5 && name.compare(0, 4, "TRIS") == 0)
    reg = name + ".TRIS" + last;
  else if (name.size() == 4 && name.compare(0, 3, "LAT") == 0)
    reg = name + ".LAT" + last;
  else if (name == "GPIO")
    reg = "GPIO.GP";
  else if (name == "TRIS")
    reg = "TRIS.TRISIO";
  else if (name == "TRISIO")
    reg = "TRISIO.TRISIO";
  else
    return false;
  // Only the low 16 bits count. "0x05" gives "0000000000000101", "12345" gives the bits of 0x2345,
  // and a value with no hex digits gives all zeros.
  const uint32_t bits = ReadHex(value) & 0xFFFFu;
  std::string binary(16, '0');
  for (int b = 0; b < 16; ++b)
    if (bits & (1u << b)) binary[15 - b] = '1';
  name = std::move(reg);
  value = std::move(binary);
  return true;
}

// ReadHex saturates, so an overlong address clamps to `high`. With low 0x20 and high 0xFFF, "5"
// becomes "020" and "1FFFF" becomes "FFF".
void ClampHexText(std::string& text, uint32_t low, uint32_t high) {
  uint32_t v = ReadHex(Trim(text));
  if (v < low) v = low;
  if (v > high) v = high;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The do-while writes "0" for zero, so FormatHexDigits never gets the empty text it leaves
  // unchanged.
  do {
    hex.insert(hex.begin(), kDigits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  text = std::move(hex);
  FormatHexDigits(text, HexDigitCount(high));
}

// Take "C:\abc\def\x.sbs" with '\' as a separator: the first separator is at index 2 and the last
// at 10, and the 7 characters between become "...", giving "C:\...\x.sbs".
std::string ShortenCaptionPath(const std::string& path) {
  const auto first = std::find_if(path.begin(), path.end(), platform::isSeparator);
  const auto lastPos = platform::lastSeparator(path);
  if (first == path.end() || lastPos == std::string::npos) return path;
  const size_t firstPos = static_cast<size_t>(first - path.begin());
  // The path is returned unchanged with a single separator, or with three or fewer characters
  // between the first and last separator.
  if (lastPos <= firstPos || lastPos - firstPos - 1 <= 3) return path;
  return path.substr(0, firstPos + 1) + "..." + path.substr(lastPos);
}

// A dot only in a directory name, or at the file name's first character, returns false and leaves
// `out` untouched. "C:\w\a.b.sbs" with ".scl" gives "C:\w\a.b.scl".
bool ReplaceExtension(const std::string& path, std::string_view extension, std::string& out) {
  const auto sep = platform::lastSeparator(path);
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || dot <= nameStart) return false;
  out = path.substr(0, dot) + std::string(extension);
  return true;
}

}  // namespace quillet
