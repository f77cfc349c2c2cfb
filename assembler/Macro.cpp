#include "assembler/Macro.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "assembler/Diagnostics.h"
#include "assembler/Expr.h"
#include "assembler/Lex.h"
#include "assembler/SourceFiles.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik {

size_t DefinedTextCount = 0;

namespace {

struct TextDefine {
  std::string Name;
  bool HasParameters = false;
  std::vector<std::string> Parameters;
  std::string Text;
};

std::map<std::string, TextDefine, std::less<>> gDefines;

// Lengths and first characters of the defined names (of defines, of macros): a
// name that fails either test is none of them, without a search of the map (most
// names of a line, most labels).
struct NameFilter {
  uint64_t Lengths = 0;
  std::array<uint64_t, 4> Firsts{};

  void Add(std::string_view name) {
    if (name.size() < 64) Lengths |= uint64_t(1) << name.size();
    const uint8_t first = name.empty() ? 0 : uint8_t(name[0]);
    Firsts[first / 64] |= uint64_t(1) << (first % 64);
  }
  bool MayHold(std::string_view name) const {
    if (name.size() >= 64 || ((Lengths >> name.size()) & 1) == 0) return false;
    const uint8_t first = name.empty() ? 0 : uint8_t(name[0]);
    return ((Firsts[first / 64] >> (first % 64)) & 1) != 0;
  }
};
NameFilter gDefineFilter;
std::map<std::string, std::unique_ptr<MacroDef>, std::less<>> gMacros;
NameFilter gMacroFilter;

constexpr int kWholeLine = 201;

struct SubstitutionContext {
  int Depth = 0;
  int Limit = kWholeLine;
  bool Overflow = false;
  bool EvaluateV = true;
};

std::string Cut(const std::string& text, int limit) { return text.substr(0, size_t(limit)); }

std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> names;
  size_t pos = 1;
  while (pos <= text.size()) names.push_back(Cut(NextField(text, pos, ","), kMaxName));
  return names;
}

// Arguments up to each comma outside quoted strings, trimmed; none for an empty text.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> args;
  if (TrimBlanks(text).empty()) return args;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'' || c == '"') {
      size_t close = std::min(SkipQuoted(text, i + 1), text.size());  // 1-based
      current += text.substr(i, close - i);
      i = close - 1;
      continue;
    }
    if (c == ',') {
      args.push_back(Cut(TrimBlanks(current), kMaxLine));
      current.clear();
      continue;
    }
    current += c;
  }
  args.push_back(Cut(TrimBlanks(current), kMaxLine));
  return args;
}

std::string DuplicateText(const std::string& name) {
  return "\"" + name + "\" or redefining symbol that cannot be redefined";
}

// Replaces whole-word occurrences of each parameter by its argument.
std::string ReplaceParameters(const std::string& text, const std::vector<std::string>& params,
                              const std::vector<std::string>& args) {
  std::string out = text;
  for (size_t i = 0; i < params.size() && i < args.size(); ++i) {
    const std::string& p = params[i];
    if (p.empty()) continue;
    size_t pos = 0;
    while ((pos = out.find(p, pos)) != std::string::npos) {
      bool startOk = pos == 0 || !IsIdentChar(out[pos - 1]);
      size_t end = pos + p.size();
      bool endOk = end >= out.size() || !IsIdentChar(out[end]) ||
                   platform::asciiUpperCase(out.substr(end, 3)) == "#V(";
      if (startOk && endOk) {
        out.replace(pos, p.size(), args[i]);
        pos += args[i].size();
      } else {
        pos = end;
      }
    }
  }
  return out;
}

// The argument that stands for `name` (the innermost open macro's first
// parameter of that name), or nullptr. Inline: asked for each name of a line
// that substitution may change.
[[gnu::always_inline]] inline const std::string* MacroArgumentFor(std::string_view name) {
  for (int32_t level = Pass.MacroDepth; level >= 1; --level) {
    const MacroLevel& open = Pass.MacroStack[size_t(level)];
    if (!open.Macro) continue;
    const auto& params = open.Macro->Parameters;
    for (size_t i = 0; i < params.size() && i < open.Arguments.size(); ++i)
      if (params[i] == name) return &open.Arguments[i];
  }
  return nullptr;
}

