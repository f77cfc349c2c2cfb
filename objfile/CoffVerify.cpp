// Cross-checks of the tables of one Coff: every section number, string-table
// offset, symbol index and relocation address must point at something that exists.
#include <sstream>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"

namespace {

// Runs every cross-check of one Coff in turn and keeps going after a fault, so one pass reports
// all the faults it finds rather than only the first.
class Verifier {
 public:
  // fDense holds when the section numbers run from 1 to N with no gap. For example, numbers
  // {1,2,3} start at 1 and end at 3, which equals the count of 3. Numbers {1,2,5} end at 5 against
  // a count of 3, so lookups fall back to a map search.
  Verifier(const Coff& coff, bool report)
      : fCoff(coff),
        fHighest(static_cast<uint32_t>(coff.cSymTbl.size()) - 1u),
        fReport(report),
        fDense(!coff.cScnNum.empty() && coff.cScnNum.begin()->first == 1 &&
               size_t(coff.cScnNum.rbegin()->first) == coff.cScnNum.size()) {}

  // The result is false if any check called fault. A fault never stops the later checks.
  bool run() {
    checkSymbolSections();
    checkSymbolNames();
    checkSectionNames();
    checkRelocations();
    checkAuxIndices();
    checkLineNumbers();
    // A header name with no section number, or a number whose name has no header, makes these two
    // counts differ.
    if (fCoff.cScnHdr.size() != fCoff.cScnNum.size())
      fault(", cScnHdr.size() != cScnNum.size() . ");
    return fOk;
  }

 private:
  // Reports only when fReport is set, as verify sets it, while isSound stays silent. Either way
  // the fault clears fOk.
  void fault(const std::string& rest) {
    if (fReport) Error::report(Error::ERROR, "Coff::verify()", "Coff file '" + fCoff.cName + "'" + rest);
    fOk = false;
  }

  // Where a fault lies, made only for a fault: the checks run for every entry.
  static std::string entry(const std::string& section, const char* table, size_t index) {
    return ", section '" + section + "' " + table + "[" + std::to_string(index) + "]";
  }

  // A slot is a primary symbol when its kind is 0. Slots past the end of cAuxKinds also count as
  // symbols, and kindOf gives them kind 0.
  bool isSymbol(size_t i) const { return i >= fCoff.cAuxKinds.size() || fCoff.cAuxKinds[i] == 0; }
  int kindOf(size_t i) const { return i < fCoff.cAuxKinds.size() ? fCoff.cAuxKinds[i] : 0; }
  // Numbered 1 to N without a gap, as written files are, a number needs no search
  // (an executable of thousands of sections and symbols: tolvane's link lines).
  bool hasSection(int16_t scn) const {
    return fDense ? scn >= 1 && size_t(scn) <= fCoff.cScnNum.size() : fCoff.cScnNum.count(scn) != 0;
  }
  // fHighest is the last index of the symbol table, so a valid index names an existing entry.
  bool validIndex(uint32_t index) const { return index <= fHighest; }
  // Offsets above 0x7FFFFFFF are rejected before the cast to int32_t, so they cannot turn into
  // negative keys.
  bool hasString(uint32_t offset) const {
    return offset <= 0x7FFFFFFFu && fCoff.cStrTbl.count(static_cast<int32_t>(offset)) != 0;
  }

  void checkSymbolSections() {
    for (size_t i = 0; i < fCoff.cSymTbl.size(); ++i) {
      int16_t scn = fCoff.cSymTbl[i].n_scnum;
      // Undefined, absolute and debug symbols use special section numbers that name no section.
      // Aux slots hold no n_scnum. Both are skipped.
      if (!isSymbol(i) || scn == N_UNDEF || scn == N_ABS || scn == N_DEBUG) continue;
      if (!hasSection(scn))
        fault(" symbol[" + std::to_string(i) + "] has an invalid n_scnum.");
    }
  }

