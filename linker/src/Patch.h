// Relocation patching: the rules of each instruction-set family and the one
// primitive through which they write. A rule never touches section data itself:
// it answers with the fields to write (or refuses with its message), and doPatch
// writes them only when every one of them lies inside the section's contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "DivuzuroVizeZoveda/mginst.h"
#include "DivuzuroVizeZoveda/mgproc.h"
#include "objfile/NameOrder.h"
#include "linker/src/MemTarg.h"
#include "linker/src/ScnAttribs.h"
#include "objfile/Coff.h"
#include "objfile/CoffFile.h"
#include "objfile/Data.h"
#include "objfile/RelocType.h"

namespace patching {

// What the rules read of the link: the device and, for Enh16, the ACCESSBANK
// regions and the merged section sizes.
struct PatchTarget {
  InstSet family{};
  ProcId processor = 0;
  const std::list<Memory>* accessBanks = nullptr;            // none when null
  const ScnTable* sections = nullptr;  // none when null
};

// One relocation entry with what it refers to.
struct PatchEntry {
  reloc r{};
  uint32_t symbolValue = 0;  // the symbol's final address
  std::string symbolName;    // as Coff::getName gives it
  uint32_t loadStart = 0;    // where this module's part of the section was loaded
};

// One bit field to write: bits srcBegin.. of value into bits dstBegin.. of the
// 16-bit word at byte rawOffset.
struct PatchRequest {
  uint32_t rawOffset;
  uint32_t value;
  uint16_t srcBegin;
  uint16_t dstBegin;
  uint16_t width;
};
using PatchPlan = std::vector<PatchRequest>;

// The entry with its symbol looked up in the module's tables.
PatchEntry entryOf(const reloc& r, const std::vector<syment>& symTbl, const Coff::StrTbl& strTbl,
                   uint32_t loadStart);

// The symbol's value plus the sign-extended addend, wrapping in 32 bits.
uint32_t relocationValue(const PatchEntry& e);

// Family rules: true with the fields to write appended to `plan`, or false with
// the refusal in `err` (without the file and section prefix).
bool doPatchMid14(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err);
bool doPatchBase12(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err);
bool doPatchHigh16(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err);
bool doPatchEnh16(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err);

// Applies the family's rule to `data` with Linker::patch; nothing is written
// when the rule refuses or when a field would lie outside the data.
using FamilyRule = bool (*)(const PatchTarget&, const PatchEntry&, PatchPlan&, std::string&);
FamilyRule ruleOf(InstSet family);  // null for a code outside 1 to 4
bool patchEntry(FamilyRule rule, const PatchTarget& t, Data& data, const PatchEntry& e,
                std::string& err);

// The Base12 call check: true when the entry is no call or calls into the lower
// half of a page; false with the message otherwise.
bool verifyBase12Call(uint32_t locationsPerPage, const PatchEntry& e, std::string& err);

// A whole generated instruction word (operands not used are ignored).
PatchRequest instructionWord(uint32_t rawOffset, InstType type, InstSet family, uint32_t one,
                             uint32_t two = 0);

// The plain field row of a table, traced under the family's switch.
PatchRequest fieldWrite(const char* family, const char* typeName, uint32_t rawOffset,
                        uint32_t value, uint16_t srcBegin, uint16_t dstBegin, uint16_t width);

// A table row that copies a plain field of the relocation value.
struct FieldRow {
  uint16_t type;
  uint16_t srcBegin;
  uint16_t dstBegin;
  uint16_t width;
};

// The row of `type`, or null.
template <size_t N>
const FieldRow* findRow(const FieldRow (&rows)[N], uint16_t type) {
  for (const FieldRow& row : rows)
    if (row.type == type) return &row;
  return nullptr;
}

// The plain field of the entry's type: appended to `plan` when `rows` has the type.
template <size_t N>
bool plainField(const char* sw, const FieldRow (&rows)[N], const PatchEntry& e, PatchPlan& plan);

inline constexpr const char* kUnsupported = "unsupported relocation type.";

// Traces the words a rule generated from plan[first] on, with the value bits
// that selected them.
void traceWords(const char* sw, uint16_t type, const PatchPlan& plan, size_t first,
                std::initializer_list<std::pair<const char*, uint32_t>> bits);

// The type's name for traces ("RELOCT_CALL").
const char* relocTypeName(uint16_t type);

// A BSF of reg,bit when `select` is 1, a BCF of the same bit when it is 0.
PatchRequest bitSelectWord(uint32_t rawOffset, InstSet family, uint32_t reg, uint32_t bit,
                           uint32_t select);

template <size_t N>
bool plainField(const char* sw, const FieldRow (&rows)[N], const PatchEntry& e, PatchPlan& plan) {
  const FieldRow* row = findRow(rows, e.r.r_type);
  if (!row) return false;
  plan.push_back(fieldWrite(sw, relocTypeName(e.r.r_type), e.r.r_vaddr, relocationValue(e),
                            row->srcBegin, row->dstBegin, row->width));
  return true;
}

// What a family's own cases read of an entry: its type, the byte offset of the
// word, the relocation value, and where this entry's words start in the plan.
struct Site {
  uint16_t type;
  uint32_t at;
  uint32_t value;
  size_t first;
};
using SpecialRule = bool (*)(const PatchTarget&, const PatchEntry&, const Site&, PatchPlan&,
                             std::string&);

// A family's rule: the plain field of its table when the entry's type has a row,
// else the family's own cases.
template <size_t N>
bool tableThenSpecial(const char* sw, const FieldRow (&rows)[N], SpecialRule special,
                      const PatchTarget& t, const PatchEntry& e, PatchPlan& plan,
                      std::string& err) {
  if (plainField(sw, rows, e, plan)) return true;
  return special(t, e, Site{e.r.r_type, e.r.r_vaddr, relocationValue(e), plan.size()}, plan, err);
}

// Bank or page selection by bits: a BSF or BCF of reg,bit after bit 0 of `select`,
// and with `both` a second word for reg,bit+1 after bit 1.
void selectBits(PatchPlan& plan, uint32_t at, InstSet family, uint32_t reg, uint32_t bit,
                uint32_t select, bool both);

// Page selection through the page latch: MOVLW of the value's high byte, MOVWF `latch`.
void selectPageByLatch(PatchPlan& plan, uint32_t at, InstSet family, uint32_t value,
                       uint32_t latch);

// Traces why a relocation needs no word on this device.
void traceSkipped(const char* sw, const char* text);

// "file '<module>', section '<section>', "
std::string messagePrefix(const std::string& module, const std::string& section);

}  // namespace patching
