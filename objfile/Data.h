// An owned byte buffer: section contents and the linker's initialised-data table.
#pragma once

#include <cstdint>
#include <ostream>

class Data {
 public:
  Data() = default;
  Data(uint32_t size, const char* source);  // copies `size` bytes; reads nothing for 0
  explicit Data(uint32_t size);              // `size` zero bytes
  Data(const Data& other);
  Data(Data&& other) noexcept;
  ~Data();
  Data& operator=(const Data& other);
  Data& operator=(Data&& other) noexcept;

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
