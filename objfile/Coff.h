// Records and values of the object-file format: object files, executables and
// library members. The structs hold the stored fields in their order, width and
// signedness; on disk they are always encoded and decoded field by field,
// little-endian. They are not packed: a packed field that is not aligned cannot
// be bound to a reference, which every comparison in the tools would do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <utility>

#include "objfile/RelocType.h"

// ---- sizes of the stored records ----
constexpr size_t FILHSZ = 20;      // filehdr
constexpr size_t OPTHSZ = 18;      // opthdr
constexpr size_t SCNHSZ = 40;      // scnhdr
constexpr size_t RELSZ = 12;       // reloc
constexpr size_t OLD_RELSZ = 10;   // relocation entry of the old layout
constexpr size_t LINESZ = 16;      // coff_lineno
constexpr size_t GNU_LINESZ = 6;   // gnu_lineno (old layout)
constexpr size_t SYMESZ = 20;      // syment and every auxiliary entry

// ---- file header ----
constexpr uint16_t F_MAGIC = 0x1240;      // current format
constexpr uint16_t F_OLD_MAGIC = 0x1234;  // out-of-date format, refused
constexpr uint16_t OPTMAGIC = 0x5678;     // what the assembler writes

constexpr uint16_t F_RELFLG = 0x0001;
constexpr uint16_t F_EXEC = 0x0002;
constexpr uint16_t F_LNNO = 0x0004;
constexpr uint16_t F_LSYMS = 0x0080;
constexpr uint16_t F_EXTENDED = 0x4000;
constexpr uint16_t F_GENERIC = 0x8000;

// ---- section flags ----
constexpr uint32_t STYP_TEXT = 0x00020;
constexpr uint32_t STYP_DATA = 0x00040;
constexpr uint32_t STYP_BSS = 0x00080;
constexpr uint32_t STYP_ROMDATA = 0x00100;
constexpr uint32_t STYP_ABS = 0x01000;
constexpr uint32_t STYP_SHARED = 0x02000;
constexpr uint32_t STYP_OVERLAY = 0x04000;
constexpr uint32_t STYP_ACCESS = 0x08000;
constexpr uint32_t STYP_ACTREC = 0x10000;

// ---- special section numbers ----
constexpr int16_t N_UNDEF = 0;
constexpr int16_t N_ABS = -1;
constexpr int16_t N_DEBUG = -2;

// ---- storage classes ----
constexpr int8_t C_EXT = 2;
constexpr int8_t C_STAT = 3;
constexpr int8_t C_LABEL = 6;
constexpr int8_t C_STRTAG = 10;
constexpr int8_t C_UNTAG = 12;
constexpr int8_t C_ENTAG = 15;
constexpr int8_t C_FIELD = 18;
constexpr int8_t C_BLOCK = 100;
constexpr int8_t C_FCN = 101;
constexpr int8_t C_EOS = 102;
constexpr int8_t C_FILE = 103;
constexpr int8_t C_EOF = 107;
constexpr int8_t C_LIST = 108;
constexpr int8_t C_SECTION = 109;

// ---- n_type: base type in bits 0-4, nine 3-bit derived-type slots above ----
constexpr uint32_t T_STRUCT = 8;
constexpr uint32_t T_UNION = 9;
constexpr uint32_t T_ENUM = 10;
constexpr uint32_t DT_FCN = 2;
constexpr uint32_t DT_ARY = 3;

// ---- line-number flags ----
constexpr uint16_t LINENO_HASFCN = 0x0001;  // l_fcnndx is set

// The kind of a symbol-table entry: 0 a symbol, 1 to 11 an auxiliary record.
enum AuxKind {
  AUX_NONE = 0,
  AUX_FILE = 1,
  AUX_SCN = 2,
  AUX_TAG = 3,
  AUX_EOS = 4,
  AUX_FCN = 5,
  AUX_ARR = 6,
  AUX_EOBF = 7,
  AUX_BOBF = 8,
  AUX_VAR = 9,
  AUX_FCN_CALLS = 10,
  AUX_FIELD = 11,
};

