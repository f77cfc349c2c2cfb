// The search of the libraries for the members that define what the link still
// references. The smallest name that is wanted, defined nowhere and found in a
// library is imported first, then the search starts over. A name is settled once:
// a library whose index promises a definition that its member lacks cannot make
// the search go round for ever, and a name no library defines is looked up once.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "objfile/ArFile.h"

class LibrarySearch {
 public:
  // A member to import: the wanted name, its library, the member as the library
  // holds it (`source`), and the module to link (the member itself, or a copy).
  struct Found {
    std::string_view name;
    const Archive* library = nullptr;
    const Coff* source = nullptr;
    std::unique_ptr<Coff> member;
  };

  // Over `libraries` in command order, whose indexes and members stay in place
  // while the search runs: a member found leaves its library.
  explicit LibrarySearch(const std::list<std::unique_ptr<Archive>>& libraries);

  // `module` joins the link: what it defines is no longer wanted, and what it
  // references and nothing defines yet is. It stays in place while the search runs.
  void take(Coff& module);
  // `name` is referenced; wanted unless it is already known.
  void want(std::string_view name);
  // The member that defines the smallest name still wanted; false when no
  // wanted name is left that a library defines.
  bool next(Found& found);

 private:
  enum class State : uint8_t { unreferenced, pending, defined, settled };
  struct Name {
    State state = State::unreferenced;
    const Archive* library = nullptr;
    const Coff* member = nullptr;
  };
  using Owner = std::pair<const Coff*, std::unique_ptr<Coff>*>;

  std::unique_ptr<Coff> release(const Coff* member);

  // Each name's state and the first library in command order that defines it,
  // keyed by views into the libraries' indexes and the modules' own tables. A
  // set per state and a table of suppliers, of copied names, were half of this
  // phase (tolvane's link lines).
  std::unordered_map<std::string_view, Name> fNames;
  // The wanted names, smallest first; one defined meanwhile is passed over.
  std::priority_queue<std::string_view, std::vector<std::string_view>, std::greater<>> fPending;
  // Each member's place in its library, in one list sorted by the member's address.
  std::vector<Owner> fOwners;
};
