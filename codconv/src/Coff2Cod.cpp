#include "codconv/src/Coff2Cod.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>

#include "DivuzuroVizeZoveda/mgproc.h"
#include "codconv/src/NameIndex.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"

namespace {

// Calls `visit(index, symbol)` for every symbol, passing over auxiliary entries.
template <class Visit>
void forEachSymbol(const Coff& coff, Visit&& visit) {
  for (auto [i, s] : primarySymbols(coff.cSymTbl))
    if (!visit(i, s)) return;
}

// The type of each section by its number (unknown where there is none), from
// one walk of each table: a search of the trees for each section took a cache
// miss or two at every level.
std::vector<int8_t> sectionTypes(const Coff& coff) {
  NameIndex names;
  names.clear(coff.cScnHdr.size());
  std::vector<int8_t> typeOfName;
  typeOfName.reserve(coff.cScnHdr.size());
  for (const auto& [name, hdr] : coff.cScnHdr) {
    names.add(name);
    typeOfName.push_back(static_cast<int8_t>(Coff::getScnType(hdr)));
  }
  std::vector<int8_t> types;
  for (const auto& [number, name] : coff.cScnNum) {
    if (number < 1 || number > INT16_MAX) continue;  // no symbol's section number
    const auto at = names.find(name);
    if (!at) continue;
    if (types.size() <= size_t(number)) types.resize(size_t(number) + 1, Coff::unknown);
    types[size_t(number)] = typeOfName[*at];
  }
  return types;
}

uint16_t processorCode(const Coff& coff) {
  return static_cast<uint16_t>(coff.cOptHdr.proc_type & 0xFFFF);
}

}  // namespace

std::string Coff2Cod::outputName(const std::string& exePath, const char* extension) {
  auto sep = platform::lastSeparator(exePath);
  size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  auto dot = exePath.rfind('.');
  size_t end = (dot == std::string::npos || dot < nameStart) ? exePath.size() : dot;
  return exePath.substr(0, end) + extension;
}

std::string_view Coff2Cod::stringAt(const Coff& coff, uint32_t offset) {
  auto it = offset <= 0x7FFFFFFFu ? coff.cStrTbl.find(static_cast<int32_t>(offset))
                                  : coff.cStrTbl.end();
  return it == coff.cStrTbl.end() ? std::string_view() : std::string_view(it->second);
}

std::string_view Coff2Cod::symbolName(const Coff& coff, const syment& s) {
  if (!Coff::needsString(s)) {
    size_t n = 0;
    while (n < sizeof s._n_name && s._n_name[n] != '\0') ++n;
    return std::string_view(s._n_name, n);
  }
  std::string_view name = stringAt(coff, s._n_offset);
  if (name.data() == nullptr) Coff::getName(s, coff.cStrTbl);  // reports it and ends the run
  return name;
}

Coff2Cod::Device Coff2Cod::deviceOf(const Coff& coff) {
  ProcId id = convertDvsProcType(processorCode(coff));
  Device d;
  d.family = getInstSet(id);
  d.bytesPerLocation = (getRomWidth(id) + 7u) / 8u;
  const uint32_t perDirectory = d.bytesPerLocation == 0 ? 0 : 65536 / d.bytesPerLocation;
  d.directoryShift = std::has_single_bit(perDirectory) ? std::countr_zero(perDirectory) : -1;
  d.extended = (coff.cFileHdr.f_flags & F_EXTENDED) != 0;
  return d;
}

bool Coff2Cod::checkExecutable(Coff& coff) {
  uint16_t code = processorCode(coff);
  if (!isDvsProcTypeSupported(code)) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", code);
    Error::report(Error::ERROR, "Coff2Cod::transform()",
                  "Coff file '" + coff.cName + "' is built for processor code " + text +
                      ", which no supported device has.");
    return false;
  }
  return true;
}

bool Coff2Cod::reserveOutputs(const Coff& coff, bool noListing) {
  const std::pair<const char*, const char*> outputs[] = {{".cod", kCodKind}, {".lst", kListKind}};
  for (size_t at = 0; at < (noListing ? 1 : 2); ++at) {
    const std::string name = outputName(coff.cName, outputs[at].first);
    const std::string clash = platform::runFiles().reserveOutput(name, name, outputs[at].second);
    if (!clash.empty()) {
      Error::report(Error::ERROR, "Coff2Cod::transform()", clash);
      return false;
    }
  }
  return true;
}

Cod* Coff2Cod::transform(Coff& coff, int pageLength, bool noListing) {
  cPageLength = pageLength;
  cLineCount = 0;
  // The names are views into this executable's string table, and what only
  // the listing reads is done with: let go whichever way the conversion ends,
  // so that writing the COD file finds the room free again.
  struct ForgetListing {
    Coff2Cod& c;
    ~ForgetListing() { c.releaseListing(); }
  } forgetListing{*this};
  if (!checkExecutable(coff)) return nullptr;
  gatherFileNames(coff);
  if (!reserveOutputs(coff, noListing)) return nullptr;
  buildLineMap(coff);
  createDirectory(coff);
  if (!createRawDataAndMemoryMap(coff)) return nullptr;
  releaseSectionTables(coff);
  if (!createSourceFileInfo(coff)) return nullptr;
  createSymbolTables(coff);
  releaseSectionNumbers(coff);
  if (noListing) return this;
  return createListFile(coff) ? this : nullptr;
}

