// Page-bit words of the 12-bit and 14-bit cores, shared by PAGESEL and the long
// jumps (the bank and page selection operations themselves are in Seams.h).
#pragma once

#include <cstdint>

namespace brevik {

// The bit set/clear words for the page of `address`: the first page bit always,
// the second when pageCount is more than 2. No range check; other cores emit nothing.
void EmitPageBits(int32_t address, int32_t pageCount);

}  // namespace brevik
