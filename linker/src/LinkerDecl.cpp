// What the command line and the command files declare, with the checks that
// keep the declarations consistent. Nothing here prints: a refusal goes back
// to the parser as the message.
#include <algorithm>

#include "linker/src/Linker.h"

namespace {

// True when any region of the list has exactly this name; an empty list has none.
bool hasRegion(const std::list<Memory>& regions, const std::string& name) {
  return std::any_of(regions.begin(), regions.end(),
                     [&](const Memory& m) { return m.getName() == name; });
}

// The first region of the lists, in order, that overlaps region; null when none does.
const Memory* firstOverlap(const Memory& region,
                           std::initializer_list<const std::list<Memory>*> lists) {
  // Lists are searched in the order given and each list in declaration order, so the error names
  // the first overlapping region found that way.
  for (const auto* list : lists)
    for (const auto& m : *list)
      if (m.overlap(region)) return &m;
  return nullptr;
}

// Turns the search result into the Add* convention: true with error untouched when nothing
// overlaps, else false with a message naming both regions.
bool overlapError(const Memory& region, const Memory* other, std::string& error) {
  if (!other) return true;
  error = "memory '" + region.getName() + "' overlaps memory '" + other->getName() + "' ";
  return false;
}

// A declaration that may be made once: the stored value must still be empty.
bool once(std::string& stored, const std::string& name, const char* what, std::string& error) {
  // Any second call is refused, even with the same name, and the first value stays:
  // AddMapFile("a.map") then AddMapFile("b.map") gives "multiple map files declared: 'a.map',
  // 'b.map'".
  if (!stored.empty()) {
    error = std::string("multiple ") + what + " declared: '" + stored + "', '" + name + "'";
    return false;
  }
  stored = name;
  return true;
}

// `seen` holds every name of the list, so a long command line is checked in
// logarithmic time per file.
bool appendNew(std::list<std::string>& names, NameSet& seen,
               const std::string& name, const char* what, std::string& error) {
  // insert reports false when the name is already in the set, and the list is then left unchanged.
  // Names compare as written, so "a.o" and "./a.o" both pass.
  if (!seen.insert(name).second) {
    error = std::string("mutliple inclusion of ") + what + " '" + name + "' ";
    return false;
  }
  names.push_back(name);
  return true;
}

}  // namespace

// Code pages are not searched, so a section's or stack's run memory must be a data, share or
// access bank.
bool Linker::hasDataRegion(const std::string& name) const {
  return hasRegion(cDataBanks, name) || hasRegion(cShareBanks, name) ||
         hasRegion(cAccessBanks, name);
}

// A name may not be reused across region kinds. With share set, a repeated SHAREBANK name passes
// here so AddShareBank can take it if the sizes agree.
bool Linker::verifyUnique(const Memory& region, bool share, std::string& error) const {
  const std::string name = region.getName();
  if (hasRegion(cCodePage, name) || hasRegion(cDataBanks, name) ||
      hasRegion(cAccessBanks, name) || (!share && hasRegion(cShareBanks, name))) {
    error = "duplicate definition of memory '" + name + "' ";
    return false;
  }
  return true;
}

// Code pages are checked only against code pages, and data regions against all three data lists,
// so a code page and a data bank may share addresses.
bool Linker::verifyCodeNonoverlap(const Memory& region, std::string& error) const {
  return overlapError(region, firstOverlap(region, {&cCodePage}), error);
}

bool Linker::verifyDataNonoverlap(const Memory& region, std::string& error) const {
  return overlapError(region, firstOverlap(region, {&cDataBanks, &cShareBanks, &cAccessBanks}),
                      error);
}

bool Linker::AddCodePage(const Memory& region, std::string& error) {
  // Uniqueness is checked first, so a reused name is reported as a duplicate rather than as an
  // overlap; on either failure nothing is stored.
  if (!verifyUnique(region, false, error) || !verifyCodeNonoverlap(region, error)) return false;
  cCodePage.push_back(region);
  return true;
}