struct filehdr {
  uint16_t f_magic;
  uint16_t f_nscns;
  uint32_t f_timdat;
  uint32_t f_symptr;
  uint32_t f_nsyms;
  uint16_t f_opthdr;
  uint16_t f_flags;
};

struct opthdr {
  uint16_t magic;
  uint32_t vstamp;
  uint32_t proc_type;
  uint32_t rom_width_bits;
  uint32_t ram_width_bits;
};

// A name field: the name inline (up to 8 characters, zero padded, no terminator
// at 8) or, when the first four bytes are zero, a string-table offset. Use
// Coff::getName and Coff::setName to read and store names.
struct scnhdr {
  union {
    char _s_name[8];
    struct {
      uint32_t _s_zeroes;
      uint32_t _s_offset;
    };
  };
  uint32_t s_paddr;
  uint32_t s_vaddr;
  uint32_t s_size;
  uint32_t s_scnptr;
  uint32_t s_relptr;
  uint32_t s_lnnoptr;
  uint16_t s_nreloc;
  uint16_t s_nlnno;
  uint32_t s_flags;
};

struct reloc {
  uint32_t r_vaddr;
  uint32_t r_symndx;
  int16_t r_offset;
  uint16_t r_type;
};

struct coff_lineno {
  uint32_t l_srcndx;
  uint16_t l_lnno;
  uint32_t l_paddr;
  uint16_t l_flags;
  uint32_t l_fcnndx;
};

// Old layout only: l_lnno 0 marks a function start, the first field is then l_symndx.
struct gnu_lineno {
  union {
    uint32_t l_paddr;
    uint32_t l_symndx;
  };
  uint16_t l_lnno;
};

struct syment {
  union {
    char _n_name[8];
    struct {
      uint32_t _n_zeroes;
      uint32_t _n_offset;
    };
  };
  // Not in stored order: n_type ahead of n_scnum leaves no padding, so an entry
  // takes its stored 20 bytes and not 24 (a symbol table of an executable has
  // tens of thousands).
  uint32_t n_value;
  uint32_t n_type;
  int16_t n_scnum;
  int8_t n_sclass;
  uint8_t n_numaux;
};

// Auxiliary records. Each is one 20-byte symbol-table entry; bytes that no
// field covers are kept in the _unused arrays so they pass through unchanged.
struct aux_file {
  uint32_t x_offset;
  uint32_t x_incline;
  uint8_t x_flags;
  uint8_t _unused[11];
};

struct aux_scn {
  uint32_t x_scnlen;
  uint16_t x_nreloc;
  uint16_t x_nlinno;
  uint8_t _unused[12];
};

struct aux_tag {
  uint8_t _unused0[6];
  uint16_t x_size;
  uint8_t _unused1[4];
  uint32_t x_endndx;
  uint8_t _unused2[4];
};

struct aux_eos {
  uint32_t x_tagndx;
  uint8_t _unused0[2];
  uint16_t x_size;
  uint8_t _unused1[12];
};

struct aux_fcn {
  uint32_t x_tagndx;
  uint32_t x_size;
  uint32_t x_lnnoptr;
  uint32_t x_endndx;
  int16_t x_actscnum;
  uint8_t _unused[2];
};

struct aux_arr {
  uint32_t x_tagndx;
  uint16_t x_lnno;
  uint16_t x_size;
  uint16_t x_dimen[4];
  uint8_t _unused[4];
};

struct aux_eobf {
  uint32_t x_srcndx;
  uint16_t x_lnno;
  uint8_t _unused[14];
};

struct aux_bobf {
  uint32_t x_srcndx;
  uint16_t x_lnno;
  uint8_t _unused0[6];
  uint32_t x_endndx;
  uint8_t _unused1[4];
};

struct aux_var {
  uint32_t x_tagndx;
  uint8_t _unused0[2];
  uint16_t x_size;
  uint8_t _unused1[12];
};

struct aux_field {
  uint8_t _unused0[6];
  uint16_t x_size;
  uint8_t _unused1[12];
};

struct aux_fcn_calls {
  uint32_t x_calleendx;  // 0xFFFFFFFF: a call through a pointer
  uint32_t x_is_interrupt;
  uint8_t _unused[12];
};

