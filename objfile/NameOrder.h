// Tables keyed by section, symbol and file names, in std::string's order (byte
// by byte, unsigned, a prefix first).
#pragma once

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
