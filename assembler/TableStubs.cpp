// Stand-in tables until the directive, processor and instruction tables land: a few
// directives of the language, four generic processors without instructions, no
// bank or page words and empty memory maps.
#include <cstring>

#include "assembler/Diagnostics.h"
#include "assembler/LangDirectives.h"
#include "assembler/NewTypes.h"
#include "assembler/Seams.h"
#include "assembler/SymTab.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

// A processor named on the command line wins, so the directive then does nothing.
// SelectProcessor's 0 (no row has that name) reports Error 132 with the operand text; its -1 (a
// different core is already selected) reports Error 130.
void DirProcessor(const std::string&, const std::string& operands) {
  if (Options.ProcessorFromCommandLine) return;
  int result = SelectProcessor(operands);
  if (result == 0) ReportError(132, operands);
  if (result == -1) ReportError(130);
}

// One row per directive name. OperandRule 0 demands operands (DoDirective reports Error 128
// without them), and any other value lets an empty operand field through. LabelAllowed decides
// whether a label may stand before the directive and whether the handler receives it.
struct StubDirective {
  const char* Name;
  int OperandRule;
  bool LabelAllowed;
  DirectiveHandler Handler;
};

// A row's position plus one is the directive's index: FindDirective returns it, and DirectiveName
// and DoDirective take it back, so moving a row renumbers the directive. Several spellings share
// one handler; #IF, .IF and IF all run DirIf.
const StubDirective kDirectives[] = {
    {"#DEFINE", 0, false, DirDefine},   {"#ELSE", 1, false, DirElse},
    {"#ENDIF", 1, false, DirEndif},     {"#IF", 0, false, DirIf},
    {"#IFDEF", 0, false, DirIfdef},     {"#IFNDEF", 0, false, DirIfndef},
    {"#INCLUDE", 0, false, DirInclude}, {"#UNDEFINE", 0, false, DirUndefine},
    {".ELSE", 1, false, DirElse},       {".ENDIF", 1, false, DirEndif},
    {".ENDW", 1, false, DirEndw},       {".FI", 1, false, DirEndif},
    {".IF", 0, false, DirIf},           {".LOCAL", 0, false, DirLocal},
    {".SET", 0, true, DirSet},          {".WHILE", 0, false, DirWhile},
    {"CONSTANT", 0, false, DirConstant}, {"ELSE", 1, false, DirElse},
    {"END", 1, false, DirEnd},          {"ENDIF", 1, false, DirEndif},
    {"ENDM", 1, false, DirEndm},        {"ENDW", 1, false, DirEndw},
    {"EQU", 0, true, DirEqu},           {"ERRORLEVEL", 0, false, DirErrorlevel},
    {"EXITM", 1, false, DirExitm},      {"IF", 0, false, DirIf},
    {"IFDEF", 0, false, DirIfdef},      {"IFNDEF", 0, false, DirIfndef},
    {"INCLUDE", 0, false, DirInclude},  {"LOCAL", 0, false, DirLocal},
    {"MACRO", 2, true, DirMacro},       {"PROCESSOR", 0, false, DirProcessor},
    {"SET", 0, true, DirSet},           {"VARIABLE", 0, false, DirVariable},
    {"WHILE", 0, false, DirWhile},
};
constexpr int kDirectiveCount = int(sizeof kDirectives / sizeof kDirectives[0]);

// Core is the core type that SelectProcessor stores in Run.CoreType and hands to SelectCore. The
// three limits are copied into Run.Processor when the row is selected.
struct StubProcessor {
  const char* Name;
  int Core;
  int32_t RomLimit;
  int32_t BankLimit;
  int32_t BankCount;
};

const StubProcessor kProcessors[] = {
    {"BASE12", 1, 0x1FF, 0x1F, 1},
    {"MID14", 2, 0x7FF, 0x7F, 4},
    {"HIGH16", 4, 0xFFFF, 0xFF, 8},
    {"ENH16", 7, 0x1FFFFF, 0xFF, 16},
};

}  // namespace

