#include "objfile/IntelHex.h"

void appendIntelHexRecord(std::string& line, IntelHexType type, uint16_t address,
                          const uint8_t* bytes, size_t size) {
  appendIntelHexRecord(line, static_cast<uint8_t>(size), address, type, bytes, size);
}

void appendIntelHexRecord(std::string& line, uint8_t count, uint16_t address, IntelHexType type,
                          const uint8_t* bytes, size_t size) {
  // Digits from a table into place: a formatted print or a growing string per byte
  // would dominate the time for a large file.
  static const char kDigits[] = "0123456789ABCDEF";
  const size_t at = line.size();
  line.resize(at + 11 + 2 * size);
  char* out = line.data() + at;
  auto put = [&out](unsigned byte) {
    *out++ = kDigits[(byte >> 4) & 0xF];
    *out++ = kDigits[byte & 0xF];
  };
  const unsigned high = address >> 8, low = address & 0xFF, kind = static_cast<unsigned>(type);
  *out++ = ':';
  put(count);
  put(high);
  put(low);
  put(kind);
  unsigned sum = count + high + low + kind;
  for (size_t i = 0; i < size; ++i) {
    put(bytes[i]);
    sum += bytes[i];
  }
  put((0x100 - (sum & 0xFF)) & 0xFF);
}
