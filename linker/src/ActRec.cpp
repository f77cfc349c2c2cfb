// Activation records: which functions may be active at the same time, and the
// static placement that lets the records of the others share locations. The graph
// phases end the process on their errors; the allocation is the last step of
// section allocation.
#include <algorithm>
#include <optional>
#include <vector>

#include "linker/src/ActRec.h"
#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/TraceOutput.h"

// One entry per defined function, made by buildCallGraph and deleted at the end of
// buildInterferenceGraph. sym refers into a module's symbol table, and the call graphs are keyed
// by its address. hasActRec is set when the function's auxiliary entry names an activation-record
// section. interruptLevel stays 0 unless a call entry marks the function as an interrupt.
struct Linker::Func {
  const syment& sym;
  std::string name;
  bool hasActRec;
  uint32_t interruptLevel;
  size_t order;  // creation order: makes "the first" function found reproducible
};

namespace {

using linker_detail::forEachPrimary;

// A callee index with this value is a call through a pointer, not an index into the symbol table.
const uint32_t kPointerCall = 0xFFFFFFFFu;

// Only definitions count: a function-typed external reference gets no Func and no activation
// record.
bool isFunction(const syment& s) { return isFcn(s) && !Coff::isExtReference(s); }

// The function's first auxiliary entry, when the symbol has one.
std::optional<aux_fcn> fcnAux(const Coff& module, size_t index) {
  // A null result means the symbol has no auxiliary entry.
  const syment* aux = firstAux(module.cSymTbl, index);
  if (aux == nullptr) return std::nullopt;
  return auxAs<aux_fcn>(*aux);
}

// 0 means no activation-record section, both when the auxiliary entry is missing and when it holds
// 0.
int16_t actScnNum(const Coff& module, size_t index) {
  auto aux = fcnAux(module, index);
  return aux ? aux->x_actscnum : 0;
}

// Never returns. Callers rely on that, for example buildScnActivationRecordMap uses the lookup
// result right after the failure branch.
[[noreturn]] void fail(const std::string& message) {
  Error::report(Error::ERROR, "Linker::actRec", message);
  Error::terminate(1);
}

// Debug aid; each phase switches its own dump off before asking.
bool traceOf(const char* phase) {
  Debug(phase, 0);
  return static_cast<bool>(Debug(phase));
}

}  // namespace

// True once any module defines a function whose auxiliary entry names a non-zero section. The
// lambda cannot stop forEachPrimary early, so found stays true for the rest of that module's
// symbols.
bool Linker::actRecScnExists() {
  for (auto& module : cCoff) {
    bool found = false;
    forEachPrimary(*module, [&](const syment& s, size_t i) {
      found = found || (isFunction(s) && actScnNum(*module, i) != 0);
    });
    if (found) return true;
  }
  return false;
}

void Linker::buildCallGraph() {
  orderReferenceDefs();
  bool pointerCall = false;
  size_t order = 0;
  for (auto& module : cCoff) {
    const std::vector<syment>& table = module->cSymTbl;
    forEachPrimary(*module, [&](const syment& s, size_t i) {
      if (!isFunction(s)) return;
      // order counts functions across all modules, in module order and then symbol order.
      Func* f = new Func{s, Coff::getName(s, module->cStrTbl), actScnNum(*module, i) != 0, 0,
                         order++};
      cFuncs.insert(f);
      // A table cut short keeps only the entries it holds.
      size_t last = std::min<size_t>(i + s.n_numaux, table.size() - 1);
      for (size_t a = i + 2; a <= last; ++a) {
        aux_fcn_calls call = auxAs<aux_fcn_calls>(table[a]);
        // An entry with x_is_interrupt set gives the level instead of a call. A later such entry
        // overwrites an earlier one.
        if (call.x_is_interrupt != 0) {
          f->interruptLevel = call.x_is_interrupt;
        } else if (call.x_calleendx == kPointerCall) {
          pointerCall = true;
        } else if (call.x_calleendx >= table.size()) {
          fail("function '" + f->name + "' in file '" + module->cName + "' calls symbol " +
               std::to_string(call.x_calleendx) + ", which is not in its symbol table.");
        } else {
          const syment* callee = &table[call.x_calleendx];
          const syment* def = extRefDefOf(callee);
          // A reference whose definition is known is replaced by the definition, so calls link
          // across modules. An unresolved reference stays as the edge's target.
          if (Coff::isExtReference(*callee) && def != nullptr) callee = def;
          cCallGraph[&s].insert(callee);
        }
      }
    });
  }

  std::vector<Func*> funcs(cFuncs.begin(), cFuncs.end());
  std::sort(funcs.begin(), funcs.end(), [](Func* a, Func* b) { return a->order < b->order; });
  // With several functions named main, the first in module order is taken.
  auto main = std::find_if(funcs.begin(), funcs.end(), [](Func* f) { return f->name == "main"; });
  if (main == funcs.end()) fail("unable to resolve symbol 'main'");
  std::set<const syment*> level1, level2;
  for (Func* f : funcs) {
    // Only levels 1 and 2 take part in the interrupt edges; any other level is ignored.
    if (f->interruptLevel == 1) level1.insert(&f->sym);
    if (f->interruptLevel == 2) level2.insert(&f->sym);
  }
  actrec::addInterruptEdges(cCallGraph, &(*main)->sym, level1, level2);
  // Fails whenever any pointer call was seen, whether or not a function has an activation record.
  if (pointerCall)
    fail("higher order function calls not supported yet in the presence of the overlay storage "
         "class");

  if (traceOf("Linker::buildCallGraph")) {
    platform::traceOutput() << "Linker::buildCallGraph():\n";
    for (Func* f : funcs) {
      platform::traceOutput() << "  " << f->name << " level=" << f->interruptLevel << " calls";
      for (const syment* callee : cCallGraph[&f->sym])
        platform::traceOutput() << " " << static_cast<const void*>(callee);
      platform::traceOutput() << "\n";
    }
  }
}

