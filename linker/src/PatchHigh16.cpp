// Patch rules of the older 16-bit core.

#include "linker/src/Patch.h"
#include "objfile/UtDebug.h"
#include "platform/TraceOutput.h"

namespace patching {

namespace {

constexpr const char* kSwitch = "Linker::doPatchHigh16";
// The register number passed as the latch to `selectPageByLatch`; the 14-bit rules pass 0x0A
// instead.
constexpr uint32_t kPclath = 3;

// Rows are matched by relocation type; `special` handles the types listed there, and any other
// type is refused with `kUnsupported`.
constexpr FieldRow kFields[] = {
    {RELOCT_CALL, 0, 0, 13}, {RELOCT_GOTO, 0, 0, 13}, {RELOCT_HIGH, 8, 0, 8},
    {RELOCT_LOW, 0, 0, 8},   {RELOCT_P, 0, 8, 5},     {RELOCT_ALL, 0, 0, 16},
    {RELOCT_F, 0, 0, 8},
};

// Every handled case returns true; any other type sets `err` and returns false.
bool special(const PatchTarget& t, const PatchEntry&, const Site& s, PatchPlan& plan,
             std::string& err) {
  const uint32_t value = s.value;
  switch (s.type) {
    case RELOCT_MOVLR:
      // MOVLR and MOVLB write the same bank number with the same width argument (4). They differ
      // only in the argument before it: 4 here, 0 for MOVLB.
      plan.push_back(fieldWrite(kSwitch, relocTypeName(s.type), s.at,
                                getDataBankNumber(t.processor, value), 0, 4, 4));
      return true;
    case RELOCT_MOVLB:
      plan.push_back(fieldWrite(kSwitch, relocTypeName(s.type), s.at,
                                getDataBankNumber(t.processor, value), 0, 0, 4));
      return true;
    case RELOCT_BANKSEL:
    case RELOCT_IBANKSEL: {
      // General-purpose registers are banked by MOVLR, special-function ones by MOVLB.
      bool gpr = isGpr(t.processor, value) != 0;
      if (Debug(kSwitch))
        platform::traceOutput() << "Linker::doPatchHigh16() -  RELOCT_BANKSEL, isgpr=" << gpr
                                << "\n";
      // BANKSEL and IBANKSEL are handled alike. A whole instruction word is built: MOVLR when
      // `isGpr` is nonzero, otherwise MOVLB, with the bank number as its operand.
      plan.push_back(instructionWord(s.at, gpr ? INST_MOVLR : INST_MOVLB, High16,
                                     getDataBankNumber(t.processor, value)));
      traceWords(kSwitch, s.type, plan, s.first, {});
      return true;
    }
    case RELOCT_PAGESEL:
    case RELOCT_PAGESEL_WREG:
      selectPageByLatch(plan, s.at, High16, value, kPclath);
      traceWords(kSwitch, s.type, plan, s.first, {});
      return true;
    default:
      err = kUnsupported;
      return false;
  }
}

}  // namespace

bool doPatchHigh16(const PatchTarget& t, const PatchEntry& e, PatchPlan& plan, std::string& err) {
  return tableThenSpecial(kSwitch, kFields, special, t, e, plan, err);
}

}  // namespace patching
