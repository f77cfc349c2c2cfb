// Helpers that several phases of the link share.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "objfile/CoffFile.h"
#include "platform/Assert.h"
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

// The text at a string-table offset as a view into the table; an offset the
// table lacks goes through `report` (Coff::getName, which reports it and ends
// the run: there is no text to return).
template <class Report>
std::string_view textAt(uint32_t offset, const Coff::StrTbl& strTbl, Report report) {
  auto it = offset <= 0x7FFFFFFFu ? strTbl.find(static_cast<int32_t>(offset)) : strTbl.end();
  if (it != strTbl.end()) return it->second;
  report();
  KV_CANNOT_HAPPEN("the report of a missing name returned");
}

// A symbol's name without a copy: a view into the entry or the string table,
// valid while both are.
inline std::string_view nameOf(const syment& s, const Coff::StrTbl& strTbl) {
  if (!Coff::needsString(s)) {
    size_t n = 0;
    while (n < 8 && s._n_name[n] != '\0') ++n;
    return std::string_view(s._n_name, n);
  }
  return textAt(s._n_offset, strTbl, [&] { return Coff::getName(s, strTbl); });
}

// The same for the file name of a ".file" entry's auxiliary entry.
inline std::string_view nameOf(const aux_file& a, const Coff::StrTbl& strTbl) {
  return textAt(a.x_offset, strTbl, [&] { return Coff::getName(a, strTbl); });
}

// Adds the text to a string table after its last string, unless it is there.
void addString(Coff::StrTbl& table, const std::string& text);

// One map row made in a small buffer and added to the text in one piece (at the
// end of its scope), without a check of the text's room per field; a longer row
// goes in parts. A field is padded with blanks to at least `width` (before the
// text: right; after it: left); a longer text is written whole. hex () writes
// "0x" and two lower-case digits per byte of the value's `bytes` (1 to 4) low bytes.
class RowText {
 public:
  explicit RowText(std::string& out) : fOut(out) {}
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;
  ~RowText() { flush(); }

  void right(std::string_view text, size_t width) {
    blanks(text.size() < width ? width - text.size() : 0);
    put(text);
  }
  void left(std::string_view text, size_t width) {
    put(text);
    blanks(text.size() < width ? width - text.size() : 0);
  }
  void hex(uint32_t value, int bytes) {
    static const char kDigits[] = "0123456789abcdef";
    room(10);
    fBuf[fUsed++] = '0';
    fBuf[fUsed++] = 'x';
    for (int i = 2 * bytes - 1; i >= 0; --i) fBuf[fUsed++] = kDigits[(value >> (4 * i)) & 0xF];
  }
  void put(char c) {
    room(1);
    fBuf[fUsed++] = c;
  }
  void put(std::string_view text) {
    if (text.size() > kSize) {
      flush();
      fOut.append(text);
      return;
    }
    if (text.empty()) return;  // an empty view may have no data at all
    room(text.size());
    std::memcpy(fBuf + fUsed, text.data(), text.size());
    fUsed += text.size();
  }
  void blanks(size_t n) {
    // The usual pad is short: a fixed-size fill (no call) of which n count.
    if (n <= kPad) {
      room(kPad);
      std::memset(fBuf + fUsed, ' ', kPad);
      fUsed += n;
      return;
    }
    while (n > 0) {
      room(1);
      size_t k = n < kSize - fUsed ? n : kSize - fUsed;
      std::memset(fBuf + fUsed, ' ', k);
      fUsed += k;
      n -= k;
    }
  }

 private:
  static constexpr size_t kSize = 256;
  static constexpr size_t kPad = 32;
  void room(size_t n) {
    if (fUsed + n > kSize) flush();
  }
  void flush();  // out of line: rarely needed within a row

  std::string& fOut;
  size_t fUsed = 0;
  char fBuf[kSize];
};

// A hex field (as RowText::hex) added to the text.
inline void appendHex(std::string& out, uint32_t value, int bytes) { RowText(out).hex(value, bytes); }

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
