// The symbol table: an index from each name to its node; the name-ordered
// outputs (listing, COD tables, cross reference) sort the nodes when they ask.
#include "assembler/SymTab.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>

#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"
#include "objfile/NameOrder.h"

namespace brevik {

namespace {

// The nodes, in blocks of kNodesPerBlock made as they fill; an erased node is
// reused before a new one is made. A node does not move while it lives. A node's
// address is its block's (from a table small enough to stay in the cache) plus
// its place there: a look-up reaches its node with no third load that may miss
// (bench line "macros written out", a look-up or two per name read or defined).
constexpr uint32_t kNodeBlockBits = 6;
constexpr uint32_t kNodesPerBlock = uint32_t(1) << kNodeBlockBits;
std::vector<std::unique_ptr<SymbolNode[]>> gNodeBlocks;
uint32_t gNodeCount = 0;
std::vector<uint32_t> gFreeNodes;

// An open-addressed index over the live nodes (linear probing, at most 3/4 full
// counting the slots of erased nodes): one flat array of eight-byte slots, where a
// node-based map costs an allocation per name and a second cache miss per look-up
// (bench lines "macros and data" and "macros written out" at 1,000,000 lines,
// which fall behind their peer with std::unordered_map).
constexpr uint32_t kEmpty = 0;
constexpr uint32_t kErased = UINT32_MAX;
struct Slot {
  uint32_t Node = kEmpty;  // else the node's number, from 1, or kErased
  uint32_t Hash = 0;
};
std::vector<Slot> gSlots;
size_t gLive = 0;  // slots holding a node
size_t gUsed = 0;  // slots holding a node or kErased

bool Holds(const Slot& slot) { return slot.Node != kEmpty && slot.Node != kErased; }

SymbolNode* NodeAt(uint32_t number) {
  const uint32_t index = number - 1;
  return &gNodeBlocks[index >> kNodeBlockBits][index & (kNodesPerBlock - 1)];
}

// The node's name is `name`: compared in place, as most names are short.
bool NameIs(const SymbolNode& node, std::string_view name) {
  const std::string& own = node.Name;
  if (own.size() != name.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (own[i] != name[i]) return false;
  return true;
}

uint64_t Load8(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

uint64_t Load4(const char* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

// The name's bytes read eight (or four) at a time, the last read overlapping the
// one before where the length asks, and mixed so that the low bits (the slot)
// depend on all of them: inline, where the library's hash is a call per look-up
// and a byte at a time (bench lines "macros and data", three look-ups per name
// read inside a macro, and "macros written out", one or two per line).
uint32_t HashOf(std::string_view name) {
  const char* p = name.data();
  const size_t n = name.size();
  uint64_t h = 0x9e3779b97f4a7c15u * (n + 1);
  auto mix = [&h](uint64_t w) {
    h = (h ^ w) * 0xbf58476d1ce4e5b9u;
    h ^= h >> 31;
  };
  if (n >= 8) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) mix(Load8(p + i));
    if (i < n) mix(Load8(p + n - 8));
  } else if (n >= 4) {
    mix(Load4(p) | Load4(p + n - 4) << 32);
  } else if (n > 0) {
    mix(uint64_t(uint8_t(p[0])) | uint64_t(uint8_t(p[n / 2])) << 8 | uint64_t(uint8_t(p[n - 1])) << 16);
  }
  h *= 0x94d049bb133111ebu;
  return uint32_t(h >> 32);
}

// The nodes' lists of cross-reference lines (SymbolNode::ReferenceList), each in
// the order the references came.
std::vector<std::vector<SymbolReference>> gReferenceLists;

// The lines each node is referenced on already (cross reference).
std::set<std::tuple<const SymbolNode*, uint8_t, int32_t>> gReferencedLines;

// How many names start with "_0": while none does, a reference outside a macro
// needs one look-up instead of two (bench lines "plain code" and "macros written
// out", whose operands are mostly names).
size_t gOuterNames = 0;

bool IsOuterName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' && name[1] == '0';
}

// How many names start with "_" and each number from 1: "_123x" counts for 1, 12
// and 123, any of which a macro expansion may own. While an expansion's number
// counts none, a reference inside it has no local name to look up (bench line
// "macros and data", where most expansions declare no LOCAL). Numbers from
// kCountedPrefixes on are counted together.
constexpr uint64_t kCountedPrefixes = uint64_t(1) << 20;
std::vector<uint32_t> gLocalPrefixes;
size_t gLargePrefixes = 0;

// Counts `name` in (`step` 1) or out (`step` -1).
void CountLocalPrefixes(std::string_view name, int step) {
  if (name.size() < 2 || name[0] != '_' || name[1] < '1' || name[1] > '9') return;
  uint64_t number = 0;
  for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    number = number * 10 + uint64_t(name[i] - '0');
    if (number >= kCountedPrefixes) {
      gLargePrefixes += size_t(step);
      return;
    }
    if (number >= gLocalPrefixes.size()) gLocalPrefixes.resize(size_t(number) + 1);
    gLocalPrefixes[size_t(number)] += uint32_t(step);
  }
}

// Whether some name may start with "_" and `expansion`.
bool MayHoldLocalsOf(int32_t expansion) {
  if (expansion <= 0) return true;
  if (uint64_t(expansion) >= kCountedPrefixes) return gLargePrefixes > 0;
  return size_t(expansion) < gLocalPrefixes.size() && gLocalPrefixes[size_t(expansion)] > 0;
}

// The nodes in name order while the table stays as it is: the listing and the
// COD file's two tables read the same order (bench lines "macros and data").
std::vector<const SymbolNode*> gOrdered;
bool gOrderedValid = false;

// The slot of `name`, or the empty slot where its probe ends.
size_t FindSlot(std::string_view name, uint32_t hash) {
  const size_t mask = gSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = gSlots[i];
    if (slot.Node == kEmpty) return i;
    if (slot.Node != kErased && slot.Hash == hash && NameIs(*NodeAt(slot.Node), name)) return i;
  }
}

