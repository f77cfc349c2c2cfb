// The program image of the executable in the COD file (code blocks and memory
// maps, one directory per 64 KB range) and the line map the listing reads.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include "codconv/src/Coff2Cod.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "objfile/scnaddr.h"

namespace {

bool isProgramSection(const Coff& coff, const std::string& name, const scnhdr& hdr) {
  Coff::ScnType type = Coff::getScnType(hdr);
  if (type != Coff::code && type != Coff::romdata) return false;
  auto raw = coff.cRawData.find(name);
  return raw != coff.cRawData.end() && raw->second.size() > 0;
}

}  // namespace

void Coff2Cod::buildLineMap(Coff& coff) {
  for (const auto& [name, hdr] : coff.cScnHdr) {
    if (Coff::getScnType(hdr) != Coff::code) continue;
    auto lines = coff.cLineNums.find(name);
    if (lines == coff.cLineNums.end()) continue;
    auto raw = coff.cRawData.find(name);
    for (const coff_lineno& l : lines->second) {
      LstLine& entry = cLine.emplace_back(name, l);
      entry.cScnHdr = &hdr;
      entry.cRawData = raw == coff.cRawData.end() ? nullptr : &raw->second;
    }
  }
  // Stable: the entries of one line stay in section-name order, each section's
  // in the order of its line numbers.
  std::stable_sort(cLine.begin(), cLine.end(),
                   [](const LstLine& a, const LstLine& b) { return a.key() < b.key(); });
  if (Debug("Coff2Cod::buildLineMap")) {
    std::cout << "Coff2Cod::buildLineMap() - Dumping contents of cLine: \n";
    for (const LstLine& e : cLine)
      std::cout << "   srcndx=" << e.key().first << ",  linenum=" << e.key().second
                << ",  paddr=" << e.cLineno.l_paddr << ",  secName=" << e.cScnName << "\n";
  }
}

bool Coff2Cod::createRawDataAndMemoryMap(Coff& coff) {
  const uint64_t U = deviceOf(coff).bytesPerLocation;
  std::vector<ScnAddr> sections;
  for (const auto& [name, hdr] : coff.cScnHdr)
    if (isProgramSection(coff, name, hdr)) sections.emplace_back(name, hdr.s_paddr);
  // Stable, so that sections at one address keep the order of their names.
  std::stable_sort(sections.begin(), sections.end(), scnaddr_less);
  if (Debug("Coff2Cod::createRawDataAndMemoryMap")) {
    std::cout << "Coff2Cod::createRawDataAndMemoryMap: \n";
    for (const ScnAddr& s : sections)
      std::cout << "  scnName=" << s.name << ", addr=" << hexPrint(s.addr, 4) << "\n";
  }
  if (sections.empty()) {
    Error::report(Error::ERROR, "Coff2Cod::createRawDataAndMemoryMap()",
                  "Coff file '" + coff.cName +
                      "' must contain at least one 'code' or 'romdata' section.");
    return false;
  }
  for (const ScnAddr& s : sections) {
    const Data& data = coff.cRawData.at(s.name);
    uint64_t first = s.addr * U;
    uint64_t last = first + data.size() - 1;
    // Byte addresses are 32 bits wide in a COD file: a range's number fits HighAddr.
    if (last > 0xFFFFFFFFu) {
      Error::report(Error::ERROR, "Coff2Cod::createRawDataAndMemoryMap()",
                    "Coff file '" + coff.cName + "' places section '" + s.name +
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
