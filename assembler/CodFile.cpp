// The code store of the COD memory image. The image is kept as a list of blocks and
// written out whole when the file is closed, so an aborted run never damages an
// older COD file; reading it back for the hex writers goes through the file itself.
#include "assembler/CodWriterInternal.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "assembler/Diagnostics.h"
#include "assembler/Mapper.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/OutputKinds.h"
#include "assembler/ToolBox.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"

namespace brevik {

namespace {

struct CodRange {
  uint16_t HighAddr;
  uint16_t DirBlock;
};

struct CacheNode {
  uint16_t BlockIndex;  // piece 0..127 of the current range
  int Slot;             // 0 or 1
};

struct CodImage {
  std::string FileName;
  std::unique_ptr<platform::OutputFile> Output;
  bool Committed = false;
  bool Superseded = false;  // closed in object mode: the file of its name goes
  std::vector<Block> Blocks;
  Directory Current;
  uint32_t NextBlock = 1;
  bool Full = false;  // every block number the file can hold is taken
  std::vector<CodRange> Ranges{{0, 0}};
  Block Slots[2];
  std::vector<CacheNode> Cache;  // most recently used first, at most two
  bool ConfigStoreActive = false;
};

CodImage Image;

constexpr size_t kSmallFileBlocks = 16;

uint16_t& IndexEntry(uint16_t piece) {
  return reinterpret_cast<uint16_t&>(Image.Current.Index[piece]);
}

uint16_t CurrentHighAddr() { return uint16_t(Image.Current.HighAddr); }

// The next unused block. Block numbers are 16-bit and read signed, so the file
// ends at COD_MAX_BLOCKS: past it nothing more is written (Error 102 once), and no
// number wraps around onto block 0.
uint16_t TakeCodBlock() {
  if (Image.NextBlock < uint32_t(COD_MAX_BLOCKS)) return uint16_t(Image.NextBlock++);
  if (!Image.Full) ReportError(102);
  Image.Full = true;
  return uint16_t(COD_MAX_BLOCKS);
}

bool AddCodRange(uint16_t highAddress, uint16_t block) {
  if (Image.Ranges.size() >= size_t(kMaxCodRanges)) {
    ReportError(102);
    return false;
  }
  auto at = Image.Ranges.begin();
  while (at != Image.Ranges.end() && at->HighAddr < highAddress) ++at;
  Image.Ranges.insert(at, {highAddress, block});
  return true;
}

// Leaves the current range for range `high`: a range seen before comes back with
// its used bytes; a new one gets the next block as its directory.
void ChangeRange(uint16_t high) {
  FlushCodeCache();
  WriteCodMemoryMap();
  int entry = FindCodRange(high);
  WriteCodDirectory();
  if (entry >= 0) {
    ReadCodDirectory(Image.Ranges[size_t(entry)].DirBlock);
    ReloadMemoryMap();
    return;
  }
  ClearProgramMap();
  for (int16_t& piece : Image.Current.Index) piece = 0;
  Image.Current.NextDir = 0;
  Image.Current.MemMapOfs = 0;
  Image.Current.MemMapEnd = 0;
  Image.Current.HighAddr = int16_t(high);
  AddCodRange(high, TakeCodBlock());
}

void StoreByteAndAdvance(uint8_t byte) {
  if (!Run.InPassOne) {
    if (Options.ObjectMode) StoreObjectByte(byte);
    else StoreCodeByte(byte);
  }
  ++Pass.LocationCounter;
}

}  // namespace

Directory& CodDirectory() { return Image.Current; }
uint16_t NextCodBlock() { return uint16_t(std::min(Image.NextBlock, uint32_t(COD_MAX_BLOCKS))); }

void ResetCodImage() {
  Image = CodImage();
  Image.Current.CodType = 0;
  ClearProgramMap();
  InitCodTables();
}

bool OpenCodFile(const std::string& path) {
  Image.FileName = path;
  Image.Output = std::make_unique<platform::OutputFile>();
  Image.Committed = false;
  Image.Superseded = false;
  return Image.Output->open(path, kCodKind);
}

bool CreateCodFile(const std::string& path, std::string& why) {
  if (OpenCodFile(path)) return true;
  why = Image.Output->error();
  return false;
}

bool CloseCodFile() {
  if (!Image.Output) return true;
  if (Options.ObjectMode && !Run.AbortAssembly) {
    // An object assembly leaves no COD file: DeleteCodFile removes it once the
    // object file is written. So nothing of it is written out at all; an older
    // file of its name is still removed, as writing this one over it and then
    // deleting it would.
    Image.Superseded = true;
    return true;
  }
  std::unique_ptr<platform::OutputFile> file = std::move(Image.Output);
  if (Run.AbortAssembly) {
    file->discard();
    return true;
  }
  for (const Block& block : Image.Blocks) file->write(block.bytes, COD_BLOCK_SIZE);
  Image.Committed = file->commit();
  if (Image.Committed) return true;
  CannotWriteBox(*file, "code file");
  Run.ExitStatus = 1;
  return false;
}

void DeleteCodFile() {
  if (Image.Output) {
    Image.Output->discard();
    Image.Output.reset();
  }
  if (Image.Committed || Image.Superseded) {
    std::error_code ignored;
    std::filesystem::remove(platform::toNativePath(Image.FileName), ignored);
    Image.Committed = false;
    Image.Superseded = false;
  }
}

bool ReopenCodFile() {
  // Only the file this run wrote: an older file of the name is never read back.
  // The image still holds every block exactly as it went to the committed file:
  // the blocks are read from it, and the file is not read in again.
  if (!Image.Committed || Image.Blocks.empty()) {
    CannotOpenBox(Image.FileName, "code file");
    return false;
  }
  return true;
}

bool ReadCodBlock(uint16_t block, Block& buffer) {
  if (block >= Image.Blocks.size()) {
    buffer.clear();
    return false;
  }
  buffer = Image.Blocks[block];
  return true;
}

void WriteCodBlock(uint16_t block, const Block& buffer) {
  if (block >= COD_MAX_BLOCKS) return;
  if (block >= Image.Blocks.size()) {
    // Room for a small file's blocks first, then for every block the file can
    // hold, taken once: its pages cost nothing until written, and a large file
    // is then neither copied nor cleared again as it grows. The small room keeps
    // a short run from mapping and unmapping 16 MB.
    if (block >= Image.Blocks.capacity())
      Image.Blocks.reserve(Image.Blocks.capacity() == 0 ? kSmallFileBlocks : size_t(COD_MAX_BLOCKS));
    Image.Blocks.resize(size_t(block) + 1);
  }
  Image.Blocks[block] = buffer;
}

uint16_t AppendCodBlock(const Block& buffer) {
  uint16_t block = TakeCodBlock();
  WriteCodBlock(block, buffer);
  return block;
}

void ReadCodDirectory(uint16_t block) {
  Block buffer;
  ReadCodBlock(block, buffer);
  Image.Current = Directory::fromBlock(buffer);
}

void WriteCodDirectory() {
  int entry = FindCodRange(CurrentHighAddr());
  if (entry >= 0) WriteCodBlock(Image.Ranges[size_t(entry)].DirBlock, Image.Current.toBlock());
}

int FindCodRange(uint16_t highAddress) {
  size_t low = 0, high = Image.Ranges.size();
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (Image.Ranges[middle].HighAddr < highAddress) low = middle + 1;
    else high = middle;
  }
  return low < Image.Ranges.size() && Image.Ranges[low].HighAddr == highAddress ? int(low) : -1;
}