SymbolNode* Exact(std::string_view name) {
  if (gSlots.empty()) return nullptr;
  const Slot& slot = gSlots[FindSlot(name, HashOf(name))];
  return slot.Node == kEmpty ? nullptr : NodeAt(slot.Node);
}

// The live nodes placed again in a table at most half full; erased marks go. It
// starts small: each pass walks it whole.
void RebuildSlots() {
  size_t size = 64;
  while (2 * (gLive + 1) > size) size *= 2;
  std::vector<Slot> old(size);
  old.swap(gSlots);
  for (const Slot& slot : old) {
    if (!Holds(slot)) continue;
    size_t i = slot.Hash & (size - 1);
    while (gSlots[i].Node != kEmpty) i = (i + 1) & (size - 1);
    gSlots[i] = slot;
  }
  gUsed = gLive;
}

// The number of a node to fill.
uint32_t NewNode() {
  if (gFreeNodes.empty()) {
    if (gNodeCount % kNodesPerBlock == 0)
      gNodeBlocks.push_back(std::make_unique<SymbolNode[]>(kNodesPerBlock));
    return ++gNodeCount;
  }
  const uint32_t number = gFreeNodes.back();
  gFreeNodes.pop_back();
  return number;
}

// `name` is in no slot.
SymbolNode* Insert(std::string_view name) {
  if (4 * (gUsed + 1) > 3 * gSlots.size()) RebuildSlots();
  const uint32_t hash = HashOf(name);
  const size_t mask = gSlots.size() - 1;
  size_t i = hash & mask;
  while (Holds(gSlots[i])) i = (i + 1) & mask;
  if (gSlots[i].Node == kEmpty) ++gUsed;
  const uint32_t number = NewNode();
  SymbolNode* node = NodeAt(number);
  node->Name = std::string(name);
  gSlots[i] = {number, hash};
  ++gLive;
  if (IsOuterName(name)) ++gOuterNames;
  CountLocalPrefixes(name, 1);
  gOrderedValid = false;
  return node;
}

// Empties the slot of a live node and gives the node back.
void EraseSlot(Slot& slot) {
  SymbolNode* node = NodeAt(slot.Node);
  if (node->ReferenceList != 0) {
    std::vector<SymbolReference>& refs = gReferenceLists[node->ReferenceList - 1];
    for (const SymbolReference& ref : refs) gReferencedLines.erase({node, ref.FileNumber, ref.Line});
    refs.clear();
  }
  if (IsOuterName(node->Name)) --gOuterNames;
  CountLocalPrefixes(node->Name, -1);
  *node = SymbolNode();
  gFreeNodes.push_back(slot.Node);
  slot.Node = kErased;
  --gLive;
  gOrderedValid = false;
}

