// Helpers of the COD tests: hand-made files and the independent reader.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "codfile/Cod.h"
#include "tests/support/TestKit.h"

namespace codtest {

// A file of `count` zero blocks, to be filled by hand.
struct RawFile {
  explicit RawFile(size_t count) : bytes(count * COD_BLOCK_SIZE, 0) {}
  std::vector<uint8_t> bytes;
  uint8_t* block(size_t n) { return bytes.data() + n * COD_BLOCK_SIZE; }
  void putDirectory(size_t n, const Directory& d) { d.pack(block(n)); }
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

// Reads bytes through the reader; counts the errors it reported.
struct ReadResult {
  std::unique_ptr<Cod> cod;
  int errors = 0;
  std::string out;
};
ReadResult readBytes(const std::string& bytes);

// Output of "codtool.py dump" (or another command) on a file; fails the test on a non-zero status.
std::string codtool(const std::string& command, const std::string& path);
// The lines of a codtool dump that start with `keyword` and a blank.
std::vector<std::string> linesOf(const std::string& dump, const std::string& keyword);

}  // namespace codtest
