#include "hexconv/Hexfile.h"

#include <algorithm>

#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/OutputFile.h"

namespace {

enum RecordType : uint8_t { DATA_RECORD = 0x00, END_RECORD = 0x01, LINEAR_ADDRESS_RECORD = 0x04 };

// One record line: count, 16-bit load address, type, data, checksum; CR LF ends it.
void writeRecord(platform::OutputFile& file, RecordType type, uint32_t address,
                 const uint8_t* bytes, uint32_t count) {
  KV_ASSERT(count <= 0xFF);
  // Two upper-case hex digits per byte, without a formatted print for each.
  static const char kDigits[] = "0123456789ABCDEF";
  std::string line;
  line.reserve(13 + 2 * size_t(count));
  auto put = [&line](unsigned byte) {
    line += kDigits[(byte >> 4) & 0xF];
    line += kDigits[byte & 0xF];
  };
  line += ':';
  put(count);
  put((address >> 8) & 0xFF);
  put(address & 0xFF);
  put(static_cast<unsigned>(type));
  unsigned sum = count + (address & 0xFF) + ((address >> 8) & 0xFF) + type;
  for (uint32_t i = 0; i < count; ++i) {
    put(bytes[i]);
    sum += bytes[i];
  }
  put((0x100 - (sum & 0xFF)) & 0xFF);
  line += "\r\n";
  file.write(line);
}

void writeEndRecord(platform::OutputFile& file) { writeRecord(file, END_RECORD, 0, nullptr, 0); }

bool openHexFile(platform::OutputFile& file, const std::string& name) {
  if (file.open(name)) return true;
  Error::report(Error::ERROR, "Hex::write()", file.failureText("hex file '" + name + "'"));
  return false;
}

// Every write is checked through the file's sticky failure, settled here.
bool commitHexFile(platform::OutputFile& file) {
  if (file.commit()) return true;
  Error::report(Error::ERROR, "Hex::write()", file.failureText("hex file '" + file.target() + "'"));
  return false;
}

// The temporary files go before the process ends, so nothing half-written stays behind.
[[noreturn]] void beyondFormat(platform::OutputFile& a, platform::OutputFile* b = nullptr) {
  a.discard();
  if (b) b->discard();
  Error::report(Error::ERROR, "Hex::doLinearAddressRecord()",
                "Selected hex format does not support byte addresses above 64kb; use INHX32 format!",
                true);
  KV_ASSERT(!"a fatal report returns");
}

bool fitsAddressSpace(const HexRange& range) {
  return uint64_t{range.cStart} + range.cData.size() <= 0x100000000ull;
}

}  // namespace

void HexRange::print(std::ostream& os) const {
  os << "HexRange: cStart=" << hexPrint(cStart, 2) << ", cData=\n";
  cData.print(os);
  os << '\n';
}

bool hexrange_less(const HexRange& a, const HexRange& b) { return a.cStart < b.cStart; }

void Hex::sortRanges() { std::sort(cRanges.begin(), cRanges.end(), hexrange_less); }

void Hex::print(std::ostream& os) const {
  os << "Hex: cFileBaseName=" << cFileBaseName << ", cRanges:\n";
  for (const auto& range : cRanges) range.print(os);
}

bool Hex::write(HexFormat format) {
  return format == INHX8S ? writeSplit() : writeWhole(format);
}

bool Hex::doLinearAddressRecord(platform::OutputFile& file, uint32_t address, HexFormat format,
                                bool first) {
  if (first) cPrevAddr = address;
  if (format != INHX32) return address < 0x10000;
  if (first || (address >> 16) != (cPrevAddr >> 16)) {
    cPrevAddr = address;
    const uint8_t upper[2] = {static_cast<uint8_t>(address >> 24),
                              static_cast<uint8_t>(address >> 16)};
    writeRecord(file, LINEAR_ADDRESS_RECORD, 0, upper, 2);
  }
  return true;
}

bool Hex::writeWhole(HexFormat format) {
  platform::OutputFile file;
  if (!openHexFile(file, cFileBaseName + ".hex")) return false;
  sortRanges();
  bool first = true;
  for (const auto& range : cRanges) {
    KV_ASSERT(fitsAddressSpace(range));
    uint32_t address = range.cStart;
    const uint8_t* bytes = range.cData.bytes();
    uint32_t remaining = range.cData.size();
    while (remaining > 0) {
      if (!doLinearAddressRecord(file, address, format, first)) beyondFormat(file);
      first = false;
      // A record ends at the next 16-byte boundary, so it never crosses a 64 KB one.
      uint32_t count = std::min(16 - (address & 0xF), remaining);
      writeRecord(file, DATA_RECORD, address, bytes, count);
      address += count;
      bytes += count;
      remaining -= count;
    }
  }
  writeEndRecord(file);
  return commitHexFile(file);
}

bool Hex::writeSplit() {
  platform::OutputFile low;
  platform::OutputFile high;
  if (!openHexFile(low, cFileBaseName + ".hxl")) return false;
  if (!openHexFile(high, cFileBaseName + ".hxh")) return false;
  sortRanges();
  for (const auto& range : cRanges) {
    if (range.cStart % 2 != 0 || range.cData.size() % 2 != 0) {
      Error::report(Error::ERROR, "Hex::write()",
                    "split hex file format needs whole words; the data at byte address " +
                        hexPrint(range.cStart, 4) + " (" + std::to_string(range.cData.size()) +
                        " bytes) starts or ends inside a word");
      return false;
    }
  }
  bool first = true;
  for (const auto& range : cRanges) {
    KV_ASSERT(fitsAddressSpace(range));
    uint32_t word = range.cStart / 2;
    const uint8_t* bytes = range.cData.bytes();
    uint32_t remainingWords = range.cData.size() / 2;
    while (remainingWords > 0) {
      if (!doLinearAddressRecord(low, word, INHX8S, first)) beyondFormat(low, &high);
      if (!doLinearAddressRecord(high, word, INHX8S, first)) beyondFormat(low, &high);
      first = false;
      uint32_t count = std::min(16 - (word & 0xF), remainingWords);
      uint8_t lowBytes[16];
      uint8_t highBytes[16];
      for (uint32_t i = 0; i < count; ++i) {
        lowBytes[i] = bytes[2 * i];
        highBytes[i] = bytes[2 * i + 1];
      }
      writeRecord(low, DATA_RECORD, word, lowBytes, count);
      writeRecord(high, DATA_RECORD, word, highBytes, count);
      word += count;
      bytes += 2 * count;
      remainingWords -= count;
    }
  }
  writeEndRecord(low);
  writeEndRecord(high);
  return commitHexFile(low) && commitHexFile(high);
}
