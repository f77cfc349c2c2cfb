// The full map: read from the executable just written and the device database.
#include "linker/src/MapFile.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <sstream>
#include <string_view>
#include <vector>

#include "DivuzuroVizeZoveda/mgproc.h"
#include "linker/src/LinkerDetail.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "objfile/Version.h"
#include "platform/Assert.h"
#include "platform/Clock.h"
#include "platform/TraceOutput.h"

namespace {

const char* const kRule = "---------";

// printf into a string of any length: names longer than their column push the rest.
template <class... Args>
std::string format(const char* pattern, Args... args) {
  char row[256];  // every row of a usual map fits: no allocation but the result's
  int n = std::snprintf(row, sizeof row, pattern, args...);
  if (n < static_cast<int>(sizeof row)) return std::string(row, static_cast<size_t>(n));
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, args...);
  text.resize(static_cast<size_t>(n));
  return text;
}

const char* const kSectionRow = "%25s %10s %10s %10s %10s\n";
const char* const kSymbolRow = "%25s %10s %10s %10s %-25s\n";
const char* const kRangeRow = "                          %10s  %10s      \n";

SectionInfo::Location locationOf(Coff::ScnType type) {
  return type == Coff::idata || type == Coff::udata || type == Coff::actrec ? SectionInfo::dataMem
                                                                            : SectionInfo::progMem;
}

