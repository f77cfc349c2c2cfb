// Where every section lives. The order is fixed: absolute sections, the stack and
// the initialised-data table when directives assign them, SECTION-assigned
// sections, then the stack and table, the rest largest first, and the activation
// records last, into what is left.
#include <algorithm>
#include <deque>
#include <set>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/TraceOutput.h"

using linker_detail::hasName;

namespace {

std::string unknownType(const std::string& name) {
  return "unknown section type for section '" + name + "'.";
}

std::string notDefined(const std::string& name, const std::string& memory) {
  return "section '" + name + "' has a memory '" + memory +
         "' which is not defined in the linker command file.";
}

std::string cannotFit(const std::string& name, uint32_t length) {
  return "section '" + name + "' can not fit the section. Section '" + name +
         "' length=" + hexPrint(length, 4);
}

std::string cannotFitAbs(const std::string& name, uint32_t start, uint32_t length) {
  return "section '" + name + "' can not fit the absolute section. Section '" + name +
         "' start=" + hexPrint(start, 4) + ", length=" + hexPrint(length, 4);
}

std::string memoryCannotFit(const std::string& name, const std::string& memory) {
  // Ends with "the " so each caller can append the kind of section.
  return "section '" + name + "' has a memory '" + memory + "' which can not fit the ";
}

void traceFits(const char* operation, const Memory& region) {
  platform::traceOutput() << operation << "(): memory '" << region.getName()
                          << "' can fit the section! Will allocate.\n\n";
}

void printDump(const char* heading, const Linker::SectionSizes& dump) {
  platform::traceOutput() << heading << "\n";
  for (const auto& [name, size] : dump)
    platform::traceOutput() << "    section '" << name << "', size=" << size << "\n";
}

}  // namespace

// Null when the name has no entry.
ScnAttribs* Linker::sectionEntry(const std::string& name) {
  auto found = cSections.find(name);
  return found == cSections.end() ? nullptr : &found->second;
}

void Linker::setRegion(const std::string& name, ScnAttribs* section, Memory& region,
                       uint32_t start) {
  // With no entry given, the name is looked up with operator[], which adds an entry for a
  // linker-made section such as the stack or an image.
  ScnAttribs& placed = section != nullptr ? *section : cSections[name];
  placed.mem = &region;
  placed.start = start;
}

std::list<Memory>* Linker::regionsFor(const ScnAttribs* entry) {
  // A null or untyped entry gives null, which placeableRegions reports as an unknown type. Data
  // sections go to share banks first, then access banks, otherwise data banks. Any type other than
  // the four listed, activation records included, gives null.
  if (entry == nullptr || !entry->typed) return nullptr;
  const ScnAttribs& section = *entry;
  switch (section.type) {
    case Coff::code:
    case Coff::romdata:
      return &cCodePage;
    case Coff::idata:
    case Coff::udata:
      if (section.isShared()) return &cShareBanks;
      if (section.isAccess()) return &cAccessBanks;
      return &cDataBanks;
    default:
      return nullptr;
  }
}

const SectionDesc* Linker::findSectionDesc(const std::string& name) const {
  std::list<SectionDesc>::const_iterator pos;
  return hasName(cSectionDescs, pos, name) ? &*pos : nullptr;
}

std::string Linker::memoryAttribute(const SectionDesc& desc, Coff::ScnType type) {
  // ROM types go to the directive's load memory, data types to its run memory.
  return type == Coff::code || type == Coff::romdata ? desc.getLoadMemory() : desc.getRunMemory();
}

uint16_t Linker::alignmentOf(const ScnAttribs* section) const {
  // Instructions on byte-addressed program memory start on a word.
  bool code = section != nullptr && section->typed && section->type == Coff::code;
  // Example: a code section with cRomWidthBits = 8 gets alignment 2. With any other width, or any
  // other section, it gets 1.
  return code && cRomWidthBits == 8 ? 2 : 1;
}

