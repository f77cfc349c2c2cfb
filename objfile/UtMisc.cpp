/*
 * Reads numbers and command-line words. str2ul picks a base from the text's second character and
 * feeds a 32-bit strtoul-like parser. The extract readers take a word or a quoted token off the
 * front of a string view and advance it past what they used.
 */
#include "objfile/UtMisc.h"

#include <cctype>
#include <cstdio>

#include "platform/Text.h"

namespace {

bool isDigitOf(char c, int base, uint32_t& digit) {
  if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
  else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
  else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
  else return false;
  // Letters up to f are mapped first and only then checked against the base, so '9' in base 8 ends
  // the number.
  return digit < static_cast<uint32_t>(base);
}

// strtoul on 32 bits: blanks, a sign, digits of the base; overflow saturates and
// a minus sign negates modulo 2^32 (as the C runtime does).
uint32_t strtoul32(const char* s, int base) {
  while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\v' || *s == '\f' || *s == '\r') ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') {
    negative = *s == '-';
    ++s;
  }
  // The prefix is skipped only when a hex digit follows it, so "0xg" reads as 0 and stops at the
  // x.
  if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    uint32_t d;
    if (isDigitOf(s[2], 16, d)) s += 2;
  }
  uint64_t value = 0;
  bool overflow = false;
  uint32_t digit;
  while (isDigitOf(*s, base, digit)) {
    value = value * static_cast<uint64_t>(base) + digit;
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      // Clamping keeps the 64-bit sum from growing further while the remaining digits are
      // consumed.
      value = 0xFFFFFFFFull;
    }
    ++s;
  }
  // Overflow wins over the sign: "-99999999999" gives 0xFFFFFFFF. Otherwise a minus wraps, so "-1"
  // also gives 0xFFFFFFFF.
  if (overflow) return 0xFFFFFFFFu;
  uint32_t v = static_cast<uint32_t>(value);
  return negative ? static_cast<uint32_t>(0u - v) : v;
}

}  // namespace

uint32_t str2ul(const std::string& text) {
  // The first two characters are dropped whatever the first one is: "0x1F" gives 31.
  if (text.size() >= 3 && (text[1] == 'x' || text[1] == 'X'))
    return strtoul32(text.c_str() + 2, 16);
  return strtoul32(text.c_str(), 10);
}

char optionLetter(std::string_view arg) { return arg.size() > 1 ? platform::lowerChar(arg[1]) : '\0'; }

std::string quote(const std::string& text) { return "\"" + text + "\""; }

std::string unquote(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"') out += c;
  return out;
}

std::list<std::string> split(const std::string& text, char separator) {
  std::list<std::string> out;
  std::string field;
  for (char c : text) {
    if (c == separator) {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // A leading separator keeps its empty field: ",a," splits into "" and "a".
  if (!field.empty()) out.push_back(field);
  return out;
}

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipBlanks(std::string_view& in) {
  size_t n = 0;
  while (n < in.size() && isBlank(in[n])) ++n;
  in.remove_prefix(n);
}

}  // namespace

bool extractWord(std::string_view& in, std::string& word) {
  skipBlanks(in);
  if (in.empty()) return false;
  size_t n = 0;
  while (n < in.size() && !isBlank(in[n])) ++n;
  word.assign(in.substr(0, n));
  in.remove_prefix(n);
  return true;
}

bool extractToken(std::string_view& in, std::string& token) {
  token.clear();
  skipBlanks(in);
  bool inQuotes = false;
  bool appended = false;
  while (!in.empty()) {
    char c = in.front();
    in.remove_prefix(1);  // the blank that ends a token goes with it
    if (c == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes && isBlank(c)) {
      break;
    } else {
      token += c;
      appended = true;
    }
  }
  // A token of only quotes returns false, and so does an unclosed quote, which swallows the rest
  // of the input; the token keeps whatever was gathered.
  return appended && !inQuotes;
}

uint32_t swapBytes(uint32_t v) {
  return ((v & 0xFFu) << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

std::string hexPrint(uint32_t value, int bytes) {
  if (bytes < 1 || bytes > 4) return "<NaN>";
  // Four bytes skip the mask because shifting 1u by 32 is undefined; two bytes of 0x12345 give
  // 0x2345.
  uint32_t masked = bytes == 4 ? value : (value & ((1u << (8 * bytes)) - 1));
  char buf[16];
  // The width is two digits per byte, zero-filled, so one byte of 5 prints 0x05.
  std::snprintf(buf, sizeof buf, "0x%0*x", bytes * 2, masked);
  return buf;
}
