/*
 * Carries out the shared helpers of ToolBox.h: message boxes for setup problems, clock and
 * directory texts, a search-path file finder, number texts, digit readers, name checks, field
 * scanners, path splitting and range checks. The scanners and the quote and parenthesis matchers
 * count positions from 1. For them a position of size + 1 means the text ran out. CheckRange and
 * RadixText read the run's pass flag and the current radix. AssemblingActive and PopNesting read
 * and change the pass's IF and nesting stacks, so their results depend on the state of the pass in
 * progress.
 */
#include "assembler/ToolBox.h"

#include <filesystem>
#include <string_view>

#include "assembler/CoreTables.h"
#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"

namespace brevik {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// 1-based access; '\0' outside the text.
char At(std::string_view text, size_t pos) {
  // Position 0, or any position past the end, reads as '\0', so a loop may look one character past
  // the text.
  return (pos >= 1 && pos <= text.size()) ? text[pos - 1] : '\0';
}

// Each character is one digit of `base`, and the letters a to f count in either case. A character
// that is no digit of the base (d stays 99 for anything outside 0-9 and A-F) reports Error 107
// with the character and the suffix and is then skipped. For example, "1021" read in binary
// reports '2' and reads as binary 101, which is 5. The result wraps modulo 2^32.
uint32_t ReadDigits(std::string_view digits, uint32_t base, const char* suffix) {
  uint32_t value = 0;
  for (char c : digits) {
    uint32_t d = 99;
    if (c >= '0' && c <= '9') d = uint32_t(c - '0');
    else if (c >= 'A' && c <= 'F') d = uint32_t(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') d = uint32_t(c - 'a' + 10);
    if (d >= base) {
      ReportError(107, std::string(1, c) + suffix);
      continue;
    }
    value = value * base + d;
  }
  return value;
}

// Starts after the spaces at `pos` (0 counts as 1) and runs to the first delimiter that is not
// inside a parenthesised group (when jumpParens) or a quoted string (when skipQuotes). The field
// is trimmed and cut to kMaxLine, and `pos` ends just past the delimiter, or at size + 1 when the
// text ran out. Example: "a, b" from position 1 with "," gives "a", and pos becomes 3.
std::string FieldUpTo(const std::string& text, size_t& pos, const std::string& delimiters,
                      bool jumpParens, bool skipQuotes) {
  pos = SkipSpaces(text, pos == 0 ? 1 : pos);
  size_t start = pos;
  while (pos <= text.size()) {
    char c = At(text, pos);
    bool delimiter = false;  // a loop, not find(): the set holds one or two characters
    for (char d : delimiters) delimiter = delimiter || d == c;
    if (delimiter) break;
    if (jumpParens && c == '(') {
      // MatchParen returns the position of the closing ')', and the ++ below steps past it. An
      // unmatched '(' gives size + 1, which ends the field at the end of the text.
      pos = MatchParen(text, pos);
      if (pos > text.size()) break;
    } else if (skipQuotes && (c == '\'' || c == '"')) {
      pos = SkipQuoted(text, pos);
      if (pos > text.size()) break;
    }
    ++pos;
  }
  size_t end = std::min(pos, text.size() + 1);
  std::string field(TrimmedView(std::string_view(text).substr(start - 1, end - start)));
  if (field.size() > size_t(kMaxLine)) field.resize(kMaxLine);
  if (pos <= text.size()) ++pos;  // past the delimiter
  return field;
}

}  // namespace

void ErrorBox(const std::string& text) {
  platform::showMessageBox("Error", text, platform::BoxIcon::Error);
}

void WarningBox(const std::string& text) {
  platform::showMessageBox("Warning", text, platform::BoxIcon::Warning);
}

// AbortAssembly is set before the box is shown. A reason without a final full stop gets one, so
// "No such file" is shown as "No such file.".
void CannotOpenBox(const std::string& path, const std::string& description, const std::string& reason) {
  Run.AbortAssembly = true;
  // A reason may be a sentence of its own (an output the run's list refuses).
  const std::string told = reason.empty() || reason.back() == '.' ? reason : reason + ".";
  ErrorBox("Couldn't open " + description + " \"" + path + "\"." + (told.empty() ? "" : " " + told));
}

void CannotWriteBox(const platform::OutputFile& file, const std::string& description) {
  ErrorBox(file.failureText(description + " \"" + file.target() + "\""));
}

std::string DateText() {
  std::tm t = platform::localTime(platform::now());
  char buf[16];
  // tm_year counts from 1900, so adding 1900 and taking the result modulo 100 gives the two-digit
  // year.
  std::snprintf(buf, sizeof buf, "%02d%s%02d", t.tm_mday, platform::monthAbbrev(t.tm_mon),
                (t.tm_year + 1900) % 100);
  return buf;
}

int32_t TimeNumber() {
  std::tm t = platform::localTime(platform::now());
  // 14:07 gives 1407.
  return t.tm_hour * 100 + t.tm_min;
}

std::string CurrentDirectory() {
  std::error_code ec;
  // The error code stops a failing current_path from throwing. An empty result then becomes "/".
  std::string dir = std::filesystem::current_path(ec).string();
  if (dir.empty() || !platform::isSeparator(dir.back())) dir += '/';
  return dir;
}

// The name as given is tried first, then each ';'-separated directory. A '/' is added unless the
// directory already ends in a separator or a drive colon. Empty entries, as in ";;" or after a
// final ';', are skipped. The loop test pos <= size still reaches the entry after the last ';'.
// `name` changes only on success.
bool FindFileOnPath(const std::string& directories, std::string& name) {
  if (platform::isRegularFile(platform::resolveExisting(platform::toNativePath(name)))) return true;
  size_t pos = 0;
  while (pos <= directories.size()) {
    size_t semi = directories.find(';', pos);
    if (semi == std::string::npos) semi = directories.size();
    std::string dir = directories.substr(pos, semi - pos);
    pos = semi + 1;
    if (dir.empty()) continue;
    std::string candidate = dir;
    char last = dir.back();
    if (last != ':' && !platform::isSeparator(last)) candidate += '/';
    candidate += name;
    if (platform::isRegularFile(platform::resolveExisting(platform::toNativePath(candidate)))) {
      name = candidate;
      return true;
    }
  }
  return false;
}

std::string Hex2(uint32_t v) {
  // Only the low 8 bits count: 0x1AB gives "AB". Hex4 likewise keeps only the low 16 bits.
  return {kHexDigits[(v >> 4) & 15], kHexDigits[v & 15]};
}

std::string Hex4(uint32_t v) {
  return {kHexDigits[(v >> 12) & 15], kHexDigits[(v >> 8) & 15], kHexDigits[(v >> 4) & 15],
          kHexDigits[v & 15]};
}

std::string Hex8(uint32_t v) {
  std::string text(8, '0');
  // The digits are filled from the right, four bits at a time.
  for (int i = 7; i >= 0; --i, v >>= 4) text[size_t(i)] = kHexDigits[v & 15];
  return text;
}

std::string DecimalText(int32_t v) { return std::to_string(v); }

std::string OctalText(int32_t v) {
  char buf[16];
  // Values up to 0xFFFF, negatives included, print as six octal digits of their low 16 bits, so -1
  // gives "177777". Larger values print eleven digits of all 32 bits.
  if (v <= 0xFFFF) {
    std::snprintf(buf, sizeof buf, "%06o", unsigned(uint32_t(v) & 0xFFFF));
  } else {
    std::snprintf(buf, sizeof buf, "%011o", unsigned(uint32_t(v)));
  }
  return buf;
}

std::string RadixText(int32_t v) {
  // Radix 1 gives hexadecimal of the low 16 bits, 2 gives octal, and any other value gives
  // decimal.
  switch (Pass.Radix) {
    case 1: return Hex4(uint32_t(v) & 0xFFFF);
    case 2: return OctalText(v);
    default: return DecimalText(v);
  }
}

std::string RepeatChar(char c, int count) {
  // A count of zero or less gives the empty string, and counts over 255 are cut to 255.
  if (count <= 0) return "";
  return std::string(size_t(std::min(count, 255)), c);
}

uint32_t BinaryValue(std::string_view digits) { return ReadDigits(digits, 2, " in binary"); }
uint32_t DecimalValue(std::string_view digits) { return ReadDigits(digits, 10, " in decimal"); }
uint32_t HexValue(std::string_view digits) { return ReadDigits(digits, 16, " in hexidecimal"); }
uint32_t OctalValue(std::string_view digits) { return ReadDigits(digits, 8, " in octal"); }

int32_t EscapeChar(char c) {
  // The letter after a backslash counts in either case, so 'n' and 'N' both give 10. A quote,
  // question mark or backslash gives its own code. Any other character reports Error 107 and gives
  // 0.
  switch (platform::upperChar(c)) {
    case '"': case '\'': case '?': case '\\': return uint8_t(c);
    case '0': return 0;
    case 'A': return 7;
    case 'B': return 8;
    case 'F': return 12;
    case 'N': return 10;
    case 'R': return 13;
    case 'T': return 9;
    case 'V': return 11;
    default:
      ReportError(107, std::string(1, c));
      return 0;
  }
}

bool IsAssignOperator(const std::string& token) {
  // The whole token must match: "=" or one of kAssignOperators.
  if (token == "=") return true;
  for (std::string_view op : kAssignOperators)
    if (token == op) return true;
  return false;
}

bool IsValidSymbolName(const std::string& name, size_t maxLength, bool checkMnemonics) {
  if (name.empty()) return false;
  // Every label passes here in both passes: compared in place, whatever its case.
  const std::string_view text = std::string_view(name).substr(0, maxLength);
  static constexpr std::string_view kOperatorNames[] = {
      "UPPER",        "HIGH",          "SCNSZ_LOW",      "SCNSZ_HIGH",   "SCNSZ_UPPER",
      "SCNEND_LOW",   "SCNEND_HIGH",   "SCNEND_UPPER",   "SCNSTART_LOW", "SCNSTART_HIGH",
      "SCNSTART_UPPER", "PAGE",        "BANK"};
  // Most labels have a length or a first letter no operator name has: two bit
  // tests skip the list.
  static constexpr uint64_t kOperatorLengths = [] {
    uint64_t lengths = 0;
    for (std::string_view op : kOperatorNames) lengths |= uint64_t(1) << op.size();
    return lengths;
  }();
  static constexpr uint32_t kOperatorInitials = [] {
    uint32_t initials = 0;
    for (std::string_view op : kOperatorNames) initials |= uint32_t(1) << (op[0] - 'A');
    return initials;
  }();
  const char initial = platform::upperChar(text[0]);
  // The size < 64 test keeps the shift inside the 64-bit mask. "HIGH" passes both bit tests and is
  // refused. "LOOP" has a listed length, but no operator name begins with 'L', so it skips the
  // list.
  if (text.size() < 64 && ((kOperatorLengths >> text.size()) & 1) != 0 && initial >= 'A' &&
      initial <= 'Z' && ((kOperatorInitials >> (initial - 'A')) & 1) != 0)
    for (std::string_view op : kOperatorNames)
      if (EqualsKeyword(text, op)) return false;
  if (checkMnemonics && EqualsKeyword(text, "LOW")) return false;
  if (!IsIdentStart(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i)
    if (!IsIdentChar(text[i])) return false;
  if (checkMnemonics) {
    // This runs only after the name has proved to be an identifier, so the keyword look-up sees
    // only well-formed names.
    KeywordRows rows = FindKeyword(text);
    if (rows.Instruction != 0 || rows.Pseudo != 0 || rows.Directive != 0) return false;
  }
  return true;
}

std::string UpperOutsideQuotes(const std::string& text, size_t n) {
  std::string out = text;
  size_t pos = 1;
  // Only characters 1 to n-1 are changed. SkipQuoted returns the closing quote, and the +1 resumes
  // after it, so quoted text keeps its case. An unclosed quote leaves the rest of the text as it
  // is.
  while (pos < n && pos <= out.size()) {
    char c = out[pos - 1];
    if (c == '\'' || c == '"') {
      pos = SkipQuoted(out, pos) + 1;
      continue;
    }
    out[pos - 1] = platform::upperChar(c);
    ++pos;
  }
  return out;
}

std::string TrimBlanks(const std::string& text) { return std::string(TrimmedView(text)); }

std::string TrimRightBlanks(const std::string& text) {
  size_t e = text.size();
  while (e > 0 && IsBlankOrTab(text[e - 1])) --e;
  return text.substr(0, e);
}

size_t SkipSpaces(const std::string& text, size_t pos) {
  while (pos >= 1 && pos <= text.size() && text[pos - 1] == ' ') ++pos;
  return pos;
}

size_t SkipQuoted(std::string_view text, size_t quotePos) {
  char quote = At(text, quotePos);
  for (size_t p = quotePos + 1; p <= text.size(); ++p) {
    if (text[p - 1] != quote) continue;
    // A quote after one backslash is escaped. A quote after two backslashes (an escaped backslash)
    // closes the string, so the last quote of 'a\\' ends it. An unclosed string gives size + 1.
    bool escaped = p >= 2 && text[p - 2] == '\\' && !(p >= 3 && text[p - 3] == '\\');
    if (!escaped) return p;
  }
  return text.size() + 1;
}

size_t MatchParen(std::string_view text, size_t openPos) {
  // Depth is counted from openPos, which is expected to hold '('. Quoted strings are skipped, so
  // "(')')" matches at position 5, not 3. An unbalanced text gives size + 1.
  int depth = 0;
  for (size_t p = openPos; p <= text.size(); ++p) {
    char c = text[p - 1];
    if (c == '\'' || c == '"') {
      p = SkipQuoted(text, p);
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) return p;
  }
  return text.size() + 1;
}

size_t PosFrom(const std::string& pattern, const std::string& text, size_t start) {
  // Searches from the 1-based `start` (0 counts as 1). The result is 1-based, and 0 means not
  // found; empty text or a start past the end also give 0.
  if (text.empty()) return 0;
  if (start == 0) start = 1;
  if (start > text.size()) return 0;
  size_t found = text.find(pattern, start - 1);
  return found == std::string::npos ? 0 : found + 1;
}

size_t LastPos(const std::string& pattern, const std::string& text) {
  // The 1-based position of the last occurrence, or 0 when there is none.
  size_t found = text.rfind(pattern);
  return found == std::string::npos ? 0 : found + 1;
}

// These three scanners differ only in what they pass over: nothing, parenthesised groups, or
// quoted strings.
std::string NextField(const std::string& text, size_t& pos, const std::string& delimiters) {
  return FieldUpTo(text, pos, delimiters, false, false);
}

std::string NextFieldParens(const std::string& text, size_t& pos, const std::string& delimiters) {
  return FieldUpTo(text, pos, delimiters, true, false);
}

std::string NextFieldQuoted(const std::string& text, size_t& pos, const std::string& delimiters) {
  return FieldUpTo(text, pos, delimiters, false, true);
}

SplitPathResult SplitPath(const std::string& path) {
  SplitPathResult r;
  size_t cut = 0;  // characters of the directory part
  for (size_t i = 0; i < path.size(); ++i)
    if (platform::isSeparator(path[i]) || path[i] == ':') cut = i + 1;
  r.Directory = path.substr(0, cut);
  std::string file = path.substr(cut);
  // The base name runs to the last dot, so "prog.old.asm" is "prog.old" + ".asm".
  size_t dot = file.rfind('.');
  if (dot == std::string::npos) {
    r.BaseName = file;
  } else {
    r.BaseName = file.substr(0, dot);
    r.Extension = file.substr(dot);
  }
  return r;
}

bool HasNoExtension(const std::string& path) {
  // A dot inside the directory part does not count: "dir.d/prog" has no extension, while "prog."
  // has the extension ".".
  return SplitPath(path).Extension.empty() && (path.empty() || path.back() != '.');
}

std::string NextOrgSectionName() {
  // Each call returns ".org_" followed by the current counter value, then advances the counter, so
  // no two calls in a run share a name.
  std::string name = ".org_" + std::to_string(Run.OrgSectionCounter);
  ++Run.OrgSectionCounter;
  return name.substr(0, kMaxName);
}

int32_t Max2(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min2(int32_t a, int32_t b) { return a < b ? a : b; }
int32_t Min3(int32_t a, int32_t b, int32_t c) { return Min2(Min2(a, b), c); }

uint32_t AllOnesMask(int32_t n) {
  uint32_t mask = 1;
  while (int64_t(mask) < int64_t(n) && mask != 0xFFFFFFFFu) mask = (mask << 1) | 1;
  return mask;
}

bool InRangeOrMask(int32_t& v, int32_t low, int32_t high) {
  if (v >= low && v <= high) return true;
  // A value out of range is masked, not clamped: 300 checked against 0..255 becomes 300 & 255 =
  // 44, and -1 becomes 255.
  v = int32_t(uint32_t(v) & AllOnesMask(high));
  return false;
}

void CheckRange(int32_t& v, int32_t low, int32_t high) {
  // The value before masking is kept so that the message shows what was actually given.
  int32_t given = v;
  // Pass one reports nothing (its forward branches are out of range until their
  // labels are known), so the message is built in pass two alone.
  if (!InRangeOrMask(v, low, high) && !Run.InPassOne)
    ReportError(126, RadixText(given) + " not between " + RadixText(low) + " and " + RadixText(high));
}

void CheckRangeMessage(int32_t& v, int32_t low, int32_t high) {
  // Unlike CheckRange, this check and CheckRangeWarning report in either pass.
  if (!InRangeOrMask(v, low, high)) ReportMessage(302);
}

void CheckRangeWarning(int32_t& v, int32_t low, int32_t high) {
  if (!InRangeOrMask(v, low, high)) ReportWarning(202);
}

int ParseOnOff(const std::string& text) {
  // The match is exact and case-sensitive. Anything else reports Error 129 and counts as ON.
  if (text == "ON") return 1;
  if (text == "OFF") return 0;
  ReportError(129, "\"ON\" or \"OFF\", got \"" + text + "\"");
  return 1;
}

bool AssemblingActive() {
  // Once END is seen, assembly always counts as active. Otherwise one inactive IF level among
  // levels 1 to IfDepth makes it inactive. Levels deeper than kMaxIfDepth are not consulted.
  if (Pass.EndSeen) return true;
  for (int level = 1; level <= Pass.IfDepth && level <= kMaxIfDepth; ++level)
    if (!Pass.IfActive[size_t(level)]) return false;
  return true;
}

void PopNesting(int kind) {
  // Entries above the innermost one of `kind` go; a file boundary is never crossed.
  while (Pass.NestDepth > 0) {
    // The stack is indexed from 1 up to NestDepth. The innermost entry of `kind`, and any include
    // entry, stays on the stack. Each popped entry lowers the depth of its own kind, and any kind
    // other than WHILE and IF counts as a macro.
    NestKind top = Pass.NestStack[size_t(Pass.NestDepth)].Kind;
    if (int(top) == kind || top == NestInclude) break;
    --Pass.NestDepth;
    if (top == NestWhile) --Pass.WhileDepth;
    else if (top == NestIf) --Pass.IfDepth;
    else --Pass.MacroDepth;
  }
}

}  // namespace brevik