std::list<Memory>* Linker::placeableRegions(const std::string& name, const ScnAttribs* section,
                                            std::string& error) {
  std::list<Memory>* regions = regionsFor(section);
  if (regions == nullptr) error = unknownType(name);
  return regions;
}

// One image name for each initialised-data section.
NameSet Linker::initImageNames() const {
  NameSet images;
  for (const auto& [name, section] : cSections)
    if (section.typed && section.type == Coff::idata) images.insert(getInitImageName(name));
  return images;
}

bool Linker::checkMadeSectionNames(const NameSet& images, std::string& error) const {
  // Sections the linker makes must not meet an input section of the same name.
  std::vector<std::string> made(images.begin(), images.end());
  // The init table name is always checked, but the stack name only when a STACK directive exists.
  made.push_back(cInitScnName);
  if (cHasStackDesc) made.push_back(cStackScnName);
  for (const auto& name : made)
    if (auto found = cSections.find(name); found != cSections.end() && found->second.sized) {
      error = "section '" + name + "' has the name of a section that the linker makes.";
      return false;
    }
  return true;
}

bool Linker::placeAbsoluteSections(SectionSizes* placed, std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::mapSections"));
  for (const auto& [name, section] : cSections) {
    // Absolute sections in cSections order. With a SECTION directive the named memory is used;
    // without one, the first region that fits.
    if (!section.isAbs()) continue;
    std::list<Memory>* regions = placeableRegions(name, &section, error);
    if (regions == nullptr) return false;
    uint32_t start = section.absStart, length = section.absSize;
    bool overlay = section.overlay;
    const SectionDesc* desc = findSectionDesc(name);
    if (desc != nullptr && trace) {
      platform::traceOutput() << "Linker::mapSections() - absolute section '" << name
                              << "' has the following SECTION:\n   ";
      desc->print(platform::traceOutput());
    }
    bool fits =
        desc != nullptr
            ? allocateAbsAssigned(*regions, memoryAttribute(*desc, section.type), name, start,
                                  length, overlay, error)
            : allocateAbsUnassigned(*regions, name, start, length, overlay, error);
    // The first failure stops the pass, with error already set.
    if (!fits) return false;
    if (placed != nullptr) placed->emplace_back(name, length);
  }
  return true;
}

bool Linker::placeAssignedSections(const NameSet& images, SectionSizes* placed,
                                   std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::mapSections"));
  // Directive order sets the placement order. An image name goes to allocateInitSection, sized
  // from its RAM section.
  for (const auto& desc : cSectionDescs) {
    const std::string name = desc.getName();
    if (images.count(name)) {
      if (!allocateInitSection(name, error)) return false;
      if (placed != nullptr)
        placed->emplace_back(name, getInitImageSize(cSections.at(getInitRamName(name)).size));
      continue;
    }
    auto found = cSections.find(name);
    // Skipped: directives for names no input has, sections not marked described, and absolute
    // sections, which were placed earlier.
    if (found == cSections.end() || !found->second.described || found->second.absolute) continue;
    const ScnAttribs& section = found->second;
    std::list<Memory>* regions = placeableRegions(name, &section, error);
    if (regions == nullptr) return false;
    if (trace) {
      platform::traceOutput() << "Linker::mapSections() - relocatable section '" << name
                              << "' has the following SECTION:\n   ";
      desc.print(platform::traceOutput());
    }
    if (!allocateRelAssigned(*regions, memoryAttribute(desc, section.type), name, section.size,
                             section.overlay, error))
      return false;
    if (placed != nullptr) placed->emplace_back(name, section.size);
  }
  return true;
}

