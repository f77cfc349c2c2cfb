// Coff in memory: copying, names, section attributes and the debug dump.
#include <cstring>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"

namespace {

// Counts at most 8 bytes and stops at the first zero, because a name of exactly 8 characters has
// no terminator in its field: "abc" followed by zeroes gives length 3, and "abcdefgh" gives 8.
std::string_view inlineView(const char* field) {
  size_t n = 0;
  while (n < 8 && field[n] != '\0') ++n;
  return std::string_view(field, n);
}

std::string inlineText(const char* field) { return std::string(inlineView(field)); }

// StrTbl keys are int32_t, so an offset above 0x7FFFFFFF would turn negative in the cast; such an
// offset is treated as absent instead.
Coff::StrTbl::const_iterator entryAt(uint32_t offset, const Coff::StrTbl& strTbl) {
  return offset <= 0x7FFFFFFFu ? strTbl.find(static_cast<int32_t>(offset)) : strTbl.end();
}

// Returns a std::string built from the table's view, so the caller keeps its own text.
std::string lookUp(uint32_t offset, const Coff::StrTbl& strTbl, const char* what) {
  auto it = entryAt(offset, strTbl);
  if (it == strTbl.end()) {
    Error::report(Error::ERROR, "Coff::getName()",
                  std::string("Unable to find ") + what + " name in string table.", true);
    Error::terminate(1);  // a fatal report never returns
  }
  return std::string(it->second);
}

// Stores `name` inline when it has 8 characters or fewer, else as the offset of
// the first equal string of the table; the table is never extended.
void storeName(char* field, uint32_t& zeroes, uint32_t& offset, const Coff::StrTbl& strTbl,
               const std::string& name, const char* what) {
  // Anything from the first embedded zero byte on is dropped, so "ab\0cd" is stored as "ab".
  std::string text = name.substr(0, name.find('\0'));
  if (text.size() <= 8) {
    // Zeroing the whole field first pads a short name, and it also overwrites the union's zeroes
    // and offset words.
    std::memset(field, 0, 8);
    std::memcpy(field, text.data(), text.size());
    return;
  }
  // Searches the entries in ascending offset order, so the lowest offset holding equal text wins;
  // the cost grows with the size of the table.
  for (const auto& [key, value] : strTbl) {
    if (value == text) {
      zeroes = 0;
      offset = static_cast<uint32_t>(key);
      return;
    }
  }
  // When no entry matches, the field is left exactly as it was, because nothing above writes to it
  // before returning.
  Error::report(Error::ERROR, "Coff::setName()",
                std::string("Could not find ") + what + " name '" + text + "' in string table.",
                true);
}

}  // namespace

Coff::Coff(const Coff& other) { init(other); }

Coff& Coff::operator=(const Coff& other) {
  if (this != &other) init(other);
  return *this;
}

// Copies every member one by one; a member added to Coff must also be added here, or copies and
// assignments will silently drop it. Copying cStrTbl shares its blocks until either side changes.
void Coff::init(const Coff& other) {
  cName = other.cName;
  cFileHdr = other.cFileHdr;
  cOptHdr = other.cOptHdr;
  cScnNum = other.cScnNum;
  cScnHdr = other.cScnHdr;
  cRawData = other.cRawData;
  cRelocs = other.cRelocs;
  cLineNums = other.cLineNums;
  cSymTbl = other.cSymTbl;
  cAuxKinds = other.cAuxKinds;
  cStrTbl = other.cStrTbl;
}

// A zero first word marks a name stored by string-table offset rather than inline.
bool Coff::needsString(const scnhdr& h) { return h._s_zeroes == 0; }
bool Coff::needsString(const syment& s) { return s._n_zeroes == 0; }

std::string Coff::getName(const scnhdr& h, const StrTbl& strTbl) {
  if (!needsString(h)) return inlineText(h._s_name);
  return lookUp(h._s_offset, strTbl, "section");
}

std::string Coff::getName(const syment& s, const StrTbl& strTbl) {
  if (!needsString(s)) return inlineText(s._n_name);
  return lookUp(s._n_offset, strTbl, "symbol");
}

bool Coff::hasName(const syment& s, const StrTbl& strTbl) {
  std::string_view name;
  return findName(s, strTbl, name);
}

bool Coff::findName(const syment& s, const StrTbl& strTbl, std::string_view& name) {
  if (!needsString(s)) {
    name = inlineView(s._n_name);
    return true;
  }
  auto it = entryAt(s._n_offset, strTbl);
  if (it == strTbl.end()) return false;
  name = it->second;
  return true;
}

std::string Coff::getName(const aux_file& a, const StrTbl& strTbl) {
  return lookUp(a.x_offset, strTbl, "aux_file");
}

void Coff::setName(scnhdr& h, const StrTbl& strTbl, const std::string& name) {
  storeName(h._s_name, h._s_zeroes, h._s_offset, strTbl, name, "section");
}

