#include "assembler/SymTab.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

// The nodes live in chunks that never move, so a node's address holds while it
// lives; erased nodes are reused before a new one is made.
constexpr size_t kChunkNodes = 256;
std::vector<std::unique_ptr<SymbolNode[]>> gChunks;
size_t gChunkUsed = kChunkNodes;
// Reused from the back: the lowest-numbered last, so that names made again
// take their nodes in about the order they had.
std::vector<SymbolNode*> gFreeNodes;
uint32_t gNodesMade = 0;
// The number of the node the last look-up found, and how many after and before
// it a look-up tries first (before it: a label just defined and then used, as
// a loop's branch back is).
uint32_t gLastFound = 0;
constexpr uint32_t kLookAhead = 4;
constexpr uint32_t kLookBehind = 2;

// A node found or made through the index moves the place on only when it lies a
// little ahead: the names every part of a program uses (made early) and forward
// references to far labels would otherwise lose the place for the names that
// follow.
constexpr uint32_t kCatchUp = 1024;
[[gnu::always_inline]] inline void FollowOrder(uint32_t number) {
  if (number > gLastFound && number - gLastFound <= kCatchUp) gLastFound = number;
}

// The references of node number n at n - 1, kept beside the nodes (only a cross
// reference fills them) so that a node stays small.
struct NodeReferences {
  std::vector<SymbolReference> List;
  // For a symbol referenced often: per source file, one bit for each listing line
  // already among its references, so that a new reference needs no search.
  std::unique_ptr<std::vector<std::pair<uint8_t, std::vector<uint64_t>>>> Lines;
};
std::vector<NodeReferences> gReferences;

// Node `number` (from 1).
[[gnu::always_inline]] inline SymbolNode* NodeAt(uint32_t number) {
  return &gChunks[(number - 1) / kChunkNodes][(number - 1) % kChunkNodes];
}

// Visits every node in the order they were made: one pass over the chunks, each
// node touched once, rather than the index's scattered order.
template <typename Visit>
void ForEachNode(Visit visit) {
  for (size_t c = 0; c < gChunks.size(); ++c) {
    const size_t used = c + 1 == gChunks.size() ? gChunkUsed : kChunkNodes;
    SymbolNode* chunk = gChunks[c].get();
    for (size_t i = 0; i < used; ++i) visit(chunk[i]);
  }
}

template <typename Visit>
void ForEachLiveNode(Visit visit) {
  ForEachNode([&visit](SymbolNode& node) {
    if (node.Live) visit(node);
  });
}

// An open-addressed hash index over the live nodes (linear probing, at most 3/4
// full: eight slots share a cache line, so a probe stays short in memory). A slot
// is eight bytes (node number and hash), so that more of the index stays in the
// caches on a large program. Order by name is worked out only where it is needed:
// the listing, the COD tables and the cross reference ask for it once, at the end.
struct Slot {
  uint32_t Node = 0;  // 0: empty
  uint32_t Hash = 0;
};
std::vector<Slot> gSlots;
// A byte per slot beside the index: 0 for an empty slot, else the top bits of
// its hash (which its place does not give). A probe reads a slot only where the
// byte agrees, so a name not made yet, most of pass one's look-ups, costs a read
// of these bytes alone: an eighth of the slots' size, they stay in the caches
// on programs whose slots do not.
std::vector<uint8_t> gTags;
size_t gLive = 0;

// Every name but labels, constants, externals and sections goes between passes
// (the variables), and the next pass makes most of them again in the same order.
// Their nodes sleep meanwhile: out of the table, but with their names and their
// places in the index, so that making a name again wakes the node a look-up meets
// in making order, without a search of the index (whose slots, on a large
// program, are mostly out of the caches). Only its own name wakes a node, and a
// name has at most one node in the index, awake or asleep.
size_t gSleeping = 0;
// The sleeping node named as the last look-up asked, when it found none awake.
SymbolNode* gSleeperFound = nullptr;

