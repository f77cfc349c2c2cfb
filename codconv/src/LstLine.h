// One line-number entry of a code section, with the section's name: the element
// of the converter's line map, turned into one listing line.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "objfile/Coff.h"
#include "objfile/Data.h"

class LstLine {
 public:
  // A view of the name the executable's section table keeps, which outlives the map.
  std::string_view cScnName;
  coff_lineno cLineno{};
  // The section's header and contents, looked up once when the map is built;
  // null when the executable has none under that name.
  const scnhdr* cScnHdr = nullptr;
  const Data* cRawData = nullptr;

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
