#include "stimulus/host/ProgramSymbols.h"

#include <set>

#include "codfile/Cod.h"
#include "objfile/CoffFile.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace stimhost {

namespace {

bool hasCodExtension(const std::string& path) {
  auto dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return false;
  return platform::equalIgnoringCase(std::string_view(path).substr(dot + 1), "cod");
}

void add(std::vector<ProgramSymbol>& out, std::set<std::string>& seen, const std::string& name,
         int32_t kind) {
  if (name.empty() || !seen.insert(name).second) return;
  out.push_back({name, 0, kind});
}

// Every program that writes a COD file names itself in its first directory; a
// block of zeros, which the reader takes for an empty COD file, names none.
bool namesItsWriter(const Cod& cod) {
  const int8_t length = cod.cDirectory.front().VersionLen;
  return length > 0 && size_t(length) <= sizeof cod.cDirectory.front().Version;
}

bool readCod(const std::string& path, std::vector<ProgramSymbol>& out, std::string& error) {
  // The COD reader takes the start of an endless file; the system's are no input here.
  auto cod = platform::isInputFile(path) ? Cod::make(path.c_str()) : nullptr;
  if (!cod || !namesItsWriter(*cod)) {
    error = path + ": not a readable COD file";
    return false;
  }
  std::set<std::string> seen;
  constexpr int kAddress = 46;  // a program-memory address; everything else is data
  for (const auto& s : cod->cLongSymbol)
    add(out, seen, s.Name, s.Type == kAddress ? kLabelKind : kVariableKind);
  if (cod->cLongSymbol.empty())
    for (const auto& s : cod->cSymbol)
      add(out, seen, s.name(), s.SymbolType == kAddress ? kLabelKind : kVariableKind);
  return true;
}

bool readExecutable(const std::string& path, std::vector<ProgramSymbol>& out,
                    std::string& error) {
  auto coff = platform::isInputFile(path) ? Coff::make(path) : nullptr;
  if (!coff) {
    error = path + ": not a readable executable";
    return false;
  }
  std::set<std::string> seen;
  for (auto [i, s] : primarySymbols(coff->cSymTbl)) {
    if ((s.n_sclass != C_EXT && s.n_sclass != C_STAT && s.n_sclass != C_LABEL) || s.n_scnum < 1)
      continue;
    auto num = coff->cScnNum.find(s.n_scnum);
    if (num == coff->cScnNum.end()) continue;
    auto hdr = coff->cScnHdr.find(num->second);
    if (hdr == coff->cScnHdr.end()) continue;
    auto type = Coff::getScnType(hdr->second);
    std::string name = Coff::getName(s, coff->cStrTbl);
    if (name.empty() || coff->cScnHdr.count(name)) continue;  // section symbols name no datum
    add(out, seen, name,
        type == Coff::code || type == Coff::romdata ? kLabelKind : kVariableKind);
  }
  return true;
}

}  // namespace

bool readProgramSymbols(const std::string& path, std::vector<ProgramSymbol>& out,
                        std::string& error) {
  out.clear();
  return hasCodExtension(path) ? readCod(path, out, error) : readExecutable(path, out, error);
}

}  // namespace stimhost
