// Helpers that several phases of the link share.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "objfile/CoffFile.h"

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

// Writes a map file: "\n" becomes CR LF. Returns "" when written, else the
// sentence that says what failed.
std::string writeMapText(const std::string& name, const std::string& text);

}  // namespace linker_detail
