// #DEFINE texts and macros: definition, capture, expansion and line substitution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/NewTypes.h"

namespace brevik {

struct MacroBodyLine {
  std::string Text;  // at most 200 characters
  uint32_t LineNumber = 0;
  // Found when the line is captured, for each expansion to use: the 1-based
  // position of its comment (size + 1 when none) and the 1-based one of its first '#' (0 when none).
  uint8_t Comment = 0;
  uint8_t FirstHash = 0;
  // Some name of the line (as substitution reads names: outside quoted strings)
  // is one of the macro's parameters.
  bool NamesParameter = true;
  // The names of the code part (before the comment) that are parameters, in
  // order, where each is (0-based, end excluded) and which parameter it is;
  // valid while UsesKnown. A call's lines are then written from these without
  // being read again for parameter names.
  struct ParameterUse {
    uint8_t Start = 0;
    uint8_t End = 0;
    uint8_t Parameter = 0;
  };
  std::vector<ParameterUse> Uses;
  bool UsesKnown = false;
};

struct MacroDef {
  std::string Name;
  uint16_t FileNumber = 0;
  int32_t FileSymbolIndex = -1;
  std::vector<std::string> Parameters;
  std::vector<MacroBodyLine> Body;
};

void DefineText(const std::string& name, const std::string& parameters,
                const std::string& text, bool alsoSymbol, bool hasParameters = false);
void UndefineText(const std::string& name);
bool FindDefine(const std::string& name);
std::string GetDefineText(const std::string& name);
bool MacroExists(std::string_view name);  // only the first kMaxName characters count
void DefineMacro(const std::string& name, const std::string& parameters);
void CaptureMacroLine(std::string_view line);
void InvokeMacro(const std::string& name, const std::string& operands);
void EndMacroExpansion();
// LOCAL names of the innermost expansion (used by the LOCAL directive).
int32_t CurrentExpansionNumber();
// Next body line of the innermost expansion; nullptr at the end of the body. It
// stays in place while the macro is defined (until the pass ends).
const MacroBodyLine* NextMacroBodyLine(uint16_t& fileNumber, int32_t& fileSymbolIndex);
// Whole-line substitution of `code`, the code part of `line` (a body line of the
// innermost expansion, as captured), done from the line's parameter uses, into
// `result`: when one macro is open, no define exists, and every argument used
// reads as written and the line stays within 200 characters. False when
// substitution must read the line itself.
bool SpliceArguments(const MacroBodyLine& line, std::string_view code, std::string& result);
// Substitution: limit 201 = whole line (defines and parameters), smaller = macro
// parameters only before that column.
std::string SubstituteLine(const std::string& text, int limit, bool evaluateV);
// The same into `result` (not `text`), whose room is reused.
void SubstituteLineInto(std::string_view text, int limit, bool evaluateV, std::string& result);
// Macro parameters only, in the columns before `limit`.
std::string SubstituteArguments(const std::string& text, int limit, bool evaluateV);
// The same, replacing `text`; false when the text stays as it was (most lines,
// which then need no copy).
bool SubstituteArgumentsInPlace(std::string& text, int limit, bool evaluateV);
// True when substitution replaces no name of any line: no define to look for (in
// full mode) and no open macro argument that differs from its parameter's name.
bool NoNameReplaceable(bool fullMode);
// The number of #DEFINE texts (asked inline once per line).
extern size_t DefinedTextCount;
// True when the state settles, without a reading, that whole-line substitution
// gives a statement's code back as written: the code fits a line and holds no '#'
// (every "#v(" holds one), and no name can be replaced, or (one macro open, no
// define) the line is one of that macro's body, as captured, naming none of its
// parameters. False: substitute to know.
inline bool CodeSettledAsWritten(size_t codeLength, bool hashInCode, bool namesNoParameter) {
  if (codeLength > size_t(kMaxLine) || hashInCode) return false;
  if (DefinedTextCount == 0 && (Pass.MacroDepth <= 0 || (namesNoParameter && Pass.MacroDepth == 1)))
    return true;
  return NoNameReplaceable(true);
}
// True when SubstituteArgumentsInPlace(text, limit, ...) would leave `text` as it is.
bool ArgumentsLeaveUnchanged(std::string_view text, int limit);
bool IsMacroParameter(const std::string& name);
void FreeDefinesAndMacros();

}  // namespace brevik