// Names that start with "_" and a digit: the only ones a macro-local or "_0"
// look-up can find. While there are none, a reference needs one look-up; while
// no name starts with "_0", the outer look-up is left out.
size_t gPrefixedNames = 0;
size_t gOuterNames = 0;
// Counts every change of the table's membership; the name-ordered list below
// holds only while it stays the same.
uint64_t gGeneration = 0;
std::vector<SymbolNode*> gOrdered;
uint64_t gOrderedGeneration = ~uint64_t(0);

// Names are at most kMaxName bytes: eight at a time, then the tail in at most
// three loads.
[[gnu::always_inline]] inline uint32_t HashName(std::string_view name) {
  const char* p = name.data();
  size_t n = name.size();
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  for (; n >= 8; n -= 8, p += 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  uint64_t tail = 0;
  if (n & 4) {
    uint32_t word;
    std::memcpy(&word, p, 4);
    tail = word;
    p += 4;
  }
  if (n & 2) {
    uint16_t word;
    std::memcpy(&word, p, 2);
    tail = tail << 16 | word;
    p += 2;
  }
  if (n & 1) tail = tail << 8 | uint8_t(*p);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return uint32_t(h >> 32);
}

bool IsPrefixedName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' && name[1] >= '0' && name[1] <= '9';
}

bool IsOuterName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' && name[1] == '0';
}

size_t SlotMask() { return gSlots.size() - 1; }

[[gnu::always_inline]] inline uint8_t TagOf(uint32_t hash) {
  const uint8_t tag = uint8_t(hash >> 24);
  return tag != 0 ? tag : 1;
}

// One word of each name compared; both move past it.
template <typename Word>
[[gnu::always_inline]] inline bool SameWord(const char*& a, const char*& b) {
  Word x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  a += sizeof x;
  b += sizeof y;
  return x == y;
}

// Compared in place, eight bytes at a time: names are short, and a call to the
// library's compare would cost more than the compare.
[[gnu::always_inline]] inline bool SameName(const std::string& stored, std::string_view name) {
  size_t n = name.size();
  if (stored.size() != n) return false;
  const char* a = stored.data();
  const char* b = name.data();
  for (; n >= 8; n -= 8)
    if (!SameWord<uint64_t>(a, b)) return false;
  if ((n & 4) && !SameWord<uint32_t>(a, b)) return false;
  if ((n & 2) && !SameWord<uint16_t>(a, b)) return false;
  return (n & 1) == 0 || *a == *b;
}

// `hash` is HashName(name).
SymbolNode* Exact(std::string_view name, uint32_t hash) {
  gSleeperFound = nullptr;
  if (gLive == 0 && gSleeping == 0) return nullptr;
  // A later pass meets the names in about the order the first made them: the
  // nodes about the last one found (those after it first) are tried before the
  // index, whose slots on a large program are mostly out of the caches while the
  // nodes come in order.
  const uint32_t first = std::max<uint32_t>(gLastFound, 1);
  const uint32_t last = std::min(gLastFound + kLookAhead, gNodesMade);
  const uint32_t back = first > kLookBehind ? first - kLookBehind : 1;
  auto holds = [&](uint32_t n) {
    const SymbolNode* node = NodeAt(n);
    return node->Hash == hash && (node->Live || node->Asleep) && SameName(node->Name, name);
  };
  // The node awake, or null with the sleeper noted.
  auto found = [](uint32_t n) -> SymbolNode* {
    gLastFound = n;
    SymbolNode* node = NodeAt(n);
    if (node->Live) return node;
    gSleeperFound = node;
    return nullptr;
  };
  for (uint32_t n = first; n <= last; ++n)
    if (holds(n)) return found(n);
  for (uint32_t n = back; n < first; ++n)
    if (holds(n)) return found(n);
  const Slot* slots = gSlots.data();
  const uint8_t* tags = gTags.data();
  const uint8_t tag = TagOf(hash);
  const size_t mask = gSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (!tags[i]) return nullptr;
    if (tags[i] != tag) continue;
    const Slot& slot = slots[i];
    if (slot.Hash == hash) {
      SymbolNode* node = NodeAt(slot.Node);
      if (SameName(node->Name, name)) {
        FollowOrder(slot.Node);
        if (node->Live) return node;
        gSleeperFound = node;
        return nullptr;
      }
    }
  }
}

