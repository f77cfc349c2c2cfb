// The program image of the executable in the COD file (code blocks and memory
// maps, one directory per 64 KB range) and the line map the listing reads.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "codconv/src/Coff2Cod.h"
#include "codfile/CodBlock.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/ByteOrder.h"

namespace {

// The entries of a map keyed by section name for names asked in increasing
// order, as a walk over the section headers asks them: one pass over the map
// instead of a search per section.
template <class Map>
class SectionCursor {
 public:
  explicit SectionCursor(const Map& map) : fMap(map), fAt(map.begin()) {}

  const typename Map::mapped_type* find(const std::string& name) {
    while (fAt != fMap.end() && fAt->first < name) ++fAt;
    return fAt != fMap.end() && fAt->first == name ? &fAt->second : nullptr;
  }

 private:
  const Map& fMap;
  typename Map::const_iterator fAt;
};

// The words of `entry`'s address in its section's contents, `bytesPerLocation`
// bytes to an address.
void readWords(LstLine& entry, const scnhdr& hdr, const Data* raw, uint32_t bytesPerLocation) {
  const uint32_t address = entry.cPaddr;
  if (!raw || address < hdr.s_paddr) return;
  const uint64_t offset = uint64_t(address - hdr.s_paddr) * bytesPerLocation;
  if (offset + 2 > raw->size()) return;
  entry.cHasWord = true;
  entry.cWord = platform::getLE16(raw->bytes() + offset);
  entry.cNextWord = offset + 4 <= raw->size() ? platform::getLE16(raw->bytes() + offset + 2) : 0;
}

// A code or romdata section with contents, and where it starts.
struct ProgramSection {
  const std::string* name;
  uint32_t addr;
  const Data* data;
};

// The names of the sections the modules gave: a module's symbols hold a
// section symbol for each of its sections. The linker's own (the fill of
// unused memory) have none.
std::unordered_set<std::string_view> moduleSections(const Coff& coff) {
  std::unordered_set<std::string_view> names;
  for (auto [i, s] : primarySymbols(coff.cSymTbl)) {
    if (s.n_sclass != C_SECTION) continue;
    auto number = coff.cScnNum.find(s.n_scnum);
    if (number != coff.cScnNum.end()) names.insert(number->second);
  }
  return names;
}

}  // namespace

void Coff2Cod::findUnnumbered(const Coff& coff) {
  cUnnumbered.clear();
  const uint32_t bytesPerLocation = deviceOf(coff).bytesPerLocation;
  // A line-number entry stands for one stored word of two bytes.
  const uint32_t step = std::max(1u, 2 / bytesPerLocation);
  SectionCursor linesOf(coff.cLineNums);
  SectionCursor rawOf(coff.cRawData);
  // Built only when a section has a word without a line: most have none.
  std::optional<std::unordered_set<std::string_view>> given;
  auto fromModule = [&](const std::string& name) {
    if (!given) given = moduleSections(coff);
    return given->count(name) != 0;
  };
  std::vector<uint32_t> numbered;
  for (const auto& [name, hdr] : coff.cScnHdr) {
    const Data* raw = rawOf.find(name);
    const auto* lines = linesOf.find(name);
    if (Coff::getScnType(hdr) != Coff::code || !raw) continue;
    numbered.clear();
    if (lines)
      for (const coff_lineno& l : *lines) numbered.push_back(l.l_paddr);
    std::sort(numbered.begin(), numbered.end());
    const uint64_t locations = raw->size() / bytesPerLocation;
    size_t next = 0;  // the first numbered address not passed
    const size_t before = cUnnumbered.size();
    for (uint64_t at = 0; at < locations; at += step) {
      const uint64_t address = hdr.s_paddr + at;
      if (address > UINT32_MAX) break;
      while (next < numbered.size() && numbered[next] < address) ++next;
      if (next < numbered.size() && numbered[next] == address) continue;
      // The section's first word without a line asks whether a module gave it.
      if (cUnnumbered.size() == before && !fromModule(name)) break;
      // One more than a COD file holds already has the listing refused.
      if (cUnnumbered.size() > kMostLineRecords) break;
      LstLine& word = cUnnumbered.emplace_back();
      word.cScnName = name.c_str();
      word.cPaddr = uint32_t(address);
      readWords(word, hdr, raw, bytesPerLocation);
    }
  }
  std::stable_sort(cUnnumbered.begin(), cUnnumbered.end(),
                   [](const LstLine& a, const LstLine& b) { return a.cPaddr < b.cPaddr; });
}