// An activation record's name may carry its source path: show what follows it.
std::string_view shownName(const SectionInfo& row) {
  std::string_view name = row.cName;
  if (row.cType != Coff::actrec) return name;
  size_t cut = name.find_last_of('\\');
  if (cut == std::string_view::npos) cut = name.find_last_of('/');
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The texts of a row's type, location and storage class, without a string made per row.
std::string_view typeText(int type) {
  static const char* const kNames[] = {"unknown", "code", "idata", "udata", "romdata", "actrec"};
  return type >= 0 && type <= 5 ? kNames[type] : "";
}

std::string_view locationText(int location) {
  KV_ASSERT((location == SectionInfo::progMem) || (location == SectionInfo::dataMem));
  return location == SectionInfo::progMem ? "program" : "data";
}

std::string_view storageText(int storageClass) {
  return storageClass == SymbolInfo::ext ? "extern" : storageClass == SymbolInfo::stat ? "static" : "";
}

// The address and location fields that section and symbol rows share.
void addressAndLocation(linker_detail::RowText& text, uint32_t address, int location) {
  text.hex(address, 3);
  text.put(' ');
  text.right(locationText(location), 10);
}

// The rows in the order the tables show them; the rows themselves stay where they are.
using SectionOrder = std::vector<const SectionInfo*>;

void sectionTable(linker_detail::MapWriter& writer, const SectionOrder& prog,
                  const SectionOrder& data) {
  using namespace linker_detail;
  std::string& map = writer.text();
  map += "\n                                 Section Info\n";
  map += format(kSectionRow, "Section", "Type", "Address", "Location", "Size(Bytes)");
  map += format(kSectionRow, kRule, kRule, kRule, kRule, kRule);
  // Each row as kSectionRow lays it out, built in place.
  for (const auto* rows : {&prog, &data})
    for (const SectionInfo* entry : *rows) {
      const SectionInfo& row = *entry;
      {
        RowText text(map);
        text.right(shownName(row), 25);
        text.put(' ');
        text.right(typeText(row.cType), 10);
        text.put("   ");
        addressAndLocation(text, row.cAddress, row.cLocation);
        text.put("   ");
        text.hex(row.cSize, 3);
        text.put('\n');
      }
      writer.rowDone();
    }
  map += "\n\n";
}

void programUsage(linker_detail::MapWriter& writer, const SectionOrder& prog,
                  uint32_t bytesPerLocation, uint32_t total) {
  std::string& map = writer.text();
  map += "\n                              Program Memory Usage \n";
  map += format(kRangeRow, "Start", "End");
  map += format(kRangeRow, kRule, kRule);
  uint64_t used = 0;
  bool open = false;
  uint32_t start = 0, end = 0;
  auto flush = [&] {
    if (open) map += format(kRangeRow, hexPrint(start, 3).c_str(), hexPrint(end, 3).c_str());
    writer.rowDone();
  };
  for (const SectionInfo* entry : prog) {
    const SectionInfo& row = *entry;
    uint32_t locations = (row.cSize + bytesPerLocation - 1) / bytesPerLocation;
    if (locations == 0) continue;
    used += locations;
    if (open && row.cAddress == end + 1) {
      end = row.cAddress + locations - 1;
      continue;
    }
    flush();
    open = true;
    start = row.cAddress;
    end = start + locations - 1;
  }
  flush();
  uint32_t u = static_cast<uint32_t>(std::min<uint64_t>(used, 0xFFFFFFFFu));
  unsigned percent = total == 0 || total <= u ? 100u : static_cast<unsigned>(uint64_t{u} * 100 / total);
  map += format("            %lu out of %lu program addresses used, program memory utilization is %u%%\n",
                static_cast<unsigned long>(u), static_cast<unsigned long>(total), percent);
  map += "\n\n";
}

// A symbol row. Its name and its file's name stay in the executable's tables,
// not copied into every row.
struct SymbolRow {
  std::string_view name;
  std::string_view file;
  uint32_t address;
  SectionInfo::Location location;
  SymbolInfo::StorageClass storageClass;
  SymbolInfo::Kind kind;
};

// The rows in the order the table shows them.
using SymbolOrder = std::vector<const SymbolRow*>;

void symbolTable(linker_detail::MapWriter& writer, const char* title, const SymbolOrder& prog,
                 const SymbolOrder& data) {
  using namespace linker_detail;
  std::string& map = writer.text();
  map += "\n                              Symbols - Sorted by ";
  map += title;
  map += "\n";
  map += format(kSymbolRow, "Name", "Address", "Location", "Storage", "File");
  map += format(kSymbolRow, kRule, kRule, kRule, kRule, kRule);
  // Each row as kSymbolRow lays it out, built in place.
  for (const auto* rows : {&prog, &data})
    for (const SymbolRow* row : *rows) {
      {
        RowText text(map);
        text.right(row->name, 25);
        text.put("   ");
        addressAndLocation(text, row->address, row->location);
        text.put(' ');
        text.right(storageText(row->storageClass), 10);
        text.put(' ');
        text.left(row->file, 25);
        text.put('\n');
      }
      writer.rowDone();
    }
  map += "\n\n";
}

// The map is made once the link has let go of its modules: rows in pieces come
// from the room they left, where one block of every row would take pages of its
// own and raise the link's peak memory. A deque moves no row either.
template <class Row>
using Rows = std::deque<Row>;

// The sections in number order, and the location of each section number (none: -1).
struct SectionRows {
  Rows<SectionInfo> rows;
  std::vector<int8_t> locationByNumber;
};

SectionRows sectionRows(const Coff& output) {
  SectionRows sections;
  for (const auto& [number, section] : output.cScnNum) {
    const scnhdr& h = output.cScnHdr.at(section);
    Coff::ScnType type = Coff::getScnType(h);
    if (number >= 0) {
      auto& locations = sections.locationByNumber;
      if (static_cast<size_t>(number) >= locations.size())
        locations.resize(static_cast<size_t>(number) + 1, -1);
      locations[static_cast<size_t>(number)] = static_cast<int8_t>(locationOf(type));
    }
    sections.rows.emplace_back(section, h.s_paddr, h.s_size, locationOf(type), type,
                               Coff::isAbs(h), Coff::isShared(h), Coff::isAccess(h));
  }
  return sections;
}

// Each kind in address order, equal addresses in number order.
void sortSections(const Rows<SectionInfo>& rows, SectionOrder& prog, SectionOrder& data) {
  for (const SectionInfo& row : rows)
    (row.cLocation == SectionInfo::dataMem ? data : prog).push_back(&row);
  for (auto* order : {&prog, &data})
    std::stable_sort(order->begin(), order->end(), [](const SectionInfo* a, const SectionInfo* b) {
      return sectioninfo_address_less(*a, *b);
    });
}

struct SymbolRows {
  Rows<SymbolRow> prog, data;
};

// The rows of the symbols the map shows, each with the file open where it
// stands in the table, in table order.
SymbolRows symbolRows(const Coff& output, const std::vector<int8_t>& locationByNumber) {
  SymbolRows rows;
  std::vector<std::string_view> files;  // the files open at this point of the table
  const auto& table = output.cSymTbl;
  for (auto [i, s] : primarySymbols(table)) {
    std::string_view symbol = linker_detail::nameOf(s, output.cStrTbl);
    const syment* fileAux = symbol == ".file" ? firstAux(table, i) : nullptr;
    if (fileAux != nullptr) {
      files.push_back(linker_detail::nameOf(auxAs<aux_file>(*fileAux), output.cStrTbl));
    } else if (symbol == ".eof" && !files.empty()) {  // a lone one closes nothing
      files.pop_back();
    }
    if (s.n_scnum <= 0 || (s.n_sclass != C_EXT && s.n_sclass != C_STAT && s.n_sclass != C_LABEL))
      continue;
    const size_t number = static_cast<size_t>(s.n_scnum);
    if (number >= locationByNumber.size() || locationByNumber[number] < 0) continue;
    auto location = static_cast<SectionInfo::Location>(locationByNumber[number]);
    (location == SectionInfo::dataMem ? rows.data : rows.prog)
        .push_back({symbol, files.empty() ? std::string_view() : files.back(), s.n_value, location,
                    s.n_sclass == C_EXT ? SymbolInfo::ext : SymbolInfo::stat,
                    isFcn(s) ? SymbolInfo::function : SymbolInfo::variable});
  }
  return rows;
}

void traceRows(const SectionOrder& progSections, const SectionOrder& dataSections,
               const SymbolRows& symbols) {
  for (const auto* rows : {&progSections, &dataSections})
    for (const SectionInfo* row : *rows) row->print(platform::traceOutput());
  for (const auto* rows : {&symbols.prog, &symbols.data})
    for (const SymbolRow& row : *rows)
      SymbolInfo(std::string(row.name), row.address, row.location, row.storageClass, row.kind,
                 std::string(row.file))
          .print(platform::traceOutput());
}

// Both symbol tables: by name, then stably by address. The rows stay where they
// are; only their order is sorted.
void symbolTables(linker_detail::MapWriter& writer, const SymbolRows& symbols) {
  SymbolOrder progOrder, dataOrder;
  for (auto [rows, order] : {std::pair{&symbols.prog, &progOrder}, {&symbols.data, &dataOrder}}) {
    order->reserve(rows->size());
    for (const SymbolRow& row : *rows) order->push_back(&row);
  }
  for (auto* order : {&progOrder, &dataOrder})
    std::stable_sort(order->begin(), order->end(), [](const SymbolRow* a, const SymbolRow* b) {
      return a->name < b->name;
    });
  symbolTable(writer, "Name", progOrder, dataOrder);
  for (auto* order : {&progOrder, &dataOrder})
    std::stable_sort(order->begin(), order->end(), [](const SymbolRow* a, const SymbolRow* b) {
      return a->address < b->address;
    });
  symbolTable(writer, "Address", progOrder, dataOrder);
}

}  // namespace

