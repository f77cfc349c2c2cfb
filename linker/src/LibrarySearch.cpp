/*
 * The library search works in three parts. The constructor records, for every symbol in any
 * library index, the library and member that define it, and it sorts all members by address. take
 * and want mark names as defined or wanted. next pops the smallest wanted name, settles it, and
 * hands out the member that defines it, moved out of its library or else copied.
 */
#include "linker/src/LibrarySearch.h"

#include <algorithm>
#include <functional>

#include "linker/src/LinkerDetail.h"

namespace {

// Compares pointers with std::less, which gives a total order where a raw < does not; sort and
// lower_bound must share this order.
bool byAddress(const std::pair<const Coff*, std::unique_ptr<Coff>*>& a,
               const std::pair<const Coff*, std::unique_ptr<Coff>*>& b) {
  return std::less<const Coff*>()(a.first, b.first);
}

}  // namespace

LibrarySearch::LibrarySearch(const std::list<std::unique_ptr<Archive>>& libraries) {
  // Made at about their final sizes: no rehash on the way.
  size_t symbols = 0, members = 0;
  for (const auto& library : libraries) {
    symbols += library->cSymbols.size();
    members += library->cMembers.size();
  }
  fNames.reserve(symbols);
  for (const auto& library : libraries)
    for (const auto& [symbol, member] : library->cSymbols)
      fNames.try_emplace(symbol, Name{State::unreferenced, library.get(), member});
  fOwners.reserve(members);
  for (const auto& library : libraries)
    for (auto& member : library->cMembers) fOwners.emplace_back(member.get(), &member);
  std::sort(fOwners.begin(), fOwners.end(), byAddress);
}

void LibrarySearch::want(std::string_view name) {
  // operator[] enters an unknown name as unreferenced with no library. Such a name is still queued
  // once, then settled in next without a result.
  Name& entry = fNames[name];
  // Only unreferenced names are queued, so each name enters fPending at most once.
  if (entry.state != State::unreferenced) return;
  entry.state = State::pending;
  fPending.push(name);
}

void LibrarySearch::take(Coff& module) {
  linker_detail::forEachPrimary(module, [&](const syment& s, size_t) {
    // A definition overrides a pending state; next then skips the name when it reaches the top.
    if (Coff::isExtDefinition(s))
      fNames[linker_detail::nameOf(s, module.cStrTbl)].state = State::defined;
    else if (Coff::isExtReference(s))
      want(linker_detail::nameOf(s, module.cStrTbl));
  });
}

bool LibrarySearch::next(Found& found) {
  while (!fPending.empty()) {
    const std::string_view name = fPending.top();
    fPending.pop();
    Name& entry = fNames.at(name);
    if (entry.state != State::pending) continue;
    entry.state = State::settled;
    // A name no library defines is settled here with nothing to import, so it is never queued
    // again.
    if (entry.library == nullptr) continue;
    found.name = name;
    found.library = entry.library;
    found.source = entry.member;
    found.member = release(entry.member);
    return true;
  }
  return false;
}

// The member taken out of its library; a copy when it has left already, which
// only an index that promises what its member lacks can bring about.
std::unique_ptr<Coff> LibrarySearch::release(const Coff* member) {
  // The search key has a null second half, which byAddress ignores. Once a member has been moved
  // out, its slot's pointer is null, so a later request for it gets a copy.
  auto slot = std::lower_bound(fOwners.begin(), fOwners.end(), Owner(member, nullptr), byAddress);
  if (slot != fOwners.end() && slot->first == member && *slot->second) return std::move(*slot->second);
  return std::make_unique<Coff>(*member);
}
