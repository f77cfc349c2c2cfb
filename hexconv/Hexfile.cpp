#include "hexconv/Hexfile.h"

#include <algorithm>

#include "objfile/IntelHex.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/Assert.h"
#include "platform/OutputFile.h"

// The records of one file, gathered into pieces of about 64 KB: a write per
// record was most of the time spent writing. A failed write is remembered by the
// file and reported when it is committed, so the pieces change no message.
class HexRecords {
 public:
  // The file takes each piece whole, not split across a buffer of its own.
  explicit HexRecords(platform::OutputFile& file) : fFile(file) {
    fFile.setUnbuffered();
    fPending.reserve(kPiece + 600);
  }
  HexRecords(const HexRecords&) = delete;
  HexRecords& operator=(const HexRecords&) = delete;

  // One record and its line end, CR LF.
  void record(IntelHexType type, uint32_t address, const uint8_t* bytes, uint32_t count) {
    KV_ASSERT(count <= 0xFF);
    appendIntelHexRecord(fPending, type, static_cast<uint16_t>(address), bytes, count);
    fPending += "\r\n";
    if (fPending.size() >= kPiece) flush();
  }

  void flush() {
    if (!fPending.empty()) fFile.write(fPending);
    fPending.clear();
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  platform::OutputFile& fFile;
  std::string fPending;
};

namespace {

void writeEndRecord(HexRecords& sink) { sink.record(IntelHexType::end, 0, nullptr, 0); }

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
  KV_CANNOT_HAPPEN("a fatal report returned");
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

// Ranges of one start keep the order this sort has always left them in: the
// records, and so the files, follow it.
void Hex::sortRanges() { std::sort(cRanges.begin(), cRanges.end(), hexrange_less); }

void Hex::print(std::ostream& os) const {
  os << "Hex: cFileBaseName=" << cFileBaseName << ", cRanges:\n";
  for (const auto& range : cRanges) range.print(os);
}

bool Hex::write(HexFormat format) {
  return format == INHX8S ? writeSplit() : writeWhole(format);
}

std::vector<std::string> Hex::fileNames(HexFormat format) const {
  if (format == INHX8S) return {cFileBaseName + ".hxl", cFileBaseName + ".hxh"};
  return {cFileBaseName + ".hex"};
}

bool Hex::doLinearAddressRecord(HexRecords& file, uint32_t address, HexFormat format, bool first) {
  if (first) cPrevAddr = address;
  if (format != INHX32) return address < 0x10000;
  if (first || (address >> 16) != (cPrevAddr >> 16)) {
    cPrevAddr = address;
    const uint8_t upper[2] = {static_cast<uint8_t>(address >> 24),
                              static_cast<uint8_t>(address >> 16)};
    file.record(IntelHexType::linearAddress, 0, upper, 2);
  }
  return true;
}

bool Hex::writeWhole(HexFormat format) {
  platform::OutputFile out;
  if (!openHexFile(out, fileNames(format).front())) return false;
  HexRecords file(out);
  sortRanges();
  bool first = true;
  for (const auto& range : cRanges) {
    KV_ASSERT(fitsAddressSpace(range));
    uint32_t address = range.cStart;
    const uint8_t* bytes = range.cData.bytes();
    uint32_t remaining = range.cData.size();
    while (remaining > 0) {
      if (!doLinearAddressRecord(file, address, format, first)) beyondFormat(out);
      first = false;
      // A record ends at the next 16-byte boundary, so it never crosses a 64 KB one.
      uint32_t count = std::min(16 - (address & 0xF), remaining);
      file.record(IntelHexType::data, address, bytes, count);
      address += count;
      bytes += count;
      remaining -= count;
    }
  }
  writeEndRecord(file);
  file.flush();
  return commitHexFile(out);
}

bool Hex::writeSplit() {
  platform::OutputFile lowOut;
  platform::OutputFile highOut;
  const std::vector<std::string> names = fileNames(INHX8S);
  if (!openHexFile(lowOut, names[0])) return false;
  if (!openHexFile(highOut, names[1])) return false;
  HexRecords low(lowOut);
  HexRecords high(highOut);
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
      if (!doLinearAddressRecord(low, word, INHX8S, first)) beyondFormat(lowOut, &highOut);
      if (!doLinearAddressRecord(high, word, INHX8S, first)) beyondFormat(lowOut, &highOut);
      first = false;
      uint32_t count = std::min(16 - (word & 0xF), remainingWords);
      uint8_t lowBytes[16];
      uint8_t highBytes[16];
      for (uint32_t i = 0; i < count; ++i) {
        lowBytes[i] = bytes[2 * i];
        highBytes[i] = bytes[2 * i + 1];
      }
      low.record(IntelHexType::data, word, lowBytes, count);
      high.record(IntelHexType::data, word, highBytes, count);
      word += count;
      bytes += 2 * count;
      remainingWords -= count;
    }
  }
  writeEndRecord(low);
  writeEndRecord(high);
  low.flush();
  high.flush();
  return commitHexFile(lowOut) && commitHexFile(highOut);
}
