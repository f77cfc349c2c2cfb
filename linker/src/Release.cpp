// A link of thousands of modules holds each table only while a phase still
// reads it: what the executable has taken goes before the next table is made,
// so the largest link needs about the room of its inputs, not of inputs and
// output together. A module's own
// tables go on its turn in the phase that takes them: a walk of thousands of
// modules afterwards found each one gone from the cache. What is left of
// the modules once their tables are gone (their headers and section names) is
// kept to the end: freeing thousands of small blocks lowered no peak and cost a
// twentieth of the link's cache misses. So are the
// relocations, a few bytes a module: given back, they lowered no peak either,
// and the allocator walked them again, cold, to gather its free blocks.
#include "linker/src/Linker.h"

namespace {

// Clears a container and gives its storage back (clear alone keeps a vector's).
template <class T>
void release(T& table) {
  T().swap(table);
}

}  // namespace

void Linker::releaseLibraries() {
  // The members no module needed, and the libraries' symbol indexes.
  cArchives.clear();
  release(cUnsoundMembers);
}

void Linker::releaseReferenceDefs() { release(cExtRefDef); }

void Linker::releaseSymbolDefs() { cExtSymDef.release(); }

void Linker::releaseSymbols(Coff& module) {
  release(module.cSymTbl);
  release(module.cAuxKinds);
}

void Linker::releaseContents(Coff& module) { release(module.cRawData); }

void Linker::releaseLines(Coff& module) { release(module.cLineNums); }
