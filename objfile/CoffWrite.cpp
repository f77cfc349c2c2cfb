// Block layout of an image and the writers. Blocks, with no gap anywhere:
// file header, optional header, section headers, raw data, relocations, line
// numbers, symbol table, string table; every pointer counts from the image start.
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "objfile/CoffFile.h"
#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/UtMisc.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/TraceOutput.h"

namespace {

struct Block {
  uint64_t start = 0;
  uint64_t length = 0;
  uint64_t end() const { return start + length; }
};

struct Layout {
  Block scnHdr, rawData, reloc, line, symbol, string;
};

// A section's entry in each table (null where a table lacks its name), found
// once for a whole pass: an executable of thousands of sections was searched
// by name in every table three times over for one write (tolvane's link lines).
struct Parts {
  const std::string* name;
  const scnhdr* header;
  const Data* raw;
  const std::vector<reloc>* relocs;
  const std::vector<coff_lineno>* lines;
  bool uninitialised() const { return header != nullptr && isBssScn(*header); }
  uint64_t rawSize() const { return raw ? raw->size() : 0; }
  size_t relocCount() const { return relocs ? relocs->size() : 0; }
  size_t lineCount() const { return lines ? lines->size() : 0; }
};

// In the order of the section numbers; valid until a table changes. Each table
// is walked once beside the names in name order: a search of every table for
// each of the thousands of sections of an executable, three times a write, was
// a tenth of tolvane's link lines.
// A few sections (a library member, stepped over by its size) are found by a
// search each, with no list of names to sort (tolvane's link lines).
constexpr size_t kFewSections = 16;

// partsOf for at most kFewSections sections, into `out`; returns their count.
size_t fewPartsOf(const Coff& coff, Parts* out) {
  auto entry = [](const auto& map, std::string_view name) {
    auto it = map.find(name);
    return it != map.end() ? &it->second : nullptr;
  };
  size_t n = 0;
  for (const auto& [number, name] : coff.cScnNum)
    out[n++] = {&name, entry(coff.cScnHdr, name), entry(coff.cRawData, name),
                entry(coff.cRelocs, name), entry(coff.cLineNums, name)};
  return n;
}

std::vector<Parts> partsOf(const Coff& coff) {
  struct Named {
    uint64_t key;
    std::string_view name;
    size_t part;
  };
  std::vector<Parts> parts(std::min(coff.cScnNum.size(), kFewSections));
  if (coff.cScnNum.size() <= kFewSections) {
    fewPartsOf(coff, parts.data());
    return parts;
  }
  parts.clear();
  parts.reserve(coff.cScnNum.size());
  std::vector<Named> named;
  named.reserve(coff.cScnNum.size());
  for (const auto& [number, name] : coff.cScnNum) {
    named.push_back({nameOrderKey(name), name, parts.size()});
    parts.push_back({&name, nullptr, nullptr, nullptr, nullptr});
  }
  std::sort(named.begin(), named.end(), [](const Named& a, const Named& b) {
    return a.key != b.key ? a.key < b.key : a.name < b.name;
  });
  auto fill = [&](const auto& map, auto entry) {
    auto it = map.begin();
    for (const Named& n : named) {
      while (it != map.end() && NameLess()(it->first, n.name)) ++it;
      if (it == map.end()) return;
      if (it->first == n.name) parts[n.part].*entry = &it->second;
    }
  };
  fill(coff.cScnHdr, &Parts::header);
  fill(coff.cRawData, &Parts::raw);
  fill(coff.cRelocs, &Parts::relocs);
  fill(coff.cLineNums, &Parts::lines);
  return parts;
}

// The parts of `coff` in `few` where there are few, else in `many`: a
// library's members are written without a block made for each.
std::span<const Parts> partsIn(const Coff& coff, Parts (&few)[kFewSections], std::vector<Parts>& many) {
  if (coff.cScnNum.size() <= kFewSections) return std::span<const Parts>(few, fewPartsOf(coff, few));
  many = partsOf(coff);
  return many;
}

// Counted over the section numbers, as the writer walks them, so that the size
// is what is written even for an object whose tables disagree (two sections of
// one name): a library steps from member to member by it.
Layout computeLayout(const Coff& coff, std::span<const Parts> parts) {
  Layout l;
  uint64_t raw = 0, relocs = 0, lines = 0;
  for (const Parts& p : parts) {
    if (!p.uninitialised()) raw += p.rawSize();
    relocs += p.relocCount();
    lines += p.lineCount();
  }
  l.scnHdr = {FILHSZ + OPTHSZ, SCNHSZ * uint64_t(coff.cScnNum.size())};
  l.rawData = {l.scnHdr.end(), raw};
  l.reloc = {l.rawData.end(), RELSZ * relocs};
  l.line = {l.reloc.end(), LINESZ * lines};
  l.symbol = {l.line.end(), SYMESZ * uint64_t(coff.cSymTbl.size())};
  l.string = {l.symbol.end(), 4};
  for (const auto& [offset, text] : coff.cStrTbl) l.string.length += text.size() + 1;
  return l;
}

void traceLayout(const Layout& l) {
  auto line = [](const char* what, const Block& b) {
    platform::traceOutput() << what << "Start=" << hexPrint(uint32_t(b.start), 4) << ", " << what
                            << "Length=" << hexPrint(uint32_t(b.length), 4) << '\n';
  };
  line("secHdr", l.scnHdr);
  line("rawData", l.rawData);
  line("reloc", l.reloc);
  line("line", l.line);
  line("symbol", l.symbol);
  line("string", l.string);
}

// The image's length, traced where asked for.
uint32_t sizeOf(const Layout& l) {
  if (Debug("Coff::size")) {
    platform::traceOutput() << "\nCoff::size\n";
    traceLayout(l);
    platform::traceOutput() << "fileLength=" << hexPrint(uint32_t(l.string.end()), 4) << '\n';
  }
  return static_cast<uint32_t>(l.string.end());
}

}  // namespace