void Coff2Cod::buildLineMap(Coff& coff) {
  // The code sections with line numbers, in name order.
  struct Section {
    const std::string* name;
    const scnhdr* hdr;
    const std::vector<coff_lineno>* lines;
    const Data* raw;
  };
  std::vector<Section> sections;
  sections.reserve(coff.cScnHdr.size());  // room only reserved is never touched
  size_t entries = 0;
  SectionCursor linesOf(coff.cLineNums);
  SectionCursor rawOf(coff.cRawData);
  for (const auto& [name, hdr] : coff.cScnHdr) {
    if (Coff::getScnType(hdr) != Coff::code) continue;
    const auto* lines = linesOf.find(name);
    if (!lines || lines->empty()) continue;
    sections.push_back({&name, &hdr, lines, rawOf.find(name)});
    entries += lines->size();
  }
  cLine.reserve(cLine.size() + entries);
  const uint32_t bytesPerLocation = deviceOf(coff).bytesPerLocation;
  auto add = [&](const Section& s) {
    for (const coff_lineno& l : *s.lines)
      readWords(cLine.emplace_back(s.name->c_str(), l), *s.hdr, s.raw, bytesPerLocation);
  };
  // Where each section's entries are in order and no two sections' keys
  // interleave (one module's code for one source file, as a linker lays it
  // out), the sections are put in order before any entry is made: in name
  // order when the entries are in order that way, else by their first keys.
  auto keyOf = [](const coff_lineno& l) {
    return std::pair<int32_t, int32_t>(static_cast<int32_t>(l.l_srcndx),
                                       static_cast<int32_t>(l.l_lnno));
  };
  auto firstKey = [&](const Section& s) { return keyOf(s.lines->front()); };
  auto lastKey = [&](const Section& s) { return keyOf(s.lines->back()); };
  auto orderSections = [&]() {
    for (const Section& s : sections)
      if (!std::is_sorted(s.lines->begin(), s.lines->end(),
                          [&](const coff_lineno& a, const coff_lineno& b) { return keyOf(a) < keyOf(b); }))
        return false;
    bool inNameOrder = true;
    for (size_t k = 1; k < sections.size() && inNameOrder; ++k)
      inNameOrder = !(firstKey(sections[k]) < lastKey(sections[k - 1]));
    if (inNameOrder) return true;
    std::vector<Section> byFirstKey = sections;
    std::sort(byFirstKey.begin(), byFirstKey.end(),
              [&](const Section& a, const Section& b) { return firstKey(a) < firstKey(b); });
    for (size_t k = 1; k < byFirstKey.size(); ++k)
      if (!(lastKey(byFirstKey[k - 1]) < firstKey(byFirstKey[k]))) return false;
    sections = std::move(byFirstKey);
    return true;
  };
  // Laid out in order at once, there is no second copy of the map to sort.
  const bool inOrder = cLine.empty() && orderSections();
  for (const Section& s : sections) add(s);
  if (!inOrder) {
    // Stable: the entries of one line stay in section-name order, each
    // section's in the order of its line numbers. Keys with their positions
    // are sorted, not the entries, which are larger to move.
    std::vector<std::pair<uint64_t, size_t>> order(cLine.size());
    for (size_t i = 0; i < cLine.size(); ++i) {
      auto [srcndx, line] = cLine[i].key();
      // Signed keys flipped into unsigned order.
      order[i] = {(uint64_t(uint32_t(srcndx) ^ 0x80000000u) << 32) | (uint32_t(line) ^ 0x80000000u), i};
    }
    std::sort(order.begin(), order.end());
    std::vector<LstLine> sorted;
    sorted.reserve(cLine.size());
    for (const auto& [key, i] : order) sorted.push_back(cLine[i]);
    cLine = std::move(sorted);
  }
  findUnnumbered(coff);
  if (Debug("Coff2Cod::buildLineMap")) {
    std::cout << "Coff2Cod::buildLineMap() - Dumping contents of cLine: \n";
    for (const LstLine& e : cLine)
      std::cout << "   srcndx=" << e.key().first << ",  linenum=" << e.key().second
                << ",  paddr=" << e.cPaddr << ",  secName=" << e.cScnName << "\n";
  }
}

