// The table of external definitions, the linker's own symbols included, and the
// definition of every external reference.

#include <algorithm>
#include <functional>
#include <utility>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "platform/TraceOutput.h"

namespace {

// Every field is reset first. The entry is then made an external with no section and no auxiliary
// entries, named through the output's string table.
void makeLinkerSymbol(syment& s, const Coff::StrTbl& strTbl, const std::string& name) {
  s = syment{};
  Coff::setName(s, strTbl, name);
  s.n_scnum = N_UNDEF;
  s.n_type = 0;
  s.n_sclass = C_EXT;
  s.n_numaux = 0;
}

// std::less gives a total order even for pointers into different modules' tables, which the
// built-in < does not promise.
bool byReference(const std::pair<const syment*, syment*>& a, const std::pair<const syment*, syment*>& b) {
  return std::less<const syment*>()(a.first, b.first);
}

}  // namespace

// The linker's own symbols are entered before any module's; _stack and _stksize are entered only
// when a STACK was declared.
bool Linker::buildExtSymDef(std::string& error) {
  makeLinkerSymbol(cCinitSym, cOutput.cStrTbl, "_cinit");
  cExtSymDef.add("_cinit", &cCinitSym);
  if (cHasStackDesc) {
    makeLinkerSymbol(cStackSym, cOutput.cStrTbl, "_stack");
    makeLinkerSymbol(cStksizeSym, cOutput.cStrTbl, "_stksize");
    cExtSymDef.add("_stack", &cStackSym);
    cExtSymDef.add("_stksize", &cStksizeSym);
  }
  // own counts those entries, so `at` in the trace below starts where the module definitions
  // start. With own 1 and second 5, the trace prints the first four module definitions.
  const size_t own = cExtSymDef.size();
  auto forEachDefinition = [&](auto fn) {
    for (const auto& module : cCoff)
      linker_detail::forEachPrimary(*module, [&](syment& s, size_t) {
        if (Coff::isExtDefinition(s)) fn(*module, s);
      });
  };
  forEachDefinition([&](const Coff& module, syment& s) {
    cExtSymDef.add(linker_detail::nameOf(s, module.cStrTbl), &s);
  });
  std::string_view repeated;
  // A negative result means no name repeats; otherwise repeated holds the name, which goes into
  // the error.
  const long second = cExtSymDef.seal(repeated);
  if (Debug("Linker::buildExtSymDef")) {
    // Each definition up to the one refused, in the order they were entered.
    size_t at = own;
    forEachDefinition([&](const Coff& module, const syment& s) {
      if (second >= 0 && at++ >= static_cast<size_t>(second)) return;
      platform::traceOutput() << "Linker::buildExtSymDef() - adding external definition symbol '"
                              << linker_detail::nameOf(s, module.cStrTbl) << "' in file '"
                              << module.cName << "'. \n";
    });
  }
  if (second < 0) return true;
  error = "symbol '" + std::string(repeated) + "' has multiple definitions.";
  return false;
}

bool Linker::buildExtRefDef(std::string& error) {
  bool trace = static_cast<bool>(Debug("Linker::buildExtRefDef"));
  for (const auto& module : cCoff) {
    bool ok = true;
    linker_detail::forEachPrimary(*module, [&](syment& s, size_t) {
      // The lambda cannot stop the walk. After the first failure, ok makes it skip the remaining
      // entries, and the module loop ends below.
      if (!ok || !Coff::isExtReference(s)) return;
      std::string_view name = linker_detail::nameOf(s, module->cStrTbl);
      if (!name.empty() && name[0] == '.') return;  // a section: the back end resolves it
      syment* def = cExtSymDef.find(name);
      if (def == nullptr) {
        error = "could not find definition of symbol '" + std::string(name) + "' in file '" +
                module->cName + "'.";
        ok = false;
        return;
      }
      // Pairs go in table order; orderReferenceDefs must sort them before extRefDefOf is used.
      cExtRefDef.emplace_back(&s, def);
      if (trace)
        platform::traceOutput()
            << "Linker::buildExtRefDef() - found definition of external reference symbol '" << name
            << "' in file '" << module->cName << "\n";
    });
    if (!ok) return false;
  }
  return true;
}

void Linker::orderReferenceDefs() { std::sort(cExtRefDef.begin(), cExtRefDef.end(), byReference); }

syment* Linker::extRefDefOf(const syment* reference) const {
  // Binary search over the sorted pairs; the result is null when the reference has no recorded
  // definition.
  auto at = std::lower_bound(cExtRefDef.begin(), cExtRefDef.end(),
                             std::pair<const syment*, syment*>(reference, nullptr), byReference);
  return at != cExtRefDef.end() && at->first == reference ? at->second : nullptr;
}
