// Reading an object-file image (current or old layout) into a Coff. Every
// position and size taken from the image is checked in 64 bits against the
// real length of the file before anything is allocated or read.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "objfile/CoffFile.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/ByteOrder.h"
#include "platform/MappedFile.h"
#include "platform/Path.h"

namespace {

// A section stored without contents is zero-filled in memory; no core family
// addresses more than 24 bits, so larger totals come only from damaged files.
constexpr uint64_t kMaxUnstoredBytes = uint64_t(1) << 24;

// The bytes of a file: held whole, mapped from a named file, or read from a
// stream in pieces as they are first asked for; either of the last two reads
// only what a tool asks for (pellam reads a fifth of a large executable), the
// pieces with one read per run of them rather than one per table.
class FileBytes {
 public:
  explicit FileBytes(std::span<const uint8_t> whole) : fData(whole.data()), fLength(whole.size()) {}

  // A file larger than a piece is seen in place where it can be mapped; any
  // other is sized as a whole read sizes it, and one of a piece or less is read
  // whole at once. A stream that cannot be sized, or whose first piece cannot
  // be read, reads as empty: the header read reports it.
  explicit FileBytes(std::FILE* stream) : fMap(fileno(stream), kPiece + 1) {
    if (fMap.mapped()) {
      fData = fMap.data();
      fLength = fMap.size();
      return;
    }
    if (std::fseek(stream, 0, SEEK_END) != 0) return;
    long end = std::ftell(stream);
    if (end < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return;
    // Filled as pieces are read. A file too large to hold (a sparse one can
    // claim any size) reads as empty too; memory that runs out below that size
    // is out of memory, for the tool to report.
    if (static_cast<uint64_t>(end) > platform::kLargestReadableFile) return;
    fOwned.reset(new uint8_t[static_cast<size_t>(end)]);
    fData = fOwned.get();
    fLength = static_cast<uint64_t>(end);
    fStream = stream;
    fRead.assign((fLength + kPiece - 1) / kPiece, 0);
    if (fLength != 0 && !load(0, std::min(fLength, kPiece))) fLength = 0;
    if (fLength <= kPiece) fStream = nullptr;  // held whole: no more reads
  }

  uint64_t length() const { return fLength; }
  const uint8_t* data() const { return fData; }

  // The bytes [pos, pos + n), n > 0, of the file's length, read first if need
  // be; null when they cannot be read.
  const uint8_t* load(uint64_t pos, uint64_t n) {
    const uint64_t last = (pos + n - 1) / kPiece;
    if (fStream && !(pos / kPiece == last && fRead[last])) {
      for (uint64_t k = pos / kPiece; k <= last;) {
        if (fRead[k]) {
          ++k;
          continue;
        }
        uint64_t end = k;
        while (end <= last && !fRead[end]) ++end;
        const uint64_t from = k * kPiece;
        const uint64_t count = std::min(end * kPiece, fLength) - from;
        if (std::fseek(fStream, static_cast<long>(from), SEEK_SET) != 0 ||
            std::fread(fOwned.get() + from, 1, count, fStream) != count)
          return nullptr;
        std::fill(fRead.begin() + k, fRead.begin() + end, 1);
        k = end;
      }
    }
    return fData + pos;
  }

  // Hands the bytes [pos, pos + n), n > 0, of the file's length to `take` in
  // runs of whole `unit`-byte records; false when they cannot be read. From a
  // stream they go through a buffer of a piece and are not kept: a table that
  // is decoded once needs no second copy, and every page of one is a fault.
  template <class Take>
  bool pass(uint64_t pos, uint64_t n, uint64_t unit, Take&& take) {
    if (!fStream) {
      take(fData + pos, n);
      return true;
    }
    const uint64_t run = std::max(unit, kPiece / unit * unit);
    std::vector<uint8_t> buffer(std::min(n, run));
    for (uint64_t done = 0; done < n;) {
      const uint64_t count = std::min(n - done, run);
      if (std::fseek(fStream, static_cast<long>(pos + done), SEEK_SET) != 0 ||
          std::fread(buffer.data(), 1, count, fStream) != count)
        return false;
      take(buffer.data(), count);
      done += count;
    }
    return true;
  }

 private:
  static constexpr uint64_t kPiece = 64 * 1024;
  const uint8_t* fData = nullptr;
  uint64_t fLength = 0;
  std::FILE* fStream = nullptr;
  std::unique_ptr<uint8_t[]> fOwned;
  std::vector<char> fRead;  // per piece: read yet
  // An executable of thousands of modules, read into memory, took a page
  // fault for every 4 KB and a copy: a large file is mapped. A small object
  // costs more mapped than read: unmapping it was half of the librarian's time
  // on a library of 2,000 members.
  platform::MappedFile fMap;
};

// Bounded access to the image that starts at `base` of a file.
class ImageReader {
 public:
  ImageReader(FileBytes& file, int32_t base)
      : fFile(file), fBase(base < 0 ? 0 : uint64_t(base)), fLength(file.length()),
        fValid(base >= 0) {}