std::string SubstituteMacroArgument(const std::string& name) {
  const std::string* argument = MacroArgumentFor(name);
  return argument != nullptr ? *argument : name;
}

std::string SubstituteDefines(const std::string& text, bool fullMode, SubstitutionContext& ctx);
bool NoNameReplaced(std::string_view text, size_t limit, bool fullMode, size_t& scanEnd);

// The text inside the parenthesis that opens at `open` (0-based): up to its match,
// or without one (Error 109) to the end; `pos` is set after it.
std::string ParenthesisedText(const std::string& text, size_t open, size_t& pos) {
  const size_t close = MatchParen(text, open + 1);  // 1-based
  if (close > text.size()) {
    ReportError(109);
    pos = text.size();
    return text.substr(open + 1);
  }
  pos = close;
  return text.substr(open + 1, close - 1 - (open + 1));
}

std::string SubstituteName(const std::string& name, const std::string& text, size_t& pos) {
  std::string argument = SubstituteMacroArgument(name);
  if (argument != name) return argument;
  auto it = gDefines.find(name);
  if (it == gDefines.end()) return name;
  RecordReference(name, 2);
  const TextDefine& define = it->second;
  if (!define.HasParameters) return define.Text;
  size_t p = pos;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  std::string list;
  if (p < text.size() && text[p] == '(') {
    list = ParenthesisedText(text, p, pos);
  } else {
    list = text.substr(p);
    pos = text.size();
  }
  std::vector<std::string> args = SplitArguments(SubstituteLine(list, kWholeLine, true));
  if (args.size() > define.Parameters.size()) {
    ReportError(127);
    return define.Text;
  }
  if (args.size() < define.Parameters.size()) {
    ReportError(128);
    return define.Text;
  }
  return ReplaceParameters(define.Text, define.Parameters, args);
}

std::string Replace(const std::string& token, const std::string& text, size_t& pos, bool fullMode) {
  return fullMode ? SubstituteName(token, text, pos) : SubstituteMacroArgument(token);
}