void Coff::setName(syment& s, const StrTbl& strTbl, const std::string& name) {
  storeName(s._n_name, s._n_zeroes, s._n_offset, strTbl, name, "symbol");
}

// The flags are tested in a fixed order, so a header with several type bits gets the first one
// that matches: for example, 0x60 (STYP_TEXT|STYP_DATA) yields code.
Coff::ScnType Coff::getScnType(const scnhdr& h) {
  if (h.s_flags & STYP_TEXT) return code;
  if (h.s_flags & STYP_DATA) return idata;
  if (h.s_flags & STYP_BSS) return udata;
  if (h.s_flags & STYP_ROMDATA) return romdata;
  if (h.s_flags & STYP_ACTREC) return actrec;
  return unknown;
}

bool Coff::isAbs(const scnhdr& h) { return (h.s_flags & STYP_ABS) != 0; }
bool Coff::isShared(const scnhdr& h) { return (h.s_flags & STYP_SHARED) != 0; }
bool Coff::isOverlay(const scnhdr& h) { return (h.s_flags & STYP_OVERLAY) != 0; }
bool Coff::isAccess(const scnhdr& h) { return (h.s_flags & STYP_ACCESS) != 0; }

// Replaces all of s_flags. Any STYP_OVERLAY bit already set is cleared, since no parameter sets
// it, and unknown sets no type bit at all.
void Coff::setScnFlags(scnhdr& h, ScnType type, bool absolute, bool shared, bool access) {
  uint32_t flags = 0;
  if (absolute) flags |= STYP_ABS;
  if (shared) flags |= STYP_SHARED;
  if (access) flags |= STYP_ACCESS;
  switch (type) {
    case code: flags |= STYP_TEXT; break;
    case idata: flags |= STYP_DATA; break;
    case udata: flags |= STYP_BSS; break;
    case romdata: flags |= STYP_ROMDATA; break;
    case actrec: flags |= STYP_ACTREC; break;
    default: break;
  }
  h.s_flags = flags;
}

namespace {

// The kind decides how the 20 bytes are reinterpreted through an encode and decode round trip;
// AUX_NONE and any unlisted kind print as a symbol.
void printEntry(std::ostream& os, const syment& e, int kind) {
  switch (kind) {
    case AUX_FILE: print(os, auxAs<aux_file>(e)); break;
    case AUX_SCN: print(os, auxAs<aux_scn>(e)); break;
    case AUX_TAG: print(os, auxAs<aux_tag>(e)); break;
    case AUX_EOS: print(os, auxAs<aux_eos>(e)); break;
    case AUX_FCN: print(os, auxAs<aux_fcn>(e)); break;
    case AUX_ARR: print(os, auxAs<aux_arr>(e)); break;
    case AUX_EOBF: print(os, auxAs<aux_eobf>(e)); break;
    case AUX_BOBF: print(os, auxAs<aux_bobf>(e)); break;
    case AUX_VAR: print(os, auxAs<aux_var>(e)); break;
    case AUX_FCN_CALLS: print(os, auxAs<aux_fcn_calls>(e)); break;
    case AUX_FIELD: print(os, auxAs<aux_field>(e)); break;
    default: print(os, e); break;
  }
}

}  // namespace

void Coff::print(std::ostream& os) const {
  os << "CoffFile: \n\n";
  ::print(os, cFileHdr);
  os << '\n';
  ::print(os, cOptHdr);
  os << '\n';
  // Sections print in cScnNum's order. A number whose name has no header prints a zeroed header.
  for (const auto& [number, name] : cScnNum) {
    auto hdr = cScnHdr.find(name);
    ::print(os, hdr != cScnHdr.end() ? hdr->second : scnhdr{});
    os << '\n';
    // An empty or absent list prints nothing, not even its blank line.
    if (auto lines = cLineNums.find(name); lines != cLineNums.end() && !lines->second.empty()) {
      for (const auto& l : lines->second) ::print(os, l);
      os << '\n';
    }
    if (auto rels = cRelocs.find(name); rels != cRelocs.end() && !rels->second.empty()) {
      for (const auto& r : rels->second) ::print(os, r);
      os << '\n';
    }
    // The heading prints even for a section without contents.
    os << "Raw Data: \n";
    if (auto raw = cRawData.find(name); raw != cRawData.end()) {
      raw->second.print(os);
      os << "\n\n";
    }
  }
  os << "Symbol Table: \n";
  for (size_t i = 0; i < cSymTbl.size(); ++i) {
    os << "Index[" << i << "]= ";
    // When cAuxKinds is shorter than cSymTbl, the entries past its end print as plain symbols.
    printEntry(os, cSymTbl[i], i < cAuxKinds.size() ? int(cAuxKinds[i]) : int(AUX_NONE));
  }
  if (!cSymTbl.empty()) os << '\n';
  os << "String Table: \n";
  // Offsets print in ascending order, the order in which StrTbl keeps its entries.
  for (const auto& [offset, text] : cStrTbl) os << "Offset[" << offset << "]= " << text << '\n';
  if (!cStrTbl.empty()) os << '\n';
}
