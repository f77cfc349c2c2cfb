// Small shared routines of the assembler: message boxes, number texts, digit readers,
// character classes, field scanners, range checks and the nesting-stack pop.
// Positions are 1-based character positions, as the rest of the assembler counts them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "assembler/NewTypes.h"
#include "platform/Text.h"

namespace platform {
class OutputFile;
}

namespace brevik {

// Message boxes (setup problems). CannotOpenBox also aborts the run.
void ErrorBox(const std::string& text);
void WarningBox(const std::string& text);
// `reason`, the system's, follows the message when known.
void CannotOpenBox(const std::string& path, const std::string& description, const std::string& reason = "");
// An output that could not be written completely: says what failed and why.
void CannotWriteBox(const platform::OutputFile& file, const std::string& description);

std::string DateText();          // "ddmmmyy"
int32_t TimeNumber();            // hours * 100 + minutes
std::string CurrentDirectory();  // with a trailing separator

// Looks for `name` as given, then in each ";"-separated directory; on success `name`
// becomes the found path.
bool FindFileOnPath(const std::string& directories, std::string& name);

// Number texts.
std::string Hex2(uint32_t v);
std::string Hex4(uint32_t v);
std::string Hex8(uint32_t v);
std::string DecimalText(int32_t v);
std::string OctalText(int32_t v);
std::string RadixText(int32_t v);  // in the current Radix
std::string RepeatChar(char c, int count);

// Digit-string readers: a wrong character gives Error 107 and is skipped; values wrap.
uint32_t BinaryValue(std::string_view digits);
uint32_t DecimalValue(std::string_view digits);
uint32_t HexValue(std::string_view digits);
uint32_t OctalValue(std::string_view digits);
int32_t EscapeChar(char c);

// Inline: the front end asks these for every character of every line.
// Bit 0: may start a name; bit 1: may stand in a name. One load per character.
inline constexpr std::array<uint8_t, 256> kNameClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool start = c == '#' || c == '.' || c == '?' || c == '@' || (c >= 'A' && c <= 'Z') ||
                 c == '_' || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 254);
    bool inName = start || (c >= '0' && c <= '9');
    t[size_t(c)] = uint8_t((start ? 1 : 0) | (inName ? 2 : 0));
  }
  return t;
}();
inline bool IsIdentStart(char c) { return (kNameClass[uint8_t(c)] & 1) != 0; }
inline bool IsIdentChar(char c) { return (kNameClass[uint8_t(c)] & 2) != 0; }
// `text` is `keyword` (upper case) whatever its own case: keywords compared in place.
inline bool EqualsKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (platform::upperChar(text[i]) != keyword[i]) return false;
  return true;
}
// The assignment operators other than "="; no two-character one begins a
// three-character one, so the first that matches a text's start is its operator.
inline constexpr std::string_view kAssignOperators[] = {"+=", "++", "-=", "--", "*=", "/=",  "%=",
                                                        "&=", "|=", "^=", "<<=", ">>="};
bool IsAssignOperator(const std::string& token);
// `checkMnemonics` also refuses LOW and the mnemonics and directives of the selected core.
bool IsValidSymbolName(const std::string& name, size_t maxLength, bool checkMnemonics);
// Constant, so that the expression reader's precedence table is built by the
// compiler.
constexpr int OperatorPrecedence(std::string_view op) {
  if (op == "*" || op == "/" || op == "%") return 7;
  if (op == "+" || op == "-") return 6;
  if (op == "<<" || op == ">>") return 5;
  if (op == ">=" || op == ">" || op == "<" || op == "<=" || op == "==" || op == "!=") return 4;
  if (op == "&") return 3;
  if (op == "^" || op == "|") return 2;
  if (op == "&&") return 1;
  if (op == "||") return 0;
  return -1;
}

