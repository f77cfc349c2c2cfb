// The string table of a Coff: entries in offset order, texts in owned blocks.
#include <algorithm>
#include <cstring>

#include "objfile/CoffFile.h"

namespace {

// Texts entered one at a time share blocks of this size; a table read from a
// file gets one block of its exact size.
constexpr size_t kBlock = 4096;

}  // namespace

void Coff::StrTbl::Table::makeRoom(size_t bytes) {
  if (bytes <= room) return;
  // Left unset: pages are touched as texts fill them.
  std::unique_ptr<char[]>& block = first ? more.emplace_back() : first;
  block.reset(new char[bytes]);
  free = block.get();
  room = bytes;
}

std::string_view Coff::StrTbl::Table::keep(std::string_view text) {
  if (text.empty()) return std::string_view("", 0);  // a view with data: the text is there
  if (text.size() > room) makeRoom(std::max(kBlock, text.size()));
  std::memcpy(free, text.data(), text.size());
  std::string_view kept(free, text.size());
  free += text.size();
  room -= text.size();
  return kept;
}

Coff::StrTbl::StrTbl(std::initializer_list<value_type> entries) {
  for (const value_type& entry : entries) append(entry.first, entry.second);
}

Coff::StrTbl::const_iterator Coff::StrTbl::find(int32_t offset) const {
  const Entries& entries = view();
  auto it = std::lower_bound(entries.begin(), entries.end(), offset,
                             [](const value_type& e, int32_t key) { return e.first < key; });
  return it != entries.end() && it->first == offset ? it : entries.end();
}

void Coff::StrTbl::set(int32_t offset, std::string_view text) {
  Table& table = own();
  auto it = std::lower_bound(table.entries.begin(), table.entries.end(), offset,
                             [](const value_type& e, int32_t key) { return e.first < key; });
  if (it != table.entries.end() && it->first == offset) it->second = table.keep(text);
  else table.entries.insert(it, {offset, table.keep(text)});
}

void Coff::StrTbl::append(int32_t offset, std::string_view text) {
  Table& table = own();
  if (table.entries.empty() || table.entries.back().first < offset) {
    table.entries.emplace_back(offset, table.keep(text));
    return;
  }
  // Out of order: entered where it belongs, unless the offset is taken.
  if (find(offset) == end()) set(offset, text);
}

void Coff::StrTbl::reserve(size_t strings, size_t bytes) {
  Table& table = own();
  table.entries.reserve(table.entries.size() + strings);
  table.makeRoom(bytes);
}

Coff::StrTbl::Table& Coff::StrTbl::own() {
  if (!fTable) {
    fTable = std::make_shared<Table>();
  } else if (fTable.use_count() > 1) {
    auto copy = std::make_shared<Table>();
    size_t bytes = 0;
    for (const auto& [offset, text] : fTable->entries) bytes += text.size();
    copy->entries.reserve(fTable->entries.size());
    copy->makeRoom(bytes);
    for (const auto& [offset, text] : fTable->entries)
      copy->entries.emplace_back(offset, copy->keep(text));
    fTable = std::move(copy);
  }
  return *fTable;
}
