// Drives the object file library from the command line so that tests see its
// real output and exit status (fatal reports end the process).
//   read FILE | verify FILE | copy IN OUT | names FILE | setname NAME
//   lib FILE | mklib OUT IN... | extract LIB MEMBER OUT
//   sections all|sections|whole FILE (reads keeping what is named, or all from the
//   file held in memory; prints the sections, and the section numbers on
//   standard error unless only the sections are kept)
#include <cstdio>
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

int sections(const std::string& keep, const std::string& path) {
  std::unique_ptr<Coff> coff;
  if (keep == "whole") {
    // The file held whole in memory first, as a library's members are.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 1;
    std::vector<uint8_t> bytes;
    Coff::readAll(f, bytes);
    std::fclose(f);
    coff = Coff::make(bytes, 0, path);
  } else {
    coff = Coff::make(path, keep == "all" ? Coff::Contents::all : Coff::Contents::sections);
  }
  if (!coff) return 1;
  if (keep != "sections") {
    for (const auto& [number, name] : coff->cScnNum) std::cerr << number << ' ' << name << '\n';
  }
  for (const auto& [name, h] : coff->cScnHdr) {
    std::cout << name << ": " << h.s_paddr << ' ' << h.s_vaddr << ' ' << h.s_size << ' '
              << h.s_scnptr << ' ' << h.s_relptr << ' ' << h.s_lnnoptr << ' ' << h.s_nreloc
              << ' ' << h.s_nlnno << ' ' << h.s_flags << '\n';
  }
  for (const auto& [name, data] : coff->cRawData) {
    std::cout << name << " =";
    for (uint32_t i = 0; i < data.size(); ++i) std::cout << ' ' << int(data.bytes()[i]);
    std::cout << '\n';
  }
  if (keep == "sections") {
    // Nothing else is kept.
    bool none = coff->cScnNum.empty() && coff->cRelocs.empty() && coff->cLineNums.empty() && coff->cSymTbl.empty() &&
                coff->cAuxKinds.empty() && coff->cStrTbl.empty();
    if (!none) return 3;
  }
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
  else if (cmd == "sections" && a.size() == 2) status = sections(a[0], a[1]);
  else if (cmd == "lib" && a.size() == 1) status = lib(a[0]);
  else if (cmd == "mklib" && a.size() >= 1) status = mklib(a);
  else if (cmd == "extract" && a.size() == 3) status = extract(a[0], a[1], a[2]);
  else return 2;
  Error::terminate(status);
}
