// An owned byte buffer: section contents and the linker's initialised-data table.
#pragma once

#include <cstdint>
#include <ostream>
#include <utility>

class Data {
 public:
  Data() = default;
  Data(uint32_t size, const char* source);  // copies `size` bytes; reads nothing for 0
  explicit Data(uint32_t size);              // `size` zero bytes
  Data(const Data& other);
  // Moves are inline: ranges and tables move their buffers around in bulk.
  Data(Data&& other) noexcept
      : cSize(std::exchange(other.cSize, 0)), cBytes(std::exchange(other.cBytes, nullptr)) {}
  ~Data() { delete[] cBytes; }
  Data& operator=(const Data& other);
  Data& operator=(Data&& other) noexcept {
    if (this != &other) {
      delete[] cBytes;
      cSize = std::exchange(other.cSize, 0);
      cBytes = std::exchange(other.cBytes, nullptr);
    }
    return *this;
  }

  uint8_t* bytes() const { return cBytes; }  // null when empty
  uint32_t size() const { return cSize; }

  // Own bytes followed by the other's; appending a buffer to itself doubles it.
  void append(const Data& other);

  // 32 bytes a line in groups of four, two lower-case digits a byte.
  void print(std::ostream& os) const;

 private:
  uint32_t cSize = 0;
  uint8_t* cBytes = nullptr;
};
