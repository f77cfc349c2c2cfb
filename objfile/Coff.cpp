/*
 * Turns the stored object-file records (file header, optional header, section headers,
 * relocations, both line-number forms, symbols and each aux-record kind) into little-endian byte
 * images and back, and classifies and prints them. Each record has one compile-time table of its
 * fields in stored order, and both its encoder and its decoder walk that same table, so the two
 * cannot disagree on offsets. Static asserts check that every table sums to its record's stored
 * size. The predicates read the type bits, storage class and flag bits, and hasAux uses them to
 * choose which aux layout follows a symbol. The print functions write one record per call for
 * debug dumps.
 */
#include "objfile/Coff.h"

#include <cstring>
#include <string>
#include <string_view>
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
std::string_view inlineName(const char* field) {
  // Stops at eight characters even without a zero byte, because an 8-byte inline name need not end
  // in a NUL; for example "abc" then zeros gives "abc", and "abcdefgh" gives all eight.
  size_t n = 0;
  while (n < 8 && field[n] != '\0') ++n;
  return std::string_view(field, n);
}

// The low 5 bits of a type are its base type, and above them come 3-bit derived slots, so slot k
// starts at bit 5+3k; for example type 0x64 gives slot 0 = (0x64>>5)&7 = 3 and slot 1 =
// (0x64>>8)&7 = 0.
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
  // Byte arrays, such as unused padding, are copied as they are, with no byte order. Other arrays
  // are written element by element at each element's width. Scalars must be 1, 2 or 4 bytes, and
  // any other width fails to compile at the static_assert.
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

// The exact mirror of put, branch for branch, so a field decoded and then re-encoded gives back
// the same bytes; the unsigned value read is converted back to the field's own type.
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

// Extracts the declared type of a data member from its pointer-to-member type, so that Field can
// size itself without naming the record.
template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
  using Type = T;
};

// One stored field: the member M, as wide as its type.
template <auto M>
struct Field {
  // For an array member this is the whole array's size, and put and get then split it into
  // elements.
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
  // In the table-offset form the first four bytes are zero and the next four hold the offset.
  // Decode takes the offset form whenever the first four bytes are zero, so an inline name that
  // starts with four zero bytes reads back as an offset.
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
  // A fold over the field widths; the static asserts below compare each record's total against its
  // stored size constant.
  static constexpr size_t size = (Fields::size + ...);
};

// The comma fold runs left to right, so each field is written at the running offset before that
// offset grows by the field's width; the order of Fields is therefore the stored order.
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

// The layouts: one row per record, its fields in stored order. A name is 8
// bytes inline or a string-table offset; gnu_lineno's l_paddr shares its bytes
// with l_symndx.
template <class R>
struct Stored;

// Shortens the layout rows below; NameField rows are written out in full.
template <auto M>
using F = Field<M>;

// Specialises Stored for one record as a Layout of the listed fields. A new record needs a row
// here, a size check below and a KV_RECORD_CODEC line.
#define KV_STORED(R, ...) \
  template <>             \
  struct Stored<R> : Layout<__VA_ARGS__> {}

KV_STORED(filehdr, F<&filehdr::f_magic>, F<&filehdr::f_nscns>, F<&filehdr::f_timdat>,
          F<&filehdr::f_symptr>, F<&filehdr::f_nsyms>, F<&filehdr::f_opthdr>, F<&filehdr::f_flags>);
KV_STORED(opthdr, F<&opthdr::magic>, F<&opthdr::vstamp>, F<&opthdr::proc_type>,
          F<&opthdr::rom_width_bits>, F<&opthdr::ram_width_bits>);
KV_STORED(scnhdr, NameField<&scnhdr::_s_name, &scnhdr::_s_zeroes, &scnhdr::_s_offset>,
          F<&scnhdr::s_paddr>, F<&scnhdr::s_vaddr>, F<&scnhdr::s_size>, F<&scnhdr::s_scnptr>,
          F<&scnhdr::s_relptr>, F<&scnhdr::s_lnnoptr>, F<&scnhdr::s_nreloc>, F<&scnhdr::s_nlnno>,
          F<&scnhdr::s_flags>);
KV_STORED(reloc, F<&reloc::r_vaddr>, F<&reloc::r_symndx>, F<&reloc::r_offset>, F<&reloc::r_type>);
KV_STORED(coff_lineno, F<&coff_lineno::l_srcndx>, F<&coff_lineno::l_lnno>,
          F<&coff_lineno::l_paddr>, F<&coff_lineno::l_flags>, F<&coff_lineno::l_fcnndx>);
