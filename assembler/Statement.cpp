#include "assembler/Statement.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "assembler/CoreTables.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveTable.h"
#include "assembler/Expr.h"
#include "assembler/LangDirectives.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

enum class TokenKind { End, Assign, Symbol, Illegal };

struct Token {
  TokenKind Kind = TokenKind::End;
  std::string_view Text;  // into the statement being split
  size_t Column = 0;      // 1-based
};

// Characters that can start an assignment operator other than "=".
constexpr std::array<bool, 256> kOperatorStart = [] {
  std::array<bool, 256> t{};
  for (char c : std::string_view("+-*/%&|^<>")) t[uint8_t(c)] = true;
  return t;
}();

[[gnu::always_inline]] inline Token NextToken(std::string_view s, size_t& pos) {
  const size_t n = s.size();
  pos = SkipBlanks(s, pos);
  const size_t column = pos + 1;
  if (pos >= n) return Token{TokenKind::End, {}, column};
  const std::string_view rest = s.substr(pos);
  const char c = rest[0];
  if (c == '=') {
    ++pos;
    return Token{TokenKind::Assign, rest.substr(0, 1), column};
  }
  // Most tokens are names: the operators are tried only from a character that can
  // start one.
  if (kOperatorStart[uint8_t(c)]) {
    for (std::string_view op : kAssignOperators)
      if (rest.starts_with(op)) {
        pos += op.size();
        return Token{TokenKind::Assign, rest.substr(0, op.size()), column};
      }
  }
  if (IsIdentStart(c)) {
    size_t length = 1;
    while (length < rest.size() && IsIdentChar(rest[length])) ++length;
    pos += length;
    return Token{TokenKind::Symbol, rest.substr(0, length), column};
  }
  return Token{TokenKind::Illegal, rest.substr(0, 1), column};
}

enum class Classified { NotMnemonic, Accepted, Refused };

// `rest` is the statement after the token; it is copied only into an accepted
// statement's operands (most first tokens are labels). One look-up finds the
// token in all three tables; the instruction table wins, then the pseudo-
// instructions, then the directives, then the macros.
[[gnu::always_inline]] inline Classified ClassifyMnemonic(const Token& token, std::string_view rest,
                                                          SplitResult& r) {
  const std::string_view name = std::string_view(token.Text).substr(0, kMaxName);
  const KeywordRows rows = FindKeyword(name);
  int rule = 0;
  bool takesOperands = true;
  int columnWarning = 0;
  if (rows.Instruction != 0) {
    r.Kind = KindInstruction;
    r.Index = rows.Instruction;
    rule = InstructionOperandRule(rows.Instruction);
    takesOperands = rule != 1;
    columnWarning = 203;
  } else if (rows.Pseudo != 0) {
    r.Kind = KindPseudo;
    r.Index = rows.Pseudo;
    takesOperands = PseudoNeedsOperand(rows.Pseudo);
    rule = takesOperands ? 0 : 1;
    columnWarning = 204;
  } else if (rows.Directive != 0) {
    r.Kind = KindDirective;
    r.Index = rows.Directive;
    rule = DirectiveOperandRule(rows.Directive);
    takesOperands = rule != 1;
    columnWarning = name[0] == '#' ? 0 : 205;
  } else if (MacroExists(token.Text)) {  // looks at the first kMaxName characters only
    r.Kind = KindMacroCall;
    r.Mnemonic = name;
    r.Operands.assign(TrimmedView(rest).substr(0, size_t(kMaxLine)));
    if (token.Column == 1 && Pass.FixedFormat) ReportWarning(206, std::string(r.Mnemonic));
    return Classified::Accepted;
  } else {
    return Classified::NotMnemonic;
  }
  r.Mnemonic = name;
  const std::string_view operands = TrimmedView(rest);
  if (takesOperands) {
    r.Operands.assign(operands.substr(0, size_t(kMaxLine)));
    if (r.Operands.empty() && rule == 0) {
      ReportError(128);
      return Classified::Refused;
    }
  } else if (!operands.empty()) {
    ReportWarning(211);
  }
  if (token.Column == 1 && Pass.FixedFormat && columnWarning != 0)
    ReportWarning(columnWarning, std::string(r.Mnemonic));
  return Classified::Accepted;
}

int DirectiveIndex(std::string_view name) {
  int rule = 0;
  return FindDirective(name, rule);
}