void Erase(SymbolNode* node) { EraseSlot(gSlots[FindSlot(node->Name, HashOf(node->Name))]); }

// Erases every node `doomed` picks.
template <typename Doomed>
void EraseWhere(Doomed doomed) {
  for (Slot& slot : gSlots)
    if (Holds(slot) && doomed(*NodeAt(slot.Node))) EraseSlot(slot);
}

using KeyedNode = std::pair<uint64_t, const SymbolNode*>;

// Nodes in byte order of their names: by their keys a byte at a time from the
// last (a pass only for a byte in which the keys differ), then each run of equal
// keys by the whole names. A comparison sort of thousands of names mispredicts
// about every other comparison (bench line "macros written out", where the sort
// for the COD tables cost 2% of the run).
void SortByName(std::vector<KeyedNode>& keyed) {
  const auto byName = [](const KeyedNode& a, const KeyedNode& b) {
    return a.first != b.first ? a.first < b.first : a.second->Name < b.second->Name;
  };
  // A few names: the counting passes would cost more than they save.
  if (keyed.size() < 1024) {
    std::sort(keyed.begin(), keyed.end(), byName);
    return;
  }
  std::vector<KeyedNode> spare(keyed.size());
  for (unsigned shift = 0; shift < 64; shift += 8) {
    std::array<size_t, 257> start{};
    for (const KeyedNode& entry : keyed) ++start[((entry.first >> shift) & 0xFF) + 1];
    if (std::find(start.begin(), start.end(), keyed.size()) != start.end()) continue;
    for (size_t byte = 0; byte < 256; ++byte) start[byte + 1] += start[byte];
    for (const KeyedNode& entry : keyed) spare[start[(entry.first >> shift) & 0xFF]++] = entry;
    keyed.swap(spare);
  }
  for (size_t first = 0; first < keyed.size();) {
    size_t end = first + 1;
    while (end < keyed.size() && keyed[end].first == keyed[first].first) ++end;
    if (end - first > 1)
      std::sort(keyed.begin() + ptrdiff_t(first), keyed.begin() + ptrdiff_t(end), byName);
    first = end;
  }
}

// The nodes in byte order of their names.
const std::vector<const SymbolNode*>& OrderedNodes() {
  if (!gOrderedValid) {
    std::vector<KeyedNode> keyed;
    keyed.reserve(gLive);
    for (const Slot& slot : gSlots)
      if (Holds(slot)) keyed.emplace_back(nameOrderKey(NodeAt(slot.Node)->Name), NodeAt(slot.Node));
    SortByName(keyed);
    gOrdered.clear();
    gOrdered.reserve(keyed.size());
    for (const auto& entry : keyed) gOrdered.push_back(entry.second);
    gOrderedValid = true;
  }
  return gOrdered;
}

template <typename Visit>
void ForEachInNameOrder(Visit&& visit) {
  for (const SymbolNode* node : OrderedNodes()) visit(*node);
}

// "_", the number `expansion`, then `name`, cut to kMaxName, written into `key`;
// built on the stack, since every name read inside a macro is looked up so first
// (bench line "macros and data").
std::string_view PrefixedName(int32_t expansion, std::string_view name,
                              std::array<char, kMaxName + 16>& key) {
  key[0] = '_';
  char* end = std::to_chars(key.data() + 1, key.data() + 16, expansion).ptr;
  const size_t room = size_t(key.data() + key.size() - end);
  const size_t take = std::min(name.size(), room);
  std::memcpy(end, name.data(), take);
  const size_t size = size_t(end - key.data()) + take;
  return std::string_view(key.data(), std::min(size, size_t(kMaxName)));
}

// The node a reference to `name` (already cut) stands for: inside a macro its
// local name first, then the "_0" name, then the name itself.
SymbolNode* Resolve(std::string_view name) {
  std::array<char, kMaxName + 16> key;
  if (Pass.MacroDepth > 0) {
    const int32_t expansion = Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber;
    if (MayHoldLocalsOf(expansion))
      if (SymbolNode* node = Exact(PrefixedName(expansion, name, key))) return node;
  }
  if (gOuterNames > 0)
    if (SymbolNode* node = Exact(PrefixedName(0, name, key))) return node;
  return Exact(name);
}

bool IsPrefixedName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' && name[1] >= '0' && name[1] <= '9';
}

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

// Whether references are recorded now (the cross reference of pass two).
bool RecordingReferences() { return !Run.InPassOne && !Options.XrefFileName.empty(); }