// False when Replace would give the name back unchanged: no macro argument other
// than the name itself stands for it and (in full mode) no define has it. Most
// names of a line are neither, and need no string of their own.
bool MayBeReplaced(std::string_view name, bool fullMode) {
  const std::string* argument = MacroArgumentFor(name);
  if (argument != nullptr && *argument != name) return true;
  return fullMode && gDefineFilter.MayHold(name) && gDefines.find(name) != gDefines.end();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The end of the token at `pos` (not a blank): a name, a quoted string, or a run
// of other characters.
inline size_t TokenEnd(std::string_view text, size_t pos, bool& isSymbol) {
  const size_t n = text.size();
  char c = text[pos];
  isSymbol = IsIdentChar(c);
  if (isSymbol) {
    while (pos < n && IsIdentChar(text[pos])) ++pos;
  } else if (c == '\'' || c == '"') {
    pos = std::min(SkipQuoted(text, pos + 1), n);
  } else {
    while (pos < n && !IsBlank(text[pos]) && text[pos] != '\'' && text[pos] != '"' &&
           !IsIdentChar(text[pos]))
      ++pos;
  }
  return pos;
}

// True when a name of `text`, read token by token as SubstituteDefines reads it,
// is one of `names`.
bool NamesAny(std::string_view text, const std::vector<std::string>& names) {
  if (names.empty()) return false;
  size_t pos = SkipBlanks(text, 0);
  while (pos < text.size()) {
    const size_t start = pos;
    bool isSymbol = false;
    pos = TokenEnd(text, pos, isSymbol);
    if (isSymbol) {
      const std::string_view name = text.substr(start, pos - start);
      for (const std::string& n : names)
        if (n == name) return true;
    }
    pos = SkipBlanks(text, pos);
  }
  return false;
}

bool EndsWithHashV(std::string_view token) {
  return token.size() > 2 && token[token.size() - 2] == '#' &&
         (token.back() == 'V' || token.back() == 'v');
}

// The replacement of a name SubstituteDefines cannot copy as it stands: a "#v("
// expression, a macro argument or a define, each substituted again.
std::string GeneralReplacement(const std::string& text, std::string_view view, bool hashV,
                               bool fullMode, size_t& pos, SubstitutionContext& ctx) {
  std::string token(view);
  std::string replacement = token;
  if (hashV) {
    std::string expression = ParenthesisedText(text, pos, pos);
    SubstitutionContext inner{ctx.Depth, kWholeLine, false, ctx.EvaluateV};
    std::string expr = SubstituteDefines(expression, true, inner);
    --inner.Depth;
    std::string prefix = token.substr(0, token.size() - 2);
    size_t prefixPos = 0;
    prefix = Replace(prefix, prefix, prefixPos, fullMode);
    token = ctx.EvaluateV ? prefix + std::to_string(Evaluate(expr, false))
                          : prefix + "#v(" + expr + ")";
    replacement = token;
  } else {
    replacement = Replace(token, text, pos, fullMode);
    if (replacement != token) {
      SubstitutionContext again{ctx.Depth, kWholeLine, ctx.Overflow, ctx.EvaluateV};
      replacement = SubstituteDefines(replacement, fullMode, again);
      ctx.Overflow = ctx.Overflow || again.Overflow;
    }
  }
  return replacement;
}

std::string SubstituteDefines(const std::string& text, bool fullMode, SubstitutionContext& ctx) {
  ++ctx.Depth;
  struct DepthGuard {
    SubstitutionContext& c;
    ~DepthGuard() { --c.Depth; }
  } guard{ctx};
  if (ctx.Depth >= kMaxDefineDepth + 1) {
    ReportError(106);
    return "";
  }
  if (ctx.Overflow) return "";
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) out += text[pos++];
  size_t limit = size_t(ctx.Limit - 1);  // columns before the limit, 0-based
  while (pos < text.size() && pos < limit) {
    size_t start = pos;
    bool isSymbol = false;
    pos = TokenEnd(text, pos, isSymbol);
    const std::string_view view(text.data() + start, pos - start);
    bool hashV = isSymbol && EndsWithHashV(view) && pos < text.size() && text[pos] == '(';
    if (!hashV && (!isSymbol || !MayBeReplaced(view, fullMode))) {
      // The token stands as written: the common case, without a copy of its own.
      if (out.size() + view.size() > size_t(kMaxLine)) ctx.Overflow = true;
      out.append(view);
    } else {
      // A macro argument in which nothing is replaced (most): the text the
      // substitution of the argument would give back, without a copy of its own.
      const std::string* argument = hashV ? nullptr : MacroArgumentFor(view);
      size_t argumentEnd = 0;
      std::string replacement;
      std::string_view replacementText;
      if (argument != nullptr && *argument != view && !ctx.Overflow &&
          ctx.Depth < kMaxDefineDepth && argument->size() <= size_t(kMaxLine) &&
          NoNameReplaced(*argument, size_t(kWholeLine - 1), fullMode, argumentEnd)) {
        replacementText = *argument;
      } else {
        replacement = GeneralReplacement(text, view, hashV, fullMode, pos, ctx);
        replacementText = replacement;
      }
      if (out.size() + replacementText.size() > size_t(kMaxLine)) ctx.Overflow = true;
      out += replacementText;
    }
    if (out.size() > size_t(kMaxLine)) out.resize(kMaxLine);
    bool blankFollows = pos < text.size() && (text[pos] == ' ' || text[pos] == '\t');
    if (ctx.Depth == 1 && ctx.Limit != kWholeLine && blankFollows && out.size() < pos)
      out += std::string(pos - out.size(), ' ');
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) out += text[pos++];
  }
  return out;
}

}  // namespace