[[gnu::always_inline]] inline void CheckContiguity(const SplitResult& r) {
  const bool directive = r.Kind == KindDirective;
  // Other statements matter only once a __CONFIG or __IDLOCS was seen.
  if (!directive && !Pass.ConfigSeen && !Pass.IdlocsSeen) return;
  // The directive table is fixed: its rows are found once, then compared by index.
  static const struct {
    int Config = DirectiveIndex("__CONFIG");
    int Fuses = DirectiveIndex("__FUSES");
    int Idlocs = DirectiveIndex("__IDLOCS");
  } kRows;
  bool config = directive && (r.Index == kRows.Config || r.Index == kRows.Fuses);
  bool idlocs = directive && r.Index == kRows.Idlocs;
  // Whether the statement emits code matters only after a __CONFIG or __IDLOCS.
  if ((Pass.ConfigSeen && !config) || (Pass.IdlocsSeen && !idlocs)) {
    bool emitsCode = r.Kind == KindInstruction || r.Kind == KindPseudo ||
                     (directive && DirectiveEmitsCode(r.Index));
    if (emitsCode && !config && Pass.ConfigSeen) Pass.CodeAfterConfig = true;
    if (emitsCode && !idlocs && Pass.IdlocsSeen) Pass.CodeAfterIdlocs = true;
  }
  if (config) {
    if (Options.ObjectMode && Pass.CodeAfterConfig) {
      ReportError(163);
      Pass.CodeAfterConfig = false;
    } else {
      Pass.ConfigSeen = true;
    }
  }
  if (idlocs) {
    if (Options.ObjectMode && Pass.CodeAfterIdlocs) {
      ReportError(164);
      Pass.CodeAfterIdlocs = false;
    } else {
      Pass.IdlocsSeen = true;
    }
  }
}

[[gnu::always_inline]] inline void Dispatch(const SplitResult& r) {
  switch (r.Kind) {
    case KindDirective:
      DoDirective(r.Index, r.Label, r.Operands);
      break;
    case KindInstruction:
    case KindPseudo:
      ListLocation();
      if (!r.Label.empty()) Run.Symbols.DefineLabelHere(r.Label);
      if (Run.CoreType == kCoreNone) {
        ReportError(131);
      } else if (r.Kind == KindInstruction) {
        DoInstruction(r.Index, r.Operands);
      } else {
        DoPseudoInstruction(r.Index, r.Operands);
      }
      break;
    case KindAssignment:
      CompoundAssign(r.Label, r.Mnemonic, r.Operands);
      break;
    case KindMacroCall:
      if (!r.Label.empty()) Run.Symbols.DefineLabelHere(r.Label);
      InvokeMacro(std::string(r.Mnemonic), r.Operands);
      break;
    case KindNone:
      if (!r.Label.empty()) {
        ListLocation();
        Run.Symbols.DefineLabelHere(r.Label);
      }
      break;
  }
}

// The splitter, inlined where each statement is split.
[[gnu::always_inline]] inline bool SplitStatement(std::string_view statement, SplitResult& r) {
  // Cleared field by field: the strings keep their buffers.
  r.Label.clear();
  r.Mnemonic = {};
  r.Operands.clear();
  r.Kind = KindNone;
  r.Index = 0;
  size_t pos = 0;
  Token first = NextToken(statement, pos);
  switch (first.Kind) {
    case TokenKind::Illegal:
      ReportError(108, std::string(first.Text));
      return false;
    case TokenKind::Assign:
      ReportError(111);
      return false;
    case TokenKind::End:
      return true;
    case TokenKind::Symbol:
      break;
  }
  Classified c = ClassifyMnemonic(first, statement.substr(pos), r);
  if (c == Classified::Accepted) return true;
  if (c == Classified::Refused) return false;

  r.Label.append(first.Text);
  if (first.Column != 1 && Pass.FixedFormat) ReportWarning(207, r.Label);
  if (r.Label.size() > size_t(kMaxName)) {
    ReportWarning(208, r.Label);
    r.Label.resize(kMaxName);
  }
  if (pos < statement.size() && statement[pos] == ':') ++pos;

  Token second = NextToken(statement, pos);
  switch (second.Kind) {
    case TokenKind::Illegal:
      if (AssemblingActive()) {
        ReportError(108, std::string(second.Text));
        return false;
      }
      return true;
    case TokenKind::End:
      return true;
    case TokenKind::Assign:
      r.Kind = KindAssignment;
      r.Mnemonic = second.Text;
      if (second.Text != "++" && second.Text != "--") {
        r.Operands.assign(TrimmedView(statement.substr(pos)).substr(0, size_t(kMaxLine)));
        if (r.Operands.empty()) {
          ReportError(128);
          return false;
        }
      }
      return true;
    case TokenKind::Symbol:
      break;
  }
  c = ClassifyMnemonic(second, statement.substr(pos), r);
  if (c == Classified::Accepted) return true;
  if (c == Classified::NotMnemonic) ReportError(122, std::string(second.Text));
  return false;
}

}  // namespace

