// Tables keyed by section, symbol and file names. The order is std::string's own
// (byte by byte, unsigned, a prefix first), so walks of a table see the names as
// before; only the comparison is done in place: the keys are short, and a call to
// the library compare for every step down a tree was a fifth of a link.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace name_order {

inline uint64_t load64(const unsigned char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);  // big-endian: integer order is byte order
}

inline uint32_t load32(const unsigned char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return __builtin_bswap32(v);
}

// <0, 0 or >0 as a is before, equal to or after b.
inline int compare(std::string_view a, std::string_view b) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(a.data());
  const auto* q = reinterpret_cast<const unsigned char*>(b.data());
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  // Words read big-endian compare as their bytes do. The last word of a run may
  // overlap the one before: the overlapped bytes are equal by then.
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t x = load64(p + i), y = load64(q + i);
      if (x != y) return x < y ? -1 : 1;
    }
    if (i != n) {
      uint64_t x = load64(p + n - 8), y = load64(q + n - 8);
      if (x != y) return x < y ? -1 : 1;
    }
  } else if (n >= 4) {
    uint32_t x = load32(p), y = load32(q);
    if (x != y) return x < y ? -1 : 1;
    x = load32(p + n - 4);
    y = load32(q + n - 4);
    if (x != y) return x < y ? -1 : 1;
  } else {
    for (size_t i = 0; i < n; ++i)
      if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace name_order

// A strict weak order equal to std::less<std::string>; finds take any text.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    return name_order::compare(a, b) < 0;
  }
};

template <class T>
using NameMap = std::map<std::string, T, NameLess>;
using NameSet = std::set<std::string, NameLess>;
