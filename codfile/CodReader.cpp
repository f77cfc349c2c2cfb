// Reading a COD file back into a Cod: the directory chain from block 0, every
// table the directories name and every code block their Index names. Every count
// and block number comes from the file, so each is checked before use.
#include <cstdio>
#include <cstring>
#include <set>

#include "codfile/Cod.h"
#include "objfile/UtError.h"
#include "platform/Path.h"

namespace {

class BlockReader {
 public:
  explicit BlockReader(std::string_view bytes) : cBytes(bytes) {}
  // False for a negative block number and for a block the file does not hold whole.
  bool read(int32_t number, Block& block) {
    if (number < 0) return false;
    const size_t start = size_t(number) * COD_BLOCK_SIZE;
    if (start > cBytes.size() || cBytes.size() - start < COD_BLOCK_SIZE) return false;
    std::memcpy(block.bytes, cBytes.data() + start, COD_BLOCK_SIZE);
    return true;
  }

 private:
  std::string_view cBytes;
};

// Reads the run of blocks first..last through `maker`; an absent table reads nothing.
template <class Record>
bool readTable(BlockReader& reader, int16_t first, int16_t last,
               bool (*maker)(const Block&, void (*)(void*, Record&), void*),
               void (*hook)(void*, Record&), void* context) {
  if (first == 0 || last < first) return true;
  Block block;
  for (int32_t b = first; b <= last; ++b)
    if (!reader.read(b, block) || !maker(block, hook, context)) return false;
  return true;
}

}  // namespace

void Cod::makeSymbolHook(void* cod, Symbol& record) {
  static_cast<Cod*>(cod)->cSymbol.push_back(record);
}
void Cod::makeSourceNameHook(void* cod, SourceName& record) {
  static_cast<Cod*>(cod)->cSourceName.push_back(record);
}
void Cod::makeLineInfoHook(void* lines, LineInfo& record) {
  static_cast<std::vector<LineInfo>*>(lines)->push_back(record);
}
void Cod::makeMemoryMapHook(void* maps, MemoryMap& record) {
  static_cast<std::vector<MemoryMap>*>(maps)->push_back(record);
}
void Cod::makeLongSymbolHook(void* cod, LongSymbol& record) {
  static_cast<Cod*>(cod)->cLongSymbol.push_back(record);
}
void Cod::makeLocalGroupHook(void* cod, LocalGroup& record) {
  auto& groups = static_cast<Cod*>(cod)->cLocalGroup;
  if (record.Continues && !groups.empty()) {
    auto& symbols = groups.back().Symbols;
    symbols.insert(symbols.end(), record.Symbols.begin(), record.Symbols.end());
    return;
  }
  groups.push_back(record);
}
void Cod::makeDebugMsgHook(void* cod, DebugMsg& record) {
  static_cast<Cod*>(cod)->cDebugMsg.push_back(record);
}

std::unique_ptr<Cod> Cod::make(const char* path) {
  // A regular file only (a pipe would wait for its writer, a device never
  // ends), and no further than the last block a block number can name.
  std::string bytes;
  const platform::ReadResult r =
      platform::readRegularFileStart(path, bytes, size_t(COD_MAX_BLOCKS) * COD_BLOCK_SIZE);
  if (r != platform::ReadResult::read) {
    Error::report(Error::ERROR, "Cod::make()",
                  std::string("Could not open Cod file '") + path + "' for reading.");
    return nullptr;
  }
  return read(bytes, path);
}

std::unique_ptr<Cod> Cod::read(std::string_view bytes, const std::string& name) {
  auto fail = [&](const char* ending) {
    Error::report(Error::ERROR, "Cod::make()", "Cod file '" + name + "' " + ending);
    return nullptr;
  };
  BlockReader reader(bytes);
  auto cod = std::make_unique<Cod>();
  Block block;

  if (!reader.read(0, block)) return fail("does not have a properly formed first directory.");
  cod->cDirectory.push_back(Directory::fromBlock(block));
  // A chain that comes back to a block already read is as malformed as a short one.
  std::set<int32_t> seen{0};
  while (int32_t next = cod->cDirectory.back().NextDir) {
    if (!seen.insert(next).second || !reader.read(next, block))
      return fail("does not have a properly formed linked directory.");
    cod->cDirectory.push_back(Directory::fromBlock(block));
  }

  const Directory first = cod->cDirectory.front();
  Cod* self = cod.get();
  if (!readTable(reader, first.SymTab, first.SymEnd, &Symbol::maker, &makeSymbolHook, self))
    return fail("does not have a proper symbol table.");
  if (!readTable(reader, first.NamTab, first.NamEnd, &SourceName::maker, &makeSourceNameHook,
                 self))
    return fail("does not have a proper name table.");
  for (const Directory& d : cod->cDirectory) {
    cod->cLineInfoTable.emplace_back();
    if (!readTable(reader, d.LineTab, d.LineEnd, &LineInfo::maker, &makeLineInfoHook,
                   &cod->cLineInfoTable.back()))
      return fail("does not have a proper line info table.");
  }
  for (const Directory& d : cod->cDirectory) {
    cod->cMemoryMapList.emplace_back();
    if (!readTable(reader, d.MemMapOfs, d.MemMapEnd, &MemoryMap::maker, &makeMemoryMapHook,
                   &cod->cMemoryMapList.back()))
      return fail("does not have a proper memory map table.");
  }
  if (!readTable(reader, first.LSymTab, first.LSymEnd, &LongSymbol::maker, &makeLongSymbolHook,
                 self))
    return fail("does not have a proper long symbol table.");
  // Entries before any header can only continue a group of an earlier block.
  if (!readTable(reader, first.LocalVars, first.LocalEnd, &LocalGroup::maker,
                 &makeLocalGroupHook, self) ||
      (!cod->cLocalGroup.empty() && cod->cLocalGroup.front().Continues))
    return fail("does not have a proper local vars table.");
  for (LocalGroup& g : cod->cLocalGroup) g.Continues = false;
  if (!readTable(reader, first.MessTab, first.MessEnd, &DebugMsg::maker, &makeDebugMsgHook, self))
    return fail("does not have a proper debug message table.");
  for (const Directory& d : cod->cDirectory) {
    auto& code = cod->cRawDataMap.emplace_back();
    for (int slot = 0; slot < COD_INDEX_SLOTS; ++slot) {
      if (d.Index[slot] <= 0) continue;
      if (!reader.read(d.Index[slot], block)) return fail("does not have a proper Index.");
      code[slot] = block;
    }
  }
  return cod;
}
