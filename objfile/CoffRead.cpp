// Reading an object-file image (current or old layout) into a Coff. Every
// position and size taken from the image is checked in 64 bits against the
// real length of the file before anything is allocated or read.
#include <cstring>
#include <vector>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"
#include "platform/ByteOrder.h"
#include "platform/Path.h"

namespace {

// A section stored without contents is zero-filled in memory; no core family
// addresses more than 24 bits, so larger totals come only from damaged files.
constexpr uint64_t kMaxUnstoredBytes = uint64_t(1) << 24;

// Bounded reads of one image that starts at `base` of a file held in memory:
// the file is read once, not with a seek and a read per table.
class ImageReader {
 public:
  ImageReader(const std::vector<uint8_t>& file, int32_t base)
      : fFile(file), fBase(base < 0 ? 0 : uint64_t(base)), fLength(file.size()), fValid(base >= 0) {}

  // True when [pos, pos + n) of the image lies inside the file.
  bool fits(uint64_t pos, uint64_t n) const {
    return fValid && pos <= fLength && n <= fLength - pos && fBase <= fLength - pos - n;
  }

  // Reads n bytes at image position pos; false when any of them is missing.
  bool read(uint64_t pos, uint64_t n, uint8_t* out) const {
    if (!fits(pos, n)) return false;
    if (n != 0) std::memcpy(out, fFile.data() + fBase + pos, n);
    return true;
  }

  bool read(uint64_t pos, uint64_t n, std::vector<uint8_t>& out) const {
    if (!fits(pos, n)) return false;
    out.resize(n);
    return read(pos, n, out.data());
  }

  // Bytes that the image can hold at most: a bound for tables that valid files
  // never store twice.
  uint64_t capacity() const { return fLength > fBase ? fLength - fBase : 0; }

 private:
  const std::vector<uint8_t>& fFile;
  uint64_t fBase;
  uint64_t fLength;
  bool fValid;
};

class CoffReader {
 public:
  CoffReader(const std::vector<uint8_t>& file, int32_t offset, const std::string& name)
      : fIn(file, offset), fCoff(std::make_unique<Coff>()) {
    fCoff->cName = name;
  }

  std::unique_ptr<Coff> run() {
    if (!readHeaders() || !readStringTable() || !readSymbolTable() || !readSections())
      return nullptr;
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

  uint64_t stringTablePos() const {
    return uint64_t(fCoff->cFileHdr.f_symptr) + SYMESZ * uint64_t(fCoff->cFileHdr.f_nsyms);
  }

  // The strings up to the first empty one, each under its offset.
  bool readStringTable() {
    uint8_t lenBytes[4];
    uint64_t pos = stringTablePos();
    if (!fIn.read(pos, 4, lenBytes)) return fail("' could not read string table length.");
    uint32_t length = platform::getLE32(lenBytes);
    std::vector<uint8_t> bytes;
    if (length > 4 && !fIn.read(pos + 4, length - 4, bytes))
      return fail("' could not read string table.");
    size_t at = 0;
    while (at < bytes.size()) {
      const void* zero = std::memchr(bytes.data() + at, 0, bytes.size() - at);
      if (!zero) break;
      size_t end = static_cast<const uint8_t*>(zero) - bytes.data();
      if (end == at) break;
      fCoff->cStrTbl[static_cast<int32_t>(at + 4)] =
          std::string(reinterpret_cast<const char*>(bytes.data() + at), end - at);
      at = end + 1;
    }
    fNextFree = at + 4;
    return true;
  }

  bool readSymbolTable() {
    const filehdr& fh = fCoff->cFileHdr;
    std::vector<uint8_t> bytes;
    uint64_t count = fh.f_nsyms;
    if (count == 0 || !fIn.read(fh.f_symptr, SYMESZ * count, bytes))
      return fail("' could not read symbol table.");
    auto entry = [&](uint64_t i) {
      syment s;
      decode(bytes.data() + SYMESZ * i, s);
      return s;
    };
    fCoff->cSymTbl.reserve(count);
    fCoff->cAuxKinds.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
      syment s = entry(i);
      append(s, AUX_NONE);
      int kind = hasAux(s);
      uint64_t numAux = s.n_numaux;
      if (kind != AUX_NONE) {
        if (i + numAux < count) {
          for (uint64_t a = 1; a <= numAux; ++a) {
            syment aux = entry(i + a);
            if (a == 1 && kind == AUX_FILE && fOldLayout) aux = moveFileName(aux);
            append(aux, a == 1 ? kind : AUX_FCN_CALLS);
          }
        }
        i += numAux;
      }
    }
    return true;
  }

  void append(const syment& s, int kind) {
    fCoff->cSymTbl.push_back(s);
    fCoff->cAuxKinds.push_back(kind);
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
      fCoff->cStrTbl[static_cast<int32_t>(fNextFree)] = name;
      file.x_offset = static_cast<uint32_t>(fNextFree);
    } else {
      file.x_offset = static_cast<uint32_t>(fNextFree);  // unreachable key: verify reports it
    }
    fNextFree += len + 1;
    return auxEntry(file);
  }

