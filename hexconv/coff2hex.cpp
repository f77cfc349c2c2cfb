#include "hexconv/coff2hex.h"

#include <cstring>
#include <utility>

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

// The section's bytes (`raw` its contents or null), moved out of it; on a word
// core an odd count gets a 0x00 so that it ends in a whole word.
Data programBytes(Data* raw, uint64_t bytesPerUnit) {
  if (!raw) return Data();
  const uint32_t size = raw->size();
  if (bytesPerUnit == 1 || size % 2 == 0) return std::move(*raw);
  Data bytes(size + 1);
  std::memcpy(bytes.bytes(), raw->bytes(), size);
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
  Coff copy(coff);
  return transform(std::move(copy), ranges);
}

Hex* coff2hex::transform(Coff&& coff, const AddrRangeList& ranges) {
  const uint64_t bytesPerUnit = (uint64_t{coff.cOptHdr.rom_width_bits} + 7) / 8;
  if (bytesPerUnit == 0) {
    Error::report(Error::ERROR, "coff2hex::transform()",
                  "Coff file '" + coff.cName + "' has a program memory width of 0 bits.");
    return nullptr;
  }
  // Both tables are in name order: the contents are found by walking along.
  auto raw = coff.cRawData.begin();
  if (ranges.empty()) cHex.cRanges.reserve(cHex.cRanges.size() + coff.cScnHdr.size());
  for (const auto& [name, header] : coff.cScnHdr) {
    if (!holdsProgramBytes(header)) continue;
    while (raw != coff.cRawData.end() && NameLess()(raw->first, name)) ++raw;
    const bool stored = raw != coff.cRawData.end() && raw->first == name;
    Data bytes = programBytes(stored ? &raw->second : nullptr, bytesPerUnit);
    const uint64_t start = bytesPerUnit * header.s_paddr;
    if (start + bytes.size() > kAddressSpace) {
      Error::report(Error::ERROR, "coff2hex::transform()",
                    "Section '" + name + "' of '" + coff.cName +
                        "' lies beyond the 32-bit byte address space.");
      return nullptr;
    }
    if (ranges.empty()) {
      if (bytes.size() != 0)
        cHex.cRanges.emplace_back(static_cast<uint32_t>(start), std::move(bytes));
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
