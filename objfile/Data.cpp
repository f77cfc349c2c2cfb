/*
 * Implements an owned byte buffer's copying, its copy assignment through the move assignment,
 * growing by append and a hex dump; an empty buffer keeps a null pointer, so each step checks the
 * size before allocating or copying.
 */
#include "objfile/Data.h"

#include <cstdio>
#include <cstring>
#include <utility>

Data::Data(uint32_t size, const char* source) : cSize(size) {
  if (size) {
    cBytes = new uint8_t[size];
    std::memcpy(cBytes, source, size);
  }
}

Data::Data(uint32_t size) : cSize(size) {
  if (size) cBytes = new uint8_t[size]();
}

Data::Data(const Data& other) : cSize(other.cSize) {
  if (cSize) {
    cBytes = new uint8_t[cSize];
    std::memcpy(cBytes, other.cBytes, cSize);
  }
}

Data& Data::operator=(const Data& other) {
  if (this != &other) {
    // Copying first leaves this buffer unchanged if the allocation throws.
    Data copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void Data::append(const Data& other) {
  if (other.cSize == 0) return;
  uint32_t total = cSize + other.cSize;
  uint8_t* fresh = new uint8_t[total];
  if (cSize) std::memcpy(fresh, cBytes, cSize);
  // Reads the other buffer before the old block is freed, so appending a buffer to itself works.
  std::memcpy(fresh + cSize, other.cBytes, other.cSize);
  delete[] cBytes;
  cBytes = fresh;
  cSize = total;
}

void Data::print(std::ostream& os) const {
  char digits[3];
  for (uint32_t i = 0; i < cSize; ++i) {
    if (i != 0 && i % 4 == 0) os << ' ';
    if (i != 0 && i % 32 == 0) os << '\n';
    std::snprintf(digits, sizeof digits, "%02x", cBytes[i]);
    os << digits;
  }
  os << '\n';
}