// A symbol's reference is recorded once per file and listing line; the first
// mark (definition or use) stays.
void AddReference(SymbolNode& node, int kind) {
  if (!RecordingReferences()) return;
  const uint8_t file = uint8_t(Pass.ListFileNumber);
  const int32_t line = Pass.ListLineNumber;
  if (!gReferencedLines.insert({&node, file, line}).second) return;
  if (node.ReferenceList == 0) {
    gReferenceLists.emplace_back();
    node.ReferenceList = uint32_t(gReferenceLists.size());
  }
  gReferenceLists[node.ReferenceList - 1].push_back({file, kind == 1 ? '*' : '.', line});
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
  SymbolNode* node = Resolve(cut);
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
    node = Insert(cut);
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
  if (!RecordingReferences()) return;
  if (SymbolNode* node = Exact(CutView(given))) AddReference(*node, kind);
}

void RecordNodeReference(SymbolNode& node, int kind) { AddReference(node, kind); }

const std::vector<SymbolReference>& SymbolReferences(const SymbolNode& node) {
  static const std::vector<SymbolReference> kNone;
  return node.ReferenceList == 0 ? kNone : gReferenceLists[node.ReferenceList - 1];
}

std::string RenameMacroLocals(std::string_view text) {
  int32_t depth = Pass.MacroDepth;
  int32_t calling = depth >= 2 ? Pass.MacroStack[size_t(depth - 1)].ExpansionNumber : 0;
  // The prefix, then each name of the text after it in turn.
  std::string local = "_" + std::to_string(calling);
  const size_t prefixSize = local.size();
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\'' || c == '"') {
      size_t end = SkipQuoted(text, i + 1);  // 1-based result
      size_t stop = std::min(end, text.size());
      out.append(text, i, stop - i);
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
    const std::string_view ident(text.data() + start, i - start);
    local.resize(prefixSize);
    local.append(ident);
    const std::string_view localName = CutView(local);
    // Outside a macro the local name starts with "_0": while no name does, it is
    // no symbol; nor inside one whose number starts no name.
    const bool mayExist = calling == 0 ? gOuterNames > 0 : MayHoldLocalsOf(calling);
    SymbolNode* node = mayExist ? Exact(localName) : nullptr;
    if (node != nullptr) {
      AddReference(*node, 2);
      out.append(localName);
      continue;
    }
    // The plain name is looked up for its reference alone.
    if (RecordingReferences())
      if (SymbolNode* plain = Exact(CutView(ident))) AddReference(*plain, 2);
    out.append(ident);
  }
  if (out.size() > size_t(kMaxLine)) {
    ReportError(148);
    out.resize(kMaxLine);
  }
  return out;
}

void PruneSymbolsForPass() {
  // Room for every node at once: the list is then filled without being copied
  // as it grows, and the room never written costs no page.
  gFreeNodes.reserve(gFreeNodes.size() + gLive);
  EraseWhere([](const SymbolNode& node) {
    return node.Type != SymAddress && node.Type != SymConstant && node.Type != SymExtern &&
           node.Type != SymSegment;
  });
}

void RemoveMacroLocalSymbols() {
  if (Pass.ExpansionCounter < 0) return;
  // A name starts with "_" and some number up to the counter exactly when the
  // digit after the "_" is at most the counter (its shortest prefix is the
  // smallest number).
  const char last = char('0' + std::min<int32_t>(Pass.ExpansionCounter, 9));
  // The prefix counts tell whether any such name lives: without one the table
  // is not walked node by node (bench line "macros written out", which invokes
  // no macro and defines thousands of names).
  size_t prefixed = gOuterNames;
  for (size_t digit = 1; digit <= size_t(last - '0') && digit < gLocalPrefixes.size(); ++digit)
    prefixed += gLocalPrefixes[digit];
  if (prefixed == 0) return;
  EraseWhere([last](const SymbolNode& node) {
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
  gLive = 0;
  gUsed = 0;
  gNodeBlocks.clear();
  gNodeCount = 0;
  gFreeNodes.clear();
  gReferencedLines.clear();
  gReferenceLists.clear();
  gOuterNames = 0;
  gLocalPrefixes.clear();
  gLargePrefixes = 0;
  gOrdered.clear();
  gOrderedValid = false;
}

void ForEachSymbol(const std::function<void(const SymbolNode&)>& visit) {
  ForEachInNameOrder(visit);
}

}  // namespace brevik
