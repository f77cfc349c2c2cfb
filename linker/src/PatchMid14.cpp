// Patch rules of the 14-bit core.
#include "linker/src/Patch.h"

namespace patching {

namespace {

constexpr const char* kSwitch = "Linker::doPatchMid14";
// Register numbers passed to `selectBits` and `selectPageByLatch`.
constexpr uint32_t kStatus = 3, kPclath = 0x0A;

constexpr FieldRow kFields[] = {
    {RELOCT_CALL, 0, 0, 11}, {RELOCT_GOTO, 0, 0, 11}, {RELOCT_HIGH, 8, 0, 8},
    {RELOCT_LOW, 0, 0, 8},   {RELOCT_ALL, 0, 0, 16},  {RELOCT_F, 0, 0, 7},
};

bool special(const PatchTarget& t, const PatchEntry&, const Site& s, PatchPlan& plan,
             std::string& err) {
  const uint32_t value = s.value;
  switch (s.type) {
    case RELOCT_BANKSEL: {
      uint16_t banks = getNumberOfBanks(t.processor);
      // A device with one bank needs no bank bits, so the site is left as it is. This counts as
      // success, not an error.
      if (banks <= 1) {
        traceSkipped(kSwitch, "RELOCT_BANKSEL encountered for a device with only one bank!");
        return true;
      }
      // The bank bits are taken from the address above bit 6. For address 0x1A0, the value passed
      // is 0x1A0 >> 7 = 3; the trace shows rp0 as 3 and rp1 as 0x1A0 >> 8 = 1. The last argument
      // is true only with three or more banks.
      selectBits(plan, s.at, Mid14, kStatus, 5, value >> 7, banks >= 3);
      traceWords(kSwitch, s.type, plan, s.first, {{"rp0", value >> 7}, {"rp1", value >> 8}});
      return true;
    }
    case RELOCT_IBANKSEL:
      // IBANKSEL is skipped, returning true, on devices with at most two banks. Otherwise it
      // passes bit position 7 and `value >> 8`, and its last argument is always false.
      if (getNumberOfBanks(t.processor) <= 2) {
        traceSkipped(kSwitch, "RELOCT_IBANKSEL encountered for a device with one or two banks!");
        return true;
      }
      selectBits(plan, s.at, Mid14, kStatus, 7, value >> 8, false);
      traceWords(kSwitch, s.type, plan, s.first, {{"irp", value >> 8}});
      return true;
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_WREG:
      selectPageByLatch(plan, s.at, Mid14, value, kPclath);
      traceWords(kSwitch, s.type, plan, s.first, {});
      return true;
    case RELOCT_PAGESEL_BITS: {
      uint16_t pages = getNumberOfPages(t.processor);
      // A one-page device is skipped with success.
      if (pages <= 1) {
        traceSkipped(kSwitch, "RELOCT_PAGESEL_BITS encountered for a device with only one page!");
        return true;
      }
      // Page bits come from the address above bit 10. For 0x1800, the value passed is 0x1800 >> 11
      // = 3, and pclath4 traces as 0x1800 >> 12 = 1. The last argument is true only with three or
      // more pages.
      selectBits(plan, s.at, Mid14, kPclath, 3, value >> 11, pages >= 3);
      traceWords(kSwitch, s.type, plan, s.first,
                 {{"pclath3", value >> 11}, {"pclath4", value >> 12}});
      return true;
    }
    default:
      // Any type not handled above fails the patch with `kUnsupported`.
      err = kUnsupported;
      return false;
  }
}

}  // namespace

bool doPatchMid14(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err) {
  return tableThenSpecial(kSwitch, kFields, special, t, e, plan, err);
}

}  // namespace patching