  void checkSymbolNames() {
    for (size_t i = 0; i < fCoff.cSymTbl.size(); ++i) {
      const syment& s = fCoff.cSymTbl[i];
      if (isSymbol(i) && Coff::needsString(s) && !hasString(s._n_offset))
        fault(" symbol[" + std::to_string(i) + "] has an invalid n_offset.");
    }
  }

  void checkSectionNames() {
    size_t count = 0;
    for (const auto& [name, hdr] : fCoff.cScnHdr) {
      if (Coff::needsString(hdr) && !hasString(hdr._s_offset))
        fault(" section[" + std::to_string(count) + "] has an invalid s_offset.");
      ++count;
    }
  }

  void checkRelocations() {
    for (const auto& [name, list] : fCoff.cRelocs) {
      // With no symbols, every r_symndx would fail, so the section gets one fault instead of one
      // per entry.
      if (fCoff.cSymTbl.empty()) {
        fault(" has relocation entries but an empty symbol table.");
        continue;
      }
      auto raw = fCoff.cRawData.find(name);
      // A section with no raw data has size 0, so every relocation in it fails the r_vaddr check.
      uint32_t size = raw == fCoff.cRawData.end() ? 0 : raw->second.size();
      size_t count = 0;
      for (const reloc& r : list) {
        if (!validIndex(r.r_symndx))
          fault(entry(name, "reloc", count) + " has an invalid r_symndx.");
        // The patch must land inside the section's contents.
        if (r.r_vaddr >= size) fault(entry(name, "reloc", count) + " has an invalid r_vaddr.");
        ++count;
      }
    }
  }

  void checkAuxIndices() {
    for (size_t i = 0; i < fCoff.cSymTbl.size(); ++i) {
      const syment& e = fCoff.cSymTbl[i];
      bool ok = true;
      // Each aux kind keeps its symbol references in different fields. Primary symbols and
      // unlisted kinds fall to default and pass.
      switch (kindOf(i)) {
        case AUX_TAG: ok = validIndex(auxAs<aux_tag>(e).x_endndx); break;
        case AUX_EOS: ok = validIndex(auxAs<aux_eos>(e).x_tagndx); break;
        case AUX_FCN: {
          aux_fcn f = auxAs<aux_fcn>(e);
          ok = validIndex(f.x_tagndx) && validIndex(f.x_endndx);
          break;
        }
        case AUX_ARR: ok = validIndex(auxAs<aux_arr>(e).x_tagndx); break;
        case AUX_BOBF: ok = validIndex(auxAs<aux_bobf>(e).x_endndx); break;
        case AUX_VAR: ok = validIndex(auxAs<aux_var>(e).x_tagndx); break;
        case AUX_FCN_CALLS: {
          uint32_t callee = auxAs<aux_fcn_calls>(e).x_calleendx;
          // The all-ones callee value is accepted as well as any index inside the table.
          ok = callee == 0xFFFFFFFFu || validIndex(callee);
          break;
        }
        default: break;
      }
      if (!ok) fault(" symbol[" + std::to_string(i) + "] has an invalid index.");
    }
  }

  void checkLineNumbers() {
    for (const auto& [name, list] : fCoff.cLineNums) {
      size_t count = 0;
      for (const coff_lineno& l : list) {
        // Both the source index and the function index of each line entry must name a symbol-table
        // slot.
        if (!validIndex(l.l_srcndx))
          fault(entry(name, "line", count) + " has an invalid l_srcndx.");
        if (!validIndex(l.l_fcnndx))
          fault(entry(name, "line", count) + " has an invalid l_fcnndx.");
        ++count;
      }
    }
  }

  const Coff& fCoff;
  uint32_t fHighest;
  bool fReport;
  bool fDense;
  bool fOk = true;
};

}  // namespace

// Same checks as isSound, but every fault is also reported through Error::report.
bool Coff::verify() const { return Verifier(*this, true).run(); }

bool Coff::isSound() const { return Verifier(*this, false).run(); }
