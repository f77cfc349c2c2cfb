// The expression tree that the reader (ExprRead.cpp) builds from a text and the
// evaluator (Expr.cpp) computes, folds and relocates.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik::expr {

// Operators. A unary "+" or "-" is OpAdd or OpSub in a unary node.
enum Op : uint8_t {
  OpNone,
  OpMul, OpDiv, OpMod, OpAdd, OpSub, OpShl, OpShr, OpLt, OpGt, OpLe, OpGe, OpEq, OpNe,
  OpAnd, OpXor, OpOr, OpLogAnd, OpLogOr, OpOpen, OpClose,
  OpNot, OpCompl,
  // The unary keywords, in this order; the section operators last.
  OpHigh, OpLow, OpUpper, OpPage, OpBank,
  OpScnszLow, OpScnszHigh, OpScnszUpper, OpScnendLow, OpScnendHigh, OpScnendUpper,
  OpScnstartLow, OpScnstartHigh, OpScnstartUpper,
  OpCount
};

inline constexpr std::array<std::string_view, OpCount> kOpNames = {
    "", "*", "/", "%", "+", "-", "<<", ">>", "<", ">", "<=", ">=", "==", "!=",
    "&", "^", "|", "&&", "||", "(", ")",
    "!", "~",
    "HIGH", "LOW", "UPPER", "PAGE", "BANK",
    "SCNSZ_LOW", "SCNSZ_HIGH", "SCNSZ_UPPER", "SCNEND_LOW", "SCNEND_HIGH", "SCNEND_UPPER",
    "SCNSTART_LOW", "SCNSTART_HIGH", "SCNSTART_UPPER"};

inline bool IsSectionOperator(Op op) { return op >= OpScnszLow && op <= OpScnstartUpper; }

enum class NodeKind : uint8_t { Operand, Binary, Unary };

constexpr int kNoNode = -1;

// A node of the tree; nodes refer to each other by their index in the pool.
struct ExprNode {
  NodeKind Kind = NodeKind::Operand;
  Op Operator = OpNone;
  int8_t Priority = 0;
  uint8_t SymbolType = SymConstant;
  int32_t Value = 0;
  int32_t Section = -1;
  int32_t ObjectIndex = -1;
  int32_t Left = kNoNode, Right = kNoNode;
};

// The nodes of the expressions under way; the room stays from one expression to
// the next. A reference to a node lasts until the next NewNode.
inline std::vector<ExprNode> gNodes;

inline int NewNode(NodeKind kind = NodeKind::Operand) {
  gNodes.emplace_back().Kind = kind;
  return int(gNodes.size() - 1);
}

inline ExprNode& Node(int index) { return gNodes[size_t(index)]; }

// Gives the nodes made during its life back to the pool.
class NodeScope {
 public:
  NodeScope() : fBase(gNodes.size()) {}
  ~NodeScope() { gNodes.resize(fBase); }
  NodeScope(const NodeScope&) = delete;
  NodeScope& operator=(const NodeScope&) = delete;

 private:
  size_t fBase;
};

// The small readers below are inline: both expression readers call them for
// every operator and number of every operand.

inline constexpr std::array<int8_t, OpCount> kPrecedence = [] {
  std::array<int8_t, OpCount> t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = int8_t(OperatorPrecedence(kOpNames[i]));
  return t;
}();

// The binding strength of a binary operator (higher binds tighter).
inline int Precedence(Op op) { return kPrecedence[op]; }

// The binary operator spelled at `pos` of `text` and its `length` (1 or 2);
// OpNone where none starts there. "+" and "-" come as binary: whether one is
// a sign is the reader's to say.
inline Op BinaryOperatorAt(std::string_view text, size_t pos, size_t& length) {
  const char c = text[pos];
  const char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
  Op two = OpNone;
  switch (c) {
    case '<': two = next == '<' ? OpShl : next == '=' ? OpLe : OpNone; break;
    case '>': two = next == '>' ? OpShr : next == '=' ? OpGe : OpNone; break;
    case '&': two = next == '&' ? OpLogAnd : OpNone; break;
    case '|': two = next == '|' ? OpLogOr : OpNone; break;
    case '=': two = next == '=' ? OpEq : OpNone; break;
    case '!': two = next == '=' ? OpNe : OpNone; break;
    default: break;
  }
  if (two != OpNone) {
    length = 2;
    return two;
  }
  length = 1;
  switch (c) {
    case '*': return OpMul;
    case '/': return OpDiv;
    case '%': return OpMod;
    case '&': return OpAnd;
    case '|': return OpOr;
    case '^': return OpXor;
    case '<': return OpLt;
    case '>': return OpGt;
    case '+': return OpAdd;
    case '-': return OpSub;
    default: return OpNone;
  }
}
// The keyword `name` stands for, in any case, or OpNone.
Op UnaryKeyword(std::string_view name);
// A binary operation on two values; `right` is not 0 for "/" and "%".
int32_t Arithmetic(Op op, int32_t left, int32_t right);

// How the number at `pos` of `text` (a digit there) is written: its digits, the
// base they are read in (that of its "0x" or suffix, else the radix's), and the
// position after it.
struct NumberSpelling {
  std::string_view Digits;
  uint32_t Base = 10;
  size_t End = 0;
};
inline bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
inline bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

inline NumberSpelling SpellNumber(std::string_view text, size_t pos) {
  if (pos + 2 < text.size() && platform::upperChar(text[pos + 1]) == 'X') {
    size_t end = pos + 2;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    return {text.substr(pos + 2, end - pos - 2), 16, end};
  }
  size_t end = pos;
  while (end < text.size() && IsHexDigit(text[end])) ++end;
  const std::string_view run = text.substr(pos, end - pos);
  const char next = end < text.size() ? platform::upperChar(text[end]) : '\0';
  const char last = platform::upperChar(run.back());
  if (next == 'H') return {run, 16, end + 1};
  if (next == 'O' || next == 'Q') return {run, 8, end + 1};
  if (last == 'B' && Pass.Radix != 1) return {run.substr(0, run.size() - 1), 2, end};
  if (last == 'D' && Pass.Radix != 1) return {run.substr(0, run.size() - 1), 10, end};
  return {run, Pass.Radix == 0 ? 10u : Pass.Radix == 2 ? 8u : 16u, end};
}

// The value of `text` where it is a plain expression (numbers, names, binary
// operators, parentheses) that reads and computes without a diagnostic; false,
// with nothing changed, where the full reader must read it.
bool QuickValue(std::string_view text, int32_t& value);

// The tree of `text`, or kNoNode when it is empty; `ok` is cleared when the text
// was refused (the error is reported). With `sectionOperand`, every name read is
// a section's name.
int ParseExpression(std::string_view text, bool sectionOperand, bool& ok);

}  // namespace brevik::expr
