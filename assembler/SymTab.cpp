// The symbol table: an index from each name to its node; the name-ordered
// outputs (listing, COD tables, cross reference) sort the nodes when they ask.
#include "assembler/SymTab.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/NameHash.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"
#include "objfile/NameOrder.h"

namespace brevik {

namespace {

// "_", the number `expansion`, then `name`, cut to kMaxName: the name a macro
// expansion's local (or, for 0, an outer name) is defined under.
std::string PrefixedName(int32_t expansion, std::string_view name) {
  std::string prefixed = "_" + std::to_string(expansion);
  prefixed.append(name.substr(0, kMaxName));
  if (prefixed.size() > size_t(kMaxName)) prefixed.resize(kMaxName);
  return prefixed;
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

bool IsOuterName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' && name[1] == '0';
}

}  // namespace

// Counts `name` in (`step` 1) or out (`step` -1).
void SymbolTable::CountPrefixes(std::string_view name, int step) {
  if (IsOuterName(name)) fOuterNames += size_t(step);
  if (name.size() < 2 || name[0] != '_' || name[1] < '1' || name[1] > '9') return;
  uint64_t number = 0;
  for (size_t i = 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    number = number * 10 + uint64_t(name[i] - '0');
    if (number >= kCountedPrefixes) {
      fLargePrefixes += size_t(step);
      return;
    }
    if (number >= fLocalPrefixes.size()) fLocalPrefixes.resize(size_t(number) + 1);
    fLocalPrefixes[size_t(number)] += uint32_t(step);
  }
}

// Whether some name may start with "_" and `expansion`.
bool SymbolTable::MayHoldLocalsOf(int32_t expansion) const {
  if (expansion <= 0) return true;
  if (uint64_t(expansion) >= kCountedPrefixes) return fLargePrefixes > 0;
  return size_t(expansion) < fLocalPrefixes.size() && fLocalPrefixes[size_t(expansion)] > 0;
}

// The slot of `name`, or the empty slot where its probe ends. Inline, as is Exact:
// every name an expression reads or a statement defines is looked up through them.
[[gnu::always_inline]] inline size_t SymbolTable::FindSlot(std::string_view name, uint32_t hash) const {
  const size_t mask = fSlots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = fSlots[i];
    if (slot.Node == kEmpty) return i;
    if (slot.Node != kErased && slot.Hash == hash && NodeAt(slot.Node).Name == name) return i;
  }
}

[[gnu::always_inline]] inline SymbolNode* SymbolTable::Exact(std::string_view name) {
  if (fSlots.empty()) return nullptr;
  const Slot& slot = fSlots[FindSlot(name, NameHash(name))];
  return slot.Node == kEmpty ? nullptr : &NodeAt(slot.Node);
}

// The live nodes placed again in an index at most half full; erased marks go.
void SymbolTable::RebuildSlots() {
  size_t size = 64;
  while (2 * (fLive + 1) > size) size *= 2;
  std::vector<Slot> old(size);
  old.swap(fSlots);
  for (const Slot& slot : old) {
    if (!slot.Holds()) continue;
    size_t i = slot.Hash & (size - 1);
    while (fSlots[i].Node != kEmpty) i = (i + 1) & (size - 1);
    fSlots[i] = slot;
  }
  fUsed = fLive;
}

// A node for `name`, which is in no slot.
SymbolNode* SymbolTable::Insert(std::string_view name) {
  if (4 * (fUsed + 1) > 3 * fSlots.size()) RebuildSlots();
  const uint32_t hash = NameHash(name);
  const size_t mask = fSlots.size() - 1;
  size_t i = hash & mask;
  while (fSlots[i].Holds()) i = (i + 1) & mask;
  if (fSlots[i].Node == kEmpty) ++fUsed;
  uint32_t number;
  if (fFreeNodes.empty()) {
    if (fNodeCount % kBlockNodes == 0) fNodeBlocks.push_back(std::make_unique<SymbolNode[]>(kBlockNodes));
    number = ++fNodeCount;
  } else {
    number = fFreeNodes.back();
    fFreeNodes.pop_back();
  }
  fSlots[i] = {number, hash};
  ++fLive;
  SymbolNode& node = NodeAt(number);
  node.Name = std::string(name);
  CountPrefixes(name, 1);
  return &node;
}

// The node a reference to `name` (already cut) stands for: inside a macro its
// local name first, then the "_0" name, then the name itself.
SymbolNode* SymbolTable::Resolve(std::string_view name) {
  if (Pass.MacroDepth > 0) {
    const int32_t expansion = Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber;
    if (MayHoldLocalsOf(expansion))
      if (SymbolNode* node = Exact(PrefixedName(expansion, name))) return node;
  }
  if (fOuterNames > 0)
    if (SymbolNode* node = Exact(PrefixedName(0, name))) return node;
  return Exact(name);
}

