#include "librarian/Archiver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "objfile/ArFile.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/PathWalk.h"
#include "platform/RunFiles.h"

namespace {

using MemberList = std::list<std::unique_ptr<Coff>>;

// A library's members in file order, looked up by the names a command gives
// in time that does not grow with the library. Each keeps its position (its
// slot) while members are deleted, replaced or added at the end, in the
// library's own list. Only the names given are kept track of: a command on
// one member of thousands looks at each other one once.
class MemberSlots {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  MemberSlots(MemberList& members, const std::list<std::string>& names) : fMembers(members) {
    for (const std::string& name : names) {
      fByName.try_emplace(name, Named{npos, 0});
      fByName.try_emplace(plainMemberName(name), Named{npos, 0});
    }
    fSlots.reserve(members.size());
    fAsRead.assign(members.size(), true);
    for (auto member = members.begin(); member != members.end(); ++member) {
      auto named = fByName.find((*member)->cName);
      if (named != fByName.end() && named->second.count++ == 0) named->second.first = fSlots.size();
      fSlots.push_back(member);
    }
  }

  // The first member known by `name`: its stored name, or the plain file name of
  // what was given (members are stored without a directory).
  size_t find(const std::string& name) const {
    size_t at = first(name);
    return at != npos ? at : first(plainMemberName(name));
  }

  void append(std::unique_ptr<Coff> member) {
    enter(member->cName, fSlots.size());
    fMembers.push_back(std::move(member));
    fSlots.push_back(std::prev(fMembers.end()));
    fAsRead.push_back(false);
  }
  void replace(size_t slot, std::unique_ptr<Coff> member) {
    forget(slot);
    enter(member->cName, slot);
    *fSlots[slot] = std::move(member);
    fAsRead[slot] = false;
  }

  // Hands each member held, in the library's order, to `held` with its slot
  // and whether it is the member read there.
  template <class Held>
  void eachHeld(Held held) const {
    for (size_t slot = 0; slot < fSlots.size(); ++slot)
      if (fSlots[slot] != fMembers.end()) held(slot, **fSlots[slot], bool(fAsRead[slot]));
  }
  void erase(size_t slot) {
    forget(slot);
    fMembers.erase(fSlots[slot]);
    fSlots[slot] = fMembers.end();
  }

 private:
  // The members of a name given: how many, and the first.
  struct Named {
    size_t first;  // the first slot that holds one; npos while none does
    size_t count;
  };

  void enter(const std::string& name, size_t slot) {
    Named& named = fByName.try_emplace(name, Named{npos, 0}).first->second;
    named.first = named.count++ == 0 ? slot : std::min(named.first, slot);
  }

  // Takes the member in `slot` off its name.
  void forget(size_t slot) {
    const std::string& name = (*fSlots[slot])->cName;
    auto named = fByName.find(name);
    if (--named->second.count == 0) {
      named->second.first = npos;
    } else if (named->second.first == slot) {
      // A second member of the name, rare in a library, becomes the first.
      size_t next = slot + 1;
      while (fSlots[next] == fMembers.end() || (*fSlots[next])->cName != name) ++next;
      named->second.first = next;
    }
  }

  size_t first(const std::string& name) const {
    auto named = fByName.find(name);
    return named == fByName.end() ? npos : named->second.first;
  }