bool sectioninfo_address_less(const SectionInfo& a, const SectionInfo& b) {
  return a.cAddress < b.cAddress;
}
bool symbolinfo_name_less(const SymbolInfo& a, const SymbolInfo& b) {
  return a.cName < b.cName;
}
bool symbolinfo_address_less(const SymbolInfo& a, const SymbolInfo& b) {
  return a.cAddress < b.cAddress;
}

std::string MapFile::strKind(int kind) {
  return kind == SymbolInfo::function ? "function" : kind == SymbolInfo::variable ? "variable" : "";
}

void SectionInfo::print(std::ostream& os) const {
  static const char* const kTypes[] = {"unknown", "code", "idata", "udata", "romdata"};
  os << "SectionInfo:\n  cName=" << cName << "\n  cAddress=" << hexPrint(cAddress, 4)
     << "\n  cSize=" << hexPrint(cSize, 4) << "\n  cLocation="
     << (cLocation == progMem ? "progMem" : cLocation == dataMem ? "dataMem" : "error!")
     << "\n  cType=" << (cType >= 0 && cType <= 4 ? kTypes[cType] : "error!")
     << "\n  cAbs=" << (cAbs ? "absolute" : "relocated") << "\n  cShared="
     << (cShared ? "shared" : "not shared") << "\n  cAccess=" << (cAccess ? "access" : "not access")
     << "\n";
}

void SymbolInfo::print(std::ostream& os) const {
  os << "SymbolInfo: \n  cName=" << cName << "\n  cAddress=" << hexPrint(cAddress, 4)
     << "\n  cLocation="
     << (cLocation == SectionInfo::progMem ? "progMem" : cLocation == SectionInfo::dataMem ? "dataMem" : "error!")
     << "\n  cStorageClass=" << (cStorageClass == ext ? "ext" : cStorageClass == stat ? "stat" : "error!")
     << "\n  cKind=" << (cKind == function ? "function" : cKind == variable ? "variable" : "error!")
     << "\n  cFile=" << cFile << "\n";
}

bool MapFile::write(const std::string& name, const Coff& output, uint32_t progMemSize,
                    const std::string& told) {
  const ProcId device = convertDvsProcType(static_cast<uint16_t>(output.cOptHdr.proc_type & 0xFFFF));
  const uint32_t bytesPerLocation = (getRomWidth(device) + 7u) >> 3;
  const SectionRows sections = sectionRows(output);
  SectionOrder progSections, dataSections;
  sortSections(sections.rows, progSections, dataSections);
  const SymbolRows symbols = symbolRows(output, sections.locationByNumber);
  if (Debug("MapFile::write")) traceRows(progSections, dataSections, symbols);

  linker_detail::MapWriter writer(name);
  std::string& map = writer.text();
  map += Version::linker();
  map += "\nLinker Map File - Created ";
  map += platform::ctimeText(platform::now());
  map += "\n";
  sectionTable(writer, progSections, dataSections);
  programUsage(writer, progSections, bytesPerLocation, progMemSize);
  symbolTables(writer, symbols);

  std::string failure = writer.finish();
  if (failure.empty()) return true;
  if (failure != told) Error::report(Error::ERROR, "MapFile::write()", failure);
  return false;
}
