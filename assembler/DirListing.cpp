// The directives that shape the list file and the diagnostics: LIST and its
// options, NOLIST, PAGE, SPACE, TITLE, SUBTITLE, RADIX, EXPAND, NOEXPAND, ERROR,
// MESSG, and BCDIRECT for the debugger messages of the COD file.
#include <cstdint>
#include <string>

#include "assembler/AsmInit.h"
#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/Expr.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

// Both outlive a pass (pass 2 must repeat what pass 1 found, though the state that
// caused it was changed by pass 1) and start off per assembly.
bool ExtendedOverrideWarned = false;
// Set by RefuseExtendedMode and never cleared here, so a later LIST P= refuses again even though
// the refusal itself already put ExtendedMode back to 0.
bool ExtendedRefused = false;

// A processor counts as chosen once DirProcessor has left a non-empty name; when DirProcessor
// fails, the callers below change nothing more.
bool ProcessorSelected() { return !Run.Processor.ProcessorName.empty(); }

// Error 165 is reported on every refusal, not only the first.
void RefuseExtendedMode() {
  ExtendedRefused = true;
  ReportError(165);
  Options.ExtendedMode = 0;
}

// LIST PE=: the processor, and the extended instruction set with it.
void SelectExtendedProcessor(const std::string& name) {
  DirProcessor("", name);
  if (!ProcessorSelected()) return;
  if (!Run.Processor.ExtendedCapable) {
    RefuseExtendedMode();
  } else if (Options.ExtendedMode == 2 || ExtendedOverrideWarned) {
    ExtendedOverrideWarned = true;
    ReportWarning(229);
  } else {
    Options.ExtendedMode = 1;
  }
}

// LIST P= only refuses extended mode when it was switched on (mode 1) or refused before, and only
// on a processor without it; mode 2 is never touched here.
void SelectListedProcessor(const std::string& name) {
  DirProcessor("", name);
  if (ProcessorSelected() && !Run.Processor.ExtendedCapable &&
      (Options.ExtendedMode == 1 || ExtendedRefused))
    RefuseExtendedMode();
}

// Stores the value when it lies in low..high; Error 126 otherwise.
template <typename Target>
void ListOptionRange(const std::string& value, int32_t low, int32_t high, Target& target) {
  // On refusal the target keeps its old value; for example B=25 against 1..20 reports Error 126
  // with "25".
  int32_t v = Evaluate(value, false);
  if (InRangeOrMask(v, low, high)) target = Target(v);
  else ReportError(126, DecimalText(v));
}

void ListPageLength(const std::string& value) {
  int32_t v = Evaluate(value, false);
  // Only the low 8 bits are kept, so 300 gives 44. Zero means no page length, which DirSpace reads
  // as no clamp; 1 to 5 and negatives are refused.
  if (v >= 6) Pass.ListPageLines = uint8_t(v & 0xFF);
  else if (v == 0) Pass.ListPageLines = 0;
  else ReportError(126, DecimalText(v));
}

// The keyword options; false when the option is a one-letter one.
bool ApplyListKeyword(const std::string& option, const std::string& keyword,
                      const std::string& value) {
  if (keyword == "WRAP" || keyword == "NOWRAP") {
    // WRAP and NOWRAP take no value: "WRAP=1" has keyword WRAP but a different option text, so
    // Error 127.
    if (option != keyword) ReportError(127, option);
    else Pass.ListWrap = keyword == "WRAP";
  } else if (keyword == "FIXED" || keyword == "FREE") {
    Pass.FixedFormat = keyword == "FIXED";
  } else if (keyword == "XREF") {
  } else if (keyword == "MM") {
    Lister.ListMemoryMap = ParseOnOff(value) != 0;
  } else if (keyword == "ST") {
    Lister.ListSymbols = ParseOnOff(value) != 0;
  } else if (keyword == "PE") {
    SelectExtendedProcessor(value);
  } else if (keyword.size() > 1 && keyword != "COLUMNS" && keyword != "LINES" &&
             keyword != "TRUNC") {
    ReportError(124, option);
  } else if (value.empty()) {
    // Reached by a one-letter option, or one of those three, with no "=value", and also by an
    // empty option.
    ReportError(128);
  } else {
    // Only here is the option handed on to ApplyListLetter.
    return false;
  }
  return true;
}

void ApplyListLetter(const std::string& option, char letter, const std::string& value) {
  // The switch is on the first letter only, so "COLUMNS=80" is handled as C.
  switch (letter) {
    // A is parsed for its diagnostics; the result is discarded.
    case 'A': ParseOnOff(value); break;
    case 'B': ListOptionRange(value, 1, 20, Options.TabWidth); break;
    case 'C': ListOptionRange(value, 28, 255, Pass.ListColumns); break;
    case 'D': case 'E': break;
    case 'F':
      // A hex format given on the command line wins; the option only warns.
      if (Options.HexFormatFromCommandLine) ReportWarning(217);
      else if (!ParseHexFormatName(value)) ReportError(134, value);
      break;
    case 'L': case 'N': ListPageLength(value); break;
    case 'M': DirMaxrom("", value); break;
    case 'P': SelectListedProcessor(value); break;
    case 'R': DirRadix("", value); break;
    // T switches truncation on, which turns wrapping off: T=ON gives ListWrap false.
    case 'T': Pass.ListWrap = ParseOnOff(value) == 0; break;
    case 'W': DirErrorlevel("", value); break;
    case 'X':
      if (ParseOnOff(value)) DirExpand("", "");
      else DirNoexpand("", "");
      break;
    default: ReportError(124, option); break;
  }
}

