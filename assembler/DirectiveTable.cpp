// Every assembler directive as one row of a fixed table sorted by name.
#include "assembler/DirectiveTable.h"

#include <algorithm>
#include <array>
#include <string>

#include "assembler/Diagnostics.h"
#include "platform/Assert.h"
#include "assembler/NewTypes.h"
#include "assembler/TableSearch.h"
#include "assembler/ToolBox.h"

namespace brevik {
namespace {

constexpr uint8_t kReq = OperandRequired;
constexpr uint8_t kNone = OperandNone;
constexpr uint8_t kOpt = OperandOptional;
constexpr bool L = true;   // label allowed
constexpr bool C = true;   // emits code

}  // namespace

// Sorted in ascending byte order; a name that is a prefix of another sorts first.
constexpr std::array<DirectiveEntry, kDirectiveCount> kDirectiveRows = {{
    {"#DEFINE", kReq, !L, DirDefine, !C},
    {"#ELSE", kNone, !L, DirElse, !C},
    {"#ENDIF", kNone, !L, DirEndif, !C},
    {"#IF", kReq, !L, DirIf, !C},
    {"#IFDEF", kReq, !L, DirIfdef, !C},
    {"#IFNDEF", kReq, !L, DirIfndef, !C},
    {"#INCLUDE", kReq, !L, DirInclude, !C},
    {"#UNDEFINE", kReq, !L, DirUndefine, !C},
    {".ELSE", kNone, !L, DirElse, !C},
    {".ENDIF", kNone, !L, DirEndif, !C},
    {".ENDW", kNone, !L, DirEndw, !C},
    {".FI", kNone, !L, DirEndif, !C},
    {".IF", kReq, !L, DirIf, !C},
    {".LOCAL", kReq, !L, DirLocal, !C},
    {".SET", kReq, L, DirSet, !C},
    {".WHILE", kReq, !L, DirWhile, !C},
    {"ACCESS_OVR", kOpt, L, DirAccessOvr, C},
    {"BANKISEL", kReq, !L, DirBankisel, C},
    {"BANKSEL", kReq, !L, DirBanksel, C},
    {"BCDIRECT", kReq, !L, DirBcdirect, C},
    {"CBLOCK", kOpt, !L, DirCblock, !C},
    {"CODE", kOpt, L, DirCode, C},
    {"CODE_PACK", kOpt, L, DirCodePack, C},
    {"CONFIG", kReq, !L, DirConfig, C},
    {"CONSTANT", kReq, !L, DirConstant, !C},
    {"DA", kReq, L, DirDa, C},
    {"DATA", kReq, L, DirDw, C},
    {"DB", kReq, L, DirDb, C},
    {"DE", kReq, L, DirDe, C},
    {"DT", kReq, L, DirDt, C},
    {"DW", kReq, L, DirDw, C},
    {"ELSE", kNone, !L, DirElse, !C},
    {"END", kNone, !L, DirEnd, !C},
    {"ENDC", kNone, !L, DirEndc, !C},
    {"ENDIF", kNone, !L, DirEndif, !C},
    {"ENDM", kNone, !L, DirEndm, !C},
    {"ENDW", kNone, !L, DirEndw, !C},
    {"EQU", kReq, L, DirEqu, !C},
    {"ERROR", kReq, !L, DirError, !C},
    {"ERRORLEVEL", kReq, !L, DirErrorlevel, !C},
    {"EXITM", kNone, !L, DirExitm, !C},
    {"EXPAND", kNone, !L, DirExpand, !C},
    {"EXTERN", kReq, !L, DirExtern, !C},
    {"FILL", kReq, L, DirFill, C},
    {"GLOBAL", kReq, !L, DirGlobal, !C},
    {"IDATA", kOpt, L, DirIdata, C},
    {"IDATA_ACS", kOpt, L, DirIdataAcs, C},
    {"IF", kReq, !L, DirIf, !C},
    {"IFDEF", kReq, !L, DirIfdef, !C},
    {"IFNDEF", kReq, !L, DirIfndef, !C},
    {"INCLUDE", kReq, !L, DirInclude, !C},
    {"LIST", kOpt, !L, DirList, !C},
    {"LOCAL", kReq, !L, DirLocal, !C},
    {"MACRO", kOpt, L, DirMacro, !C},
    {"MESSG", kReq, !L, DirMessg, !C},
    {"NOEXPAND", kNone, !L, DirNoexpand, !C},
    {"NOLIST", kNone, !L, DirNolist, !C},
    {"ORG", kOpt, L, DirOrg, C},
    {"PAGE", kNone, !L, DirPage, !C},
    {"PAGESEL", kReq, !L, DirPagesel, C},
    {"PAGESELW", kReq, !L, DirPageselw, C},
    {"PROCESSOR", kReq, !L, DirProcessor, !C},
    {"RADIX", kReq, !L, DirRadix, !C},
    {"RES", kReq, L, DirRes, C},
    {"SET", kReq, L, DirSet, !C},
    {"SPAC", kOpt, !L, DirSpace, !C},
    {"SPACE", kOpt, !L, DirSpace, !C},
    {"STITLE", kReq, !L, DirSubtitle, !C},
    {"SUBTITL", kReq, !L, DirSubtitle, !C},
    {"SUBTITLE", kReq, !L, DirSubtitle, !C},
    {"TITLE", kReq, !L, DirTitle, !C},
    {"UDATA", kOpt, L, DirUdata, C},
    {"UDATA_ACS", kOpt, L, DirUdataAcs, C},
    {"UDATA_OVR", kOpt, L, DirUdataOvr, C},
    {"UDATA_SHR", kOpt, L, DirUdataShr, C},
    {"VARIABLE", kReq, !L, DirVariable, !C},
    {"WHILE", kReq, !L, DirWhile, !C},
    {"__BADRAM", kReq, !L, DirBadram, !C},
    {"__BADROM", kReq, !L, DirBadrom, !C},
    {"__CONFIG", kReq, !L, DirConfigWord, C},
    {"__FUSES", kReq, !L, DirConfigWord, C},
    {"__IDLOCS", kReq, !L, DirIdlocs, C},
    {"__MAXRAM", kReq, !L, DirMaxram, !C},
    {"__MAXROM", kReq, !L, DirMaxrom, !C},
}};

namespace {

const DirectiveEntry* Row(int index) {
  if (index < 1 || index > int(kDirectiveRows.size())) return nullptr;
  return &kDirectiveRows[size_t(index - 1)];
}

}  // namespace

std::span<const DirectiveEntry> DirectiveTable() { return kDirectiveRows; }

int FindDirective(std::string_view name, int& operandRule) {
  static const NameIndex<int> index = [] {
    NameIndex<int> built;
    for (size_t i = 0; i < kDirectiveRows.size(); ++i) built.Add(kDirectiveRows[i].Name) = int(i + 1);
    return built;
  }();
  const int* found = index.Find(name.substr(0, size_t(kMaxName)));
  if (!found) return 0;
  operandRule = kDirectiveRows[size_t(*found - 1)].OperandRule;
  return *found;
}

std::string_view DirectiveName(int index) {
  const DirectiveEntry* row = Row(index);
  return row ? row->Name : std::string_view();
}

const std::string kNoDirectiveLabel;

void RefuseDirectiveLabel(const std::string& label) { ReportError(121, label); }

void RefuseMissingOperand() { ReportError(128); }

}  // namespace brevik