  bool readSections() {
    const filehdr& fh = fCoff->cFileHdr;
    for (uint32_t k = 0; k < fh.f_nscns; ++k) {
      uint8_t buf[SCNHSZ];
      if (!fIn.read(FILHSZ + uint64_t(fh.f_opthdr) + SCNHSZ * uint64_t(k), SCNHSZ, buf))
        return fail("' could not read section header.");
      scnhdr hdr;
      decode(buf, hdr);
      std::string name = Coff::getName(hdr, fCoff->cStrTbl);
      fCoff->cScnHdr[name] = hdr;
      fCoff->cScnNum[static_cast<int32_t>(k + 1)] = name;
      if (hdr.s_size == 0) continue;
      if (!readRawData(hdr, name) || !readLineNumbers(hdr, name) || !readRelocations(hdr, name))
        return false;
    }
    return true;
  }

  // One section's block; `total` sums the blocks of its kind read so far.
  bool readBlock(uint64_t pos, uint64_t n, uint64_t& total, std::vector<uint8_t>& bytes) {
    total += n;
    return total <= fIn.capacity() && fIn.read(pos, n, bytes);
  }

  bool readRawData(const scnhdr& hdr, const std::string& name) {
    if (hdr.s_scnptr == 0) {
      fUnstored += hdr.s_size;
      if (fUnstored > kMaxUnstoredBytes) return fail("' could not read raw data.");
      fCoff->cRawData[name] = Data(hdr.s_size);
      return true;
    }
    std::vector<uint8_t> bytes;
    if (!readBlock(hdr.s_scnptr, hdr.s_size, fStored, bytes))
      return fail("' could not read raw data.");
    fCoff->cRawData[name] = Data(hdr.s_size, reinterpret_cast<const char*>(bytes.data()));
    return true;
  }

  bool readLineNumbers(const scnhdr& hdr, const std::string& name) {
    if (hdr.s_nlnno == 0) return true;
    uint64_t size = fOldLayout ? GNU_LINESZ : LINESZ;
    std::vector<uint8_t> bytes;
    if (!readBlock(hdr.s_lnnoptr, size * hdr.s_nlnno, fLineBytes, bytes))
      return fail("' could not read line numbers.");
    auto& list = fCoff->cLineNums[name];
    list.reserve(hdr.s_nlnno);
    uint32_t function = 0;
    for (uint32_t j = 0; j < hdr.s_nlnno; ++j) {
      const uint8_t* p = bytes.data() + size * j;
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
    if (list.empty()) fCoff->cLineNums.erase(name);
    return true;
  }

  bool readRelocations(const scnhdr& hdr, const std::string& name) {
    if (hdr.s_nreloc == 0) return true;
    uint64_t size = fOldLayout ? OLD_RELSZ : RELSZ;
    std::vector<uint8_t> bytes;
    if (!readBlock(hdr.s_relptr, size * hdr.s_nreloc, fRelocBytes, bytes))
      return fail("' could not read relocation info.");
    auto& list = fCoff->cRelocs[name];
    list.reserve(hdr.s_nreloc);
    for (uint32_t j = 0; j < hdr.s_nreloc; ++j) {
      const uint8_t* p = bytes.data() + size * j;
      reloc r;
      if (fOldLayout)
        r = reloc{platform::getLE32(p), platform::getLE32(p + 4), 0, RELOCT_LOW};
      else
        decode(p, r);
      list.push_back(r);
    }
    return true;
  }

  ImageReader fIn;
  std::unique_ptr<Coff> fCoff;
  bool fOldLayout = false;
  uint64_t fNextFree = 4;
  // Running totals: a valid image stores each table once, so these never pass
  // its length; damaged images that reuse one block for every section stop here.
  uint64_t fStored = 0;
  uint64_t fUnstored = 0;
  uint64_t fLineBytes = 0;
  uint64_t fRelocBytes = 0;
};

}  // namespace

std::unique_ptr<Coff> Coff::make(const std::string& name) {
  std::FILE* f = std::fopen(platform::resolveExisting(name).c_str(), "rb");
  if (!f) {
    Error::report(Error::ERROR, "Coff::make()",
                  "Could not open Coff file '" + name + "' for reading.");
    return nullptr;
  }
  std::unique_ptr<Coff> coff = make(f, 0, name);
  std::fclose(f);
  return coff;
}

std::unique_ptr<Coff> Coff::make(std::FILE* stream, int32_t offset, const std::string& name) {
  std::vector<uint8_t> file;
  readAll(stream, file);  // an unreadable stream reads as empty: the header read reports it
  return make(file, offset, name);
}

std::unique_ptr<Coff> Coff::make(const std::vector<uint8_t>& file, int32_t offset,
                                 const std::string& name) {
  return CoffReader(file, offset, name).run();
}

bool Coff::readAll(std::FILE* stream, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (std::fseek(stream, 0, SEEK_END) != 0) return false;
  long end = std::ftell(stream);
  if (end < 0 || std::fseek(stream, 0, SEEK_SET) != 0) return false;
  bytes.resize(static_cast<size_t>(end));
  if (std::fread(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
    bytes.clear();
    return false;
  }
  return true;
}
