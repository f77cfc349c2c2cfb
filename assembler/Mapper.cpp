// Memory use of one assembly: the program-memory map of the 64 KB range being
// filled, the RAM validity map of __MAXRAM/__BADRAM and the __BADROM ranges.
// The three start empty for each assembly (ResetMemoryMaps); the directives
// rebuild them in each pass.
#include "assembler/Mapper.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <vector>

#include "assembler/Diagnostics.h"
#include "assembler/NewTypes.h"
#include "assembler/ToolBox.h"

namespace brevik {
namespace {

constexpr uint32_t kProgramBits = 65536;
constexpr uint32_t kRamBits = 4096;

std::array<uint8_t, kProgramBits / 8> ProgramMap{};
// One past the last map byte that a mark reached: a clear and a search stop
// there, where a small program leaves most of the map untouched.
uint32_t MarkedBytes = 0;
std::array<uint8_t, kRamBits / 8> RamMap{};

struct BadRomRange {
  int32_t Low;
  int32_t High;
};
// Oldest first; searched from the back so that the newest range is met first.
std::vector<BadRomRange> BadRomList;

bool TestBit(const uint8_t* map, uint32_t n) { return (map[n / 8] >> (n % 8)) & 1; }

}  // namespace

void MarkProgramByte(uint32_t byteAddress) {
  uint32_t n = byteAddress & 0xFFFF;
  if (TestBit(ProgramMap.data(), n))
    ReportError(118, Hex4(Run.CoreType == kCoreEnhanced ? n : n / 2));
  ProgramMap[n / 8] = uint8_t(ProgramMap[n / 8] | (1u << (n % 8)));
  MarkedBytes = std::max(MarkedBytes, n / 8 + 1);
}

bool IsAddressUsed(uint32_t byteAddress) {
  return TestBit(ProgramMap.data(), byteAddress & 0xFFFF);
}

bool IsSpanUsed(uint32_t start, uint32_t count) {
  uint32_t first = (start & 0xFFFF) / 8;
  uint32_t last = first + count / 8;  // one past the last group, at least one group
  if (last == first) ++last;
  if (last > ProgramMap.size()) last = uint32_t(ProgramMap.size());
  for (uint32_t i = first; i < last; ++i)
    if (ProgramMap[i] != 0) return true;
  return false;
}

bool IsMapByteEmpty(uint32_t byteAddress) { return ProgramMap[(byteAddress & 0xFFFF) / 8] == 0; }

uint32_t NextUsedAddress(uint32_t from) {
  const uint32_t end = MarkedBytes * 8;
  uint32_t n = from;
  // Up to a whole group, then eight empty groups at a time (most of a small
  // program's range), then address by address.
  while (n < end && n % 64 != 0 && !TestBit(ProgramMap.data(), n)) ++n;
  for (uint64_t word = 0; n + 64 <= end && n % 64 == 0; n += 64) {
    std::memcpy(&word, ProgramMap.data() + n / 8, sizeof word);
    if (word != 0) break;
  }
  while (n < end && !TestBit(ProgramMap.data(), n)) ++n;
  return n < end ? n : kProgramBits;
}

bool IsMapByteFull(uint32_t byteAddress) { return ProgramMap[(byteAddress & 0xFFFF) / 8] == 0xFF; }

void ClearProgramMap() {
  std::fill_n(ProgramMap.begin(), MarkedBytes, uint8_t(0));
  MarkedBytes = 0;
}

void ResetMemoryMaps() {
  ClearProgramMap();
  RamMap.fill(0);
  ClearBadRomRanges();
}

void CheckRamAddress(int32_t address) {
  if (Pass.MaxRamAddress == -1) return;
  uint32_t n = uint32_t(address) & 0xFFFF;
  // An address beyond the map cannot have been declared valid.
  if (int64_t(n) > int64_t(Pass.MaxRamAddress) || n >= kRamBits || !TestBit(RamMap.data(), n))
    ReportWarning(219);
}

// The ranges are searched even without __MAXROM: in pass 2 those of pass 1 apply
// until __MAXROM runs again.
void CheckRomAddress(int32_t address) {
  if (Pass.MaxRomAddress != -1 && address > Pass.MaxRomAddress) {
    ReportWarning(228);
    return;
  }
  for (auto range = BadRomList.rbegin(); range != BadRomList.rend(); ++range) {
    if (range->Low <= address && address <= range->High) {
      ReportWarning(228);
      return;
    }
  }
}

void SetAllRamValid() {
  if (Pass.MaxRamAddress != -1) RamMap.fill(0xFF);
}

void MarkRamInvalid(int32_t address) {
  uint32_t n = uint32_t(address);
  if (n < kRamBits) RamMap[n / 8] = uint8_t(RamMap[n / 8] & ~(1u << (n % 8)));
}

void AddBadRomRange(int32_t low, int32_t high) { BadRomList.push_back({low, high}); }

void ClearBadRomRanges() { BadRomList.clear(); }

}  // namespace brevik
