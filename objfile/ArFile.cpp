// Object libraries: reading members in place, the external-symbol index,
// copying and writing.
#include "objfile/ArFile.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iomanip>
#include <optional>
#include <span>
#include <vector>

#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "platform/MappedFile.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/TraceOutput.h"

namespace {

void report(const char* where, const std::string& text) {
  Error::report(Error::ERROR, where, text);
}

// A field as a NUL-terminated text for scanning.
uint32_t scanNumber(const char* field, size_t width) {
  std::string text(field, width);
  unsigned int value = 0;
  if (std::sscanf(text.c_str(), "%ul", &value) != 1) return 0;
  return value;
}

// The digits, then the letter "l" that the stored form has after them.
void printNumber(char* field, size_t width, uint32_t value) {
  char text[16];
  char* end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end++ = 'l';
  std::memset(field, 0, width);
  std::memcpy(field, text, std::min(size_t(end - text), width - 1));
}

// The 280 bytes of a member header, field by field.
void encodeHeader(const ar_hdr& h, uint8_t* p) {
  std::memcpy(p, h.ar_name, sizeof h.ar_name);
  std::memcpy(p + 256, h.ar_date, sizeof h.ar_date);
  std::memcpy(p + 268, h.ar_size, sizeof h.ar_size);
  std::memcpy(p + 278, h.ar_fmag, sizeof h.ar_fmag);
}

void decodeHeader(const uint8_t* p, ar_hdr& h) {
  std::memcpy(h.ar_name, p, sizeof h.ar_name);
  std::memcpy(h.ar_date, p + 256, sizeof h.ar_date);
  std::memcpy(h.ar_size, p + 268, sizeof h.ar_size);
  std::memcpy(h.ar_fmag, p + 278, sizeof h.ar_fmag);
}

// An object read in the old layout keeps pointers of a layout it is no longer
// written in; its member image is laid out afresh, keeping its time stamp.
const Coff& imageToWrite(const Coff& member, Coff& scratch) {
  if (member.cFileHdr.f_opthdr == OPTHSZ) return member;
  scratch = member;
  scratch.cFileHdr.f_opthdr = OPTHSZ;
  scratch.preWrite();
  scratch.cFileHdr.f_timdat = member.cFileHdr.f_timdat;
  return scratch;
}

}  // namespace

Archive::Archive(const Archive& other) { init(other); }

Archive& Archive::operator=(const Archive& other) {
  if (this != &other) init(other);
  return *this;
}

void Archive::init(const Archive& other) {
  cName = other.cName;
  for (const auto& member : other.cMembers) {
    auto copy = std::make_unique<Coff>();
    *copy = *member;
    cMembers.push_back(std::move(copy));
  }
  makeSymbols();
}

std::unique_ptr<Archive> Archive::make(const std::string& path, const platform::ReadAs& as) {
  auto archive = std::make_unique<Archive>();
  archive->cName = path;
  auto keep = [&](std::unique_ptr<Coff> member) { archive->cMembers.push_back(std::move(member)); };
  if (!Archive::read(path, keep, as)) return nullptr;
  archive->makeSymbols();
  return archive;
}

bool Archive::read(const std::string& path, const std::function<void(std::unique_ptr<Coff>)>& take,
                   const platform::ReadAs& as) {
  const char* where = "Archive::make()";
  std::string why;
  Coff::ReadFile f = Coff::openForReading(path, why, as);
  if (!f) {
    report(where, "Could not open library file '" + path + "' for reading. " + why + ".");
    return false;
  }
  // The whole library is seen at once, mapped where it can be (a copy would
  // fault in every page of it); members are decoded from memory.
  platform::MappedFile mapped(fileno(f.get()));
  std::vector<uint8_t> copy;
  if (!mapped.mapped()) Coff::readAll(f.get(), copy);
  const std::span<const uint8_t> file =
      mapped.mapped() ? std::span<const uint8_t>(mapped.data(), mapped.size())
                      : std::span<const uint8_t>(copy);
  const uint64_t length = file.size();
  if (length < SARMAG) {
    report(where, "Could not read archive magic string in library file '" + path + "'.");
    return false;
  }
  if (std::memcmp(file.data(), ARMAG, SARMAG) != 0) {
    report(where, "File '" + path + "' is not a valid library file.");
    return false;
  }
  uint64_t offset = SARMAG;
  // Each member is read in place and the next header follows its image directly;
  // fewer than a header's bytes at the end are no member.
  while (offset + sizeof(ar_hdr) <= length) {
    ar_hdr hdr;
    decodeHeader(file.data() + offset, hdr);
    offset += sizeof(ar_hdr);
    if (offset > 0x7FFFFFFF) {
      report(where, "Library file '" + path + "' has a missing member object file.");
      return false;
    }
    std::string member = getName(hdr);
    uint32_t size = 0;
    std::unique_ptr<Coff> coff = Coff::make(file, static_cast<int32_t>(offset), member, size);
    if (!coff) {
      report(where, "Could not build member '" + member + "' in library file '" + path + "'. ");
      return false;
    }
    offset += size;
    take(std::move(coff));
  }
  return true;
}

