// The case-insensitive hashed index over the names of the directive and
// instruction tables. Every label and mnemonic of every line is looked up in
// both passes, so a look-up neither copies nor upper-cases the key: it hashes
// the key's letters as upper case and compares in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "assembler/ToolBox.h"
#include "platform/Assert.h"

namespace brevik {

// Equal for two keys that are equal with their letters upper-cased: clearing
// bit 5 maps 'a'..'z' onto 'A'..'Z' (it also merges a few other pairs, which
// only costs a comparison). Only the length and the first, middle and last
// characters count: no loop, and the table names rarely share all four.
inline uint32_t UpperNameHash(std::string_view key) {
  const size_t n = key.size();
  if (n == 0) return 0;
  uint32_t h = (uint8_t(key[0]) & 0xDFu) | (uint8_t(key[n / 2]) & 0xDFu) << 8 |
               (uint8_t(key[n - 1]) & 0xDFu) << 16 | uint32_t(n) << 24;
  h *= 0x9E3779B1u;
  return h ^ (h >> 16);
}

// `key` with its letters upper-cased equals `name` (upper case, `key.size()` long).
inline bool EqualsUpper(std::string_view key, const char* name) {
  for (size_t i = 0; i < key.size(); ++i)
    if (platform::asciiUpper(key[i]) != name[i]) return false;
  return true;
}

// Names (upper case, unique) mapped to a value; found whatever the key's case.
// Open addressing with linear probing, at most half full.
template <typename Value>
class NameIndex {
 public:
  static constexpr size_t kLongestName = 31;

  // The value of `name` (1 to kLongestName characters), added as `Value{}` when absent.
  Value& Add(const char* name) {
    size_t length = std::strlen(name);
    KV_ASSERT(length >= 1 && length <= kLongestName);
    if (Value* found = Find(std::string_view(name, length))) return *found;
    if ((fEntries.size() + 1) * 2 > fSlots.size()) Grow();
    fEntries.push_back(Entry{name, uint32_t(length), Value{}});
    Place(UpperNameHash(std::string_view(name, length)), fEntries.size());
    if (length > fLongest) fLongest = length;
    fInitials[length] |= InitialBit(name[0]);
    return fEntries.back().Data;
  }

  // The value of the name that equals `key` with its letters upper-cased, or nullptr.
  [[gnu::always_inline]] const Value* Find(std::string_view key) const {
    // Most labels fail here: no name of their length begins with their letter.
    if (key.empty() || key.size() > fLongest || (fInitials[key.size()] & InitialBit(key[0])) == 0)
      return nullptr;
    uint32_t hash = UpperNameHash(key);
    for (size_t i = hash & (fSlots.size() - 1);; i = (i + 1) & (fSlots.size() - 1)) {
      const Slot& slot = fSlots[i];
      if (slot.Entry == 0) return nullptr;
      if (slot.Hash != hash) continue;
      const Entry& entry = fEntries[slot.Entry - 1];
      if (entry.Length == key.size() && EqualsUpper(key, entry.Name)) return &entry.Data;
    }
  }
  Value* Find(std::string_view key) {
    return const_cast<Value*>(static_cast<const NameIndex*>(this)->Find(key));
  }

 private:
  struct Slot {
    uint32_t Hash = 0;
    uint32_t Entry = 0;  // 1-based position in fEntries; 0: empty
  };
  struct Entry {
    const char* Name;
    uint32_t Length;
    Value Data;
  };

  // Bit 5 does not count, so 'a' and 'A' share a bit; other characters may share
  // one too, which only lets a key through to the hashed search.
  static uint32_t InitialBit(char c) { return uint32_t(1) << (uint8_t(c) & 0x1Fu); }

  void Place(uint32_t hash, size_t entry) {
    size_t i = hash & (fSlots.size() - 1);
    while (fSlots[i].Entry != 0) i = (i + 1) & (fSlots.size() - 1);
    fSlots[i] = Slot{hash, uint32_t(entry)};
  }

  void Grow() {
    fSlots.assign(fSlots.empty() ? 64 : fSlots.size() * 2, Slot{});
    for (size_t e = 0; e < fEntries.size(); ++e) {
      const Entry& entry = fEntries[e];
      Place(UpperNameHash(std::string_view(entry.Name, entry.Length)), e + 1);
    }
  }

  std::vector<Slot> fSlots;
  std::vector<Entry> fEntries;
  size_t fLongest = 0;
  // Per name length, the initials of the names of that length (InitialBit).
  std::array<uint32_t, kLongestName + 1> fInitials{};
};

}  // namespace brevik
