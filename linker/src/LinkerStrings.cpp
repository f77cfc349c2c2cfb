// One string table for the whole link, shared by the output and every module.
#include <iostream>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"

void Linker::mergeStringTbls() {
  std::set<std::string> strings;  // bytewise order: std::string compares as unsigned bytes
  for (const auto& module : cCoff)
    for (const auto& entry : module->cStrTbl) strings.insert(entry.second);
  std::map<std::string, int32_t> offsets;
  cOutput.cStrTbl.clear();
  int32_t offset = 4;
  for (const auto& text : strings) {
    cOutput.cStrTbl[offset] = text;
    offsets[text] = offset;
    offset += static_cast<int32_t>(text.size()) + 1;
  }
  if (Debug("Linker::mergeStringTbls")) {
    std::cout << "Linker::mergeStringTbls() - cOutput=\n";
    cOutput.print(std::cout);
    std::cout << "\n";
  }
  for (const auto& module : cCoff) replaceStringTbl(*module, cOutput.cStrTbl, offsets);
}

void Linker::replaceStringTbl(Coff& module, const Coff::StrTbl& merged,
                              const std::map<std::string, int32_t>& offsets) {
  auto newOffset = [&](const std::string& name, uint32_t& field) {
    auto it = offsets.find(name);
    if (it != offsets.end()) field = static_cast<uint32_t>(it->second);
  };
  for (auto& [name, header] : module.cScnHdr)
    if (Coff::needsString(header)) newOffset(Coff::getName(header, module.cStrTbl), header._s_offset);
  linker_detail::forEachPrimary(module, [&](syment& s, size_t index) {
    if (Coff::getName(s, module.cStrTbl) == ".file") {
      // A ".file" entry without its auxiliary entry has no file name to move.
      if (s.n_numaux == 0 || index + 1 >= module.cSymTbl.size()) return;
      syment& next = module.cSymTbl[index + 1];
      auto aux = auxAs<aux_file>(next);
      newOffset(Coff::getName(aux, module.cStrTbl), aux.x_offset);
      next = auxEntry(aux);
    } else if (Coff::needsString(s)) {
      newOffset(Coff::getName(s, module.cStrTbl), s._n_offset);
    }
  });
  module.cStrTbl = merged;
}
