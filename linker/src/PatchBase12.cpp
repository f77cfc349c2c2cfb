// Patch rules of the 12-bit core.
#include "linker/src/Patch.h"
#include "objfile/UtMisc.h"

namespace patching {

namespace {

// The debug switch under which every field and word of this family is traced.
constexpr const char* kSwitch = "Linker::doPatchBase12";
// The registers whose bits 5 and 6 the bank and page selection words set or clear.
constexpr uint32_t kStatus = 3, kFsr = 4;
// The inclusive range that RELOCT_TRIS_4BIT accepts.
constexpr uint32_t kTrisLowest = 5, kTrisHighest = 9;

// A call's ninth bit is not encoded: the call check keeps targets in the lower half page.
constexpr FieldRow kFields[] = {
    {RELOCT_CALL, 0, 0, 8}, {RELOCT_GOTO, 0, 0, 9}, {RELOCT_HIGH, 8, 0, 8},
    {RELOCT_LOW, 0, 0, 8},  {RELOCT_ALL, 0, 0, 16}, {RELOCT_F, 0, 0, 5},
    {RELOCT_TRIS, 0, 0, 3},
};

// Handles the types that have no row in kFields. Each case either appends its words to `plan`,
// from `s.first` on, or refuses with `err`.
bool special(const PatchTarget& t, const PatchEntry&, const Site& s, PatchPlan& plan,
             std::string& err) {
  const uint32_t value = s.value;
  switch (s.type) {
    case RELOCT_BANKSEL:
    case RELOCT_IBANKSEL:
      // Both bank bits are always written, whatever the number of banks.
      selectBits(plan, s.at, Base12, kFsr, 5, value >> 5, true);
      traceWords(kSwitch, s.type, plan, s.first, {{"rp0", value >> 5}, {"rp1", value >> 6}});
      return true;
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_BITS: {
      uint16_t pages = getNumberOfPages(t.processor);
      // A device reporting one page, or none, needs no page word, and the entry still succeeds.
      if (pages <= 1) {
        traceSkipped(kSwitch, "RELOCT_PAGESEL encountered for a device with only one page!");
        return true;
      }
      // The page bits are value bits 9 and 10, and the second word is written only with three or
      // more pages. For example, value 0x300 on a two-page device gives 0x300 >> 9 = 1, so a
      // single BSF kStatus,5 is planned.
      selectBits(plan, s.at, Base12, kStatus, 5, value >> 9, pages >= 3);
      traceWords(kSwitch, s.type, plan, s.first, {{"pa0", value >> 9}, {"pa1", value >> 10}});
      return true;
    }
    case RELOCT_TRIS_4BIT:
      // For example, value 0x0A is refused, and the message shows it as four hex digits.
      if (value < kTrisLowest || value > kTrisHighest) {
        err = "TRIS argument is out of range (" + hexPrint(value, 4) + " not between " +
              hexPrint(kTrisLowest, 1) + " and " + hexPrint(kTrisHighest, 1) + ")";
        return false;
      }
      // Four bits are written here, where the plain RELOCT_TRIS row writes three.
      plan.push_back(fieldWrite(kSwitch, relocTypeName(s.type), s.at, value, 0, 0, 4));
      return true;
    default:
      err = kUnsupported;
      return false;
  }
}

}  // namespace

bool doPatchBase12(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err) {
  return tableThenSpecial(kSwitch, kFields, special, t, e, plan, err);
}

}  // namespace patching
