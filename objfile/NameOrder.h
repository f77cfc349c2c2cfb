// Tables keyed by section, symbol and file names, in std::string's order (byte
// by byte, unsigned, a prefix first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

// std::less<std::string>, finding by any text.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept { return a < b; }
};

template <class T>
using NameMap = std::map<std::string, T, NameLess>;
using NameSet = std::set<std::string, NameLess>;

// The first eight bytes of a name, zero-padded, read as a big-endian number:
// keys that differ order their names as NameLess does, so a sort or search of
// tens of thousands of names (an executable's symbols and sections) mostly
// compares one number, not two strings.
inline uint64_t nameOrderKey(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < name.size() ? uint8_t(name[i]) : 0);
  return key;
}