SymbolNode* Exact(std::string_view name) { return Exact(name, HashName(name)); }

void PlaceInSlots(uint32_t number, uint32_t hash) {
  size_t i = hash & SlotMask();
  while (gTags[i]) i = (i + 1) & SlotMask();
  gSlots[i] = {number, hash};
  gTags[i] = TagOf(hash);
}

void GrowSlots() {
  std::vector<Slot> old(gSlots.empty() ? 1024 : gSlots.size() * 2);
  old.swap(gSlots);
  gTags.assign(gSlots.size(), 0);
  for (const Slot& slot : old)
    if (slot.Node) PlaceInSlots(slot.Node, slot.Hash);
}

SymbolNode* NewNode() {
  if (!gFreeNodes.empty()) {
    SymbolNode* node = gFreeNodes.back();
    gFreeNodes.pop_back();
    return node;
  }
  if (gChunkUsed == kChunkNodes) {
    gChunks.push_back(std::make_unique<SymbolNode[]>(kChunkNodes));
    gChunkUsed = 0;
  }
  SymbolNode* node = &gChunks.back()[gChunkUsed++];
  node->Number = ++gNodesMade;
  return node;
}

void CountIn(std::string_view name) {
  ++gGeneration;
  if (IsPrefixedName(name)) ++gPrefixedNames;
  if (IsOuterName(name)) ++gOuterNames;
  ++gLive;
}

// Takes a live node out of the counts and clears it, its number kept.
void CountOutAndClear(SymbolNode* node) {
  ++gGeneration;
  if (IsPrefixedName(node->Name)) --gPrefixedNames;
  if (IsOuterName(node->Name)) --gOuterNames;
  --gLive;
  const uint32_t number = node->Number;
  *node = SymbolNode();
  node->Number = number;
  if (number - 1u < gReferences.size()) gReferences[number - 1] = NodeReferences();
}

// The counts and the node's storage; the index is the caller's.
void ReleaseNode(SymbolNode* node) {
  CountOutAndClear(node);
  gFreeNodes.push_back(node);
}

// A live node left in the index with its name only (see gSleeping).
void PutToSleep(SymbolNode* node) {
  std::string name = std::move(node->Name);
  const uint32_t hash = node->Hash;
  CountOutAndClear(node);
  node->Name = std::move(name);
  node->Hash = hash;
  node->Asleep = true;
  ++gSleeping;
}

SymbolNode* Wake(SymbolNode* node) {
  node->Asleep = false;
  node->Live = true;
  --gSleeping;
  CountIn(node->Name);
  FollowOrder(node->Number);
  return node;
}

void Erase(SymbolNode* node) {
  size_t i = node->Hash & SlotMask();
  while (gSlots[i].Node != node->Number) i = (i + 1) & SlotMask();
  // Moves back every later entry of the run that may sit in the hole, so that a
  // probe never stops short of its entry.
  for (size_t j = i;;) {
    j = (j + 1) & SlotMask();
    if (!gSlots[j].Node) break;
    size_t home = gSlots[j].Hash & SlotMask();
    bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    gSlots[i] = gSlots[j];
    gTags[i] = gTags[j];
    i = j;
  }
  gSlots[i] = Slot();
  gTags[i] = 0;
  ReleaseNode(node);
}