void Linker::buildInterferenceGraph() {
  std::vector<Func*> funcs(cFuncs.begin(), cFuncs.end());
  std::sort(funcs.begin(), funcs.end(), [](Func* a, Func* b) { return a->order < b->order; });
  // Copied first so that callees without a Func keep their direct edges. Each Func's entry is then
  // replaced by its closure, always computed from the unchanged cCallGraph.
  cInterferenceGraph = cCallGraph;
  for (Func* f : funcs) cInterferenceGraph[&f->sym] = actrec::reachable(cCallGraph, &f->sym);

  const bool trace = traceOf("Linker::buildInterferenceGraph");
  for (Func* f : funcs) {
    if (trace)
      platform::traceOutput() << "Linker::buildInterferenceGraph(): " << f->name << " reaches "
                              << cInterferenceGraph[&f->sym].size() << " functions\n";
    // Only a function with an activation record may not reach itself. Functions without one may
    // recurse.
    if (f->hasActRec && cInterferenceGraph[&f->sym].count(&f->sym))
      fail("Recursion not supported for functions with locals of \"overlay\" storage class: " +
           f->name);
  }
  // The Funcs are freed here, so this must run after buildCallGraph and only once per call graph.
  for (Func* f : funcs) delete f;
  cFuncs.clear();
}

void Linker::buildScnActivationRecordMap() {
  for (auto& module : cCoff) {
    forEachPrimary(*module, [&](const syment& s, size_t i) {
      // The section number is resolved through the module's own cScnNum; a number the module lacks
      // is fatal.
      int16_t number = isFunction(s) ? actScnNum(*module, i) : 0;
      if (number == 0) return;
      auto scn = module->cScnNum.find(number);
      if (scn == module->cScnNum.end())
        fail("function '" + Coff::getName(s, module->cStrTbl) + "' in file '" + module->cName +
             "' has its activation record in section " + std::to_string(number) +
             ", which the file does not have.");
      // When two functions name the same section, the one seen last is kept.
      cSections[scn->second].actRecFcn = &s;
    });
  }
}

bool Linker::allocateActUnassigned(ActRecSet& records, std::list<Memory>& regions,
                                   std::string& error) {
  // Two records may not share a location when either function reaches the other in the closed
  // graph. A function with no key in the graph reaches nothing. Both names must be in cSections,
  // because at() throws otherwise.
  auto interferes = [this](const std::string& a, const std::string& b) {
    const syment* fa = cSections.at(a).actRecFcn;
    const syment* fb = cSections.at(b).actRecFcn;
    auto reaches = [this](const syment* from, const syment* to) {
      auto it = cInterferenceGraph.find(from);
      return it != cInterferenceGraph.end() && it->second.count(to) != 0;
    };
    return reaches(fa, fb) || reaches(fb, fa);
  };
  NameMap<Memory*> regionOf;
  bool placed = actrec::placeRecords(records, regions, interferes, regionOf, error);
  // Runs even when placement failed, so the records placed before the failure still get their
  // region and start.
  for (const auto& [name, region] : regionOf)
    setRegion(name, sectionEntry(name), *region, region->getAllocatedStart(name));
  if (traceOf("Linker::allocateActUnassigned"))
    platform::traceOutput() << "Linker::allocateActUnassigned(): " << (placed ? "placed" : error)
                            << "\n";
  return placed;
}