bool Linker::placeUnassignedSections(const NameSet& images, SectionSizes* placed,
                                     std::string& error) {
  // The sections and images to place, each with its entry (none for an image:
  // an input section never has an image's name).
  struct Unplaced {
    const std::string* name;
    uint32_t size;
    ScnAttribs* section;
  };
  std::vector<Unplaced> bySize;
  // A deque, because push_back keeps references to earlier names valid, and bySize holds pointers
  // to them.
  std::deque<std::string> imageNames;
  for (auto& [name, section] : cSections) {
    if (!section.described) continue;
    Coff::ScnType type = section.type;
    // Non-absolute sections with no SECTION directive, leaving out activation records, which are
    // placed last.
    if (!section.absolute && findSectionDesc(name) == nullptr && type != Coff::actrec)
      bySize.push_back(Unplaced{&name, section.size, &section});
    // An initialised-data section also needs its image, unless a directive already placed that
    // image.
    if (type == Coff::idata && findSectionDesc(getInitImageName(name)) == nullptr) {
      imageNames.push_back(getInitImageName(name));
      bySize.push_back(Unplaced{&imageNames.back(), getInitImageSize(section.size), nullptr});
    }
  }
  // Largest first; of equal sizes, the one added later first.
  std::stable_sort(bySize.begin(), bySize.end(),
                   [](const Unplaced& a, const Unplaced& b) { return a.size < b.size; });
  // Ascending stable order read backwards. Example: A 4, B 8, C 4 sort to A 4, C 4, B 8 and are
  // placed B, C, A.
  for (auto it = bySize.rbegin(); it != bySize.rend(); ++it) {
    const std::string& name = *it->name;
    const uint32_t size = it->size;
    if (it->section == nullptr) {
      bool image = images.count(name) != 0;
      // Holds because images has an image name for every initialised-data section.
      KV_ASSERT(image);
      if (!allocateInitSection(name, error)) return false;
    } else {
      ScnAttribs* section = it->section;
      std::list<Memory>* regions = placeableRegions(name, section, error);
      if (regions == nullptr) return false;
      if (!allocateRelUnassigned(*regions, name, section, size, section->isOverlay(), error))
        return false;
    }
    if (placed != nullptr) placed->emplace_back(name, size);
  }
  return true;
}

bool Linker::placeActivationRecords(SectionSizes* placed, std::string& error) {
  ActRecSet records;
  for (const auto& [name, section] : cSections) {
    if (section.actRecFcn == nullptr) continue;
    // Any entry named by a function must be of activation-record type.
    if (!section.typed || section.type != Coff::actrec) {
      error = unknownType(name);
      return false;
    }
    records.emplace(name, section.size);
    if (placed != nullptr) placed->emplace_back(name, section.size);
  }
  // Records go only to data banks, not to share or access banks.
  if (!allocateActUnassigned(records, cDataBanks, error)) return false;
  // Only an activation record that no function names can be left without a place.
  for (const auto& [name, section] : cSections)
    if (section.typed && section.mem == nullptr) {
      error = "section '" + name + "' is an activation record of no function.";
      return false;
    }
  return true;
}

bool Linker::mapSections(std::string& error) {
  // What each step placed, gathered only for the trace.
  const bool trace = static_cast<bool>(Debug("Linker::mapSections"));
  // The lists are only filled when the trace is on; otherwise each step gets null.
  SectionSizes absolute, assigned, unassigned, records;
  const NameSet images = initImageNames();
  // Checked before any placement, so a clash leaves every region untouched.
  if (!checkMadeSectionNames(images, error)) return false;
  if (!placeAbsoluteSections(trace ? &absolute : nullptr, error)) return false;
  if (isStackAssigned() && !allocateStack(error)) return false;
  if (isInitTableAssigned() && !allocateInitTable(error)) return false;
  if (!placeAssignedSections(images, trace ? &assigned : nullptr, error)) return false;
  if (!isStackAssigned() && !allocateStack(error)) return false;
  if (!isInitTableAssigned() && !allocateInitTable(error)) return false;
  if (!placeUnassignedSections(images, trace ? &unassigned : nullptr, error)) return false;
  if (!placeActivationRecords(trace ? &records : nullptr, error)) return false;
  if (trace) {
    platform::traceOutput() << "Linker::mapSections():\n";
    printDump("  absolute dump: ", absolute);
    printDump("  relocatable assigned dump: ", assigned);
    printDump("  relocatable unassigned dump: ", unassigned);
    printDump("  activation record dump: ", records);
  }
  return true;
}