void ChainCodDirectories() {
  for (size_t i = 0; i < Image.Ranges.size(); ++i) {
    Block buffer;
    ReadCodBlock(Image.Ranges[i].DirBlock, buffer);
    Directory directory = Directory::fromBlock(buffer);
    directory.NextDir = int16_t(i + 1 < Image.Ranges.size() ? Image.Ranges[i + 1].DirBlock : 0);
    WriteCodBlock(Image.Ranges[i].DirBlock, directory.toBlock());
  }
}

void FlushCodeCache() {
  for (const CacheNode& node : Image.Cache)
    WriteCodBlock(IndexEntry(node.BlockIndex), Image.Slots[node.Slot]);
  Image.Cache.clear();
  for (Block& slot : Image.Slots) slot.clear();
}

void FlushCodImage() {
  FlushCodeCache();
  WriteCodMemoryMap();
  WriteCodDirectory();
}

bool InEepromWindow() {
  uint32_t address =
      Run.CoreType == kCoreEnhanced ? Pass.LocationCounter : Pass.LocationCounter / 2;
  int64_t base = Run.Processor.EepromBase;
  return int64_t(address) >= base && int64_t(address) <= base + Run.Processor.EepromLimit;
}

void SetConfigStoreActive(bool active) { Image.ConfigStoreActive = active; }

