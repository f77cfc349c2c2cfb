// One line-number entry of a code section, with the section's name: the element
// of the converter's line map, turned into one listing line. The map holds one
// for every line-number entry of the executable, so it keeps only what the
// listing reads, in 24 bytes.
#pragma once

#include <cstdint>
#include <utility>

#include "objfile/Coff.h"

class LstLine {
 public:
  // The name the executable's section table keeps, which outlives the map.
  const char* cScnName = "";
  uint32_t cSrcndx = 0;
  uint32_t cPaddr = 0;
  uint16_t cLnno = 0;
  // The word at the entry's address and the one after it (0 past the end),
  // read from the section's contents when the map is built: the listing visits
  // the sections in no order of their place in memory. cHasWord is false when
  // the contents do not hold the address, or there are none.
  bool cHasWord = false;
  uint16_t cWord = 0;
  uint16_t cNextWord = 0;

  LstLine() = default;
  LstLine(const char* scnName, const coff_lineno& lineno)
      : cScnName(scnName), cSrcndx(lineno.l_srcndx), cPaddr(lineno.l_paddr),
        cLnno(lineno.l_lnno) {}

  // Source index and line, signed, as the line map orders its entries.
  std::pair<int32_t, int32_t> key() const {
    return {static_cast<int32_t>(cSrcndx), static_cast<int32_t>(cLnno)};
  }

  // By section name, then by address; the other fields of the entry take no part.
  bool operator<(const LstLine& other) const;
  bool operator==(const LstLine& other) const;
};

static_assert(sizeof(LstLine) <= 24);
