#include "linker/src/Linker.h"

#include "objfile/UtDebug.h"
#include "objfile/UtMisc.h"

Linker::Linker() { cOutput.preWrite(); }

namespace {

template <class List, class Show>
void printList(std::ostream& os, const char* label, const List& list, Show show) {
  int index = 0;
  for (const auto& item : list) {
    os << "  " << label << "[" << index++ << "]=";
    show(item);
  }
  os << "\n";
}

}  // namespace

void Linker::print(std::ostream& os) const {
  os << "Linker:\n";
  os << "  cMinHeapSize=" << hexPrint(cMinHeapSize, 4) << "\n";
  os << "  cStackDesc=";
  cStackDesc.print(os);
  os << "  cMapFile=" << cMapFile << "\n";
  os << "  cOutputFile=" << cOutputFile << "\n";
  auto name = [&](const std::string& text) { os << text << "\n"; };
  auto region = [&](const Memory& m) {
    os << "   ";
    m.print(os);
  };
  printList(os, "cObjectFile", cObjectFile, name);
  printList(os, "cLibraryFile", cLibraryFile, name);
  printList(os, "cCodePage", cCodePage, region);
  printList(os, "cDataBanks", cDataBanks, region);
  printList(os, "cShareBanks", cShareBanks, region);
  printList(os, "cAccessBanks", cAccessBanks, region);
  printList(os, "cSectionDesc", cSectionDescs, [&](const SectionDesc& d) {
    os << "   ";
    d.print(os);
  });
  printList(os, "cLibPath", cLibPath, name);
  os << "  cStrip=" << (cStrip ? 1 : 0) << "\n";
  if (Debug("Linker::print")) {
    printList(os, "cCoff", cCoff, [&](const std::unique_ptr<Coff>& c) { os << c->cName << "\n"; });
    os << "  cOutput=\n";
    cOutput.print(os);
  }
  os << "------- Linker Internals: \n";
  for (const auto& [scn, size] : cScnSize) {
    os << "cScnSize[" << scn << "]=" << size << "\n";
    if (auto t = cScnType.find(scn); t != cScnType.end())
      os << "cScnType[" << scn << "]=" << t->second << "\n";
    for (const auto& [label, table] :
         {std::pair{"cScnAbs[", &cScnAbs}, {"cScnShare[", &cScnShare}, {"cScnAccess[", &cScnAccess}})
      if (auto f = table->find(scn); f != table->end()) os << label << scn << "]=" << f->second << "\n";
    if (auto s = cScnAbsStart.find(scn); s != cScnAbsStart.end()) {
      os << "cScnAbsStart[" << scn << "]=" << hexPrint(s->second, 4) << "\n";
      os << "cScnAbsSize[" << scn << "]=" << hexPrint(cScnAbsSize.at(scn), 4) << "\n";
    }
    if (auto m = cScnMem.find(scn); m != cScnMem.end())
      os << "cScnMem[" << scn << "]=" << m->second->getName() << "\n";
  }
}