  MemberList& fMembers;
  std::vector<MemberList::iterator> fSlots;  // the list's end where deleted
  std::vector<char> fAsRead;                 // per slot: holds the member read there
  std::unordered_map<std::string, Named> fByName;
};

void reportNotMember(const std::string& name, const std::string& library) {
  Error::report(Error::ERROR, "Archiver",
                "'" + name + "' is not a member of library '" + library + "'.");
}

// Hands the slot of each member named to `found`; each missing one is
// reported. True when every name is a member.
template <class Found>
bool eachNamedMember(const MemberSlots& members, const std::list<std::string>& names,
                     const std::string& library, Found found) {
  bool all = true;
  for (const auto& name : names) {
    size_t slot = members.find(name);
    if (slot == MemberSlots::npos) {
      reportNotMember(name, library);
      all = false;
    } else {
      found(slot);
    }
  }
  return all;
}

// The library read and written in one run (a member replaced, or deleted) is
// one output of the run's list, which no member may be.
constexpr char kLibraryKind[] = "sarnic:library";

// An object file to be stored, known by its plain file name.
std::unique_ptr<Coff> readMember(const std::string& path) {
  std::unique_ptr<Coff> coff = Coff::make(path);
  if (!coff) return nullptr;
  coff->cName = plainMemberName(path);
  return coff;
}

// A member to extract: the file it is extracted to (empty where its name
// leaves none), that name as looked at in this folder and where it lands, and
// its own kind in the run's list, so that no two members land on one file
// while one named twice is written twice.
struct Extraction {
  Coff* member;
  std::string file;
  platform::PathWalk::Look look;
  std::optional<platform::FileIdentity> at;
  std::string kind;
};

// Each member chosen, with its file looked at once from this folder, held
// open: thousands of members are extracted at once, each written without a
// second look.
std::vector<Extraction> planExtraction(const std::vector<Coff*>& chosen, platform::PathWalk& here) {
  std::vector<Extraction> plan;
  std::map<Coff*, std::string> kinds;
  std::unordered_map<std::string, size_t> first;  // each file's first extraction
  for (Coff* member : chosen) {
    const std::string kind = "sarnic:member " + std::to_string(kinds.size());
    Extraction e{member, plainMemberName(member->cName), {}, std::nullopt, kinds.emplace(member, kind).first->second};
    if (!e.file.empty()) {
      const auto [earlier, isFirst] = first.emplace(e.file, plan.size());
      // A file written again is no longer what the look saw: its open walks anew.
      e.look = isFirst ? here.look(e.file) : platform::PathWalk::Look{e.file, ESTALE, {}};
      e.at = isFirst ? here.landingOf(e.look) : plan[earlier->second].at;
    }
    plan.push_back(std::move(e));
  }
  return plan;
}

// A member name from a library names the file it is extracted to only when a
// plain file name is left of it, so that nothing lands outside this directory,
// and when that file is not the library itself, which extract never changes.
// Before any member is reserved: the library is the one file of the run.
bool checkExtractable(const Extraction& e, const std::string& library) {
  std::string problem;
  if (e.file.empty())
    problem = "' has no plain file name to extract to.";
  else if (e.at && !platform::runFiles().clashOf(*e.at, e.file, e.kind).empty())
    problem = "' would be extracted over the library itself.";
  else
    return true;
  Error::report(Error::ERROR, "Archiver::cmdExtract()",
                "Member '" + e.member->cName + "' of library '" + library + problem);
  return false;
}

// False, with the error told, when two members chosen would be extracted to
// one file: two members of one name, or names that links make one file. A
// member named twice is one output.
bool reserveExtracted(const std::vector<Extraction>& plan) {
  for (const Extraction& e : plan) {
    if (!e.at) continue;  // its open tells why it cannot be written
    const std::string clash = platform::runFiles().clashOf(*e.at, e.file, e.kind);
    if (!clash.empty()) {
      Error::report(Error::ERROR, "Archiver::cmdExtract()", clash);
      return false;
    }
    platform::runFiles().addOutput(*e.at, e.file, e.kind);
  }
  return true;
}

bool extract(const Extraction& e, platform::PathWalk& here) {
  if (!Error::isQuiet()) std::printf("Extracting member '%s'.\n", e.member->cName.c_str());
  e.member->cName = e.file;
  platform::OutputFile out;
  return e.member->writeOpened(out, out.open(platform::toNativePath(e.file), here, e.look, e.kind, e.file));
}

// False, with the error told, when the library to be written is one of the
// object files read into it: told before either is read.
bool spareTheMembers(const std::string& library, const std::list<std::string>& members) {
  platform::PlannedFiles planned;
  for (const std::string& member : members) planned.input(member);
  const std::string clash = planned.output(library, library, kLibraryKind);
  if (clash.empty()) return true;
  Error::report(Error::ERROR, "Archiver", clash);
  return false;
}

// The external definitions of a library's members, taken as each member is
// read so that the member may go at once, their names in one buffer: a string
// and a set entry for each was most of the cost of a library's bookkeeping. A
// member with a name its string table lacks is kept whole: its names are
// looked up, and fail, where the check reaches it.
class Definitions {
 public:
  // Takes the names of `member`. False where one of them is lost: the member
  // is looked up whole at the check, and must live until then.
  bool take(const Coff& member) {
    const size_t text = fText.size(), names = fEnds.size();
    const bool whole = eachName(member, [&](std::string_view name) {
      fText += name;
      fEnds.push_back(fText.size());
    });
    if (!whole) {
      fText.resize(text);
      fEnds.resize(names);
      fWhole.push_back({names, &member});
    }
    fMemberEnds.push_back(fEnds.size());
    return whole;
  }

  // True when every member's names were taken: none is kept whole.
  bool complete() const { return fWhole.empty(); }

