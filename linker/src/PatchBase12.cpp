// Patch rules of the 12-bit core.
#include <iostream>

#include "linker/src/Patch.h"
#include "objfile/UtDebug.h"
#include "objfile/UtMisc.h"

namespace patching {

namespace {

constexpr const char* kSwitch = "Linker::doPatchBase12";
constexpr uint32_t kStatus = 3, kFsr = 4;
constexpr uint32_t kTrisLowest = 5, kTrisHighest = 9;

// A call's ninth bit is not encoded: the call check keeps targets in the lower half page.
constexpr FieldRow kFields[] = {
    {RELOCT_CALL, 0, 0, 8}, {RELOCT_GOTO, 0, 0, 9}, {RELOCT_HIGH, 8, 0, 8},
    {RELOCT_LOW, 0, 0, 8},  {RELOCT_ALL, 0, 0, 16}, {RELOCT_F, 0, 0, 5},
    {RELOCT_TRIS, 0, 0, 3},
};

}  // namespace

bool doPatchBase12(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err) {
  if (plainField(kSwitch, kFields, e, plan)) return true;
  const uint16_t type = e.r.r_type;
  const uint32_t at = e.r.r_vaddr;
  const uint32_t value = relocationValue(e);
  const size_t first = plan.size();
  switch (type) {
    case RELOCT_BANKSEL:
    case RELOCT_IBANKSEL:
      // Both bank bits are always written, whatever the number of banks.
      plan.push_back(bitSelectWord(at, Base12, kFsr, 5, value >> 5));
      plan.push_back(bitSelectWord(at + 2, Base12, kFsr, 6, value >> 6));
      traceWords(kSwitch, type, plan, first, {{"rp0", value >> 5}, {"rp1", value >> 6}});
      return true;
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_BITS: {
      uint16_t pages = getNumberOfPages(t.processor);
      if (pages <= 1) {
        if (Debug(kSwitch))
          std::cout << "Linker::doPatchBase12() - RELOCT_PAGESEL encountered "
                    << "for a device with only one page!\n";
        return true;
      }
      plan.push_back(bitSelectWord(at, Base12, kStatus, 5, value >> 9));
      if (pages >= 3) plan.push_back(bitSelectWord(at + 2, Base12, kStatus, 6, value >> 10));
      traceWords(kSwitch, type, plan, first, {{"pa0", value >> 9}, {"pa1", value >> 10}});
      return true;
    }
    case RELOCT_TRIS_4BIT:
      if (value < kTrisLowest || value > kTrisHighest) {
        err = "TRIS argument is out of range (" + hexPrint(value, 4) + " not between " +
              hexPrint(kTrisLowest, 1) + " and " + hexPrint(kTrisHighest, 1) + ")";
        return false;
      }
      plan.push_back(fieldWrite(kSwitch, relocTypeName(type), at, value, 0, 0, 4));
      return true;
    default:
      err = kUnsupported;
      return false;
  }
}

}  // namespace patching
