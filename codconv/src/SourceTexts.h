// The texts of the source files a listing shows, one per name: a name listed
// again (a header every module includes) is listed from the text read first.
// The names are views, kept as they are given; each text stays in place while
// the table grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SourceTexts {
 public:
  // Empties the table, made ready for about `names` names.
  void clear(size_t names);

  // A file's text: a view of bytes kept elsewhere (by the reader that read
  // them), or of `owned` when they were read or changed here.
  struct Text {
    std::string_view bytes;
    std::string owned;
  };

  // The text kept under `name`, and whether the name is new; a new name gets
  // an empty text to fill.
  std::pair<Text*, bool> add(std::string_view name);

  // Takes back the name just added (its file could not be read), before any other.
  void removeLast();

 private:
  struct Entry {
    std::string_view name;
    Text text;
  };

  // A slot of the index: an entry's position plus one (0: empty), and bits of
  // its name's hash, so that a search compares only names likely equal.
  struct Slot {
    uint32_t entry;
    uint32_t hash;
  };

  size_t slotOf(std::string_view name, size_t hash) const;
  void index(size_t slots);

  std::deque<Entry> fEntries;
  // The index: open addressing over a power of two. A search takes a probe
  // in a table that stays in the cache, where the nodes of a map took a miss
  // or three per file.
  std::vector<Slot> fSlots;
  size_t fLastSlot = 0;
};
