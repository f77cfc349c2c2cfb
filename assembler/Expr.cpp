#include "assembler/Expr.h"

#include <memory>
#include <string_view>

#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "assembler/TableSearch.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"

namespace brevik {

namespace {

enum class NodeKind { Operand, Binary, Unary };

struct ExprNode {
  NodeKind Kind = NodeKind::Operand;
  std::unique_ptr<ExprNode> Left, Right;
  std::string Op;
  int Priority = 0;
  int32_t Value = 0;
  std::string Name;
  int SymbolType = SymConstant;
  int32_t Section = -1;
  int32_t ObjectIndex = -1;
};
using NodePtr = std::unique_ptr<ExprNode>;

struct OperandResult {
  std::string Text;
  int32_t Value = 0;
  int SymbolType = SymConstant;
  int32_t Section = -1;
  int32_t ObjectIndex = -1;
};

// Set while the operand of a section operator is parsed.
bool gSectionOperand = false;

const char* const kUnaryKeywords[] = {
    "HIGH", "LOW", "UPPER", "PAGE", "BANK", "SCNSZ_LOW", "SCNSZ_HIGH", "SCNSZ_UPPER",
    "SCNEND_LOW", "SCNEND_HIGH", "SCNEND_UPPER", "SCNSTART_LOW", "SCNSTART_HIGH",
    "SCNSTART_UPPER"};

// The keywords are upper case; `name` is compared in any case, without a copy.
bool IsUnaryKeyword(std::string_view name) {
  for (const char* k : kUnaryKeywords)
    if (CompareUpperKey(name, k) == 0) return true;
  return false;
}

// A section operand must be a name; it stands for the section's external symbol.
void DeclareSectionOperand(const std::string& text) {
  if (!IsValidSymbolName(text, kMaxName, true)) {
    ReportError(162, text);
  } else {
    DefineSymbol("." + text, SymExtern, 0);
  }
}

bool IsSectionOperator(const std::string& op) {
  return op.compare(0, 3, "SCN") == 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

uint32_t ValueInRadix(const std::string& digits, int radix) {
  switch (radix) {
    case 0: return DecimalValue(digits);
    case 2: return OctalValue(digits);
    default: return HexValue(digits);
  }
}

// Value of the text between the quotes of a character constant.
int32_t CharacterValue(const std::string& body) {
  if (!body.empty() && body[0] == '\\') {
    if (body.size() == 2) return EscapeChar(body[1]);
    if (body.size() >= 4 && body[1] >= '0' && body[1] <= '7') return int32_t(OctalValue(body.substr(1, 3)));
    if (body.size() >= 4 && Upper(body[1]) == 'X') return int32_t(HexValue(body.substr(2, 2)));
    ReportError(108, body);
    return 0;
  }
  if (body.size() != 1) ReportError(124, "expected single character");
  return body.empty() ? 0 : int32_t(uint8_t(body[0]));
}

// The text from a quote to its closing quote; Warning 209 when it has none.
std::string QuotedBody(const std::string& text, size_t& pos) {
  size_t close = SkipQuoted(text, pos + 1) - 1;  // 0-based index of the closing quote
  if (close >= text.size()) {
    ReportWarning(209);
    std::string body = text.substr(pos + 1);
    pos = text.size();
    return body;
  }
  std::string body = text.substr(pos + 1, close - pos - 1);
  pos = close + 1;
  return body;
}

OperandResult SymbolOperand(const std::string& name) {
  OperandResult r;
  r.Text = name;
  std::string key = gSectionOperand ? "." + name : name;
  r.Value = GetSymbolValue(key);
  r.SymbolType = GetSymbolType(key);
  GetSymbolSection(key, r.Section, r.ObjectIndex);
  switch (r.SymbolType) {
    case SymAddress: case SymConstant: case SymLocal: case SymUnknown:
    case SymVarLabel: case SymExtern: case SymGlobal: case SymSegment:
      break;
    default:
      ReportWarning(225, name);
  }
  return r;
}

OperandResult NumberOperand(const std::string& text, size_t& pos) {
  OperandResult r;
  size_t start = pos;
  if (pos + 2 < text.size() && Upper(text[pos + 1]) == 'X') {
    size_t end = pos + 2;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    r.Value = int32_t(HexValue(text.substr(pos + 2, end - pos - 2)));
    pos = end;
  } else {
    size_t end = pos;
    while (end < text.size() && IsHexDigit(text[end])) ++end;
    std::string run = text.substr(pos, end - pos);
    char next = end < text.size() ? Upper(text[end]) : '\0';
    char last = Upper(run.back());
    if (next == 'H') {
      r.Value = int32_t(HexValue(run));
      ++end;
    } else if (next == 'O' || next == 'Q') {
      r.Value = int32_t(OctalValue(run));
      ++end;
    } else if (last == 'B' && Pass.Radix != 1) {
      r.Value = int32_t(BinaryValue(run.substr(0, run.size() - 1)));
    } else if (last == 'D' && Pass.Radix != 1) {
      r.Value = int32_t(DecimalValue(run.substr(0, run.size() - 1)));
    } else {
      r.Value = int32_t(ValueInRadix(run, Pass.Radix));
    }
    pos = end;
  }
  r.Text = text.substr(start, pos - start);
  return r;
}

// One operand at `pos` (0-based); an empty Text when none starts there.
OperandResult ParseOperand(const std::string& text, size_t& pos) {
  OperandResult r;
  if (pos >= text.size()) return r;
  size_t start = pos;
  char c = text[pos];
  char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
  char up = Upper(c);
  if (IsDigit(c)) return NumberOperand(text, pos);
  if ((up == 'B' || up == 'D' || up == 'H' || up == 'O' || up == 'Q') && next == '\'') {
    ++pos;
    std::string digits = QuotedBody(text, pos);
    int radix = up == 'B' ? 2 : up == 'D' ? 10 : up == 'H' ? 16 : 8;
    r.Value = int32_t(radix == 2 ? BinaryValue(digits) : radix == 10 ? DecimalValue(digits)
                      : radix == 16 ? HexValue(digits) : OctalValue(digits));
  } else if (up == 'A' && next == '\'') {
    ++pos;
    r.Value = CharacterValue(QuotedBody(text, pos));
  } else if (c == '.' && IsDigit(next) && !gSectionOperand) {
    size_t end = pos + 1;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    r.Value = int32_t(DecimalValue(text.substr(pos + 1, end - pos - 1)));
    pos = end;
  } else if (c == '\\') {
    size_t end = pos + 1;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    if (end == pos + 1) ReportError(107, "\\");
    r.Value = int32_t(OctalValue(text.substr(pos + 1, end - pos - 1)));
    pos = end;
  } else if (c == '\'' || c == '"') {
    r.Value = CharacterValue(QuotedBody(text, pos));
  } else if (IsIdentStart(c)) {
    size_t end = pos;
    while (end < text.size() && IsIdentChar(text[end])) ++end;
    std::string name = text.substr(pos, end - pos);
    pos = end;
    if (IsUnaryKeyword(name)) {
      r.Text = name;
      return r;
    }
    return SymbolOperand(name);
  } else {
    return r;
  }
  r.Text = text.substr(start, pos - start);
  return r;
}

class Parser {
 public:
  // Parses `text`; `ok` is cleared on failure (shared with enclosing groups).
  NodePtr Parse(const std::string& text, bool& ok);

 private:
  // What one step of the loop read: an operand to attach, or an operator.
  struct Token {
    NodePtr Operand;
    std::string Op;
    bool Unary = false;
  };

  bool ReadToken(const std::string& text, size_t& pos, const NodePtr& root, Token& token,
                 bool& ok);
  bool ReadOperator(const std::string& text, size_t& pos, const NodePtr& root, Token& token,
                    bool& ok);
  void ParseGroup(const std::string& text, size_t& pos, NodePtr& root, bool& ok);
  void AddBinary(const std::string& op, const std::string& text, size_t& pos, NodePtr& root,
                 bool& ok);
  void AddUnary(const std::string& op, const std::string& text, size_t& pos, NodePtr& root,
                bool& ok);
  NodePtr ParseTerm(const std::string& text, size_t& pos);
  bool Attach(NodePtr& root, NodePtr node, bool& ok);
};

bool RootComplete(const NodePtr& root) {
  return root && (root->Kind == NodeKind::Operand || root->Right);
}

bool RootLacksRight(const NodePtr& root) {
  return root && root->Kind == NodeKind::Binary && !root->Right;
}

// Reports `error` and stops the parse (and every enclosing group's).
void Fail(int error, bool& ok) {
  ReportError(error);
  ok = false;
}

void SkipBlanks(const std::string& text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

bool Parser::Attach(NodePtr& root, NodePtr node, bool& ok) {
  if (!root) {
    root = std::move(node);
    return true;
  }
  if (RootLacksRight(root)) {
    root->Right = std::move(node);
    return true;
  }
  Fail(112, ok);
  return false;
}

// A term: an optional "-", then a parenthesised group, or one character and the
// symbol characters after it, with a quoted tail.
NodePtr Parser::ParseTerm(const std::string& text, size_t& pos) {
  SkipBlanks(text, pos);
  size_t start = pos;
  if (pos < text.size() && text[pos] == '-') ++pos;
  if (pos < text.size() && text[pos] == '(') {
    size_t close = MatchParen(text, pos + 1) - 1;
    pos = std::min(close + 1, text.size());
  } else if (pos < text.size()) {
    if (text[pos] != '\'' && text[pos] != '"') ++pos;
    while (pos < text.size() && IsIdentChar(text[pos])) ++pos;
    if (pos < text.size() && (text[pos] == '\'' || text[pos] == '"')) {
      size_t close = SkipQuoted(text, pos + 1) - 1;
      pos = std::min(close + 1, text.size());
    }
  }
  std::string term = text.substr(start, pos - start);
  if (gSectionOperand) DeclareSectionOperand(term);
  bool termOk = true;
  return Parse(term, termOk);
}

NodePtr OperandNode(const OperandResult& operand) {
  auto node = std::make_unique<ExprNode>();
  node->Name = operand.Text;
  node->Value = operand.Value;
  node->SymbolType = operand.SymbolType;
  node->Section = operand.Section;
  node->ObjectIndex = operand.ObjectIndex;
  return node;
}

// "$": the location counter (in words where the core counts words); in object mode an
// address symbol at this place of the section, so that it can be relocated.
NodePtr LocationOperand() {
  auto node = std::make_unique<ExprNode>();
  uint32_t location = Pass.LocationCounter;
  if (Run.Processor.AddressingMode == 1) location /= 2;
  node->Value = int32_t(location);
  if (!Options.ObjectMode) return node;
  if (!CurrentSection.Open) {
    ReportError(150);
    return node;
  }
  std::string hex = location > 0xFFFF ? Hex8(location) : Hex4(location);
  std::string name = "_" + CurrentSection.Name + "_" + hex;
  // Cut names would collide: the section number keeps them apart.
  if (name.size() > size_t(kMaxName)) name = "_@" + std::to_string(CurrentSection.Number) + "_" + hex;
  DefineSymbol(name, SymAddress, int32_t(location));
  node->Name = name;
  node->SymbolType = SymAddress;
  GetSymbolSection(name, node->Section, node->ObjectIndex);
  return node;
}

// An operand, or a unary keyword (HIGH, LOW, ...) as an operator; else an operator.
bool Parser::ReadToken(const std::string& text, size_t& pos, const NodePtr& root, Token& token,
                       bool& ok) {
  size_t before = pos;
  OperandResult operand = ParseOperand(text, pos);
  if (operand.Text.empty()) {
    pos = before;
    return ReadOperator(text, pos, root, token, ok);
  }
  if (IsUnaryKeyword(operand.Text)) {
    token.Op = UpperText(operand.Text);
    token.Unary = true;
  } else {
    token.Operand = OperandNode(operand);
  }
  return true;
}

// An operator character (or "$"); "+" and "-" are binary after a complete operand or
// when a blank or the end follows. False (Error 108) for any other character.
bool Parser::ReadOperator(const std::string& text, size_t& pos, const NodePtr& root,
                          Token& token, bool& ok) {
  char c = text[pos];
  std::string two = text.substr(pos, 2);
  if (two == "<<" || two == ">>" || two == "&&" || two == "||" || two == "==" || two == "<=" ||
      two == ">=" || two == "!=") {
    token.Op = two;
    pos += 2;
  } else if (std::string("*/&|^()%<>").find(c) != std::string::npos) {
    token.Op = std::string(1, c);
    ++pos;
  } else if (c == '!' || c == '~') {
    token.Op = std::string(1, c);
    token.Unary = true;
    ++pos;
  } else if (c == '$') {
    ++pos;
    token.Operand = LocationOperand();
  } else if (c == '+' || c == '-') {
    ++pos;
    bool binary = pos >= text.size() || text[pos] == ' ' || RootComplete(root);
    token.Op = std::string(1, c);
    token.Unary = !binary;
  } else {
    ReportError(108, std::string(1, c));
    ok = false;
    return false;
  }
  return true;
}

// "(": the text up to the matching ")" is parsed on its own and attached as one operand;
// a group keeps its place against operators of any precedence.
void Parser::ParseGroup(const std::string& text, size_t& pos, NodePtr& root, bool& ok) {
  size_t close = MatchParen(text, pos);  // 1-based position of ")"
  if (close > text.size()) return Fail(109, ok);
  std::string inner = text.substr(pos, close - 1 - pos);
  pos = close;
  NodePtr group = Parse(inner, ok);
  if (!ok) return;
  if (!group) return Fail(124, ok);
  if (group->Kind != NodeKind::Operand) group->Priority = 9;
  Attach(root, std::move(group), ok);
}

// A binary operator takes the tree so far as its left side, or, when it binds tighter
// than the root, the root's right side and the next term.
void Parser::AddBinary(const std::string& op, const std::string& text, size_t& pos,
                       NodePtr& root, bool& ok) {
  if (!root || RootLacksRight(root)) return Fail(128, ok);
  auto node = std::make_unique<ExprNode>();
  node->Kind = NodeKind::Binary;
  node->Op = op;
  node->Priority = OperatorPrecedence(op);
  if (root->Kind == NodeKind::Operand || root->Priority >= node->Priority) {
    node->Left = std::move(root);
    root = std::move(node);
    return;
  }
  node->Left = std::move(root->Right);
  node->Right = ParseTerm(text, pos);
  if (!node->Right) return Fail(128, ok);
  root->Right = std::move(node);
}

// A unary operator reads its operand at once; the operand of a section operator is
// a section name.
void Parser::AddUnary(const std::string& op, const std::string& text, size_t& pos,
                      NodePtr& root, bool& ok) {
  if (root && root->Kind != NodeKind::Binary) return Fail(128, ok);
  if (root && root->Right) return Fail(112, ok);
  auto node = std::make_unique<ExprNode>();
  node->Kind = NodeKind::Unary;
  node->Op = op;
  node->Priority = 8;
  bool section = IsSectionOperator(op);
  if (section && !Options.ObjectMode) ReportError(147, op);
  bool saved = gSectionOperand;
  if (section) gSectionOperand = true;
  node->Right = ParseTerm(text, pos);
  gSectionOperand = saved;
  if (!node->Right) return Fail(128, ok);
  Attach(root, std::move(node), ok);
}

// The loop reads operands and operators left to right, growing the tree at its root.
NodePtr Parser::Parse(const std::string& text, bool& ok) {
  NodePtr root;
  size_t pos = 0;
  while (ok) {
    SkipBlanks(text, pos);
    if (pos >= text.size()) break;
    Token token;
    if (!ReadToken(text, pos, root, token, ok)) break;
    if (token.Operand) Attach(root, std::move(token.Operand), ok);
    else if (token.Op == "(") ParseGroup(text, pos, root, ok);
    else if (token.Op == ")") Fail(110, ok);
    else if (token.Unary) AddUnary(token.Op, text, pos, root, ok);
    else AddBinary(token.Op, text, pos, root, ok);
  }
  if (ok && RootLacksRight(root)) Fail(128, ok);
  return root;
}

uint32_t ShiftLeft(uint32_t v, int32_t n) {
  if (n >= 0) return v << (uint32_t(n) & 31);
  return v >> ((0u - uint32_t(n)) & 31);
}

int32_t Compute(const ExprNode& node) {
  if (node.Kind == NodeKind::Operand) return node.Value;
  const std::string& op = node.Op;
  if (node.Kind == NodeKind::Unary) {
    if (IsSectionOperator(op)) return 0;
    uint32_t v = uint32_t(Compute(*node.Right));
    if (op == "-") return int32_t(0u - v);
    if (op == "+") return int32_t(v);
    if (op == "!") return v == 0 ? 1 : 0;
    if (op == "~") return int32_t(~v);
    if (op == "UPPER") return int32_t((v >> 16) & 0xFF);
    if (op == "LOW") return int32_t(v & 0xFF);
    if ((v >> 8) > 255) ReportMessage(311);
    return int32_t((v >> 8) & 0xFF);  // HIGH, PAGE, BANK
  }
  int32_t left = Compute(*node.Left);
  if (op == "&&") return left == 0 ? 0 : (Compute(*node.Right) != 0 ? 1 : 0);
  if (op == "||") return left != 0 ? 1 : (Compute(*node.Right) != 0 ? 1 : 0);
  int32_t right = Compute(*node.Right);
  uint32_t a = uint32_t(left), b = uint32_t(right);
  if (op == "*") return int32_t(a * b);
  if (op == "/" || op == "%") {
    if (right == 0) {
      ReportError(114);
      return 0;
    }
    int64_t q = int64_t(left) / int64_t(right);
    int64_t r = int64_t(left) % int64_t(right);
    return int32_t(uint32_t(uint64_t(op == "/" ? q : r)));
  }
  if (op == "+") return int32_t(a + b);
  if (op == "-") return int32_t(a - b);
  if (op == "<<") return int32_t(ShiftLeft(a, right));
  if (op == ">>") return int32_t(right >= 0 ? a >> (uint32_t(right) & 31)
                                            : a << ((0u - uint32_t(right)) & 31));
  if (op == "&") return int32_t(a & b);
  if (op == "^") return int32_t(a ^ b);
  if (op == "|") return int32_t(a | b);
  if (op == "<") return left < right;
  if (op == ">") return left > right;
  if (op == "<=") return left <= right;
  if (op == ">=") return left >= right;
  if (op == "==") return left == right;
  if (op == "!=") return left != right;
  return 0;
}

bool IsAbsolute(const ExprNode& node) {
  if (node.Kind != NodeKind::Operand) return false;
  if (node.Name.empty()) return true;
  return node.SymbolType != SymAddress && node.SymbolType != SymExtern &&
         node.SymbolType != SymGlobal && node.SymbolType != SymSegment;
}

bool IsLabelOperand(const ExprNode* node) {
  return node && node->Kind == NodeKind::Operand && !node->Name.empty() &&
         (node->SymbolType == SymAddress || node->SymbolType == SymGlobal);
}

void MakeConstant(ExprNode& node, int32_t value) {
  node.Kind = NodeKind::Operand;
  node.Left.reset();
  node.Right.reset();
  node.Value = value;
  node.Name.clear();
  node.SymbolType = SymConstant;
}

void FoldLabelDifferences(ExprNode& node) {
  if (node.Left) FoldLabelDifferences(*node.Left);
  if (node.Right) FoldLabelDifferences(*node.Right);
  if (node.Kind == NodeKind::Binary && node.Op == "-" && IsLabelOperand(node.Left.get()) &&
      IsLabelOperand(node.Right.get()) && node.Left->Section == node.Right->Section)
    MakeConstant(node, int32_t(uint32_t(node.Left->Value) - uint32_t(node.Right->Value)));
}

void FoldConstants(ExprNode& node) {
  if (node.Left) FoldConstants(*node.Left);
  if (node.Right) FoldConstants(*node.Right);
  if (node.Kind == NodeKind::Operand) {
    if (IsAbsolute(node)) MakeConstant(node, node.Value);
    return;
  }
  bool leftOk = !node.Left || IsAbsolute(*node.Left);
  bool rightOk = !node.Right || IsAbsolute(*node.Right);
  if (leftOk && rightOk && !IsSectionOperator(node.Op)) MakeConstant(node, Compute(node));
}

int RelocTypeOfUnary(const std::string& op) {
  if (op == "LOW" || op == "SCNSTART_LOW") return RELOCT_LOW;
  if (op == "HIGH" || op == "SCNSTART_HIGH") return RELOCT_HIGH;
  if (op == "UPPER" || op == "SCNSTART_UPPER") return RELOCT_UPPER;
  if (op == "SCNSZ_LOW") return RELOCT_SCNSZ_LOW;
  if (op == "SCNSZ_HIGH") return RELOCT_SCNSZ_HIGH;
  if (op == "SCNSZ_UPPER") return RELOCT_SCNSZ_UPPER;
  if (op == "SCNEND_LOW") return RELOCT_SCNEND_LOW;
  if (op == "SCNEND_HIGH") return RELOCT_SCNEND_HIGH;
  if (op == "SCNEND_UPPER") return RELOCT_SCNEND_UPPER;
  return 0;
}

void RecordOperandRelocation(const ExprNode& root) {
  const ExprNode* node = &root;
  if (node->Kind == NodeKind::Unary) {
    if (int type = RelocTypeOfUnary(node->Op)) {
      Pass.PendingRelocType = type;
      node = node->Right.get();
    }
  }
  bool recorded = false;
  if (node->Kind == NodeKind::Operand) {
    recorded = AddRelocation(node->ObjectIndex, 0);
  } else if (node->Kind == NodeKind::Binary && node->Left->Kind == NodeKind::Operand &&
             node->Right->Kind == NodeKind::Operand) {
    const ExprNode& l = *node->Left;
    const ExprNode& r = *node->Right;
    if (node->Op == "+") {
      if (IsAbsolute(l)) recorded = AddRelocation(r.ObjectIndex, l.Value);
      else if (IsAbsolute(r)) recorded = AddRelocation(l.ObjectIndex, r.Value);
    } else if (node->Op == "-" && IsAbsolute(r)) {
      recorded = AddRelocation(l.ObjectIndex, int32_t(0u - uint32_t(r.Value)));
    }
  } else if (node->Kind == NodeKind::Unary && node->Op == "+" &&
             node->Right->Kind == NodeKind::Operand) {
    recorded = AddRelocation(node->Right->ObjectIndex, 0);
  }
  Pass.RelocationRecorded = recorded;
  if (recorded) Pass.OperandRelocatable = true;  // the listing shows the linker's digits as "?"
  if (!recorded) ReportError(151);
}

}  // namespace

bool SectionNameOperand = false;

void ResetExpressionState() {
  SectionNameOperand = false;
  gSectionOperand = false;
}

int32_t Evaluate(const std::string& text, bool allowRelocation) {
  Pass.RelocationRecorded = false;
  bool ok = true;
  gSectionOperand = SectionNameOperand;
  if (SectionNameOperand) DeclareSectionOperand(text);
  Parser parser;
  NodePtr root = parser.Parse(text, ok);
  if (!ok) return 0;
  if (!root) return 0;
  if (!Options.ObjectMode) return Compute(*root);
  FoldLabelDifferences(*root);
  FoldConstants(*root);
  if (IsAbsolute(*root)) return root->Value;
  if (allowRelocation) RecordOperandRelocation(*root);
  else ReportError(151);
  return 0;
}

}  // namespace brevik
