/*
 * Debug dump of the linker: the declarations, each list as indexed items, then, under the
 * "Linker::print" debug switch, the module names and the output object, and last the per-section
 * entries of cSections.
 */
#include "linker/src/Linker.h"

#include "objfile/UtDebug.h"
#include "objfile/UtMisc.h"

Linker::Linker() { cOutput.preWrite(); }

namespace {

template <class List, class Show>
void printList(std::ostream& os, const char* label, const List& list, Show show) {
  // Indexes start at 0. `show` writes the rest of each line, including its newline. The closing
  // newline means an empty list prints a blank line.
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
  // Modules and the output object are shown only when this debug switch is on.
  if (Debug("Linker::print")) {
    printList(os, "cCoff", cCoff, [&](const std::unique_ptr<Coff>& c) { os << c->cName << "\n"; });
    os << "  cOutput=\n";
    cOutput.print(os);
  }
  os << "------- Linker Internals: \n";
  // The sections the modules have, under the names the dump always gave their fields.
  for (const auto& [scn, section] : cSections) {
    // A section with no recorded size is skipped. Its type, directive attributes, absolute range
    // and region are each printed only when set.
    if (!section.sized) continue;
    os << "cScnSize[" << scn << "]=" << section.size << "\n";
    if (section.typed) os << "cScnType[" << scn << "]=" << section.type << "\n";
    if (section.described) {
      os << "cScnAbs[" << scn << "]=" << section.absolute << "\n";
      os << "cScnShare[" << scn << "]=" << section.shared << "\n";
      os << "cScnAccess[" << scn << "]=" << section.access << "\n";
    }
    if (section.isAbs()) {
      os << "cScnAbsStart[" << scn << "]=" << hexPrint(section.absStart, 4) << "\n";
      os << "cScnAbsSize[" << scn << "]=" << hexPrint(section.absSize, 4) << "\n";
    }
    if (section.mem != nullptr) os << "cScnMem[" << scn << "]=" << section.mem->getName() << "\n";
  }
}
