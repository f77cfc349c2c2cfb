// One line-number entry of a code section, with the section's name: the element
// of the converter's line map, turned into one listing line.
#pragma once

#include <string>

#include "objfile/Coff.h"

class LstLine {
 public:
  std::string cScnName;
  coff_lineno cLineno{};

  LstLine() = default;
  LstLine(const std::string& scnName, const coff_lineno& lineno)
      : cScnName(scnName), cLineno(lineno) {}

  // By section name, then by address; the other fields of the entry take no part.
  bool operator<(const LstLine& other) const;
  bool operator==(const LstLine& other) const;
};
