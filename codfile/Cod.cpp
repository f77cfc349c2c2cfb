/*
 * Lays out and writes a Cod file: a run of directory blocks followed by the blocks of every table.
 * eachTable is the single walk over the tables, in a fixed order (code per directory, symbol,
 * source name, line info per directory, local group, memory map per directory, long symbol, debug
 * msg), handing each a Table with its block count and a function that packs it. layTables,
 * blockCount and writeTables all go through that walk, so the numbers number() stores in the
 * directories match the order writeTables emits. preWrite must run before write; numberAndWrite
 * does both in turn.
 */
#include "codfile/Cod.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <type_traits>

#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/Assert.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"

// Each directory gets its own line-info table, memory map list and raw-data map at the same index;
// eachTable asserts that these four vectors stay the same length.
Directory& Cod::addDirectory(int16_t highAddr) {
  cDirectory.emplace_back();
  cDirectory.back().HighAddr = highAddr;
  cLineInfoTable.emplace_back();
  cMemoryMapList.emplace_back();
  cRawDataMap.emplace_back();
  return cDirectory.back();
}

// A name set explicitly wins; otherwise the first directory's source text names the file, and with
// neither the empty cFileName is returned.
std::string Cod::fileName() const {
  if (!cFileName.empty() || cDirectory.empty()) return cFileName;
  const Directory& d = cDirectory.front();
  return Directory::getText(d.SourceLen, d.Source);
}

// ---- block-list makers ----

void Cod::packRawData(const std::map<int, Block>& code, BlockSink& sink) {
  // One block per map entry, in ascending slot order, which is the same order number() hands block
  // numbers to the Index slots.
  for (const auto& [slot, block] : code) sink.next() = block;
}

void Cod::packLongSymbols(const std::vector<LongSymbol>& symbols, BlockSink& sink) {
  VarBlockPacker packer(sink);
  // Symbols whose isWritten() is false take no space, both when counted and when written.
  for (const LongSymbol& s : symbols)
    if (s.isWritten()) s.pack(packer.place(s.recordSize()));
}

void Cod::packLocalGroups(const std::vector<LocalGroup>& groups, BlockSink& sink) {
  VarBlockPacker packer(sink);
  for (const LocalGroup& g : groups) {
    // The group header and each of its symbols each take ENTRY_SIZE within the packed stream.
    g.packHeader(packer.place(LocalGroup::ENTRY_SIZE));
    for (const Symbol& s : g.Symbols) s.pack(packer.place(LocalGroup::ENTRY_SIZE));
  }
}

void Cod::packDebugMsgs(const std::vector<DebugMsg>& messages, BlockSink& sink) {
  VarBlockPacker packer(sink);
  for (const DebugMsg& m : messages)
    if (m.isWritten()) m.pack(packer.place(m.recordSize()));
}

void Cod::makeRawDataBlockList(const std::map<int, Block>& code, std::vector<Block>& blocks) {
  BlockVector sink(blocks);
  // Code maps hold exactly one block per entry, so the final size is known before packing.
  blocks.reserve(code.size());
  packRawData(code, sink);
}

void Cod::makeLongSymbolBlockList(const std::vector<LongSymbol>& symbols,
                                  std::vector<Block>& blocks) {
  BlockVector sink(blocks);
  packLongSymbols(symbols, sink);
}

void Cod::makeLocalGroupBlockList(const std::vector<LocalGroup>& groups,
                                  std::vector<Block>& blocks) {
  BlockVector sink(blocks);
  packLocalGroups(groups, sink);
}

void Cod::makeDebugMsgBlockList(const std::vector<DebugMsg>& messages,
                                std::vector<Block>& blocks) {
  BlockVector sink(blocks);
  packDebugMsgs(messages, sink);
}

// ---- layout ----

