/*
 * Tests Memory and Range by building a region, placing sections in it (relocatable, absolute,
 * zero-length, overlay and activation-record groups), loading module parts into them, and checking
 * the printed dump, size and fit queries, the hole-fill callback, error-map rows and assertion
 * failures. Every region built through `region` gets `setRangeWidths` right after construction,
 * because width-dependent queries assert without it. The `kSequences` table holds whole call
 * sequences with their expected dumps, so a change in placement or list order shows up as a text
 * difference. Locations and addresses count in locations, while sizes count in bytes, two per
 * location at widths of 14 and 16 bits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <tuple>
#include <vector>

#include "linker/src/MemTarg.h"
#include "tests/support/TestKit.h"

namespace {

// Captures `Memory::print` as a string, so a whole layout is compared in one `EXPECT_EQ`.
std::string dump(const Memory& m) {
  std::ostringstream os;
  m.print(os);
  return os.str();
}

// Builds an unprotected, unfilled region with an empty fill text and sets its width. Without the
// width call, `largestHole` dies on a `cWidthBits` assertion, as the death test shows.
Memory region(const std::string& name, uint32_t start, uint32_t end, MemType type,
              uint16_t width) {
  Memory m(name, start, end, type, false, false, "");
  m.setRangeWidths(width);
  return m;
}

// One case for `SequencesGiveReviewedDumps`: `run` builds a fresh Memory each time it is called,
// and `expected` is its full dump, allocated ranges first, then the free list in the allocator's
// own order rather than by address.
struct Sequence {
  const char* name;
  std::function<Memory()> run;
  const char* expected;
};

const Sequence kSequences[] = {
    // Holes of 8, 4, 4: the sort puts the 4s first, the 3-byte section takes the first
    // of them, and its 1-byte leftover follows the rest of the sorted list.
    {"BestFitKeepsSortedOrder",
     [] {
       Memory m = region("gpr", 0x00, 0x17, ram, 8);
       m.allocateAbsSection("X", 0x08, 4, false);
       m.allocateAbsSection("Y", 0x10, 4, false);
       // The holes are 0x00-0x07, 0x0c-0x0f and 0x14-0x17. Z takes 0x0c-0x0e, and its leftover
       // 0x0f prints after 0x14-0x17 and 0x00-0x07.
       m.allocateSection("Z", 3, false, 1);
       return m;
     },
     "Memory: name=gpr start=0x00000000 end=0x00000017 type=ram protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=X start=0x00000008 size=0x00000004 end=0x0000000b pc=0x00000008 type=ram isOverlay=0\n"
     "          Range:   allocName=Y start=0x00000010 size=0x00000004 end=0x00000013 pc=0x00000010 type=ram isOverlay=0\n"
     "          Range:   allocName=Z start=0x0000000c size=0x00000003 end=0x0000000e pc=0x0000000c type=ram isOverlay=0\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x00000017 pc=0x00000014 type=ram isOverlay=0\n"
     "          Range:    actRecs= end=0x00000007 pc=0x00000000 type=ram isOverlay=0\n"
     "          Range:    actRecs= end=0x0000000f pc=0x0000000f type=ram isOverlay=0\n"},
    {"AlignmentSkipsOddLocation",
     [] {
       // The region starts at odd 0x101, so alignment 2 puts text at 0x102-0x105. That leaves
       // 0x101 as a one-location hole before it and 0x106-0x1ff after it.
       Memory m = region("code", 0x101, 0x1FF, rom, 8);
       m.allocateSection("text", 4, false, 2);
       return m;
     },
     "Memory: name=code start=0x00000101 end=0x000001ff type=rom protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=text start=0x00000102 size=0x00000004 end=0x00000105 pc=0x00000102 type=rom isOverlay=0\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x00000101 pc=0x00000101 type=rom isOverlay=0\n"
     "          Range:    actRecs= end=0x000001ff pc=0x00000106 type=rom isOverlay=0\n"},
    // 5 bytes of 14-bit words take 3 locations.
    {"FourteenBitWords",
     [] {
       Memory m = region("page0", 0, 0x7FF, rom, 14);
       // At 14 bits, 5 bytes round up to 3 locations, 0-2. The range prints size 6 (3 × 2 bytes),
       // while the loaded part keeps its 5, and pc moves to 3 after the load.
       m.allocateSection("a", 5, false, 1);
       m.loadSection("m.o", "a", 5);
       return m;
     },
     "Memory: name=page0 start=0x00000000 end=0x000007ff type=rom protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=a start=0x00000000 size=0x00000006 end=0x00000002 pc=0x00000003 type=rom isOverlay=0\n"
     "                    Loaded Section: file=m.o start=0x00000000 size=0x00000005 end=0x00000002\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x000007ff pc=0x00000003 type=rom isOverlay=0\n"},
    // The zero-length section gets an empty range and its hole comes back at the end.
    {"ZeroLengthAndAbsoluteSplit",
     [] {
       Memory m = region("gpr", 0x20, 0x7F, ram, 8);
       m.allocateSection("a", 0x10, false, 1);
       m.allocateSection("z", 0, false, 1);
       m.loadSection("m.o", "z", 0);
       // The absolute range 0x40-0x4f splits the free 0x30-0x7f into 0x30-0x3f and 0x50-0x7f. z's
       // zero-length range at 0x30 prints no end.
       m.allocateAbsSection("abs", 0x40, 0x10, false);
       return m;
     },
     "Memory: name=gpr start=0x00000020 end=0x0000007f type=ram protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=a start=0x00000020 size=0x00000010 end=0x0000002f pc=0x00000020 type=ram isOverlay=0\n"
     "          Range:   allocName=abs start=0x00000040 size=0x00000010 end=0x0000004f pc=0x00000040 type=ram isOverlay=0\n"
     "          Range:   allocName=z start=0x00000030 size=0x00000000 pc=0x00000030 type=ram isOverlay=0\n"
     "                    Loaded Section: file=m.o start=0x00000030 size=0x00000000\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x0000003f pc=0x00000030 type=ram isOverlay=0\n"
     "          Range:    actRecs= end=0x0000007f pc=0x00000050 type=ram isOverlay=0\n"},
    {"ZeroLengthWithNoHoleLeft",
     [] {
       // full uses all four locations, yet z still gets an empty range at 0x10 and za one at 0x12.
       // The free list prints empty.
       Memory m = region("tiny", 0x10, 0x13, ram, 8);
       m.allocateSection("full", 4, false, 1);
       m.allocateSection("z", 0, false, 1);
       m.allocateAbsSection("za", 0x12, 0, true);
       return m;
     },
     "Memory: name=tiny start=0x00000010 end=0x00000013 type=ram protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=full start=0x00000010 size=0x00000004 end=0x00000013 pc=0x00000010 type=ram isOverlay=0\n"
     "          Range:   allocName=z start=0x00000010 size=0x00000000 pc=0x00000010 type=ram isOverlay=0\n"
     "          Range:   allocName=za start=0x00000012 size=0x00000000 pc=0x00000012 type=ram isOverlay=1\n"
     "          ---Unallocated Ranges--- \n"},
    {"OverlayLoadsStayAtStart",
     [] {
       Memory m = region("ovr", 0x100, 0x1FF, ram, 8);
       // In an overlay range every load starts at 0x100 and pc stays there, so parts of 0x10 and
       // 0x30 bytes both begin at the range's start.
       m.allocateSection("ov", 0x30, true, 1);
       m.loadSection("a.o", "ov", 0x10);
       m.loadSection("b.o", "ov", 0x30);
       return m;
     },
     "Memory: name=ovr start=0x00000100 end=0x000001ff type=ram protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=ov start=0x00000100 size=0x00000030 end=0x0000012f pc=0x00000100 type=ram isOverlay=1\n"
     "                    Loaded Section: file=a.o start=0x00000100 size=0x00000010 end=0x0000010f\n"
     "                    Loaded Section: file=b.o start=0x00000100 size=0x00000030 end=0x0000012f\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x000001ff pc=0x00000130 type=ram isOverlay=0\n"},
    // An absolute part is recorded with the whole range's size.
    {"AbsoluteLoad",
     [] {
       Memory m = region("page", 0, 0xFF, rom, 14);
       // Six bytes of 14-bit words are locations 4-6, so pc after the load is 4 + 3 = 7.
       m.allocateAbsSection("vec", 4, 6, false);
       m.loadAbsSection("m.o", "vec", 4, 5);
       return m;
     },
     "Memory: name=page start=0x00000000 end=0x000000ff type=rom protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=vec start=0x00000004 size=0x00000006 end=0x00000006 pc=0x00000007 type=rom isOverlay=0\n"
     "                    Loaded Section: file=m.o start=0x00000004 size=0x00000006 end=0x00000006\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x00000003 pc=0x00000000 type=rom isOverlay=0\n"
     "          Range:    actRecs= end=0x000000ff pc=0x00000007 type=rom isOverlay=0\n"},
    // Each record of a group keeps its own copy of the range: loads do not move the other.
    {"ActivationRecordCopies",
     [] {
       Memory m = region("bank", 0x60, 0x7F, ram, 8);
       // f1 and f2 share the 6-byte range 0x60-0x65 at offsets 0 and 4. Each record's pc moves on
       // its own: 0x60 + 4 locations = 0x64 for f1 and 0x60 + 2 = 0x62 for f2. Both dump rows show
       // a load start of 0x60, while `getLoadedStart` in `QueriesOfSectionsAndParts` reports 0x64
       // for f2.
       m.allocateActRecs({{"f1", 0}, {"f2", 4}}, 6);
       m.loadSection("m.o", "f1", 4);
       m.loadSection("m.o", "f2", 2);
       return m;
     },
     "Memory: name=bank start=0x00000060 end=0x0000007f type=ram protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:    actRecs=f1, f2 end=0x00000065 pc=0x00000064 type=ram isOverlay=0\n"
     "                    Loaded Section: file=m.o start=0x00000060 size=0x00000004 end=0x00000063\n"
     "          Range:    actRecs=f1, f2 end=0x00000065 pc=0x00000062 type=ram isOverlay=0\n"
     "                    Loaded Section: file=m.o start=0x00000060 size=0x00000002 end=0x00000061\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x0000007f pc=0x00000066 type=ram isOverlay=0\n"},
    // Parts of 4 and 6 bytes fill 5 two-byte locations; a later empty part starts past them.
    {"PartsFillRelocatableRange",
     [] {
       Memory m = region("p", 0x10, 0x1F, rom, 14);
       // 10 bytes at 14 bits take locations 0x10-0x14. a.o's 4 bytes fill 0x10-0x11, b.o's 6 fill
       // 0x12-0x14, and the empty c.o part starts at pc 0x15.
       m.allocateSection("s", 10, false, 1);
       m.loadSection("a.o", "s", 4);
       m.loadSection("b.o", "s", 6);
       m.loadSection("c.o", "s", 0);
       return m;
     },
     "Memory: name=p start=0x00000010 end=0x0000001f type=rom protected=0 hasFill=0 fill=\n"
     "          ---Allocated Ranges--- \n"
     "          Range:   allocName=s start=0x00000010 size=0x0000000a end=0x00000014 pc=0x00000015 type=rom isOverlay=0\n"
     "                    Loaded Section: file=a.o start=0x00000010 size=0x00000004 end=0x00000011\n"
     "                    Loaded Section: file=b.o start=0x00000012 size=0x00000006 end=0x00000014\n"
     "                    Loaded Section: file=c.o start=0x00000015 size=0x00000000\n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x0000001f pc=0x00000015 type=rom isOverlay=0\n"},
    {"ProtectedWithFill",
     [] {
       // Built with the constructor directly for the protected and fill flags, but it still needs
       // the width call. The fill text prints exactly as given.
       Memory m("vectors", 0, 0x1F, rom, true, true, "0x03FF");
       m.setRangeWidths(14);
       return m;
     },
     "Memory: name=vectors start=0x00000000 end=0x0000001f type=rom protected=1 hasFill=1 fill=0x03FF\n"
     "          ---Allocated Ranges--- \n"
     "          ---Unallocated Ranges--- \n"
     "          Range:    actRecs= end=0x0000001f pc=0x00000000 type=rom isOverlay=0\n"},
};

TEST(Memory, SequencesGiveReviewedDumps) {
  for (const auto& s : kSequences) {
    // Names the failing case in the message, since all sequences share one test.
    SCOPED_TRACE(s.name);
    EXPECT_EQ(dump(s.run()), s.expected);
  }
}

TEST(Memory, SizesAndLocations) {
  Memory page = region("page0", 0, 0x7FF, rom, 14);
  // At 14 bits, `size` counts locations (0x800), while `largestHole` counts bytes: 0x800 × 2 =
  // 0x1000.
  EXPECT_EQ(page.size(), 0x800u);
  EXPECT_EQ(page.largestHole(), 0x1000u);

  Range words(0, 4, rom, 14);
  // `locs(5)` rounds 5 bytes up to 3 two-byte locations, and `size` of 4 locations is 8 bytes. At
  // 8 bits both counts match bytes.
  EXPECT_EQ(words.locs(5), 3u);
  EXPECT_EQ(words.size(), 8u);
  Range bytes(0, 4, ram, 8);
  EXPECT_EQ(bytes.locs(5), 5u);
  EXPECT_EQ(bytes.size(), 4u);
  Range fresh;
  // A default Range is 8 bits wide and not allocated.
  EXPECT_EQ(fresh.getWidth(), 8u);
  EXPECT_FALSE(fresh.isAllocated());
}

TEST(Memory, FitTests) {
  // 3 locations at 0x101: 2 bytes fit at alignment 2, 3 bytes do not.
  Range three(0x101, 3, rom, 8);
  // `uint16_t` picks the length-and-alignment form: within 0x101-0x103, alignment 2 starts at
  // 0x102, leaving 2 locations.
  EXPECT_TRUE(three.canFit(2u, uint16_t{2}));
  EXPECT_FALSE(three.canFit(3u, uint16_t{2}));
  EXPECT_TRUE(three.canFit(3u, uint16_t{1}));
  Range one(0x101, 1, rom, 8);
  EXPECT_FALSE(one.canFit(1u, uint16_t{2}));
  EXPECT_TRUE(one.canFit(0u, uint16_t{2}));
  // With a plain unsigned second argument, another overload runs. As these cases show, 0x100 lies
  // before the range, 0x103 holds one location but not two, and a size of 0 fits even at 0x5000.
  EXPECT_FALSE(three.canFit(0x100u, 1u));
  EXPECT_TRUE(three.canFit(0x103u, 1u));
  EXPECT_FALSE(three.canFit(0x103u, 2u));
  EXPECT_TRUE(three.canFit(0x5000u, 0u));

  Memory m = region("gpr", 0x20, 0x2F, ram, 8);
  // The region has 0x10 locations, so 0x10 bytes fit and 0x11 do not.
  EXPECT_TRUE(m.canFit(0x10u, uint16_t{1}));
  EXPECT_FALSE(m.canFit(0x11u, uint16_t{1}));
  EXPECT_TRUE(m.canFit(0x1000u, 0u));
  // 0x1F lies below the start at 0x20, so nothing fits there.
  EXPECT_FALSE(m.canFit(0x1Fu, 2u));
}

TEST(Memory, WholeAddressSpaceNeverWraps) {
  Memory all = region("all", 0, 0xFFFFFFFF, ram, 8);
  // 2^32 locations only fit a 64-bit result, while `largestHole` stays at 0xFFFFFFFF.
  EXPECT_EQ(all.size(), 0x100000000ull);
  EXPECT_EQ(all.largestHole(), 0xFFFFFFFFu);
  EXPECT_TRUE(all.canFit(0xFFFFFFF0u, 0x10u));
  // 0xFFFFFFF0 + 0x11 would pass the last address, so the check must refuse rather than wrap.
  EXPECT_FALSE(all.canFit(0xFFFFFFF0u, 0x11u));
  EXPECT_FALSE(all.canFit(0xFFFFFFFFu, 0xFFFFFFFFu));
  all.allocateAbsSection("top", 0xFFFFFFF0, 0x10, false);
  all.loadAbsSection("m.o", "top", 0xFFFFFFF0, 0x10);
  EXPECT_TRUE(all.loadComplete());
  EXPECT_EQ(all.getAllocatedStart("top"), 0xFFFFFFF0u);
  // After top takes 0xFFFFFFF0-0xFFFFFFFF, the largest hole is 0-0xFFFFFFEF, exactly 0xFFFFFFF0
  // bytes.
  EXPECT_EQ(all.largestHole(), 0xFFFFFFF0u);

  // The last location is odd: nothing fits there at alignment 2.
  Memory last = region("last", 0xFFFFFFFF, 0xFFFFFFFF, rom, 8);
  EXPECT_FALSE(last.canFit(1u, uint16_t{2}));
  EXPECT_TRUE(last.canFit(1u, uint16_t{1}));

  Memory wide = region("wide", 0, 0xFFFFFFFF, rom, 16);
  // At 16 bits the hole would be 2^33 bytes, and it is capped like the 8-bit case.
  EXPECT_EQ(wide.largestHole(), 0xFFFFFFFFu);
}

TEST(Memory, QueriesOfSectionsAndParts) {
  Memory m = region("bank", 0x60, 0x7F, ram, 8);
  m.allocateActRecs({{"f1", 0}, {"f2", 4}}, 6);
  // Each record's start adds its offset to the group's 0x60, while both report the group's size of
  // 6.
  EXPECT_EQ(m.getAllocatedStart("f1"), 0x60u);
  EXPECT_EQ(m.getAllocatedStart("f2"), 0x64u);
  EXPECT_EQ(m.getAllocatedSize("f1"), 6u);
  EXPECT_EQ(m.getAllocatedSize("f2"), 6u);
  EXPECT_TRUE(m.isAllocated("f2"));
  EXPECT_FALSE(m.isAllocated("f3"));
  m.loadSection("m.o", "f2", 2);
  EXPECT_EQ(m.getLoadedStart("m.o", "f2"), 0x64u);
  EXPECT_EQ(m.getLoadedSize("m.o", "f2"), 2u);
  EXPECT_FALSE(m.isLoaded("m.o", "f1"));

  Memory empty = region("e", 0, 0xF, ram, 8);
  // With nothing allocated there is nothing left to load, and an allocated but unloaded section
  // makes `loadComplete` false until its part arrives.
  EXPECT_TRUE(empty.loadComplete());
  empty.allocateSection("s", 4, false, 1);
  EXPECT_FALSE(empty.loadComplete());
  empty.loadSection("a.o", "s", 4);
  EXPECT_TRUE(empty.loadComplete());
  // A part of a section without activation-record offset starts where it was loaded.
  EXPECT_EQ(empty.getLoadedStart("a.o", "s"), 0u);
}

TEST(Memory, Overlap) {
  auto r = [](uint32_t s, uint32_t e) { return Memory("r", s, e, rom, false, false, ""); };
  // Ends are inclusive, so sharing 0xFF alone counts as overlap.
  EXPECT_TRUE(r(0, 0xFF).overlap(r(0xFF, 0x1FF)));
  EXPECT_FALSE(r(0, 0xFF).overlap(r(0x100, 0x1FF)));
  EXPECT_TRUE(r(0x10, 0x20).overlap(r(0, 0xFFFFFFFF)));
}

TEST(Memory, FillHolesVisitsHolesOfFilledRegionsOnly) {
  using Call = std::tuple<std::string, uint32_t, uint32_t, std::string>;
  std::vector<Call> calls;
  // The callback gets the memory's name, the first and last location of a hole and the fill text.
  // `ctx` carries whatever pointer was passed to `fillHoles`.
  auto record = [](void* ctx, const std::string& name, uint32_t first, uint32_t last,
                   const std::string& fill) {
    static_cast<std::vector<Call>*>(ctx)->emplace_back(name, first, last, fill);
  };
  Memory plain = region("plain", 0, 0xFF, rom, 14);
  plain.fillHoles(record, &calls);
  // A region without fill reports none of its holes.
  EXPECT_TRUE(calls.empty());

  Memory filled("filled", 0x100, 0x1FF, rom, false, true, "0x3FFF");
  filled.setRangeWidths(14);
  filled.fillHoles(record, &calls);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], Call("filled", 0x100, 0x1FF, "0x3FFF"));

  calls.clear();
  // 4 bytes at 14 bits are 0x110-0x111, leaving holes 0x100-0x10F and 0x112-0x1FF.
  filled.allocateAbsSection("s", 0x110, 4, false);
  filled.fillHoles(record, &calls);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], Call("filled", 0x100, 0x10F, "0x3FFF"));
  EXPECT_EQ(calls[1], Call("filled", 0x112, 0x1FF, "0x3FFF"));
}

TEST(Memory, PairOrderKeepsInsertionOrderOfEqualNumbers) {
  ActRecSet set;
  // The set orders by the number, and b and c, both 4, keep the order they were inserted.
  set.insert({"b", 4});
  set.insert({"a", 2});
  set.insert({"c", 4});
  set.insert({"d", 0xFFFFFFFF});
  std::vector<std::string> order;
  for (const auto& p : set) order.push_back(p.first);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d"}));
  // Only the second members are compared, as unsigned: 3 < 0x80000000, and equal seconds compare
  // false whatever the first.
  EXPECT_TRUE(memsize_less()(std::pair<int, uint32_t>{1, 3}, {0, 0x80000000u}));
  EXPECT_FALSE(memsize_less()(std::pair<int, uint32_t>{1, 3}, {0, 3}));
}

TEST(Memory, ErrorMapRows) {
  std::ostringstream os;
  Memory page = region("page0", 0, 0x7FF, rom, 14);
  page.allocateAbsSection("A", 0x10, 0x20, false);
  page.allocateAbsSection("B", 0, 4, false);
  page.allocateAbsSection("a_section_name_longer_than_20", 0x100, 8, false);
  // The rows go to one stream, then to a file compared against the stored expectation. They cover
  // a name over 20 characters, addresses above 16 bits, a zero-length section and an
  // activation-record group.
  page.display(os, true);
  region("gpr1", 0x80, 0xFF, ram, 8).display(os, false);
  Memory high = region("high", 0x10000, 0x1FFFF, rom, 8);
  high.allocateAbsSection("far", 0x12345, 2, false);
  high.allocateAbsSection("nothing", 0x12400, 0, false);
  high.display(os, false);
  Memory bank = region("bank2", 0x100, 0x17F, ram, 8);
  bank.allocateActRecs({{"f1", 0}, {"f2", 4}}, 6);
  bank.display(os, false);

  testkit::TempDir dir;
  testkit::writeFile(dir.file("rows.txt"), os.str());
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("rows.txt"), "linker/tests/expected/errormap_rows.txt"));
}

TEST(MemoryDeathTest, BrokenPreconditionsNameTheModule) {
  Memory m = region("gpr", 0x20, 0x2F, ram, 8);
  // 0x11 bytes cannot fit in 16 locations. The patterns require the asserted expression and the
  // source path in the message.
  EXPECT_DEATH(m.allocateSection("big", 0x11, false, 1),
               "Assertion failed: canFit \\(length, alignment\\), file \\.\\./linker/src/MemTarg\\.cpp");
  Memory noWidth("w", 0, 0xF, ram, false, false, "");
  // A region whose width was never set dies as soon as a query needs the width.
  EXPECT_DEATH(noWidth.largestHole(), "cWidthBits");
  m.allocateSection("s", 4, false, 1);
  // Allocating a name a second time asserts rather than making a second range.
  EXPECT_DEATH(m.allocateSection("s", 4, false, 1), "!isAllocated \\(secName\\)");
  // Loading into a name that was never allocated asserts on the lookup.
  EXPECT_DEATH(m.loadSection("m.o", "none", 4),
               "Assertion failed: range != allocatedRanges.end\\(\\) && range->second.isAllocated\\(\\), "
               "file \\.\\./linker/src/MemTarg\\.cpp");
}

}  // namespace
