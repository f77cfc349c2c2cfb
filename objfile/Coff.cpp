#include "objfile/Coff.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "objfile/UtMisc.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"

using platform::getLE16;
using platform::getLE32;
using platform::putLE16;
using platform::putLE32;

namespace {

// The inline name: up to the first zero byte, at most 8 characters.
std::string inlineName(const char* field) {
  size_t n = 0;
  while (n < 8 && field[n] != '\0') ++n;
  return std::string(field, n);
}

uint32_t derivedSlot(uint32_t type, int k) { return (type >> (5 + 3 * k)) & 7; }

}  // namespace

// ---- stored layouts ----
//
// Each record's layout is one table of its stored fields in stored order; a
// field sits right after the one before it. The encoder and the decoder both walk
// that table, so a layout is written once. The walks are expanded at compile
// time: decoding a symbol costs what the hand-written field reads did.

namespace {

// An integer field (little-endian, its own width) or an array of them; a byte
// array (the unused bytes of an aux record) is copied as it is.
template <class T>
void put(const T& v, uint8_t* p) {
  if constexpr (std::is_array_v<T> && sizeof(std::remove_extent_t<T>) == 1) {
    std::memcpy(p, v, sizeof v);
  } else if constexpr (std::is_array_v<T>) {
    for (size_t i = 0; i < std::extent_v<T>; ++i) put(v[i], p + i * sizeof v[0]);
  } else if constexpr (sizeof(T) == 1) {
    p[0] = static_cast<uint8_t>(v);
  } else if constexpr (sizeof(T) == 2) {
    putLE16(p, static_cast<uint16_t>(v));
  } else {
    static_assert(sizeof(T) == 4);
    putLE32(p, static_cast<uint32_t>(v));
  }
}

template <class T>
void get(const uint8_t* p, T& v) {
  if constexpr (std::is_array_v<T> && sizeof(std::remove_extent_t<T>) == 1) {
    std::memcpy(v, p, sizeof v);
  } else if constexpr (std::is_array_v<T>) {
    for (size_t i = 0; i < std::extent_v<T>; ++i) get(p + i * sizeof v[0], v[i]);
  } else if constexpr (sizeof(T) == 1) {
    v = static_cast<T>(p[0]);
  } else if constexpr (sizeof(T) == 2) {
    v = static_cast<T>(getLE16(p));
  } else {
    static_assert(sizeof(T) == 4);
    v = static_cast<T>(getLE32(p));
  }
}

template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Type = T;
};

// One stored field: the member M, as wide as its type.
template <auto M>
struct Field {
  static constexpr size_t size = sizeof(typename MemberOf<decltype(M)>::Type);
  template <class R>
  static void encode(const R& r, uint8_t* p) {
    put(r.*M, p);
  }
  template <class R>
  static void decode(const uint8_t* p, R& r) {
    get(p, r.*M);
  }
};

// A name field: 8 bytes inline, or four zero bytes and a string-table offset.
template <auto Name, auto Zeroes, auto Offset>
struct NameField {
  static constexpr size_t size = 8;
  template <class R>
  static void encode(const R& r, uint8_t* p) {
    if (r.*Zeroes == 0) {
      putLE32(p, 0);
      putLE32(p + 4, r.*Offset);
    } else {
      std::memcpy(p, r.*Name, 8);
    }
  }
  template <class R>
  static void decode(const uint8_t* p, R& r) {
    if (getLE32(p) == 0) {
      r.*Zeroes = 0;
      r.*Offset = getLE32(p + 4);
    } else {
      std::memcpy(r.*Name, p, 8);
    }
  }
};

template <class... Fields>
struct Layout {
  static constexpr size_t size = (Fields::size + ...);
};

template <class... Fields, class R>
void encodeFields(Layout<Fields...>, const R& r, uint8_t* p) {
  size_t at = 0;
  ((Fields::encode(r, p + at), at += Fields::size), ...);
}

template <class... Fields, class R>
void decodeFields(Layout<Fields...>, const uint8_t* p, R& r) {
  size_t at = 0;
  ((Fields::decode(p + at, r), at += Fields::size), ...);
}

// The layouts, one per record.
template <class R>
struct Stored;

template <>
struct Stored<filehdr>
    : Layout<Field<&filehdr::f_magic>, Field<&filehdr::f_nscns>, Field<&filehdr::f_timdat>,
             Field<&filehdr::f_symptr>, Field<&filehdr::f_nsyms>, Field<&filehdr::f_opthdr>,
             Field<&filehdr::f_flags>> {};

template <>
struct Stored<opthdr>
    : Layout<Field<&opthdr::magic>, Field<&opthdr::vstamp>, Field<&opthdr::proc_type>,
             Field<&opthdr::rom_width_bits>, Field<&opthdr::ram_width_bits>> {};

template <>
struct Stored<scnhdr>
    : Layout<NameField<&scnhdr::_s_name, &scnhdr::_s_zeroes, &scnhdr::_s_offset>,
             Field<&scnhdr::s_paddr>, Field<&scnhdr::s_vaddr>, Field<&scnhdr::s_size>,
             Field<&scnhdr::s_scnptr>, Field<&scnhdr::s_relptr>, Field<&scnhdr::s_lnnoptr>,
             Field<&scnhdr::s_nreloc>, Field<&scnhdr::s_nlnno>, Field<&scnhdr::s_flags>> {};

template <>
struct Stored<reloc> : Layout<Field<&reloc::r_vaddr>, Field<&reloc::r_symndx>,
                              Field<&reloc::r_offset>, Field<&reloc::r_type>> {};

template <>
struct Stored<coff_lineno>
    : Layout<Field<&coff_lineno::l_srcndx>, Field<&coff_lineno::l_lnno>,
             Field<&coff_lineno::l_paddr>, Field<&coff_lineno::l_flags>,
             Field<&coff_lineno::l_fcnndx>> {};

