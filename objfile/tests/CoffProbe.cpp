// Drives the object file library from the command line so that tests see its
// real output and exit status (fatal reports end the process).
//   read FILE | verify FILE | copy IN OUT | names FILE | setname NAME
//   lib FILE | mklib OUT IN... | extract LIB MEMBER OUT
#include <iostream>
#include <string>
#include <vector>

#include "objfile/ArFile.h"
#include "objfile/UtError.h"
#include "platform/Path.h"

namespace {

int read(const std::string& path) { return Coff::make(path) ? 0 : 1; }

int verify(const std::string& path) {
  auto coff = Coff::make(path);
  return coff && coff->verify() ? 0 : 1;
}

int copy(const std::string& in, const std::string& out) {
  auto coff = Coff::make(in);
  if (!coff) return 1;
  coff->cName = out;
  return coff->write() ? 0 : 1;
}

int names(const std::string& path) {
  auto coff = Coff::make(path);
  if (!coff) return 1;
  for (size_t i = 0; i < coff->cSymTbl.size(); ++i)
    if (coff->cAuxKinds[i] == AUX_NONE)
      std::cout << Coff::getName(coff->cSymTbl[i], coff->cStrTbl) << '\n';
  return 0;
}

int setname(const std::string& name) {
  scnhdr h{};
  Coff::setName(h, Coff::StrTbl{{4, "something_else"}}, name);
  return 0;
}

int lib(const std::string& path) {
  auto archive = Archive::make(path);
  if (!archive) return 1;
  for (const auto& m : archive->cMembers)
    std::cout << m->cName << ' ' << m->cFileHdr.f_timdat << ' ' << m->size() << '\n';
  for (const auto& [symbol, member] : archive->cSymbols)
    std::cout << symbol << " -> " << member->cName << '\n';
  return 0;
}

int mklib(const std::vector<std::string>& args) {
  Archive archive;
  archive.cName = args[0];
  for (size_t i = 1; i < args.size(); ++i) {
    auto coff = Coff::make(args[i]);
    if (!coff) return 1;
    coff->cName = platform::fileNameOf(args[i]);
    archive.cMembers.push_back(std::move(coff));
  }
  if (!archive.makeSymbols()) return 1;
  return archive.write() ? 0 : 1;
}

int extract(const std::string& path, const std::string& member, const std::string& out) {
  auto archive = Archive::make(path);
  if (!archive) return 1;
  for (const auto& m : archive->cMembers) {
    if (m->cName != member) continue;
    Coff copy(*m);
    copy.cName = out;
    return copy.write() ? 0 : 1;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.empty()) return 2;
  std::string cmd = a[0];
  a.erase(a.begin());
  int status = 2;
  if (cmd == "read" && a.size() == 1) status = read(a[0]);
  else if (cmd == "verify" && a.size() == 1) status = verify(a[0]);
  else if (cmd == "copy" && a.size() == 2) status = copy(a[0], a[1]);
  else if (cmd == "names" && a.size() == 1) status = names(a[0]);
  else if (cmd == "setname" && a.size() == 1) status = setname(a[0]);
  else if (cmd == "lib" && a.size() == 1) status = lib(a[0]);
  else if (cmd == "mklib" && a.size() >= 1) status = mklib(a);
  else if (cmd == "extract" && a.size() == 3) status = extract(a[0], a[1], a[2]);
  else return 2;
  Error::terminate(status);
}