namespace {

// The positions of `count` names in name order, those of one name in their
// own order, so that the first of each name comes first; `name(i)` is the
// i-th. Sorted by the names' keys: thousands of names are mostly compared as
// one number each.
template <class Name>
std::vector<uint32_t> inNameOrder(size_t count, Name name) {
  struct Sorted {
    uint64_t key;
    uint32_t at;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(count);
  for (size_t i = 0; i < count; ++i) sorted.push_back({nameOrderKey(name(i)), static_cast<uint32_t>(i)});
  std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (a.key != b.key) return a.key < b.key;
    const int byName = name(a.at).compare(name(b.at));
    return byName != 0 ? byName < 0 : a.at < b.at;
  });
  std::vector<uint32_t> order;
  order.reserve(count);
  for (const Sorted& s : sorted) order.push_back(s.at);
  return order;
}

// Reports each name that an earlier one had, in the names' own order; `order`
// as inNameOrder gives it. True when none had.
template <class Name>
bool reportSeconds(const std::vector<uint32_t>& order, Name name) {
  std::vector<uint32_t> seconds;
  for (size_t k = 1; k < order.size(); ++k)
    if (name(order[k]) == name(order[k - 1])) seconds.push_back(order[k]);
  std::sort(seconds.begin(), seconds.end());
  for (uint32_t at : seconds)
    report("Archive::makeSymbols()", "Symbol '" + std::string(name(at)) + "' has multiple external definitions.");
  return seconds.empty();
}

// True when no two of `names` are equal, found through a table of their
// positions by hash, sized once: a library's thousands of names are mostly all
// different, which one pass finds without sorting them; only a repeat is
// sorted out, to be told in order.
bool allDifferent(std::span<const std::string_view> names) {
  constexpr uint32_t kFree = UINT32_MAX;
  size_t slots = 16;
  while (slots < 2 * names.size()) slots *= 2;
  std::vector<uint32_t> table(slots, kFree);
  const std::hash<std::string_view> hash;
  for (uint32_t i = 0; i < names.size(); ++i) {
    size_t at = hash(names[i]) & (slots - 1);
    for (; table[at] != kFree; at = (at + 1) & (slots - 1))
      if (names[table[at]] == names[i]) return false;
    table[at] = i;
  }
  return true;
}

}  // namespace

bool Archive::checkDefinitions(std::span<const std::string_view> names) {
  if (allDifferent(names)) return true;
  auto name = [&](size_t i) { return names[i]; };
  return reportSeconds(inNameOrder(names.size(), name), name);
}

bool Archive::makeSymbols() {
  // Every definition in member order (each name looked up before any is checked).
  std::vector<std::pair<std::string, Coff*>> definitions;
  for (const auto& member : cMembers)
    forEachExtDefinition(*member, [&](std::string name) { definitions.emplace_back(std::move(name), member.get()); });
  auto name = [&](size_t i) { return std::string_view(definitions[i].first); };
  const std::vector<uint32_t> order = inNameOrder(definitions.size(), name);
  const bool passed = reportSeconds(order, name);
  // The first definer of each name, in name order.
  cSymbols.clear();
  cSymbols.reserve(definitions.size());
  for (uint32_t at : order) cSymbols.emplace_hint(cSymbols.end(), definitions[at].first, definitions[at].second);
  if (Debug("Archive::makeSymbols")) {
    platform::traceOutput() << "  Symbols: \n";
    for (const auto& [name, member] : cSymbols)
      platform::traceOutput() << "    " << std::setw(15) << std::right << ("'" + name + "'")
                              << " -> " << member->cName << '\n';
    platform::traceOutput() << '\n';
  }
  return passed;
}

