#include "codconv/src/LstLine.h"

bool LstLine::operator<(const LstLine& other) const {
  if (cScnName != other.cScnName) return cScnName < other.cScnName;
  return cLineno.l_paddr < other.cLineno.l_paddr;
}

bool LstLine::operator==(const LstLine& other) const {
  return cScnName == other.cScnName && cLineno.l_paddr == other.cLineno.l_paddr;
}