  // Adds the names of the `at`-th member taken to `names`, as views of this
  // object's own text.
  void namesOf(size_t at, std::vector<std::string_view>& names) const {
    for (size_t k = at == 0 ? 0 : fMemberEnds[at - 1]; k < fMemberEnds[at]; ++k) names.push_back(nameAt(k));
  }

  // Reports each second definition as the index of a whole read does, in the
  // same order; true when there is none. A member kept whole ends the run
  // where its lost name is looked up: before any name is checked where
  // `lookUpFirst`, as a whole read looks every name up first, else after the
  // names before it.
  bool check(bool lookUpFirst) const {
    std::vector<std::string_view> names;
    names.reserve(fEnds.size());
    for (size_t k = 0; k < fEnds.size(); ++k) names.push_back(nameAt(k));
    if (fWhole.empty()) return Archive::checkDefinitions(names);
    const Coff& whole = *fWhole.front().member;
    if (!lookUpFirst) {
      names.resize(fWhole.front().namesBefore);
      std::deque<std::string> found;  // its names before the lost one
      eachName(whole, [&](std::string_view name) { names.push_back(found.emplace_back(name)); });
      Archive::checkDefinitions(names);
    }
    Archive::forEachExtDefinition(whole, [](const std::string&) {});  // ends the run
    return false;
  }

 private:
  // Hands the name of each external definition of `member` to `take`, in
  // order, up to the first one its string table lacks; false at that one.
  template <class Take>
  static bool eachName(const Coff& member, Take&& take) {
    for (size_t i = 0; i < member.cSymTbl.size(); ++i) {
      if (i < member.cAuxKinds.size() && member.cAuxKinds[i] != AUX_NONE) continue;
      const syment& s = member.cSymTbl[i];
      if (!Coff::isExtDefinition(s)) continue;
      std::string_view name;
      if (!Coff::findName(s, member.cStrTbl, name)) return false;
      take(name);
    }
    return true;
  }

  std::string_view nameAt(size_t k) const {
    const size_t start = k == 0 ? 0 : fEnds[k - 1];
    return std::string_view(fText).substr(start, fEnds[k] - start);
  }

  struct Whole {
    size_t namesBefore;  // the names taken before it
    const Coff* member;
  };
  std::string fText;                // every name taken, one after another
  std::vector<size_t> fEnds;        // where each ends in fText
  std::vector<size_t> fMemberEnds;  // per member taken: the names taken up to its end
  std::vector<Whole> fWhole;
};

// Reads a library, handing each member to `keep` as it is read, and checks
// its names for a second definition as building its index would, after every
// name was looked up; false after a reported error. A member kept whole for
// its names ends the run at the check, before it is missed.
template <class Keep>
bool readChecked(const std::string& path, Keep keep, Definitions& definitions) {
  std::vector<std::unique_ptr<Coff>> whole;
  auto take = [&](std::unique_ptr<Coff> member) {
    if (definitions.take(*member))
      keep(member);
    else
      whole.push_back(std::move(member));
  };
  if (!Archive::read(path, take, {path, kLibraryKind})) return false;
  definitions.check(true);
  return true;
}

// A library read whole, its names checked as building its index would, and
// taken member by member in `definitions`. The index itself, which the file
// does not hold, is built only for its trace.
std::unique_ptr<Archive> readLibrary(const std::string& path, Definitions& definitions) {
  if (Debug("Archive::makeSymbols")) return Archive::make(path, {path, kLibraryKind});
  auto archive = std::make_unique<Archive>();
  archive->cName = path;
  auto keep = [&](std::unique_ptr<Coff>& member) { archive->cMembers.push_back(std::move(member)); };
  if (!readChecked(path, keep, definitions)) return nullptr;
  return archive;
}

// Writes the library once no name in it is defined twice, checked as one
// index of every name would check them. The file holds no index: one is made
// only for its trace.
bool rewrite(Archive& archive) {
  if (Debug("Archive::makeSymbols")) return archive.makeSymbols() && archive.write(kLibraryKind);
  Definitions definitions;
  for (const auto& member : archive.cMembers) definitions.take(*member);
  return definitions.check(true) && archive.write(kLibraryKind);
}

// As rewrite(archive), for a library read with readLibrary into `read` and
// edited through `slots`: the names of a member held as it was read are the
// ones taken then, and only the members put in are looked through.
bool rewrite(Archive& archive, const Definitions& read, const MemberSlots& slots) {
  if (Debug("Archive::makeSymbols")) return archive.makeSymbols() && archive.write(kLibraryKind);
  Definitions put;
  slots.eachHeld([&](size_t, const Coff& member, bool asRead) {
    if (!asRead) put.take(member);
  });
  // A member read whole ended the run at the read's check; one put in ends it here.
  if (!put.complete()) return put.check(true);
  std::vector<std::string_view> names;
  size_t taken = 0;
  slots.eachHeld([&](size_t slot, const Coff&, bool asRead) {
    if (asRead)
      read.namesOf(slot, names);
    else
      put.namesOf(taken++, names);
  });
  return Archive::checkDefinitions(names) && archive.write(kLibraryKind);
}

// The time stamps of a library's members are mostly one: each is written out once.
class DateText {
 public:
  const std::string& operator()(uint32_t date) {
    if (!fKnown || date != fDate) {
      fText = platform::ctimeText(date);
      fDate = date;
      fKnown = true;
    }
    return fText;
  }