// Thousands of sections' small blocks, freed where the source texts and
// records made after them can take their room instead of fresh pages.
void Coff2Cod::releaseSectionTables(Coff& coff) {
  decltype(coff.cRawData)().swap(coff.cRawData);
  decltype(coff.cLineNums)().swap(coff.cLineNums);
  decltype(coff.cRelocs)().swap(coff.cRelocs);
}

void Coff2Cod::releaseSectionNumbers(Coff& coff) { decltype(coff.cScnNum)().swap(coff.cScnNum); }

void Coff2Cod::createDirectory(Coff& coff) {
  Directory& d = addDirectory(0);
  // Source holds at most 63 characters; the file is written under the whole name.
  std::string codName = outputName(coff.cName, ".cod");
  setFileName(codName);
  setOutputKind(kCodKind);
  Directory::setText(d.SourceLen, d.Source, codName);
  Directory::setText(d.VersionLen, d.Version, Version::coff2cod_short());
  Directory::setText(d.NoticeLen, d.Notice, Version::notice());
  Directory::setText(d.ProcessorLen, d.Processor,
                     getDvsProcName(convertDvsProcType(processorCode(coff))));
  d.IsExtended = (coff.cFileHdr.f_flags & F_EXTENDED) ? 1 : 0;
}

bool Coff2Cod::createSourceFileInfo(Coff& coff) {
  bool ok = true;
  size_t gathered = 0;  // cFileNames in table order: the entry for `i`, if any, is here or later
  cSourceName.reserve(cSourceName.size() + cFileNames.size());
  cFileNumber.reserve(cFileNumber.size() + cFileNames.size());
  forEachSymbol(coff, [&](size_t i, const syment& s) {
    if (s.n_sclass != C_FILE) return true;
    const syment* first = firstAux(coff.cSymTbl, i);
    if (first == nullptr) {
      Error::report(Error::ERROR, "Coff2Cod::createSourceFileInfo()",
                    "Coff file '" + coff.cName + "' has a source-file symbol (entry " +
                        std::to_string(i) + ") without its auxiliary entry.");
      return ok = false;
    }
    aux_file aux = auxAs<aux_file>(*first);
    if (aux.x_flags & 1) return true;
    while (gathered < cFileNames.size() && cFileNames[gathered].symbol < i) ++gathered;
    FileName* known = gathered < cFileNames.size() && cFileNames[gathered].symbol == i
                          ? &cFileNames[gathered]
                          : nullptr;
    std::string_view name = known ? known->name : stringAt(coff, aux.x_offset);
    if (name.data() == nullptr) Coff::getName(aux, coff.cStrTbl);  // reports it and ends the run
    if (name.size() >= static_cast<size_t>(SourceName::MAX_LENGTH)) {
      Error::report(Error::ERROR, "Coff2Cod::createSourceFileInfo()",
                    "Source file '" + std::string(name) + "' name exceeds file format maximum of " +
                        std::to_string(SourceName::MAX_LENGTH - 1) + " characters.");
      return ok = false;
    }
    // Symbol indices come in increasing order: each entry goes at the end.
    cFileNumber.emplace_back(static_cast<int>(i), static_cast<int>(cSourceName.size()));
    if (known) known->number = static_cast<int>(cSourceName.size());
    cSourceName.emplace_back(name);
    return true;
  });
  return ok;
}

void Coff2Cod::createSymbolTables(Coff& coff) {
  auto listed = [](const syment& s) {
    return (s.n_sclass == C_EXT || s.n_sclass == C_STAT || s.n_sclass == C_LABEL) &&
           s.n_scnum >= 1;
  };
  // Sized once: the records copy themselves when the tables grow.
  size_t count = 0;
  forEachSymbol(coff, [&](size_t, const syment& s) { return count += listed(s), true; });
  cSymbol.reserve(cSymbol.size() + count);
  cLongSymbol.reserve(cLongSymbol.size() + count);
  const std::vector<int8_t> typeOf = count > 0 ? sectionTypes(coff) : std::vector<int8_t>();
  forEachSymbol(coff, [&](size_t, const syment& s) {
    if (!listed(s)) return true;
    const size_t number = static_cast<size_t>(s.n_scnum);
    int type = number < typeOf.size() ? typeOf[number] : int(Coff::unknown);
    int code = static_cast<int>((type == Coff::code || type == Coff::romdata)
                                    ? SymbolTypes::address
                                    : SymbolTypes::constant);
    std::string_view name = symbolName(coff, s);
    // An empty name is no record for a reader; longer names than a record holds are cut.
    if (name.empty()) return true;
    cSymbol.emplace_back(name.substr(0, Symbol::MAX_LENGTH), code,
                         static_cast<int16_t>(s.n_value & 0xFFFF));
    LongSymbol& l = cLongSymbol.emplace_back();
    l.Name = name.substr(0, LongSymbol::MAX_LENGTH);
    l.NameLen = static_cast<int8_t>(l.Name.size());
    l.Type = static_cast<int16_t>(code);
    l.Value = static_cast<int32_t>(s.n_value);
    return true;
  });
}
