/*
 * Models one memory region as a list of free holes plus a name-keyed map of allocated ranges, each
 * a Range counted in locations whose byte width comes from setRangeWidths. Allocation sorts holes
 * by size, takes the first one that fits, and cuts it into the section's range, with any leftover
 * space appended as new holes. Loading then places each file's part at the range's pc, which
 * advances unless the range is an overlay, and parts keep their load order for printing. Widths
 * must be set before any nonzero-length fit or allocation, allocation must come before loading,
 * and display, print and fillHoles report the result.
 */
#include "linker/src/MemTarg.h"

#include <algorithm>
#include <vector>

#include "linker/src/LinkerDetail.h"
#include "objfile/UtMisc.h"
#include "platform/Assert.h"

namespace {

// Only rom prints as "rom"; every other MemType prints as "ram".
const char* typeText(MemType type) { return type == rom ? "rom" : "ram"; }

// Clamps a 64-bit byte count so that size() cannot wrap: 4 bytes per location times 0x40000000
// locations is 0x100000000, which becomes 0xFFFFFFFF.
uint32_t saturate(uint64_t value) {
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// First multiple of alignment at or after start.
uint64_t alignUp(uint64_t start, uint16_t alignment) {
  // For example, start 0x13 with alignment 8 gives rest 3 and returns 0x18. Alignment must be
  // nonzero, because it is used as a divisor.
  uint64_t rest = start % alignment;
  return rest == 0 ? start : start + alignment - rest;
}

}  // namespace

// ---------------------------------------------------------------- Range

Range::Range(uint32_t start, uint64_t size, MemType t, uint16_t widthBits)
    : cSize(size), pc(start), cStart(start), type(t), cWidthBits(widthBits) {}

// The end is inclusive: start 0x100 with size 0x10 ends at 0x10F. An empty range would wrap to the
// location before its start, hence the assert.
uint32_t Range::getEnd() const {
  KV_ASSERT(cSize > 0);
  return static_cast<uint32_t>(cStart + cSize - 1);
}

uint32_t Range::getStart(const std::string& secName) const {
  // A range shared by activation records maps each record name to an offset from cStart; a name
  // missing from that table, or a range with no table, starts at cStart.
  if (!actRecs) return cStart;
  auto it = actRecs->find(secName);
  return cStart + (it == actRecs->end() ? 0 : it->second);
}

// The part's start is the pc at the time it was loaded, plus the record's offset when the range
// holds activation records. The file must already be loaded.
uint32_t Range::getStart(const std::string& file, const std::string& secName) const {
  // One look-up per table: this runs for every relocation and symbol.
  auto part = parts.find(file);
  bool loaded = part != parts.end();
  KV_ASSERT(loaded);
  uint64_t start = part->second.start;
  if (actRecs) {
    auto it = actRecs->find(secName);
    if (it != actRecs->end()) start += it->second;
  }
  return static_cast<uint32_t>(start);
}

uint16_t Range::getWidth() const {
  KV_ASSERT(cWidthBits);
  return cWidthBits;
}

// Rounds the bit width up to whole bytes: 8 bits gives 1, 14 gives 2 and 24 gives 3.
uint16_t Range::bytesPerLocation() const {
  KV_ASSERT(cWidthBits);
  return static_cast<uint16_t>((cWidthBits + 7) >> 3);
}

uint32_t Range::size() const { return saturate(uint64_t{bytesPerLocation()} * cSize); }

// This is the byte count passed at load time, not a count of locations.
uint32_t Range::size(const std::string& file) const {
  KV_ASSERT(isLoaded (file));
  return parts.at(file).size;
}

// Ceiling division from bytes to locations: with 2 bytes per location, 5 bytes need 3 locations.
uint32_t Range::locs(uint32_t length) const {
  uint64_t bpl = bytesPerLocation();
  return static_cast<uint32_t>((uint64_t{length} + bpl - 1) / bpl);
}

// Only the first aligned location of this hole is tried. For a hole 0x13..0x1F with alignment 8
// and 8 one-byte locations, the aligned start is 0x18 and the span ends at 0x1F, so it fits.
bool Range::canFit(uint32_t length, uint16_t alignment) const {
  if (length == 0) return true;
  if (cSize == 0) return false;
  uint64_t aligned = alignUp(cStart, alignment);
  if (aligned > getEnd()) return false;
  return canFit(static_cast<uint32_t>(aligned), length);
}

bool Range::canFit(uint32_t start, uint32_t length) const {
  if (length == 0) return true;
  if (cSize == 0) return false;
  if (start < cStart) return false;
  // The sum is done in 64 bits so that a span near 0xFFFFFFFF cannot wrap and pass the test.
  return uint64_t{start} + locs(length) - 1 <= getEnd();
}

// Shrinks this range to exactly the section and pushes the space before and after it to newHoles.
// A hole at 0x100 of 0x100 locations, cut at 0x110 for 0x20 locations, leaves holes at 0x100 (size
// 0x10) and 0x130 (size 0xD0). With zero length, the whole old range goes back as a hole and this
// one becomes empty at start.
void Range::cut(uint32_t start, uint32_t length, std::list<Range>& newHoles) {
  if (length == 0) {
    newHoles.emplace_back(cStart, cSize, type, cWidthBits);
    cStart = start;
    pc = start;
    cSize = 0;
    return;
  }
  uint64_t n = locs(length);
  uint64_t last = start + n - 1;
  uint64_t oldLast = getEnd();
  if (start != cStart) newHoles.emplace_back(cStart, start - cStart, type, cWidthBits);
  if (last != oldLast)
    newHoles.emplace_back(static_cast<uint32_t>(last + 1), oldLast - last, type, cWidthBits);
  cStart = start;
  pc = start;
  cSize = n;
}

void Range::allocate(const std::string& secName, uint32_t start, uint32_t length,
                     std::list<Range>& newHoles, bool overlay) {
  KV_ASSERT(!isAllocated ());
  KV_ASSERT(canFit (start, length));
  // A named range prints its name; an unnamed one lists its activation records instead.
  fNamed = !secName.empty();
  isOverlay = overlay;
  cut(start, length, newHoles);
}

void Range::allocateActRecs(ActRecSet records, uint32_t start, uint32_t length,
                            std::list<Range>& newHoles) {
  KV_ASSERT(!isAllocated ());
  KV_ASSERT(canFit (start, length));
  // The offsets sit behind a shared_ptr so that copies of the range made for each record name
  // refer to one table. An empty record set leaves actRecs null.
  auto offsets = std::make_shared<NameMap<uint32_t>>();
  for (const auto& [name, offset] : records) (*offsets)[name] = offset;
  if (!offsets->empty()) actRecs = std::move(offsets);
  isOverlay = false;
  cut(start, length, newHoles);
}

bool Range::isLoaded(const std::string& file) const {
  // By the table, not the list: a section that every module fills (".code") is
  // loaded once per module, and a walk of the list made that quadratic.
  return parts.count(file) != 0;
}

// Each part starts at the current pc. A normal range advances pc by the part's locations, while an
// overlay keeps pc so that every part starts at the same address. The range is complete once pc
// passes the end, or at once when it is empty and not an overlay.
bool Range::load(const std::string& file, uint32_t size) {
  KV_ASSERT(isAllocated ());
  if (size != 0) KV_ASSERT(!loadComplete ());
  // A part is loaded once: the insertion itself tells.
  bool fresh = parts.emplace(file, Part{pc, size, static_cast<uint32_t>(parts.size())}).second;
  KV_ASSERT(fresh);
  if (cSize == 0) {
    if (!isOverlay) isComplete = true;
    return true;
  }
  uint64_t newPc = pc + locs(size);
  // The part must end at or before the range's last location.
  KV_ASSERT(newPc <= (getEnd () + uint64_t{1}));
  if (!isOverlay) {
    pc = newPc;
    if (pc > getEnd()) isComplete = true;
  }
  return true;
}

// An absolute part must start at the range start and, unless the range is an overlay, fill the
// range exactly.
bool Range::load(const std::string& file, uint32_t start, uint32_t length) {
  KV_ASSERT(isAllocated ());
  KV_ASSERT(!isLoaded (file));
  KV_ASSERT(!loadComplete ());
  KV_ASSERT(start == cStart);
  if (!isOverlay) KV_ASSERT(locs (length) == cSize);
  // The whole range counts as the part: an absolute section is laid out by its module.
  parts.emplace(file, Part{cStart, size(), static_cast<uint32_t>(parts.size())});
  if (!isOverlay) {
    isComplete = true;
    if (cSize != 0) pc = uint64_t{getEnd()} + 1;
  }
  return true;
}

void Range::print(std::ostream& os, const std::string& name) const {
  if (!fNamed) {
    os << "Range:    actRecs=";
    const char* sep = "";
    if (actRecs)
      for (const auto& rec : *actRecs) {
        os << sep << rec.first;
        sep = ", ";
      }
  } else {
    os << "Range:   allocName=" << name << " start=" << hexPrint(cStart, 4)
       << " size=" << hexPrint(size(), 4);
  }
  if (cSize != 0) os << " end=" << hexPrint(getEnd(), 4);
  os << " pc=" << hexPrint(static_cast<uint32_t>(pc), 4) << " type=" << typeText(type)
     << " isOverlay=" << (isOverlay ? 1 : 0) << "\n";
  // Rebuilds the load order from each part's order index, so parts print in the order they were
  // loaded rather than in name order.
  std::vector<const NameMap<Part>::value_type*> loaded(parts.size());
  for (const auto& entry : parts) loaded[entry.second.order] = &entry;
  for (const auto* entry : loaded) {
    const std::string& file = entry->first;
    uint64_t start = entry->second.start;
    uint32_t bytes = entry->second.size;
    os << std::string(20, ' ') << "Loaded Section: file=" << file
       << " start=" << hexPrint(static_cast<uint32_t>(start), 4) << " size=" << hexPrint(bytes, 4);
    if (cSize != 0 && bytes != 0)
      os << " end=" << hexPrint(static_cast<uint32_t>(start + locs(bytes) - 1), 4);
    os << "\n";
  }
}

// ---------------------------------------------------------------- Memory

Memory::Memory(const std::string& name, uint32_t start, uint32_t end, MemType type,
               bool isProtected, bool hasFill, const std::string& fill)
    : cName(name), cType(type), cProtected(isProtected), cHasFill(hasFill), cFill(fill),
      cStart(start), cEnd(end) {
  // Starts with a single hole covering the inclusive span, sized in 64 bits so that 0..0xFFFFFFFF
  // gives 0x100000000. The width stays 0 until setRangeWidths.
  holes.emplace_back(start, uint64_t{end} - start + 1, type, 0);
}

// Both ends are inclusive, so regions that share a single address overlap.
bool Memory::overlap(const Memory& other) const {
  return std::max(cStart, other.cStart) <= std::min(cEnd, other.cEnd);
}

// Only the holes get the width; ranges cut from them afterwards carry it along.
void Memory::setRangeWidths(uint16_t bits) {
  cWidthBits = bits;
  for (auto& hole : holes) hole.setWidth(bits);
}

bool Memory::canFit(uint32_t length, uint16_t alignment) const {
  if (length == 0) return true;
  return std::any_of(holes.begin(), holes.end(),
                     [&](const Range& r) { return r.canFit(length, alignment); });
}

bool Memory::canFit(uint32_t start, uint32_t length) const {
  if (length == 0) return true;
  return std::any_of(holes.begin(), holes.end(),
                     [&](const Range& r) { return r.canFit(start, length); });
}

// The size is in bytes and saturated, so a hole of 2^32 or more bytes reports 0xFFFFFFFF.
uint32_t Memory::largestHole() const {
  uint32_t largest = 0;
  for (const auto& hole : holes) largest = std::max(largest, hole.size());
  return largest;
}

void Memory::sortHoles() {
  // list::sort is stable: holes of equal size keep their order.
  holes.sort([](const Range& a, const Range& b) { return a.size() < b.size(); });
}

// The range a zero-length section gets when the region has no hole left.
Range Memory::emptyRange(uint32_t start) const {
  return Range(start, 0, cType, cWidthBits);
}

// The hole's contents have already been moved into allocatedRanges, so it is erased first and its
// leftovers then join the list.
void Memory::commit(std::list<Range>::iterator hole, std::list<Range>& leftovers) {
  holes.erase(hole);
  holes.splice(holes.end(), leftovers);
}

uint32_t Memory::allocateSection(const std::string& secName, uint32_t length, bool isOverlay,
                                 uint16_t alignment) {
  // One search serves the check and the insertion (the check keeps its text).
  auto at = allocatedRanges.lower_bound(secName);
  auto isAllocated = [&](const std::string& name) {
    return at != allocatedRanges.end() && at->first == name && at->second.isAllocated();
  };
  KV_ASSERT(!isAllocated (secName));
  KV_ASSERT(canFit (length, alignment));
  sortHoles();
  auto hole = std::find_if(holes.begin(), holes.end(),
                           [&](const Range& r) { return r.canFit(length, alignment); });
  // No hole is found only for a zero-length section that fits nowhere; it is then recorded at
  // cStart.
  uint32_t start = hole == holes.end() ? cStart
                                       : static_cast<uint32_t>(alignUp(hole->getStart(), alignment));
  return place(hole, secName, start, length, isOverlay, at).getStart(secName);
}

const Range& Memory::place(std::list<Range>::iterator hole, const std::string& secName,
                           uint32_t start, uint32_t length, bool isOverlay) {
  return place(hole, secName, start, length, isOverlay, allocatedRanges.lower_bound(secName));
}

const Range& Memory::place(std::list<Range>::iterator hole, const std::string& secName,
                           uint32_t start, uint32_t length, bool isOverlay,
                           NameMap<Range>::iterator at) {
  std::list<Range> leftovers;
  // A zero-length section with no hole gets an empty range, and its leftovers are dropped so that
  // no empty hole is added.
  if (hole == holes.end()) {
    // Only a zero-length section may find no hole: it is recorded without taking one.
    bool found = length == 0;
    KV_ASSERT(found);
    Range range = emptyRange(start);
    range.allocate(secName, start, 0, leftovers, isOverlay);
    return allocatedRanges.insert_or_assign(at, secName, range)->second;
  }
  hole->allocate(secName, start, length, leftovers, isOverlay);
  // The hole becomes the section's range and leaves the list.
  const Range& placed = allocatedRanges.insert_or_assign(at, secName, std::move(*hole))->second;
  commit(hole, leftovers);
  return placed;
}

void Memory::allocateActRecs(ActRecSet records, uint32_t length) {
  KV_ASSERT(canFit (length, (unsigned short)1));
  sortHoles();
  std::list<Range> leftovers;
  // All records share one unaligned block at the start of the smallest hole that fits, and each
  // record name then maps to a copy of that range.
  auto hole = std::find_if(holes.begin(), holes.end(),
                           [&](const Range& r) { return r.canFit(length, uint16_t{1}); });
  Range range = emptyRange(cStart);
  if (hole != holes.end()) {
    hole->allocateActRecs(records, hole->getStart(), length, leftovers);
    range = *hole;
  } else {
    bool found = length == 0;
    KV_ASSERT(found);
    range.allocateActRecs(records, cStart, 0, leftovers);
    // The cut of an empty range yields only an empty leftover, which must not become a hole.
    leftovers.clear();
  }
  // Any existing entry under a record name is overwritten.
  for (const auto& rec : records) allocatedRanges[rec.first] = range;
  if (hole != holes.end()) commit(hole, leftovers);
}

uint32_t Memory::allocateAbsSection(const std::string& secName, uint32_t start, uint32_t length,
                                    bool isOverlay) {
  KV_ASSERT(!isAllocated (secName));
  KV_ASSERT(canFit (start, length));
  sortHoles();
  // Finds the first hole, after sorting by size, that contains the fixed span.
  auto hole = std::find_if(holes.begin(), holes.end(),
                           [&](const Range& r) { return r.canFit(start, length); });
  return place(hole, secName, start, length, isOverlay).getStart(secName);
}

bool Memory::isAllocated(const std::string& secName) const {
  auto it = allocatedRanges.find(secName);
  return it != allocatedRanges.end() && it->second.isAllocated();
}

bool Memory::isLoaded(const std::string& file, const std::string& secName) const {
  auto it = allocatedRanges.find(secName);
  return it != allocatedRanges.end() && it->second.isLoaded(file);
}

uint32_t Memory::loadSection(const std::string& file, const std::string& secName,
                             uint32_t size) {
  // Range::load checks that the part is not loaded yet.
  auto range = allocatedRanges.find(secName);
  KV_ASSERT(range != allocatedRanges.end() && range->second.isAllocated());
  range->second.load(file, size);
  // Returns the address at which this file's part was placed.
  return range->second.getStart(file, secName);
}

uint32_t Memory::loadAbsSection(const std::string& file, const std::string& secName,
                                uint32_t start, uint32_t size) {
  KV_ASSERT(isAllocated (secName));
  KV_ASSERT(!isLoaded (file, secName));
  Range& range = allocatedRanges.at(secName);
  range.load(file, start, size);
  return range.getStart(file, secName);
}

// A region with no allocated ranges counts as complete.
bool Memory::loadComplete() const {
  return std::all_of(allocatedRanges.begin(), allocatedRanges.end(),
                     [](const auto& entry) { return entry.second.loadComplete(); });
}

uint32_t Memory::getAllocatedStart(const std::string& secName) const {
  auto range = allocatedRanges.find(secName);
  bool allocated = range != allocatedRanges.end() && range->second.isAllocated();
  KV_ASSERT(allocated);
  return range->second.getStart(secName);
}

uint32_t Memory::getAllocatedSize(const std::string& secName) const {
  KV_ASSERT(isAllocated (secName));
  return allocatedRanges.at(secName).size();
}

// Only the name is checked here; a file that is not loaded fails the assert in Range::getStart.
uint32_t Memory::getLoadedStart(const std::string& file, const std::string& secName) const {
  // Range::getStart checks that the part is loaded.
  auto range = allocatedRanges.find(secName);
  bool allocated = range != allocatedRanges.end();
  KV_ASSERT(allocated);
  return range->second.getStart(file, secName);
}

uint32_t Memory::getLoadedSize(const std::string& file, const std::string& secName) const {
  KV_ASSERT(isLoaded (file, secName));
  return allocatedRanges.at(secName).size(file);
}

void Memory::fillHoles(FillCallback callback, void* context) const {
  if (!cHasFill) return;
  // Each remaining hole is reported as an inclusive start..end with the region's fill text, and
  // only when the region has a fill.
  for (const auto& hole : holes) callback(context, cName, hole.getStart(), hole.getEnd(), cFill);
}

namespace {

// Two bytes as the map always showed them; wider only where the address needs it.
void appendMapHex(std::string& out, uint32_t value) {
  // The width steps up with the value: 0xFFFF uses 2, 0x10000 uses 3 and 0x1000000 uses 4.
  linker_detail::appendHex(out, value, value > 0xFFFFFF ? 4 : value > 0xFFFF ? 3 : 2);
}

// A row of the error map: six right-aligned fields; a longer text is written whole.
void mapRow(std::string& out, std::string_view a, std::string_view b, std::string_view c,
            std::string_view d, std::string_view e, std::string_view f) {
  const std::string_view fields[] = {a, b, c, d, e, f};
  // The fields are right-aligned to these widths and separated by single spaces.
  const size_t widths[] = {10, 10, 10, 20, 10, 10};
  linker_detail::RowText row(out);
  for (size_t i = 0; i < 6; ++i) {
    if (i != 0) row.put(' ');
    row.right(fields[i], widths[i]);
  }
  row.put('\n');
}

std::string mapHex(uint32_t value) {
  std::string text;
  appendMapHex(text, value);
  return text;
}

}  // namespace

void Memory::display(std::ostream& os, bool header) const {
  std::string text;
  // Builds the whole text first and writes it once, with no work after each row.
  display(text, header, [] {});
  os << text;
}

void Memory::display(std::string& out, bool header, const std::function<void()>& rowDone) const {
  // The ranges in address order (ties in name order), by reference: no name copied.
  struct Row {
    const std::string* name;
    const Range* range;
    uint32_t addr;
  };
  std::vector<Row> rows;
  rows.reserve(allocatedRanges.size());
  for (const auto& [name, range] : allocatedRanges)
    rows.push_back(Row{&name, &range, range.getStart(name)});
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.addr < b.addr; });
  if (header) {
    mapRow(out, "Memory", "Start", "End", "Section", "Address", "Size(Bytes)");
    const char* const rule = "---------";
    mapRow(out, rule, rule, rule, rule, rule, rule);
  }
  const std::string start = mapHex(cStart), end = mapHex(cEnd);
  // A region without sections still gets a row giving its name and bounds.
  if (rows.empty()) mapRow(out, cName, start, end, "", "", "");
  bool first = true;
  std::string address, size;
  for (const auto& row : rows) {
    address.clear();
    appendMapHex(address, row.addr);
    size.clear();
    appendMapHex(size, row.range->size());
    // The region's name, start and end appear only on its first section row.
    mapRow(out, first ? std::string_view(cName) : "", first ? std::string_view(start) : "",
           first ? std::string_view(end) : "", *row.name, address, size);
    // rowDone runs after each section row, not after the header or the empty-region row.
    rowDone();
    first = false;
  }
  out += "\n";
}

// A debug dump of the region followed by its allocated ranges in name order and its holes in list
// order.
void Memory::print(std::ostream& os) const {
  os << "Memory: name=" << cName << " start=" << hexPrint(cStart, 4)
     << " end=" << hexPrint(cEnd, 4) << " type=" << typeText(cType)
     << " protected=" << (cProtected ? 1 : 0) << " hasFill=" << (cHasFill ? 1 : 0)
     << " fill=" << cFill << "\n";
  const std::string indent(10, ' ');
  os << indent << "---Allocated Ranges--- \n";
  for (const auto& entry : allocatedRanges) {
    os << indent;
    entry.second.print(os, entry.first);
  }
  os << indent << "---Unallocated Ranges--- \n";
  for (const auto& hole : holes) {
    os << indent;
    hole.print(os, "");
  }
}
