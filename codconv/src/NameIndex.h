// Names, viewed where they are kept, each with the position it was added at:
// open addressing over a power of two, bits of each name's hash in its slot.
// A search takes a probe in a table that stays in the cache, where the nodes
// of a map take a miss or three; the converter asks one for every source file
// and every section, and a standard hash map costs it a tenth more instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class NameIndex {
 public:
  // Empties the index, made ready for about `names` names.
  void clear(size_t names);

  // The position of `name`, and whether it is new: a new name takes the next
  // position, counted from 0.
  std::pair<uint32_t, bool> add(std::string_view name);

  // The position of `name`, if it was added.
  std::optional<uint32_t> find(std::string_view name) const;

  // Takes back the name just added, before any other is added.
  void removeLast();

  size_t size() const { return fNames.size(); }

 private:
  // A name's position plus one (0: empty), and the bits of its hash its
  // place in the table does not tell.
  struct Slot {
    uint32_t entry;
    uint32_t hash;
  };

  size_t slotOf(std::string_view name, size_t hash) const;
  void rebuild(size_t slots);

  std::vector<std::string_view> fNames;
  std::vector<Slot> fSlots;
  size_t fLastSlot = 0;
};
