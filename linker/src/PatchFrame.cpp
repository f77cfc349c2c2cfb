// The patching frame: the writing primitive, the family dispatch and the check
// that every field a rule asks for lies inside the section's contents.
#include <iterator>

#include "linker/src/Linker.h"
#include "linker/src/Patch.h"
#include "objfile/UtDebug.h"
#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/TraceOutput.h"

namespace patching {

namespace {

// Indexed by relocation type code, so the order must follow those codes. relocTypeName falls back
// to "RELOCT_UNKNOWN" past the end.
const char* const kTypeNames[] = {
    "RELOCT_0",           "RELOCT_CALL",        "RELOCT_GOTO",        "RELOCT_HIGH",
    "RELOCT_LOW",         "RELOCT_P",           "RELOCT_BANKSEL",     "RELOCT_PAGESEL",
    "RELOCT_ALL",         "RELOCT_IBANKSEL",    "RELOCT_F",           "RELOCT_TRIS",
    "RELOCT_MOVLR",       "RELOCT_MOVLB",       "RELOCT_CALL2",       "RELOCT_FF1",
    "RELOCT_FF2",         "RELOCT_LFSR1",       "RELOCT_LFSR2",       "RELOCT_BRA",
    "RELOCT_CONDBRA",     "RELOCT_UPPER",       "RELOCT_ACCESS",      "RELOCT_PAGESEL_WREG",
    "RELOCT_PAGESEL_BITS", "RELOCT_SCNSZ_LOW",  "RELOCT_SCNSZ_HIGH",  "RELOCT_SCNSZ_UPPER",
    "RELOCT_SCNEND_LOW",  "RELOCT_SCNEND_HIGH", "RELOCT_SCNEND_UPPER", "RELOCT_SCNEND_LFSR1",
    "RELOCT_SCNEND_LFSR2", "RELOCT_TRIS_4BIT"};

// True when every byte the field touches is inside `size` bytes.
bool fits(const PatchRequest& w, uint32_t size) {
  // A zero-width field touches no byte, so it fits any size, including zero.
  if (w.width == 0) return true;
  // The last byte touched is found in 64 bits, so a `rawOffset` near 2^32 cannot wrap. For
  // example, `rawOffset` 10 with `dstBegin` 8 and width 8 gives 10 + 15 / 8 = 11, which fits only
  // when `size` is at least 12.
  uint64_t last = uint64_t{w.rawOffset} + (w.dstBegin + w.width - 1u) / 8u;
  return last < size;
}

}  // namespace

uint32_t relocationValue(const PatchEntry& e) {
  // `r_offset` is read as a signed addend and the sum wraps in 32 bits. For example, symbol 0x100
  // with an addend of -2 gives 0xFE.
  return e.symbolValue + static_cast<uint32_t>(static_cast<int32_t>(e.r.r_offset));
}

PatchRequest fieldWrite(const char* family, const char* typeName, uint32_t rawOffset,
                        uint32_t value, uint16_t srcBegin, uint16_t dstBegin, uint16_t width) {
  // Tracing depends on the switch, but the request is returned either way.
  if (Debug(family))
    platform::traceOutput() << family << "() -  " << typeName << ", srcBegin=" << srcBegin
                            << ", dstBegin=" << dstBegin << ", width=" << width
                            << ", rawOffset=" << rawOffset << ", value=" << hexPrint(value, 2)
                            << "\n\n";
  return {rawOffset, value, srcBegin, dstBegin, width};
}

PatchRequest instructionWord(uint32_t rawOffset, InstType type, InstSet family, uint32_t one,
                             uint32_t two) {
  // The word replaces all 16 bits at `rawOffset`, so it covers two bytes.
  return {rawOffset, buildWord(type, family, one, two), 0, 0, 16};
}

PatchRequest bitSelectWord(uint32_t rawOffset, InstSet family, uint32_t reg, uint32_t bit,
                           uint32_t select) {
  // Only bit 0 of `select` matters, which lets callers pass a shifted value unmasked.
  return instructionWord(rawOffset, (select & 1u) ? INST_BSF : INST_BCF, family, reg, bit);
}

void traceWords(const char* sw, uint16_t type, const PatchPlan& plan, size_t first,
                std::initializer_list<std::pair<const char*, uint32_t>> bits) {
  if (!Debug(sw)) return;
  platform::traceOutput() << sw << "() -  " << relocTypeName(type);
  // Only the words this rule appended, from `first` on, are printed, numbered from 1.
  for (size_t i = first; i < plan.size(); ++i)
    platform::traceOutput() << ", opcode" << (i - first + 1) << "=" << hexPrint(plan[i].value, 2);
  // Each named bit prints as bit 0 of its value.
  for (const auto& [name, bit] : bits) platform::traceOutput() << ", " << name << "=" << (bit & 1u);
  platform::traceOutput() << "\n\n";
}

void selectBits(PatchPlan& plan, uint32_t at, InstSet family, uint32_t reg, uint32_t bit,
                uint32_t select, bool both) {
  plan.push_back(bitSelectWord(at, family, reg, bit, select));
  // The second word goes two bytes further on and drives the next bit from bit 1 of `select`.
  if (both) plan.push_back(bitSelectWord(at + 2, family, reg, bit + 1, select >> 1));
}

void selectPageByLatch(PatchPlan& plan, uint32_t at, InstSet family, uint32_t value,
                       uint32_t latch) {
  // MOVLW carries bits 8 to 15 of the value, and the MOVWF in the next word stores it to `latch`.
  plan.push_back(instructionWord(at, INST_MOVLW, family, (value >> 8) & 0xFF));
  plan.push_back(instructionWord(at + 2, INST_MOVWF, family, latch));
}

void traceSkipped(const char* sw, const char* text) {
  if (Debug(sw)) platform::traceOutput() << sw << "() - " << text << "\n";
}

const char* relocTypeName(uint16_t type) {
  return type < std::size(kTypeNames) ? kTypeNames[type] : "RELOCT_UNKNOWN";
}

FamilyRule ruleOf(InstSet family) {
  // Each of the four families maps to its rule. Any other code falls through to null, and
  // patchEntry then returns false.
  switch (family) {
    case Mid14: return doPatchMid14;
    case High16: return doPatchHigh16;
    case Base12: return doPatchBase12;
    case Enh16: return doPatchEnh16;
  }
  return nullptr;
}

bool patchEntry(FamilyRule rule, const PatchTarget& t, Data& data, const PatchEntry& e,
                std::string& err) {
  // The whole plan is built and every request is checked before any byte is written. So a refusal,
  // or a field past the end, leaves `data` unchanged.
  PatchPlan plan;
  if (!rule || !rule(t, e, plan, err)) return false;
  // Object files are outside input: a word that runs past the section's end is
  // the file's fault, reported like any other refusal.
  for (const PatchRequest& w : plan)
    if (!fits(w, data.size())) {
      // The offset in the message is the relocation's `r_vaddr`, in four hex digits.
      err = "relocation at offset " + hexPrint(e.r.r_vaddr, 4) +
            " patches bytes outside the section's data.";
      return false;
    }
  for (const PatchRequest& w : plan)
    Linker::patch(data, w.rawOffset, w.value, w.srcBegin, w.dstBegin, w.width);
  return true;
}

bool verifyBase12Call(uint32_t locationsPerPage, const PatchEntry& e, std::string& err) {
  // Only RELOCT_CALL entries are checked. With 512 locations per page, a value of 0x2F0 sits at
  // 0xF0 within its page, below 0x100, and passes, while 0x3F0 sits at 0x1F0 and is refused.
  if (e.r.r_type != RELOCT_CALL) return true;
  KV_ASSERT(locationsPerPage != 0);
  if (relocationValue(e) % locationsPerPage < (locationsPerPage >> 1)) return true;
  err = "performs a call to \n symbol '" + e.symbolName +
        "' which is not in the lower half of a page.";
  return false;
}

PatchEntry entryOf(const reloc& r, const std::vector<syment>& symTbl, const Coff::StrTbl& strTbl,
                   uint32_t loadStart) {
  // Coff::verify has checked every symbol index of the module.
  KV_ASSERT(r.r_symndx < symTbl.size());
  const syment& sym = symTbl[r.r_symndx];
  // `loadStart` is carried through unchanged; the Enh16 branch offsets read it together with
  // `r_vaddr`.
  return {r, sym.n_value, Coff::getName(sym, strTbl), loadStart};
}

std::string messagePrefix(const std::string& module, const std::string& section) {
  return "file '" + module + "', section '" + section + "', ";
}

}  // namespace patching

