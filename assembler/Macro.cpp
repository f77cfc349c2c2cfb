// Macros: their definition, the capture of their bodies and their expansion.
#include "assembler/Macro.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "assembler/Diagnostics.h"
#include "assembler/Lex.h"
#include "assembler/MacroInternal.h"
#include "assembler/NameHash.h"
#include "assembler/SourceFiles.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

// Every label is looked up here too (a macro call has the same shape).
std::unordered_map<std::string, std::unique_ptr<MacroDef>, NameHasher, std::equal_to<>> gMacros;

}  // namespace

// NextField advances the 1-based `pos` past each comma. An empty text gives no names, and each
// name is cut to kMaxName.
std::vector<std::string> SplitParameters(const std::string& text) {
  std::vector<std::string> names;
  size_t pos = 1;
  while (pos <= text.size()) names.push_back(Cut(NextField(text, pos, ","), kMaxName));
  return names;
}

// Hands `visit` each argument of `all`: the text up to each comma outside quoted
// strings, trimmed; none for an empty text.
template <class Visit>
void ForEachArgument(std::string_view all, Visit&& visit) {
  // Empty pieces count, so "a,,b" gives three arguments, the middle one empty.
  if (TrimmedView(all).empty()) return;
  size_t from = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\'' || c == '"') {
      // SkipQuoted's 1-based close minus one is the 0-based index of the closing quote, which the
      // loop's ++ steps past. An unclosed quote is clamped to run to the end, so commas inside
      // quotes never split.
      i = std::min(SkipQuoted(all, i + 1), all.size()) - 1;  // 1-based close
      continue;
    }
    if (c == ',') {
      visit(TrimmedView(all.substr(from, i - from)).substr(0, size_t(kMaxLine)));
      from = i + 1;
    }
  }
  visit(TrimmedView(all.substr(from)).substr(0, size_t(kMaxLine)));
}

std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> args;
  ForEachArgument(text, [&](std::string_view arg) { args.emplace_back(arg); });
  return args;
}

bool MacroExists(std::string_view name) {
  const std::string_view key = name.substr(0, size_t(kMaxName));
  // The map's transparent hashing and equal_to<> let a string_view search it without building a
  // string.
  return gMacros.find(key) != gMacros.end();
}

void DefineMacro(const std::string& givenName, const std::string& parameters) {
  std::string name = Cut(givenName, kMaxName);
  // A second definition only reports error 136. Nothing is defined and no body capture is started
  // here.
  if (MacroExists(name)) {
    ReportError(136, name);
    return;
  }
  auto macro = std::make_unique<MacroDef>();
  macro->Name = name;
  // Without a current source file, the defaults (file 0, index -1) stay.
  if (SourceFileEntry* file = CurrentSourceFile()) {
    macro->FileNumber = file->Number;
    macro->FileSymbolIndex = file->FileSymbolIndex;
  }
  if (!TrimBlanks(parameters).empty()) macro->Parameters = SplitParameters(parameters);
  // The pointer stays valid after the move, since the map owns the MacroDef on the heap until
  // gMacros is cleared.
  MacroDef* raw = macro.get();
  gMacros.emplace(name, std::move(macro));
  Pass.MacroBeingDefined = raw;
  Pass.DefiningMacro = true;
  Run.Symbols.Define(name, SymMacroA, 1);
}

bool SpliceArguments(const MacroBodyLine& line, std::string_view code, std::string& result) {
  // Only at one level of expansion, with no defines and the parameter uses known. Anything else
  // falls back to reading the line.
  if (!line.UsesKnown || DefinedTextCount != 0 || Pass.MacroDepth != 1) return false;
  const MacroLevel& level = Pass.MacroStack[1];
  if (!level.Macro) return false;
  // As SubstituteDefines writes it: each use of a parameter whose argument differs
  // from its name replaced by the argument, which would read back as it is.
  size_t size = code.size();
  // First pass: checks each argument and works out the final size. A use whose argument equals the
  // text already there needs no check. Example: 30 characters with a 3-character use replaced by a
  // 10-character argument gives 37.
  for (const MacroBodyLine::ParameterUse& use : line.Uses) {
    if (use.Parameter >= level.Arguments.size()) continue;
    const std::string& argument = level.Arguments[use.Parameter];
    if (argument == code.substr(use.Start, use.End - use.Start)) continue;
    if (((level.ArgumentsSettled >> use.Parameter) & 1) == 0) return false;
    size = size - (use.End - use.Start) + argument.size();
  }
  if (size > size_t(kMaxLine)) return false;
  result.clear();
  size_t written = 0;
  // Uses come in order, so copying the gaps between them and each argument rebuilds the line. A
  // use past the argument count is skipped, and its text is copied with the next gap.
  for (const MacroBodyLine::ParameterUse& use : line.Uses) {
    if (use.Parameter >= level.Arguments.size()) continue;
    result.append(code.substr(written, use.Start - written));
    result.append(level.Arguments[use.Parameter]);
    written = use.End;
  }
  result.append(code.substr(written));
  return true;
}

