// The hash of a symbol or macro name, for the assembler's tables of names.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace brevik {

// Names are short: eight bytes a step and one multiply each, inline, where the
// library's byte hash is a call that costs more than the probe it serves.
inline uint32_t NameHash(std::string_view name) {
  constexpr uint64_t kMultiplier = 0xBF58476D1CE4E5B9ull;
  const char* p = name.data();
  size_t n = name.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * kMultiplier;
    h ^= h >> 31;
  }
  // The last bytes without a loop: two four-byte reads that may overlap, or the
  // first, middle and last byte (the length is in `h` already).
  uint64_t tail = 0;
  if (n >= 4) {
    uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    tail = uint64_t(first) << 32 | last;
  } else if (n > 0) {
    tail = uint64_t(uint8_t(p[0])) << 16 | uint64_t(uint8_t(p[n / 2])) << 8 | uint8_t(p[n - 1]);
  }
  h = (h ^ tail) * kMultiplier;
  // The index takes the low bits: the high half, where every byte counts, is folded in.
  return uint32_t(h >> 32) ^ uint32_t(h);
}

// NameHash for the standard containers, which may then be searched by a view.
struct NameHasher {
  using is_transparent = void;
  size_t operator()(std::string_view name) const noexcept { return NameHash(name); }
};

}  // namespace brevik