// Copies `width` bits of `value`, starting at bit `srcBegin`, into bits `dstBegin` on of the bytes
// from `rawOffset`, low byte first. For example, value 0xAB with `srcBegin` 0, `dstBegin` 8 and
// width 8 gives mask 0xFF00: byte 0 is skipped and byte 1 becomes 0xAB.
void Linker::patch(Data& d, uint32_t rawOffset, uint32_t value, uint16_t srcBegin, uint16_t dstBegin,
           uint16_t width) {
  KV_ASSERT(width <= 16);
  KV_ASSERT(srcBegin < 32);
  KV_ASSERT(dstBegin < 16);
  KV_ASSERT((srcBegin + width) < 32);
  KV_ASSERT(rawOffset <= d.size());
  if (width == 0) return;
  // The field a byte at a time (it spans at most three), as bitToggle would set
  // each of its bits: every byte it touches must lie in the data.
  const uint32_t mask = ((1u << width) - 1u) << dstBegin;
  const uint32_t bits = ((value >> srcBegin) << dstBegin) & mask;
  for (uint32_t k = 0; k < 4; ++k) {
    const auto byteMask = static_cast<uint8_t>(mask >> (8 * k));
    if (byteMask == 0) continue;
    KV_ASSERT(size_t{rawOffset} + k < d.size());  // in bytes: bits of 2^29 bytes would wrap
    uint8_t& byte = d.bytes()[rawOffset + k];
    // Bits outside the mask in each byte keep their old values.
    byte = static_cast<uint8_t>((byte & ~byteMask) | (static_cast<uint8_t>(bits >> (8 * k)) & byteMask));
  }
}

