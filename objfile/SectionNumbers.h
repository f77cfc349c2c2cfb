// A file's section numbers and the names they stand for: the entries in one
// vector in number order, with the operations of a std::map that the tools
// use. An executable of thousands of sections kept them in a tree, a node of
// 80 bytes and an allocation for each, every page of them a fault when first
// touched. Numbers are almost always 1 to n: a number is
// looked for at its own place first. As with any vector, an insert or erase
// moves the entries after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

class SectionNumbers {
 public:
  using key_type = int32_t;
  using mapped_type = std::string;
  using value_type = std::pair<int32_t, std::string>;
  using Entries = std::vector<value_type>;
  using iterator = Entries::iterator;
  using const_iterator = Entries::const_iterator;

  SectionNumbers() = default;
  // Of entries with one number the first is kept.
  SectionNumbers(std::initializer_list<value_type> entries) {
    for (const auto& e : entries) emplace_hint(end(), e.first, e.second);
  }

  iterator begin() { return fEntries.begin(); }
  iterator end() { return fEntries.end(); }
  const_iterator begin() const { return fEntries.begin(); }
  const_iterator end() const { return fEntries.end(); }
  Entries::const_reverse_iterator rbegin() const { return fEntries.rbegin(); }
  Entries::const_reverse_iterator rend() const { return fEntries.rend(); }
  size_t size() const { return fEntries.size(); }
  bool empty() const { return fEntries.empty(); }
  void clear() { fEntries.clear(); }
  void reserve(size_t n) { fEntries.reserve(n); }
  void swap(SectionNumbers& other) noexcept { fEntries.swap(other.fEntries); }

  iterator find(int32_t number) {
    auto at = lowerBound(number);
    return at != end() && at->first == number ? at : end();
  }
  const_iterator find(int32_t number) const { return const_cast<SectionNumbers*>(this)->find(number); }
  size_t count(int32_t number) const { return find(number) != end() ? 1 : 0; }

  // The name of `number`, made empty when there is none.
  std::string& operator[](int32_t number) { return emplaceAt(lowerBound(number), number, std::string())->second; }

  // `hint` is where the entry is expected (end() for one after every other).
  template <class V>
  iterator insert_or_assign(const_iterator hint, int32_t number, V&& name) {
    auto at = placeOf(hint, number);
    if (at != end() && at->first == number) {
      at->second = std::forward<V>(name);
      return at;
    }
    return fEntries.emplace(at, number, std::forward<V>(name));
  }
  // An existing entry is kept as it is.
  template <class V>
  iterator emplace_hint(const_iterator hint, int32_t number, V&& name) {
    return emplaceAt(placeOf(hint, number), number, std::forward<V>(name));
  }

  size_t erase(int32_t number) {
    auto at = find(number);
    if (at == end()) return 0;
    fEntries.erase(at);
    return 1;
  }

  friend bool operator==(const SectionNumbers& a, const SectionNumbers& b) { return a.fEntries == b.fEntries; }

 private:
  iterator lowerBound(int32_t number) {
    // Numbers 1 to n stand at their own places.
    if (number >= 1 && size_t(number) <= fEntries.size() && fEntries[size_t(number) - 1].first == number)
      return begin() + (number - 1);
    if (fEntries.empty() || fEntries.back().first < number) return end();
    return std::lower_bound(begin(), end(), number, [](const value_type& e, int32_t n) { return e.first < n; });
  }

  // Where `number` belongs, trying `hint` first.
  iterator placeOf(const_iterator hint, int32_t number) {
    auto at = begin() + (hint - fEntries.cbegin());
    const bool afterPrevious = at == begin() || std::prev(at)->first < number;
    const bool beforeNext = at == end() || !(at->first < number);
    return afterPrevious && beforeNext ? at : lowerBound(number);
  }

  template <class V>
  iterator emplaceAt(iterator at, int32_t number, V&& name) {
    if (at != end() && at->first == number) return at;
    return fEntries.emplace(at, number, std::forward<V>(name));
  }

  Entries fEntries;
};
