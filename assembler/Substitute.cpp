// #DEFINE texts and the substitution of a line: its names that a define or an open
// macro's argument stands for, and its "#v(" values.
#include "assembler/Macro.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

#include "assembler/Diagnostics.h"
#include "assembler/Expr.h"
#include "assembler/Lex.h"
#include "assembler/MacroInternal.h"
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
NameFilter gDefineFilter;

constexpr int kWholeLine = 201;

struct SubstitutionContext {
  int Depth = 0;
  int Limit = kWholeLine;
  bool Overflow = false;
  bool EvaluateV = true;
};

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
                   platform::upperCase(out.substr(end, 3)) == "#V(";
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
[[gnu::always_inline]] inline const std::string* MacroArgumentFor(std::string_view name,
                                                                 bool* settled = nullptr) {
  for (int32_t level = Pass.MacroDepth; level >= 1; --level) {
    const MacroLevel& open = Pass.MacroStack[size_t(level)];
    if (!open.Macro) continue;
    const auto& params = open.Macro->Parameters;
    for (size_t i = 0; i < params.size() && i < open.Arguments.size(); ++i) {
      if (params[i] != name) continue;
      if (settled != nullptr)
        *settled = level == Pass.MacroDepth && i < 64 && ((open.ArgumentsSettled >> i) & 1) != 0;
      return &open.Arguments[i];
    }
  }
  return nullptr;
}

std::string SubstituteMacroArgument(const std::string& name) {
  const std::string* argument = MacroArgumentFor(name);
  return argument != nullptr ? *argument : name;
}

// The text inside the parenthesis that opens at `open` (0-based): up to its match,
// or without one (Error 109) to the end; `pos` is set after it.
std::string ParenthesisedText(std::string_view text, size_t open, size_t& pos) {
  const size_t close = MatchParen(text, open + 1);  // 1-based
  if (close > text.size()) {
    ReportError(109);
    pos = text.size();
    return std::string(text.substr(open + 1));
  }
  pos = close;
  return std::string(text.substr(open + 1, close - 1 - (open + 1)));
}

