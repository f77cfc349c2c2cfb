// The search by halving over a table sorted by name in byte order, shared by the
// directive and instruction tables.
#pragma once

#include <span>
#include <string_view>

#include "assembler/ToolBox.h"

namespace brevik {

// Orders `key`, its letters upper-cased, against `name` as std::string compares
// bytes (unsigned, a proper prefix first), without an upper-cased copy of the key.
inline int CompareUpperKey(std::string_view key, const char* name) {
  size_t i = 0;
  for (; i < key.size() && name[i] != '\0'; ++i) {
    unsigned char a = static_cast<unsigned char>(UpperChar(key[i]));
    unsigned char b = static_cast<unsigned char>(name[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  if (i < key.size()) return 1;
  return name[i] == '\0' ? 0 : -1;
}

// The 1-based position of the row whose name equals `key` with its letters
// upper-cased, or 0. The rows' names are upper case.
template <typename Row, typename NameOf>
int SearchByName(std::span<const Row> table, std::string_view key, NameOf nameOf) {
  int low = 1;
  int high = int(table.size());
  while (low <= high) {
    int mid = (low + high) / 2;
    int order = CompareUpperKey(key, nameOf(table[size_t(mid - 1)]));
    if (order == 0) return mid;
    if (order < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return 0;
}

}  // namespace brevik
