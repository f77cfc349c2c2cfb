#include "assembler/Expr.h"

#include <algorithm>
#include <array>
#include <vector>

#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"
#include "objfile/RelocType.h"

namespace brevik {

namespace {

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

// Views, so that a keyword compare does not measure its text first.
constexpr std::array<std::string_view, OpCount> kOpNames = {
    "", "*", "/", "%", "+", "-", "<<", ">>", "<", ">", "<=", ">=", "==", "!=",
    "&", "^", "|", "&&", "||", "(", ")",
    "!", "~",
    "HIGH", "LOW", "UPPER", "PAGE", "BANK",
    "SCNSZ_LOW", "SCNSZ_HIGH", "SCNSZ_UPPER", "SCNEND_LOW", "SCNEND_HIGH", "SCNEND_UPPER",
    "SCNSTART_LOW", "SCNSTART_HIGH", "SCNSTART_UPPER"};

bool IsSectionOperator(Op op) { return op >= OpScnszLow && op <= OpScnstartUpper; }

// Filled before main: a look-up needs no guard.
const std::array<int8_t, OpCount> kPrecedence = [] {
  std::array<int8_t, OpCount> t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = int8_t(OperatorPrecedence(std::string(kOpNames[i])));
  return t;
}();

int Precedence(Op op) { return kPrecedence[op]; }

// The keyword `name` stands for, in any case; the names that pass the filter below.
[[gnu::noinline]] Op MatchUnaryKeyword(std::string_view name) {
  for (int op = OpHigh; op <= OpScnstartUpper; ++op) {
    std::string_view keyword = kOpNames[size_t(op)];
    if (keyword.size() != name.size() || keyword[0] != UpperChar(name[0])) continue;
    size_t i = 1;
    while (i < name.size() && UpperChar(name[i]) == keyword[i]) ++i;
    if (i == name.size()) return Op(op);
  }
  return OpNone;
}

// The keyword `name` stands for, in any case, or OpNone. Most names are turned away
// by their length and first letter, inline.
inline Op UnaryKeyword(std::string_view name) {
  const char initial = UpperChar(name.empty() ? '\0' : name[0]);
  switch (name.size()) {
    case 3: if (initial != 'L') return OpNone; break;
    case 4: if (initial != 'B' && initial != 'H' && initial != 'P') return OpNone; break;
    case 5: if (initial != 'U') return OpNone; break;
    case 9: case 10: case 11: case 12: case 13: case 14:
      if (initial != 'S') return OpNone;
      break;
    default: return OpNone;
  }
  return MatchUnaryKeyword(name);
}

enum class NodeKind : uint8_t { Operand, Binary, Unary };

// A node of the expression tree. The nodes of the expressions under way live in one
// pool that keeps its room from one expression to the next; nodes refer to each other
// by index.
struct ExprNode {
  NodeKind Kind = NodeKind::Operand;
  Op Operator = OpNone;
  int8_t Priority = 0;
  uint8_t SymbolType = SymConstant;
  int32_t Value = 0;
  int32_t Section = -1;
  int32_t ObjectIndex = -1;
  int32_t Left = -1, Right = -1;
};

constexpr int kNoNode = -1;

std::vector<ExprNode> gNodes;
size_t gNodesUsed = 0;  // the nodes below this index belong to expressions under way

// Kept out of line: a node is taken on every operand and operator.
[[gnu::noinline]] void GrowNodePool() { gNodes.resize(gNodes.size() * 2 + 16); }

int NewNode(NodeKind kind = NodeKind::Operand) {
  if (gNodesUsed == gNodes.size()) [[unlikely]]
    GrowNodePool();
  ExprNode& node = gNodes[gNodesUsed];
  node = ExprNode();
  node.Kind = kind;
  return int(gNodesUsed++);
}

ExprNode& Node(int index) { return gNodes[size_t(index)]; }

// Gives the nodes of one evaluation back to the pool when it ends.
class NodeScope {
 public:
  NodeScope() : fBase(gNodesUsed) {}
  ~NodeScope() { gNodesUsed = fBase; }
  NodeScope(const NodeScope&) = delete;
  NodeScope& operator=(const NodeScope&) = delete;

