#include "objfile/Coff.h"

#include <cstring>
#include <string>

#include "objfile/UtMisc.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"

using platform::getLE16;
using platform::getLE32;
using platform::putLE16;
using platform::putLE32;

namespace {

// A name field: inline bytes, or four zero bytes and a little-endian offset.
void encodeName(const char* name, uint32_t zeroes, uint32_t offset, uint8_t* p) {
  if (zeroes == 0) {
    putLE32(p, 0);
    putLE32(p + 4, offset);
  } else {
    std::memcpy(p, name, 8);
  }
}

void decodeName(const uint8_t* p, char* name, uint32_t& zeroes, uint32_t& offset) {
  if (getLE32(p) == 0) {
    zeroes = 0;
    offset = getLE32(p + 4);
  } else {
    std::memcpy(name, p, 8);
  }
}

// The inline name: up to the first zero byte, at most 8 characters.
std::string inlineName(const char* field) {
  size_t n = 0;
  while (n < 8 && field[n] != '\0') ++n;
  return std::string(field, n);
}

uint32_t derivedSlot(uint32_t type, int k) { return (type >> (5 + 3 * k)) & 7; }

}  // namespace

// ---- encoding ----

void encode(const filehdr& r, uint8_t* p) {
  putLE16(p, r.f_magic);
  putLE16(p + 2, r.f_nscns);
  putLE32(p + 4, r.f_timdat);
  putLE32(p + 8, r.f_symptr);
  putLE32(p + 12, r.f_nsyms);
  putLE16(p + 16, r.f_opthdr);
  putLE16(p + 18, r.f_flags);
}

void decode(const uint8_t* p, filehdr& r) {
  r.f_magic = getLE16(p);
  r.f_nscns = getLE16(p + 2);
  r.f_timdat = getLE32(p + 4);
  r.f_symptr = getLE32(p + 8);
  r.f_nsyms = getLE32(p + 12);
  r.f_opthdr = getLE16(p + 16);
  r.f_flags = getLE16(p + 18);
}

void encode(const opthdr& r, uint8_t* p) {
  putLE16(p, r.magic);
  putLE32(p + 2, r.vstamp);
  putLE32(p + 6, r.proc_type);
  putLE32(p + 10, r.rom_width_bits);
  putLE32(p + 14, r.ram_width_bits);
}

void decode(const uint8_t* p, opthdr& r) {
  r.magic = getLE16(p);
  r.vstamp = getLE32(p + 2);
  r.proc_type = getLE32(p + 6);
  r.rom_width_bits = getLE32(p + 10);
  r.ram_width_bits = getLE32(p + 14);
}

void encode(const scnhdr& r, uint8_t* p) {
  encodeName(r._s_name, r._s_zeroes, r._s_offset, p);
  putLE32(p + 8, r.s_paddr);
  putLE32(p + 12, r.s_vaddr);
  putLE32(p + 16, r.s_size);
  putLE32(p + 20, r.s_scnptr);
  putLE32(p + 24, r.s_relptr);
  putLE32(p + 28, r.s_lnnoptr);
  putLE16(p + 32, r.s_nreloc);
  putLE16(p + 34, r.s_nlnno);
  putLE32(p + 36, r.s_flags);
}

void decode(const uint8_t* p, scnhdr& r) {
  decodeName(p, r._s_name, r._s_zeroes, r._s_offset);
  r.s_paddr = getLE32(p + 8);
  r.s_vaddr = getLE32(p + 12);
  r.s_size = getLE32(p + 16);
  r.s_scnptr = getLE32(p + 20);
  r.s_relptr = getLE32(p + 24);
  r.s_lnnoptr = getLE32(p + 28);
  r.s_nreloc = getLE16(p + 32);
  r.s_nlnno = getLE16(p + 34);
  r.s_flags = getLE32(p + 36);
}

void encode(const reloc& r, uint8_t* p) {
  putLE32(p, r.r_vaddr);
  putLE32(p + 4, r.r_symndx);
  putLE16(p + 8, static_cast<uint16_t>(r.r_offset));
  putLE16(p + 10, r.r_type);
}

void decode(const uint8_t* p, reloc& r) {
  r.r_vaddr = getLE32(p);
  r.r_symndx = getLE32(p + 4);
  r.r_offset = static_cast<int16_t>(getLE16(p + 8));
  r.r_type = getLE16(p + 10);
}

void encode(const coff_lineno& r, uint8_t* p) {
  putLE32(p, r.l_srcndx);
  putLE16(p + 4, r.l_lnno);
  putLE32(p + 6, r.l_paddr);
  putLE16(p + 10, r.l_flags);
  putLE32(p + 12, r.l_fcnndx);
}