// The name is cut to kMaxName characters and upper-cased before a linear search, so "equ" finds
// the EQU row. On a match it sets operandRule and returns the 1-based row number; with no match it
// returns 0 and leaves operandRule untouched.
int FindDirective(const std::string& name, int& operandRule) {
  std::string upper = UpperText(name.substr(0, kMaxName));
  for (int i = 0; i < kDirectiveCount; ++i)
    if (upper == kDirectives[i].Name) {
      operandRule = kDirectives[i].OperandRule;
      return i + 1;
    }
  return 0;
}

// Any index outside 1..kDirectiveCount gives the empty string.
std::string DirectiveName(int index) {
  return index >= 1 && index <= kDirectiveCount ? kDirectives[index - 1].Name : "";
}

// None of these directives places code.
bool DirectiveEmitsCode(int) { return false; }

// An out-of-range index does nothing. A label on a directive that refuses labels draws Error 121
// and is then dropped, so the handler gets an empty label. Example: EQU with no operands has
// OperandRule 0, so Error 128 is reported and DirEqu is not called.
void DoDirective(int index, const std::string& label, const std::string& operands) {
  if (index < 1 || index > kDirectiveCount) return;
  const StubDirective& row = kDirectives[index - 1];
  if (!row.LabelAllowed && !label.empty()) ReportError(121, label);
  if (row.OperandRule != 0 || !operands.empty()) row.Handler(row.LabelAllowed ? label : "", operands);
  else ReportError(128);
}

// Returns 1 on selection, 0 when no row has the name, and -1 when another core is already set. Any
// second selection first warns (223); naming the same core again then passes and reapplies the
// row. The symbol "__" + name, for example "__MID14", is defined as a variable label with value 1.
int SelectProcessor(const std::string& given) {
  std::string name = UpperText(given);
  for (const StubProcessor& row : kProcessors) {
    if (name != row.Name) continue;
    if (Run.CoreType != 0) ReportWarning(223);
    if (Run.CoreType != 0 && Run.CoreType != row.Core) return -1;
    DefineSymbol("__" + name, SymVarLabel, 1);
    Run.CoreType = uint8_t(row.Core);
    Run.Processor.ProcessorName = name;
    Run.Processor.RomLimit = Run.Processor.ProcessorRomLimit = row.RomLimit;
    Run.Processor.BankLimit = row.BankLimit;
    Run.Processor.BankCount = row.BankCount;
    SelectCore(row.Core);
    return 1;
  }
  return 0;
}

// Core 7 gives addressing mode 2, cores 5 and 6 give mode 0, and every other core gives mode 1;
// for example MID14's core 2 gives 1. Only core 7 sets SfrAccessBase, which becomes 0xF00 plus
// Run.AccessBankLimit plus one.
void SelectCore(int coreType) {
  Run.Processor.AddressingMode = coreType == 7 ? 2 : (coreType == 5 || coreType == 6) ? 0 : 1;
  if (coreType == 7) Run.SfrAccessBase = 0xF00 + Run.AccessBankLimit + 1;
}

// Every instruction and pseudo-instruction look-up returns 0 (not found), and the handlers that
// follow do nothing.
int FindInstruction(const std::string&) { return 0; }
int FindPseudoInstruction(const std::string&) { return 0; }
int InstructionOperandRule(int) { return 0; }
bool PseudoNeedsOperand(int) { return false; }
void DoInstruction(int, const std::string&) {}
void DoPseudoInstruction(int, const std::string&) {}

// Bank and page selection emit nothing.
void EmitIndirectBankSelect(int32_t) {}
void EmitBankSelect(int32_t, int32_t) {}
void EmitPageSelect(int32_t, int32_t, bool) {}

// The program map records nothing. No address or span reads as used, every map byte reads as empty
// and none as full, and the RAM and ROM checks accept any address.
void MarkProgramByte(uint32_t) {}
bool IsAddressUsed(uint32_t) { return false; }
bool IsSpanUsed(uint32_t, uint32_t) { return false; }
bool IsMapByteEmpty(uint32_t) { return true; }
bool IsMapByteFull(uint32_t) { return false; }
void ClearProgramMap() {}
void CheckRamAddress(int32_t) {}
void CheckRomAddress(int32_t) {}
void SetAllRamValid() {}
void MarkRamInvalid(int32_t) {}
void AddBadRomRange(int32_t, int32_t) {}
void ClearBadRomRanges() {}

}  // namespace brevik