 private:
  bool fKnown = false;
  uint32_t fDate = 0;
  std::string fText;
};

void printLine(const std::string& name, uint32_t size, const std::string& date) {
  std::printf("Member: %-25s  Size: %-6u Date: %s \n", ("'" + name + "'").c_str(),
              static_cast<unsigned>(size), date.c_str());
}

const char* commandName(int cmd) {
  static const char* const names[] = {"cmdCreate", "cmdList", "cmdDelete", "cmdReplace",
                                      "cmdExtract"};
  return cmd >= 0 && cmd < 5 ? names[cmd] : "undefined";
}

}  // namespace

std::string plainMemberName(const std::string& name) {
  auto cut = name.find_last_of("/\\:");
  std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
  if (plain == "." || plain == "..") return std::string();
  return plain;
}

bool Archiver::AddCommand(Command cmd, std::string archive, std::list<std::string> members,
                          std::string& error) {
  if (cHasCmd) {
    error.clear();
    return false;
  }
  cCmd = cmd;
  cArchive = std::move(archive);
  cMembers = std::move(members);
  cHasCmd = true;
  return true;
}

bool Archiver::run() {
  if (!cHasCmd) return false;
  platform::RunScope run;
  switch (cCmd) {
    case ArParserClient::cmdCreate:
      return cmdCreate();
    case ArParserClient::cmdList:
      return cmdList();
    case ArParserClient::cmdDelete:
      return cmdDelete();
    case ArParserClient::cmdReplace:
      return cmdReplace();
    case ArParserClient::cmdExtract:
      return cmdExtract();
  }
  return false;
}

bool Archiver::cmdCreate() {
  if (!spareTheMembers(cArchive, cMembers)) return false;
  cLibrary = std::make_unique<Archive>();
  Archive& archive = *cLibrary;
  archive.cName = cArchive;
  for (const auto& name : cMembers) {
    std::unique_ptr<Coff> coff = readMember(name);
    if (!coff) return false;
    archive.cMembers.push_back(std::move(coff));
  }
  if (Debug("Archiver::cmdCreate")) archive.print(std::cout);
  return rewrite(archive);
}

bool Archiver::cmdList() {
  // The traces of the index and of member sizes come as a whole read orders them.
  if (Debug("Archive::makeSymbols") || Debug("Coff::size")) return listWhole();
  // A member is dropped as soon as its line and its external names are taken:
  // two thousand members held at once cost a page fault every few of them.
  struct Line {
    std::string name;
    uint32_t size;
    uint32_t date;
  };
  std::vector<Line> listed;
  Definitions definitions;
  std::vector<std::unique_ptr<Coff>> whole;
  bool ok = Archive::read(cArchive, [&](std::unique_ptr<Coff> member) {
    listed.push_back({member->cName, member->size(), member->cFileHdr.f_timdat});
    if (!definitions.take(*member)) whole.push_back(std::move(member));
  });
  if (!ok) return false;
  definitions.check(false);
  if (Error::isQuiet()) return true;
  DateText date;
  for (const Line& line : listed) printLine(line.name, line.size, date(line.date));
  std::fflush(stdout);
  return true;
}

bool Archiver::listWhole() {
  Definitions definitions;
  std::unique_ptr<Archive> archive = readLibrary(cArchive, definitions);
  if (!archive) return false;
  if (Error::isQuiet()) return true;
  DateText date;
  for (const auto& member : archive->cMembers)
    printLine(member->cName, member->size(), date(member->cFileHdr.f_timdat));
  std::fflush(stdout);
  return true;
}

bool Archiver::cmdDelete() {
  Definitions definitions;
  cLibrary = readLibrary(cArchive, definitions);
  Archive* archive = cLibrary.get();
  if (!archive) return false;
  MemberSlots members(archive->cMembers, cMembers);
  bool ok = eachNamedMember(members, cMembers, cArchive, [&](size_t slot) { members.erase(slot); });
  return ok && rewrite(*archive, definitions, members);
}

