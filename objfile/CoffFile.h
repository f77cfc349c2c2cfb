// One object file, executable or library member in memory: headers, sections
// with their contents, relocations and line numbers, the symbol table and the
// string table. The tables are public: the tools read and fill them directly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objfile/Coff.h"
#include "objfile/Data.h"
#include "objfile/NameOrder.h"
#include "objfile/SectionMap.h"
#include "objfile/SectionNumbers.h"
#include "platform/Path.h"

namespace platform {
class OutputFile;
}

class Coff {
 public:
  enum ScnType { unknown = 0, code = 1, idata = 2, udata = 3, romdata = 4, actrec = 5 };

  // String-table offset -> text, in offset order. The texts live in blocks the
  // table owns, so a view of one stays valid while the table lives, whatever
  // is entered after it; an executable holds thousands of them, which a tree of
  // separately allocated strings would spread over three times the pages.
  // Copies share one table until either side is changed, so a link can hand its
  // merged table to every module in constant time and memory.
  class StrTbl {
   public:
    using value_type = std::pair<int32_t, std::string_view>;
    using Entries = std::vector<value_type>;
    using const_iterator = Entries::const_iterator;
    using iterator = const_iterator;

    StrTbl() = default;
    // Of entries with one offset the first is kept.
    StrTbl(std::initializer_list<value_type> entries);

    const_iterator begin() const { return view().begin(); }
    const_iterator end() const { return view().end(); }
    Entries::const_reverse_iterator rbegin() const { return view().rbegin(); }
    Entries::const_reverse_iterator rend() const { return view().rend(); }
    const_iterator find(int32_t offset) const;
    size_t count(int32_t offset) const { return find(offset) != end() ? 1 : 0; }
    size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }

    // Enters `text` at `offset`, or makes it the text there.
    void set(int32_t offset, std::string_view text);
    // Enters a string whose offset is above every offset in the table.
    void append(int32_t offset, std::string_view text);
    // Room for `strings` more strings of `bytes` in all (each without its zero byte).
    void reserve(size_t strings, size_t bytes);
    void clear() { fTable.reset(); }

    friend bool operator==(const StrTbl& a, const StrTbl& b) {
      return a.fTable == b.fTable || a.view() == b.view();
    }