uint32_t Coff::size() const {
  Parts few[kFewSections];
  std::vector<Parts> many;
  return sizeOf(computeLayout(*this, partsIn(*this, few, many)));
}

void Coff::preWrite() {
  bool trace = static_cast<bool>(Debug("Coff::preWrite"));
  if (trace) platform::traceOutput() << "\nCoff::preWrite\n";
  std::vector<Parts> parts = partsOf(*this);
  Layout l = computeLayout(*this, parts);
  if (trace) traceLayout(l);
  // Every section numbered gets a header; making one moves the others.
  if (std::any_of(parts.begin(), parts.end(), [](const Parts& p) { return p.header == nullptr; })) {
    for (const Parts& p : parts)
      if (p.header == nullptr) cScnHdr[*p.name];
    parts = partsOf(*this);
  }

  cFileHdr.f_nscns = static_cast<uint16_t>(cScnNum.size());  // the headers written
  cFileHdr.f_timdat = static_cast<uint32_t>(platform::now());
  cFileHdr.f_nsyms = static_cast<uint32_t>(cSymTbl.size());
  cFileHdr.f_symptr = cSymTbl.empty() ? 0 : static_cast<uint32_t>(l.symbol.start);

  uint64_t d = l.rawData.start, r = l.reloc.start, ln = l.line.start;
  auto part = parts.begin();
  for (const auto& [number, name] : cScnNum) {
    const Parts& p = *part++;
    scnhdr& h = const_cast<scnhdr&>(*p.header);  // this Coff's own, found above
    bool bss = isBssScn(h);
    uint32_t size = static_cast<uint32_t>(p.rawSize());
    size_t nreloc = p.relocCount();
    size_t nline = p.lineCount();
    if (trace) {
      platform::traceOutput() << "scnNum=" << number << ", secName=" << name << '\n'
                              << "raw data: size=" << size << ", ptr=" << hexPrint(uint32_t(d), 4)
                              << '\n'
                              << "reloc: num=" << nreloc << ", ptr=" << hexPrint(uint32_t(r), 4)
                              << '\n'
                              << "line: num=" << nline << ", ptr=" << hexPrint(uint32_t(ln), 4)
                              << '\n';
    }
    h.s_size = size;
    h.s_scnptr = (size == 0 || bss) ? 0 : static_cast<uint32_t>(d);
    if (!bss) d += size;
    h.s_nreloc = static_cast<uint16_t>(nreloc);
    h.s_relptr = nreloc == 0 ? 0 : static_cast<uint32_t>(r);
    r += RELSZ * uint64_t(nreloc);
    h.s_nlnno = static_cast<uint16_t>(nline);
    h.s_lnnoptr = nline == 0 ? 0 : static_cast<uint32_t>(ln);
    ln += LINESZ * uint64_t(nline);
  }
  fixupAuxFcns();
  cFileHdr.f_magic = F_MAGIC;
}