template <class Visit>
void Cod::eachTable(Visit&& visit) const {
  KV_ASSERT(!cDirectory.empty());
  KV_ASSERT(cLineInfoTable.size() == cDirectory.size());
  KV_ASSERT(cMemoryMapList.size() == cDirectory.size());
  KV_ASSERT(cRawDataMap.size() == cDirectory.size());
  const size_t dirs = cDirectory.size();
  // Records of varying size are counted by packing them where nothing is kept.
  auto counted = [](const auto& pack) {
    BlockCounter counter;
    pack(counter);
    return counter.count();
  };
  // Records of one size fill a known number of blocks.
  auto records = [&](const char* kind, size_t d, int16_t Directory::*first, int16_t Directory::*last,
                     const auto& list) {
    using Record = typename std::decay_t<decltype(list)>::value_type;
    visit(Table{kind, d, first, last, blocksFor<Record>(list.size())},
          [&](BlockSink& sink) { packRecords(list, sink); });
  };
  // Code tables carry null first and last; number() recognises them by that and fills Index slots
  // instead of a range.
  for (size_t d = 0; d < dirs; ++d)
    visit(Table{"code", d, nullptr, nullptr, cRawDataMap[d].size()},
          [&](BlockSink& sink) { packRawData(cRawDataMap[d], sink); });
  // Tables that are not per-directory are all filed under directory 0.
  records("symbol", 0, &Directory::SymTab, &Directory::SymEnd, cSymbol);
  records("source name", 0, &Directory::NamTab, &Directory::NamEnd, cSourceName);
  for (size_t d = 0; d < dirs; ++d)
    records("line info", d, &Directory::LineTab, &Directory::LineEnd, cLineInfoTable[d]);
  auto localGroups = [&](BlockSink& sink) { packLocalGroups(cLocalGroup, sink); };
  // Counting runs the full pack once here and again when writing.
  visit(Table{"local group", 0, &Directory::LocalVars, &Directory::LocalEnd, counted(localGroups)},
        localGroups);
  for (size_t d = 0; d < dirs; ++d)
    records("memory map", d, &Directory::MemMapOfs, &Directory::MemMapEnd, cMemoryMapList[d]);
  auto longSymbols = [&](BlockSink& sink) { packLongSymbols(cLongSymbol, sink); };
  visit(Table{"long symbol", 0, &Directory::LSymTab, &Directory::LSymEnd, counted(longSymbols)},
        longSymbols);
  auto debugMsgs = [&](BlockSink& sink) { packDebugMsgs(cDebugMsg, sink); };
  visit(Table{"debug msg", 0, &Directory::MessTab, &Directory::MessEnd, counted(debugMsgs)}, debugMsgs);
}

std::vector<Cod::Table> Cod::layTables() const {
  std::vector<Table> tables;
  eachTable([&](const Table& t, const auto&) { tables.push_back(t); });
  return tables;
}

namespace {

void stampDateAndTime(Directory& d) {
  std::tm tm = platform::localTime(platform::now());
  char date[16];
  // Gives day, month abbreviation and two-digit year, so the 5th of a month in year 2024 ends in
  // "24".
  std::snprintf(date, sizeof date, "%02d%s%02d", tm.tm_mday, platform::monthAbbrev(tm.tm_mon),
                tm.tm_year % 100);
  Directory::setText(d.DateLen, d.Date, date);
  // 14:05 is stored as 14 * 100 + 5 = 1405.
  d.Time = static_cast<int16_t>(tm.tm_hour * 100 + tm.tm_min);
}

}  // namespace

// Sums blocks per kind across all directories; a kind with no tables prints 0.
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
      if (std::string(t.kind) == kind) n += t.blocks;
    std::cout << "  " << label << "=" << n << "\n";
  }
  std::cout << "\n";
}

bool Cod::preWrite() { return number(layTables()); }

bool Cod::write() const { return writeTables(); }

// write is skipped when numbering fails, so no file is opened for a layout that does not fit.
bool Cod::numberAndWrite() { return preWrite() && write(); }

