// One COD symbolic-debug file in memory: its directories, its tables of records
// and its code blocks, with the layout step, the one-pass writer and the reader.
//
// File order: the directories (block 0 upwards), each directory's code blocks,
// short symbols, source names, each directory's line records, local groups, each
// directory's memory maps, long symbols, debug messages.
#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "codfile/CodBlock.h"
#include "codfile/CodLongRecords.h"
#include "codfile/CodRecords.h"

namespace platform {
class OutputFile;
}

class Cod {
 public:
  // Per directory, in directory order: cLineInfoTable, cMemoryMapList and
  // cRawDataMap hold exactly one entry for each entry of cDirectory.
  std::vector<Directory> cDirectory;
  std::vector<Symbol> cSymbol;
  std::vector<SourceName> cSourceName;  // a record's position is its source-file number
  std::vector<std::vector<LineInfo>> cLineInfoTable;
  std::vector<std::vector<MemoryMap>> cMemoryMapList;
  std::vector<LongSymbol> cLongSymbol;
  std::vector<LocalGroup> cLocalGroup;
  std::vector<DebugMsg> cDebugMsg;
  std::vector<std::map<int, Block>> cRawDataMap;  // code blocks keyed by Index slot 0..127

  Cod() = default;

  // Appends the directory of the 64 KB range `highAddr` with its empty per-range lists.
  Directory& addDirectory(int16_t highAddr);

  // The file `write` creates: the name set here, else the first directory's Source.
  // Source holds at most 63 characters, so a longer path has to come this way.
  void setFileName(const std::string& name) { cFileName = name; }
  std::string fileName() const;
  // The file's kind in the run's list (OutputFile::open), for a run that
  // reserved it under that kind.
  void setOutputKind(const std::string& kind) { cOutputKind = kind; }

  // Numbers every block and stores the numbers, the date and the time in the
  // directories. False after a report when the file would need more blocks than
  // the signed 16-bit block numbers reach.
  bool preWrite();
  // Writes the whole file in one pass; false after a reported error, and then an
  // existing file of that name is left as it was.
  bool write() const;
  // preWrite, then write.
  bool numberAndWrite();
  // The blocks the file takes: its directories and every table, packed.
  size_t blockCount() const;
  // Reports that the file would need `total` blocks, more than block numbers
  // reach; false, for the caller to return.
  bool tooManyBlocks(size_t total) const;
  void print(std::ostream& os) const;

  static void makeRawDataBlockList(const std::map<int, Block>& code, std::vector<Block>& blocks);
  static void makeLongSymbolBlockList(const std::vector<LongSymbol>& symbols,
                                      std::vector<Block>& blocks);
  static void makeLocalGroupBlockList(const std::vector<LocalGroup>& groups,
                                      std::vector<Block>& blocks);
  static void makeDebugMsgBlockList(const std::vector<DebugMsg>& messages,
                                    std::vector<Block>& blocks);

  // Reads a COD file; null after exactly one error report. `read` does the same
  // from the file's bytes, `name` serving the messages.
  static std::unique_ptr<Cod> make(const char* path);
  static std::unique_ptr<Cod> read(std::string_view bytes, const std::string& name);

  static void makeSymbolHook(void* cod, Symbol& record);
  static void makeSourceNameHook(void* cod, SourceName& record);
  static void makeLineInfoHook(void* lines, LineInfo& record);
  static void makeMemoryMapHook(void* maps, MemoryMap& record);
  static void makeLongSymbolHook(void* cod, LongSymbol& record);
  static void makeLocalGroupHook(void* cod, LocalGroup& record);
  static void makeDebugMsgHook(void* cod, DebugMsg& record);

 private:
  // One table's place: the directory fields that locate it and the blocks it takes.
  struct Table {
    const char* kind;
    size_t directory;
    int16_t Directory::*first;  // null for code blocks, which Index locates
    int16_t Directory::*last;
    size_t blocks;
  };
  // Calls `visit(table, pack)` for every table after the directories, in file
  // order; `pack(sink)` lays the table's blocks into a BlockSink.
  template <class Visit>
  void eachTable(Visit&& visit) const;
  std::vector<Table> layTables() const;
  bool number(const std::vector<Table>& tables);
  // The whole file, each table packed as it is written.
  bool writeTables() const;
  static void dumpBlockCounts(const std::vector<Table>& tables, size_t directories);
  static void packRawData(const std::map<int, Block>& code, BlockSink& sink);
  static void packLongSymbols(const std::vector<LongSymbol>& symbols, BlockSink& sink);
  static void packLocalGroups(const std::vector<LocalGroup>& groups, BlockSink& sink);
  static void packDebugMsgs(const std::vector<DebugMsg>& messages, BlockSink& sink);

  std::string cFileName;
  std::string cOutputKind;
};
