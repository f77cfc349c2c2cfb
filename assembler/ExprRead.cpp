// The expression reader: operands and operators read left to right into a tree,
// the operators placed by their precedence.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "assembler/Diagnostics.h"
#include "assembler/ExprTree.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik::expr {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


static_assert([] {
  for (int op = OpHigh; op <= OpScnstartUpper; ++op) {
    const std::string_view keyword = kOpNames[size_t(op)];
    if (keyword.size() < 3 || std::string_view("HLUPBS").find(keyword[0]) == std::string_view::npos) return false;
  }
  return true;
}(), "UnaryKeyword's first test must let every keyword through");

}  // namespace

Op UnaryKeyword(std::string_view name) {
  // Every keyword has three letters or more and starts with one of these; most
  // names of an expression do not, and are none of them.
  const char first = name.empty() ? '\0' : platform::upperChar(name[0]);
  if (name.size() < 3 || (first != 'H' && first != 'L' && first != 'U' && first != 'P' && first != 'B' &&
                          first != 'S'))
    return OpNone;
  for (int op = OpHigh; op <= OpScnstartUpper; ++op)
    if (EqualsKeyword(name, kOpNames[size_t(op)])) return Op(op);
  return OpNone;
}


namespace {

// A section operand must be a name; it stands for the section's external symbol.
void DeclareSectionOperand(std::string_view given) {
  std::string text(given);
  if (!IsValidSymbolName(text, kMaxName, true)) {
    ReportError(162, text);
  } else {
    Run.Symbols.Define("." + text, SymExtern, 0);
  }
}

// The value of `digits` in `base`; Error 107 for each digit outside it.
uint32_t DigitsValue(std::string_view digits, uint32_t base) {
  switch (base) {
    case 2: return BinaryValue(digits);
    case 8: return OctalValue(digits);
    case 10: return DecimalValue(digits);
    default: return HexValue(digits);
  }
}

// Value of the text between the quotes of a character constant.
int32_t CharacterValue(std::string_view body) {
  if (!body.empty() && body[0] == '\\') {
    if (body.size() == 2) return EscapeChar(body[1]);
    if (body.size() >= 4 && body[1] >= '0' && body[1] <= '7')
      return int32_t(OctalValue(body.substr(1, 3)));
    if (body.size() >= 4 && platform::upperChar(body[1]) == 'X') return int32_t(HexValue(body.substr(2, 2)));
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
// The operand of a section operator (`sectionOperand`) names a section.
void ReadSymbol(std::string_view name, ExprNode& node, bool sectionOperand) {
  std::string sectionName;
  std::string_view given = name;
  if (sectionOperand) given = sectionName.assign(".").append(name);
  if (SymbolNode* symbol = Run.Symbols.LookUp(given)) {
    Run.Symbols.RecordReference(*symbol, 2);
    node.Value = symbol->Value;
    node.SymbolType = symbol->Type;
    node.Section = symbol->SectionNumber;
    node.ObjectIndex = symbol->ObjectSymbolIndex;
  } else {
    ReportError(113, std::string(given.substr(0, kMaxName)));  // the name as given, cut
    node.SymbolType = SymUnknown;
  }
  if (node.SymbolType != SymUnknown && !CarriesValue(node.SymbolType)) ReportWarning(225, std::string(name));
}

int32_t NumberValue(std::string_view text, size_t& pos) {
  const NumberSpelling number = SpellNumber(text, pos);
  pos = number.End;
  return int32_t(DigitsValue(number.Digits, number.Base));
}

// What one step of the parse read: an operand node, or an operator.
struct Token {
  int Operand = kNoNode;
  Op Operator = OpNone;
  bool Unary = false;
};

// An operand at `pos` (0-based), or a unary keyword (HIGH, LOW, ...) as an operator;
// false, with `pos` unchanged, when none starts there. In the operand of a section
// operator (`sectionOperand`) a name is a section's and ".5" no number.
bool ReadOperand(std::string_view text, size_t& pos, Token& token, bool sectionOperand) {
  char c = text[pos];
  char next = pos + 1 < text.size() ? text[pos + 1] : '\0';
  char up = platform::upperChar(c);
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
  } else if (c == '.' && IsDigit(next) && !sectionOperand) {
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
    ReadSymbol(name, symbol, sectionOperand);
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
      Run.Symbols.Define(name, SymAddress, int32_t(location));
      node.SymbolType = SymAddress;
      Run.Symbols.Section(name, node.Section, node.ObjectIndex);
    }
  }
  int index = NewNode();
  Node(index) = node;
  return index;
}

}  // namespace


namespace {

// The operator at `pos` (or "$"); "+" and "-" are binary after a complete operand or
// when a blank or the end follows. False (Error 108) for any other character.
bool ReadOperator(std::string_view text, size_t& pos, bool rootComplete, Token& token,
                  bool& ok) {
  const char c = text[pos];
  size_t length = 0;
  const Op binary = BinaryOperatorAt(text, pos, length);
  if (binary != OpNone && binary != OpAdd && binary != OpSub) {
    token.Operator = binary;
    pos += length;
    return true;
  }
  ++pos;
  switch (c) {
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
  // With `sectionOperand`, every name read is a section's name.
  explicit Parser(bool sectionOperand) : fSectionOperand(sectionOperand) {}
  // Parses `text`; `ok` is cleared on failure (shared with enclosing groups).
  int Parse(std::string_view text, bool& ok);

 private:
  void ParseGroup(std::string_view text, size_t& pos, int& root, bool& ok);
  void AddBinary(Op op, std::string_view text, size_t& pos, int& root, bool& ok);
  void AddUnary(Op op, std::string_view text, size_t& pos, int& root, bool& ok);
  int ParseTerm(std::string_view text, size_t& pos);
  void Attach(int& root, int node, bool& ok);

  // Set while the operand of a section operator is read.
  bool fSectionOperand;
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
  if (fSectionOperand) DeclareSectionOperand(term);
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
  bool saved = fSectionOperand;
  if (section) fSectionOperand = true;
  int right = ParseTerm(text, pos);
  fSectionOperand = saved;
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
    if (!ReadOperand(text, pos, token, fSectionOperand) && !ReadOperator(text, pos, RootComplete(root), token, ok))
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

}  // namespace

int ParseExpression(std::string_view text, bool sectionOperand, bool& ok) {
  if (sectionOperand) DeclareSectionOperand(text);
  Parser parser(sectionOperand);
  return parser.Parse(text, ok);
}

}  // namespace brevik::expr
