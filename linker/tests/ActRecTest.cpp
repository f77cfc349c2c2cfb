// Activation records in-process: interrupt edges and reachability over small graphs
// of stand-in symbols, and the overlaying allocator over real regions.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "linker/src/ActRec.h"

namespace {

using actrec::Graph;

// Stand-in function symbols: only their addresses matter.
struct Funcs {
  syment main{}, f{}, g{}, h{}, isr1a{}, isr1b{}, isr2{}, isr7{};
};

// Converts a braced list to a std::set, so expectations compare with graph entries whatever order
// they are written in; set({}) gives the empty set.
std::set<const syment*> set(std::initializer_list<const syment*> items) { return items; }

TEST(ActRecGraph, InterruptEdgesFollowOnlyTheCallsRead) {
  Funcs s;
  // main calls f, f calls g; isr1a calls h; isr2 calls nothing; isr7 has an odd level.
  Graph graph{{&s.main, {&s.f}}, {&s.f, {&s.g}}, {&s.isr1a, {&s.h}}, {&s.isr7, {&s.g}}};
  // main is the root; the first set holds the level-1 interrupt functions and the second the
  // level-2 ones, as the expectations below bear out.
  actrec::addInterruptEdges(graph, &s.main, set({&s.isr1a, &s.isr1b}), set({&s.isr2}));

  const auto everyIsr = set({&s.isr1a, &s.isr1b, &s.isr2});
  // Each function reached from main gains an edge to every level-1 and level-2 function, on top of
  // its own calls.
  EXPECT_EQ(graph[&s.main], set({&s.f, &s.isr1a, &s.isr1b, &s.isr2}));
  EXPECT_EQ(graph[&s.f], set({&s.g, &s.isr1a, &s.isr1b, &s.isr2}));
  // g was only ever a callee, so its entry is created by addInterruptEdges and holds nothing but
  // the interrupt edges.
  EXPECT_EQ(graph[&s.g], everyIsr);
  // A level-1 tree reaches level 2 only; the other level-1 function not at all.
  EXPECT_EQ(graph[&s.isr1a], set({&s.h, &s.isr2}));
  EXPECT_EQ(graph[&s.h], set({&s.isr2}));
  EXPECT_EQ(graph[&s.isr1b], set({&s.isr2}));
  // count, not operator[], which would insert an empty entry; a level-2 function gains no edges
  // and so gets no entry.
  EXPECT_EQ(graph.count(&s.isr2), 0u);
  // isr7 is in neither set, so it keeps its one call and gains nothing.
  EXPECT_EQ(graph[&s.isr7], set({&s.g}));
}

TEST(ActRecGraph, PropagateVisitsEachFunctionOnceOverCycles) {
  Funcs s;
  // g calls back to both f and main, so the walk meets already-visited functions twice and must
  // not loop.
  Graph calls{{&s.main, {&s.f}}, {&s.f, {&s.g}}, {&s.g, {&s.f, &s.main}}};
  // graph starts as a copy of calls; propagate walks calls from main and adds the interrupt
  // function to the entries in graph.
  Graph graph = calls;
  std::set<const syment*> visited;
  actrec::propagate(visited, calls, graph, &s.main, &s.isr1a);
  EXPECT_EQ(visited, set({&s.main, &s.f, &s.g}));
  // Each visited function gains isr1a alongside its own calls; g shows both kept.
  EXPECT_EQ(graph[&s.g], set({&s.f, &s.main, &s.isr1a}));
  // h is never reached, so no entry is made for it.
  EXPECT_EQ(graph.count(&s.h), 0u);
}

TEST(ActRecGraph, ReachableHoldsItselfOnlyOnACycle) {
  Funcs s;
  Graph graph{{&s.main, {&s.f, &s.g}}, {&s.f, {&s.h}}, {&s.g, {&s.g}}, {&s.h, {&s.f}}};
  // Nothing calls main, so it is absent from its own set while everything below it is present.
  EXPECT_EQ(actrec::reachable(graph, &s.main), set({&s.f, &s.g, &s.h}));
  // A self-call is a cycle of one, so g reaches itself and nothing else.
  EXPECT_EQ(actrec::reachable(graph, &s.g), set({&s.g}));
  // f → h → f closes a cycle, so f appears in its own set.
  EXPECT_EQ(actrec::reachable(graph, &s.f), set({&s.f, &s.h}));
  // A function with no entry reaches nothing rather than failing.
  EXPECT_EQ(actrec::reachable(graph, &s.isr2), set({}));
}

TEST(ActRecGraph, ReachableOverALongChain) {
  // The vector is sized once and never grows, so the element addresses used as keys stay valid.
  std::vector<syment> chain(100000);
  Graph graph;
  // Each element calls the next; the last has no entry.
  for (size_t i = 0; i + 1 < chain.size(); ++i) graph[&chain[i]] = {&chain[i + 1]};
  // Every element but the first is reached: 100000 − 1 = 99999.
  EXPECT_EQ(actrec::reachable(graph, &chain[0]).size(), chain.size() - 1);
}

// ---------------------------------------------------------------- allocation

Memory bank(const std::string& name, uint32_t start, uint32_t end, bool isProtected = false) {
  // The end is inclusive: bank("gpr0", 0, 0x1F) has 0x20 locations free, as NoRecordsChangeNothing
  // checks.
  Memory m(name, start, end, ram, isProtected, false, "");
  m.setRangeWidths(8);
  return m;
}

// Interference between sections given as unordered pairs.
actrec::Interferes pairs(std::set<std::pair<std::string, std::string>> conflicts) {
  // The set is copied into the lambda, so the predicate stays valid after pairs returns.
  return [conflicts](const std::string& a, const std::string& b) {
    // Each pair is looked up both ways, so {"A", "B"} makes A and B interfere in either argument
    // order.
    return conflicts.count({a, b}) != 0 || conflicts.count({b, a}) != 0;
  };
}

ActRecSet records(std::vector<std::pair<std::string, uint32_t>> items) {
  ActRecSet out;
  for (const auto& item : items) out.insert(item);
  return out;
}

TEST(ActRecPlace, SharesLocationsOfFunctionsThatDoNotInterfere) {
  std::list<Memory> banks{bank("gpr0", 0x20, 0x5F)};
  // Larger records come first: A at block offset 0, C (taken before B on equal size) beside it at
  // 0, and B past A at 0x20; the block is 0x20 + 0x10 = 0x30 long and starts at 0x20.
  ActRecSet recs = records({{"A", 0x20}, {"B", 0x10}, {"C", 0x10}});
  NameMap<Memory*> placed;
  std::string error = "untouched";
  ASSERT_TRUE(actrec::placeRecords(recs, banks, pairs({{"A", "B"}}), placed, error));
  // Success leaves the error string as it was.
  EXPECT_EQ(error, "untouched");
  // Placed records are removed from the set.
  EXPECT_TRUE(recs.empty());
  Memory& m = banks.front();
  EXPECT_EQ(m.getAllocatedStart("A"), 0x20u);
  EXPECT_EQ(m.getAllocatedStart("C"), 0x20u);
  EXPECT_EQ(m.getAllocatedStart("B"), 0x40u);
  EXPECT_EQ(m.getAllocatedSize("A"), 0x30u);  // the block
  // 0x40 locations (0x20..0x5F) less the 0x30 block leaves 0x10.
  EXPECT_EQ(m.largestHole(), 0x10u);
  EXPECT_EQ(placed, (NameMap<Memory*>{{"A", &m}, {"B", &m}, {"C", &m}}));
}

TEST(ActRecPlace, ConflictMovesPastEveryInterferingRecord) {
  // D conflicts with B only, which sits after A; E with all three.
  std::list<Memory> banks{bank("gpr0", 0x00, 0xFF)};
  // Order is B, A, D, E: B at 0, A past B at 0x10, D past B at 0x10 over A, which it does not
  // interfere with, and E past the furthest end of A, B and D: max(0x20, 0x10, 0x18) = 0x20.
  ActRecSet recs = records({{"A", 0x10}, {"B", 0x10}, {"D", 0x08}, {"E", 0x04}});
  NameMap<Memory*> placed;
  std::string error;
  auto conflicts = pairs({{"A", "B"}, {"D", "B"}, {"E", "A"}, {"E", "B"}, {"E", "D"}});
  ASSERT_TRUE(actrec::placeRecords(recs, banks, conflicts, placed, error));
  Memory& m = banks.front();
  EXPECT_EQ(m.getAllocatedStart("B"), 0x00u);  // equal sizes: the later name first
  EXPECT_EQ(m.getAllocatedStart("A"), 0x10u);
  EXPECT_EQ(m.getAllocatedStart("D"), 0x10u);
  EXPECT_EQ(m.getAllocatedStart("E"), 0x20u);
  // E's own size is 4, but it reports the block size, 0x20 + 4 = 0x24, as A does in the first
  // test.
  EXPECT_EQ(m.getAllocatedSize("E"), 0x24u);
}

TEST(ActRecPlace, ZeroSizeRecordTakesOffsetZeroAndNoRoom) {
  std::list<Memory> banks{bank("gpr0", 0x00, 0x0F)};
  ActRecSet recs = records({{"A", 0x04}, {"Z", 0}});
  NameMap<Memory*> placed;
  std::string error;
  // Everything interferes, yet Z of size 0 still takes offset 0 on top of A.
  ASSERT_TRUE(actrec::placeRecords(recs, banks, [](auto&, auto&) { return true; }, placed, error));
  EXPECT_EQ(banks.front().getAllocatedStart("Z"), 0x00u);
  // Z reports the block's size, not its own 0.
  EXPECT_EQ(banks.front().getAllocatedSize("Z"), 0x04u);
  // 16 locations less the 4-location block.
  EXPECT_EQ(banks.front().largestHole(), 0x0Cu);
}

TEST(ActRecPlace, FullBlockMovesOnToTheNextLargestHole) {
  // Every pair interferes: 0x20 + 0x10 fill gpr1; the next 0x10 goes to gpr0.
  std::list<Memory> banks{bank("gpr0", 0x00, 0x17), bank("gpr1", 0x100, 0x12F),
                          bank("prot", 0x200, 0x2FF, true)};
  // gpr0 holds 0x18, gpr1 0x30. A (0x20) fits only gpr1; C fills it to 0x30; B no longer fits that
  // block, so a new one starts in gpr0 and D follows at 0x10, filling its 0x18.
  ActRecSet recs = records({{"A", 0x20}, {"B", 0x10}, {"C", 0x10}, {"D", 0x08}});
  NameMap<Memory*> placed;
  std::string error;
  ASSERT_TRUE(actrec::placeRecords(recs, banks, [](auto&, auto&) { return true; }, placed, error));
  Memory& gpr0 = banks.front();
  Memory& gpr1 = *std::next(banks.begin());
  EXPECT_EQ(gpr1.getAllocatedStart("A"), 0x100u);
  EXPECT_EQ(gpr1.getAllocatedStart("C"), 0x120u);
  EXPECT_EQ(gpr0.getAllocatedStart("B"), 0x00u);
  EXPECT_EQ(gpr0.getAllocatedStart("D"), 0x10u);
  // placed records the region of each record's own block, here not A's.
  EXPECT_EQ(placed["B"], &gpr0);
  EXPECT_EQ(banks.back().largestHole(), 0x100u);  // PROTECTED: untouched
}

TEST(ActRecPlace, Failures) {
  struct Case {
    const char* name;
    std::list<Memory> banks;
    ActRecSet recs;
    const char* message;
  };
  std::vector<Case> cases;
  // big (0x21) exceeds both 0x20 and 0x10, so the error names it with its length in eight hex
  // digits.
  cases.push_back({"LargestFitsNowhere",
                   {bank("gpr0", 0, 0x1F), bank("gpr1", 0x20, 0x2F)},
                   records({{"big", 0x21}, {"small", 1}}),
                   "section 'big' can not fit the section. Section 'big' length=0x00000021"});
  // PROTECTED regions take none of these records, and the error names the smallest, a, not the
  // first listed.
  cases.push_back({"OnlyProtectedBanksNameTheSmallest",
                   {bank("prot", 0, 0xFF, true)},
                   records({{"b", 2}, {"a", 1}, {"c", 3}}),
                   "section 'a' can not fit the section. Section 'a' length=0x00000001"});
  // a fills all 8 locations; b and c then fit nowhere, and the error names c, the smallest left,
  // rather than the larger b.
  cases.push_back({"RoomRunsOutNamesTheSmallestLeft",
                   {bank("gpr0", 0, 0x07)},
                   records({{"a", 8}, {"b", 4}, {"c", 2}}),
                   "section 'c' can not fit the section. Section 'c' length=0x00000002"});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameMap<Memory*> placed;
    std::string error;
    EXPECT_FALSE(
        actrec::placeRecords(c.recs, c.banks, [](auto&, auto&) { return true; }, placed, error));
    EXPECT_EQ(error, c.message);
  }
}

TEST(ActRecPlace, NoRecordsChangeNothing) {
  std::list<Memory> banks{bank("gpr0", 0, 0x1F)};
  ActRecSet recs;
  NameMap<Memory*> placed;
  std::string error;
  // With nothing to place, the call succeeds, placed stays empty and the region keeps all 0x20
  // locations.
  EXPECT_TRUE(actrec::placeRecords(recs, banks, pairs({}), placed, error));
  EXPECT_TRUE(placed.empty());
  EXPECT_EQ(banks.front().largestHole(), 0x20u);
}

}  // namespace