bool Archive::write(const std::string& kind) const {
  const char* where = "Archive::write()";
  platform::OutputFile out;
  if (!out.open(platform::toNativePath(cName), kind, cName)) {
    report(where, out.failureText("library file '" + cName + "'"));
    return false;
  }
  if (!out.write(ARMAG, SARMAG)) {
    report(where,
           out.withReason("Could not write archive magic string in library file '" + cName + "'."));
    return false;
  }
  Coff scratch;
  // One header filled for every member: most members share a time stamp, whose
  // text is then written once.
  ar_hdr hdr;
  std::optional<uint32_t> dated;
  setMagic(hdr);
  for (const auto& member : cMembers) {
    const Coff& image = imageToWrite(*member, scratch);
    auto header = [&](uint32_t size) {
      setName(hdr, member->cName);
      if (dated != image.cFileHdr.f_timdat) {
        dated = image.cFileHdr.f_timdat;
        setDate(hdr, static_cast<int32_t>(*dated));
      }
      setSize(hdr, size);
      uint8_t bytes[sizeof(ar_hdr)];
      encodeHeader(hdr, bytes);
      if (out.write(bytes, sizeof bytes)) return true;
      report(where, out.withReason("Could not write member header for '" + member->cName +
                                   "' in library file '" + cName + "'."));
      return false;
    };
    if (!image.write(out, cName, header)) return false;
  }
  // Only a complete library replaces the old one.
  if (!out.commit()) {
    report(where, out.failureText("library file '" + cName + "'"));
    return false;
  }
  return true;
}

bool Archive::hasExtDefinition(const std::string& symbol) const {
  return cSymbols.count(symbol) != 0;
}

std::unique_ptr<Coff> Archive::getCoff(const std::string& symbol) const {
  auto it = cSymbols.find(symbol);
  if (it == cSymbols.end()) return nullptr;
  return std::make_unique<Coff>(*it->second);
}

void Archive::print(std::ostream& os) const {
  os << "Archive: \n  Symbols: \n";
  for (const auto& [name, member] : cSymbols)
    os << "    '" << name << "' -> " << member->cName << '\n';
  os << "\n  Members: \n";
  int number = 0;
  for (const auto& member : cMembers) {
    os << "    Member[" << number++ << "] = ";
    member->print(os);
    os << '\n';
  }
}

std::string Archive::getName(const ar_hdr& h) {
  size_t n = 0;
  while (n < sizeof h.ar_name && h.ar_name[n] != '/' && h.ar_name[n] != '\0') ++n;
  return std::string(h.ar_name, n);
}

void Archive::setName(ar_hdr& h, const std::string& name) {
  size_t n = std::min<size_t>(name.size(), sizeof h.ar_name - 1);
  std::memset(h.ar_name, ' ', sizeof h.ar_name);
  std::memcpy(h.ar_name, name.data(), n);
  h.ar_name[n] = '/';
}

int32_t Archive::getDate(const ar_hdr& h) {
  return static_cast<int32_t>(scanNumber(h.ar_date, sizeof h.ar_date));
}

void Archive::setDate(ar_hdr& h, int32_t value) {
  printNumber(h.ar_date, sizeof h.ar_date, static_cast<uint32_t>(value));
}

uint32_t Archive::getSize(const ar_hdr& h) { return scanNumber(h.ar_size, sizeof h.ar_size); }

void Archive::setSize(ar_hdr& h, uint32_t value) {
  printNumber(h.ar_size, sizeof h.ar_size, value);
}

void Archive::setMagic(ar_hdr& h) {
  h.ar_fmag[0] = 0x60;
  h.ar_fmag[1] = 0x0A;
}
