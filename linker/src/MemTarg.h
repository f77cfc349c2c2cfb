// The linker's model of target memory: regions declared by the command files,
// their free ranges (holes) and the ranges of the sections placed into them.
// Starts, bounds and range sizes count locations; lengths and part sizes count bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "objfile/NameOrder.h"

enum MemType { rom = 0, ram = 1 };

// Orders (name or region, number) pairs by the number alone, unsigned. In a
// std::multiset a new pair goes after the equal ones, so equal numbers keep
// their insertion order.
struct pair_less {
  template <class T>
  bool operator()(const std::pair<T, uint32_t>& a, const std::pair<T, uint32_t>& b) const {
    return a.second < b.second;
  }
};

// (region, largest hole in bytes) pairs, smallest hole first.
struct memsize_less : pair_less {};

// Activation-record sections of one group with their offsets in locations.
using ActRecSet = std::multiset<std::pair<std::string, uint32_t>, pair_less>;

class Range {
 public:
  Range() : Range(0, 0, ram, 8) {}
  Range(uint32_t start, uint64_t size, MemType type, uint16_t widthBits);

  uint32_t getStart() const { return cStart; }
  uint32_t getEnd() const;
  uint32_t getStart(const std::string& secName) const;
  uint32_t getStart(const std::string& file, const std::string& secName) const;
  uint16_t getWidth() const;
  void setWidth(uint16_t bits) { cWidthBits = bits; }
  uint16_t bytesPerLocation() const;
  uint32_t size() const;  // bytes, saturated at 0xFFFFFFFF
  uint32_t size(const std::string& file) const;
  uint32_t locs(uint32_t length) const;
  uint64_t locations() const { return cSize; }
  bool isAllocated() const { return fNamed || actRecs; }

  bool canFit(uint32_t length, uint16_t alignment) const;
  bool canFit(uint32_t start, uint32_t length) const;
  // Turns this hole into the section's range; leftovers go to newHoles, leading first.
  void allocate(const std::string& secName, uint32_t start, uint32_t length,
                std::list<Range>& newHoles, bool isOverlay);
  void allocateActRecs(ActRecSet records, uint32_t start, uint32_t length,
                       std::list<Range>& newHoles);

  bool isLoaded(const std::string& file) const;
  bool load(const std::string& file, uint32_t size);
  bool load(const std::string& file, uint32_t start, uint32_t size);
  bool loadComplete() const { return isComplete; }

  // `name` is the one the range was allocated under (its key in the region).
  void print(std::ostream& os, const std::string& name) const;

 private:
  void cut(uint32_t start, uint32_t length, std::list<Range>& newHoles);

  // A region holds a range per placed section, under the section's name: the
  // range keeps no second copy of it, and the rare activation records' offsets
  // are shared by the ranges of their group: a link of thousands of sections
  // keeps one small table, not one per range.
  std::shared_ptr<const NameMap<uint32_t>> actRecs;  // null for none
  // Up to 2^32 locations: a region may span the whole 32-bit address space.
  uint64_t cSize;
  uint64_t pc;
  uint32_t cStart;
  MemType type;
  uint16_t cWidthBits;
  bool isOverlay = false;
  bool isComplete = false;
  bool fNamed = false;  // allocated to a section, not to activation records
  // The modules' parts loaded into the range, by module; `order` counts the loads.
  // One node per part, and a range small enough to be a small block.
  struct Part {
    uint64_t start;
    uint32_t size;
    uint32_t order;
  };
  NameMap<Part> parts;
};

class Memory {
 public:
  Memory(const std::string& name, uint32_t start, uint32_t end, MemType type, bool isProtected,
         bool hasFill, const std::string& fill);

  std::string getName() const { return cName; }
  uint32_t getPhysicalStart() const { return cStart; }
  uint32_t getPhysicalEnd() const { return cEnd; }
  uint64_t size() const { return uint64_t{cEnd} - cStart + 1; }  // locations
  MemType type() const { return cType; }
  bool isProtected() const { return cProtected; }
  bool hasFill() const { return cHasFill; }
  const std::string& getFill() const { return cFill; }
  bool overlap(const Memory& other) const;
  void setRangeWidths(uint16_t bits);

  bool canFit(uint32_t length, uint16_t alignment) const;
  bool canFit(uint32_t start, uint32_t length) const;
  uint32_t largestHole() const;
  // These return where the section went, as getAllocatedStart gives it.
  uint32_t allocateSection(const std::string& secName, uint32_t length, bool isOverlay,
                           uint16_t alignment);
  void allocateActRecs(ActRecSet records, uint32_t length);
  uint32_t allocateAbsSection(const std::string& secName, uint32_t start, uint32_t length,
                              bool isOverlay);
  bool isAllocated(const std::string& secName) const;
  // These return where the part went, as getLoadedStart gives it.
  uint32_t loadSection(const std::string& file, const std::string& secName, uint32_t size);
  uint32_t loadAbsSection(const std::string& file, const std::string& secName, uint32_t start,
                          uint32_t size);
  bool isLoaded(const std::string& file, const std::string& secName) const;
  bool loadComplete() const;
  uint32_t getAllocatedStart(const std::string& secName) const;
  uint32_t getAllocatedSize(const std::string& secName) const;
  uint32_t getLoadedStart(const std::string& file, const std::string& secName) const;
  uint32_t getLoadedSize(const std::string& file, const std::string& secName) const;

  using FillCallback = void (*)(void* context, const std::string& name, uint32_t first,
                                uint32_t last, const std::string& fill);
  void fillHoles(FillCallback callback, void* context) const;

  // The region's rows of the error map; lines end with "\n".
  void display(std::ostream& os, bool header) const;
  // The same added to `out`, calling rowDone after each row.
  void display(std::string& out, bool header, const std::function<void()>& rowDone) const;
  void print(std::ostream& os) const;

 private:
  void sortHoles();
  // Takes the hole out of the list, files the range under each name and appends
  // the leftovers.
  void commit(std::list<Range>::iterator hole, std::list<Range>& leftovers);
  // Allocates the section in the hole (end () for none) at start.
  // Both return the section's range.
  const Range& place(std::list<Range>::iterator hole, const std::string& secName,
                     uint32_t start, uint32_t length, bool isOverlay);
  // The same with the position of the name in allocatedRanges (its lower bound).
  const Range& place(std::list<Range>::iterator hole, const std::string& secName,
                     uint32_t start, uint32_t length, bool isOverlay,
                     NameMap<Range>::iterator at);
  Range emptyRange(uint32_t start) const;

  std::string cName;
  MemType cType;
  bool cProtected;
  bool cHasFill;
  std::string cFill;
  uint32_t cStart;
  uint32_t cEnd;
  uint16_t cWidthBits = 0;
  std::list<Range> holes;
  NameMap<Range> allocatedRanges;
};