// `hash` is HashName(name). A name no node holds awake: its sleeping node wakes,
// or a node is made.
SymbolNode* Insert(std::string_view name, uint32_t hash) {
  // Most often the look-up that just failed met the sleeper.
  if (SymbolNode* sleeper = gSleeperFound;
      sleeper && sleeper->Asleep && sleeper->Hash == hash && SameName(sleeper->Name, name))
    return Wake(sleeper);
  if (4 * (gLive + gSleeping + 1) > 3 * gSlots.size()) GrowSlots();
  // The name's run in the index, up to its first free slot, may hold its sleeper.
  const uint8_t tag = TagOf(hash);
  size_t i = hash & SlotMask();
  for (; gTags[i]; i = (i + 1) & SlotMask()) {
    if (gTags[i] != tag || gSlots[i].Hash != hash) continue;
    SymbolNode* held = NodeAt(gSlots[i].Node);
    if (held->Asleep && SameName(held->Name, name)) return Wake(held);
  }
  SymbolNode* node = NewNode();
  node->Name = std::string(name);  // built, not assigned: a short name costs no capacity checks
  node->Live = true;
  node->Hash = hash;
  gSlots[i] = {node->Number, hash};
  gTags[i] = tag;
  FollowOrder(node->Number);
  CountIn(name);
  return node;
}

// The first eight bytes of a name, zero-padded, as a number: numbers that differ
// order their names as the bytes do, so most compares of the sort are one.
uint64_t OrderKey(const std::string& name) {
  const size_t n = std::min<size_t>(name.size(), 8);
  uint64_t key = 0;
  for (size_t i = 0; i < n; ++i) key |= uint64_t(uint8_t(name[i])) << (56 - 8 * i);
  return key;
}

using KeyedNode = std::pair<uint64_t, SymbolNode*>;

// Orders by key: a radix sort a byte at a time from the lowest, each pass stable,
// so the time grows with the count alone (a compare sort's n log n showed on
// programs of a million lines). Bytes that every key shares take no pass.
void SortByKey(std::vector<KeyedNode>& keyed) {
  const size_t n = keyed.size();
  if (n < 1024) {
    std::sort(keyed.begin(), keyed.end(),
              [](const KeyedNode& a, const KeyedNode& b) { return a.first < b.first; });
    return;
  }
  std::vector<KeyedNode> other(n);
  for (int shift = 0; shift < 64; shift += 8) {
    size_t counts[256] = {};
    for (const KeyedNode& entry : keyed) ++counts[(entry.first >> shift) & 0xFF];
    if (counts[(keyed[0].first >> shift) & 0xFF] == n) continue;
    size_t at = 0;
    for (size_t& count : counts) {
      const size_t here = count;
      count = at;
      at += here;
    }
    for (const KeyedNode& entry : keyed) other[counts[(entry.first >> shift) & 0xFF]++] = entry;
    keyed.swap(other);
  }
}

// Sorts on the keys alone, then puts names whose keys are equal (the same first
// eight bytes) in order by their whole name.
void SortByName(std::vector<KeyedNode>& keyed) {
  SortByKey(keyed);
  const size_t n = keyed.size();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && keyed[j].first == keyed[i].first) ++j;
    if (j - i > 1)
      std::sort(keyed.begin() + ptrdiff_t(i), keyed.begin() + ptrdiff_t(j),
                [](const KeyedNode& a, const KeyedNode& b) { return a.second->Name < b.second->Name; });
    i = j;
  }
}

// The live nodes in byte order of their names.
const std::vector<SymbolNode*>& OrderedNodes() {
  if (gOrderedGeneration != gGeneration) {
    std::vector<KeyedNode> keyed;
    keyed.reserve(gLive);
    ForEachLiveNode([&keyed](SymbolNode& node) { keyed.emplace_back(OrderKey(node.Name), &node); });
    SortByName(keyed);
    gOrdered.clear();
    gOrdered.reserve(keyed.size());
    for (const KeyedNode& entry : keyed) gOrdered.push_back(entry.second);
    gOrderedGeneration = gGeneration;
  }
  return gOrdered;
}