 private:
  size_t fBase;
};

// Set while the operand of a section operator is parsed.
bool gSectionOperand = false;

// A section operand must be a name; it stands for the section's external symbol.
void DeclareSectionOperand(std::string_view given) {
  std::string text(given);
  if (!IsValidSymbolName(text, kMaxName, true)) {
    ReportError(162, text);
  } else {
    DefineSymbol("." + text, SymExtern, 0);
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

uint32_t ValueInRadix(std::string_view digits, int radix) {
  switch (radix) {
    case 0: return DecimalValue(digits);
    case 2: return OctalValue(digits);
    default: return HexValue(digits);
  }
}

// Value of the text between the quotes of a character constant.
int32_t CharacterValue(std::string_view body) {
  if (!body.empty() && body[0] == '\\') {
    if (body.size() == 2) return EscapeChar(body[1]);
    if (body.size() >= 4 && body[1] >= '0' && body[1] <= '7')
      return int32_t(OctalValue(body.substr(1, 3)));
    if (body.size() >= 4 && UpperChar(body[1]) == 'X') return int32_t(HexValue(body.substr(2, 2)));
    ReportError(108, std::string(body));
    return 0;
  }
  if (body.size() != 1) ReportError(124, "expected single character");
  return body.empty() ? 0 : int32_t(uint8_t(body[0]));
}

// The text from a quote to its closing quote; Warning 209 when it has none.
std::string_view QuotedBody(std::string_view text, size_t& pos) {
  size_t close = SkipQuoted(text, pos + 1) - 1;  // 0-based index of the closing quote
  if (close >= text.size()) {
    ReportWarning(209);
    std::string_view body = text.substr(pos + 1);
    pos = text.size();
    return body;
  }
  std::string_view body = text.substr(pos + 1, close - pos - 1);
  pos = close + 1;
  return body;
}

// A symbol operand: one look-up gives value, type and section, and records the use.
void ReadSymbol(std::string_view name, ExprNode& node) {
  static std::string key;  // reused: a section operand's name costs no allocation
  std::string_view given = name;
  if (gSectionOperand) given = key.assign(".").append(name);
  if (SymbolNode* symbol = LookUpSymbol(given)) {
    RecordReference(*symbol, 2);
    node.Value = symbol->Value;
    node.SymbolType = symbol->Type;
    node.Section = symbol->SectionNumber;
    node.ObjectIndex = symbol->ObjectSymbolIndex;
  } else {
    ReportError(113, std::string(given.substr(0, kMaxName)));  // the name as given, cut
    node.SymbolType = SymUnknown;
  }
  switch (node.SymbolType) {
    case SymAddress: case SymConstant: case SymLocal: case SymUnknown:
    case SymVarLabel: case SymExtern: case SymGlobal: case SymSegment:
      break;
    default:
      ReportWarning(225, std::string(name));
  }
}

int32_t NumberValue(std::string_view text, size_t& pos) {
  if (pos + 2 < text.size() && UpperChar(text[pos + 1]) == 'X') {
    size_t end = pos + 2;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    int32_t value = int32_t(HexValue(text.substr(pos + 2, end - pos - 2)));
    pos = end;
    return value;
  }
  size_t end = pos;
  while (end < text.size() && IsHexDigit(text[end])) ++end;
  std::string_view run = text.substr(pos, end - pos);
  char next = end < text.size() ? UpperChar(text[end]) : '\0';
  char last = UpperChar(run.back());
  int32_t value;
  if (next == 'H') {
    value = int32_t(HexValue(run));
    ++end;
  } else if (next == 'O' || next == 'Q') {
    value = int32_t(OctalValue(run));
    ++end;
  } else if (last == 'B' && Pass.Radix != 1) {
    value = int32_t(BinaryValue(run.substr(0, run.size() - 1)));
  } else if (last == 'D' && Pass.Radix != 1) {
    value = int32_t(DecimalValue(run.substr(0, run.size() - 1)));
  } else if (Pass.Radix == 0) {
    // Decimal digits only (the common case) need no digit checks.
    uint32_t decimal = 0;
    for (char digit : run) {
      if (!IsDigit(digit)) {
        decimal = DecimalValue(run);
        break;
      }
      decimal = decimal * 10 + uint32_t(digit - '0');
    }
    value = int32_t(decimal);
  } else {
    value = int32_t(ValueInRadix(run, Pass.Radix));
  }
  pos = end;
  return value;
}

// What one step of the parse read: an operand node, or an operator.
struct Token {
  int Operand = kNoNode;
  Op Operator = OpNone;
  bool Unary = false;
};

// An operand at `pos` (0-based), or a unary keyword (HIGH, LOW, ...) as an operator;
// false, with `pos` unchanged, when none starts there.
bool ReadOperand(std::string_view text, size_t& pos, Token& token) {
  char c = text[pos];
  char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
  char up = UpperChar(c);
  int32_t value = 0;
  if (IsDigit(c)) {
    value = NumberValue(text, pos);
  } else if (next == '\'' && (up == 'B' || up == 'D' || up == 'H' || up == 'O' || up == 'Q')) {
    ++pos;
    std::string_view digits = QuotedBody(text, pos);
    value = int32_t(up == 'B' ? BinaryValue(digits) : up == 'D' ? DecimalValue(digits)
                    : up == 'H' ? HexValue(digits) : OctalValue(digits));
  } else if (next == '\'' && up == 'A') {
    ++pos;
    value = CharacterValue(QuotedBody(text, pos));
  } else if (c == '.' && IsDigit(next) && !gSectionOperand) {
    size_t end = pos + 1;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    value = int32_t(DecimalValue(text.substr(pos + 1, end - pos - 1)));
    pos = end;
  } else if (c == '\\') {
    size_t end = pos + 1;
    while (end < text.size() && IsAlnum(text[end])) ++end;
    if (end == pos + 1) ReportError(107, "\\");
    value = int32_t(OctalValue(text.substr(pos + 1, end - pos - 1)));
    pos = end;
  } else if (c == '\'' || c == '"') {
    value = CharacterValue(QuotedBody(text, pos));
  } else if (IsIdentStart(c)) {
    size_t end = pos;
    while (end < text.size() && IsIdentChar(text[end])) ++end;
    std::string_view name = text.substr(pos, end - pos);
    pos = end;
    if (Op keyword = UnaryKeyword(name)) {
      token.Operator = keyword;
      token.Unary = true;
      return true;
    }
    ExprNode symbol;
    ReadSymbol(name, symbol);
    token.Operand = NewNode();
    Node(token.Operand) = symbol;
    return true;
  } else {
    return false;
  }
  token.Operand = NewNode();
  Node(token.Operand).Value = value;
  return true;
}

// "$": the location counter (in words where the core counts words); in object mode an
// address symbol at this place of the section, so that it can be relocated.
int LocationOperand() {
  ExprNode node;
  uint32_t location = Pass.LocationCounter;
  if (Run.Processor.AddressingMode == 1) location /= 2;
  node.Value = int32_t(location);
  if (Options.ObjectMode) {
    if (!CurrentSection.Open) {
      ReportError(150);
    } else {
      std::string hex = location > 0xFFFF ? Hex8(location) : Hex4(location);
      std::string name = "_" + CurrentSection.Name + "_" + hex;
      // Cut names would collide: the section number keeps them apart.
      if (name.size() > size_t(kMaxName))
        name = "_@" + std::to_string(CurrentSection.Number) + "_" + hex;
      DefineSymbol(name, SymAddress, int32_t(location));
      node.SymbolType = SymAddress;
      GetSymbolSection(name, node.Section, node.ObjectIndex);
    }
  }
  int index = NewNode();
  Node(index) = node;
  return index;
}

// The operator at `pos` (or "$"); "+" and "-" are binary after a complete operand or
// when a blank or the end follows. False (Error 108) for any other character.
bool ReadOperator(std::string_view text, size_t& pos, bool rootComplete, Token& token,
                  bool& ok) {
  char c = text[pos];
  char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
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
    token.Operator = two;
    pos += 2;
    return true;
  }
  ++pos;
  switch (c) {
    case '*': token.Operator = OpMul; return true;
    case '/': token.Operator = OpDiv; return true;
    case '%': token.Operator = OpMod; return true;
    case '&': token.Operator = OpAnd; return true;
    case '|': token.Operator = OpOr; return true;
    case '^': token.Operator = OpXor; return true;
    case '<': token.Operator = OpLt; return true;
    case '>': token.Operator = OpGt; return true;
    case '(': token.Operator = OpOpen; return true;
    case ')': token.Operator = OpClose; return true;
    case '!': token.Operator = OpNot; token.Unary = true; return true;
    case '~': token.Operator = OpCompl; token.Unary = true; return true;
    case '$': token.Operand = LocationOperand(); return true;
    case '+': case '-': {
      bool binary = pos >= text.size() || text[pos] == ' ' || rootComplete;
      token.Operator = c == '+' ? OpAdd : OpSub;
      token.Unary = !binary;
      return true;
    }
    default:
      --pos;
      ReportError(108, std::string(1, c));
      ok = false;
      return false;
  }
}

class Parser {
 public:
  // Parses `text`; `ok` is cleared on failure (shared with enclosing groups).
  int Parse(std::string_view text, bool& ok);

 private:
  void ParseGroup(std::string_view text, size_t& pos, int& root, bool& ok);
  void AddBinary(Op op, std::string_view text, size_t& pos, int& root, bool& ok);
  void AddUnary(Op op, std::string_view text, size_t& pos, int& root, bool& ok);
  int ParseTerm(std::string_view text, size_t& pos);
  void Attach(int& root, int node, bool& ok);
};

bool RootComplete(int root) {
  return root != kNoNode && (Node(root).Kind == NodeKind::Operand || Node(root).Right != kNoNode);
}

bool RootLacksRight(int root) {
  return root != kNoNode && Node(root).Kind == NodeKind::Binary && Node(root).Right == kNoNode;
}

// Reports `error` and stops the parse (and every enclosing group's).
void Fail(int error, bool& ok) {
  ReportError(error);
  ok = false;
}

void SkipBlanks(std::string_view text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

void Parser::Attach(int& root, int node, bool& ok) {
  if (root == kNoNode) {
    root = node;
  } else if (RootLacksRight(root)) {
    Node(root).Right = node;
  } else {
    Fail(112, ok);
  }
}

// A term: an optional "-", then a parenthesised group, or one character and the
// symbol characters after it, with a quoted tail.
int Parser::ParseTerm(std::string_view text, size_t& pos) {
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
  std::string_view term = text.substr(start, pos - start);
  if (gSectionOperand) DeclareSectionOperand(term);
  bool termOk = true;
  return Parse(term, termOk);
}

// "(": the text up to the matching ")" is parsed on its own and attached as one operand;
// a group keeps its place against operators of any precedence.
void Parser::ParseGroup(std::string_view text, size_t& pos, int& root, bool& ok) {
  size_t close = MatchParen(text, pos);  // 1-based position of ")"
  if (close > text.size()) return Fail(109, ok);
  std::string_view inner = text.substr(pos, close - 1 - pos);
  pos = close;
  int group = Parse(inner, ok);
  if (!ok) return;
  if (group == kNoNode) return Fail(124, ok);
  if (Node(group).Kind != NodeKind::Operand) Node(group).Priority = 9;
  Attach(root, group, ok);
}

// A binary operator takes the tree so far as its left side, or, when it binds tighter
// than the root, the root's right side and the next term.
void Parser::AddBinary(Op op, std::string_view text, size_t& pos, int& root, bool& ok) {
  if (root == kNoNode || RootLacksRight(root)) return Fail(128, ok);
  int node = NewNode(NodeKind::Binary);
  Node(node).Operator = op;
  Node(node).Priority = int8_t(Precedence(op));
  if (Node(root).Kind == NodeKind::Operand || Node(root).Priority >= Node(node).Priority) {
    Node(node).Left = root;
    root = node;
    return;
  }
  Node(node).Left = Node(root).Right;
  int right = ParseTerm(text, pos);
  if (right == kNoNode) return Fail(128, ok);
  Node(node).Right = right;
  Node(root).Right = node;
}

// A unary operator reads its operand at once; the operand of a section operator is
// a section name.
void Parser::AddUnary(Op op, std::string_view text, size_t& pos, int& root, bool& ok) {
  if (root != kNoNode && Node(root).Kind != NodeKind::Binary) return Fail(128, ok);
  if (root != kNoNode && Node(root).Right != kNoNode) return Fail(112, ok);
  int node = NewNode(NodeKind::Unary);
  Node(node).Operator = op;
  Node(node).Priority = 8;
  bool section = IsSectionOperator(op);
  if (section && !Options.ObjectMode) ReportError(147, std::string(kOpNames[op]));
  bool saved = gSectionOperand;
  if (section) gSectionOperand = true;
  int right = ParseTerm(text, pos);
  gSectionOperand = saved;
  if (right == kNoNode) return Fail(128, ok);
  Node(node).Right = right;
  Attach(root, node, ok);
}

// The loop reads operands and operators left to right, growing the tree at its root.
int Parser::Parse(std::string_view text, bool& ok) {
  int root = kNoNode;
  size_t pos = 0;
  while (ok) {
    SkipBlanks(text, pos);
    if (pos >= text.size()) break;
    Token token;
    if (!ReadOperand(text, pos, token) && !ReadOperator(text, pos, RootComplete(root), token, ok))
      break;
    if (token.Operand != kNoNode) Attach(root, token.Operand, ok);
    else if (token.Operator == OpOpen) ParseGroup(text, pos, root, ok);
    else if (token.Operator == OpClose) Fail(110, ok);
    else if (token.Unary) AddUnary(token.Operator, text, pos, root, ok);
    else AddBinary(token.Operator, text, pos, root, ok);
  }
  if (ok && RootLacksRight(root)) Fail(128, ok);
  return root;
}

uint32_t ShiftLeft(uint32_t v, int32_t n) {
  if (n >= 0) return v << (uint32_t(n) & 31);
  return v >> ((0u - uint32_t(n)) & 31);
}

// A binary operation on two values; `right` is not 0 for "/" and "%".
[[gnu::always_inline]] inline int32_t Arithmetic(Op op, int32_t left, int32_t right) {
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

int32_t Compute(int index);

int32_t ComputeUnary(Op op, int right) {
  if (IsSectionOperator(op)) return 0;
  uint32_t v = uint32_t(Compute(right));
  switch (op) {
    case OpSub: return int32_t(0u - v);
    case OpAdd: return int32_t(v);
    case OpNot: return v == 0 ? 1 : 0;
    case OpCompl: return int32_t(~v);
    case OpUpper: return int32_t((v >> 16) & 0xFF);
    case OpLow: return int32_t(v & 0xFF);
    default:  // HIGH, PAGE, BANK
      if ((v >> 8) > 255) ReportMessage(311);
      return int32_t((v >> 8) & 0xFF);
  }
}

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

void FoldLabelDifferences(int index) {
  ExprNode& node = Node(index);
  if (node.Left != kNoNode) FoldLabelDifferences(node.Left);
  if (node.Right != kNoNode) FoldLabelDifferences(node.Right);
  if (node.Kind == NodeKind::Binary && node.Operator == OpSub && IsLabelOperand(node.Left) &&
      IsLabelOperand(node.Right) && Node(node.Left).Section == Node(node.Right).Section)
    MakeConstant(node, int32_t(uint32_t(Node(node.Left).Value) - uint32_t(Node(node.Right).Value)));
}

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

// The common shapes (numbers, names, binary operators, groups) computed as they are
// read, without a tree and without any side effect: anything else, or anything that
// would report (an unknown name, a wrong digit, a division by 0, a misplaced
// operator...), gives up, and the full parse then handles the text and reports as it
// always has. The operators bind as the full parse binds them: one that binds tighter
// than the root takes the root's right side and the next term only. One pass with
// the position in a register: operands are read in place and groups kept on a small
// stack, so nothing is called per operand but the symbol look-up.
enum class Quick : uint8_t {
  Computed,          // `result` holds the value
  LoneRelocatable,   // object mode, the text is one relocatable name: `lone`
  LoneUnknown,       // the text is one name that is not defined: `unknown`
  GiveUp,            // the full parse must run
};

Quick QuickEvaluate(std::string_view text, int32_t& result, SymbolNode*& lone,
                    std::string_view& unknown) {
  constexpr size_t kMaxUsed = 16;
  constexpr int kMaxDepth = 16;
  const char* p = text.data();
  const char* const end = p + text.size();
  auto at = [&](const char* q) { return q != end ? *q : '\0'; };
  // Most positions hold no blank: anything above ' ' ends it with one test.
  auto blanks = [&] {
    while (p != end && uint8_t(*p) <= ' ' && (*p == ' ' || *p == '\t')) ++p;
  };
  // After a number or a name: a character the full parse would read as part of the
  // operand, or as a quoted tail, is left to it.
  auto operandEnds = [&] {
    const char c = at(p);
    return !IsIdentChar(c) && c != '\'' && c != '"';
  };
  SymbolNode* used[kMaxUsed];
  size_t usedCount = 0;

  // Where the next operand goes: the sequence's first operand, the root's right
  // side, or a term that a tighter operator joins to the right side.
  enum class Slot : uint8_t { First, Right, Term };
  // No member initializers: the stack's entries are written before they are read.
  struct Sequence {
    int32_t Left, Right;
    Op RootOp;  // OpNone: the root is the lone operand Left
    int8_t RootPriority;
    Slot Next;
    Op TermOp;
  };
  constexpr Sequence kNewSequence{0, 0, OpNone, 0, Slot::First, OpNone};
  Sequence stack[kMaxDepth];
  int depth = 0;
  Sequence seq = kNewSequence;

  for (;;) {
    // An operand: a number, a name or a group.
    blanks();
    if (p == end) return Quick::GiveUp;
    const char c = *p;
    int32_t value = 0;
    if (IsDigit(c)) {
      uint32_t v = 0;
      if (end - p > 2 && UpperChar(p[1]) == 'X') {
        const char* digits = p += 2;
        for (; p != end && IsAlnum(*p); ++p) {
          const char d = UpperChar(*p);
          if (IsDigit(d)) v = v * 16 + uint32_t(d - '0');
          else if (d >= 'A' && d <= 'F') v = v * 16 + uint32_t(d - 'A' + 10);
          else return Quick::GiveUp;
        }
        if (p == digits) return Quick::GiveUp;
      } else if (Pass.Radix == 0) {
        for (; p != end && IsDigit(*p); ++p) v = v * 10 + uint32_t(*p - '0');
      } else if (Pass.Radix == 1) {
        for (; p != end && IsHexDigit(*p); ++p) {
          const char d = UpperChar(*p);
          v = v * 16 + uint32_t(IsDigit(d) ? d - '0' : d - 'A' + 10);
        }
      } else {
        return Quick::GiveUp;
      }
      // A suffix (H, O, Q, B, D) or a stray letter is left to the parse.
      if (!operandEnds()) return Quick::GiveUp;
      value = int32_t(v);
    } else if (c == '(') {
      if (depth == kMaxDepth) return Quick::GiveUp;
      stack[depth++] = seq;
      seq = kNewSequence;
      ++p;
      continue;
    } else {
      // A quote after the first character makes a radix or character constant.
      if (c == '.' || !IsIdentStart(c) || at(p + 1) == '\'') return Quick::GiveUp;
      const char* start = p++;
      while (p != end && IsIdentChar(*p)) ++p;
      const std::string_view name(start, size_t(p - start));
      if (!operandEnds() || UnaryKeyword(name) != OpNone || usedCount == kMaxUsed) return Quick::GiveUp;
      // Alone (at the start, nothing but blanks after it): what the parse does with
      // such a name is known. Anything more is the parse's.
      auto alone = [&] {
        if (depth != 0 || seq.Next != Slot::First) return false;
        blanks();
        return p == end;
      };
      SymbolNode* symbol = LookUpSymbol(name);
      if (!symbol) {
        if (!alone()) return Quick::GiveUp;
        unknown = name;
        return Quick::LoneUnknown;
      }
      switch (symbol->Type) {
        case SymConstant: case SymLocal: case SymUnknown: case SymVarLabel:
          break;
        case SymAddress: case SymExtern: case SymGlobal: case SymSegment:
          if (Options.ObjectMode) {
            // Relocatable: alone it is the linker's, anything more is the full parse's.
            if (!alone()) return Quick::GiveUp;
            lone = symbol;
            return Quick::LoneRelocatable;
          }
          break;
        default:
          return Quick::GiveUp;  // Warning 225
      }
      used[usedCount++] = symbol;
      value = symbol->Value;
    }

    // The operand goes to its place; then an operator, or the end of a group or of
    // the text.
    for (;;) {
      switch (seq.Next) {
        case Slot::First: seq.Left = value; break;
        case Slot::Right: seq.Right = value; break;
        case Slot::Term:
          if ((seq.TermOp == OpDiv || seq.TermOp == OpMod) && value == 0) return Quick::GiveUp;
          seq.Right = Arithmetic(seq.TermOp, seq.Right, value);
          break;
      }
      blanks();
      const bool closing = p != end && *p == ')';
      if (p == end || closing) {
        if (closing != (depth > 0)) return Quick::GiveUp;  // Error 109 or 110
        if (seq.RootOp == OpNone) {
          value = seq.Left;
        } else {
          if ((seq.RootOp == OpDiv || seq.RootOp == OpMod) && seq.Right == 0) return Quick::GiveUp;
          value = Arithmetic(seq.RootOp, seq.Left, seq.Right);
        }
        if (!closing) {
          // The uses are recorded only now that the whole text passed.
          for (size_t i = 0; i < usedCount; ++i) RecordReference(*used[i], 2);
          result = value;
          return Quick::Computed;
        }
        ++p;
        seq = stack[--depth];
        continue;  // the group's value is the operand
      }
      // A binary operator; anything else (a "(", a unary one...) is left to the parse.
      const char next = at(p + 1);
      Op op;
      size_t length = 2;
      switch (*p) {
        case '<': op = next == '<' ? OpShl : next == '=' ? OpLe : (length = 1, OpLt); break;
        case '>': op = next == '>' ? OpShr : next == '=' ? OpGe : (length = 1, OpGt); break;
        case '&': op = next == '&' ? OpLogAnd : (length = 1, OpAnd); break;
        case '|': op = next == '|' ? OpLogOr : (length = 1, OpOr); break;
        case '=': if (next != '=') return Quick::GiveUp; op = OpEq; break;
        case '!': if (next != '=') return Quick::GiveUp; op = OpNe; break;
        case '*': op = OpMul; length = 1; break;
        case '/': op = OpDiv; length = 1; break;
        case '%': op = OpMod; length = 1; break;
        case '^': op = OpXor; length = 1; break;
        case '+': op = OpAdd; length = 1; break;
        case '-': op = OpSub; length = 1; break;
        default: return Quick::GiveUp;
      }
      p += length;
      const int priority = Precedence(op);
      if (seq.RootOp == OpNone || seq.RootPriority >= priority) {
        if (seq.RootOp != OpNone) {
          if ((seq.RootOp == OpDiv || seq.RootOp == OpMod) && seq.Right == 0) return Quick::GiveUp;
          seq.Left = Arithmetic(seq.RootOp, seq.Left, seq.Right);
        }
        seq.RootOp = op;
        seq.RootPriority = int8_t(priority);
        seq.Next = Slot::Right;
      } else {
        // The next term alone: a "-" there, or anything but a group or one operand,
        // is left to the full parse.
        seq.TermOp = op;
        seq.Next = Slot::Term;
      }
      break;
    }
  }
}

}  // namespace

bool SectionNameOperand = false;

void ResetExpressionState() {
  SectionNameOperand = false;
  gSectionOperand = false;
}

namespace {

// The full parse (and, in object mode, the folding and the relocation). Out of
// line: most texts never get here, and its frame is not needed before.
[[gnu::noinline]] int32_t ParseAndCompute(std::string_view text, bool allowRelocation) {
  bool ok = true;
  NodeScope scope;
  Parser parser;
  int root = parser.Parse(text, ok);
  if (!ok) return 0;
  if (root == kNoNode) return 0;
  if (!Options.ObjectMode) return Compute(root);
  if (Node(root).Kind != NodeKind::Operand) {  // a lone operand has nothing to fold
    FoldLabelDifferences(root);
    FoldConstants(root);
  }
  if (IsAbsolute(Node(root))) return Node(root).Value;
  if (allowRelocation) RecordOperandRelocation(root);
  else ReportError(151);
  return 0;
}

}  // namespace

int32_t Evaluate(std::string_view text, bool allowRelocation) {
  Pass.RelocationRecorded = false;
  gSectionOperand = SectionNameOperand;
  if (SectionNameOperand) {
    DeclareSectionOperand(text);
    return ParseAndCompute(text, allowRelocation);
  }
  // A lone 0 or 1 (access bits, destinations, bit numbers) is the same in every
  // radix and mode: no parse needed.
  if (text.size() == 1 && (text[0] == '0' || text[0] == '1')) return text[0] - '0';
  int32_t value = 0;
  SymbolNode* lone = nullptr;
  std::string_view unknown;
  switch (QuickEvaluate(text, value, lone, unknown)) {
    case Quick::Computed:
      return value;
    case Quick::LoneRelocatable:
      // What the full parse does with a lone relocatable operand.
      RecordReference(*lone, 2);
      if (allowRelocation) FinishRelocation(AddRelocation(lone->ObjectSymbolIndex, 0));
      else ReportError(151);
      return 0;
    case Quick::LoneUnknown:
      // The full parse's Error 113 (the name as given, cut); an unknown operand is 0.
      ReportError(113, std::string(unknown.substr(0, kMaxName)));
      return 0;
    case Quick::GiveUp:
      break;
  }
  return ParseAndCompute(text, allowRelocation);
}

}  // namespace brevik
