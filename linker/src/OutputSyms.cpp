// The executable's symbol table and line numbers: every module's entries in
// load order, symbol indices moved by the count of entries before the module.
#include <algorithm>
#include <vector>

#include "linker/src/Linker.h"
#include "objfile/UtDebug.h"
#include "platform/Assert.h"
#include "platform/TraceOutput.h"

namespace {

// Adds base to the symbol-index fields of an auxiliary entry of that kind. A call
// through a pointer (all bits set) and an interrupt-level entry name no symbol.
syment rebaseAux(const syment& entry, int kind, uint32_t base) {
  switch (kind) {
    case AUX_TAG: {
      auto a = auxAs<aux_tag>(entry);
      a.x_endndx += base;
      return auxEntry(a);
    }
    case AUX_EOS: {
      auto a = auxAs<aux_eos>(entry);
      a.x_tagndx += base;
      return auxEntry(a);
    }
    case AUX_FCN: {
      auto a = auxAs<aux_fcn>(entry);
      a.x_tagndx += base;
      a.x_endndx += base;
      return auxEntry(a);
    }
    case AUX_ARR: {
      auto a = auxAs<aux_arr>(entry);
      a.x_tagndx += base;
      return auxEntry(a);
    }
    case AUX_BOBF: {
      auto a = auxAs<aux_bobf>(entry);
      a.x_endndx += base;
      return auxEntry(a);
    }
    case AUX_VAR: {
      auto a = auxAs<aux_var>(entry);
      a.x_tagndx += base;
      return auxEntry(a);
    }
    case AUX_FCN_CALLS: {
      auto a = auxAs<aux_fcn_calls>(entry);
      if (a.x_calleendx != 0xFFFFFFFFu && a.x_is_interrupt == 0) a.x_calleendx += base;
      return auxEntry(a);
    }
    default:
      return entry;
  }
}

}  // namespace

bool Linker::buildOutputSymbolTbl(std::string& /*error*/) {
  if (cStrip) {
    for (const auto& module : cCoff) releaseSymbols(*module);
    return true;
  }
  const bool trace = static_cast<bool>(Debug("Linker::buildOutputSymbolTbl"));
  uint32_t base = 0;
  // Both tables grow to their final size once, not by doubling.
  size_t entries = 0;
  for (const auto& module : cCoff) entries += module->cSymTbl.size();
  cOutput.cSymTbl.reserve(cOutput.cSymTbl.size() + entries);
  cOutput.cAuxKinds.reserve(cOutput.cAuxKinds.size() + entries);
  // The module's section numbers in the output, in the order of its own numbers,
  // read from the sections' entries once per section, not per symbol.
  std::vector<std::pair<int32_t, int16_t>> renumber;
  for (const auto& module : cCoff) {
    LoadedModule& loaded = loadedModule(*module);
    loaded.symBase = base;
    renumber.clear();
    for (const LoadedPart& part : partsOf(loaded))
      renumber.emplace_back(part.number, static_cast<int16_t>(part.section->outNumber));
    const auto& table = module->cSymTbl;
    for (size_t i = 0; i < table.size(); ++i) {
      // The kinds the reader gave: 0 a symbol, else the kind of the auxiliary entry.
      int kind = i < module->cAuxKinds.size() ? int(module->cAuxKinds[i]) : int(AUX_NONE);
      syment entry = table[i];
      if (kind == AUX_NONE) {
        if (entry.n_scnum >= 1) {
          int16_t old = entry.n_scnum;
          auto found = std::lower_bound(
              renumber.begin(), renumber.end(), old,
              [](const std::pair<int32_t, int16_t>& p, int32_t n) { return p.first < n; });
          // Coff::verify refuses a symbol of a section the module lacks.
          bool known = found != renumber.end() && found->first == old;
          KV_ASSERT(known);
          entry.n_scnum = found->second;
          if (trace)
            platform::traceOutput() << "Linker::buildOutputSymbolTbl() - symbol[" << base + i
                                    << "] section " << old << " to " << entry.n_scnum << "\n";
        }
      } else {
        entry = rebaseAux(entry, kind, base);
      }
      cOutput.cSymTbl.push_back(entry);
      cOutput.cAuxKinds.push_back(kind);
    }
    base += static_cast<uint32_t>(table.size());
    releaseSymbols(*module);
  }
  return true;
}

bool Linker::buildOutputLineInfo(std::string& /*error*/) {
  if (cStrip) {
    for (const auto& module : cCoff) releaseLines(*module);
    return true;
  }
  const bool trace = static_cast<bool>(Debug("Linker::buildOutputLineInfo"));
  // Modules come in link order, not name order: the table of every code section
  // is made first, in name order, so that adding to one is a search, not an
  // insert that moves the tables after it; those that get no line go again.
  for (const auto& [name, section] : cSections)
    if (section.typed && section.type == Coff::code)
      cOutput.cLineNums.emplace_hint(cOutput.cLineNums.end(), name, std::vector<coff_lineno>());
  for (const auto& module : cCoff) {
    const LoadedModule& loaded = loadedModule(*module);
    const uint32_t base = loaded.symBase;
    for (const LoadedPart& part : partsOf(loaded)) {
      if (part.section->type != Coff::code) continue;
      const std::string_view name = part.name;
      auto lines = module->cLineNums.find(name);
      if (lines == module->cLineNums.end()) continue;
      if (lines->second.empty()) continue;
      auto& out = cOutput.cLineNums[name];
      // Room for the part's lines at once; still doubling where many modules add to one section.
      const size_t needed = out.size() + lines->second.size();
      if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
      for (coff_lineno line : lines->second) {
        line.l_srcndx += base;
        line.l_fcnndx += base;
        if (trace)
          platform::traceOutput() << "Linker::buildOutputLineInfo() - line " << line.l_lnno
                                  << " of section '" << name << "' at " << line.l_paddr << "\n";
        out.push_back(line);
      }
    }
    releaseLines(*module);
  }
  cOutput.cLineNums.eraseIf([](const auto& entry) { return entry.second.empty(); });
  return true;
}