// The text of the define `name` (its arguments, read from `pos` on, in place of its
// parameters), or the name itself when no define has it.
std::string DefineReplacement(const std::string& name, std::string_view text, size_t& pos) {
  auto it = gDefines.find(name);
  if (it == gDefines.end()) return name;
  Run.Symbols.RecordReference(name, 2);
  const TextDefine& define = it->second;
  if (!define.HasParameters) return define.Text;
  size_t p = pos;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  std::string list;
  if (p < text.size() && text[p] == '(') {
    list = ParenthesisedText(text, p, pos);
  } else {
    list = std::string(text.substr(p));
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

// What stands for `name`: a macro argument that differs from it, else (in full mode)
// a define's text, else the name itself.
std::string Replace(const std::string& name, std::string_view text, size_t& pos, bool fullMode) {
  const std::string argument = SubstituteMacroArgument(name);
  if (argument != name || !fullMode) return argument;
  return DefineReplacement(name, text, pos);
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
inline size_t TokenEnd(std::string_view text, size_t pos, bool& isName) {
  const size_t n = text.size();
  char c = text[pos];
  isName = IsIdentChar(c);
  if (isName) {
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

// The one reading of a text for substitution: blanks are passed over, and each
// token that starts before column `limit` (0-based) goes to `visit(start, pos,
// isName)`, `pos` at its end; `visit` moves `pos` on past what it consumes and
// returns false to stop. The result is where reading stopped (after the blanks
// behind the last token read), or npos when `visit` stopped it.
template <class Visit>
inline size_t ReadTokens(std::string_view text, size_t limit, Visit&& visit) {
  const size_t n = text.size();
  size_t pos = SkipBlanks(text, 0);
  while (pos < n && pos < limit) {
    const size_t start = pos;
    bool isName = false;
    pos = TokenEnd(text, pos, isName);
    if (!visit(start, pos, isName)) return std::string_view::npos;
    pos = SkipBlanks(text, pos);
  }
  return pos;
}

bool EndsWithHashV(std::string_view token) {
  return token.size() > 2 && token[token.size() - 2] == '#' &&
         (token.back() == 'V' || token.back() == 'v');
}

// The substitution rule for one token, text[start, end): a name that ends in "#v"
// before a '(' is a "#v(" expression; a name that a macro argument or (in full
// mode) a define stands for is replaced; everything else stands as written.
enum class Fate { AsWritten, HashV, Replaced };

inline Fate FateOf(std::string_view text, size_t start, size_t end, bool isName, bool fullMode) {
  if (!isName) return Fate::AsWritten;
  const std::string_view name = text.substr(start, end - start);
  if (EndsWithHashV(name) && end < text.size() && text[end] == '(') return Fate::HashV;
  return MayBeReplaced(name, fullMode) ? Fate::Replaced : Fate::AsWritten;
}

// What substitution writes: for as long as every token stands as written, a prefix
// of the text read, kept as its length (most lines need no copy); from the first
// change on, a text of its own followed by a stretch of the text read that is
// appended only when something else is written (one append per replaced token,
// not one per token).
class Output {
 public:
  explicit Output(std::string_view read) : fRead(read) {}
  // Writes its own text into `buffer`, whose room is reused.
  Output(std::string_view read, std::string& buffer) : fRead(read), fText(buffer) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  size_t Size() const { return fOwn ? fText.size() + (fTo - fFrom) : fTo; }
  // Writes read[from, to).
  void Copy(size_t from, size_t to) {
    if (from == fTo) {
      fTo = to;
      return;
    }
    if (from == to) return;
    Own();
    Flush();
    fFrom = from;
    fTo = to;
  }
  void Append(std::string_view text) {
    Own();
    Flush();
    fText.append(text);
  }
  void Pad(size_t blanks) {
    Own();
    Flush();
    fText.append(blanks, ' ');
  }
  void Cut(size_t size) {
    if (!fOwn) {
      fTo = std::min(fTo, size);
    } else if (fText.size() >= size) {
      fText.resize(size);
      fFrom = fTo = kNone;
    } else if (fTo != fFrom) {
      fTo = std::min(fTo, fFrom + (size - fText.size()));
    }
  }
  void Clear() {
    fOwn = true;
    fText.clear();
    fFrom = fTo = kNone;
  }
  bool SameAsRead() {
    if (!fOwn) return fTo == fRead.size();
    Flush();
    return fText == fRead;
  }
  std::string_view View() {
    if (!fOwn) return fRead.substr(0, fTo);
    Flush();
    return fText;
  }
  std::string Take() {
    if (!fOwn) return std::string(fRead.substr(0, fTo));
    Flush();
    return std::move(fText);
  }
  // The output, left in the buffer handed to the constructor.
  void Finish() {
    if (!fOwn) fText.assign(fRead.substr(0, fTo));
    else Flush();
  }

 private:
  static constexpr size_t kNone = std::string_view::npos;
  // From here on the text of its own comes first; what was a prefix is now the stretch.
  void Own() {
    if (fOwn) return;
    fOwn = true;
    fText.clear();
  }
  void Flush() {
    if (fTo != fFrom) fText.append(fRead.substr(fFrom, fTo - fFrom));
    fFrom = fTo = kNone;
  }

  std::string_view fRead;
  bool fOwn = false;
  std::string fStore;
  std::string& fText = fStore;
  // Not owned: the output is read[0, fTo). Owned: fText, then read[fFrom, fTo).
  size_t fFrom = 0;
  size_t fTo = 0;
};

void SubstituteDefines(std::string_view text, bool fullMode, SubstitutionContext& ctx, Output& out);

// The value of the "#v(" expression named by `token` that opens at `pos`: the name
// before "#v" (replaced, not read again) and the number, or with EvaluateV off the
// expression substituted in place; `pos` moves past its parenthesis.
std::string HashVText(std::string_view text, std::string_view token, bool fullMode, size_t& pos,
                      SubstitutionContext& ctx) {
  std::string expression = ParenthesisedText(text, pos, pos);
  SubstitutionContext inner{ctx.Depth, kWholeLine, false, ctx.EvaluateV};
  Output expr(expression);
  SubstituteDefines(expression, true, inner, expr);
  std::string prefix(token.substr(0, token.size() - 2));
  size_t prefixPos = 0;
  prefix = Replace(prefix, prefix, prefixPos, fullMode);
  return ctx.EvaluateV ? prefix + std::to_string(Evaluate(expr.View(), false))
                       : prefix + "#v(" + std::string(expr.View()) + ")";
}

// Writes what replaces the token text[start, pos), whose fate is not AsWritten: the
// value of a "#v(" expression, or what Replace gives, itself substituted again.
void WriteReplacement(std::string_view text, size_t start, size_t& pos, Fate fate, bool fullMode,
                      SubstitutionContext& ctx, Output& out) {
  const std::string_view token = text.substr(start, pos - start);
  if (fate == Fate::HashV) {
    const std::string value = HashVText(text, token, fullMode, pos, ctx);
    if (out.Size() + value.size() > size_t(kMaxLine)) ctx.Overflow = true;
    out.Append(value);
    return;
  }
  // A macro argument is read where it stands, without a copy of its own.
  std::string owned;
  std::string_view replacement;
  bool settled = false;
  const std::string* argument = MacroArgumentFor(token, &settled);
  if (argument != nullptr && *argument != token) {
    replacement = *argument;
    // Read again, it would come back as it is (see ArgumentsSettled), unless the
    // line is already too long or one more reading would be one too deep.
    if (settled && (!fullMode || DefinedTextCount == 0) && !ctx.Overflow && ctx.Depth < kMaxDefineDepth) {
      if (out.Size() + replacement.size() > size_t(kMaxLine)) ctx.Overflow = true;
      out.Append(replacement);
      return;
    }
  } else {
    owned = Replace(std::string(token), text, pos, fullMode);
    replacement = owned;
  }
  if (replacement == token) {
    if (out.Size() + token.size() > size_t(kMaxLine)) ctx.Overflow = true;
    out.Copy(start, start + token.size());
    return;
  }
  SubstitutionContext again{ctx.Depth, kWholeLine, ctx.Overflow, ctx.EvaluateV};
  Output substituted(replacement);
  SubstituteDefines(replacement, fullMode, again, substituted);
  ctx.Overflow = ctx.Overflow || again.Overflow;
  if (out.Size() + substituted.Size() > size_t(kMaxLine)) ctx.Overflow = true;
  out.Append(substituted.View());
}

// Substitution proper: blanks and the tokens that stand as written are copied, the
// others replaced, up to the token that reaches column ctx.Limit - 1 and the blanks
// behind it; a line that grows past 200 characters is cut there (ctx.Overflow).
void SubstituteDefines(std::string_view text, bool fullMode, SubstitutionContext& ctx, Output& out) {
  ++ctx.Depth;
  struct DepthGuard {
    SubstitutionContext& c;
    ~DepthGuard() { --c.Depth; }
  } guard{ctx};
  if (ctx.Depth >= kMaxDefineDepth + 1) {
    ReportError(106);
    out.Clear();
    return;
  }
  if (ctx.Overflow) {
    out.Clear();
    return;
  }
  size_t written = 0;  // the text before this is in `out`
  const size_t end = ReadTokens(text, size_t(ctx.Limit - 1), [&](size_t start, size_t& pos, bool isName) {
    out.Copy(written, start);
    const Fate fate = FateOf(text, start, pos, isName, fullMode);
    if (fate == Fate::AsWritten) {
      if (out.Size() + (pos - start) > size_t(kMaxLine)) ctx.Overflow = true;
      out.Copy(start, pos);
    } else {
      WriteReplacement(text, start, pos, fate, fullMode, ctx, out);
    }
    out.Cut(size_t(kMaxLine));
    const bool blankFollows = pos < text.size() && IsBlank(text[pos]);
    if (ctx.Depth == 1 && ctx.Limit != kWholeLine && blankFollows && out.Size() < pos)
      out.Pad(pos - out.Size());
    written = pos;
    return true;
  });
  out.Copy(written, end);
}

}  // namespace

// True when every token of `text`, read as substitution reads it with the macro
// arguments open now and no define, stands as written.
bool ReadsAsWritten(std::string_view text) {
  if (text.size() > size_t(kMaxLine) || text.find('#') != std::string_view::npos) return false;
  return ReadTokens(text, std::string_view::npos, [&](size_t start, size_t& pos, bool isName) {
           return FateOf(text, start, pos, isName, false) == Fate::AsWritten;
         }) != std::string_view::npos;
}

// True when a name of `text`, read as substitution reads it, is one of `names`.
bool NamesAny(std::string_view text, const std::vector<std::string>& names) {
  if (names.empty()) return false;
  return ReadTokens(text, std::string_view::npos, [&](size_t start, size_t& pos, bool isName) {
           if (!isName) return true;
           const std::string_view name = text.substr(start, pos - start);
           return std::none_of(names.begin(), names.end(), [&](const std::string& n) { return n == name; });
         }) == std::string_view::npos;
}

// The parameter uses of the code part of `body`, read as substitution reads it;
// none are kept for a parameter past the 64 whose arguments are marked settled.
void FindParameterUses(MacroBodyLine& body, const std::vector<std::string>& params) {
  const std::string_view code = std::string_view(body.Text).substr(0, size_t(body.Comment) - 1);
  bool known = true;
  ReadTokens(code, std::string_view::npos, [&](size_t start, size_t& pos, bool isName) {
    if (!isName) return true;
    const std::string_view name = code.substr(start, pos - start);
    for (size_t i = 0; i < params.size(); ++i) {
      if (params[i] != name) continue;
      if (i >= 64) known = false;
      else body.Uses.push_back({uint8_t(start), uint8_t(pos), uint8_t(i)});
      break;
    }
    return true;
  });
  body.UsesKnown = known;
  if (!known) body.Uses.clear();
}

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
  if (alsoSymbol) Run.Symbols.Define(name, define.HasParameters ? SymMacroS : SymMacroC, 1);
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
  Run.Symbols.Undefine(name);
}

bool FindDefine(const std::string& name) { return gDefines.count(Cut(name, kMaxName)) != 0; }

std::string GetDefineText(const std::string& name) {
  auto it = gDefines.find(Cut(name, kMaxName));
  return it == gDefines.end() ? "" : it->second.Text;
}

namespace {

// Whether the state settles, for a text that holds no '#' (every "#v(" holds one),
// that each of its tokens stands as written.
inline bool StateSettles(std::string_view text, bool fullMode) {
  return NoNameReplaceable(fullMode) && std::memchr(text.data(), '#', text.size()) == nullptr;
}

// Substitutes the columns of `text` before `limit` (1-based): defines and macro
// arguments in full mode, macro arguments only otherwise (the rest of the line then
// follows as it stands).
void SubstituteInto(std::string_view text, int limit, bool evaluateV, bool fullMode, Output& out) {
  const size_t columns = size_t(limit - 1);
  // Most lines: settled without a reading.
  if (columns >= text.size() && text.size() <= size_t(kMaxLine) && StateSettles(text, fullMode)) {
    out.Copy(0, text.size());
    return;
  }
  SubstitutionContext ctx;
  ctx.Limit = limit;
  ctx.EvaluateV = evaluateV;
  SubstituteDefines(text, fullMode, ctx, out);
  if (!fullMode && columns < text.size()) out.Copy(columns, text.size());
  if (ctx.Overflow) ReportError(148);
  out.Cut(size_t(kMaxLine));
}

std::string SubstituteText(std::string_view text, int limit, bool evaluateV, bool fullMode) {
  Output out(text);
  SubstituteInto(text, limit, evaluateV, fullMode, out);
  return out.Take();
}

void SubstituteTextInto(std::string_view text, int limit, bool evaluateV, bool fullMode, std::string& result) {
  Output out(text, result);
  SubstituteInto(text, limit, evaluateV, fullMode, out);
  out.Finish();
}

bool SubstituteInPlace(std::string& text, int limit, bool evaluateV, bool fullMode) {
  Output out(text);
  SubstituteInto(text, limit, evaluateV, fullMode, out);
  if (out.SameAsRead()) return false;
  text = out.Take();
  return true;
}

}  // namespace

bool NoNameReplaceable(bool fullMode) {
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

std::string SubstituteLine(const std::string& text, int limit, bool evaluateV) {
  return SubstituteText(text, limit, evaluateV, limit == kWholeLine);
}

std::string SubstituteArguments(const std::string& text, int limit, bool evaluateV) {
  return SubstituteText(text, limit, evaluateV, false);
}

void SubstituteLineInto(std::string_view text, int limit, bool evaluateV, std::string& result) {
  SubstituteTextInto(text, limit, evaluateV, limit == kWholeLine, result);
}

bool SubstituteArgumentsInPlace(std::string& text, int limit, bool evaluateV) {
  return SubstituteInPlace(text, limit, evaluateV, false);
}

bool ArgumentsLeaveUnchanged(std::string_view text, int limit) {
  // Substitution itself has effects (messages, references, #v values); this asks
  // the same rule of each token it would read, and replaces nothing.
  const size_t columns = size_t(limit - 1);
  if (text.size() > size_t(kMaxLine)) return false;
  const bool settled = StateSettles(text, false);
  if (settled && columns >= text.size()) return true;
  const size_t end = ReadTokens(text, columns, [&](size_t start, size_t& pos, bool isName) {
    return settled || FateOf(text, start, pos, isName, false) == Fate::AsWritten;
  });
  return end != std::string_view::npos && (columns >= text.size() || end == columns);
}

void FreeDefines() {
  gDefines.clear();
  DefinedTextCount = 0;
  gDefineFilter = NameFilter();
}

}  // namespace brevik
