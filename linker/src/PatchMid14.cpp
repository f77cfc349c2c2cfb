// Patch rules of the 14-bit core.
#include <iostream>

#include "linker/src/Patch.h"
#include "objfile/UtDebug.h"

namespace patching {

namespace {

constexpr const char* kSwitch = "Linker::doPatchMid14";
constexpr uint32_t kStatus = 3, kPclath = 0x0A;

constexpr FieldRow kFields[] = {
    {RELOCT_CALL, 0, 0, 11}, {RELOCT_GOTO, 0, 0, 11}, {RELOCT_HIGH, 8, 0, 8},
    {RELOCT_LOW, 0, 0, 8},   {RELOCT_ALL, 0, 0, 16},  {RELOCT_F, 0, 0, 7},
};

void skipped(const char* first, const char* second) {
  if (Debug(kSwitch)) std::cout << first << second << "\n";
}

}  // namespace

bool doPatchMid14(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err) {
  if (plainField(kSwitch, kFields, e, plan)) return true;
  const uint16_t type = e.r.r_type;
  const uint32_t at = e.r.r_vaddr;
  const uint32_t value = relocationValue(e);
  const size_t first = plan.size();
  switch (type) {
    case RELOCT_BANKSEL: {
      uint16_t banks = getNumberOfBanks(t.processor);
      if (banks <= 1) {
        skipped("Linker::doPatchMid14() - RELOCT_BANKSEL encountered ",
                "for a device with only one bank!");
        return true;
      }
      plan.push_back(bitSelectWord(at, Mid14, kStatus, 5, value >> 7));
      if (banks >= 3) plan.push_back(bitSelectWord(at + 2, Mid14, kStatus, 6, value >> 8));
      traceWords(kSwitch, type, plan, first, {{"rp0", value >> 7}, {"rp1", value >> 8}});
      return true;
    }
    case RELOCT_IBANKSEL:
      if (getNumberOfBanks(t.processor) <= 2) {
        skipped("Linker::doPatchMid14() - RELOCT_IBANKSEL encountered ",
                "for a device with one or two banks!");
        return true;
      }
      plan.push_back(bitSelectWord(at, Mid14, kStatus, 7, value >> 8));
      traceWords(kSwitch, type, plan, first, {{"irp", value >> 8}});
      return true;
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_WREG:
      plan.push_back(instructionWord(at, INST_MOVLW, Mid14, (value >> 8) & 0xFF));
      plan.push_back(instructionWord(at + 2, INST_MOVWF, Mid14, kPclath));
      traceWords(kSwitch, type, plan, first, {});
      return true;
    case RELOCT_PAGESEL_BITS: {
      uint16_t pages = getNumberOfPages(t.processor);
      if (pages <= 1) {
        skipped("Linker::doPatchMid14() - RELOCT_PAGESEL_BITS ",
                "encountered for a device with only one page!");
        return true;
      }
      plan.push_back(bitSelectWord(at, Mid14, kPclath, 3, value >> 11));
      if (pages >= 3) plan.push_back(bitSelectWord(at + 2, Mid14, kPclath, 4, value >> 12));
      traceWords(kSwitch, type, plan, first,
                 {{"pclath3", value >> 11}, {"pclath4", value >> 12}});
      return true;
    }
    default:
      err = kUnsupported;
      return false;
  }
}

}  // namespace patching
