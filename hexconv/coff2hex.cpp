#include "hexconv/coff2hex.h"

#include "objfile/CoffFile.h"
#include "objfile/FileInfo.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"

namespace {

constexpr uint64_t kAddressSpace = 0x100000000ull;

bool holdsProgramBytes(const scnhdr& header) {
  Coff::ScnType type = Coff::getScnType(header);
  return type == Coff::code || type == Coff::romdata;
}

// The section's bytes; on a word core an odd count gets a 0x00 so that it ends in a whole word.
Data programBytes(const Coff& coff, const std::string& name, uint64_t bytesPerUnit) {
  auto found = coff.cRawData.find(name);
  Data bytes = found == coff.cRawData.end() ? Data() : found->second;
  if (bytesPerUnit != 1 && bytes.size() % 2 != 0) bytes.append(Data(1));
  return bytes;
}

// The output path: the input's path without its extension, as the user wrote it.
std::string outputBaseName(const std::string& path) {
  return path.substr(0, path.size() - FileInfo(path).ext().size());
}

}  // namespace

void AddrRange::print(std::ostream& os) const {
  os << "AddrRange:  cStart=" << hexPrint(cStart, 4) << "cEnd=" << hexPrint(cEnd, 4) << '\n';
}

bool coff2hex::isValidAddr(uint32_t address, const AddrRangeList& ranges) {
  for (const auto& range : ranges)
    if (range.contains(address)) return true;
  return false;
}

Hex* coff2hex::transform(const Coff& coff, const AddrRangeList& ranges) {
  const uint64_t bytesPerUnit = (uint64_t{coff.cOptHdr.rom_width_bits} + 7) / 8;
  if (bytesPerUnit == 0) {
    Error::report(Error::ERROR, "coff2hex::transform()",
                  "Coff file '" + coff.cName + "' has a program memory width of 0 bits.");
    return nullptr;
  }
  for (const auto& [name, header] : coff.cScnHdr) {
    if (!holdsProgramBytes(header)) continue;
    const Data bytes = programBytes(coff, name, bytesPerUnit);
    const uint64_t start = bytesPerUnit * header.s_paddr;
    if (start + bytes.size() > kAddressSpace) {
      Error::report(Error::ERROR, "coff2hex::transform()",
                    "Section '" + name + "' of '" + coff.cName +
                        "' lies beyond the 32-bit byte address space.");
      return nullptr;
    }
    if (ranges.empty()) {
      if (bytes.size() != 0) cHex.cRanges.emplace_back(static_cast<uint32_t>(start), bytes);
      continue;
    }
    // Runs of selected bytes; both bytes of a word share one decision.
    auto selected = [&](uint32_t k) {
      return isValidAddr(static_cast<uint32_t>((start + k) / bytesPerUnit), ranges);
    };
    uint32_t i = 0;
    while (i < bytes.size()) {
      if (!selected(i)) {
        ++i;
        continue;
      }
      uint32_t first = i;
      while (i < bytes.size() && selected(i)) ++i;
      cHex.cRanges.emplace_back(static_cast<uint32_t>(start + first),
                                Data(i - first, reinterpret_cast<const char*>(bytes.bytes() + first)));
    }
  }
  if (!ranges.empty() && cHex.cRanges.empty()) return nullptr;
  cHex.cFileBaseName = outputBaseName(coff.cName);
  return &cHex;
}