// Records without padding mirror the stored size; the others sum their fields to it.
static_assert(sizeof(filehdr) == FILHSZ);
static_assert(sizeof(scnhdr) == SCNHSZ);
static_assert(sizeof(syment) == SYMESZ);
static_assert(sizeof(reloc) == RELSZ);
static_assert(sizeof(opthdr::magic) + sizeof(opthdr::vstamp) + sizeof(opthdr::proc_type) +
                  sizeof(opthdr::rom_width_bits) + sizeof(opthdr::ram_width_bits) ==
              OPTHSZ);
static_assert(sizeof(coff_lineno::l_srcndx) + sizeof(coff_lineno::l_lnno) +
                  sizeof(coff_lineno::l_paddr) + sizeof(coff_lineno::l_flags) +
                  sizeof(coff_lineno::l_fcnndx) ==
              LINESZ);
static_assert(sizeof(gnu_lineno::l_paddr) + sizeof(gnu_lineno::l_lnno) == GNU_LINESZ);
static_assert(sizeof(syment::_n_name) + sizeof(syment::n_value) + sizeof(syment::n_scnum) +
                  sizeof(syment::n_type) + sizeof(syment::n_sclass) + sizeof(syment::n_numaux) ==
              SYMESZ);
static_assert(sizeof(aux_file) == SYMESZ && sizeof(aux_scn) == SYMESZ &&
              sizeof(aux_tag) == SYMESZ && sizeof(aux_eos) == SYMESZ &&
              sizeof(aux_fcn) == SYMESZ && sizeof(aux_arr) == SYMESZ &&
              sizeof(aux_eobf) == SYMESZ && sizeof(aux_bobf) == SYMESZ &&
              sizeof(aux_var) == SYMESZ && sizeof(aux_field) == SYMESZ &&
              sizeof(aux_fcn_calls) == SYMESZ);

// ---- encoding: field by field, little-endian; `p` holds the record's size ----
void encode(const filehdr& r, uint8_t* p);
void encode(const opthdr& r, uint8_t* p);
void encode(const scnhdr& r, uint8_t* p);
void encode(const reloc& r, uint8_t* p);
void encode(const coff_lineno& r, uint8_t* p);
void encode(const gnu_lineno& r, uint8_t* p);
void encode(const syment& r, uint8_t* p);
void encode(const aux_file& r, uint8_t* p);
void encode(const aux_scn& r, uint8_t* p);
void encode(const aux_tag& r, uint8_t* p);
void encode(const aux_eos& r, uint8_t* p);
void encode(const aux_fcn& r, uint8_t* p);
void encode(const aux_arr& r, uint8_t* p);
void encode(const aux_eobf& r, uint8_t* p);
void encode(const aux_bobf& r, uint8_t* p);
void encode(const aux_var& r, uint8_t* p);
void encode(const aux_field& r, uint8_t* p);
void encode(const aux_fcn_calls& r, uint8_t* p);

void decode(const uint8_t* p, filehdr& r);
void decode(const uint8_t* p, opthdr& r);
void decode(const uint8_t* p, scnhdr& r);
void decode(const uint8_t* p, reloc& r);
void decode(const uint8_t* p, coff_lineno& r);
void decode(const uint8_t* p, gnu_lineno& r);
void decode(const uint8_t* p, syment& r);
void decode(const uint8_t* p, aux_file& r);
void decode(const uint8_t* p, aux_scn& r);
void decode(const uint8_t* p, aux_tag& r);
void decode(const uint8_t* p, aux_eos& r);
void decode(const uint8_t* p, aux_fcn& r);
void decode(const uint8_t* p, aux_arr& r);
void decode(const uint8_t* p, aux_eobf& r);
void decode(const uint8_t* p, aux_bobf& r);
void decode(const uint8_t* p, aux_var& r);
void decode(const uint8_t* p, aux_field& r);
void decode(const uint8_t* p, aux_fcn_calls& r);

// An auxiliary entry is kept in the symbol table as a syment: auxAs reads it as
// the record its kind names, auxEntry stores a record back, byte for byte.
template <class To, class From>
To recodeEntry(const From& from) {
  uint8_t bytes[SYMESZ];
  encode(from, bytes);
  To to{};
  decode(bytes, to);
  return to;
}

