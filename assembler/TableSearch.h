// The case-insensitive hashed index over the names of the directive and
// instruction tables. Every label and mnemonic of every line is looked up in
// both passes, so a look-up neither copies nor upper-cases the key: it hashes
// the key's letters as upper case and compares in place.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/ToolBox.h"
#include "platform/Assert.h"

namespace brevik {

// Equal for two keys that are equal with their letters upper-cased: clearing
// bit 5 maps 'a'..'z' onto 'A'..'Z' (it also merges a few other pairs, which
// only costs a comparison). Only the length and the first, middle and last
// characters count: no loop, and the table names rarely share all four.
constexpr uint32_t UpperNameHash(std::string_view key) {
  const size_t n = key.size();
  if (n == 0) return 0;
  uint32_t h = (uint8_t(key[0]) & 0xDFu) | (uint8_t(key[n / 2]) & 0xDFu) << 8 |
               (uint8_t(key[n - 1]) & 0xDFu) << 16 | uint32_t(n) << 24;
  h *= 0x9E3779B1u;
  return h ^ (h >> 16);
}

// `key` with its letters upper-cased equals `name` (upper case, `key.size()` long).
constexpr bool EqualsUpper(std::string_view key, const char* name) {
  for (size_t i = 0; i < key.size(); ++i)
    if (platform::upperChar(key[i]) != name[i]) return false;
  return true;
}

// Names (upper case, unique) mapped to a value; found whatever the key's case.
// Open addressing with linear probing, at most half full. Its size is fixed by
// the most names it holds, so that the compiler builds the tables' indexes and a
// start of the assembler builds none.
template <typename Value, size_t Capacity>
class NameIndex {
 public:
  static constexpr size_t kLongestName = 31;

  // The value of `name` (1 to kLongestName characters), added as `Value{}` when absent.
  constexpr Value& Add(const char* name) {
    size_t length = std::char_traits<char>::length(name);
    KV_ASSERT(length >= 1 && length <= kLongestName);
    if (Value* found = Find(std::string_view(name, length))) return *found;
    KV_ASSERT(fCount < Capacity);
    fEntries[fCount++] = Entry{name, uint32_t(length), Value{}};
    Place(UpperNameHash(std::string_view(name, length)), fCount);
    if (length > fLongest) fLongest = length;
    fInitials[length] |= InitialBit(name[0]);
    return fEntries[fCount - 1].Data;
  }

  // The value of the name that equals `key` with its letters upper-cased, or nullptr.
  [[gnu::always_inline]] constexpr const Value* Find(std::string_view key) const {
    // Most labels fail here: no name of their length begins with their letter.
    if (key.empty() || key.size() > fLongest || (fInitials[key.size()] & InitialBit(key[0])) == 0)
      return nullptr;
    uint32_t hash = UpperNameHash(key);
    for (size_t i = hash & kMask;; i = (i + 1) & kMask) {
      const Slot& slot = fSlots[i];
      if (slot.Entry == 0) return nullptr;
      if (slot.Hash != hash) continue;
      const Entry& entry = fEntries[slot.Entry - 1];
      if (entry.Length == key.size() && EqualsUpper(key, entry.Name)) return &entry.Data;
    }
  }
  constexpr Value* Find(std::string_view key) {
    return const_cast<Value*>(static_cast<const NameIndex*>(this)->Find(key));
  }

 private:
  struct Slot {
    uint32_t Hash = 0;
    uint32_t Entry = 0;  // 1-based position in fEntries; 0: empty
  };
  struct Entry {
    const char* Name = nullptr;
    uint32_t Length = 0;
    Value Data{};
  };

  // At least one slot stays empty, so that a probe ends.
  static constexpr size_t kSlots = std::bit_ceil(2 * (Capacity + 1));
  static constexpr size_t kMask = kSlots - 1;

  // Bit 5 does not count, so 'a' and 'A' share a bit; other characters may share
  // one too, which only lets a key through to the hashed search.
  static constexpr uint32_t InitialBit(char c) { return uint32_t(1) << (uint8_t(c) & 0x1Fu); }

  constexpr void Place(uint32_t hash, size_t entry) {
    size_t i = hash & kMask;
    while (fSlots[i].Entry != 0) i = (i + 1) & kMask;
    fSlots[i] = Slot{hash, uint32_t(entry)};
  }

  std::array<Slot, kSlots> fSlots{};
  std::array<Entry, Capacity> fEntries{};
  size_t fCount = 0;
  size_t fLongest = 0;
  // Per name length, the initials of the names of that length (InitialBit).
  std::array<uint32_t, kLongestName + 1> fInitials{};
};

}  // namespace brevik
