// The expression evaluator: the tree that the reader builds is computed; in object
// mode its constant parts are folded first and what stays relocatable is recorded
// as the operand's relocation.
#include "assembler/Expr.h"

#include "assembler/Diagnostics.h"
#include "assembler/ExprTree.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "objfile/RelocType.h"

namespace brevik {

using namespace expr;

namespace {

// A negative count shifts the other way and the count is taken modulo 32: ShiftLeft(0x10, -4) is
// 1, ShiftLeft(1, 33) is 2.
uint32_t ShiftLeft(uint32_t v, int32_t n) {
  if (n >= 0) return v << (uint32_t(n) & 31);
  return v >> ((0u - uint32_t(n)) & 31);
}

}  // namespace

// Unsigned arithmetic wraps at 32 bits; division and remainder run in 64 bits so that -2147483648
// / -1 gives 2147483648, truncated back to -2147483648, without overflow. Callers must rule out a
// zero divisor, as Compute and the quick reader's Combine do; comparisons and logical operators
// give 1 or 0.
int32_t expr::Arithmetic(Op op, int32_t left, int32_t right) {
  uint32_t a = uint32_t(left), b = uint32_t(right);
  switch (op) {
    case OpMul: return int32_t(a * b);
    case OpDiv: case OpMod: {
      int64_t q = int64_t(left) / int64_t(right);
      int64_t r = int64_t(left) % int64_t(right);
      return int32_t(uint32_t(uint64_t(op == OpDiv ? q : r)));
    }
    case OpAdd: return int32_t(a + b);
    case OpSub: return int32_t(a - b);
    case OpShl: return int32_t(ShiftLeft(a, right));
    // Like OpShl mirrored: a negative count shifts left.
    case OpShr: return int32_t(right >= 0 ? a >> (uint32_t(right) & 31)
                                          : a << ((0u - uint32_t(right)) & 31));
    case OpAnd: return int32_t(a & b);
    case OpXor: return int32_t(a ^ b);
    case OpOr: return int32_t(a | b);
    case OpLt: return left < right;
    case OpGt: return left > right;
    case OpLe: return left <= right;
    case OpGe: return left >= right;
    case OpEq: return left == right;
    case OpNe: return left != right;
    case OpLogAnd: return left != 0 && right != 0;
    case OpLogOr: return left != 0 || right != 0;
    default: return 0;
  }
}

namespace {

int32_t Compute(int index);

int32_t ComputeUnary(Op op, int right) {
  // A section operator computes to 0 here without its operand being computed.
  if (IsSectionOperator(op)) return 0;
  uint32_t v = uint32_t(Compute(right));
  switch (op) {
    case OpSub: return int32_t(0u - v);
    case OpAdd: return int32_t(v);
    case OpNot: return v == 0 ? 1 : 0;
    case OpCompl: return int32_t(~v);
    case OpUpper: return int32_t((v >> 16) & 0xFF);
    case OpLow: return int32_t(v & 0xFF);
    // HIGH, PAGE and BANK take bits 8..15; Message 311 is reported when bits above 15 are set,
    // e.g. 0x12345 gives 0x23 with the message.
    default:  // HIGH, PAGE, BANK
      if ((v >> 8) > 255) ReportMessage(311);
      return int32_t((v >> 8) & 0xFF);
  }
}

// LogAnd and LogOr do not compute their right side once the left decides, so "0 && 1/0" gives 0
// without Error 114.
int32_t Compute(int index) {
  const ExprNode& node = Node(index);
  if (node.Kind == NodeKind::Operand) return node.Value;
  Op op = node.Operator;
  int leftIndex = node.Left, rightIndex = node.Right;
  if (node.Kind == NodeKind::Unary) return ComputeUnary(op, rightIndex);
  int32_t left = Compute(leftIndex);
  if (op == OpLogAnd) return left == 0 ? 0 : (Compute(rightIndex) != 0 ? 1 : 0);
  if (op == OpLogOr) return left != 0 ? 1 : (Compute(rightIndex) != 0 ? 1 : 0);
  int32_t right = Compute(rightIndex);
  // A zero divisor reports Error 114 and the node's value is 0.
  if ((op == OpDiv || op == OpMod) && right == 0) {
    ReportError(114);
    return 0;
  }
  return Arithmetic(op, left, right);
}

bool IsAbsolute(const ExprNode& node) {
  return node.Kind == NodeKind::Operand && node.SymbolType != SymAddress &&
         node.SymbolType != SymExtern && node.SymbolType != SymGlobal &&
         node.SymbolType != SymSegment;
}

// kNoNode is checked first because a unary node has no left child.
bool IsLabelOperand(int index) {
  if (index == kNoNode) return false;
  const ExprNode& node = Node(index);
  return node.Kind == NodeKind::Operand &&
         (node.SymbolType == SymAddress || node.SymbolType == SymGlobal);
}

void MakeConstant(ExprNode& node, int32_t value) {
  node.Kind = NodeKind::Operand;
  node.Left = kNoNode;
  node.Right = kNoNode;
  node.Value = value;
  node.SymbolType = SymConstant;
}

// Works bottom-up, turning the difference of two labels in the same section into a constant, e.g.
// 0x30 - 0x10 becomes 0x20; it runs before FoldConstants so that the constant can fold further.
void FoldLabelDifferences(int index) {
  ExprNode& node = Node(index);
  if (node.Left != kNoNode) FoldLabelDifferences(node.Left);
  if (node.Right != kNoNode) FoldLabelDifferences(node.Right);
  if (node.Kind == NodeKind::Binary && node.Operator == OpSub && IsLabelOperand(node.Left) &&
      IsLabelOperand(node.Right) && Node(node.Left).Section == Node(node.Right).Section)
    MakeConstant(node, int32_t(uint32_t(Node(node.Left).Value) - uint32_t(Node(node.Right).Value)));
}

// After its children fold, a node becomes a constant only when each child it has is absolute and
// its operator is not a section operator; MakeConstant cuts its children off.
void FoldConstants(int index) {
  ExprNode& node = Node(index);
  if (node.Left != kNoNode) FoldConstants(node.Left);
  if (node.Right != kNoNode) FoldConstants(node.Right);
  if (node.Kind == NodeKind::Operand) {
    if (IsAbsolute(node)) MakeConstant(node, node.Value);
    return;
  }
  bool leftOk = node.Left == kNoNode || IsAbsolute(Node(node.Left));
  bool rightOk = node.Right == kNoNode || IsAbsolute(Node(node.Right));
  if (leftOk && rightOk && !IsSectionOperator(node.Operator)) MakeConstant(node, Compute(index));
}

// 0 means the operator adds no relocation type, and RecordOperandRelocation then reads the whole
// tree.
int RelocTypeOfUnary(Op op) {
  switch (op) {
    case OpLow: case OpScnstartLow: return RELOCT_LOW;
    case OpHigh: case OpScnstartHigh: return RELOCT_HIGH;
    case OpUpper: case OpScnstartUpper: return RELOCT_UPPER;
    case OpScnszLow: return RELOCT_SCNSZ_LOW;
    case OpScnszHigh: return RELOCT_SCNSZ_HIGH;
    case OpScnszUpper: return RELOCT_SCNSZ_UPPER;
    case OpScnendLow: return RELOCT_SCNEND_LOW;
    case OpScnendHigh: return RELOCT_SCNEND_HIGH;
    case OpScnendUpper: return RELOCT_SCNEND_UPPER;
    default: return 0;
  }
}

void FinishRelocation(bool recorded) {
  Pass.RelocationRecorded = recorded;
  if (recorded) Pass.OperandRelocatable = true;  // the listing shows the linker's digits as "?"
  if (!recorded) ReportError(151);
}

// After an optional outer relocating unary (which sets Pass.PendingRelocType and is skipped), the
// accepted shapes are a lone operand, operand plus constant either way, operand minus constant,
// and unary plus on an operand; any other shape gives Error 151. Example: "HIGH (buf + 3)" sets
// RELOCT_HIGH and records buf with offset 3.
void RecordOperandRelocation(int root) {
  const ExprNode* node = &Node(root);
  if (node->Kind == NodeKind::Unary) {
    if (int type = RelocTypeOfUnary(node->Operator)) {
      Pass.PendingRelocType = type;
      node = &Node(node->Right);
    }
  }
  bool recorded = false;
  if (node->Kind == NodeKind::Operand) {
    recorded = AddRelocation(node->ObjectIndex, 0);
  } else if (node->Kind == NodeKind::Binary && Node(node->Left).Kind == NodeKind::Operand &&
             Node(node->Right).Kind == NodeKind::Operand) {
    const ExprNode& l = Node(node->Left);
    const ExprNode& r = Node(node->Right);
    if (node->Operator == OpAdd) {
      if (IsAbsolute(l)) recorded = AddRelocation(r.ObjectIndex, l.Value);
      else if (IsAbsolute(r)) recorded = AddRelocation(l.ObjectIndex, r.Value);
    } else if (node->Operator == OpSub && IsAbsolute(r)) {
      recorded = AddRelocation(l.ObjectIndex, int32_t(0u - uint32_t(r.Value)));
    }
  } else if (node->Kind == NodeKind::Unary && node->Operator == OpAdd &&
             Node(node->Right).Kind == NodeKind::Operand) {
    recorded = AddRelocation(Node(node->Right).ObjectIndex, 0);
  }
  FinishRelocation(recorded);
}

// The value of the tree at `root`: in object mode a relocatable value is recorded
// where `allowRelocation` permits it (and is then 0), else refused.
int32_t ValueOf(int root, bool allowRelocation) {
  // Absolute mode computes the tree as it stands, with no folding.
  if (!Options.ObjectMode) return Compute(root);
  if (Node(root).Kind != NodeKind::Operand) {
    FoldLabelDifferences(root);
    FoldConstants(root);
  }
  // A tree that folded to an absolute operand gives its value; otherwise the value is 0 and only
  // the relocation, or Error 151, results.
  if (IsAbsolute(Node(root))) return Node(root).Value;
  if (allowRelocation) RecordOperandRelocation(root);
  else ReportError(151);
  return 0;
}

// The full reading, apart: its frame costs the quick reading's callers nothing.
[[gnu::noinline]] int32_t TreeValue(std::string_view text, bool allowRelocation) {
  bool ok = true;
  NodeScope scope;
  int root = ParseExpression(text, SectionNameOperand, ok);
  // A failed parse or an empty tree gives 0.
  if (!ok || root == kNoNode) return 0;
  return ValueOf(root, allowRelocation);
}

}  // namespace

bool SectionNameOperand = false;
bool OperandValuesUnused = false;

void ResetExpressionState() {
  SectionNameOperand = false;
  OperandValuesUnused = false;
}

int32_t Evaluate(std::string_view text, bool allowRelocation) {
  // Cleared on every call so that the flag tells about this operand only.
  Pass.RelocationRecorded = false;
  // Returns before any reading, so nothing is reported for the operand.
  if (OperandValuesUnused) return 0;
  // A lone 0 or 1 (access bits, destinations, bit numbers) is the same in every
  // radix and mode.
  if (!SectionNameOperand && text.size() == 1 && (text[0] == '0' || text[0] == '1'))
    return text[0] - '0';
  // Most operands of an absolute assembly are plain: computed as they are read.
  // A kept reference needs the full reader's order of uses.
  if (!Options.ObjectMode && !SectionNameOperand && !Run.Symbols.KeepsReferences()) {
    int32_t value = 0;
    // On false the quick reader has changed nothing and the full reader reads the text again.
    if (QuickValue(text, value)) return value;
  }
  return TreeValue(text, allowRelocation);
}

}  // namespace brevik
