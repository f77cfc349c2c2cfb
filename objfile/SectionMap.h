// A table of a file's sections by name: the entries in one vector, in name
// order (NameLess), with the operations of a std::map that the tools use.
// An executable of thousands of sections kept them in four trees of nodes, a
// few hundred bytes a section, each page of them a fault when first touched.
// As with any vector, an insert or erase moves the entries after it: a pointer
// or iterator into the table holds only until the table next changes. Entries
// made in name order go last, found without a search.
#pragma once

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objfile/NameOrder.h"

template <class T>
class SectionMap {
 public:
  using mapped_type = T;
  using value_type = std::pair<std::string, T>;
  using Entries = std::vector<value_type>;
  using iterator = typename Entries::iterator;
  using const_iterator = typename Entries::const_iterator;

  iterator begin() { return fEntries.begin(); }
  iterator end() { return fEntries.end(); }
  const_iterator begin() const { return fEntries.begin(); }
  const_iterator end() const { return fEntries.end(); }
  size_t size() const { return fEntries.size(); }
  bool empty() const { return fEntries.empty(); }
  void clear() { fEntries.clear(); }
  void reserve(size_t n) { fEntries.reserve(n); }
  void swap(SectionMap& other) noexcept { fEntries.swap(other.fEntries); }

  iterator find(std::string_view name) {
    // The few sections of a library member are found sooner one by one: each
    // name is measured before its text is compared.
    if (fEntries.size() <= kFew) {
      auto at = begin();
      while (at != end() && at->first != name) ++at;
      return at;
    }
    auto at = lowerBound(name);
    return at != end() && at->first == name ? at : end();
  }
  const_iterator find(std::string_view name) const {
    return const_cast<SectionMap*>(this)->find(name);
  }
  size_t count(std::string_view name) const { return find(name) != end() ? 1 : 0; }

  T& at(std::string_view name) {
    auto it = find(name);
    if (it == end()) throw std::out_of_range("SectionMap::at");
    return it->second;
  }
  const T& at(std::string_view name) const { return const_cast<SectionMap*>(this)->at(name); }

  // The entry of `name`, made with a default value when there is none.
  T& operator[](std::string_view name) { return emplaceAt(lowerBound(name), name, T())->second; }

  // `hint` is where the entry is expected (end() for one after every other).
  template <class V>
  iterator insert_or_assign(const_iterator hint, std::string_view name, V&& value) {
    auto at = placeOf(hint, name);
    if (at != end() && at->first == name) {
      at->second = std::forward<V>(value);
      return at;
    }
    return fEntries.emplace(at, std::string(name), std::forward<V>(value));
  }
  // An existing entry is kept as it is.
  template <class V>
  iterator emplace_hint(const_iterator hint, std::string_view name, V&& value) {
    return emplaceAt(placeOf(hint, name), name, std::forward<V>(value));
  }

  iterator erase(const_iterator at) { return fEntries.erase(at); }

  // Erases every entry for which `drop(entry)` holds, moving the others once.
  template <class Drop>
  void eraseIf(Drop&& drop) {
    fEntries.erase(std::remove_if(fEntries.begin(), fEntries.end(), drop), fEntries.end());
  }

  // Enters or replaces each of `entries` as operator[] one by one would (of two
  // of one name the later wins), moving the table's entries once instead of once
  // an entry: many names that fall between the existing ones made a link of
  // thousands of sections grow with their square.
  void assignAll(Entries entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const value_type& a, const value_type& b) { return NameLess()(a.first, b.first); });
    Entries added;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i + 1 < entries.size() && entries[i + 1].first == entries[i].first) continue;
      if (auto at = find(entries[i].first); at != end())
        at->second = std::move(entries[i].second);
      else
        added.push_back(std::move(entries[i]));
    }
    if (added.empty()) return;
    Entries merged;
    merged.reserve(fEntries.size() + added.size());
    std::merge(std::make_move_iterator(fEntries.begin()), std::make_move_iterator(fEntries.end()),
               std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()),
               std::back_inserter(merged),
               [](const value_type& a, const value_type& b) { return NameLess()(a.first, b.first); });
    fEntries.swap(merged);
  }

  friend bool operator==(const SectionMap& a, const SectionMap& b) { return a.fEntries == b.fEntries; }

 private:
  static constexpr size_t kFew = 4;

  iterator lowerBound(std::string_view name) {
    // Entries are mostly looked up and added in name order: the last one first.
    if (fEntries.empty() || NameLess()(fEntries.back().first, name)) return end();
    return std::lower_bound(begin(), end(), name,
                            [](const value_type& e, std::string_view n) { return NameLess()(e.first, n); });
  }

  // Where `name` belongs, trying `hint` first.
  iterator placeOf(const_iterator hint, std::string_view name) {
    auto at = begin() + (hint - fEntries.cbegin());
    const bool afterPrevious = at == begin() || NameLess()(std::prev(at)->first, name);
    const bool beforeNext = at == end() || !NameLess()(at->first, name);
    return afterPrevious && beforeNext ? at : lowerBound(name);
  }

  template <class V>
  iterator emplaceAt(iterator at, std::string_view name, V&& value) {
    if (at != end() && at->first == name) return at;
    return fEntries.emplace(at, std::string(name), std::forward<V>(value));
  }

  Entries fEntries;
};
