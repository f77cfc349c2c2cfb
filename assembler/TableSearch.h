// The search by halving over a table sorted by name in byte order, shared by the
// directive and instruction tables.
#pragma once

#include <span>
#include <string>

namespace brevik {

// The 1-based position of the row whose name equals `key` exactly, or 0.
template <typename Row, typename NameOf>
int SearchByName(std::span<const Row> table, const std::string& key, NameOf nameOf) {
  int low = 1;
  int high = int(table.size());
  while (low <= high) {
    int mid = (low + high) / 2;
    // std::string compares bytes as unsigned char, a proper prefix first.
    int order = key.compare(nameOf(table[size_t(mid - 1)]));
    if (order == 0) return mid;
    if (order < 0)
      high = mid - 1;
    else
      low = mid + 1;
  }
  return 0;
}

}  // namespace brevik