// Empties the slot of a live node and gives the node back.
void SymbolTable::EraseSlot(Slot& slot) {
  SymbolNode& node = NodeAt(slot.Node);
  for (const SymbolReference& ref : node.References)
    fReferencedLines.erase({&node, ref.FileNumber, ref.Line});
  CountPrefixes(node.Name, -1);
  node = SymbolNode();
  fFreeNodes.push_back(slot.Node);
  slot.Node = kErased;
  --fLive;
}

// Erases every node `doomed` picks.
template <typename Doomed>
void SymbolTable::EraseWhere(Doomed doomed) {
  for (Slot& slot : fSlots)
    if (slot.Holds() && doomed(NodeAt(slot.Node))) EraseSlot(slot);
}

bool SymbolTable::KeepsReferences() const { return !Run.InPassOne && !Options.XrefFileName.empty(); }

// A symbol's reference is recorded once per file and listing line; the first
// mark (definition or use) stays.
void SymbolTable::AddReference(SymbolNode& node, int kind) {
  if (!KeepsReferences()) return;
  const uint8_t file = uint8_t(Pass.ListFileNumber);
  const int32_t line = Pass.ListLineNumber;
  if (!fReferencedLines.insert({&node, file, line}).second) return;
  node.References.push_back({file, kind == 1 ? '*' : '.', line});
}

void SymbolTable::RedefineExisting(SymbolNode& node, int type, int32_t value, int32_t objectIndex) {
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

SymbolNode* SymbolTable::LookUp(std::string_view name) { return Resolve(CutView(name)); }

void SymbolTable::Define(const std::string& given, int type, int32_t value) {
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

void SymbolTable::DefineLabelHere(const std::string& name) {
  uint32_t location = Pass.LocationCounter;
  if (Run.Processor.AddressingMode == 1) location /= 2;
  Define(name, SymAddress, int32_t(location));
}

int32_t SymbolTable::Value(const std::string& given) {
  SymbolNode* node = LookUp(given);
  if (!node) {
    ReportError(113, Cut(given));
    return 0;
  }
  AddReference(*node, 2);
  return node->Value;
}

int SymbolTable::Type(const std::string& given) {
  SymbolNode* node = LookUp(given);
  return node ? int(node->Type) : int(SymUnknown);
}

void SymbolTable::Section(const std::string& given, int32_t& section, int32_t& objectIndex) {
  SymbolNode* node = LookUp(given);
  section = node ? node->SectionNumber : -1;
  objectIndex = node ? node->ObjectSymbolIndex : -1;
}

bool SymbolTable::Defined(const std::string& given) {
  SymbolNode* node = Exact(CutView(given));
  if (node) AddReference(*node, 2);
  return node != nullptr;
}

void SymbolTable::Undefine(const std::string& given) {
  if (SymbolNode* node = LookUp(given)) EraseSlot(fSlots[FindSlot(node->Name, NameHash(node->Name))]);
}

void SymbolTable::RecordReference(const std::string& given, int kind) {
  if (!KeepsReferences()) return;
  if (SymbolNode* node = Exact(CutView(given))) AddReference(*node, kind);
}

void SymbolTable::RecordReference(SymbolNode& node, int kind) { AddReference(node, kind); }

std::string SymbolTable::RenameMacroLocals(std::string_view text) {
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
    // Outside a macro the local name starts with "_0".
    const bool mayExist = calling == 0 ? fOuterNames > 0 : MayHoldLocalsOf(calling);
    if (SymbolNode* node = mayExist ? Exact(localName) : nullptr) {
      AddReference(*node, 2);
      out.append(localName);
      continue;
    }
    // The plain name is looked up for its reference alone.
    if (KeepsReferences())
      if (SymbolNode* plain = Exact(CutView(ident))) AddReference(*plain, 2);
    out.append(ident);
  }
  if (out.size() > size_t(kMaxLine)) {
    ReportError(148);
    out.resize(kMaxLine);
  }
  return out;
}

void SymbolTable::PruneForPass() {
  EraseWhere([](const SymbolNode& node) {
    return node.Type != SymAddress && node.Type != SymConstant && node.Type != SymExtern &&
           node.Type != SymSegment;
  });
}

void SymbolTable::RemoveMacroLocals() {
  if (Pass.ExpansionCounter < 0) return;
  // A name starts with "_" and some number up to the counter exactly when the
  // digit after the "_" is at most the counter (its shortest prefix is the
  // smallest number).
  const char last = char('0' + std::min<int32_t>(Pass.ExpansionCounter, 9));
  // The counts of prefixes tell when there is no such name: then the nodes, most
  // of them long out of the cache, are not walked.
  bool any = fOuterNames > 0;
  for (int32_t digit = 1; digit <= last - '0' && !any; ++digit) any = MayHoldLocalsOf(digit);
  if (!any) return;
  EraseWhere([last](const SymbolNode& node) {
    return IsPrefixedName(node.Name) && node.Name[1] <= last;
  });
}

std::vector<const SymbolNode*> SymbolTable::InNameOrder() const {
  // Sorted by each name's first eight bytes as a number, the whole names only
  // where those are equal: most comparisons then read no node.
  using Keyed = std::pair<uint64_t, const SymbolNode*>;
  std::vector<Keyed> keyed;
  keyed.reserve(fLive);
  for (const Slot& slot : fSlots)
    if (slot.Holds()) keyed.emplace_back(nameOrderKey(NodeAt(slot.Node).Name), &NodeAt(slot.Node));
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.first != b.first ? a.first < b.first : a.second->Name < b.second->Name;
  });
  std::vector<const SymbolNode*> ordered;
  ordered.reserve(keyed.size());
  for (const Keyed& entry : keyed) ordered.push_back(entry.second);
  return ordered;
}