  // True when [pos, pos + n) of the image lies inside the file.
  bool fits(uint64_t pos, uint64_t n) const {
    return fValid && pos <= fLength && n <= fLength - pos && fBase <= fLength - pos - n;
  }

  // The n > 0 bytes at image position pos; null when any of them is missing.
  const uint8_t* view(uint64_t pos, uint64_t n) {
    return fits(pos, n) ? fFile.load(fBase + pos, n) : nullptr;
  }

  // The n > 0 bytes at image position pos handed to `take` as FileBytes::pass
  // does; false when any of them is missing.
  template <class Take>
  bool pass(uint64_t pos, uint64_t n, uint64_t unit, Take&& take) {
    return fits(pos, n) && fFile.pass(fBase + pos, n, unit, take);
  }

  // Bytes at image position pos that a view has already obtained.
  const uint8_t* at(uint64_t pos) const { return fFile.data() + fBase + pos; }

  // Reads n bytes at image position pos; false when any of them is missing.
  bool read(uint64_t pos, uint64_t n, uint8_t* out) {
    if (n == 0) return fits(pos, n);
    const uint8_t* bytes = view(pos, n);
    if (bytes) std::memcpy(out, bytes, n);
    return bytes != nullptr;
  }

  // Bytes that the image can hold at most: a bound for tables that valid files
  // never store twice.
  uint64_t capacity() const { return fLength > fBase ? fLength - fBase : 0; }

 private:
  FileBytes& fFile;
  uint64_t fBase;
  uint64_t fLength;
  bool fValid;
};

std::string_view inlineName(const uint8_t* field) {
  size_t n = 0;
  while (n < 8 && field[n] != 0) ++n;
  return {reinterpret_cast<const char*>(field), n};
}

// A section's name and number, ordered as the name tables order names and then
// by number; the names' keys spare the sort of thousands of sections most text
// compares (six percent of dorrit's instructions).
struct Named {
  uint64_t key;
  std::string_view name;
  uint32_t k;

  static Named of(std::string_view name, uint32_t k) { return {nameOrderKey(name), name, k}; }

  friend bool operator<(const Named& a, const Named& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.name != b.name ? a.name < b.name : a.k < b.k;
  }
};

class CoffReader {
 public:
  CoffReader(FileBytes& file, int32_t offset, const std::string& name, Coff::Contents contents)
      : fIn(file, offset), fCoff(std::make_unique<Coff>()),
        fKeepAll(contents == Coff::Contents::all) {
    fCoff->cName = name;
  }

  // The image's size as Coff::size gives it, known after run() read it whole.
  std::optional<uint32_t> size() const { return fSize; }