// Only l_paddr and l_lnno are listed, so l_symndx reaches the bytes only through the storage it
// shares with l_paddr.
KV_STORED(gnu_lineno, F<&gnu_lineno::l_paddr>, F<&gnu_lineno::l_lnno>);
KV_STORED(syment, NameField<&syment::_n_name, &syment::_n_zeroes, &syment::_n_offset>,
          F<&syment::n_value>, F<&syment::n_scnum>, F<&syment::n_type>, F<&syment::n_sclass>,
          F<&syment::n_numaux>);
KV_STORED(aux_file, F<&aux_file::x_offset>, F<&aux_file::x_incline>, F<&aux_file::x_flags>,
          F<&aux_file::_unused>);
KV_STORED(aux_scn, F<&aux_scn::x_scnlen>, F<&aux_scn::x_nreloc>, F<&aux_scn::x_nlinno>,
          F<&aux_scn::_unused>);
KV_STORED(aux_tag, F<&aux_tag::_unused0>, F<&aux_tag::x_size>, F<&aux_tag::_unused1>,
          F<&aux_tag::x_endndx>, F<&aux_tag::_unused2>);
KV_STORED(aux_eos, F<&aux_eos::x_tagndx>, F<&aux_eos::_unused0>, F<&aux_eos::x_size>,
          F<&aux_eos::_unused1>);
KV_STORED(aux_fcn, F<&aux_fcn::x_tagndx>, F<&aux_fcn::x_size>, F<&aux_fcn::x_lnnoptr>,
          F<&aux_fcn::x_endndx>, F<&aux_fcn::x_actscnum>, F<&aux_fcn::_unused>);
KV_STORED(aux_arr, F<&aux_arr::x_tagndx>, F<&aux_arr::x_lnno>, F<&aux_arr::x_size>,
          F<&aux_arr::x_dimen>, F<&aux_arr::_unused>);
KV_STORED(aux_eobf, F<&aux_eobf::x_srcndx>, F<&aux_eobf::x_lnno>, F<&aux_eobf::_unused>);
KV_STORED(aux_bobf, F<&aux_bobf::x_srcndx>, F<&aux_bobf::x_lnno>, F<&aux_bobf::_unused0>,
          F<&aux_bobf::x_endndx>, F<&aux_bobf::_unused1>);
KV_STORED(aux_var, F<&aux_var::x_tagndx>, F<&aux_var::_unused0>, F<&aux_var::x_size>,
          F<&aux_var::_unused1>);
KV_STORED(aux_field, F<&aux_field::_unused0>, F<&aux_field::x_size>, F<&aux_field::_unused1>);
KV_STORED(aux_fcn_calls, F<&aux_fcn_calls::x_calleendx>, F<&aux_fcn_calls::x_is_interrupt>,
          F<&aux_fcn_calls::_unused>);

#undef KV_STORED

// Every layout fills exactly its stored record.
static_assert(Stored<filehdr>::size == FILHSZ && Stored<opthdr>::size == OPTHSZ &&
              Stored<scnhdr>::size == SCNHSZ && Stored<reloc>::size == RELSZ &&
              Stored<coff_lineno>::size == LINESZ && Stored<gnu_lineno>::size == GNU_LINESZ);
// Every aux layout fills exactly one symbol entry, so an aux record can be decoded from the same
// slot of the symbol table that a symbol would take.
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

// Each line defines the declared encode/decode pair for one record from its Stored row, so the
// overloads differ only in their record type.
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
  // Slots above the last one in use are empty: most types have none at all.
  for (uint32_t slots = s.n_type >> 5; slots != 0; slots >>= 3)
    if ((slots & 7) == DT_ARY) return true;
  // Reached when no derived slot holds DT_ARY; this includes types with no bits above the base
  // type, where the loop never runs.
  return false;
}

// Only the first derived slot is tested, unlike isAry, which tests them all; a type whose function
// slot sits further out is not counted as a function here.
bool isFcn(const syment& s) { return derivedSlot(s.n_type, 0) == DT_FCN; }

bool isTag(const syment& s) {
  return s.n_sclass == C_STRTAG || s.n_sclass == C_UNTAG || s.n_sclass == C_ENTAG;
}

bool isField(const syment& s) { return s.n_sclass == C_FIELD; }

