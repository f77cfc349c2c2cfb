// Helpers that several phases of the link share.
#pragma once

#include "objfile/CoffFile.h"

namespace linker_detail {

// Calls fn with every primary entry of the module's symbol table, skipping the
// auxiliary entries that follow each.
template <class Fn>
void forEachPrimary(Coff& module, Fn fn) {
  for (size_t i = 0; i < module.cSymTbl.size(); i += 1 + module.cSymTbl[i].n_numaux)
    fn(module.cSymTbl[i], i);
}

}  // namespace linker_detail