// Visits the live nodes in name order. They lie in making order, so on a large
// program each is a cache miss: the nodes some places ahead are fetched early.
template <typename Visit>
void ForEachInNameOrder(Visit&& visit) {
  const std::vector<SymbolNode*>& nodes = OrderedNodes();
  constexpr size_t kAhead = 16;
  const size_t n = nodes.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) {
      // Both ends: a node may straddle two cache lines.
      __builtin_prefetch(nodes[i + kAhead]);
      __builtin_prefetch(reinterpret_cast<const char*>(nodes[i + kAhead]) + sizeof(SymbolNode) - 1);
    }
    visit(*nodes[i]);
  }
}

// `prefix` then `name`, cut to kMaxName, in `key`; the view of it.
std::string_view PrefixedKey(char (&key)[kMaxName], std::string_view prefix, std::string_view name) {
  const size_t head = std::min(prefix.size(), size_t(kMaxName));
  std::memcpy(key, prefix.data(), head);
  const size_t tail = std::min(name.size(), size_t(kMaxName) - head);
  std::memcpy(key + head, name.data(), tail);
  return std::string_view(key, head + tail);
}

// Inside a macro, its local name first; then, while any name starts with "_0",
// the "_0" name; then the name itself.
[[gnu::noinline]] SymbolNode* ResolvePrefixed(std::string_view name, uint32_t hash) {
  char key[kMaxName];
  if (Pass.MacroDepth > 0) {
    char digits[16];
    digits[0] = '_';
    auto [end, error] = std::to_chars(
        digits + 1, digits + sizeof digits, Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber);
    (void)error;
    if (SymbolNode* node = Exact(PrefixedKey(key, std::string_view(digits, size_t(end - digits)), name)))
      return node;
  }
  if (gOuterNames > 0) {
    if (SymbolNode* node = Exact(PrefixedKey(key, "_0", name))) return node;
  }
  return Exact(name, hash);
}

// The look-up every reference makes; `name` is already cut, `hash` is its
// HashName. While no name starts with "_" and a digit, or outside macros while
// none starts with "_0", it is one probe.
inline SymbolNode* Resolve(std::string_view name, uint32_t hash) {
  if (gPrefixedNames == 0 || (Pass.MacroDepth <= 0 && gOuterNames == 0)) return Exact(name, hash);
  return ResolvePrefixed(name, hash);
}

inline SymbolNode* Resolve(std::string_view name) { return Resolve(name, HashName(name)); }

std::string_view CutView(std::string_view name) { return name.substr(0, kMaxName); }

std::string Cut(const std::string& name) { return name.substr(0, kMaxName); }

bool IsObjectSymbolType(int type) {
  return type == SymAddress || type == SymExtern || type == SymSegment;
}

bool IsSectionOperandSymbol(std::string_view name, int type) {
  return type == SymExtern && !name.empty() && name[0] == '.';
}

std::string DuplicateText(const std::string& name) {
  return "\"" + name + "\" or redefining symbol that cannot be redefined";
}

// Up to this many references of a symbol are searched for one on the same line;
// from then on the symbol keeps one bit per file and listing line.
constexpr size_t kSearchedReferences = 16;
constexpr size_t kLineBitWords = 65536 / 64;
static_assert(std::is_same_v<decltype(PassState::ListLineNumber), uint16_t>,
              "one bit per listing line number");

// Sets the bit of `line` in `file` for `refs`; false when it was set already.
bool MarkReferencedLine(NodeReferences& refs, uint8_t file, int32_t line) {
  std::vector<uint64_t>* bits = nullptr;
  for (auto& [number, words] : *refs.Lines)
    if (number == file) bits = &words;
  if (!bits) bits = &refs.Lines->emplace_back(file, std::vector<uint64_t>(kLineBitWords)).second;
  uint64_t& word = (*bits)[size_t(line) / 64];
  const uint64_t bit = uint64_t(1) << (size_t(line) % 64);
  if (word & bit) return false;
  word |= bit;
  return true;
}