// Sets or clears a single bit. For example, `bitPos` 13 gives byte 1 and mask 0x20.
void Linker::bitToggle(Data& d, uint32_t bitPos, bool value) {
  KV_ASSERT(bitPos < 8 * d.size());
  uint8_t mask = static_cast<uint8_t>(1u << (bitPos % 8));
  uint8_t& byte = d.bytes()[bitPos / 8];
  byte = value ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

namespace {

patching::PatchTarget targetOf(const Linker& l) {
  // The target points into this Linker's own lists, and runRule uses it only for the one call.
  return {l.cInstSet, l.cProcessor, &l.cAccessBanks, &l.cSections};
}

bool runRule(const Linker& l, patching::FamilyRule rule, uint32_t loadStart, Data& data,
             const reloc& entry, const std::vector<syment>& symTbl, const Coff::StrTbl& strTbl,
             std::string& error) {
  return patching::patchEntry(rule, targetOf(l), data,
                              patching::entryOf(entry, symTbl, strTbl, loadStart), error);
}

}  // namespace

bool Linker::doPatch(uint32_t loadStart, Data& data, const reloc& entry,
                     const std::vector<syment>& symTbl, const Coff::StrTbl& strTbl,
                     std::string& error) {
  // The rule is chosen from the Linker's instruction set on every relocation.
  return runRule(*this, patching::ruleOf(cInstSet), loadStart, data, entry, symTbl, strTbl,
                 error);
}