size_t Cod::blockCount() const {
  // Starts from one block per directory, as number() does, so both totals agree.
  size_t total = cDirectory.size();
  eachTable([&](const Table& t, const auto&) { total += t.blocks; });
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
  // Directories take blocks 0 to dirs - 1; with 2 directories the first table block is 2.
  int32_t next = static_cast<int32_t>(cDirectory.size());
  int32_t total = next;
  for (const Table& t : tables) total += static_cast<int32_t>(t.blocks);
  // Checked before any field is changed, so a layout that is too big leaves the directories
  // untouched.
  if (total > COD_MAX_BLOCKS) return tooManyBlocks(size_t(total));
  if (Debug("Cod::preWrite")) dumpBlockCounts(tables, cDirectory.size());
  for (const Table& t : tables) {
    Directory& dir = cDirectory[t.directory];
    if (!t.first) {
      // With next at 2 and three code slots, those slots get 2, 3 and 4 in slot order.
      for (const auto& [slot, block] : cRawDataMap[t.directory]) {
        KV_ASSERT(slot >= 0 && slot < COD_INDEX_SLOTS);
        dir.Index[slot] = static_cast<int16_t>(next++);
      }
      continue;
    }
    auto count = static_cast<int32_t>(t.blocks);
    // With next at 5 and 3 blocks, first is 5 and last 7, and next moves to 8; an empty table gets
    // 0 for both.
    dir.*t.first = static_cast<int16_t>(count ? next : 0);
    dir.*t.last = static_cast<int16_t>(count ? next + count - 1 : 0);
    next += count;
  }
  for (size_t d = 0; d < cDirectory.size(); ++d)
    cDirectory[d].NextDir = static_cast<int16_t>(d + 1 < cDirectory.size() ? d + 1 : 0);
  // Only the first directory is stamped.
  stampDateAndTime(cDirectory.front());
  return true;
}

// ---- writer ----

namespace {

// Passes the blocks to the file a buffer at a time: no table is held whole.
class BlockWriter final : public BlockSink {
 public:
  explicit BlockWriter(platform::OutputFile& file) : fFile(file), fBuffer(kBlocks) {}

  Block& next() override {
    // A full buffer is written out before another block is handed out, so at most 64 blocks are
    // held.
    if (fUsed == fBuffer.size()) flush();
    Block& block = fBuffer[fUsed++];
    // Clearing means bytes a record does not fill are written as whatever clear() leaves, not
    // stale data from the last buffer use.
    block.clear();
    return block;
  }

  // Writes the blocks gathered; false once any write has failed.
  bool flush() {
    static_assert(sizeof(Block) == COD_BLOCK_SIZE);  // blocks lie side by side
    // After a failed write, later blocks are dropped without writing but flush keeps returning
    // false.
    if (fUsed > 0 && !fFailed) fFailed = !fFile.write(fBuffer.data(), fUsed * COD_BLOCK_SIZE);
    fUsed = 0;
    return !fFailed;
  }

 private:
  static constexpr size_t kBlocks = 64;
  platform::OutputFile& fFile;
  std::vector<Block> fBuffer;
  size_t fUsed = 0;
  bool fFailed = false;
};

}  // namespace

bool Cod::writeTables() const {
  std::string name = fileName();
  platform::OutputFile file;
  if (!file.open(name, cOutputKind)) {
    Error::report(Error::ERROR, "Cod::write()", file.failureText("Cod file '" + name + "'"));
    return false;
  }
  // Directories go first and in index order, matching the block numbers 0 to dirs - 1 that
  // number() assumed.
  for (const Directory& d : cDirectory) {
    Block b = d.toBlock();
    if (!file.write(b.bytes, COD_BLOCK_SIZE)) {
      Error::report(Error::ERROR, "Cod::write()",
                    file.withReason("Could not write directory in Cod file '" + name + "'."));
      return false;
    }
  }
  // Each table is written out before the next is packed, so that a failed
  // write names its table.
  BlockWriter writer(file);
  const char* failed = nullptr;
  eachTable([&](const Table& t, const auto& pack) {
    // Once a table fails, the later tables are not packed at all.
    if (failed) return;
    pack(writer);
    if (!writer.flush()) failed = t.kind;
  });
  if (failed) {
    Error::report(Error::ERROR, "Cod::writeBlockList()",
                  file.withReason("Could not write " + std::string(failed) + " block in Cod file '" +
                                  name + "'."));
    // On failure the file is discarded instead of committed.
    file.discard();
    return false;
  }
  // A failing commit is reported separately from a failing block write.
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
  // Code maps print last, each block after its slot number, though they come first in the file
  // layout.
  for (size_t i = 0; i < cRawDataMap.size(); ++i) {
    os << "RawDataMap[" << i << "]\n";
    for (const auto& [slot, block] : cRawDataMap[i]) {
      os << "Code Index=" << slot << "\n";
      block.print(os);
    }
  }
}