void Coff::fixupAuxFcns() {
  bool trace = static_cast<bool>(Debug("Coff::fixupAuxFcns"));
  for (auto [i, sym] : primarySymbols(cSymTbl)) {
    // The function's own aux entry must be there and be one: a table cut short
    // leaves a function symbol without it.
    bool hasFcnAux = hasAux(sym) == AUX_FCN && firstAux(cSymTbl, i) != nullptr &&
                     i + 1 < cAuxKinds.size() && cAuxKinds[i + 1] == AUX_FCN;
    if (!hasFcnAux) continue;
    auto number = cScnNum.find(sym.n_scnum);
    if (number != cScnNum.end()) {
      auto hdr = cScnHdr.find(number->second);
      auto lines = cLineNums.find(number->second);
      if (hdr != cScnHdr.end() && lines != cLineNums.end()) {
        aux_fcn aux = auxAs<aux_fcn>(cSymTbl[i + 1]);
        uint32_t base = hdr->second.s_lnnoptr;
        uint32_t e = 0;
        for (const coff_lineno& l : lines->second) {
          if (hasFcnIndex(l) && l.l_fcnndx == i) {
            uint32_t value = base + LINESZ * e;
            if (trace)
              platform::traceOutput()
                  << "Coff::fixupAuxFcns() - symbol '" << getName(sym, cStrTbl) << "' in section '"
                  << number->second << "'  from " << hexPrint(aux.x_lnnoptr, 4) << " to "
                  << hexPrint(value, 4) << '\n';
            aux.x_lnnoptr = value;
          }
          ++e;
        }
        cSymTbl[i + 1] = auxEntry(aux);
      }
    }
  }
}

namespace {

// The records of one table go to the sink in runs of a few hundred bytes rather
// than one call each (a call per record was most of the writing). A file sink
// buffers by blocks larger than a run, so a run fails at the same byte, and the
// message names the same table, as its records would one by one; each table's
// last run is handed over before the next table starts. The sink is a template:
// a std::function call for each piece was a fifth of a library's writing.
template <class Sink>
class RunWriter {
 public:
  explicit RunWriter(const Sink& sink) : fSink(sink) {}

  // Room for `size` bytes at the end of the run, handing the run over first
  // when they do not fit; null when that failed.
  uint8_t* room(size_t size) {
    if (fUsed + size > sizeof fRun && !flush()) return nullptr;
    uint8_t* at = fRun + fUsed;
    fUsed += size;
    return at;
  }

  // A record of `size` stored bytes, encoded where it goes in the run.
  template <class Record>
  bool put(const Record& record, size_t size) {
    uint8_t* at = room(size);
    if (at == nullptr) return false;
    encode(record, at);
    return true;
  }

  bool append(const uint8_t* bytes, size_t size) {
    if (size > sizeof fRun) return flush() && fSink(bytes, size);
    uint8_t* at = room(size);
    if (at == nullptr) return false;
    std::memcpy(at, bytes, size);
    return true;
  }

  bool flush() {
    if (fUsed == 0) return true;
    size_t n = fUsed;
    fUsed = 0;
    return fSink(fRun, n);
  }

