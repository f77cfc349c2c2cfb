// Patch rules of the enhanced 16-bit core: byte addresses, relative branches,
// the access bit and relocations that stand for a whole section's size or end.
#include "linker/src/Patch.h"

namespace patching {

namespace {

constexpr const char* kSwitch = "Linker::doPatchEnh16";

// Rows that take the relocation value as it is, without checks.
constexpr FieldRow kFields[] = {
    {RELOCT_HIGH, 8, 0, 8},   {RELOCT_LOW, 0, 0, 8},   {RELOCT_BANKSEL, 8, 0, 8},
    {RELOCT_ALL, 0, 0, 16},   {RELOCT_IBANKSEL, 8, 0, 8}, {RELOCT_F, 0, 0, 8},
    {RELOCT_MOVLB, 8, 0, 8},  {RELOCT_CALL2, 9, 0, 12}, {RELOCT_FF1, 0, 0, 12},
    {RELOCT_LFSR1, 8, 0, 4},  {RELOCT_LFSR2, 0, 0, 8},  {RELOCT_UPPER, 16, 0, 8},
};

// Rows on the size of the named section plus the addend.
constexpr FieldRow kSizeFields[] = {
    {RELOCT_SCNSZ_LOW, 0, 0, 8}, {RELOCT_SCNSZ_HIGH, 8, 0, 8}, {RELOCT_SCNSZ_UPPER, 16, 0, 8},
};

// Rows on the last address of the named section plus the addend.
constexpr FieldRow kEndFields[] = {
    {RELOCT_SCNEND_LOW, 0, 0, 8},   {RELOCT_SCNEND_HIGH, 8, 0, 8},
    {RELOCT_SCNEND_UPPER, 16, 0, 8}, {RELOCT_SCNEND_LFSR1, 8, 0, 4},
    {RELOCT_SCNEND_LFSR2, 0, 0, 8},
};

struct Forbidden {
  uint32_t address;
  const char* name;
};
constexpr Forbidden kNoMoveDestination[] = {
    {0xFFF, "TOSU"}, {0xFFE, "TOSH"}, {0xFFD, "TOSL"}, {0xFF9, "PCL"}};

std::string misaligned(const std::string& name, const char* canNot) {
  return "Symbol '" + name + "' is not word-aligned.\n" + "It " + canNot +
         " be used as the target of a call or goto instruction.";
}

// The branch field's source: the distance less one instruction, negative ones as
// the two's complement within the field; false with the message when the target
// is out of reach (checked first) or odd. Reach is the forward limit in bytes.
bool branchOffset(const PatchEntry& e, const std::string& name,
                  uint32_t reach, uint32_t& x, std::string& err) {
  uint32_t d = relocationValue(e) - (e.loadStart + e.r.r_vaddr);
  // The backward limit is two bytes short of the forward one.
  uint32_t back = reach - 2;
  if (d + back > reach + back) {
    err = "Symbol '" + name + "' out of range of relative branch instruction.";
    return false;
  }
  x = d - 2;
  if (static_cast<int32_t>(x) <= 0) x = d + 2 * reach - 2;
  if (x & 1u) {
    err = misaligned(name, "cannot");
    return false;
  }
  return true;
}

bool accessBankHolds(const PatchTarget& t, uint32_t value) {
  if (!t.accessBanks) return false;
  for (const Memory& region : *t.accessBanks)
    if (region.getPhysicalStart() <= value && value <= region.getPhysicalEnd()) return true;
  return false;
}

uint32_t sectionSize(const PatchTarget& t, const std::string& name) {
  if (!t.sections) return 0;
  auto it = t.sections->find(name);
  return it == t.sections->end() || !it->second.sized ? 0 : it->second.size;
}

}  // namespace

bool doPatchEnh16(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err) {
  const bool isScn = !e.symbolName.empty() && e.symbolName[0] == '.';
  const std::string name = isScn ? e.symbolName.substr(1) : e.symbolName;
  const uint16_t type = e.r.r_type;
  const uint32_t at = e.r.r_vaddr;
  const uint32_t value = relocationValue(e);
  const char* typeName = relocTypeName(type);
  auto write = [&](uint32_t v, uint16_t src, uint16_t dst, uint16_t width) {
    plan.push_back(fieldWrite(kSwitch, typeName, at, v, src, dst, width));
    return true;
  };

  if (plainField(kSwitch, kFields, e, plan)) return true;

  const FieldRow* sizeRow = findRow(kSizeFields, type);
  const FieldRow* endRow = findRow(kEndFields, type);
  if (sizeRow || endRow) {
    // The assembler only ever emits these on a section reference, but an object
    // file is outside input.
    if (!isScn) {
      err = "symbol '" + name +
            "' is not a section: a section size or end relocation must name one.";
      return false;
    }
    const uint32_t size = sectionSize(t, name);
    const uint32_t offset = static_cast<uint32_t>(static_cast<int32_t>(e.r.r_offset));
    const uint32_t v = sizeRow ? size + offset : e.symbolValue + size - 1 + offset;
    const FieldRow* row = sizeRow ? sizeRow : endRow;
    return write(v, row->srcBegin, row->dstBegin, row->width);
  }

  switch (type) {
    case RELOCT_CALL:
    case RELOCT_GOTO:
      if (value & 1u) {
        err = misaligned(name, "can not");
        return false;
      }
      return write(value, 1, 0, 8);
    case RELOCT_FF2:
      for (const Forbidden& f : kNoMoveDestination)
        if (value == f.address) {
          err = std::string(f.name) +
                " cannot be used as the destination of a MOVFF or MOVSF instruction.";
          return false;
        }
      return write(value, 0, 0, 12);
    case RELOCT_BRA: {
      uint32_t x = 0;
      if (!branchOffset(e, name, 0x800, x, err)) return false;
      return write(x, 1, 0, 11);
    }
    case RELOCT_CONDBRA: {
      uint32_t x = 0;
      if (!branchOffset(e, name, 0x100, x, err)) return false;
      return write(x, 1, 0, 8);
    }
    case RELOCT_ACCESS:
      return write(accessBankHolds(t, value) ? 0 : 1, 0, 8, 1);
    default:
      err = kUnsupported;
      return false;
  }
}

}  // namespace patching