// A symbol's reference is recorded once per file and listing line; the first
// mark (definition or use) stays.
void AddReference(SymbolNode& node, int kind) {
  if (Run.InPassOne || Options.XrefFileName.empty()) return;
  uint8_t file = uint8_t(Pass.ListFileNumber);
  int32_t line = Pass.ListLineNumber;
  const SymbolReference added{file, kind == 1 ? '*' : '.', line};
  if (gReferences.size() < node.Number) gReferences.resize(gNodesMade);
  NodeReferences& refs = gReferences[node.Number - 1];
  if (refs.Lines) {
    if (MarkReferencedLine(refs, file, line)) refs.List.push_back(added);
    return;
  }
  for (const SymbolReference& ref : refs.List)
    if (ref.FileNumber == file && ref.Line == line) return;
  refs.List.push_back(added);
  if (refs.List.size() == kSearchedReferences) {
    refs.Lines = std::make_unique<std::vector<std::pair<uint8_t, std::vector<uint64_t>>>>();
    for (const SymbolReference& ref : refs.List) MarkReferencedLine(refs, ref.FileNumber, ref.Line);
  }
}

void RedefineExisting(SymbolNode& node, int type, int32_t value, int32_t objectIndex) {
  if ((node.Type == SymExtern && type != SymExtern) ||
      (node.Type == SymConstant && type != SymGlobal && node.Value != value)) {
    ReportError(115, DuplicateText(node.Name));
    return;
  }
  if (type == SymGlobal) {
    if (node.Type == SymAddress) MakeSymbolGlobal(node.ObjectSymbolIndex);
    else ReportError(156, node.Name);
    return;
  }
  if (node.Type != SymAddress) {
    if (node.Type == SymLocal && type == SymAddress && objectIndex >= 0)
      node.ObjectSymbolIndex = objectIndex;
    node.Type = uint8_t(type);
    node.Value = value;
    return;
  }
  if (node.Value != value && !(type == SymLocal && value == 0)) ReportError(116, node.Name);
}

// Erases every node `doomed` picks (the index cannot be walked while it changes).
// When many go (the variables between passes), the index is rebuilt from the
// others instead: one placement each rather than a search and a gap closing per
// erased node. Nodes are visited in the order they were made.
template <typename Doomed>
void DeleteWhere(Doomed doomed) {
  std::vector<SymbolNode*> nodes;
  ForEachLiveNode([&](SymbolNode& node) {
    if (doomed(node)) nodes.push_back(&node);
  });
  if (nodes.size() * 4 < gLive) {
    for (SymbolNode* node : nodes) Erase(node);
    return;
  }
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) ReleaseNode(*node);
  std::fill(gSlots.begin(), gSlots.end(), Slot());
  std::fill(gTags.begin(), gTags.end(), uint8_t(0));
  ForEachNode([](SymbolNode& node) {
    if (node.Live || node.Asleep) PlaceInSlots(node.Number, node.Hash);
  });
}

}  // namespace

SymbolNode* LookUpSymbol(std::string_view name) { return Resolve(CutView(name)); }

void DefineSymbol(const std::string& given, int type, int32_t value) {
  bool segmentName = type == SymSegment && (given == ".text" || given == ".idata" ||
                                            given == ".udata" || given == ".udata_shared");
  bool checkMnemonics = type != SymMacroS && type != SymMacroC;
  if (!segmentName && !IsValidSymbolName(given, kMaxName, checkMnemonics)) {
    ReportError(121, given);
    return;
  }
  std::string_view cut = CutView(given);
  const uint32_t hash = HashName(cut);
  SymbolNode* node = Resolve(cut, hash);
  int32_t objectIndex = -1;
  if (Options.ObjectMode && IsObjectSymbolType(type)) {
    if (Run.InPassOne) {
      std::string_view name = node ? std::string_view(node->Name) : cut;
      if (!(node && IsSectionOperandSymbol(name, type)))
        objectIndex = AddObjectSymbol(std::string(name), type, value);
    } else if (type == SymAddress && !CurrentSection.Open) {
      ReportError(150);
    }
  }
  if (node) {
    RedefineExisting(*node, type, value, objectIndex);
  } else if (type == SymGlobal) {
    ReportError(113, std::string(cut));
    return;
  } else {
    node = Insert(cut, hash);
    node->Type = uint8_t(type);
    node->Value = value;
    if (Options.ObjectMode && Run.InPassOne && IsObjectSymbolType(type)) {
      node->SectionNumber = CurrentSection.Open ? CurrentSection.Number : 0;
      node->ObjectSymbolIndex = objectIndex;
    }
  }
  AddReference(*node, 1);
}