void CaptureMacroLine(std::string_view line) {
  size_t semi = line.find(';');
  std::string code(TrimmedView(line.substr(0, semi)));
  // ENDM is matched case-insensitively on the trimmed text before any ';', and must be followed by
  // a blank or nothing. It ends the definition even when no macro is being defined.
  if (platform::upperCase(code.substr(0, 4)) == "ENDM" &&
      (code.size() == 4 || code[4] == ' ' || code[4] == '\t')) {
    Pass.DefiningMacro = false;
    Pass.MacroBeingDefined = nullptr;
    Pass.EndmSeen = true;
    return;
  }
  auto* macro = static_cast<MacroDef*>(Pass.MacroBeingDefined);
  // With no macro being defined (for example after a refused duplicate), body lines are dropped.
  if (!macro) return;
  SourceFileEntry* file = CurrentSourceFile();
  MacroBodyLine body;
  // The text is cut to kMaxLine, so the 1-based comment and '#' positions fit in a uint8_t.
  body.Text = std::string(line.substr(0, size_t(kMaxLine)));
  body.LineNumber = file ? file->LineCounter : Pass.ListLineNumber;
  body.Comment = uint8_t(CommentStart(body.Text));
  const size_t hash = body.Text.find('#');
  body.FirstHash = uint8_t(hash == std::string::npos ? 0 : hash + 1);
  body.NamesParameter = NamesAny(body.Text, macro->Parameters);
  // Parameter positions are found only for lines that name a parameter.
  if (body.NamesParameter) FindParameterUses(body, macro->Parameters);
  macro->Body.push_back(std::move(body));
}

namespace {

// An empty level whose list of arguments keeps its room for the next call at this
// depth.
void ResetMacroLevel(MacroLevel& level) {
  level.Macro = nullptr;
  level.NextLine = 0;
  level.ExpansionNumber = 0;
  // clear() keeps the vector's capacity for the next call at this depth.
  level.Arguments.clear();
  level.ArgumentsSettled = 0;
}

}  // namespace

void InvokeMacro(const std::string& givenName, const std::string& operands) {
  std::string name = Cut(givenName, kMaxName);
  auto it = gMacros.find(name);
  // An unknown name does nothing here.
  if (it == gMacros.end()) return;
  if (Pass.MacroDepth >= kMaxMacroDepth) {
    ReportError(137);
    return;
  }
  // "name MACRO" on a name already defined is a redefinition and reports error 136.
  if (operands.size() >= 5 && EqualsKeyword(std::string_view(operands).substr(0, 5), "MACRO") &&
      (operands.size() == 5 || operands[5] == ' ' || operands[5] == '\t')) {
    ReportError(136, name);
    return;
  }
  // MacroStack is indexed by depth from 1. The expansion counter grows with every call, giving
  // each expansion its own number.
  if (!PushNesting(NestMacro)) return;
  Pass.MacroCallLine = true;
  ++Pass.MacroDepth;
  ++Pass.ExpansionCounter;
  MacroLevel& level = Pass.MacroStack[size_t(Pass.MacroDepth)];
  ResetMacroLevel(level);
  level.Macro = it->second.get();
  level.ExpansionNumber = Pass.ExpansionCounter;
  // Counted first: an argument is renamed (with the references that records) only
  // when the count is right. No list of their own, as each call would allocate one.
  size_t count = 0;
  ForEachArgument(operands, [&](std::string_view) { ++count; });
  size_t params = level.Macro->Parameters.size();
  // A count mismatch reports 127 (more than the parameters) or 128 (fewer). The expansion still
  // begins, with no arguments stored.
  if (count > params) {
    ReportError(127);
  } else if (count < params) {
    ReportError(128);
  } else {
    ForEachArgument(operands,
                    [&](std::string_view arg) { level.Arguments.push_back(Run.Symbols.RenameMacroLocals(arg)); });
    // Only the first 64 arguments can be marked settled, as the mask is 64 bits wide.
    for (size_t i = 0; i < level.Arguments.size() && i < 64; ++i)
      if (ReadsAsWritten(level.Arguments[i])) level.ArgumentsSettled |= uint64_t(1) << i;
  }
  Run.Symbols.RecordReference(name, 2);
}

void EndMacroExpansion() {
  // Outside any expansion there is nothing to end. The nesting entry is popped only when the top
  // one is a macro's.
  if (Pass.MacroDepth <= 0) return;
  ResetMacroLevel(Pass.MacroStack[size_t(Pass.MacroDepth)]);
  --Pass.MacroDepth;
  if (Pass.NestDepth > 0 && Pass.NestStack[size_t(Pass.NestDepth)].Kind == NestMacro)
    --Pass.NestDepth;
}

int32_t CurrentExpansionNumber() {
  return Pass.MacroDepth > 0 ? Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber : 0;
}

// Returns a pointer into the definition's body and advances NextLine. The file number and symbol
// index are set only when a line is returned.
const MacroBodyLine* NextMacroBodyLine(uint16_t& fileNumber, int32_t& fileSymbolIndex) {
  MacroLevel& level = Pass.MacroStack[size_t(Pass.MacroDepth)];
  if (!level.Macro || level.NextLine >= level.Macro->Body.size()) return nullptr;
  fileNumber = level.Macro->FileNumber;
  fileSymbolIndex = level.Macro->FileSymbolIndex;
  return &level.Macro->Body[level.NextLine++];
}

bool IsMacroParameter(const std::string& name) {
  if (Pass.MacroDepth <= 0) return false;
  const MacroLevel& level = Pass.MacroStack[size_t(Pass.MacroDepth)];
  if (!level.Macro) return false;
  // Compares exactly against the innermost expansion's parameters only.
  for (const std::string& p : level.Macro->Parameters)
    if (p == name) return true;
  return false;
}

void FreeDefinesAndMacros() {
  // The levels are cleared before the macros are freed, so none points at a freed definition.
  for (auto& level : Pass.MacroStack) level.Macro = nullptr;
  Pass.MacroBeingDefined = nullptr;
  FreeDefines();
  gMacros.clear();
}

}  // namespace brevik