bool Linker::AddDataBank(const Memory& region, std::string& error) {
  if (!verifyUnique(region, false, error) || !verifyDataNonoverlap(region, error)) return false;
  cDataBanks.push_back(region);
  return true;
}

bool Linker::AddShareBank(const Memory& region, std::string& error) {
  if (!verifyUnique(region, true, error) || !verifyDataNonoverlap(region, error)) return false;
  // Only earlier pieces with the same name are compared; a different size from any of them refuses
  // this one.
  for (const auto& m : cShareBanks) {
    if (m.getName() == region.getName() && m.size() != region.size()) {
      error = "inconsistent length definitions of SHAREBANK '" + region.getName() + "' ";
      return false;
    }
  }
  cShareBanks.push_back(region);
  return true;
}

bool Linker::AddAccessBank(const Memory& region, std::string& error) {
  if (!verifyUnique(region, false, error) || !verifyDataNonoverlap(region, error)) return false;
  cAccessBanks.push_back(region);
  return true;
}

bool Linker::AddMinHeapSize(uint32_t size, std::string& error) {
  // A flag rather than a zero sentinel, so a declared size of 0 still blocks a second declaration.
  if (cHasMinHeapSize) {
    error = "multiple min heap sizes declared: '" + std::to_string(cMinHeapSize) + "', '" +
            std::to_string(size) + "'";
    return false;
  }
  cMinHeapSize = size;
  cHasMinHeapSize = true;
  return true;
}

bool Linker::AddMapFile(const std::string& name, std::string& error) {
  return once(cMapFile, name, "map files", error);
}

bool Linker::AddOutputFile(const std::string& name, std::string& error) {
  return once(cOutputFile, name, "output files", error);
}

bool Linker::AddObjectFile(const std::string& name, std::string& error) {
  return appendNew(cObjectFile, cObjectFileSeen, name, "object file", error);
}

bool Linker::AddLibraryFile(const std::string& name, std::string& error) {
  return appendNew(cLibraryFile, cLibraryFileSeen, name, "library file", error);
}

bool Linker::AddSectionDesc(const SectionDesc& section, std::string& error) {
  const std::string name = section.getName();
  // Duplicates are found with SectionDesc's equality operator, before either memory name is
  // checked.
  if (std::find(cSectionDescs.begin(), cSectionDescs.end(), section) != cSectionDescs.end()) {
    error = "duplicate definitions of SECTION '" + name + "' ";
    return false;
  }
  const std::string rom = section.getLoadMemory();
  // An empty name means none was given. A named code page must already be declared, so regions
  // have to come before the sections that use them.
  if (!rom.empty() && !hasRegion(cCodePage, rom)) {
    error = "undefined CODEPAGE '" + rom + "' for SECTION '" + name + "' ";
    return false;
  }
  const std::string ram = section.getRunMemory();
  if (!ram.empty() && !hasDataRegion(ram)) {
    error = "undefined DATABANK/SHAREBANK '" + ram + "' for SECTION '" + name + "' ";
    return false;
  }
  cSectionDescs.push_back(section);
  return true;
}

bool Linker::AddStackDesc(const StackDesc& stack, std::string& error) {
  // Only one STACK is taken; a refused one, for either reason, changes nothing.
  if (cHasStackDesc) {
    error = "multiple STACK definitions ";
    return false;
  }
  const std::string ram = stack.getRunMemory();
  if (!ram.empty() && !hasDataRegion(ram)) {
    error = "undefined DATABANK/SHAREBANK '" + ram + "' for STACK. ";
    return false;
  }
  cStackDesc = stack;
  cHasStackDesc = true;
  return true;
}

bool Linker::AddLibPath(const std::string& directory, std::string& /*error*/) {
  // Always succeeds; directories keep their order, which is the order findFile searches them.
  cLibPath.push_back(directory);
  return true;
}

bool Linker::AddStrip(bool strip, std::string& /*error*/) {
  // Always succeeds; the last call decides.
  cStrip = strip;
  return true;
}
