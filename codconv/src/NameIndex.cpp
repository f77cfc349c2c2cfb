#include "codconv/src/NameIndex.h"

#include <bit>
#include <functional>

namespace {

size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
uint32_t tagOf(size_t hash) { return static_cast<uint32_t>(uint64_t(hash) >> 32); }

}  // namespace

void NameIndex::clear(size_t names) {
  fNames.clear();
  fNames.reserve(names);
  rebuild(std::bit_ceil(2 * names + 16));
}

// The slot that holds `name`, or the empty one where it would go.
size_t NameIndex::slotOf(std::string_view name, size_t hash) const {
  const size_t mask = fSlots.size() - 1;
  const uint32_t tag = tagOf(hash);
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& s = fSlots[slot];
    if (s.entry == 0 || (s.hash == tag && fNames[s.entry - 1] == name)) return slot;
  }
}

// With `slots` slots, a power of two, at least twice the names.
void NameIndex::rebuild(size_t slots) {
  fSlots.assign(slots, Slot{0, 0});
  for (size_t k = 0; k < fNames.size(); ++k) {
    const size_t hash = hashOf(fNames[k]);
    fSlots[slotOf(fNames[k], hash)] = {static_cast<uint32_t>(k + 1), tagOf(hash)};
  }
}

std::pair<uint32_t, bool> NameIndex::add(std::string_view name) {
  if (2 * (fNames.size() + 1) > fSlots.size()) rebuild(fSlots.empty() ? 16 : 2 * fSlots.size());
  const size_t hash = hashOf(name);
  fLastSlot = slotOf(name, hash);
  Slot& slot = fSlots[fLastSlot];
  if (slot.entry != 0) return {slot.entry - 1, false};
  fNames.push_back(name);
  slot = {static_cast<uint32_t>(fNames.size()), tagOf(hash)};
  return {slot.entry - 1, true};
}

std::optional<uint32_t> NameIndex::find(std::string_view name) const {
  if (fSlots.empty()) return std::nullopt;
  const Slot& slot = fSlots[slotOf(name, hashOf(name))];
  if (slot.entry == 0) return std::nullopt;
  return slot.entry - 1;
}

// The name just added ends its run of slots: emptying its slot leaves every
// other name where a search finds it.
void NameIndex::removeLast() {
  fSlots[fLastSlot] = Slot{0, 0};
  fNames.pop_back();
}