void DefineText(const std::string& givenName, const std::string& parameters,
                const std::string& text, bool alsoSymbol, bool hasParameters) {
  std::string name = Cut(givenName, kMaxName);
  if (gDefines.count(name)) {
    ReportError(115, DuplicateText(name));
    return;
  }
  TextDefine define;
  define.Name = name;
  define.HasParameters = hasParameters || !parameters.empty();
  if (define.HasParameters) define.Parameters = SplitParameters(parameters);
  define.Text = Cut(text, kMaxLine);
  gDefines.emplace(name, define);
  DefinedTextCount = gDefines.size();
  gDefineFilter.Add(name);
  if (alsoSymbol) DefineSymbol(name, define.HasParameters ? SymMacroS : SymMacroC, 1);
}

void UndefineText(const std::string& givenName) {
  std::string name = Cut(givenName, kMaxName);
  const bool erased = gDefines.erase(name) != 0;
  DefinedTextCount = gDefines.size();
  if (!erased) {
    ReportWarning(201, name);
    return;
  }
  // The remaining names again.
  gDefineFilter = NameFilter();
  for (const auto& entry : gDefines) gDefineFilter.Add(entry.first);
  UndefineSymbol(name);
}

bool FindDefine(const std::string& name) { return gDefines.count(Cut(name, kMaxName)) != 0; }

std::string GetDefineText(const std::string& name) {
  auto it = gDefines.find(Cut(name, kMaxName));
  return it == gDefines.end() ? "" : it->second.Text;
}

bool MacroExists(std::string_view name) {
  const std::string_view key = name.substr(0, size_t(kMaxName));
  return gMacroFilter.MayHold(key) && gMacros.find(key) != gMacros.end();
}

void DefineMacro(const std::string& givenName, const std::string& parameters) {
  std::string name = Cut(givenName, kMaxName);
  if (MacroExists(name)) {
    ReportError(136, name);
    return;
  }
  auto macro = std::make_unique<MacroDef>();
  macro->Name = name;
  if (SourceFileEntry* file = CurrentSourceFile()) {
    macro->FileNumber = file->Number;
    macro->FileSymbolIndex = file->FileSymbolIndex;
  }
  if (!TrimBlanks(parameters).empty()) macro->Parameters = SplitParameters(parameters);
  MacroDef* raw = macro.get();
  gMacros.emplace(name, std::move(macro));
  gMacroFilter.Add(name);
  Pass.MacroBeingDefined = raw;
  Pass.DefiningMacro = true;
  DefineSymbol(name, SymMacroA, 1);
}

void CaptureMacroLine(std::string_view line) {
  size_t semi = line.find(';');
  std::string code(TrimmedView(line.substr(0, semi)));
  if (platform::asciiUpperCase(code.substr(0, 4)) == "ENDM" &&
      (code.size() == 4 || code[4] == ' ' || code[4] == '\t')) {
    Pass.DefiningMacro = false;
    Pass.MacroBeingDefined = nullptr;
    Pass.EndmSeen = true;
    return;
  }
  auto* macro = static_cast<MacroDef*>(Pass.MacroBeingDefined);
  if (!macro) return;
  SourceFileEntry* file = CurrentSourceFile();
  MacroBodyLine body{std::string(line.substr(0, size_t(kMaxLine))),
                     file ? file->LineCounter : Pass.ListLineNumber};
  body.Comment = uint8_t(CommentStart(body.Text));
  const size_t hash = body.Text.find('#');
  body.FirstHash = uint8_t(hash == std::string::npos ? 0 : hash + 1);
  body.NamesParameter = NamesAny(body.Text, macro->Parameters);
  macro->Body.push_back(std::move(body));
}

void InvokeMacro(const std::string& givenName, const std::string& operands) {
  std::string name = Cut(givenName, kMaxName);
  auto it = gMacros.find(name);
  if (it == gMacros.end()) return;
  if (Pass.MacroDepth >= kMaxMacroDepth) {
    ReportError(137);
    return;
  }
  std::string upper = platform::asciiUpperCase(operands);
  if (upper.compare(0, 5, "MACRO") == 0 && (upper.size() == 5 || upper[5] == ' ' || upper[5] == '\t')) {
    ReportError(136, name);
    return;
  }
  if (!PushNesting(NestMacro)) return;
  Pass.MacroCallLine = true;
  ++Pass.MacroDepth;
  ++Pass.ExpansionCounter;
  MacroLevel& level = Pass.MacroStack[size_t(Pass.MacroDepth)];
  level = MacroLevel();
  level.Macro = it->second.get();
  level.ExpansionNumber = Pass.ExpansionCounter;
  std::vector<std::string> args = SplitArguments(operands);
  size_t params = level.Macro->Parameters.size();
  if (args.size() > params) {
    ReportError(127);
  } else if (args.size() < params) {
    ReportError(128);
  } else {
    for (const std::string& arg : args) level.Arguments.push_back(RenameMacroLocals(arg));
  }
  RecordReference(name, 2);
}