// l_paddr shares its bytes with l_symndx.
template <>
struct Stored<gnu_lineno> : Layout<Field<&gnu_lineno::l_paddr>, Field<&gnu_lineno::l_lnno>> {};

template <>
struct Stored<syment>
    : Layout<NameField<&syment::_n_name, &syment::_n_zeroes, &syment::_n_offset>,
             Field<&syment::n_value>, Field<&syment::n_scnum>, Field<&syment::n_type>,
             Field<&syment::n_sclass>, Field<&syment::n_numaux>> {};

template <>
struct Stored<aux_file> : Layout<Field<&aux_file::x_offset>, Field<&aux_file::x_incline>,
                                 Field<&aux_file::x_flags>, Field<&aux_file::_unused>> {};

template <>
struct Stored<aux_scn> : Layout<Field<&aux_scn::x_scnlen>, Field<&aux_scn::x_nreloc>,
                                Field<&aux_scn::x_nlinno>, Field<&aux_scn::_unused>> {};

template <>
struct Stored<aux_tag> : Layout<Field<&aux_tag::_unused0>, Field<&aux_tag::x_size>,
                                Field<&aux_tag::_unused1>, Field<&aux_tag::x_endndx>,
                                Field<&aux_tag::_unused2>> {};

template <>
struct Stored<aux_eos> : Layout<Field<&aux_eos::x_tagndx>, Field<&aux_eos::_unused0>,
                                Field<&aux_eos::x_size>, Field<&aux_eos::_unused1>> {};

template <>
struct Stored<aux_fcn>
    : Layout<Field<&aux_fcn::x_tagndx>, Field<&aux_fcn::x_size>, Field<&aux_fcn::x_lnnoptr>,
             Field<&aux_fcn::x_endndx>, Field<&aux_fcn::x_actscnum>, Field<&aux_fcn::_unused>> {};

template <>
struct Stored<aux_arr>
    : Layout<Field<&aux_arr::x_tagndx>, Field<&aux_arr::x_lnno>, Field<&aux_arr::x_size>,
             Field<&aux_arr::x_dimen>, Field<&aux_arr::_unused>> {};

template <>
struct Stored<aux_eobf> : Layout<Field<&aux_eobf::x_srcndx>, Field<&aux_eobf::x_lnno>,
                                 Field<&aux_eobf::_unused>> {};

template <>
struct Stored<aux_bobf> : Layout<Field<&aux_bobf::x_srcndx>, Field<&aux_bobf::x_lnno>,
                                 Field<&aux_bobf::_unused0>, Field<&aux_bobf::x_endndx>,
                                 Field<&aux_bobf::_unused1>> {};

template <>
struct Stored<aux_var> : Layout<Field<&aux_var::x_tagndx>, Field<&aux_var::_unused0>,
                                Field<&aux_var::x_size>, Field<&aux_var::_unused1>> {};

template <>
struct Stored<aux_field>
    : Layout<Field<&aux_field::_unused0>, Field<&aux_field::x_size>, Field<&aux_field::_unused1>> {
};

template <>
struct Stored<aux_fcn_calls>
    : Layout<Field<&aux_fcn_calls::x_calleendx>, Field<&aux_fcn_calls::x_is_interrupt>,
             Field<&aux_fcn_calls::_unused>> {};

// Every layout fills exactly its stored record.
static_assert(Stored<filehdr>::size == FILHSZ && Stored<opthdr>::size == OPTHSZ &&
              Stored<scnhdr>::size == SCNHSZ && Stored<reloc>::size == RELSZ &&
              Stored<coff_lineno>::size == LINESZ && Stored<gnu_lineno>::size == GNU_LINESZ);
static_assert(Stored<syment>::size == SYMESZ && Stored<aux_file>::size == SYMESZ &&
              Stored<aux_scn>::size == SYMESZ && Stored<aux_tag>::size == SYMESZ &&
              Stored<aux_eos>::size == SYMESZ && Stored<aux_fcn>::size == SYMESZ &&
              Stored<aux_arr>::size == SYMESZ && Stored<aux_eobf>::size == SYMESZ &&
              Stored<aux_bobf>::size == SYMESZ && Stored<aux_var>::size == SYMESZ &&
              Stored<aux_field>::size == SYMESZ && Stored<aux_fcn_calls>::size == SYMESZ);

}  // namespace

// The declared encode/decode pair of each record, both from its one layout.
#define KV_RECORD_CODEC(R)                                                   \
  void encode(const R& r, uint8_t* p) { encodeFields(Stored<R>{}, r, p); } \
  void decode(const uint8_t* p, R& r) { decodeFields(Stored<R>{}, p, r); }

KV_RECORD_CODEC(filehdr)
KV_RECORD_CODEC(opthdr)
KV_RECORD_CODEC(scnhdr)
KV_RECORD_CODEC(reloc)
KV_RECORD_CODEC(coff_lineno)
KV_RECORD_CODEC(gnu_lineno)
KV_RECORD_CODEC(syment)
KV_RECORD_CODEC(aux_file)
KV_RECORD_CODEC(aux_scn)
KV_RECORD_CODEC(aux_tag)
KV_RECORD_CODEC(aux_eos)
KV_RECORD_CODEC(aux_fcn)
KV_RECORD_CODEC(aux_arr)
KV_RECORD_CODEC(aux_eobf)
KV_RECORD_CODEC(aux_bobf)
KV_RECORD_CODEC(aux_var)
KV_RECORD_CODEC(aux_field)
KV_RECORD_CODEC(aux_fcn_calls)

#undef KV_RECORD_CODEC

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