void decode(const uint8_t* p, coff_lineno& r) {
  r.l_srcndx = getLE32(p);
  r.l_lnno = getLE16(p + 4);
  r.l_paddr = getLE32(p + 6);
  r.l_flags = getLE16(p + 10);
  r.l_fcnndx = getLE32(p + 12);
}

void encode(const gnu_lineno& r, uint8_t* p) {
  putLE32(p, r.l_paddr);
  putLE16(p + 4, r.l_lnno);
}

void decode(const uint8_t* p, gnu_lineno& r) {
  r.l_paddr = getLE32(p);
  r.l_lnno = getLE16(p + 4);
}

void encode(const syment& r, uint8_t* p) {
  encodeName(r._n_name, r._n_zeroes, r._n_offset, p);
  putLE32(p + 8, r.n_value);
  putLE16(p + 12, static_cast<uint16_t>(r.n_scnum));
  putLE32(p + 14, r.n_type);
  p[18] = static_cast<uint8_t>(r.n_sclass);
  p[19] = r.n_numaux;
}

void decode(const uint8_t* p, syment& r) {
  decodeName(p, r._n_name, r._n_zeroes, r._n_offset);
  r.n_value = getLE32(p + 8);
  r.n_scnum = static_cast<int16_t>(getLE16(p + 12));
  r.n_type = getLE32(p + 14);
  r.n_sclass = static_cast<int8_t>(p[18]);
  r.n_numaux = p[19];
}

// Auxiliary records: the named fields, and every other byte copied as it is.
#define KV_BYTES(field, at) std::memcpy(p + (at), r.field, sizeof r.field)
#define KV_UNBYTES(field, at) std::memcpy(r.field, p + (at), sizeof r.field)

void encode(const aux_file& r, uint8_t* p) {
  putLE32(p, r.x_offset);
  putLE32(p + 4, r.x_incline);
  p[8] = r.x_flags;
  KV_BYTES(_unused, 9);
}

void decode(const uint8_t* p, aux_file& r) {
  r.x_offset = getLE32(p);
  r.x_incline = getLE32(p + 4);
  r.x_flags = p[8];
  KV_UNBYTES(_unused, 9);
}

void encode(const aux_scn& r, uint8_t* p) {
  putLE32(p, r.x_scnlen);
  putLE16(p + 4, r.x_nreloc);
  putLE16(p + 6, r.x_nlinno);
  KV_BYTES(_unused, 8);
}

void decode(const uint8_t* p, aux_scn& r) {
  r.x_scnlen = getLE32(p);
  r.x_nreloc = getLE16(p + 4);
  r.x_nlinno = getLE16(p + 6);
  KV_UNBYTES(_unused, 8);
}

void encode(const aux_tag& r, uint8_t* p) {
  KV_BYTES(_unused0, 0);
  putLE16(p + 6, r.x_size);
  KV_BYTES(_unused1, 8);
  putLE32(p + 12, r.x_endndx);
  KV_BYTES(_unused2, 16);
}

void decode(const uint8_t* p, aux_tag& r) {
  KV_UNBYTES(_unused0, 0);
  r.x_size = getLE16(p + 6);
  KV_UNBYTES(_unused1, 8);
  r.x_endndx = getLE32(p + 12);
  KV_UNBYTES(_unused2, 16);
}

void encode(const aux_eos& r, uint8_t* p) {
  putLE32(p, r.x_tagndx);
  KV_BYTES(_unused0, 4);
  putLE16(p + 6, r.x_size);
  KV_BYTES(_unused1, 8);
}

void decode(const uint8_t* p, aux_eos& r) {
  r.x_tagndx = getLE32(p);
  KV_UNBYTES(_unused0, 4);
  r.x_size = getLE16(p + 6);
  KV_UNBYTES(_unused1, 8);
}

void encode(const aux_fcn& r, uint8_t* p) {
  putLE32(p, r.x_tagndx);
  putLE32(p + 4, r.x_size);
  putLE32(p + 8, r.x_lnnoptr);
  putLE32(p + 12, r.x_endndx);
  putLE16(p + 16, static_cast<uint16_t>(r.x_actscnum));
  KV_BYTES(_unused, 18);
}

void decode(const uint8_t* p, aux_fcn& r) {
  r.x_tagndx = getLE32(p);
  r.x_size = getLE32(p + 4);
  r.x_lnnoptr = getLE32(p + 8);
  r.x_endndx = getLE32(p + 12);
  r.x_actscnum = static_cast<int16_t>(getLE16(p + 16));
  KV_UNBYTES(_unused, 18);
}