bool Archiver::cmdReplace() {
  if (!spareTheMembers(cArchive, cMembers)) return false;
  Definitions definitions;
  cLibrary = readLibrary(cArchive, definitions);
  Archive* archive = cLibrary.get();
  if (!archive) return false;
  MemberSlots members(archive->cMembers, cMembers);
  for (const auto& name : cMembers) {
    std::unique_ptr<Coff> coff = readMember(name);
    if (!coff) return false;
    size_t found = members.find(name);
    if (found == MemberSlots::npos)
      members.append(std::move(coff));
    else
      members.replace(found, std::move(coff));
  }
  return rewrite(*archive, definitions, members);
}

namespace {

// The members an extraction takes, chosen as the library is read: every one,
// or the first known by each name given; any other goes as soon as it is read.
class Chosen {
 public:
  // The members taken go to the end of `kept`.
  Chosen(const std::list<std::string>& names, MemberList& kept) : fNames(names), fKept(kept) {
    fPlain.reserve(names.size());
    for (const std::string& name : names) fPlain.push_back(plainMemberName(name));
    for (const std::string& name : names) fFirst.emplace(name, MemberSlots::npos);
    for (const std::string& plain : fPlain) fFirst.emplace(plain, MemberSlots::npos);
  }

  // Keeps `member` (leaving it null) when it is chosen.
  void offer(std::unique_ptr<Coff>& member) {
    if (!fNames.empty()) {
      auto named = fFirst.find(member->cName);
      if (named == fFirst.end() || named->second != MemberSlots::npos) return;
      named->second = fAt.size();
    }
    fAt.push_back(member.get());
    fKept.push_back(std::move(member));
  }

  // The members chosen, in the order of the names given (a member named twice
  // comes twice); false after reporting each name that no member has. Known
  // by a name means by its stored name, or by the plain file name of what was
  // given (members are stored without a directory).
  bool inOrder(const std::string& library, std::vector<Coff*>& chosen) const {
    if (fNames.empty()) {
      chosen = fAt;
      return true;
    }
    bool all = true;
    auto plain = fPlain.begin();
    for (const std::string& name : fNames) {
      size_t kept = fFirst.at(name);
      if (kept == MemberSlots::npos) kept = fFirst.at(*plain);
      ++plain;
      if (kept == MemberSlots::npos) {
        reportNotMember(name, library);
        all = false;
      } else {
        chosen.push_back(fAt[kept]);
      }
    }
    return all;
  }

 private:
  const std::list<std::string>& fNames;
  std::vector<std::string> fPlain;  // the plain file name of each name given
  std::unordered_map<std::string_view, size_t> fFirst;  // a name -> the first member known by it in fAt
  MemberList& fKept;
  std::vector<Coff*> fAt;  // the members taken, in order
};

// Reads the library for an extraction, keeping the members chosen; false
// after a reported error. It needs no index of the library.
bool readForExtract(const std::string& path, Chosen& chosen) {
  if (Debug("Archive::makeSymbols")) {
    Definitions definitions;
    std::unique_ptr<Archive> archive = readLibrary(path, definitions);
    if (!archive) return false;
    for (auto& member : archive->cMembers) chosen.offer(member);
    return true;
  }
  Definitions definitions;
  return readChecked(path, [&](std::unique_ptr<Coff>& member) { chosen.offer(member); }, definitions);
}

}  // namespace

bool Archiver::cmdExtract() {
  cLibrary = std::make_unique<Archive>();
  Chosen members(cMembers, cLibrary->cMembers);
  if (!readForExtract(cArchive, members)) return false;
  std::vector<Coff*> chosen;
  if (!members.inOrder(cArchive, chosen)) return false;
  // Where the folder cannot be held, each member's open says why.
  platform::PathWalk here;
  here.walkFolder(".");
  const std::vector<Extraction> plan = planExtraction(chosen, here);
  bool ok = true;
  for (const Extraction& e : plan) ok = checkExtractable(e, cArchive) && ok;
  if (!ok || !reserveExtracted(plan)) return false;
  for (const Extraction& e : plan)
    if (!extract(e, here)) return false;
  return true;
}

void Archiver::print(std::ostream& os) const {
  os << "Archiver:\n  cCmd=" << commandName(cCmd) << "\n  cArchive=" << cArchive
     << "\n  cMembers=";
  for (const auto& m : cMembers) os << m << ' ';
  os << "\n  cHasCmd=" << (cHasCmd ? "true" : "false") << '\n';
}
