/*
 * Orders entries by section name text, then by address; string_view compares the names'
 * characters, not their pointers.
 */
#include "codconv/src/LstLine.h"

#include <string_view>

bool LstLine::operator<(const LstLine& other) const {
  const std::string_view name(cScnName), otherName(other.cScnName);
  if (name != otherName) return name < otherName;
  return cPaddr < other.cPaddr;
}

bool LstLine::operator==(const LstLine& other) const {
  return std::string_view(cScnName) == other.cScnName && cPaddr == other.cPaddr;
}
