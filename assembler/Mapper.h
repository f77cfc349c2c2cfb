// The program-memory map (one bit per byte address of a 64 KB range), the RAM map
// of valid registers and the bad ROM ranges.
#pragma once

#include <cstdint>

namespace brevik {

void MarkProgramByte(uint32_t byteAddress);
bool IsAddressUsed(uint32_t byteAddress);
bool IsSpanUsed(uint32_t start, uint32_t count);
bool IsMapByteEmpty(uint32_t byteAddress);
// The first address at or after `from` (below 0x10000) that holds a byte; 0x10000 when none does.
uint32_t NextUsedAddress(uint32_t from);
bool IsMapByteFull(uint32_t byteAddress);
void ClearProgramMap();
// Start of an assembly: nothing used, no valid RAM, no bad ROM ranges.
void ResetMemoryMaps();
void CheckRamAddress(int32_t address);
void CheckRomAddress(int32_t address);
void SetAllRamValid();
void MarkRamInvalid(int32_t address);
void AddBadRomRange(int32_t low, int32_t high);
void ClearBadRomRanges();

}  // namespace brevik