void ParseListOption(const std::string& given) {
  uint8_t savedRadix = Pass.Radix;
  // The radix is 0 while the option is evaluated and is put back at the end.
  Pass.Radix = 0;
  // The value is upper-cased together with the keyword.
  std::string option = platform::upperCase(given);
  size_t equals = option.find('=');
  std::string keyword = option.substr(0, equals);
  std::string value = equals == std::string::npos ? "" : option.substr(equals + 1);
  // An empty keyword with a value, as in "=5", reaches the letter switch as ' ' and gets Error
  // 124.
  char letter = keyword.empty() ? ' ' : keyword[0];
  if (!ApplyListKeyword(option, keyword, value)) ApplyListLetter(option, letter, value);
  // After R= (and no command-line radix) the radix that DirRadix set stays, including the radix 1
  // left by an unknown name. After any other option the saved radix is restored.
  if (letter != 'R' || Options.RadixFromCommandLine || keyword.size() > 1) Pass.Radix = savedRadix;
}

// The text without one pair of enclosing quotes of the same kind.
std::string WithoutQuotes(const std::string& text) {
  // "'abc'" gives abc. "'abc\"" and a lone quote are returned unchanged.
  if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
    return text.substr(1, text.size() - 2);
  return text;
}

void SetMacroExpansion(bool on) {
  // A command-line expansion setting wins; message 309 and no change.
  if (Options.MacroExpansionFromCommandLine) ReportMessage(309);
  else Pass.ListMacroExpansions = on;
}

}  // namespace

// Called once per assembly, not per pass, so the flags carry pass 1's findings into pass 2.
void ResetListDirectives() {
  ExtendedOverrideWarned = false;
  ExtendedRefused = false;
}

void DirList(const std::string&, const std::string& operands) {
  if (operands.empty()) {
    // A bare LIST only turns listing on when a list file is wanted.
    if (Options.MakeListFile) Pass.ListingOn = true;
    if (Run.InPassOne && Options.ObjectMode) WriteListSymbol();
    return;
  }
  size_t start = 0;
  for (;;) {
    // Every comma splits, with no regard for quotes. A trailing comma therefore yields an empty
    // option and Error 128.
    size_t comma = operands.find(',', start);
    std::string option = operands.substr(start, comma == std::string::npos ? comma : comma - start);
    // Blanks and tabs anywhere are dropped, so "C = 80" is read as "C=80".
    std::erase_if(option, [](char c) { return c == ' ' || c == '\t'; });
    ParseListOption(option);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

void DirNolist(const std::string&, const std::string& operands) {
  if (!operands.empty()) ReportWarning(211);
  Pass.ListingOn = false;
  if (Run.InPassOne && Options.ObjectMode) WriteNolistSymbol();
}

void DirPage(const std::string&, const std::string& operands) {
  if (!operands.empty()) ReportWarning(211);
  if (Pass.ListingOn) NewListPage(0);
}

void DirSpace(const std::string&, const std::string& operands) {
  int32_t n = Evaluate(operands, false);
  if (n < 0) {
    ReportError(126, DecimalText(n));
    return;
  }
  // Clamped to the lines left on the page. With 60 lines and 55 used, SPACE 10 lists 5 blank
  // lines; Max2 gives 0 once the page is over full.
  if (Pass.ListPageLines != 0) n = Min2(n, Max2(Pass.ListPageLines - Lister.LinesOnPage, 0));
  // The statement's code text is held back so the blank lines carry none, then restored for the
  // statement's own line.
  std::string code = Pass.ListCodeText;
  Pass.ListCodeText.clear();
  for (int32_t i = 0; i < n && Pass.ListingOn; ++i) PutListLine("");
  Pass.ListCodeText = code;
}

void DirTitle(const std::string&, const std::string& operands) {
  Pass.ListTitle = WithoutQuotes(operands);
}

void DirSubtitle(const std::string&, const std::string& operands) {
  Pass.ListSubtitle = WithoutQuotes(operands);
}

void DirRadix(const std::string&, const std::string& operands) {
  // A command-line radix wins: warning 216 and no change.
  if (Options.RadixFromCommandLine) {
    ReportWarning(216);
    return;
  }
  std::string name = operands;
  if (!ParseRadixName(name, kMaxLine)) {
    ReportWarning(218);
    // An unparsable name gives warning 218 and sets radix 1.
    Pass.Radix = 1;
  }
}

void DirExpand(const std::string&, const std::string&) { SetMacroExpansion(true); }

void DirNoexpand(const std::string&, const std::string&) { SetMacroExpansion(false); }

void DirError(const std::string&, const std::string& operands) {
  // ERROR strips one pair of quotes; MESSG passes its operands unchanged.
  ReportError(101, WithoutQuotes(operands));
}

void DirMessg(const std::string&, const std::string& operands) { ReportMessage(301, operands); }

void DirBcdirect(const std::string&, const std::string& operands) {
  size_t comma = operands.find(',');
  // The field before the first comma must be exactly one character after right-trimming; "ab,x"
  // reports Error 129 naming ab.
  std::string field = TrimRightBlanks(operands.substr(0, comma));
  if (field.size() >= 2) {
    ReportError(129, "single character rather than " + field);
    return;
  }
  if (field.empty()) {
    ReportError(129, "single character");
    return;
  }
  // The text after the comma is trimmed on both sides and then loses one pair of quotes.
  std::string text = comma == std::string::npos ? "" : TrimBlanks(operands.substr(comma + 1));
  if (text.empty()) {
    ReportError(129, "string");
    return;
  }
  AddCodDebugMessage(field[0], WithoutQuotes(text));
}

}  // namespace brevik
