#include "codconv/src/SourceTexts.h"

#include <bit>
#include <functional>

namespace {
size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
// The bits of a hash that a slot keeps: those the slot's position does not tell.
uint32_t tagOf(size_t hash) { return static_cast<uint32_t>(uint64_t(hash) >> 32); }
}  // namespace

void SourceTexts::clear(size_t names) {
  fEntries.clear();
  index(std::bit_ceil(2 * names + 16));
}

// The slot that holds `name`, or the empty one where it would go.
size_t SourceTexts::slotOf(std::string_view name, size_t hash) const {
  const size_t mask = fSlots.size() - 1;
  const uint32_t tag = tagOf(hash);
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& s = fSlots[slot];
    if (s.entry == 0 || (s.hash == tag && fEntries[s.entry - 1].name == name)) return slot;
  }
}

// Rebuilds the index with `slots` slots, a power of two above the entries.
void SourceTexts::index(size_t slots) {
  fSlots.assign(slots, Slot{0, 0});
  for (size_t k = 0; k < fEntries.size(); ++k) {
    const size_t hash = hashOf(fEntries[k].name);
    fSlots[slotOf(fEntries[k].name, hash)] = {static_cast<uint32_t>(k + 1), tagOf(hash)};
  }
}

std::pair<SourceTexts::Text*, bool> SourceTexts::add(std::string_view name) {
  if (2 * (fEntries.size() + 1) > fSlots.size()) index(fSlots.empty() ? 16 : 2 * fSlots.size());
  const size_t hash = hashOf(name);
  fLastSlot = slotOf(name, hash);
  Slot& slot = fSlots[fLastSlot];
  if (slot.entry != 0) return {&fEntries[slot.entry - 1].text, false};
  fEntries.push_back({name, Text()});
  slot = {static_cast<uint32_t>(fEntries.size()), tagOf(hash)};
  return {&fEntries.back().text, true};
}

// The name just added ends its run of slots: emptying its slot leaves every
// other name where a search finds it.
void SourceTexts::removeLast() {
  fSlots[fLastSlot] = Slot{0, 0};
  fEntries.pop_back();
}