  std::unique_ptr<Coff> run() {
    if (!readHeaders()) return nullptr;
    // The old layout moves file names into the string table, where section names
    // may find them: such images are read whole.
    const bool sectionsOnly = !fKeepAll;
    if (fOldLayout) fKeepAll = true;
    if (!readStringTable() || !readSymbolTable()) return nullptr;
    if (!readSections()) return nullptr;
    // Found from the totals where size() would give the same without its trace.
    if (!sectionsOnly && !fSectionsShareNames && !Debug("Coff::size")) fSize = imageSize();
    if (sectionsOnly && fKeepAll) {
      fCoff->cScnNum.clear();
      fCoff->cRelocs.clear();
      fCoff->cLineNums.clear();
      fCoff->cSymTbl.clear();
      fCoff->cAuxKinds.clear();
      fCoff->cStrTbl.clear();
    }
    return std::move(fCoff);
  }

 private:
  bool fail(const std::string& ending) {
    Error::report(Error::ERROR, "Coff::make()", "Coff file '" + fCoff->cName + ending);
    return false;
  }

  bool readHeaders() {
    uint8_t buf[FILHSZ];
    if (!fIn.read(0, FILHSZ, buf)) return fail("' could not read file header.");
    decode(buf, fCoff->cFileHdr);
    const filehdr& fh = fCoff->cFileHdr;
    if (fh.f_magic == F_OLD_MAGIC) {
      Error::report(Error::ERROR, "Coff::make()",
                    "Coff file format for '" + fCoff->cName + "' is out of date.");
      return false;
    }
    if (fh.f_magic != F_MAGIC) return fail("' does not appear to be a valid COFF file.");
    if (fh.f_opthdr == OPTHSZ) {
      uint8_t opt[OPTHSZ];
      if (!fIn.read(FILHSZ, OPTHSZ, opt)) return fail("' could not read optional file header.");
      decode(opt, fCoff->cOptHdr);
    } else {
      fOldLayout = true;
      fail("' missing optional file header.");
    }
    return true;
  }

  // The string table follows the symbol table. An image without symbols (a
  // stripped executable) has no symbol table to follow, and its f_symptr is 0:
  // there the table follows the blocks that its section headers count, as the
  // layout writes it.
  uint64_t stringTablePos() {
    const filehdr& fh = fCoff->cFileHdr;
    if (fh.f_nsyms != 0) return uint64_t(fh.f_symptr) + SYMESZ * uint64_t(fh.f_nsyms);
    const uint64_t first = FILHSZ + uint64_t(fh.f_opthdr);
    uint64_t end = first + SCNHSZ * uint64_t(fh.f_nscns);
    for (uint32_t k = 0; k < fh.f_nscns; ++k) {
      const uint8_t* stored = fIn.view(first + SCNHSZ * uint64_t(k), SCNHSZ);
      if (!stored) break;  // the section headers' own read reports it
      scnhdr hdr;
      decode(stored, hdr);
      if (!isBssScn(hdr)) end += hdr.s_size;
      end += relocSize() * hdr.s_nreloc + lineSize() * hdr.s_nlnno;
    }
    return end;
  }

  bool readStringTable() {
    uint8_t lenBytes[4];
    uint64_t pos = stringTablePos();
    if (!fIn.read(pos, 4, lenBytes)) return fail("' could not read string table length.");
    uint32_t length = platform::getLE32(lenBytes);
    if (length > 4) {
      if (!fIn.fits(pos + 4, length - 4)) return fail("' could not read string table.");
      fStringsPos = pos + 4;
      fStringBytes = length - 4;
    }
    if (fKeepAll) {
      if (!loadStrings()) return fail("' could not read string table.");
      size_t strings = 0;
      const size_t end = walkStrings(false, &strings);
      fCoff->cStrTbl.reserve(strings, end - strings);
      walkStrings(true);
      fNextFree = end + 4;
    }
    return true;
  }

  bool loadStrings() {
    if (fStringBytes != 0 && !fStrings) fStrings = fIn.view(fStringsPos, fStringBytes);
    return fStringBytes == 0 || fStrings;
  }

