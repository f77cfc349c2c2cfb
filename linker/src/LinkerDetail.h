// Helpers that several phases of the link share.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "objfile/CoffFile.h"
#include "platform/OutputFile.h"

namespace linker_detail {

// Calls fn with every primary entry of the module's symbol table, skipping the
// auxiliary entries that follow each.
template <class Fn>
void forEachPrimary(Coff& module, Fn fn) {
  for (auto [i, s] : primarySymbols(module.cSymTbl)) fn(s, i);
}

}  // namespace linker_detail

namespace linker_detail {

// The first element of the list whose name is exactly `name`; false and the end
// position when there is none.
template <class List, class Iter>
bool hasName(List& list, Iter& pos, const std::string& name) {
  for (pos = list.begin(); pos != list.end(); ++pos)
    if (pos->getName() == name) return true;
  return false;
}

// Adds the text to a string table after its last string, unless it is there.
void addString(Coff::StrTbl& table, const std::string& text);

// Map rows are built in one buffer. A field is padded with blanks to at least
// `width` (before the text: right-aligned; after it: left-aligned); a longer text
// is written whole.
void appendRight(std::string& out, std::string_view text, size_t width);
void appendLeft(std::string& out, std::string_view text, size_t width);
// "0x" and two lower-case hex digits per byte of the value's `bytes` (1 to 4) low bytes.
void appendHex(std::string& out, uint32_t value, int bytes);

// A map file written while its text is made: "\n" becomes CR LF. Rows go into
// text (); once it holds a piece's worth, rowDone () converts and writes it, so
// a map of any size needs no more than a piece of memory.
class MapWriter {
 public:
  explicit MapWriter(const std::string& name);
  std::string& text() { return fText; }
  void rowDone() {
    if (fText.size() >= kPiece) flush();
  }
  // Writes the rest and puts the file in place. Returns "" when written, else
  // the sentence that says what failed.
  std::string finish();

 private:
  static constexpr size_t kPiece = 32 * 1024;
  void flush();

  std::string fName;
  platform::OutputFile fFile;
  bool fOk;
  std::string fText;
  std::string fConverted;
};

}  // namespace linker_detail
