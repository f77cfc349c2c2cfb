// The in-memory image of an Intel HEX file and its writer in three formats:
// INHX8M (one file), INHX8S (low and high bytes of each word in two files) and
// INHX32 (INHX8M with extended linear address records).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "objfile/Data.h"

namespace platform {
class OutputFile;
}
class HexRecords;

// One run of bytes at a byte address.
class HexRange {
 public:
  HexRange() = default;
  HexRange(uint32_t start, const Data& data) : cStart(start), cData(data) {}
  HexRange(uint32_t start, Data&& data) : cStart(start), cData(std::move(data)) {}
  void print(std::ostream& os) const;

  uint32_t cStart = 0;
  Data cData;
};

bool hexrange_less(const HexRange& a, const HexRange& b);

class Hex {
 public:
  enum HexFormat { INHX8M = 0, INHX8S = 1, INHX32 = 2 };

  void sortRanges();
  // Writes cFileBaseName + ".hex" (or ".hxl" and ".hxh" for INHX8S). False after a
  // reported error; no file is left half-written under its name. A byte address the
  // format cannot hold is a fatal error.
  bool write(HexFormat format);
  // The names write() gives its files: the whole file, or the low and high halves.
  std::vector<std::string> fileNames(HexFormat format) const;
  void print(std::ostream& os) const;

  std::string cFileBaseName;  // output path without extension
  std::vector<HexRange> cRanges;

 private:
  bool writeWhole(HexFormat format);
  bool writeSplit();
  // Emits a type-04 record when an INHX32 record enters a new 64 KB area; false when
  // the address lies beyond what INHX8M or INHX8S can hold.
  bool doLinearAddressRecord(HexRecords& file, uint32_t address, HexFormat format, bool first);

  uint32_t cPrevAddr = 0;  // address of the last extended linear address record
};
