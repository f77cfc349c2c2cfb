// The directive table: one row per directive, sorted by name in byte order and
// found through a hashed index; the rows are visible here for the table's own checks.
// Indexes are 1-based table positions; 0 means "not found".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "assembler/DirectiveHandlers.h"
#include "platform/Assert.h"

namespace brevik {

// Operand rule of a row.
enum DirectiveOperand : uint8_t { OperandRequired = 0, OperandNone = 1, OperandOptional = 2 };

struct DirectiveEntry {
  const char* Name;         // upper case, at most 10 characters
  uint8_t OperandRule;      // DirectiveOperand
  bool LabelAllowed;        // otherwise a label gives Error 121
  DirectiveHandler Handler;
  bool EmitsCode;           // counts as code for the contiguity of __CONFIG and __IDLOCS
};

// The rows; visible so that the per-statement questions below are answered inline
// and the keyword indexes are built by the compiler.
constexpr size_t kDirectiveCount = 84;
namespace directive_rows {

constexpr uint8_t kReq = OperandRequired;
constexpr uint8_t kNone = OperandNone;
constexpr uint8_t kOpt = OperandOptional;
constexpr bool L = true;   // label allowed
constexpr bool C = true;   // emits code

}  // namespace directive_rows

// Sorted in ascending byte order; a name that is a prefix of another sorts first.
inline constexpr std::array<DirectiveEntry, kDirectiveCount> kDirectiveRows = [] {
  using namespace directive_rows;
  return std::array<DirectiveEntry, kDirectiveCount>{{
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
}();

std::span<const DirectiveEntry> DirectiveTable();

// operandRule: 0 an operand is required, 1 no operand, 2 optional.
int FindDirective(std::string_view name, int& operandRule);
std::string_view DirectiveName(int index);

inline int DirectiveOperandRule(int index) {
  KV_ASSERT(index >= 1 && size_t(index) <= kDirectiveCount);
  return kDirectiveRows[size_t(index - 1)].OperandRule;
}

inline bool DirectiveEmitsCode(int index) {
  return index >= 1 && size_t(index) <= kDirectiveCount && kDirectiveRows[size_t(index - 1)].EmitsCode;
}
// What DoDirective reports (out of line: rare).
void RefuseDirectiveLabel(const std::string& label);   // Error 121
void RefuseMissingOperand();                            // Error 128
extern const std::string kNoDirectiveLabel;  // handed to rows that take no label

// Applies the row's label rule (Error 121) and runs its handler; inline, as every
// directive statement passes here.
inline void DoDirective(int index, const std::string& label, const std::string& operands) {
  KV_ASSERT(index >= 1 && size_t(index) <= kDirectiveCount);
  const DirectiveEntry& row = kDirectiveRows[size_t(index - 1)];
  if (!row.LabelAllowed && !label.empty()) RefuseDirectiveLabel(label);
  if (row.OperandRule != OperandRequired || !operands.empty())
    row.Handler(row.LabelAllowed ? label : kNoDirectiveLabel, operands);
  else
    RefuseMissingOperand();
}

}  // namespace brevik
