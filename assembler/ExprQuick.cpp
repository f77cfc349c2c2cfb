// The quick reader: the value of a plain expression (decimal and hexadecimal
// numbers, names, binary operators, parentheses) computed as it is read, with no
// tree. It gives the value the tree of ExprRead.cpp would, placing operators the
// same way: an operator binding tighter than the root's takes the root's right
// side and the next term. Anything else, and anything the reader or the
// evaluator would report, ends it with false before it has changed anything, and
// the text is read again by the full reader. Most SET, EQU and IF lines and
// instruction operands are such expressions, and building no tree for them
// saves most of the time an expression takes.
#include <array>
#include <string_view>

#include "assembler/ExprTree.h"
#include "assembler/NewTypes.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik::expr {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The characters of a plain name; a name with any other ("#", ".", "?", "@", ...)
// is left to the full reader, as is every character that starts neither an
// operand nor an operator (quotes, "$", ".", "\", "~", ...).
constexpr std::array<bool, 256> kPlainName = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[size_t(c)] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return t;
}();

// Each hexadecimal digit's value; kNotDigit, above every base, for every other character.
constexpr uint8_t kNotDigit = 0xFF;
constexpr std::array<uint8_t, 256> kDigitValue = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[size_t(c)] = c >= '0' && c <= '9'   ? uint8_t(c - '0')
                   : c >= 'A' && c <= 'F' ? uint8_t(c - 'A' + 10)
                   : c >= 'a' && c <= 'f' ? uint8_t(c - 'a' + 10)
                                          : kNotDigit;
  return t;
}();

class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : fText(text) {}

  // The value of the whole text, or with `inGroup` of the text up to the ")"
  // that closes the group, which is passed; false where the full reader must read it.
  bool Value(int32_t& value, bool inGroup = false) {
    enum class Root { None, Complete, Binary } root = Root::None;
    Op op = OpNone;
    int32_t left = 0, right = 0;
    bool hasRight = false;
    for (;;) {
      SkipBlanks();
      if (fPos >= fText.size()) {
        if (inGroup) return false;
        break;
      }
      const char c = fText[fPos];
      if (c == ')') {
        if (!inGroup) return false;
        ++fPos;
        break;
      }
      int32_t operand = 0;
      if (c == '(' || IsDigit(c) || IsLetter(c) || c == '_') {
        if (!Operand(operand)) return false;
        if (root == Root::None) {
          root = Root::Complete;
          left = operand;
        } else if (root == Root::Binary && !hasRight) {
          right = operand;
          hasRight = true;
        } else {
          return false;  // an operand after a complete one
        }
        continue;
      }
      const Op next = Operator();
      // A "+" or "-" where the root is not complete is a sign, and any other
      // operator there is an error.
      if (next == OpNone || root == Root::None || (root == Root::Binary && !hasRight)) return false;
      const int priority = Precedence(next);
      if (root == Root::Complete || Precedence(op) >= priority) {
        if (root == Root::Binary && !Combine(op, left, right, left)) return false;
        root = Root::Binary;
        op = next;
        hasRight = false;
        continue;
      }
      int32_t term = 0;
      if (!Term(term) || !Combine(next, right, term, right)) return false;
    }
    if (root == Root::None || (root == Root::Binary && !hasRight)) return false;
    if (root == Root::Binary) return Combine(op, left, right, value);
    value = left;
    return true;
  }

 private:
  void SkipBlanks() {
    while (fPos < fText.size() && (fText[fPos] == ' ' || fText[fPos] == '\t')) ++fPos;
  }

  // The operator at fPos, which is passed; OpNone for any other character.
  Op Operator() {
    size_t length = 0;
    const Op op = BinaryOperatorAt(fText, fPos, length);
    if (op != OpNone) fPos += length;
    return op;
  }

  // A group, a number or a name at fPos.
  bool Operand(int32_t& value) {
    const char c = fText[fPos];
    if (c == '(') return Group(value);
    if (IsDigit(c)) return Number(value);
    return Name(value);
  }

  // "(" at fPos: the group read on to its ")" by the same reader, no search for
  // the ")" first. Parentheses in quotes cannot mislead it: a quote ends the read.
  bool Group(int32_t& value) {
    ++fPos;
    return Value(value, true);
  }

  // A number spelled as the full reader spells it, whose digits all belong to
  // its base, with nothing of a name right after it. The digits are checked and
  // their value taken (wrapping at 32 bits, as the full reader's) in one pass.
  bool Number(int32_t& value) {
    if (PlainNumber(value)) return true;
    const NumberSpelling number = SpellNumber(fText, fPos);
    // Without digits the term reader would read "0x" as a number and a name.
    if (number.Digits.empty()) return false;
    uint32_t result = 0;
    for (char c : number.Digits) {
      const uint8_t digit = kDigitValue[uint8_t(c)];
      if (digit >= number.Base) return false;
      result = result * number.Base + digit;
    }
    value = int32_t(result);
    fPos = number.End;
    return fPos >= fText.size() || !IsIdentChar(fText[fPos]);
  }

  // Decimal digits in the decimal radix, or "0x" and hexadecimal digits, with no
  // character of a name after them: the spellings of nearly every number, whose
  // value SpellNumber would give, read at once. False, with nothing read, for
  // every other spelling.
  bool PlainNumber(int32_t& value) {
    const size_t n = fText.size();
    size_t p = fPos;
    uint32_t result = 0;
    if (fText[p] == '0' && p + 2 < n && (fText[p + 1] == 'x' || fText[p + 1] == 'X')) {
      p += 2;
      const size_t first = p;
      for (uint8_t digit; p < n && (digit = kDigitValue[uint8_t(fText[p])]) < 16; ++p)
        result = result * 16 + digit;
      if (p == first) return false;
    } else {
      if (Pass.Radix != 0) return false;
      for (; p < n && IsDigit(fText[p]); ++p) result = result * 10 + uint32_t(fText[p] - '0');
    }
    if (p < n && IsIdentChar(fText[p])) return false;
    value = int32_t(result);
    fPos = p;
    return true;
  }

  // A defined name of a value, not an operator keyword.
  bool Name(int32_t& value) {
    const size_t start = fPos;
    for (; fPos < fText.size() && IsIdentChar(fText[fPos]); ++fPos)
      if (!kPlainName[uint8_t(fText[fPos])]) return false;
    const std::string_view name = fText.substr(start, fPos - start);
    if (UnaryKeyword(name) != OpNone) return false;
    const SymbolNode* symbol = Run.Symbols.LookUp(name);
    if (symbol == nullptr) return false;
    if (!CarriesValue(symbol->Type)) return false;
    value = symbol->Value;
    return true;
  }

  // The term an operator binding tighter than the root's takes: a group, or one
  // number or name.
  bool Term(int32_t& value) {
    SkipBlanks();
    if (fPos >= fText.size()) return false;
    const char c = fText[fPos];
    if (c != '(' && !IsDigit(c) && !IsLetter(c) && c != '_') return false;
    return Operand(value);
  }

  // `a` `op` `b` into `result`; false where the evaluator would report.
  static bool Combine(Op op, int32_t a, int32_t b, int32_t& result) {
    if ((op == OpDiv || op == OpMod) && b == 0) return false;
    result = Arithmetic(op, a, b);
    return true;
  }

  std::string_view fText;
  size_t fPos = 0;
};

}  // namespace

bool QuickValue(std::string_view text, int32_t& value) { return QuickReader(text).Value(value); }

}  // namespace brevik::expr
