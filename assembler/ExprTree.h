// The expression tree that the reader (ExprRead.cpp) builds from a text and the
// evaluator (Expr.cpp) computes, folds and relocates.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/SymTab.h"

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

// The binding strength of a binary operator (higher binds tighter).
int Precedence(Op op);
// The binary operator spelled at `pos` of `text` and its `length` (1 or 2);
// OpNone where none starts there. "+" and "-" come as binary: whether one is
// a sign is the reader's to say.
Op BinaryOperatorAt(std::string_view text, size_t pos, size_t& length);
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
NumberSpelling SpellNumber(std::string_view text, size_t pos);

// The value of `text` where it is a plain expression (numbers, names, binary
// operators, parentheses) that reads and computes without a diagnostic; false,
// with nothing changed, where the full reader must read it.
bool QuickValue(std::string_view text, int32_t& value);

// The tree of `text`, or kNoNode when it is empty; `ok` is cleared when the text
// was refused (the error is reported). With `sectionOperand`, every name read is
// a section's name.
int ParseExpression(std::string_view text, bool sectionOperand, bool& ok);

}  // namespace brevik::expr