void StoreCodeWord(uint32_t value) {
  const ProcessorState& processor = Run.Processor;
  uint32_t location = Pass.LocationCounter;
  bool wordAddressed = processor.AddressingMode == 1;
  uint32_t address = wordAddressed ? location / 2 : location;
  if (!Options.ObjectMode && int64_t(address) <= processor.RomLimit) {
    CheckRomAddress(int32_t(address));
    if (!wordAddressed) CheckRomAddress(int32_t(address + 1));
  }
  if (int64_t(address) > processor.RomLimit &&
      !(processor.EepromLimit > 0 && InEepromWindow()) && !Image.ConfigStoreActive)
    ReportWarning(220);
  if (!Options.ObjectMode && !HexFormatHolds(location)) {
    ReportError(133);
    return;
  }
  if (location >= 0x20000 && !Image.ConfigStoreActive && Run.CoreType != kCoreEnhanced) {
    ReportError(117);
    Pass.LocationCounter = 0;
  }
  uint8_t low = uint8_t(value & 0xFF), high = uint8_t((value >> 8) & 0xFF);
  if (Options.ObjectMode) {
    // The object file takes the word's bytes (one for the 8-bit core) in address order.
    if (Run.InPassOne) {
      CountObjectStores(Run.CoreType == kCoreEeprom8 ? 1 : 2, 1);
    } else {
      WriteLineRecord();
      if (Run.CoreType == kCoreEeprom8) StoreObjectBytes(low, low, 1);
      else if (processor.AddressingMode == 0) StoreObjectBytes(high, low, 2);
      else StoreObjectBytes(low, high, 2);
    }
    Pass.LocationCounter += Run.CoreType == kCoreEeprom8 ? 1 : 2;
  } else if (Run.CoreType == kCoreEeprom8) {
    StoreByteAndAdvance(low);
  } else if (processor.AddressingMode == 0) {
    StoreByteAndAdvance(high);
    StoreByteAndAdvance(low);
  } else {
    StoreByteAndAdvance(low);
    StoreByteAndAdvance(high);
  }
}

// Configuration bytes meet the hex format's limit like code, so that none is
// written at an address the format cannot hold.
void StoreConfigByte(uint8_t byte) {
  uint32_t location = Pass.LocationCounter;
  if (!Options.ObjectMode && int64_t(location) <= Run.Processor.RomLimit)
    CheckRomAddress(int32_t(location));
  if (Run.InPassOne) return;
  if (!Options.ObjectMode && !HexFormatHolds(location)) {
    ReportError(133);
    return;
  }
  if (Options.ObjectMode) WriteLineRecord();
  StoreByteAndAdvance(byte);
}

void StoreCodeByte(uint8_t byte) {
  Pass.ListLineFlags &= uint8_t(~0x10);
  uint32_t location = Pass.LocationCounter;
  uint16_t range = uint16_t(location >> 16);
  uint16_t piece = uint16_t((location & 0xFFFF) >> 9);
  if (range != CurrentHighAddr()) ChangeRange(range);
  auto hit = Image.Cache.begin();
  while (hit != Image.Cache.end() && hit->BlockIndex != piece) ++hit;
  if (hit == Image.Cache.end()) {
    if (Image.Cache.size() == 2) FlushCodeCache();
    CacheNode node{piece, int(Image.Cache.size())};
    if (IndexEntry(piece) == 0) IndexEntry(piece) = TakeCodBlock();
    else ReadCodBlock(IndexEntry(piece), Image.Slots[node.Slot]);
    Image.Cache.insert(Image.Cache.begin(), node);
    hit = Image.Cache.begin();
  }
  MarkProgramByte(location);
  Image.Slots[hit->Slot].bytes[location & 0x1FF] = byte;
  std::rotate(Image.Cache.begin(), hit, hit + 1);
}

}  // namespace brevik