void EndMacroExpansion() {
  if (Pass.MacroDepth <= 0) return;
  Pass.MacroStack[size_t(Pass.MacroDepth)] = MacroLevel();
  --Pass.MacroDepth;
  if (Pass.NestDepth > 0 && Pass.NestStack[size_t(Pass.NestDepth)].Kind == NestMacro)
    --Pass.NestDepth;
}

int32_t CurrentExpansionNumber() {
  return Pass.MacroDepth > 0 ? Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber : 0;
}

const MacroBodyLine* NextMacroBodyLine(uint16_t& fileNumber, int32_t& fileSymbolIndex) {
  MacroLevel& level = Pass.MacroStack[size_t(Pass.MacroDepth)];
  if (!level.Macro || level.NextLine >= level.Macro->Body.size()) return nullptr;
  fileNumber = level.Macro->FileNumber;
  fileSymbolIndex = level.Macro->FileSymbolIndex;
  return &level.Macro->Body[level.NextLine++];
}

namespace {

inline bool Idle(bool fullMode) {
  if (fullMode && !gDefines.empty()) return false;
  for (int32_t level = Pass.MacroDepth; level >= 1; --level) {
    const MacroLevel& open = Pass.MacroStack[size_t(level)];
    if (!open.Macro) continue;
    const auto& params = open.Macro->Parameters;
    for (size_t i = 0; i < params.size() && i < open.Arguments.size(); ++i)
      if (open.Arguments[i] != params[i]) return false;
  }
  return true;
}

// Where SubstituteDefines stops reading `text` when it replaces nothing: after
// the token that reaches column `limit` (0-based) and the blanks behind it.
size_t ScanEnd(std::string_view text, size_t limit) {
  const size_t n = text.size();
  size_t pos = SkipBlanks(text, 0);
  while (pos < n && pos < limit) {
    bool isSymbol = false;
    pos = TokenEnd(text, pos, isSymbol);
    pos = SkipBlanks(text, pos);
  }
  return pos;
}

// The scan of NothingToReplace for lines the state does not settle: each name
// before `limit` asked what SubstituteDefines would ask.
bool NoNameReplaced(std::string_view text, size_t limit, bool fullMode, size_t& scanEnd) {
  const size_t n = text.size();
  size_t pos = SkipBlanks(text, 0);
  while (pos < n && pos < limit) {
    const size_t start = pos;
    bool isSymbol = false;
    pos = TokenEnd(text, pos, isSymbol);
    if (isSymbol) {
      const std::string_view name(text.data() + start, pos - start);
      if (EndsWithHashV(name) && pos < n && text[pos] == '(') return false;
      if (MayBeReplaced(name, fullMode)) return false;
    }
    pos = SkipBlanks(text, pos);
  }
  scanEnd = pos;
  return true;
}

// True when SubstituteDefines would copy every token it reads of `text` (the
// tokens before column `limit`, 0-based) as it stands and has no line to shorten;
// `scanEnd` is then where it stops reading. Most lines are settled by the state
// alone (no define to look for in full mode, no open macro argument that differs
// from its parameter's name) and the absence of '#' (every "#v(" holds one);
// the others by one scan that asks each name what SubstituteDefines would.
inline bool NothingToReplace(std::string_view text, size_t limit, bool fullMode,
                             size_t& scanEnd) {
  const size_t n = text.size();
  if (n > size_t(kMaxLine)) return false;
  if (Idle(fullMode) && std::memchr(text.data(), '#', n) == nullptr) {
    scanEnd = limit < n ? ScanEnd(text, limit) : n;
    return true;
  }
  return NoNameReplaced(text, limit, fullMode, scanEnd);
}

// `nothing` and `scanEnd`: what NothingToReplace(text, limit - 1, fullMode) gives.
std::string SubstituteKnown(const std::string& text, int limit, bool evaluateV, bool fullMode,
                            bool nothing, size_t scanEnd) {
  const size_t columns = size_t(limit - 1);
  if (nothing) {
    // Most lines: the text as SubstituteDefines would copy it, without its work.
    std::string out = text.substr(0, scanEnd);
    if (!fullMode && columns < text.size()) out.append(text, columns);
    if (out.size() > size_t(kMaxLine)) out.resize(kMaxLine);
    return out;
  }
  SubstitutionContext ctx;
  ctx.Limit = limit;
  ctx.EvaluateV = evaluateV;
  std::string out = SubstituteDefines(text, fullMode, ctx);
  if (!fullMode && size_t(limit - 1) < text.size()) out += text.substr(size_t(limit - 1));
  if (ctx.Overflow) ReportError(148);
  if (out.size() > size_t(kMaxLine)) out.resize(kMaxLine);
  return out;
}

std::string Substitute(const std::string& text, int limit, bool evaluateV, bool fullMode) {
  size_t scanEnd = 0;
  const bool nothing = NothingToReplace(text, size_t(limit - 1), fullMode, scanEnd);
  return SubstituteKnown(text, limit, evaluateV, fullMode, nothing, scanEnd);
}

}  // namespace