bool Linker::allocateAbsAssigned(std::list<Memory>& regions, const std::string& memoryName,
                                 const std::string& name, uint32_t start, uint32_t length,
                                 bool overlay, std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::allocateAbsAssigned"));
  ScnAttribs* section = sectionEntry(name);
  // Example: a code section at 0x101 on byte-wide ROM has start & 1 = 1 and is refused.
  if (alignmentOf(section) == 2 && (start & 1)) {
    error = "Absolute code section '" + name + "' must start at a word-aligned address.";
    return false;
  }
  if (trace)
    platform::traceOutput() << "Linker::allocateAbsAssigned(): trying to allocate section '" << name
                            << "' with start=" << hexPrint(start, 4)
                            << ", length=" << hexPrint(length, 4) << " into Memory '" << memoryName
                            << "'.\n";
  std::list<Memory>::iterator region;
  // Only the regions of the section's own type are searched, so naming memory of another type
  // fails here.
  if (!hasName(regions, region, memoryName)) {
    error = notDefined(name, memoryName);
    return false;
  }
  if (!region->canFit(start, length)) {
    error = memoryCannotFit(name, memoryName) + "absolute section. Section '" + name +
            "' start=" + hexPrint(start, 4) + ", length=" + hexPrint(length, 4) + ".";
    return false;
  }
  if (trace) traceFits("Linker::allocateAbsAssigned", *region);
  // The start that allocateAbsSection returns is the one stored.
  setRegion(name, section, *region, region->allocateAbsSection(name, start, length, overlay));
  return true;
}

bool Linker::allocateAbsUnassigned(std::list<Memory>& regions, const std::string& name,
                                   uint32_t start, uint32_t length, bool overlay,
                                   std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::allocateAbsUnassigned"));
  ScnAttribs* section = sectionEntry(name);
  if (alignmentOf(section) == 2 && (start & 1)) {
    error = "Absolute code section '" + name + "' must start at a word-aligned address.";
    return false;
  }
  if (trace)
    platform::traceOutput() << "Linker::allocateAbsUnassigned(): looking for a Memory for section '"
                            << name << "' with start=" << hexPrint(start, 4)
                            << ", length=" << hexPrint(length, 4) << ".\n";
  // The first region in list order that can hold the range wins.
  for (auto& region : regions) {
    if (!region.canFit(start, length)) continue;
    if (trace) traceFits("Linker::allocateAbsUnassigned", region);
    setRegion(name, section, region, region.allocateAbsSection(name, start, length, overlay));
    return true;
  }
  error = cannotFitAbs(name, start, length);
  return false;
}

bool Linker::allocateRelAssigned(std::list<Memory>& regions, const std::string& memoryName,
                                 const std::string& name, uint32_t length, bool overlay,
                                 std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::allocateRelAssigned"));
  if (trace)
    platform::traceOutput() << "Linker::allocateRelAssigned(): trying to allocate section '" << name
                            << "' with length=" << hexPrint(length, 4) << " into Memory '"
                            << memoryName << "'.\n";
  std::list<Memory>::iterator region;
  if (!hasName(regions, region, memoryName)) {
    error = notDefined(name, memoryName);
    return false;
  }
  ScnAttribs* section = sectionEntry(name);
  uint16_t alignment = alignmentOf(section);
  // Uses the alignment of the section's type, so it can refuse a range that would fit unaligned.
  if (!region->canFit(length, alignment)) {
    error = memoryCannotFit(name, memoryName) + "section. Section '" + name +
            "' length=" + hexPrint(length, 4) + ".";
    return false;
  }
  if (trace) traceFits("Linker::allocateRelAssigned", *region);
  setRegion(name, section, *region, region->allocateSection(name, length, overlay, alignment));
  return true;
}

