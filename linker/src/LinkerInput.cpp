// The first phases of a link: object files, libraries and the library members
// that define what the modules still reference.
#include <algorithm>
#include <functional>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "linker/src/Linker.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "platform/Path.h"
#include "platform/TraceOutput.h"

namespace {

bool readable(const std::string& path) {
  return platform::fileExists(platform::resolveExisting(platform::toNativePath(path)));
}

}  // namespace

std::string Linker::findFile(const std::string& name, bool searchCurrentDir) const {
  // A name with a directory part is taken as it stands.
  if (platform::lastSeparator(name) != std::string::npos) return readable(name) ? name : "";
  std::list<std::string> dirs;
  if (searchCurrentDir) dirs.push_back(".");
  dirs.insert(dirs.end(), cLibPath.begin(), cLibPath.end());
  for (const auto& dir : dirs) {
    std::string candidate = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
    if (readable(candidate)) return candidate;
  }
  return "";
}

bool Linker::buildCoffs(std::string& error) {
  if (cObjectFile.empty()) {
    error = "no input object files specified.";
    return false;
  }
  for (auto& name : cObjectFile) {
    std::string found = findFile(name, true);
    if (found.empty()) {
      error = "could not find file '" + name + "'.";
      return false;
    }
    name = found;
  }
  for (const auto& name : cObjectFile) {
    std::unique_ptr<Coff> module = Coff::make(platform::toNativePath(name));
    if (!module) return false;
    module->cName = name;
    if (!module->verify()) return false;
    cCoff.push_back(std::move(module));
  }
  return true;
}

bool Linker::buildLibs(std::string& error) {
  for (auto& name : cLibraryFile) {
    std::string found = findFile(name, false);
    if (found.empty()) {
      error = "could not find file '" + name + "'.";
      return false;
    }
    name = found;
  }
  for (const auto& name : cLibraryFile) {
    std::unique_ptr<Archive> library = Archive::make(platform::toNativePath(name));
    if (!library) return false;
    library->cName = name;
    // Checked while the members just read are still in the cache: by the time
    // a link of thousands is imported they were not (tolvane's growth line).
    // A faulty member is told of only if it is imported.
    for (const auto& member : library->cMembers)
      if (!member->isSound()) cUnsoundMembers.push_back(member.get());
    cArchives.push_back(std::move(library));
  }
  return true;
}

bool Linker::importLibraryMembers(std::string& /*error*/) {
  // The smallest name that is referenced, defined nowhere and found in a library
  // is imported first, then the search starts over; the state of each name is
  // kept up to date as members arrive instead of being rebuilt over every module.
  // A member is taken once per name, and a name no library defines is looked up
  // once: a library whose index promises a definition that its member lacks
  // cannot make the search go round for ever.
  // One table holds each name's state and the first library in command order
  // that defines it, keyed by views into the libraries' indexes and the modules'
  // own tables, which stay in place while the search runs; the wanted names wait
  // in a heap, smallest first, and one that has found a definition meanwhile is
  // passed over when it comes up. A set per state and a table of suppliers, of
  // copied names, were half of this phase (tolvane's link lines).
  enum class State : uint8_t { unreferenced, pending, defined, settled };
  struct Name {
    State state = State::unreferenced;
    const Archive* library = nullptr;
    const Coff* member = nullptr;
  };
  std::unordered_map<std::string_view, Name> names;
  std::priority_queue<std::string_view, std::vector<std::string_view>, std::greater<>> pending;
  // Made at about its final size: no rehash on the way.
  size_t symbols = 0, members = 0;
  for (const auto& library : cArchives) {
    symbols += library->cSymbols.size();
    members += library->cMembers.size();
  }
  names.reserve(symbols);
  for (const auto& library : cArchives)
    for (const auto& [symbol, member] : library->cSymbols)
      names.try_emplace(symbol, Name{State::unreferenced, library.get(), member});
  auto take = [&](Coff& module) {
    linker_detail::forEachPrimary(module, [&](const syment& s, size_t) {
      if (Coff::isExtDefinition(s)) {
        names[linker_detail::nameOf(s, module.cStrTbl)].state = State::defined;
      } else if (Coff::isExtReference(s)) {
        const std::string_view name = linker_detail::nameOf(s, module.cStrTbl);
        Name& entry = names[name];
        if (entry.state != State::unreferenced) return;
        entry.state = State::pending;
        pending.push(name);
      }
    });
  };
  for (const auto& module : cCoff) take(*module);
  // A member leaves its library when it is imported (the libraries serve only this
  // search); one wanted again, were that possible, would be copied. Its place is
  // found by its address in one sorted list.
  std::vector<std::pair<const Coff*, std::unique_ptr<Coff>*>> owner;
  owner.reserve(members);
  for (const auto& library : cArchives)
    for (auto& member : library->cMembers) owner.emplace_back(member.get(), &member);
  auto byAddress = [](const auto& a, const auto& b) { return std::less<const Coff*>()(a.first, b.first); };
  std::sort(owner.begin(), owner.end(), byAddress);
  const bool trace = static_cast<bool>(Debug("Linker::importLibraryMembers"));
  while (!pending.empty()) {
    const std::string_view name = pending.top();
    pending.pop();
    Name& entry = names.at(name);
    if (entry.state != State::pending) continue;
    entry.state = State::settled;
    if (entry.library == nullptr) continue;
    const Archive& library = *entry.library;
    const Coff* source = entry.member;
    std::unique_ptr<Coff> member;
    auto slot = std::lower_bound(owner.begin(), owner.end(),
                                 std::pair<const Coff*, std::unique_ptr<Coff>*>(source, nullptr), byAddress);
    if (slot != owner.end() && slot->first == source && *slot->second)
      member = std::move(*slot->second);
    else
      member = std::make_unique<Coff>(*source);
    // A member is checked as an object file is: the later phases rely on it.
    if (std::find(cUnsoundMembers.begin(), cUnsoundMembers.end(), source) != cUnsoundMembers.end() &&
        !member->verify())
      return false;
    if (trace)
      platform::traceOutput() << "Linker::importLibraryMembers() - imported library '"
                              << library.cName << "', member '" << member->cName << "' for symbol '"
                              << name << "'.\n";
    cCoff.push_back(std::move(member));
    take(*cCoff.back());
  }
  return true;
}
