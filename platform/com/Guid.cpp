#include "platform/com/Guid.h"

#include <cstdint>

namespace com {

// Digit by digit rather than through printf's format parser: a batch run
// formats the class it creates (the start-up line of bench/stimulus.py).
std::string formatGuid(const GUID& g) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "{00000000-0000-0000-0000-000000000000}";
  auto put = [&](size_t at, uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[at + static_cast<size_t>(i)] = kDigits[value & 0xF];
  };
  put(1, g.Data1, 8);
  put(10, g.Data2, 4);
  put(15, g.Data3, 4);
  put(20, g.Data4[0], 2);
  put(22, g.Data4[1], 2);
  for (size_t i = 2; i < 8; ++i) put(25 + 2 * (i - 2), g.Data4[i], 2);
  return text;
}

}  // namespace com