  // The strings run up to the first empty one; each is entered under its offset
  // when `enter`, and counted in `count` when given. Returns where the run ends.
  size_t walkStrings(bool enter, size_t* count = nullptr) {
    size_t at = 0;
    while (at < fStringBytes) {
      const void* zero = std::memchr(fStrings + at, 0, fStringBytes - at);
      if (!zero) break;
      size_t end = static_cast<const uint8_t*>(zero) - fStrings;
      if (end == at) break;
      if (enter)
        fCoff->cStrTbl.append(static_cast<int32_t>(at + 4),
                              std::string_view(reinterpret_cast<const char*>(fStrings + at), end - at));
      if (count) ++*count;
      at = end + 1;
    }
    return at;
  }

  bool readSymbolTable() {
    const filehdr& fh = fCoff->cFileHdr;
    const uint64_t count = fh.f_nsyms;
    if (count == 0) return true;
    if (!fIn.fits(fh.f_symptr, SYMESZ * count)) return fail("' could not read symbol table.");
    if (!fKeepAll) return true;
    fCoff->cSymTbl.reserve(count);
    fCoff->cAuxKinds.reserve(count);
    SymbolWalk walk{count};
    auto take = [&](const uint8_t* bytes, uint64_t n) {
      for (uint64_t at = 0; at < n; at += SYMESZ) enter(bytes + at, walk);
    };
    if (!fIn.pass(fh.f_symptr, SYMESZ * count, SYMESZ, take))
      return fail("' could not read symbol table.");
    return true;
  }

  // Where a walk of the stored entries is: the auxiliary entries of the last
  // symbol still to come, and whether they are kept.
  struct SymbolWalk {
    uint64_t count;
    uint64_t index = 0;
    int kind = AUX_NONE;
    uint64_t auxLeft = 0;
    uint64_t auxTaken = 0;
    bool keepAux = false;
  };

  // The next stored entry: a symbol, or an auxiliary entry of the last one. A
  // symbol whose first entry names no kind has its count step over nothing;
  // the auxiliary entries of a last symbol that the table cuts short are not kept.
  void enter(const uint8_t* stored, SymbolWalk& w) {
    syment s;
    decode(stored, s);
    const uint64_t i = w.index++;
    if (w.auxLeft > 0) {
      --w.auxLeft;
      if (!w.keepAux) return;
      const bool first = w.auxTaken++ == 0;
      if (first && w.kind == AUX_FILE && fOldLayout) s = moveFileName(s);
      append(s, first ? w.kind : AUX_FCN_CALLS);
      return;
    }
    append(s, AUX_NONE);
    w.kind = hasAux(s);
    if (w.kind == AUX_NONE) return;
    w.auxLeft = s.n_numaux;
    w.auxTaken = 0;
    w.keepAux = i + w.auxLeft < w.count;
  }

  void append(const syment& s, int kind) {
    fCoff->cSymTbl.push_back(s);
    fCoff->cAuxKinds.push_back(static_cast<int8_t>(kind));
  }

  // Old layout: the source-file name stands inline in the aux entry; it moves to
  // the string table. Bytes 8-19 are cleared so no name character stays in x_flags.
  syment moveFileName(const syment& entry) {
    uint8_t raw[SYMESZ];
    encode(entry, raw);
    size_t len = 0;
    while (len < SYMESZ && raw[len] != 0) ++len;
    std::string name(reinterpret_cast<const char*>(raw), len);
    aux_file file{};
    if (fNextFree <= 0x7FFFFFFF) {
      fCoff->cStrTbl.append(static_cast<int32_t>(fNextFree), name);
      file.x_offset = static_cast<uint32_t>(fNextFree);
    } else {
      file.x_offset = static_cast<uint32_t>(fNextFree);  // unreachable key: verify reports it
    }
    fNextFree += len + 1;
    return auxEntry(file);
  }