// Looks at the base type alone, whatever the derived slots hold; hasAux tests isAry and isFcn
// first, so an array of structs gets AUX_ARR, not AUX_VAR.
bool isVar(const syment& s) {
  uint32_t base = s.n_type & 0x1F;
  return base == T_STRUCT || base == T_UNION || base == T_ENUM;
}

// A C_STAT symbol counts as a section only when the first byte of its inline name field is a dot.
bool isScn(const syment& s) {
  return s.n_sclass == C_SECTION || (s.n_sclass == C_STAT && s._n_name[0] == '.');
}

// Any symbol with a section number below 1 is rejected before its storage class is looked at.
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

// Here RELFLG, LNNO and LSYMS mark something as absent, so the has* tests need the bit clear,
// while isExecutable needs the EXEC bit set.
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

// The first test that matches wins, so order matters. A C_FILE or C_EOS symbol gets its own aux
// kind whatever its type. A type that is both an array and a function in slot 0 gets AUX_ARR. A
// symbol named ".bf" whose first slot is a function gets AUX_FCN before the name is checked. A
// symbol with no aux entries is AUX_NONE at once.
int hasAux(const syment& s) {
  if (s.n_numaux == 0) return AUX_NONE;
  if (s.n_sclass == C_FILE) return AUX_FILE;
  if (s.n_sclass == C_EOS) return AUX_EOS;
  if (isAry(s)) return AUX_ARR;
  if (isFcn(s)) return AUX_FCN;
  if (isField(s)) return AUX_FIELD;
  // A name kept in the string table reads as empty here and matches none.
  const std::string_view name = s._n_zeroes == 0 ? std::string_view() : inlineName(s._n_name);
  if (name == ".bf" || name == ".bb") return AUX_BOBF;
  if (name == ".ef" || name == ".eb") return AUX_EOBF;
  if (isTag(s)) return AUX_TAG;
  if (isVar(s)) return AUX_VAR;
  if (isScn(s)) return AUX_SCN;
  return AUX_NONE;
}

// Relocations are ordered by address alone, so two at one address keep no defined order under
// std::sort.
bool operator<(const reloc& a, const reloc& b) { return a.r_vaddr < b.r_vaddr; }

// r_offset is not compared, so two relocations that differ only in r_offset count as equal.
bool operator==(const reloc& a, const reloc& b) {
  return a.r_vaddr == b.r_vaddr && a.r_symndx == b.r_symndx && a.r_type == b.r_type;
}

// Line numbers are ordered by line alone, and equality below ignores l_flags and l_fcnndx.
bool operator<(const coff_lineno& a, const coff_lineno& b) { return a.l_lnno < b.l_lnno; }

bool operator==(const coff_lineno& a, const coff_lineno& b) {
  return a.l_srcndx == b.l_srcndx && a.l_lnno == b.l_lnno && a.l_paddr == b.l_paddr;
}

// ---- debug dumps ----

namespace {

// Fields are widened first, so that 8-bit ones print as numbers.
template <class T>
long long n(T v) {
  // An 8-bit field sent straight to a stream would print as a character, so each value is first
  // widened to long long.
  return static_cast<long long>(v);
}

std::string hex(uint32_t v, int bytes) { return hexPrint(v, bytes); }

// The offset form is chosen exactly when zeroes is zero, matching NameField. separateLine is true
// for section headers, which print one field per line, and false for symbols, which print on one
// line.
void printName(std::ostream& os, const char* prefix, const char* field, uint32_t zeroes,
               uint32_t offset, bool separateLine) {
  if (zeroes == 0)
    os << prefix << "_offset=" << n(offset);
  else
    os << prefix << "_name=" << inlineName(field);
  if (separateLine) os << '\n';
}

}  // namespace

// Prints f_timdat twice, once as its number and once as the text that platform::ctimeText makes of
// it.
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

// l_paddr and l_symndx share bytes, so a zero l_lnno selects the symbol-index reading of them and
// a nonzero one selects the address and line.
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
  // Prints entries 0 to 3 of x_dimen, including entries that are zero.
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

// Prints the callee index and the interrupt flag as numbers; the unused bytes are left out.
void print(std::ostream& os, const aux_fcn_calls& r) {
  os << "Aux Calls: x_calleendx=" << n(r.x_calleendx)
     << ", x_is_interrupt=" << n(r.x_is_interrupt) << '\n';
}
