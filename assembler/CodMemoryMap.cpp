// The memory map of each 64 KB range: the runs of bytes really stored, written from
// the program-memory map when the image leaves a range, read back when it returns,
// and read forward by the hex writers to emit only assembled bytes.
#include <vector>

#include "assembler/CodWriterInternal.h"
#include "assembler/Diagnostics.h"
#include "assembler/Mapper.h"
#include "codfile/CodRecords.h"

namespace brevik {

namespace {

// Each range covers 64 KB of byte addresses; the location's upper 16 bits pick the range.
constexpr uint32_t kRangeSize = 0x10000;
constexpr int kMapRecordsPerBlock = int(COD_BLOCK_SIZE / MemoryMap::SIZE);

// The hex writers' forward reader of the current directory's map.
struct MapReader {
  Block Buffer;
  int Record = 0;
  uint16_t BlockNumber = 0;
  bool Exhausted = true;
} Reader;

uint16_t MapStart(const MemoryMap& record) { return uint16_t(record.Start); }
uint16_t MapLast(const MemoryMap& record) { return uint16_t(record.Last); }

uint32_t NextUsedRunStart(uint32_t from) { return from < kRangeSize ? NextUsedAddress(from) : kRangeSize; }

// Last address of the run that starts at `start`; whole full groups are skipped.
uint32_t UsedRunEnd(uint32_t start) {
  uint32_t at = start + 1;
  while (at < kRangeSize) {
    // A group of eight addresses that starts on a multiple of 8 and is fully used is skipped at
    // once; otherwise the run grows one address at a time.
    if (at % 8 == 0 && IsMapByteFull(at)) at += 8;
    else if (IsAddressUsed(at)) ++at;
    else break;
  }
  return at - 1;
}

std::vector<MemoryMap> UsedRuns() {
  std::vector<MemoryMap> runs;
  for (uint32_t start = NextUsedRunStart(0); start < kRangeSize;) {
    uint32_t last = UsedRunEnd(start);
    runs.emplace_back(int16_t(start), int16_t(last));
    start = NextUsedRunStart(last + 1);
  }
  // The list ends with a {0,0} record unless the last run already reaches 0xFFFF, because
  // ReloadMemoryMap stops at the first record whose last address is 0. For example, one run
  // 0x0000–0x00FF gives [{0,0x00FF},{0,0}].
  if (runs.empty() || MapLast(runs.back()) != 0xFFFF) runs.emplace_back(0, 0);
  return runs;
}

MemoryMap RecordAt(const Block& block, int record) {
  return MemoryMap::unpack(block.bytes + size_t(record) * MemoryMap::SIZE);
}

}  // namespace

void WriteCodMemoryMap() {
  Directory& directory = CodDirectory();
  std::vector<MemoryMap> runs = UsedRuns();
  // A range that already owns map blocks (MemMapOfs set) has them rewritten in place from
  // MemMapOfs up to MemMapEnd. Needing more blocks than it owns raises Error 119 and stops the
  // write. A range without map blocks appends new ones and records the first and last.
  bool rewrite = directory.MemMapOfs != 0;
  uint32_t next = uint16_t(directory.MemMapOfs);
  uint32_t lastOwned = uint16_t(directory.MemMapEnd);
  for (size_t first = 0; first < runs.size(); first += kMapRecordsPerBlock) {
    if (rewrite && next > lastOwned) {
      ReportError(119);
      break;
    }
    Block buffer;
    for (size_t i = first; i < runs.size() && i < first + kMapRecordsPerBlock; ++i)
      runs[i].pack(buffer.bytes + (i - first) * MemoryMap::SIZE);
    uint16_t written = rewrite ? uint16_t(next++) : AppendCodBlock(buffer);
    if (rewrite) WriteCodBlock(written, buffer);
    if (first == 0 && !rewrite) directory.MemMapOfs = int16_t(written);
    directory.MemMapEnd = int16_t(written);
  }
}

void ReloadMemoryMap() {
  ClearProgramMap();
  const Directory& directory = CodDirectory();
  // MemMapOfs 0 means no map was ever written for this range, so the program map stays empty.
  if (directory.MemMapOfs == 0) return;
  for (uint32_t block = uint16_t(directory.MemMapOfs); block <= uint16_t(directory.MemMapEnd);
       ++block) {
    Block buffer;
    ReadCodBlock(uint16_t(block), buffer);
    for (int record = 0; record < kMapRecordsPerBlock; ++record) {
      MemoryMap run = RecordAt(buffer, record);
      if (MapLast(run) == 0) return;
      for (uint32_t address = MapStart(run); address <= MapLast(run); ++address)
        MarkProgramByte(address);
    }
  }
}

void ResetCodMapReader() { Reader = MapReader(); }

void LoadCodRange(uint16_t directoryBlock) {
  ReadCodDirectory(directoryBlock);
  const Directory& directory = CodDirectory();
  Reader = MapReader();
  // With no map the reader stays exhausted; ClipToMemoryMap then passes every chunk through whole.
  if (directory.MemMapOfs == 0) return;
  Reader.BlockNumber = uint16_t(directory.MemMapOfs);
  ReadCodBlock(Reader.BlockNumber, Reader.Buffer);
  Reader.Exhausted = false;
}

// This only reads forward from the record LoadCodRange set up, so chunks must be asked for in
// rising offset order. For example, offset 0x100, length 16, first 0 and a run 0x104–0x108 give
// first 4, last 8, true.
bool ClipToMemoryMap(uint32_t offset, uint32_t length, uint32_t& first, uint32_t& last) {
  const Directory& directory = CodDirectory();
  if (directory.MemMapOfs == 0) {
    first = 0;
    last = length - 1;
    return true;
  }
  // This skips records that end before offset+first, moving to the next map block until MemMapEnd
  // is passed.
  while (!Reader.Exhausted && offset + first > MapLast(RecordAt(Reader.Buffer, Reader.Record))) {
    if (++Reader.Record < kMapRecordsPerBlock) continue;
    if (Reader.BlockNumber < uint16_t(directory.MemMapEnd)) {
      ReadCodBlock(++Reader.BlockNumber, Reader.Buffer);
      Reader.Record = 0;
    } else {
      Reader.Exhausted = true;
    }
  }
  MemoryMap run = Reader.Exhausted ? MemoryMap() : RecordAt(Reader.Buffer, Reader.Record);
  // If no run reaches the chunk, the result is false and both first and last are set to length-1.
  if (Reader.Exhausted || offset + length - 1 < MapStart(run)) {
    first = last = length - 1;
    return false;
  }
  if (MapStart(run) > offset + first) first = MapStart(run) - offset;
  last = MapLast(run) - offset < length - 1 ? MapLast(run) - offset : length - 1;
  return true;
}

}  // namespace brevik