template <class Aux>
Aux auxAs(const syment& entry) {
  return recodeEntry<Aux>(entry);
}

template <class Aux>
syment auxEntry(const Aux& aux) {
  return recodeEntry<syment>(aux);
}

// ---- walking a symbol table ----

// The primary entries of a symbol table (a vector of syment), each with its
// index, passing over the auxiliary entries that follow each:
//   for (auto [i, s] : primarySymbols(coff.cSymTbl)) ...
// A last symbol whose auxiliary run the table cuts short ends the walk; no index
// at or past the end is produced.
template <class Table>
class PrimarySymbols {
 public:
  using Entry = decltype(std::declval<Table&>()[0]);  // syment& or const syment&
  struct Item {
    size_t index;
    Entry symbol;
  };
  struct End {};
  class Iterator {
   public:
    Iterator(Table& table, size_t index) : fTable(&table), fIndex(index) {}
    Item operator*() const { return {fIndex, (*fTable)[fIndex]}; }
    Iterator& operator++() {
      fIndex += 1 + size_t((*fTable)[fIndex].n_numaux);
      return *this;
    }
    bool operator!=(End) const { return fIndex < fTable->size(); }

   private:
    Table* fTable;
    size_t fIndex;
  };

  explicit PrimarySymbols(Table& table) : fTable(table) {}
  Iterator begin() const { return Iterator(fTable, 0); }
  End end() const { return {}; }

 private:
  Table& fTable;
};

template <class Table>
PrimarySymbols<Table> primarySymbols(Table& table) {
  return PrimarySymbols<Table>(table);
}

// The first auxiliary entry of the symbol at `index` (syment* or const syment*
// as the table is), or null when the symbol has none or the table ends first.
template <class Table>
auto firstAux(Table& table, size_t index) -> decltype(&table[index]) {
  if (index + 1 >= table.size() || table[index].n_numaux == 0) return nullptr;
  return &table[index + 1];
}

// ---- predicates ----
bool isAry(const syment& s);
bool isFcn(const syment& s);
bool isTag(const syment& s);
bool isField(const syment& s);
bool isVar(const syment& s);
bool isScn(const syment& s);
bool isRelocatable(const syment& s);
bool hasRelocation(const filehdr& h);
bool isExecutable(const filehdr& h);
bool hasLineNumbers(const filehdr& h);
bool hasLocalSymbols(const filehdr& h);
bool hasFcnIndex(const coff_lineno& l);
bool isTextScn(const scnhdr& h);
bool isDataScn(const scnhdr& h);
bool isBssScn(const scnhdr& h);
bool isRomDataScn(const scnhdr& h);
bool isActRecScn(const scnhdr& h);

// The AuxKind of a symbol's first auxiliary entry (0 to 9 or 11; never 10).
int hasAux(const syment& s);

// Relocations order and compare by address (and symbol and type); line numbers
// by line (and source and address).
bool operator<(const reloc& a, const reloc& b);
bool operator==(const reloc& a, const reloc& b);
bool operator<(const coff_lineno& a, const coff_lineno& b);
bool operator==(const coff_lineno& a, const coff_lineno& b);

// ---- debug dumps ----
void print(std::ostream& os, const filehdr& r);
void print(std::ostream& os, const opthdr& r);
void print(std::ostream& os, const scnhdr& r);
void print(std::ostream& os, const reloc& r);
void print(std::ostream& os, const gnu_lineno& r);
void print(std::ostream& os, const coff_lineno& r);
void print(std::ostream& os, const syment& r);
void print(std::ostream& os, const aux_file& r);
void print(std::ostream& os, const aux_scn& r);
void print(std::ostream& os, const aux_tag& r);
void print(std::ostream& os, const aux_eos& r);
void print(std::ostream& os, const aux_fcn& r);
void print(std::ostream& os, const aux_arr& r);
void print(std::ostream& os, const aux_eobf& r);
void print(std::ostream& os, const aux_bobf& r);
void print(std::ostream& os, const aux_var& r);
void print(std::ostream& os, const aux_field& r);
void print(std::ostream& os, const aux_fcn_calls& r);
