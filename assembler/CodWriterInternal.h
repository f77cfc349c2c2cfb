// The COD memory image of an absolute assembly: the code lives in 512-byte blocks
// of the COD file, one directory per 64 KB range of byte addresses, filled through
// a two-block cache; the memory maps of the ranges; the block writers of the
// tables. Internal to the COD writer's units (CodFile, CodTables, CodMemoryMap,
// CodWriter, HexDump); the frame's view of all this is CodWriter.h.
#pragma once

#include <cstdint>
#include <string>

#include "assembler/CodWriter.h"
#include "codfile/CodBlock.h"

namespace brevik {

constexpr int kMaxCodRanges = 64;

// The directory of the range being filled (or read back); its first 512 bytes
// are the block.
Directory& CodDirectory();
uint16_t NextCodBlock();

bool OpenCodFile(const std::string& path);
// The committed file's blocks, for reading (the image written out unchanged);
// false when no file was committed.
bool ReopenCodFile();

void FlushCodeCache();
void WriteCodDirectory();
void ReadCodDirectory(uint16_t block);
// False (buffer zeroed) for a block the file does not hold.
bool ReadCodBlock(uint16_t block, Block& buffer);
void WriteCodBlock(uint16_t block, const Block& buffer);
// Writes `buffer` at NextCodBlock, advances it and returns the number.
uint16_t AppendCodBlock(const Block& buffer);
// -1 when the range has no entry.
int FindCodRange(uint16_t highAddress);
bool InEepromWindow();

// Memory maps of the ranges.
void WriteCodMemoryMap();
void ReloadMemoryMap();
void LoadCodRange(uint16_t directoryBlock);
// Limits a window (offset, length 16 or 32) to its next used run: `first` enters as
// the first index still due. False when nothing more is due in the window.
bool ClipToMemoryMap(uint32_t offset, uint32_t length, uint32_t& first, uint32_t& last);

// The directory texts of the run, and empty line-record and message stores.
void InitCodTables();
// Debug messages, source names and line records into directory 0's tables.
void WriteCodTables();

}  // namespace brevik
