#include "librarian/Archiver.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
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

// A library's members in file order, looked up by name in time that does not
// grow with the library. A deleted member leaves an empty slot, so that every
// position stays put until the members are given back.
class MemberSlots {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  explicit MemberSlots(MemberList& members) {
    fSlots.reserve(members.size());
    for (auto& member : members) append(std::move(member));
    members.clear();
  }

  // The first member known by `name`: its stored name, or the plain file name of
  // what was given (members are stored without a directory).
  size_t find(const std::string& name) const {
    size_t at = first(name);
    return at != npos ? at : first(plainMemberName(name));
  }
  Coff* at(size_t slot) const { return fSlots[slot].get(); }
  size_t size() const { return fSlots.size(); }

  void append(std::unique_ptr<Coff> member) {
    fByName[member->cName].insert(fSlots.size());
    fSlots.push_back(std::move(member));
  }
  void replace(size_t slot, std::unique_ptr<Coff> member) {
    erase(slot);
    fByName[member->cName].insert(slot);
    fSlots[slot] = std::move(member);
  }
  void erase(size_t slot) {
    auto named = fByName.find(fSlots[slot]->cName);
    named->second.erase(slot);
    if (named->second.empty()) fByName.erase(named);
    fSlots[slot].reset();
  }

  // The members left, in order.
  void giveBack(MemberList& members) {
    for (auto& member : fSlots)
      if (member) members.push_back(std::move(member));
    fSlots.clear();
    fByName.clear();
  }

 private:
  size_t first(const std::string& name) const {
    auto named = fByName.find(name);
    return named == fByName.end() ? npos : *named->second.begin();
  }

  std::vector<std::unique_ptr<Coff>> fSlots;
  std::unordered_map<std::string, std::set<size_t>> fByName;  // slots in file order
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

std::unique_ptr<Archive> readLibrary(const std::string& path) {
  return Archive::make(path, {path, kLibraryKind});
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

bool rewrite(Archive& archive) { return archive.makeSymbols() && archive.write(kLibraryKind); }

// A listed member: its line, and where its external definitions end in the
// names taken; a member with a name its string table lacks is kept whole.
struct Listed {
  std::string name;
  uint32_t size;
  uint32_t date;
  size_t namesEnd;
  std::unique_ptr<Coff> whole;
};

// True when every external definition's name can be looked up.
bool allNamesFound(const Coff& member) {
  for (size_t i = 0; i < member.cSymTbl.size(); ++i) {
    if (i < member.cAuxKinds.size() && member.cAuxKinds[i] != AUX_NONE) continue;
    const syment& s = member.cSymTbl[i];
    if (Coff::isExtDefinition(s) && !Coff::hasName(s, member.cStrTbl)) return false;
  }
  return true;
}

// Reports each second definition as the index of a whole read does, in the same order.
void checkDefinitions(const std::vector<Listed>& listed, const std::vector<std::string>& names) {
  Archive::DefinitionCheck check;
  size_t at = 0;
  for (const Listed& line : listed) {
    for (; at < line.namesEnd; ++at) check.enter(names[at]);
    if (line.whole)
      Archive::forEachExtDefinition(*line.whole, [&](const std::string& name) { check.enter(name); });
  }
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
  Archive archive;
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
  std::vector<Listed> listed;
  std::vector<std::string> names;  // every member's external definitions, in order
  bool ok = Archive::read(cArchive, [&](std::unique_ptr<Coff> member) {
    Listed line{member->cName, member->size(), member->cFileHdr.f_timdat, 0, nullptr};
    if (allNamesFound(*member))
      Archive::forEachExtDefinition(*member, [&](std::string name) { names.push_back(std::move(name)); });
    else
      line.whole = std::move(member);  // its names are looked up, and fail, in index order
    line.namesEnd = names.size();
    listed.push_back(std::move(line));
  });
  if (!ok) return false;
  checkDefinitions(listed, names);
  if (Error::isQuiet()) return true;
  DateText date;
  for (const Listed& line : listed) printLine(line.name, line.size, date(line.date));
  std::fflush(stdout);
  return true;
}

bool Archiver::listWhole() {
  std::unique_ptr<Archive> archive = readLibrary(cArchive);
  if (!archive) return false;
  if (Error::isQuiet()) return true;
  DateText date;
  for (const auto& member : archive->cMembers)
    printLine(member->cName, member->size(), date(member->cFileHdr.f_timdat));
  std::fflush(stdout);
  return true;
}

bool Archiver::cmdDelete() {
  std::unique_ptr<Archive> archive = readLibrary(cArchive);
  if (!archive) return false;
  MemberSlots members(archive->cMembers);
  bool ok = eachNamedMember(members, cMembers, cArchive, [&](size_t slot) { members.erase(slot); });
  members.giveBack(archive->cMembers);
  return ok && rewrite(*archive);
}

bool Archiver::cmdReplace() {
  if (!spareTheMembers(cArchive, cMembers)) return false;
  std::unique_ptr<Archive> archive = readLibrary(cArchive);
  if (!archive) return false;
  MemberSlots members(archive->cMembers);
  for (const auto& name : cMembers) {
    std::unique_ptr<Coff> coff = readMember(name);
    if (!coff) return false;
    size_t found = members.find(name);
    if (found == MemberSlots::npos)
      members.append(std::move(coff));
    else
      members.replace(found, std::move(coff));
  }
  members.giveBack(archive->cMembers);
  return rewrite(*archive);
}

namespace {

// Extracting needs no index of the library: its names are only checked for a
// second definition, reported as building the index would, after every name
// was looked up.
std::unique_ptr<Archive> readForExtract(const std::string& path) {
  if (Debug("Archive::makeSymbols")) return readLibrary(path);
  auto archive = std::make_unique<Archive>();
  archive->cName = path;
  auto keep = [&](std::unique_ptr<Coff> member) { archive->cMembers.push_back(std::move(member)); };
  if (!Archive::read(path, keep, {path, kLibraryKind})) return nullptr;
  std::vector<std::string> names;
  for (const auto& member : archive->cMembers)
    Archive::forEachExtDefinition(*member, [&](std::string name) { names.push_back(std::move(name)); });
  Archive::DefinitionCheck check;
  for (const std::string& name : names) check.enter(name);
  return archive;
}

}  // namespace

bool Archiver::cmdExtract() {
  std::unique_ptr<Archive> archive = readForExtract(cArchive);
  if (!archive) return false;
  MemberSlots members(archive->cMembers);
  std::vector<Coff*> chosen;
  if (cMembers.empty()) {
    for (size_t i = 0; i < members.size(); ++i) chosen.push_back(members.at(i));
  } else if (!eachNamedMember(members, cMembers, cArchive,
                              [&](size_t slot) { chosen.push_back(members.at(slot)); })) {
    return false;
  }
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
