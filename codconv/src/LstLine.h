// One line-number entry of a code section, with the section's name: the element
// of the converter's line map, turned into one listing line.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "objfile/Coff.h"

class LstLine {
 public:
  // A view of the name the executable's section table keeps, which outlives the map.
  std::string_view cScnName;
  coff_lineno cLineno{};
  // The word at the entry's address and the one after it (0 past the end),
  // read from the section's contents when the map is built: the listing visits
  // the sections in no order of their place in memory. cHasWord is false when
  // the contents do not hold the address, or there are none.
  bool cHasWord = false;
  uint16_t cWord = 0;
  uint16_t cNextWord = 0;

  LstLine() = default;
  LstLine(std::string_view scnName, const coff_lineno& lineno)
      : cScnName(scnName), cLineno(lineno) {}

  // Source index and line, signed, as the line map orders its entries.
  std::pair<int32_t, int32_t> key() const {
    return {static_cast<int32_t>(cLineno.l_srcndx), static_cast<int32_t>(cLineno.l_lnno)};
  }

  // By section name, then by address; the other fields of the entry take no part.
  bool operator<(const LstLine& other) const;
  bool operator==(const LstLine& other) const;
};
