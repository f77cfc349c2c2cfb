#include "codfile/Cod.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/Assert.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"

Directory& Cod::addDirectory(int16_t highAddr) {
  cDirectory.emplace_back();
  cDirectory.back().HighAddr = highAddr;
  cLineInfoTable.emplace_back();
  cMemoryMapList.emplace_back();
  cRawDataMap.emplace_back();
  return cDirectory.back();
}

std::string Cod::fileName() const {
  if (!cFileName.empty() || cDirectory.empty()) return cFileName;
  const Directory& d = cDirectory.front();
  return Directory::getText(d.SourceLen, d.Source);
}

// ---- block-list makers ----

void Cod::makeRawDataBlockList(const std::map<int, Block>& code, std::vector<Block>& blocks) {
  blocks.clear();
  blocks.reserve(code.size());
  for (const auto& [slot, block] : code) blocks.push_back(block);
}

void Cod::makeLongSymbolBlockList(const std::vector<LongSymbol>& symbols,
                                  std::vector<Block>& blocks) {
  VarBlockPacker packer(blocks);
  for (const LongSymbol& s : symbols)
    if (s.isWritten()) s.pack(packer.place(s.recordSize()));
  packer.finish();
}

void Cod::makeLocalGroupBlockList(const std::vector<LocalGroup>& groups,
                                  std::vector<Block>& blocks) {
  VarBlockPacker packer(blocks);
  for (const LocalGroup& g : groups) {
    g.packHeader(packer.place(LocalGroup::ENTRY_SIZE));
    for (const Symbol& s : g.Symbols) s.pack(packer.place(LocalGroup::ENTRY_SIZE));
  }
  packer.finish();
}

void Cod::makeDebugMsgBlockList(const std::vector<DebugMsg>& messages,
                                std::vector<Block>& blocks) {
  VarBlockPacker packer(blocks);
  for (const DebugMsg& m : messages)
    if (m.isWritten()) m.pack(packer.place(m.recordSize()));
  packer.finish();
}

// ---- layout ----

std::vector<Cod::Table> Cod::layTables() const {
  KV_ASSERT(!cDirectory.empty());
  KV_ASSERT(cLineInfoTable.size() == cDirectory.size());
  KV_ASSERT(cMemoryMapList.size() == cDirectory.size());
  KV_ASSERT(cRawDataMap.size() == cDirectory.size());
  size_t dirs = cDirectory.size();
  std::vector<Table> tables;
  auto add = [&](const char* kind, size_t dir, int16_t Directory::*first,
                 int16_t Directory::*last) -> std::vector<Block>& {
    tables.push_back(Table{kind, dir, first, last, {}});
    return tables.back().blocks;
  };
  for (size_t d = 0; d < dirs; ++d)
    makeRawDataBlockList(cRawDataMap[d], add("code", d, nullptr, nullptr));
  makeBlockList(cSymbol, add("symbol", 0, &Directory::SymTab, &Directory::SymEnd));
  makeBlockList(cSourceName, add("source name", 0, &Directory::NamTab, &Directory::NamEnd));
  for (size_t d = 0; d < dirs; ++d)
    makeBlockList(cLineInfoTable[d], add("line info", d, &Directory::LineTab, &Directory::LineEnd));
  makeLocalGroupBlockList(cLocalGroup,
                          add("local group", 0, &Directory::LocalVars, &Directory::LocalEnd));
  for (size_t d = 0; d < dirs; ++d)
    makeBlockList(cMemoryMapList[d],
                  add("memory map", d, &Directory::MemMapOfs, &Directory::MemMapEnd));
  makeLongSymbolBlockList(cLongSymbol, add("long symbol", 0, &Directory::LSymTab, &Directory::LSymEnd));
  makeDebugMsgBlockList(cDebugMsg, add("debug msg", 0, &Directory::MessTab, &Directory::MessEnd));
  return tables;
}

namespace {

void stampDateAndTime(Directory& d) {
  std::tm tm = platform::localTime(platform::now());
  char date[16];
  std::snprintf(date, sizeof date, "%02d%s%02d", tm.tm_mday, platform::monthAbbrev(tm.tm_mon),
                tm.tm_year % 100);
  Directory::setText(d.DateLen, d.Date, date);
  d.Time = static_cast<int16_t>(tm.tm_hour * 100 + tm.tm_min);
}

}  // namespace

void Cod::dumpBlockCounts(const std::vector<Table>& tables, size_t directories) {
  // Tables of one kind stand together, in the order of these names.
  static const char* const kinds[][2] = {
      {"code", "numRawDataBlock"},         {"symbol", "numSymbolBlock"},
      {"source name", "numSourceNameBlock"}, {"line info", "numLineInfoBlock"},
      {"local group", "numLocalGroupBlock"}, {"memory map", "numMemMapBlock"},
      {"long symbol", "numLongBlock"},     {"debug msg", "numDebugBlock"}};
  std::cout << "Cod::preWrite()- dump of block mappings:\n";
  std::cout << "  numDirectoryBlock=" << directories << "\n";
  for (const auto& [kind, label] : kinds) {
    size_t n = 0;
    for (const Table& t : tables)
      if (std::string(t.kind) == kind) n += t.blocks.size();
    std::cout << "  " << label << "=" << n << "\n";
  }
  std::cout << "\n";
}