bool Linker::allocateRelUnassigned(std::list<Memory>& regions, const std::string& name,
                                   uint32_t length, bool overlay, std::string& error) {
  // Looks up the entry by name. For a stack or image without an entry, the pointer is null and the
  // alignment is 1.
  return allocateRelUnassigned(regions, name, sectionEntry(name), length, overlay, error);
}

bool Linker::allocateRelUnassigned(std::list<Memory>& regions, const std::string& name,
                                   ScnAttribs* section, uint32_t length, bool overlay,
                                   std::string& error) {
  const bool trace = static_cast<bool>(Debug("Linker::allocateRelUnassigned"));
  if (trace)
    platform::traceOutput() << "Linker::allocateRelUnassigned(): looking for a Memory for section '"
                            << name << "' with length=" << hexPrint(length, 4) << ".\n";
  // Smallest largest hole first, equal ones in region order: the order a multiset
  // under memsize_less gives, by a stable insertion sort of the few regions
  // (a tree node per region and section was most of this function).
  std::vector<std::pair<Memory*, uint32_t>>& candidates = cCandidates;
  // cCandidates is reused between calls but cleared here, so nothing carries over.
  candidates.clear();
  for (auto& region : regions)
    if (!region.isProtected())
      if (uint32_t largest = region.largestHole(); largest != 0) candidates.emplace_back(&region, largest);
  // The swap happens only while strictly smaller, so the insertion sort is stable. Example: holes
  // 16, 8, 16 become 8, 16, 16 with the two 16s in region order.
  for (size_t i = 1; i < candidates.size(); ++i)
    for (size_t j = i; j > 0 && memsize_less()(candidates[j], candidates[j - 1]); --j)
      std::swap(candidates[j], candidates[j - 1]);
  if (trace) {
    platform::traceOutput() << "Linker::allocateRelUnassigned():\n  ********** \n"
                            << "  dumping memory's sorted by increasing largest hole size: \n";
    for (const auto& candidate : candidates) {
      platform::traceOutput() << "    ";
      candidate.first->print(platform::traceOutput());
    }
  }
  uint16_t alignment = alignmentOf(section);
  // The region with the smallest largest hole that can take the length and alignment wins.
  for (const auto& candidate : candidates) {
    Memory& region = *candidate.first;
    if (!region.canFit(length, alignment)) continue;
    if (trace) traceFits("Linker::allocateRelUnassigned", region);
    setRegion(name, section, region, region.allocateSection(name, length, overlay, alignment));
    return true;
  }
  error = cannotFit(name, length);
  return false;
}

bool Linker::allocateInitSection(const std::string& imageName, std::string& error) {
  uint32_t length = getInitImageSize(cSections.at(getInitRamName(imageName)).size);
  bool placed;
  if (const SectionDesc* desc = findSectionDesc(imageName)) {
    // An image lives only in program memory, so a RAM attribute is refused.
    if (!desc->getRunMemory().empty()) {
      error = "section '" + imageName +
              "' can not have a 'RAM' memory attribute specified in the linker command file.";
      return false;
    }
    placed = allocateRelAssigned(cCodePage, desc->getLoadMemory(), imageName, length, false, error);
  } else {
    placed = allocateRelUnassigned(cCodePage, imageName, length, false, error);
  }
  if (placed) {
    // Marked as typed ROM data only after placement. The entry here is the one setRegion added by
    // name.
    ScnAttribs& image = cSections[imageName];
    image.typed = true;
    image.type = Coff::romdata;
  }
  return placed;
}

bool Linker::isStackAssigned() const {
  // Assigned only when the STACK directive names a run memory.
  return cHasStackDesc && !cStackDesc.getRunMemory().empty();
}

