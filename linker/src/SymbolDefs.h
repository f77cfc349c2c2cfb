// The link's external definitions by name: entered in the order the link
// meets them, then put in name order once, a name taken by an earlier entry
// being refused. The entries live in one block with each name's first eight
// bytes kept beside it as a number, so a search mostly compares numbers in
// that block: a tree of copied names cost a node per definition and a cold
// node at each step of every search.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "objfile/Coff.h"

class SymbolDefs {
 public:
  // A name is viewed, not copied: its text must stay in place while the table is used.
  void add(std::string_view name, syment* definition);
  // Sorts the entries. Returns the place in entry order of the first one whose
  // name an earlier entry has, with that name in `repeated`; -1 when every name is new.
  long seal(std::string_view& repeated);
  // The definition of `name` (of the first entry of it); null when none. Only once sealed.
  syment* find(std::string_view name) const;
  bool empty() const { return fEntries.empty(); }
  size_t size() const { return fEntries.size(); }
  // Clears the table and gives its storage back.
  void release();

 private:
  struct Entry {
    uint64_t key;  // nameOrderKey of the name
    std::string_view name;
    syment* definition;
    uint32_t order;  // its place in entry order
  };
  std::vector<Entry> fEntries;
};