void DefineLabelHere(const std::string& name) {
  uint32_t location = Pass.LocationCounter;
  if (Run.Processor.AddressingMode == 1) location /= 2;
  DefineSymbol(name, SymAddress, int32_t(location));
}

int32_t GetSymbolValue(const std::string& given) {
  SymbolNode* node = LookUpSymbol(given);
  if (!node) {
    ReportError(113, Cut(given));
    return 0;
  }
  AddReference(*node, 2);
  return node->Value;
}

int GetSymbolType(const std::string& given) {
  SymbolNode* node = LookUpSymbol(given);
  return node ? int(node->Type) : int(SymUnknown);
}

void GetSymbolSection(const std::string& given, int32_t& section, int32_t& objectIndex) {
  SymbolNode* node = LookUpSymbol(given);
  section = node ? node->SectionNumber : -1;
  objectIndex = node ? node->ObjectSymbolIndex : -1;
}

bool SymbolDefined(const std::string& given) {
  SymbolNode* node = Exact(CutView(given));
  if (node) AddReference(*node, 2);
  return node != nullptr;
}

void UndefineSymbol(const std::string& given) {
  if (SymbolNode* node = LookUpSymbol(given)) Erase(node);
}

void RecordReference(const std::string& given, int kind) {
  if (Run.InPassOne || Options.XrefFileName.empty()) return;
  if (SymbolNode* node = Exact(CutView(given))) AddReference(*node, kind);
}

void RecordNodeReference(SymbolNode& node, int kind) { AddReference(node, kind); }

const std::vector<SymbolReference>& SymbolReferences(const SymbolNode& node) {
  static const std::vector<SymbolReference> kNone;
  return node.Number - 1u < gReferences.size() ? gReferences[node.Number - 1].List : kNone;
}

std::string RenameMacroLocals(const std::string& text) {
  int32_t depth = Pass.MacroDepth;
  int32_t calling = depth >= 2 ? Pass.MacroStack[size_t(depth - 1)].ExpansionNumber : 0;
  std::string prefix = "_" + std::to_string(calling);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\'' || c == '"') {
      size_t end = SkipQuoted(text, i + 1);  // 1-based result
      size_t stop = std::min(end, text.size());
      out += text.substr(i, stop - i);
      i = stop;
      continue;
    }
    if (!IsIdentStart(c)) {
      out += c;
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && IsIdentChar(text[i])) ++i;
    std::string ident = text.substr(start, i - start);
    std::string local = Cut(prefix + ident);
    if (SymbolNode* node = Exact(local)) {
      AddReference(*node, 2);
      ident = local;
    } else if (SymbolNode* plain = Exact(CutView(ident))) {
      AddReference(*plain, 2);
    }
    out += ident;
  }
  if (out.size() > size_t(kMaxLine)) {
    ReportError(148);
    out.resize(kMaxLine);
  }
  return out;
}

void PruneSymbolsForPass() {
  gLastFound = 0;  // the next pass starts again from the first names made
  ForEachLiveNode([](SymbolNode& node) {
    if (node.Type != SymAddress && node.Type != SymConstant && node.Type != SymExtern &&
        node.Type != SymSegment)
      PutToSleep(&node);
  });
}