bool SplitLine(std::string_view statement, SplitResult& r) { return SplitStatement(statement, r); }

bool IsConditionalKeyword(std::string_view mnemonic) {
  // Compared in place, whatever the case, against the keywords of its length:
  // IF, IFDEF, IFNDEF, ELSE, ENDIF, FI, END.
  std::string_view m = mnemonic;
  if (!m.empty() && (m[0] == '#' || m[0] == '.')) m.remove_prefix(1);
  auto is = [&](std::string_view keyword) { return EqualsKeyword(m, keyword); };
  switch (m.size()) {
    case 2:
      return is("IF") || is("FI");
    case 3:
      return is("END");
    case 4:
      return is("ELSE");
    case 5:
      return is("IFDEF") || is("ENDIF");
    case 6:
      return is("IFNDEF");
    default:
      return false;
  }
}

namespace {

// Whether a statement in a false IF branch may be one that runs there: its
// mnemonic, the first or the second word, is a conditional keyword. Every other
// skipped line is passed over without being split: nothing is reported from a
// skipped line, and its split result would be read by no one.
bool MayRunWhenSkipped(std::string_view statement) {
  size_t pos = 0;
  const Token first = NextToken(statement, pos);
  if (first.Kind != TokenKind::Symbol) return false;
  if (IsConditionalKeyword(first.Text)) return true;
  if (pos < statement.size() && statement[pos] == ':') ++pos;
  const Token second = NextToken(statement, pos);
  return second.Kind == TokenKind::Symbol && IsConditionalKeyword(second.Text);
}

[[gnu::always_inline]] inline void SplitAndDispatch(std::string_view statement, SplitResult& r) {
  // Outside IF blocks every statement runs (AssemblingActive's own answer then).
  const bool skipped = Pass.IfDepth != 0 && !AssemblingActive();
  if (skipped && !MayRunWhenSkipped(statement)) return;
  if (!SplitStatement(statement, r)) return;
  if (skipped && !IsConditionalKeyword(r.Mnemonic)) return;
  CheckContiguity(r);
  Dispatch(r);
}

}  // namespace

void ProcessStatement(std::string_view listingText, std::string_view statement) {
  // A refused line shows no object code of an earlier line.
  Pass.ListCodeText.clear();
  Pass.MacroCallLine = false;
  Pass.ExitmSeen = false;
  if (Pass.DefiningMacro) CaptureMacroLine(listingText);
  if (Pass.InCblock) {
    CblockLine(std::string(statement));
  } else if (!Pass.DefiningMacro) {
    // One split result serves every statement, so its strings keep their buffers
    // (an operand text past the short-string size would cost an allocation per
    // line). Statements are handled one at a time from the source loop.
    static SplitResult shared;
    SplitAndDispatch(statement, shared);
  }
  WriteListLine(listingText);
}

void CompoundAssign(const std::string& name, std::string_view op, const std::string& operands) {
  int type = Run.Symbols.Type(name);
  bool step = op == "++" || op == "--";
  int32_t r = step ? 0 : Evaluate(operands, false);
  uint32_t v = op == "=" ? 0 : uint32_t(Run.Symbols.Value(name));
  uint32_t u = uint32_t(r);
  uint32_t result = 0;
  if (op == "=") result = u;
  else if (op == "+=") result = v + u;
  else if (op == "-=") result = v - u;
  else if (op == "*=") result = v * u;
  else if (op == "/=" || op == "%=") {
    if (r == 0) {
      ReportError(114);
      result = 0;
    } else {
      int64_t a = int32_t(v), b = r;
      result = uint32_t(uint64_t(op == "/=" ? a / b : a % b));
    }
  } else if (op == "<<=") result = r >= 0 ? v << (u & 31) : v >> ((0u - u) & 31);
  else if (op == ">>=") result = r >= 0 ? v >> (u & 31) : v << ((0u - u) & 31);
  else if (op == "&=") result = v & u;
  else if (op == "|=") result = v | u;
  else if (op == "^=") result = v ^ u;
  else if (op == "++") result = v + 1;
  else if (op == "--") result = v - 1;
  Run.Symbols.Define(name, type == SymUnknown ? SymVarLabel : type, int32_t(result));
  if (ListTextWanted()) Pass.ListCodeText.assign("  ").append(Hex8(result));
}

}  // namespace brevik
