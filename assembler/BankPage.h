// Bank and page selection words (BANKSEL, BANKISEL, PAGESEL and the long jumps).
#pragma once

#include <cstdint>

namespace brevik {

// The bit set/clear words for the page of `address`: the first page bit always,
// the second when pageCount is more than 2. No range check; other cores emit nothing.
void EmitPageBits(int32_t address, int32_t pageCount);

void EmitIndirectBankSelect(int32_t address);
void EmitBankSelect(int32_t address, int32_t bankCount);
void EmitPageSelect(int32_t address, int32_t pageCount, bool throughW);

}  // namespace brevik