  // The section's name, viewed where it is stored (the image or the string
  // table); an offset the table lacks is reported there, fatally.
  std::string_view sectionName(const scnhdr& hdr, const uint8_t* stored) {
    if (!Coff::needsString(hdr)) return inlineName(stored);
    uint32_t offset = hdr._s_offset;
    if (fKeepAll) {
      auto it = offset <= 0x7FFFFFFFu ? fCoff->cStrTbl.find(static_cast<int32_t>(offset))
                                      : fCoff->cStrTbl.end();
      if (it != fCoff->cStrTbl.end()) return it->second;
    } else {
      // Without the table: an offset names a string when a string of the run starts there.
      if (!fStringsEnd) fStringsEnd = loadStrings() ? walkStrings(false) : 0;
      uint64_t at = uint64_t(offset) - 4;
      if (offset >= 4 && offset <= 0x7FFFFFFFu && at < *fStringsEnd &&
          (at == 0 || fStrings[at - 1] == 0))
        return reinterpret_cast<const char*>(fStrings + at);
    }
    Coff::getName(hdr, fCoff->cStrTbl);  // reports the missing name and ends the process
    return {};
  }

  // Every header and block is checked (and a kept one read) in file order first,
  // so a damaged image fails at the same place as ever; then the tables are
  // filled in name order, each entry at the end of its table. Sections of one
  // name keep file order: the last header and contents win, relocations and line
  // numbers add up.
  bool readSections() {
    const filehdr& fh = fCoff->cFileHdr;
    const uint64_t first = FILHSZ + uint64_t(fh.f_opthdr);
    // The few sections of a library member are named on the stack: a block
    // for them was one more to make and free for each member.
    Named few[16];
    std::vector<Named> many(fh.f_nscns > std::size(few) ? fh.f_nscns : 0);
    const std::span<Named> named = many.empty() ? std::span<Named>(few, fh.f_nscns) : std::span<Named>(many);
    size_t withData = 0, withLines = 0, withRelocs = 0;
    for (uint32_t k = 0; k < fh.f_nscns; ++k) {
      const uint8_t* stored = fIn.view(first + SCNHSZ * uint64_t(k), SCNHSZ);
      if (!stored) return fail("' could not read section header.");
      scnhdr hdr;
      decode(stored, hdr);
      named[k] = Named::of(sectionName(hdr, stored), k);
      if (hdr.s_size == 0) continue;
      if (!checkRawData(hdr) || !checkLineNumbers(hdr) || !checkRelocations(hdr)) return false;
      ++withData;
      withLines += hdr.s_nlnno != 0;
      withRelocs += hdr.s_nreloc != 0;
    }
    // Each table sized once: a table that grew would leave its old room behind.
    fCoff->cScnHdr.reserve(named.size());
    fCoff->cRawData.reserve(withData);
    if (fKeepAll) {
      fCoff->cLineNums.reserve(withLines);
      fCoff->cRelocs.reserve(withRelocs);
    }

    if (fKeepAll) {
      auto& numbers = fCoff->cScnNum;
      numbers.reserve(named.size());
      for (const Named& n : named)
        numbers.emplace_hint(numbers.end(), static_cast<int32_t>(n.k + 1), std::string(n.name));
    }
    std::sort(named.begin(), named.end());
    for (size_t at = 0; at < named.size(); ++at) {
      const auto& [key, name, k] = named[at];
      if (at > 0 && named[at - 1].name == name) fSectionsShareNames = true;
      scnhdr hdr;
      decode(fIn.at(first + SCNHSZ * uint64_t(k)), hdr);
      atEnd(fCoff->cScnHdr, name) = hdr;
      if (hdr.s_size == 0) continue;
      atEnd(fCoff->cRawData, name) =
          hdr.s_scnptr == 0
              ? Data(hdr.s_size)
              : Data(hdr.s_size, reinterpret_cast<const char*>(fIn.at(hdr.s_scnptr)));
      if (!isBssScn(hdr)) fRawBytes += hdr.s_size;
      if (!fKeepAll) continue;
      if (hdr.s_nlnno != 0) {
        auto& lines = atEnd(fCoff->cLineNums, name);
        addLineNumbers(hdr, lines);
        fLineCount += lines.size();
        if (lines.empty()) fCoff->cLineNums.erase(std::prev(fCoff->cLineNums.end()));
      }
      if (hdr.s_nreloc != 0) {
        addRelocations(hdr, atEnd(fCoff->cRelocs, name));
        fRelocCount += hdr.s_nreloc;
      }
    }
    return true;
  }