void encode(const aux_arr& r, uint8_t* p) {
  putLE32(p, r.x_tagndx);
  putLE16(p + 4, r.x_lnno);
  putLE16(p + 6, r.x_size);
  for (int i = 0; i < 4; ++i) putLE16(p + 8 + 2 * i, r.x_dimen[i]);
  KV_BYTES(_unused, 16);
}

void decode(const uint8_t* p, aux_arr& r) {
  r.x_tagndx = getLE32(p);
  r.x_lnno = getLE16(p + 4);
  r.x_size = getLE16(p + 6);
  for (int i = 0; i < 4; ++i) r.x_dimen[i] = getLE16(p + 8 + 2 * i);
  KV_UNBYTES(_unused, 16);
}

void encode(const aux_eobf& r, uint8_t* p) {
  putLE32(p, r.x_srcndx);
  putLE16(p + 4, r.x_lnno);
  KV_BYTES(_unused, 6);
}

void decode(const uint8_t* p, aux_eobf& r) {
  r.x_srcndx = getLE32(p);
  r.x_lnno = getLE16(p + 4);
  KV_UNBYTES(_unused, 6);
}

void encode(const aux_bobf& r, uint8_t* p) {
  putLE32(p, r.x_srcndx);
  putLE16(p + 4, r.x_lnno);
  KV_BYTES(_unused0, 6);
  putLE32(p + 12, r.x_endndx);
  KV_BYTES(_unused1, 16);
}

void decode(const uint8_t* p, aux_bobf& r) {
  r.x_srcndx = getLE32(p);
  r.x_lnno = getLE16(p + 4);
  KV_UNBYTES(_unused0, 6);
  r.x_endndx = getLE32(p + 12);
  KV_UNBYTES(_unused1, 16);
}

void encode(const aux_var& r, uint8_t* p) {
  putLE32(p, r.x_tagndx);
  KV_BYTES(_unused0, 4);
  putLE16(p + 6, r.x_size);
  KV_BYTES(_unused1, 8);
}

void decode(const uint8_t* p, aux_var& r) {
  r.x_tagndx = getLE32(p);
  KV_UNBYTES(_unused0, 4);
  r.x_size = getLE16(p + 6);
  KV_UNBYTES(_unused1, 8);
}

void encode(const aux_field& r, uint8_t* p) {
  KV_BYTES(_unused0, 0);
  putLE16(p + 6, r.x_size);
  KV_BYTES(_unused1, 8);
}

void decode(const uint8_t* p, aux_field& r) {
  KV_UNBYTES(_unused0, 0);
  r.x_size = getLE16(p + 6);
  KV_UNBYTES(_unused1, 8);
}

void encode(const aux_fcn_calls& r, uint8_t* p) {
  putLE32(p, r.x_calleendx);
  putLE32(p + 4, r.x_is_interrupt);
  KV_BYTES(_unused, 8);
}

void decode(const uint8_t* p, aux_fcn_calls& r) {
  r.x_calleendx = getLE32(p);
  r.x_is_interrupt = getLE32(p + 4);
  KV_UNBYTES(_unused, 8);
}

#undef KV_BYTES
#undef KV_UNBYTES

// ---- predicates ----

bool isAry(const syment& s) {
  for (int k = 0; k < 9; ++k)
    if (derivedSlot(s.n_type, k) == DT_ARY) return true;
  return false;
}

bool isFcn(const syment& s) { return derivedSlot(s.n_type, 0) == DT_FCN; }

bool isTag(const syment& s) {
  return s.n_sclass == C_STRTAG || s.n_sclass == C_UNTAG || s.n_sclass == C_ENTAG;
}

bool isField(const syment& s) { return s.n_sclass == C_FIELD; }

bool isVar(const syment& s) {
  uint32_t base = s.n_type & 0x1F;
  return base == T_STRUCT || base == T_UNION || base == T_ENUM;
}

bool isScn(const syment& s) {
  return s.n_sclass == C_SECTION || (s.n_sclass == C_STAT && s._n_name[0] == '.');
}

bool isRelocatable(const syment& s) {
  if (s.n_scnum < 1) return false;
  switch (s.n_sclass) {
    case C_EXT:
    case C_STAT:
    case C_LABEL:
    case C_BLOCK:
    case C_FCN:
      return true;
    default:
      return false;
  }
}

