/*
 * Holds the link's external definitions in one vector. `add` appends them unsorted. `seal` sorts
 * them by name key, name and entry order, and reports the earliest entry whose name was already
 * taken. `find` then binary-searches that sorted block, so it gives correct results only after
 * `seal`. `release` empties the vector and gives its storage back.
 */
#include "linker/src/SymbolDefs.h"

#include <algorithm>
#include <tuple>

#include "objfile/NameOrder.h"

void SymbolDefs::add(std::string_view name, syment* definition) {
  // The entry's place in entry order is the vector size before the push. `seal` uses it to keep
  // equal names in arrival order.
  fEntries.push_back({nameOrderKey(name), name, definition, static_cast<uint32_t>(fEntries.size())});
}

long SymbolDefs::seal(std::string_view& repeated) {
  std::sort(fEntries.begin(), fEntries.end(), [](const Entry& a, const Entry& b) {
    // With entry order as the last key, equal names stay in arrival order, so the entry `find`
    // reaches first is the first one entered.
    return std::tie(a.key, a.name, a.order) < std::tie(b.key, b.name, b.order);
  });
  long first = -1;
  // Equal names now sit side by side, so each entry is compared with the one before it. Any match
  // is a later repeat. The smallest order among the repeats is kept. Example: x(0), y(1), x(2),
  // y(3) sort to x0, x2, y1, y3. x2 sets `first` to 2, y3 is skipped since 3 >= 2, and the result
  // is 2 with "x".
  for (size_t i = 1; i < fEntries.size(); ++i) {
    const Entry& entry = fEntries[i];
    if (entry.key != fEntries[i - 1].key || entry.name != fEntries[i - 1].name) continue;
    if (first >= 0 && entry.order >= static_cast<uint32_t>(first)) continue;
    first = entry.order;
    repeated = entry.name;
  }
  return first;
}

syment* SymbolDefs::find(std::string_view name) const {
  const uint64_t key = nameOrderKey(name);
  auto at = std::lower_bound(fEntries.begin(), fEntries.end(), std::tie(key, name),
                             [](const Entry& e, const std::tuple<const uint64_t&, std::string_view&>& k) {
                               return std::tie(e.key, e.name) < k;
                             });
  // `lower_bound` may stop on another name or at the end, so the key and the name are both checked
  // again.
  return at != fEntries.end() && at->key == key && at->name == name ? at->definition : nullptr;
}

void SymbolDefs::release() { std::vector<Entry>().swap(fEntries); }