  // What Coff::size gives for an image read whole whose sections' names are
  // all different: each section is then found under its own name alone.
  uint32_t imageSize() const {
    uint64_t strings = 4;
    for (const auto& [offset, text] : fCoff->cStrTbl) strings += text.size() + 1;
    return static_cast<uint32_t>(FILHSZ + OPTHSZ + SCNHSZ * uint64_t(fCoff->cScnNum.size()) + fRawBytes +
                                 RELSZ * fRelocCount + LINESZ * fLineCount +
                                 SYMESZ * uint64_t(fCoff->cSymTbl.size()) + strings);
  }

  // The entry of `name` in a table whose names are all at or before it.
  template <class Table>
  static typename Table::mapped_type& atEnd(Table& table, std::string_view name) {
    if (!table.empty() && std::prev(table.end())->first == name)
      return std::prev(table.end())->second;
    return table.emplace_hint(table.end(), name, typename Table::mapped_type())->second;
  }

  // One section's block; `total` sums the blocks of its kind checked so far.
  // A block that is kept is read here, so that a failed read is reported alike.
  bool checkBlock(uint64_t pos, uint64_t n, uint64_t& total, bool keep) {
    total += n;
    return total <= fIn.capacity() && (keep ? fIn.view(pos, n) != nullptr : fIn.fits(pos, n));
  }

  bool checkRawData(const scnhdr& hdr) {
    if (hdr.s_scnptr == 0) {
      fUnstored += hdr.s_size;
      if (fUnstored > kMaxUnstoredBytes) return fail("' could not read raw data.");
      return true;
    }
    if (!checkBlock(hdr.s_scnptr, hdr.s_size, fStored, true))
      return fail("' could not read raw data.");
    return true;
  }

  uint64_t lineSize() const { return fOldLayout ? GNU_LINESZ : LINESZ; }
  uint64_t relocSize() const { return fOldLayout ? OLD_RELSZ : RELSZ; }

  bool checkLineNumbers(const scnhdr& hdr) {
    if (hdr.s_nlnno == 0) return true;
    if (!checkBlock(hdr.s_lnnoptr, lineSize() * hdr.s_nlnno, fLineBytes, fKeepAll))
      return fail("' could not read line numbers.");
    return true;
  }

  bool checkRelocations(const scnhdr& hdr) {
    if (hdr.s_nreloc == 0) return true;
    if (!checkBlock(hdr.s_relptr, relocSize() * hdr.s_nreloc, fRelocBytes, fKeepAll))
      return fail("' could not read relocation info.");
    return true;
  }

  void addLineNumbers(const scnhdr& hdr, std::vector<coff_lineno>& list) {
    const uint64_t size = lineSize();
    const uint8_t* bytes = fIn.at(hdr.s_lnnoptr);
    list.reserve(list.size() + hdr.s_nlnno);
    uint32_t function = 0;
    for (uint32_t j = 0; j < hdr.s_nlnno; ++j) {
      const uint8_t* p = bytes + size * j;
      if (!fOldLayout) {
        coff_lineno l;
        decode(p, l);
        list.push_back(l);
        continue;
      }
      gnu_lineno g;
      decode(p, g);
      if (g.l_lnno == 0) {
        function = g.l_symndx;
        continue;
      }
      list.push_back(coff_lineno{0, g.l_lnno, g.l_paddr, LINENO_HASFCN, function});
    }
  }