bool hasRelocation(const filehdr& h) { return (h.f_flags & F_RELFLG) == 0; }
bool isExecutable(const filehdr& h) { return (h.f_flags & F_EXEC) != 0; }
bool hasLineNumbers(const filehdr& h) { return (h.f_flags & F_LNNO) == 0; }
bool hasLocalSymbols(const filehdr& h) { return (h.f_flags & F_LSYMS) == 0; }
bool hasFcnIndex(const coff_lineno& l) { return (l.l_flags & LINENO_HASFCN) != 0; }
bool isTextScn(const scnhdr& h) { return (h.s_flags & STYP_TEXT) != 0; }
bool isDataScn(const scnhdr& h) { return (h.s_flags & STYP_DATA) != 0; }
bool isBssScn(const scnhdr& h) { return (h.s_flags & STYP_BSS) != 0; }
bool isRomDataScn(const scnhdr& h) { return (h.s_flags & STYP_ROMDATA) != 0; }
bool isActRecScn(const scnhdr& h) { return (h.s_flags & STYP_ACTREC) != 0; }

int hasAux(const syment& s) {
  if (s.n_numaux == 0) return AUX_NONE;
  if (s.n_sclass == C_FILE) return AUX_FILE;
  if (s.n_sclass == C_EOS) return AUX_EOS;
  if (isAry(s)) return AUX_ARR;
  if (isFcn(s)) return AUX_FCN;
  if (isField(s)) return AUX_FIELD;
  // A name kept in the string table reads as empty here and matches none.
  std::string name = s._n_zeroes == 0 ? std::string() : inlineName(s._n_name);
  if (name == ".bf" || name == ".bb") return AUX_BOBF;
  if (name == ".ef" || name == ".eb") return AUX_EOBF;
  if (isTag(s)) return AUX_TAG;
  if (isVar(s)) return AUX_VAR;
  if (isScn(s)) return AUX_SCN;
  return AUX_NONE;
}

bool operator<(const reloc& a, const reloc& b) { return a.r_vaddr < b.r_vaddr; }

bool operator==(const reloc& a, const reloc& b) {
  return a.r_vaddr == b.r_vaddr && a.r_symndx == b.r_symndx && a.r_type == b.r_type;
}

bool operator<(const coff_lineno& a, const coff_lineno& b) { return a.l_lnno < b.l_lnno; }

bool operator==(const coff_lineno& a, const coff_lineno& b) {
  return a.l_srcndx == b.l_srcndx && a.l_lnno == b.l_lnno && a.l_paddr == b.l_paddr;
}

// ---- debug dumps ----

namespace {

// Fields are widened first, so that 8-bit ones print as numbers.
template <class T>
long long n(T v) {
  return static_cast<long long>(v);
}

std::string hex(uint32_t v, int bytes) { return hexPrint(v, bytes); }

void printName(std::ostream& os, const char* prefix, const char* field, uint32_t zeroes,
               uint32_t offset, bool separateLine) {
  if (zeroes == 0)
    os << prefix << "_offset=" << n(offset);
  else
    os << prefix << "_name=" << inlineName(field);
  if (separateLine) os << '\n';
}

}  // namespace

void print(std::ostream& os, const filehdr& r) {
  os << "File Header: \n"
     << "f_magic=" << n(r.f_magic) << '\n'
     << "f_nscns=" << n(r.f_nscns) << '\n'
     << "f_timdat=" << n(r.f_timdat) << " (" << platform::ctimeText(r.f_timdat) << ") \n"
     << "f_symptr=" << hex(r.f_symptr, 4) << '\n'
     << "f_nsyms=" << n(r.f_nsyms) << '\n'
     << "f_opthdr=" << n(r.f_opthdr) << '\n'
     << "f_flags=" << hex(r.f_flags, 2) << '\n';
}

void print(std::ostream& os, const opthdr& r) {
  os << "Optional Header: \n"
     << "magic=" << n(r.magic) << '\n'
     << "vstamp=" << n(r.vstamp) << '\n'
     << "proc_type=" << hex(r.proc_type, 4) << '\n'
     << "rom_width_bits=" << n(r.rom_width_bits) << '\n'
     << "ram_width_bits=" << n(r.ram_width_bits) << '\n';
}

void print(std::ostream& os, const scnhdr& r) {
  os << "Section Header: \n";
  printName(os, "_s", r._s_name, r._s_zeroes, r._s_offset, true);
  os << "s_paddr=" << hex(r.s_paddr, 4) << '\n'
     << "s_vaddr=" << hex(r.s_vaddr, 4) << '\n'
     << "s_size=" << hex(r.s_size, 4) << '\n'
     << "s_scnptr=" << hex(r.s_scnptr, 4) << '\n'
     << "s_relptr=" << hex(r.s_relptr, 4) << '\n'
     << "s_lnnoptr=" << hex(r.s_lnnoptr, 4) << '\n'
     << "s_nreloc=" << n(r.s_nreloc) << '\n'
     << "s_nlnno=" << n(r.s_nlnno) << '\n'
     << "s_flags=" << hex(r.s_flags, 4) << '\n';
}