bool Linker::allocateStack(std::string& error) {
  if (!cHasStackDesc) return true;
  uint32_t length = cStackDesc.getSize();
  if (!isStackAssigned())
    return allocateRelUnassigned(cDataBanks, cStackScnName, length, false, error);
  const std::string memory = cStackDesc.getRunMemory();
  // Data, then share, then access banks; the first list that holds the name is used.
  for (std::list<Memory>* regions : {&cDataBanks, &cShareBanks, &cAccessBanks}) {
    std::list<Memory>::iterator region;
    if (hasName(*regions, region, memory))
      return allocateRelAssigned(*regions, memory, cStackScnName, length, false, error);
  }
  error = "undefined DATABANK/SHAREBANK '" + memory + "' for STACK. ";
  return false;
}

const Linker::LoadedModule& Linker::loadedModule(const Coff& module) const {
  size_t at = cNextLoaded;
  // cNextLoaded guesses that modules are asked for in load order. Example: with A, B, C loaded and
  // the cursor at 1, asking for B finds it at once. Asking for A scans from 0 and leaves the
  // cursor at 1.
  if (at >= cLoaded.size() || cLoaded[at].module != &module) {
    at = 0;
    while (at < cLoaded.size() && cLoaded[at].module != &module) ++at;
    bool loaded = at < cLoaded.size();
    KV_ASSERT(loaded);
  }
  cNextLoaded = at + 1;
  return cLoaded[at];
}

std::span<const Linker::LoadedPart> Linker::loadedParts(const Coff& module) const {
  return partsOf(loadedModule(module));
}

// Rebuilds both tables on each call and always returns true; a section without memory is asserted
// against instead.
bool Linker::loadSections(std::string& /*error*/) {
  cLoaded.clear();
  cLoaded.reserve(cCoff.size());
  // The entries buildSectionAttribs found, where it ran over these modules.
  size_t parts = 0;
  for (const auto& module : cCoff) parts += module->cScnNum.size();
  // cPartSections is used only when its count matches every numbered section of every module;
  // otherwise each entry is found by name. It is read in the same module and section order.
  const bool known = cPartSections.size() == parts;
  cLoadedParts.clear();
  // Reserved so the pointers and indices taken during the loop refer to a buffer that does not
  // move.
  cLoadedParts.reserve(parts);
  size_t part = 0;
  for (const auto& module : cCoff) {
    // The regions know a module's parts by this text: unique per module, since
    // two modules may carry the same name.
    const std::string key = std::to_string(cLoaded.size() + 1) + ":" + module->cName;
    // A module's parts are the partCount entries of cLoadedParts from the index stored here.
    LoadedModule& loaded = cLoaded.emplace_back(LoadedModule{module.get(), cLoadedParts.size(), 0});
    for (const auto& [number, name] : module->cScnNum) {
      const auto own = module->cScnHdr.find(name);
      // Coff::verify refuses a numbered section without a header.
      KV_ASSERT(own != module->cScnHdr.end());
      const scnhdr& header = own->second;
      ScnAttribs* entry = known ? cPartSections[part++] : nullptr;
      if (entry == nullptr) entry = sectionEntry(name);
      if (entry == nullptr || entry->mem == nullptr) {
        platform::traceOutput() << name << " not allocated???\n";
        KV_CANNOT_HAPPEN("a loaded section has no memory");
      }
      ScnAttribs& section = *entry;
      // An absolute part loads at its header's physical address; a relocatable part gets its start
      // from the region.
      uint32_t start = section.isAbs()
                           ? section.mem->loadAbsSection(key, name, header.s_paddr, header.s_size)
                           : section.mem->loadSection(key, name, header.s_size);
      cLoadedParts.push_back(LoadedPart{&section, &header, own->first, number, start});
      ++loaded.partCount;
    }
  }
  return true;
}
