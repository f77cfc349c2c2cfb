/*
 * Walks call graphs keyed by symbol address and packs activation records into the free ranges of
 * memory regions. propagate and reachable read edges through callees, which treats a function with
 * no key as calling nothing. addInterruptEdges adds edges from a snapshot, so the edges it adds
 * are never followed. placeRecords repeatedly takes the region with the largest free range and
 * fills one block there from the last record of the set downwards, each at the offset lowestOffset
 * finds. It then hands the block's offsets to Memory::allocateActRecs and puts the region back
 * with its new largest free range.
 */
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

#include "linker/src/ActRec.h"
#include "objfile/UtMisc.h"

namespace actrec {

namespace {

// Returned by reference for functions without an entry, so reading never inserts into the graph.
const std::set<const syment*> kCallsNothing;

const std::set<const syment*>& callees(const Graph& graph, const syment* f) {
  auto it = graph.find(f);
  return it == graph.end() ? kCallsNothing : it->second;
}

}  // namespace

// An explicit stack: a chain of calls in an object file may be deeper than ours.
void propagate(std::set<const syment*>& visited, const Graph& calls, Graph& graph,
               const syment* root, const syment* target) {
  std::vector<const syment*> pending{root};
  visited.insert(root);
  while (!pending.empty()) {
    const syment* f = pending.back();
    pending.pop_back();
    // graph[f] adds f's entry when missing. Inside addInterruptEdges, graph and calls are
    // different objects, so this insert never changes the set being iterated.
    graph[f].insert(target);
    for (const syment* callee : callees(calls, f))
      if (visited.insert(callee).second) pending.push_back(callee);
  }
}

void addInterruptEdges(Graph& graph, const syment* main, const std::set<const syment*>& level1,
                       const std::set<const syment*>& level2) {
  // A snapshot: edges added from main to level-1 functions are not followed when level-2 edges
  // spread from main.
  const Graph calls = graph;
  auto from = [&](const syment* root, const syment* target) {
    // Each root and target pair gets a fresh visited set, so an earlier pair never cuts a later
    // walk short.
    std::set<const syment*> visited;
    propagate(visited, calls, graph, root, target);
  };
  for (const syment* s : level1) from(main, s);
  for (const syment* t : level2) {
    from(main, t);
    for (const syment* s : level1) from(s, t);
  }
}

std::set<const syment*> reachable(const Graph& graph, const syment* from) {
  std::set<const syment*> seen;
  // Starts from the direct callees, so from joins the result only when some path leads back to it.
  // Both callees calls return the same set, so the iterators match.
  std::vector<const syment*> pending(callees(graph, from).begin(), callees(graph, from).end());
  seen.insert(pending.begin(), pending.end());
  while (!pending.empty()) {
    const syment* f = pending.back();
    pending.pop_back();
    for (const syment* callee : callees(graph, f))
      if (seen.insert(callee).second) pending.push_back(callee);
  }
  return seen;
}

namespace {

using HoleSet = std::multiset<std::pair<Memory*, uint32_t>, pair_less>;

struct Placed {
  std::string name;
  uint32_t offset;
  uint32_t size;
};

// The lowest offset from which size bytes share no location with a placed record
// that interferes with `name`; block is in ascending offset, equal offsets in the
// order they were placed.
uint64_t lowestOffset(const std::vector<Placed>& block, const std::string& name, uint32_t size,
                      const Interferes& interferes) {
  uint64_t offset = 0;
  // A zero-size record goes to offset 0, and zero-size placed records are skipped below.
  if (size == 0) return offset;
  for (bool moved = true; moved;) {
    moved = false;
    for (const Placed& other : block) {
      uint64_t otherEnd = uint64_t{other.offset} + other.size;
      // Half-open overlap test in 64 bits, so offset + size cannot wrap. Example: other at 4 with
      // size 4 ends at 8. A candidate at 6 with size 2 overlaps, since 6 < 8 and 4 < 8. If they
      // interfere, the candidate moves to 8.
      if (other.size == 0 || offset >= otherEnd || other.offset >= offset + size) continue;
      if (!interferes(name, other.name)) continue;
      // After a move the scan restarts from the block's start, because an earlier entry may now
      // overlap. The loop ends because offset only grows.
      offset = otherEnd;
      moved = true;
      break;
    }
  }
  return offset;
}

bool noRoom(const std::string& name, uint32_t size, std::string& error) {
  error = "section '" + name + "' can not fit the section. Section '" + name +
          "' length=" + hexPrint(size, 4);
  return false;
}

}  // namespace

bool placeRecords(ActRecSet& records, std::list<Memory>& regions, const Interferes& interferes,
                  NameMap<Memory*>& placed, std::string& error) {
  HoleSet holes;
  for (Memory& region : regions)
    if (!region.isProtected() && region.largestHole() != 0)
      holes.emplace(&region, region.largestHole());

  while (!records.empty() && !holes.empty()) {
    // The last hole under pair_less, taken as the largest.
    auto hole = std::prev(holes.end());
    Memory* region = hole->first;
    const uint32_t capacity = hole->second;
    std::vector<Placed> block;
    uint32_t used = 0;
    while (!records.empty()) {
      auto record = std::prev(records.end());
      const auto [name, size] = *record;
      uint64_t offset = lowestOffset(block, name, size, interferes);
      // When a record does not fit an empty block of the largest hole, no other hole can hold it,
      // so placement fails at once. Otherwise the block closes and the same record tries the next
      // hole.
      if (offset + size > capacity) {
        if (used == 0) return noRoom(name, size, error);
        break;
      }
      // used is the block's highest end, not a sum, since records share. Example: A of 8 at 0 and
      // B of 4 at 0 that do not interfere give used = 8.
      used = std::max(used, static_cast<uint32_t>(offset + size));
      Placed entry{name, static_cast<uint32_t>(offset), size};
      // upper_bound keeps equal offsets in placement order, which is the order lowestOffset scans.
      auto pos = std::upper_bound(block.begin(), block.end(), entry,
                                  [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
      block.insert(pos, entry);
      records.erase(record);
    }
    ActRecSet offsets;
    for (const Placed& entry : block) {
      offsets.emplace(entry.name, entry.offset);
      placed[entry.name] = region;
    }
    // One allocation of used bytes per block. The hole is then replaced by the region's new
    // largest free range, if any, so the region can take another block.
    region->allocateActRecs(offsets, used);
    holes.erase(hole);
    if (region->largestHole() != 0) holes.emplace(region, region->largestHole());
  }
  if (records.empty()) return true;
  // Holes ran out first: the record named is the first one left in the set.
  return noRoom(records.begin()->first, records.begin()->second, error);
}

}  // namespace actrec