void SymbolTable::List() const {
  if (!Lister.ListSymbols) return;
  SetListHeadings("SYMBOL TABLE", "  LABEL" + std::string(27, ' ') + "  VALUE ");
  NewListPage(0);
  uint8_t saved = Pass.ListLineFlags;
  Pass.ListLineFlags = 0x02;
  std::string line;  // one buffer for every line
  for (const SymbolNode* node : InNameOrder()) {
    const std::string& name = node->Name;
    if (node->Type == SymResWord) continue;
    line.assign(name);
    if (line.size() < 34) line.append(34 - line.size(), ' ');
    bool isMacro = node->Type == SymMacroS || node->Type == SymMacroA || node->Type == SymMacroC;
    line += isMacro ? GetDefineText(name) : Hex8(uint32_t(node->Value));
    PutListLine(line);
  }
  Pass.ListLineFlags = saved;
}

namespace {

// The short table: 16-byte records, 32 to a block.
void WriteCodShortSymbols(const std::vector<const SymbolNode*>& ordered) {
  std::array<uint8_t, 512> block{};
  size_t count = 0;
  for (const SymbolNode* node : ordered) {
    const std::string& name = node->Name;
    if (node->Type == SymMacroS || node->Type == SymMacroA || node->Type == SymMacroC ||
        node->Type == SymResWord)
      continue;
    uint8_t* record = block.data() + count * 16;
    const size_t shortSize = std::min<size_t>(name.size(), 12);
    record[0] = uint8_t(shortSize);
    std::memcpy(record + 1, name.data(), shortSize);
    record[13] = node->Type;
    record[14] = uint8_t(uint32_t(node->Value) & 0xFF);
    record[15] = uint8_t((uint32_t(node->Value) >> 8) & 0xFF);
    if (++count == 32) {
      WriteCodSymbolBlock(block.data());
      block.fill(0);
      count = 0;
    }
  }
  if (count > 0) WriteCodSymbolBlock(block.data());
}

// The long table: records of the name's size and 7 bytes, as many as fill a block.
void WriteCodLongSymbols(const std::vector<const SymbolNode*>& ordered) {
  std::array<uint8_t, 512> block{};
  size_t used = 0;
  for (const SymbolNode* node : ordered) {
    const std::string& name = node->Name;
    if ((node->Type >= 62 && node->Type <= 65) || node->Type == 125) continue;
    size_t size = name.size() + 7;
    if (used + size > block.size()) {
      WriteCodLongSymbolBlock(block.data());
      block.fill(0);
      used = 0;
    }
    uint8_t* record = block.data() + used;
    record[0] = uint8_t(name.size());
    std::memcpy(record + 1, name.data(), name.size());
    uint32_t value = uint32_t(node->Value);
    record[name.size() + 1] = node->Type;
    record[name.size() + 2] = 0;
    for (int b = 0; b < 4; ++b) record[name.size() + 3 + size_t(b)] = uint8_t(value >> (24 - 8 * b));
    used += size;
  }
  if (used > 0) WriteCodLongSymbolBlock(block.data());
}

}  // namespace

void SymbolTable::WriteCodSymbols() const {
  const std::vector<const SymbolNode*> ordered = InNameOrder();
  WriteCodShortSymbols(ordered);
  WriteCodLongSymbols(ordered);
}

void SymbolTable::Clear() {
  fNodeBlocks.clear();
  fNodeCount = 0;
  fFreeNodes.clear();
  fSlots.clear();
  fLive = 0;
  fUsed = 0;
  fReferencedLines.clear();
  fOuterNames = 0;
  fLocalPrefixes.clear();
  fLargePrefixes = 0;
}

}  // namespace brevik