 private:
  const Sink& fSink;
  uint8_t fRun[512];
  size_t fUsed = 0;
};

// The string table: its length, then each string with its NUL.
template <class Sink>
const char* putStrings(const Coff::StrTbl& strings, const Sink& sink, RunWriter<Sink>& out) {
  uint64_t length = 4;
  for (const auto& [offset, text] : strings) length += text.size() + 1;
  uint8_t lenBytes[4];
  platform::putLE32(lenBytes, static_cast<uint32_t>(length));
  if (!sink(lenBytes, 4)) return "string table length";
  const uint8_t zero = 0;
  for (const auto& [offset, text] : strings)
    if (!out.append(reinterpret_cast<const uint8_t*>(text.data()), text.size()) ||
        !out.append(&zero, 1))
      return "string";
  if (!out.flush()) return "string";
  return nullptr;
}

// The image of `coff`, whose sections' tables are `parts`, through `sink`:
// null, or the part of it that was not stored.
template <class Sink>
const char* putImage(const Coff& coff, std::span<const Parts> parts, const Sink& sink) {
  RunWriter<Sink> out(sink);
  if (!out.put(coff.cFileHdr, FILHSZ) || !out.flush()) return "file header";
  if (!out.put(coff.cOptHdr, OPTHSZ) || !out.flush()) return "optional file header";
  for (const Parts& p : parts)
    if (!out.put(p.header ? *p.header : scnhdr{}, SCNHSZ)) return "section header";
  if (!out.flush()) return "section header";
  for (const Parts& p : parts) {
    if (p.uninitialised() || p.rawSize() == 0) continue;
    if (!sink(p.raw->bytes(), p.raw->size())) return "raw data";
  }
  for (const Parts& p : parts)
    if (p.relocs)
      for (const reloc& r : *p.relocs)
        if (!out.put(r, RELSZ)) return "reloc";
  if (!out.flush()) return "reloc";
  for (const Parts& p : parts)
    if (p.lines)
      for (const coff_lineno& l : *p.lines)
        if (!out.put(l, LINESZ)) return "lineinfo";
  if (!out.flush()) return "lineinfo";
  for (const syment& s : coff.cSymTbl)
    if (!out.put(s, SYMESZ)) return "symbol";
  if (!out.flush()) return "symbol";
  return putStrings(coff.cStrTbl, sink, out);
}

template <class Sink>
const char* putImage(const Coff& coff, const Sink& sink) {
  Parts few[kFewSections];
  std::vector<Parts> many;
  return putImage(coff, partsIn(coff, few, many), sink);
}

std::string unwrittenText(const std::string& file, const char* what) {
  return "Coff file '" + file + "' could not write " + what + ".";
}

}  // namespace

bool Coff::write(const Sink& sink) const {
  const char* unwritten = putImage(*this, sink);
  if (unwritten) Error::report(Error::ERROR, "Coff::write()", unwrittenText(cName, unwritten));
  return unwritten == nullptr;
}

namespace {

// The image of `coff`, whose sections' tables are `parts`, to `out`; a failure
// reported with `file` as the name of what was being written.
bool writeImage(const Coff& coff, std::span<const Parts> parts, platform::OutputFile& out,
                const std::string& file) {
  const char* unwritten =
      putImage(coff, parts, [&out](const uint8_t* bytes, size_t n) { return out.write(bytes, n); });
  if (unwritten)
    Error::report(Error::ERROR, "Coff::write()", out.withReason(unwrittenText(file, unwritten)));
  return unwritten == nullptr;
}

}  // namespace

bool Coff::write(platform::OutputFile& out, const std::string& file) const {
  Parts few[kFewSections];
  std::vector<Parts> many;
  return writeImage(*this, partsIn(*this, few, many), out, file);
}

bool Coff::write(platform::OutputFile& out, const std::string& file,
                 const std::function<bool(uint32_t size)>& before) const {
  Parts few[kFewSections];
  std::vector<Parts> many;
  const std::span<const Parts> parts = partsIn(*this, few, many);
  return before(sizeOf(computeLayout(*this, parts))) && writeImage(*this, parts, out, file);
}

bool Coff::write(std::FILE* stream, int32_t offset) const {
  std::fseek(stream, offset, SEEK_SET);
  return write([stream](const uint8_t* bytes, size_t n) {
    return std::fwrite(bytes, 1, n, stream) == n;
  });
}

bool Coff::write(const std::string& kind) const {
  platform::OutputFile out;
  return writeOpened(out, out.open(platform::toNativePath(cName), kind, cName));
}

bool Coff::writeOpened(platform::OutputFile& out, bool opened) const {
  if (!opened) {
    Error::report(Error::ERROR, "Coff::write()", out.failureText("Coff file '" + cName + "'"));
    return false;
  }
  if (!write(out, cName)) return false;  // the temporary file goes; an older file stays as it was
  if (!out.commit()) {
    Error::report(Error::ERROR, "Coff::write()", out.failureText("Coff file '" + cName + "'"));
    return false;
  }
  return true;
}