   private:
    struct Table {
      Entries entries;
      // A table read from a file has one block: a list of blocks for it alone
      // was one more small block to make and free per module.
      std::unique_ptr<char[]> first;
      std::vector<std::unique_ptr<char[]>> more;
      char* free = nullptr;  // the unused end of the last block
      size_t room = 0;
      // A block of `bytes` when the last one has less room left.
      void makeRoom(size_t bytes);
      std::string_view keep(std::string_view text);
    };
    const Entries& view() const {
      static const Entries kNone;
      return fTable ? fTable->entries : kNone;
    }
    Table& own();
    std::shared_ptr<Table> fTable;
  };

  // Receives the image piece by piece; false when a piece was not stored.
  using Sink = std::function<bool(const uint8_t* bytes, size_t n)>;

  std::string cName;
  filehdr cFileHdr{};
  opthdr cOptHdr{};
  SectionNumbers cScnNum;                     // section number (from 1) -> name
  SectionMap<scnhdr> cScnHdr;                 // name -> header
  SectionMap<Data> cRawData;                  // name -> contents
  SectionMap<std::vector<reloc>> cRelocs;       // name -> relocations, file order
  SectionMap<std::vector<coff_lineno>> cLineNums;  // name -> line numbers
  std::vector<syment> cSymTbl;                           // symbols and auxiliary entries
  std::vector<int8_t> cAuxKinds;  // AuxKind of each cSymTbl entry (a byte: one per symbol)
  StrTbl cStrTbl;

  Coff() = default;
  Coff(const Coff& other);
  Coff& operator=(const Coff& other);
  ~Coff() = default;
  void init(const Coff& other);

  // What make keeps of an image. Every table is checked either way, so a damaged
  // file is reported alike; `sections` keeps the file and optional headers, the
  // section headers by name and the contents (cScnHdr, cRawData), nothing else.
  enum class Contents { all, sections };

  // ---- reading (the caller owns the result; null after a reported error) ----
  // `as`: what the file is to the run's list (RunFiles), its name by default.
  static std::unique_ptr<Coff> make(const std::string& name, Contents contents = Contents::all,
                                    const platform::ReadAs& as = {});
  // The image whose file header starts at `offset` of an open binary stream.
  static std::unique_ptr<Coff> make(std::FILE* stream, int32_t offset, const std::string& name);
  // The image whose file header starts at `offset` of a whole file held in memory.
  static std::unique_ptr<Coff> make(std::span<const uint8_t> file, int32_t offset,
                                    const std::string& name);
  // As make(file, offset, name), with the result's size() in `size`, mostly
  // found as it is read (a library steps from member to member by it).
  static std::unique_ptr<Coff> make(std::span<const uint8_t> file, int32_t offset,
                                    const std::string& name, uint32_t& size);
  // Every byte of an open binary stream; false (and no bytes) when it cannot be read.
  static bool readAll(std::FILE* stream, std::vector<uint8_t>& bytes);
  // The named file opened for reading in binary, or null with the system's
  // reason in `why`. Only a regular file opens, at once: a pipe would wait for
  // a writer, a device may never end, and a folder sizes as many exabytes and
  // reads as nothing. The file closes however the reading ends: a fatal report
  // may unwind through it.
  struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using ReadFile = std::unique_ptr<std::FILE, CloseFile>;
  static ReadFile openForReading(const std::string& name, std::string& why, const platform::ReadAs& as = {});

  // Reports every inconsistency between the tables; true when there was none.
  bool verify() const;
  // The checks of verify, reporting nothing: a check made ahead of need, whose
  // faults verify tells if the object is used after all.
  bool isSound() const;

  // ---- layout and writing ----
  void preWrite();             // fills counts, pointers, time stamp and magic
  uint32_t size() const;       // exact length of the image that write() produces
  void fixupAuxFcns();         // points function aux entries at their line numbers
  // Writes the file named cName, an output of `kind` (OutputFile::open).
  bool write(const std::string& kind = "") const;
  bool write(std::FILE* stream, int32_t offset) const;  // writes the image at `offset`
  bool write(const Sink& sink) const;                  // the image, piece by piece
  // The image to `out`, a failure reported with the system's reason and with
  // `file` as the name of what was being written (a library, for a member).
  bool write(platform::OutputFile& out, const std::string& file) const;
  // As write(out, file), after `before` has been handed the image's length (as
  // size() gives it) and returned true: its sections' tables are found once
  // for both (a library's members). False when `before` returns false.
  bool write(platform::OutputFile& out, const std::string& file,
             const std::function<bool(uint32_t size)>& before) const;
  // Writes the file named cName to `out`, which `opened` says was opened for
  // it, and commits it; each failure reported as write(kind) reports it.
  bool writeOpened(platform::OutputFile& out, bool opened) const;

  // ---- names ----
  static bool needsString(const scnhdr& h);
  static bool needsString(const syment& s);
  static std::string getName(const scnhdr& h, const StrTbl& strTbl);
  static std::string getName(const syment& s, const StrTbl& strTbl);
  static std::string getName(const aux_file& a, const StrTbl& strTbl);
  // True when getName finds the symbol's name, false when it would end the run.
  static bool hasName(const syment& s, const StrTbl& strTbl);
  // The symbol's name where it is stored (its entry or the table), reporting
  // nothing: false where getName would end the run.
  static bool findName(const syment& s, const StrTbl& strTbl, std::string_view& name);
  static void setName(scnhdr& h, const StrTbl& strTbl, const std::string& name);
  static void setName(syment& s, const StrTbl& strTbl, const std::string& name);

  // ---- sections and symbols ----
  static ScnType getScnType(const scnhdr& h);
  static bool isAbs(const scnhdr& h);
  static bool isShared(const scnhdr& h);
  static bool isOverlay(const scnhdr& h);
  static bool isAccess(const scnhdr& h);
  static void setScnFlags(scnhdr& h, ScnType type, bool absolute, bool shared, bool access);
  static bool isExtDefinition(const syment& s) { return s.n_sclass == C_EXT && s.n_scnum >= 1; }
  static bool isExtReference(const syment& s) { return s.n_sclass == C_EXT && s.n_scnum == 0; }

  void print(std::ostream& os) const;
};