// Upper-cases characters 1 .. n-1 outside quoted strings.
std::string UpperOutsideQuotes(const std::string& text, size_t n);
std::string TrimBlanks(const std::string& text);
// The position of the first character from `pos` on that is neither blank nor tab
// (the size when none). Spaces are passed eight at a time: the first byte of a
// word that is no space is found from the word itself, so the usual runs of a few
// spaces cost one step. Blanks are skipped between every two words of every
// line; a byte-by-byte loop runs 4% more of a macro program's instructions.
inline size_t SkipBlanks(std::string_view text, size_t pos) {
  const size_t n = text.size();
  constexpr uint64_t kEightSpaces = 0x2020202020202020ull;
  while (pos + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, text.data() + pos, 8);
    const uint64_t other = word ^ kEightSpaces;
    if (other == 0) {
      pos += 8;
      continue;
    }
    if constexpr (std::endian::native == std::endian::little) {
      pos += size_t(std::countr_zero(other)) / 8;  // the first byte in memory
      if (text[pos] != '\t') return pos;
    }
    break;
  }
  while (pos < n && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  return pos;
}
// Gives a reused buffer the text `text`, which must not point into it: within the
// buffer's capacity a plain copy, cheaper than the library's general replace.
inline void SetText(std::string& buffer, std::string_view text) {
  buffer.clear();
  buffer.append(text);
}
// The text without its leading and trailing blanks and tabs, as a view.
inline std::string_view TrimmedView(std::string_view text) {
  size_t b = SkipBlanks(text, 0), e = text.size();
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return text.substr(b, e - b);
}
std::string TrimRightBlanks(const std::string& text);
size_t SkipSpaces(const std::string& text, size_t pos);
size_t SkipQuoted(std::string_view text, size_t quotePos);
size_t MatchParen(std::string_view text, size_t openPos);
size_t PosFrom(const std::string& pattern, const std::string& text, size_t start);
size_t LastPos(const std::string& pattern, const std::string& text);
std::string NextField(const std::string& text, size_t& pos, const std::string& delimiters);
std::string NextFieldParens(const std::string& text, size_t& pos, const std::string& delimiters);
std::string NextFieldQuoted(const std::string& text, size_t& pos, const std::string& delimiters);
// First field up to a comma, and the rest after blanks, as views into `text` (no
// copies; inline: asked for each operand). Operands are short: the comma is found
// by a plain loop rather than a library search.
inline void SplitFirstView(std::string_view text, std::string_view& first, std::string_view& rest) {
  const size_t n = text.size();
  size_t comma = 0;
  while (comma < n && text[comma] != ',') ++comma;
  first = TrimmedView(text.substr(0, comma)).substr(0, size_t(kMaxLine));
  rest = comma == n ? std::string_view() : TrimmedView(text.substr(comma + 1));
}

struct SplitPathResult {
  std::string Directory;  // up to and including the last separator or drive colon
  std::string BaseName;   // file name up to its last dot
  std::string Extension;  // from the last dot, with the dot
};
SplitPathResult SplitPath(const std::string& path);
bool HasNoExtension(const std::string& path);
std::string NextOrgSectionName();

int32_t Max2(int32_t a, int32_t b);
int32_t Min2(int32_t a, int32_t b);
int32_t Min3(int32_t a, int32_t b, int32_t c);

// Range checks: v outside low..high is reported and masked with AllOnesMask(high).
uint32_t AllOnesMask(int32_t n);
bool InRangeOrMask(int32_t& v, int32_t low, int32_t high);
void CheckRange(int32_t& v, int32_t low, int32_t high);         // Error 126
void CheckRangeMessage(int32_t& v, int32_t low, int32_t high);  // Message 302
void CheckRangeWarning(int32_t& v, int32_t low, int32_t high);  // Warning 202

int ParseOnOff(const std::string& text);
bool AssemblingActive();
void PopNesting(int kind);  // 1 macro, 2 WHILE, 3 IF

}  // namespace brevik