bool Coff2Cod::createRawDataAndMemoryMap(Coff& coff) {
  const uint64_t U = deviceOf(coff).bytesPerLocation;
  std::vector<ProgramSection> sections;
  sections.reserve(coff.cScnHdr.size());
  SectionCursor rawOf(coff.cRawData);
  for (const auto& [name, hdr] : coff.cScnHdr) {
    Coff::ScnType type = Coff::getScnType(hdr);
    if (type != Coff::code && type != Coff::romdata) continue;
    const Data* raw = rawOf.find(name);
    if (raw && raw->size() > 0) sections.push_back({&name, hdr.s_paddr, raw});
  }
  // Stable, so that sections at one address keep the order of their names.
  std::stable_sort(sections.begin(), sections.end(),
                   [](const ProgramSection& a, const ProgramSection& b) { return a.addr < b.addr; });
  if (Debug("Coff2Cod::createRawDataAndMemoryMap")) {
    std::cout << "Coff2Cod::createRawDataAndMemoryMap: \n";
    for (const ProgramSection& s : sections)
      std::cout << "  scnName=" << *s.name << ", addr=" << hexPrint(s.addr, 4) << "\n";
  }
  if (sections.empty()) {
    Error::report(Error::ERROR, "Coff2Cod::createRawDataAndMemoryMap()",
                  "Coff file '" + coff.cName +
                      "' must contain at least one 'code' or 'romdata' section.");
    return false;
  }
  for (const ProgramSection& s : sections) {
    const Data& data = *s.data;
    uint64_t first = s.addr * U;
    uint64_t last = first + data.size() - 1;
    // Byte addresses are 32 bits wide in a COD file: a range's number fits HighAddr.
    // Each range up to the last is a directory block, and no COD file numbers
    // more blocks than COD_MAX_BLOCKS: refused here before thousands are made.
    if (last > 0xFFFFFFFFu || (last >> 16) + 1 >= uint64_t(COD_MAX_BLOCKS)) {
      Error::report(Error::ERROR, "Coff2Cod::createRawDataAndMemoryMap()",
                    "Coff file '" + coff.cName + "' places section '" + *s.name +
                        "' beyond the byte addresses a COD file can hold.");
      return false;
    }
    uint64_t firstRange = first >> 16, lastRange = last >> 16;
    while (cDirectory.size() <= lastRange) addDirectory(static_cast<int16_t>(cDirectory.size()));
    uint64_t consumed = 0;
    for (uint64_t i = firstRange; i <= lastRange; ++i) {
      uint32_t start = i == firstRange ? static_cast<uint32_t>(first & 0xFFFF) : 0;
      uint32_t end = i == lastRange ? static_cast<uint32_t>(last & 0xFFFF) : 0xFFFF;
      cMemoryMapList[i].emplace_back(static_cast<int16_t>(start),
                                     static_cast<int16_t>(end + ((end + 1) % U)));
      for (uint32_t k = start >> 9; k <= end >> 9; ++k) {
        uint32_t lo = k == start >> 9 ? start & 511 : 0;
        uint32_t hi = k == end >> 9 ? end & 511 : 511;
        Block& block = cRawDataMap[i][static_cast<int>(k)];
        std::memcpy(block.bytes + lo, data.bytes() + consumed, hi - lo + 1);
        consumed += hi - lo + 1;
      }
    }
  }
  return true;
}