bool Cod::preWrite() { return number(layTables()); }

bool Cod::write() const { return writeTables(layTables()); }

bool Cod::numberAndWrite() {
  std::vector<Table> tables = layTables();
  return number(tables) && writeTables(tables);
}

size_t Cod::blockCount() const {
  size_t total = cDirectory.size();
  for (const Table& t : layTables()) total += t.blocks.size();
  return total;
}

bool Cod::tooManyBlocks(size_t total) const {
  std::ostringstream msg;
  msg << "Cod file '" << fileName() << "' would need " << total << " blocks; block numbers reach "
      << COD_MAX_BLOCKS - 1 << " at most.";
  Error::report(Error::ERROR, "Cod::preWrite()", msg);
  return false;
}

bool Cod::number(const std::vector<Table>& tables) {
  int32_t next = static_cast<int32_t>(cDirectory.size());
  int32_t total = next;
  for (const Table& t : tables) total += static_cast<int32_t>(t.blocks.size());
  if (total > COD_MAX_BLOCKS) return tooManyBlocks(size_t(total));
  if (Debug("Cod::preWrite")) dumpBlockCounts(tables, cDirectory.size());
  for (const Table& t : tables) {
    Directory& dir = cDirectory[t.directory];
    if (!t.first) {
      for (const auto& [slot, block] : cRawDataMap[t.directory]) {
        KV_ASSERT(slot >= 0 && slot < COD_INDEX_SLOTS);
        dir.Index[slot] = static_cast<int16_t>(next++);
      }
      continue;
    }
    auto count = static_cast<int32_t>(t.blocks.size());
    dir.*t.first = static_cast<int16_t>(count ? next : 0);
    dir.*t.last = static_cast<int16_t>(count ? next + count - 1 : 0);
    next += count;
  }
  for (size_t d = 0; d < cDirectory.size(); ++d)
    cDirectory[d].NextDir = static_cast<int16_t>(d + 1 < cDirectory.size() ? d + 1 : 0);
  stampDateAndTime(cDirectory.front());
  return true;
}

// ---- writer ----

bool Cod::writeBlockList(platform::OutputFile& file, const std::string& name,
                         const std::vector<Block>& blocks, const char* kind) {
  // Blocks lie side by side in the vector: a table goes to the file in one piece.
  static_assert(sizeof(Block) == COD_BLOCK_SIZE);
  if (blocks.empty() || file.write(blocks.data(), blocks.size() * COD_BLOCK_SIZE)) return true;
  std::ostringstream msg;
  msg << file.withReason("Could not write " + std::string(kind) + " block in Cod file '" + name + "'.");
  Error::report(Error::ERROR, "Cod::writeBlockList()", msg);
  file.discard();
  return false;
}

bool Cod::writeTables(const std::vector<Table>& tables) const {
  std::string name = fileName();
  platform::OutputFile file;
  if (!file.open(name)) {
    Error::report(Error::ERROR, "Cod::write()", file.failureText("Cod file '" + name + "'"));
    return false;
  }
  for (const Directory& d : cDirectory) {
    Block b = d.toBlock();
    if (!file.write(b.bytes, COD_BLOCK_SIZE)) {
      Error::report(Error::ERROR, "Cod::write()",
                    file.withReason("Could not write directory in Cod file '" + name + "'."));
      return false;
    }
  }
  for (const Table& t : tables)
    if (!writeBlockList(file, name, t.blocks, t.kind)) return false;
  if (!file.commit()) {
    Error::report(Error::ERROR, "Cod::write()", file.withReason("Could not write Cod file '" + name + "'."));
    return false;
  }
  return true;
}

// ---- debug dump ----

void Cod::print(std::ostream& os) const {
  for (size_t i = 0; i < cDirectory.size(); ++i) {
    os << "Directory[" << i << "]\n";
    cDirectory[i].print(os);
  }
  for (const Symbol& s : cSymbol) s.print(os);
  for (const SourceName& s : cSourceName) s.print(os);
  for (size_t i = 0; i < cLineInfoTable.size(); ++i) {
    os << "LineInfoTable[" << i << "]\n";
    for (const LineInfo& l : cLineInfoTable[i]) l.print(os);
  }
  for (size_t i = 0; i < cMemoryMapList.size(); ++i) {
    os << "MemoryMapList[" << i << "]\n";
    for (const MemoryMap& m : cMemoryMapList[i]) m.print(os);
  }
  for (const LongSymbol& s : cLongSymbol) s.print(os);
  for (const LocalGroup& g : cLocalGroup) g.print(os);
  for (const DebugMsg& m : cDebugMsg) m.print(os);
  for (size_t i = 0; i < cRawDataMap.size(); ++i) {
    os << "RawDataMap[" << i << "]\n";
    for (const auto& [slot, block] : cRawDataMap[i]) {
      os << "Code Index=" << slot << "\n";
      block.print(os);
    }
  }
}