void RemoveMacroLocalSymbols() {
  if (Pass.ExpansionCounter < 0) return;
  // A name starts with "_" and some number up to the counter exactly when the
  // digit after the "_" is at most the counter (its shortest prefix is the
  // smallest number).
  if (gPrefixedNames == 0) return;
  const char last = char('0' + std::min<int32_t>(Pass.ExpansionCounter, 9));
  DeleteWhere([last](const SymbolNode& node) {
    return IsPrefixedName(node.Name) && node.Name[1] <= last;
  });
}

void ListSymbolTable() {
  if (!Lister.ListSymbols) return;
  SetListHeadings("SYMBOL TABLE", "  LABEL" + std::string(27, ' ') + "  VALUE ");
  NewListPage(0);
  uint8_t saved = Pass.ListLineFlags;
  Pass.ListLineFlags = 0x02;
  std::string line;  // one buffer for every line
  ForEachInNameOrder([&line](const SymbolNode& node) {
    const std::string& name = node.Name;
    if (node.Type == SymResWord) return;
    line.assign(name);
    if (line.size() < 34) line.append(34 - line.size(), ' ');
    bool isMacro = node.Type == SymMacroS || node.Type == SymMacroA || node.Type == SymMacroC;
    line += isMacro ? GetDefineText(name) : Hex8(uint32_t(node.Value));
    PutListLine(line);
  });
  Pass.ListLineFlags = saved;
}

void WriteCodShortSymbols() {
  std::array<uint8_t, 512> block{};
  size_t count = 0;
  ForEachInNameOrder([&](const SymbolNode& node) {
    const std::string& name = node.Name;
    if (node.Type == SymMacroS || node.Type == SymMacroA || node.Type == SymMacroC ||
        node.Type == SymResWord)
      return;
    uint8_t* record = block.data() + count * 16;
    const size_t shortSize = std::min<size_t>(name.size(), 12);
    record[0] = uint8_t(shortSize);
    std::memcpy(record + 1, name.data(), shortSize);
    record[13] = node.Type;
    record[14] = uint8_t(uint32_t(node.Value) & 0xFF);
    record[15] = uint8_t((uint32_t(node.Value) >> 8) & 0xFF);
    if (++count == 32) {
      WriteCodSymbolBlock(block.data());
      block.fill(0);
      count = 0;
    }
  });
  if (count > 0) WriteCodSymbolBlock(block.data());
}

void WriteCodLongSymbols() {
  std::array<uint8_t, 512> block{};
  size_t used = 0;
  ForEachInNameOrder([&](const SymbolNode& node) {
    const std::string& name = node.Name;
    if ((node.Type >= 62 && node.Type <= 65) || node.Type == 125) return;
    size_t size = name.size() + 7;
    if (used + size > block.size()) {
      WriteCodLongSymbolBlock(block.data());
      block.fill(0);
      used = 0;
    }
    uint8_t* record = block.data() + used;
    record[0] = uint8_t(name.size());
    std::memcpy(record + 1, name.data(), name.size());
    uint32_t value = uint32_t(node.Value);
    record[name.size() + 1] = node.Type;
    record[name.size() + 2] = 0;
    for (int b = 0; b < 4; ++b) record[name.size() + 3 + size_t(b)] = uint8_t(value >> (24 - 8 * b));
    used += size;
  });
  if (used > 0) WriteCodLongSymbolBlock(block.data());
}

void FreeSymbolTable() {
  gSlots.clear();
  gTags.clear();
  gLive = 0;
  gSleeping = 0;
  gSleeperFound = nullptr;
  gFreeNodes.clear();
  gLastFound = 0;
  gChunks.clear();
  gChunkUsed = kChunkNodes;
  gNodesMade = 0;
  gReferences.clear();
  gPrefixedNames = 0;
  gOuterNames = 0;
  ++gGeneration;
  gOrdered.clear();
}

void ForEachSymbol(const std::function<void(const SymbolNode&)>& visit) {
  ForEachInNameOrder(visit);
}

}  // namespace brevik