  void addRelocations(const scnhdr& hdr, std::vector<reloc>& list) {
    const uint64_t size = relocSize();
    const uint8_t* bytes = fIn.at(hdr.s_relptr);
    list.reserve(list.size() + hdr.s_nreloc);
    for (uint32_t j = 0; j < hdr.s_nreloc; ++j) {
      const uint8_t* p = bytes + size * j;
      reloc r;
      if (fOldLayout)
        r = reloc{platform::getLE32(p), platform::getLE32(p + 4), 0, RELOCT_LOW};
      else
        decode(p, r);
      list.push_back(r);
    }
  }

  ImageReader fIn;
  std::unique_ptr<Coff> fCoff;
  bool fKeepAll;
  bool fOldLayout = false;
  uint64_t fStringsPos = 0;           // the string table after its length
  const uint8_t* fStrings = nullptr;  // its bytes, once read
  size_t fStringBytes = 0;
  std::optional<size_t> fStringsEnd;  // where the run of strings ends, once asked
  uint64_t fNextFree = 4;
  // Running totals: a valid image stores each table once, so these never pass
  // its length; damaged images that reuse one block for every section stop here.
  uint64_t fStored = 0;
  uint64_t fUnstored = 0;
  uint64_t fLineBytes = 0;
  uint64_t fRelocBytes = 0;
  std::optional<uint32_t> fSize;
  // The tables' totals as they are filled, for the image's size.
  bool fSectionsShareNames = false;
  uint64_t fRawBytes = 0;
  uint64_t fRelocCount = 0;
  uint64_t fLineCount = 0;
};

}  // namespace

std::unique_ptr<Coff> Coff::make(const std::string& name, Contents contents, const platform::ReadAs& as) {
  std::string why;
  ReadFile f = openForReading(name, why, as);
  if (!f) {
    Error::report(Error::ERROR, "Coff::make()",
                  "Could not open Coff file '" + name + "' for reading. " + why + ".");
    return nullptr;
  }
  std::setvbuf(f.get(), nullptr, _IONBF, 0);  // pieces are read whole, straight into place
  FileBytes file(f.get());
  return CoffReader(file, 0, name, contents).run();
}

std::unique_ptr<Coff> Coff::make(std::FILE* stream, int32_t offset, const std::string& name) {
  std::vector<uint8_t> file;
  readAll(stream, file);  // an unreadable stream reads as empty: the header read reports it
  return make(file, offset, name);
}

std::unique_ptr<Coff> Coff::make(std::span<const uint8_t> file, int32_t offset,
                                 const std::string& name) {
  FileBytes bytes(file);
  return CoffReader(bytes, offset, name, Contents::all).run();
}

std::unique_ptr<Coff> Coff::make(std::span<const uint8_t> file, int32_t offset, const std::string& name,
                                 uint32_t& size) {
  FileBytes bytes(file);
  CoffReader reader(bytes, offset, name, Contents::all);
  std::unique_ptr<Coff> coff = reader.run();
  if (coff) size = reader.size() ? *reader.size() : coff->size();
  return coff;
}

Coff::ReadFile Coff::openForReading(const std::string& name, std::string& why, const platform::ReadAs& as) {
  return ReadFile(platform::openRegularFile(name, why, as));
}

bool Coff::readAll(std::FILE* stream, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (std::fseek(stream, 0, SEEK_END) != 0) return false;
  long end = std::ftell(stream);
  if (end < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return false;
  // Too large to hold: unreadable. Memory that runs out below that size is out
  // of memory, for the tool to report, and no fault of the file.
  if (static_cast<uint64_t>(end) > platform::kLargestReadableFile) return false;
  bytes.resize(static_cast<size_t>(end));
  if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    bytes.clear();
    return false;
  }
  return true;
}