bool SubstitutionIdle(bool fullMode) { return Idle(fullMode); }

std::string SubstituteLine(const std::string& text, int limit, bool evaluateV) {
  return Substitute(text, limit, evaluateV, limit == kWholeLine);
}

std::string SubstituteArguments(const std::string& text, int limit, bool evaluateV) {
  return Substitute(text, limit, evaluateV, false);
}

namespace {

// Substitute would give the text back: it stops reading at the limit itself.
// `nothing` and `scanEnd` are what NothingToReplace gave on the way.
inline bool LeavesUnchanged(std::string_view text, int limit, bool fullMode, bool& nothing,
                            size_t& scanEnd) {
  const size_t columns = size_t(limit - 1);
  nothing = NothingToReplace(text, columns, fullMode, scanEnd);
  return nothing && (columns >= text.size() || scanEnd == columns);
}

inline bool SubstituteInPlace(std::string& text, int limit, bool evaluateV, bool fullMode) {
  bool nothing = false;
  size_t scanEnd = 0;
  if (LeavesUnchanged(text, limit, fullMode, nothing, scanEnd)) return false;
  std::string out = SubstituteKnown(text, limit, evaluateV, fullMode, nothing, scanEnd);
  if (out == text) return false;
  text = std::move(out);
  return true;
}

}  // namespace

bool SubstituteLineInPlace(std::string& text, int limit, bool evaluateV) {
  return SubstituteInPlace(text, limit, evaluateV, limit == kWholeLine);
}

bool ArgumentsLeaveUnchanged(std::string_view text, int limit) {
  bool nothing = false;
  size_t scanEnd = 0;
  return LeavesUnchanged(text, limit, false, nothing, scanEnd);
}

bool SubstituteArgumentsInPlace(std::string& text, int limit, bool evaluateV) {
  return SubstituteInPlace(text, limit, evaluateV, false);
}

bool IsMacroParameter(const std::string& name) {
  if (Pass.MacroDepth <= 0) return false;
  const MacroLevel& level = Pass.MacroStack[size_t(Pass.MacroDepth)];
  if (!level.Macro) return false;
  for (const std::string& p : level.Macro->Parameters)
    if (p == name) return true;
  return false;
}

void FreeDefinesAndMacros() {
  for (auto& level : Pass.MacroStack) level.Macro = nullptr;
  Pass.MacroBeingDefined = nullptr;
  gDefines.clear();
  DefinedTextCount = 0;
  gDefineFilter = NameFilter();
  gMacros.clear();
  gMacroFilter = NameFilter();
}

}  // namespace brevik
