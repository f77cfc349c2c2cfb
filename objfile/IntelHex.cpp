#include "objfile/IntelHex.h"

#include <array>
#include <cstring>

void appendIntelHexRecord(std::string& line, IntelHexType type, uint16_t address,
                          const uint8_t* bytes, size_t size) {
  appendIntelHexRecord(line, static_cast<uint8_t>(size), address, type, bytes, size);
}

void appendIntelHexRecord(std::string& line, uint8_t count, uint16_t address, IntelHexType type,
                          const uint8_t* bytes, size_t size) {
  // Both digits of a byte from a table into place: a formatted print or a growing
  // string per byte would dominate the time for a large file.
  static constexpr auto kPairs = [] {
    const char digits[] = "0123456789ABCDEF";
    std::array<char, 512> pairs{};
    for (unsigned b = 0; b < 256; ++b) {
      pairs[2 * b] = digits[b >> 4];
      pairs[2 * b + 1] = digits[b & 0xF];
    }
    return pairs;
  }();
  const size_t at = line.size();
  line.resize(at + 11 + 2 * size);
  char* out = line.data() + at;
  auto put = [&out](unsigned byte) {
    std::memcpy(out, &kPairs[2 * (byte & 0xFF)], 2);
    out += 2;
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