void print(std::ostream& os, const reloc& r) {
  os << "Relocation: r_vaddr=" << hex(r.r_vaddr, 4) << ", r_symndx=" << n(r.r_symndx)
     << ", r_offset=" << n(r.r_offset) << ", r_type=" << n(r.r_type) << '\n';
}

void print(std::ostream& os, const gnu_lineno& r) {
  os << "Gnu Line Number: \n";
  if (r.l_lnno != 0)
    os << "l_paddr=" << hex(r.l_paddr, 4) << '\n' << "l_lnno=" << n(r.l_lnno) << '\n';
  else
    os << "l_symndx=" << n(r.l_symndx) << '\n';
}

void print(std::ostream& os, const coff_lineno& r) {
  os << "Line Number: l_srcndx=" << n(r.l_srcndx) << ", l_lnno=" << n(r.l_lnno)
     << ", l_paddr=" << hex(r.l_paddr, 4) << ", l_flags=" << hex(r.l_flags, 2)
     << ", l_fcnndx=" << n(r.l_fcnndx) << '\n';
}

void print(std::ostream& os, const syment& r) {
  os << "Symbol: ";
  printName(os, "_n", r._n_name, r._n_zeroes, r._n_offset, false);
  os << ", n_value=" << hex(r.n_value, 4) << ", n_scnum=" << n(r.n_scnum)
     << ", n_type=" << hex(r.n_type, 4) << ", n_sclass=" << n(r.n_sclass)
     << ", n_numaux=" << n(r.n_numaux) << '\n';
}

void print(std::ostream& os, const aux_file& r) {
  os << "Aux File: x_offset=" << n(r.x_offset) << ", x_incline=" << n(r.x_incline)
     << ", x_flags=" << hex(r.x_flags, 1) << '\n';
}

void print(std::ostream& os, const aux_scn& r) {
  os << "Aux Scn: x_scnlen=" << n(r.x_scnlen) << ", x_nreloc=" << n(r.x_nreloc)
     << ", x_nlinno=" << n(r.x_nlinno) << '\n';
}

void print(std::ostream& os, const aux_tag& r) {
  os << "Aux Tag: x_size=" << n(r.x_size) << ", x_endndx=" << n(r.x_endndx) << '\n';
}

void print(std::ostream& os, const aux_eos& r) {
  os << "Aux Eos: x_tagndx=" << n(r.x_tagndx) << ", x_size=" << n(r.x_size) << '\n';
}

void print(std::ostream& os, const aux_fcn& r) {
  os << "Aux Fcn: x_tagndx=" << n(r.x_tagndx) << " (unused?), x_size=" << n(r.x_size)
     << " (unused?), x_lnnoptr=" << hex(r.x_lnnoptr, 4) << ", x_endndx=" << n(r.x_endndx)
     << ", x_actscnum=" << n(r.x_actscnum) << '\n';
}

void print(std::ostream& os, const aux_arr& r) {
  os << "Aux Arr: x_tagndx=" << n(r.x_tagndx) << " (unused?), x_lnno=" << n(r.x_lnno)
     << " (unused?), x_size=" << n(r.x_size);
  for (int i = 0; i < 4; ++i) os << ", x_dimen[" << i << "]=" << n(r.x_dimen[i]);
  os << '\n';
}

void print(std::ostream& os, const aux_eobf& r) {
  os << "Aux Eobf: x_srcndx=" << n(r.x_srcndx) << ", x_lnno=" << n(r.x_lnno) << '\n';
}

void print(std::ostream& os, const aux_bobf& r) {
  os << "Aux Bobf: x_srcndx=" << n(r.x_srcndx) << ", x_lnno=" << n(r.x_lnno)
     << ", x_endndx=" << n(r.x_endndx) << '\n';
}

void print(std::ostream& os, const aux_var& r) {
  os << "Aux Var: x_tagndx=" << n(r.x_tagndx) << ", x_size=" << n(r.x_size) << '\n';
}

void print(std::ostream& os, const aux_field& r) {
  os << "Aux Field: x_size=" << n(r.x_size) << '\n';
}

void print(std::ostream& os, const aux_fcn_calls& r) {
  os << "Aux Calls: x_calleendx=" << n(r.x_calleendx)
     << ", x_is_interrupt=" << n(r.x_is_interrupt) << '\n';
}
