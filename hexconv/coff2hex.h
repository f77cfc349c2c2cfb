// The transform from an executable to a hex image: the bytes of its code and
// romdata sections at byte addresses, optionally restricted to /r address ranges.
#pragma once

#include <cstdint>
#include <list>
#include <ostream>

#include "hexconv/Hexfile.h"

class Coff;

// An inclusive range of program-memory addresses as the device counts them
// (words on word cores, bytes where a location is 8 bits wide).
class AddrRange {
 public:
  AddrRange() = default;
  AddrRange(uint32_t start, uint32_t end) : cStart(start), cEnd(end) {}
  bool contains(uint32_t address) const { return cStart <= address && address <= cEnd; }
  void print(std::ostream& os) const;

  uint32_t cStart = 0;
  uint32_t cEnd = 0;
};

using AddrRangeList = std::list<AddrRange>;

class coff2hex {
 public:
  static bool isValidAddr(uint32_t address, const AddrRangeList& ranges);

  // Fills the converter's image and returns it; null after a reported error, or
  // (with no message) when ranges were given and none of them selected a byte.
  Hex* transform(const Coff& coff, const AddrRangeList& ranges);
  // The same for an executable that is no longer needed: its contents move into
  // the image instead of being copied.
  Hex* transform(Coff&& coff, const AddrRangeList& ranges);

 private:
  Hex cHex;
};
