// Final symbol values: each module's symbols and line numbers move with the place
// where that module's part of their section was loaded, and every external
// reference takes the value of its definition or the start of a section.

#include <algorithm>
#include <utility>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "objfile/UtMisc.h"
#include "platform/TraceOutput.h"

namespace {

// Calls fn (section number, name, load delta, section) for each section of the
// module in number order; the delta is L - P, wrapping.
template <class Fn>
void forEachLoadedSection(const Linker& linker, const Coff& module, Fn fn) {
  for (const Linker::LoadedPart& part : linker.loadedParts(module))
    fn(part.number, part.name, part.start - part.header->s_paddr, *part.section);
}

}  // namespace

bool Linker::relocateSymbols(std::string& /*error*/) {
  const bool trace = static_cast<bool>(Debug("Linker::relocateSymbols"));
  if (cHasStackDesc) {
    const ScnAttribs& stack = cSections.at(cStackScnName);
    cStackSym.n_value = stack.start;
    cStksizeSym.n_value = stack.mem->getAllocatedSize(cStackScnName);
  }
  // One walk of the symbols with the delta of each section number (a walk per
  // section made a module of many sections and symbols quadratic), in number
  // order; one list for all modules, not a table made per module.
  std::vector<std::pair<int32_t, uint32_t>> deltas;
  for (const auto& module : cCoff) {
    if (!trace) {
      deltas.clear();
      forEachLoadedSection(*this, *module,
                           [&](int32_t number, std::string_view, uint32_t delta, const ScnAttribs&) {
                             deltas.emplace_back(number, delta);
                           });
      linker_detail::forEachPrimary(*module, [&](syment& s, size_t) {
        if (!isRelocatable(s)) return;
        auto delta = std::lower_bound(
            deltas.begin(), deltas.end(), int32_t{s.n_scnum},
            [](const std::pair<int32_t, uint32_t>& d, int32_t n) { return d.first < n; });
        if (delta != deltas.end() && delta->first == s.n_scnum) s.n_value += delta->second;
      });
      continue;
    }
    forEachLoadedSection(*this, *module, [&](int32_t number, std::string_view name, uint32_t delta,
                                             const ScnAttribs&) {
      linker_detail::forEachPrimary(*module, [&](syment& s, size_t) {
        if (!isRelocatable(s) || s.n_scnum != number) return;
        uint32_t old = s.n_value;
        s.n_value = old + delta;
        if (trace)
          platform::traceOutput() << "Linker::relocateSymbols() - symbol '"
                                  << Coff::getName(s, module->cStrTbl) << "' in section '"
                                  << module->cName << ":" << name << "'  from " << hexPrint(old, 4)
                                  << " to " << hexPrint(s.n_value, 4) << "\n";
      });
    });
  }
  return true;
}

bool Linker::relocateLineInfo(std::string& /*error*/) {
  const bool trace = static_cast<bool>(Debug("Linker::relocateLineInfo"));
  for (const auto& module : cCoff) {
    forEachLoadedSection(*this, *module, [&](int32_t, std::string_view name, uint32_t delta,
                                             const ScnAttribs& section) {
      if (section.type != Coff::code) return;
      auto lines = module->cLineNums.find(name);
      if (lines == module->cLineNums.end()) return;
      for (coff_lineno& line : lines->second) {
        uint32_t old = line.l_paddr;
        line.l_paddr = old + delta;
        if (trace)
          platform::traceOutput() << "Linker::relocateLineInfo() - line num '" << line.l_lnno
                                  << "' in section '" << module->cName << ":" << name << "'  from "
                                  << hexPrint(old, 4) << " to " << hexPrint(line.l_paddr, 4)
                                  << "\n";
      }
    });
  }
  return true;
}

bool Linker::resolveExternals(std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::resolveExternals"));
  for (const auto& module : cCoff) {
    bool ok = true;
    linker_detail::forEachPrimary(*module, [&](syment& s, size_t) {
      if (!ok || !Coff::isExtReference(s)) return;
      const std::string name = Coff::getName(s, module->cStrTbl);
      const uint32_t old = s.n_value;
      if (!name.empty() && name[0] == '.') {
        const std::string section = name.substr(1);
        auto found = cSections.find(section);
        if (found == cSections.end() || !found->second.sized) {
          error = "could not resolve section reference '" + section + "' in file '" +
                  module->cName + "'.";
          ok = false;
          return;
        }
        s.n_value = found->second.start;
        if (trace)
          platform::traceOutput()
              << "Linker::resolveExternals() - resolving external reference symbol '" << section
              << "' in file '" << module->cName << "'; from " << hexPrint(old, 4) << " to address "
              << s.n_value << "\n";
        return;
      }
      const syment* def = cExtSymDef.find(name);
      if (def == nullptr) {
        error = "could not resolve symbol '" + name + "' in file '" + module->cName + "'.";
        ok = false;
        return;
      }
      s.n_value = def->n_value;
      if (trace)
        platform::traceOutput()
            << "Linker::resolveExternals() - resolving external reference symbol '" << name
            << "' in file '" << module->cName << "'; from " << hexPrint(old, 4) << " to "
            << hexPrint(s.n_value, 4) << "\n";
    });
    if (!ok) return false;
  }
  return true;
}
