#include "assembler/SymTab.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>
#include <unordered_map>

#include "assembler/CodWriter.h"
#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/Macro.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"

namespace brevik {

namespace {

// Ordered by the exact name in byte order, as the listing and the COD tables need.
std::map<std::string, SymbolNode> gSymbols;
// The same nodes by hash for look-ups (a reference looks up two or three names);
// the keys view the map's own keys, which stay put while their node lives.
std::unordered_map<std::string_view, SymbolNode*> gIndex;

// Names that start with "_" and a digit: the only ones a macro-local or "_0"
// look-up can find. While there are none, a reference needs one look-up.
size_t gPrefixedNames = 0;
// Counts every change of the table's membership; the look-up memo below holds
// only while it stays the same.
uint64_t gGeneration = 0;

// The last name FindSymbol resolved: an operand asks for a symbol's value, type
// and section one after the other.
struct LookupMemo {
  std::string Given;
  int32_t Expansion = -1;
  uint64_t Generation = 0;
  std::string Resolved;
  SymbolNode* Node = nullptr;
  bool Valid = false;
};
LookupMemo gMemo;

std::string Cut(const std::string& name) { return name.substr(0, kMaxName); }

bool IsPrefixedName(std::string_view name) {
  return name.size() >= 2 && name[0] == '_' && name[1] >= '0' && name[1] <= '9';
}

SymbolNode* Exact(std::string_view name) {
  auto it = gIndex.find(name);
  return it == gIndex.end() ? nullptr : it->second;
}

using SymbolIter = std::map<std::string, SymbolNode>::iterator;

SymbolIter Erase(SymbolIter it) {
  ++gGeneration;
  if (IsPrefixedName(it->first)) --gPrefixedNames;
  gIndex.erase(std::string_view(it->first));
  return gSymbols.erase(it);
}

SymbolNode* Insert(const std::string& name, SymbolNode&& fresh) {
  ++gGeneration;
  if (IsPrefixedName(name)) ++gPrefixedNames;
  auto placed = gSymbols.emplace(name, std::move(fresh)).first;
  gIndex.emplace(std::string_view(placed->first), &placed->second);
  return &placed->second;
}

// FindSymbol without the memo; `name` is already cut.
SymbolNode* Resolve(std::string& name) {
  if (gPrefixedNames == 0) return Exact(name);
  if (Pass.MacroDepth > 0) {
    std::string local =
        Cut("_" + std::to_string(Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber) + name);
    if (SymbolNode* node = Exact(local)) {
      name = local;
      return node;
    }
  }
  // "_0" + name, cut like every name, without a new string per reference.
  static std::string outer;
  outer.assign("_0").append(name, 0, size_t(kMaxName) - 2);
  if (SymbolNode* node = Exact(outer)) {
    name = outer;
    return node;
  }
  return Exact(name);
}

bool IsObjectSymbolType(int type) {
  return type == SymAddress || type == SymExtern || type == SymSegment;
}

bool IsSectionOperandSymbol(const std::string& name, int type) {
  return type == SymExtern && !name.empty() && name[0] == '.';
}

std::string DuplicateText(const std::string& name) {
  return "\"" + name + "\" or redefining symbol that cannot be redefined";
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

void DeleteWhere(bool (*doomed)(const SymbolNode&, const std::string&), const std::string& arg) {
  for (auto it = gSymbols.begin(); it != gSymbols.end();) {
    if (doomed(it->second, arg)) it = Erase(it);
    else ++it;
  }
}

}  // namespace

SymbolNode* FindSymbol(std::string& name) {
  if (name.size() > size_t(kMaxName)) name.resize(kMaxName);
  int32_t expansion =
      Pass.MacroDepth > 0 ? Pass.MacroStack[size_t(Pass.MacroDepth)].ExpansionNumber : -1;
  if (gMemo.Valid && gMemo.Generation == gGeneration && gMemo.Expansion == expansion &&
      gMemo.Given == name) {
    name = gMemo.Resolved;
    return gMemo.Node;
  }
  gMemo.Given = name;
  SymbolNode* node = Resolve(name);
  gMemo.Expansion = expansion;
  gMemo.Generation = gGeneration;
  gMemo.Resolved = name;
  gMemo.Node = node;
  gMemo.Valid = true;
  return node;
}

void DefineSymbol(const std::string& given, int type, int32_t value) {
  bool segmentName = type == SymSegment && (given == ".text" || given == ".idata" ||
                                            given == ".udata" || given == ".udata_shared");
  bool checkMnemonics = type != SymMacroS && type != SymMacroC;
  if (!segmentName && !IsValidSymbolName(given, kMaxName, checkMnemonics)) {
    ReportError(121, given);
    return;
  }
  std::string name = Cut(given);
  SymbolNode* node = FindSymbol(name);
  int32_t objectIndex = -1;
  if (Options.ObjectMode && IsObjectSymbolType(type)) {
    if (Run.InPassOne) {
      if (!(node && IsSectionOperandSymbol(name, type)))
        objectIndex = AddObjectSymbol(name, type, value);
    } else if (type == SymAddress && !CurrentSection.Open) {
      ReportError(150);
    }
  }
  if (node) {
    RedefineExisting(*node, type, value, objectIndex);
  } else if (type == SymGlobal) {
    ReportError(113, name);
    return;
  } else {
    SymbolNode fresh;
    fresh.Name = name;
    fresh.Type = uint8_t(type);
    fresh.Value = value;
    if (Options.ObjectMode && Run.InPassOne && IsObjectSymbolType(type)) {
      fresh.SectionNumber = CurrentSection.Open ? CurrentSection.Number : 0;
      fresh.ObjectSymbolIndex = objectIndex;
    }
    Insert(name, std::move(fresh));
  }
  RecordReference(name, 1);
}

void DefineLabelHere(const std::string& name) {
  uint32_t location = Pass.LocationCounter;
  if (Run.Processor.AddressingMode == 1) location /= 2;
  DefineSymbol(name, SymAddress, int32_t(location));
}

int32_t GetSymbolValue(const std::string& given) {
  std::string name = given;
  SymbolNode* node = FindSymbol(name);
  if (!node) {
    ReportError(113, Cut(given));
    return 0;
  }
  RecordReference(name, 2);
  return node->Value;
}

int GetSymbolType(const std::string& given) {
  std::string name = given;
  SymbolNode* node = FindSymbol(name);
  return node ? int(node->Type) : int(SymUnknown);
}

void GetSymbolSection(const std::string& given, int32_t& section, int32_t& objectIndex) {
  std::string name = given;
  SymbolNode* node = FindSymbol(name);
  section = node ? node->SectionNumber : -1;
  objectIndex = node ? node->ObjectSymbolIndex : -1;
}

bool SymbolDefined(const std::string& given) {
  std::string name = Cut(given);
  RecordReference(name, 2);
  return Exact(name) != nullptr;
}

void UndefineSymbol(const std::string& given) {
  std::string name = given;
  if (FindSymbol(name)) Erase(gSymbols.find(name));
}

void RecordReference(const std::string& given, int kind) {
  if (Run.InPassOne || Options.XrefFileName.empty()) return;
  SymbolNode* node = Exact(Cut(given));
  if (!node) return;
  uint8_t file = uint8_t(Pass.ListFileNumber);
  int32_t line = Pass.ListLineNumber;
  for (const SymbolReference& ref : node->References)
    if (ref.FileNumber == file && ref.Line == line) return;
  node->References.push_back({file, kind == 1 ? '*' : '.', line});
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
    if (Exact(local)) {
      RecordReference(local, 2);
      ident = local;
    } else if (Exact(Cut(ident))) {
      RecordReference(ident, 2);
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
  DeleteWhere(
      [](const SymbolNode& node, const std::string&) {
        return node.Type != SymAddress && node.Type != SymConstant && node.Type != SymExtern &&
               node.Type != SymSegment;
      },
      "");
}

void RemoveMacroLocalSymbols() {
  if (Pass.ExpansionCounter < 0) return;
  // A name starts with "_" and some number up to the counter exactly when the
  // digit after the "_" is at most the counter (its shortest prefix is the
  // smallest number), so the doomed names form one range of the ordered map.
  const char last = char('0' + std::min<int32_t>(Pass.ExpansionCounter, 9));
  const auto end = gSymbols.lower_bound(std::string{'_', char(last + 1)});
  for (auto it = gSymbols.lower_bound("_0"); it != end;) it = Erase(it);
}

void ListSymbolTable() {
  if (!Lister.ListSymbols) return;
  SetListHeadings("SYMBOL TABLE", "  LABEL" + std::string(27, ' ') + "  VALUE ");
  NewListPage(0);
  uint8_t saved = Pass.ListLineFlags;
  Pass.ListLineFlags = 0x02;
  for (const auto& [name, node] : gSymbols) {
    if (node.Type == SymResWord) continue;
    std::string line = name;
    if (line.size() < 34) line += std::string(34 - line.size(), ' ');
    bool isMacro = node.Type == SymMacroS || node.Type == SymMacroA || node.Type == SymMacroC;
    line += isMacro ? GetDefineText(name) : Hex8(uint32_t(node.Value));
    PutListLine(line);
  }
  Pass.ListLineFlags = saved;
}

void WriteCodShortSymbols() {
  std::array<uint8_t, 512> block{};
  size_t count = 0;
  for (const auto& [name, node] : gSymbols) {
    if (node.Type == SymMacroS || node.Type == SymMacroA || node.Type == SymMacroC ||
        node.Type == SymResWord)
      continue;
    uint8_t* record = block.data() + count * 16;
    std::string shortName = name.substr(0, 12);
    record[0] = uint8_t(shortName.size());
    for (size_t i = 0; i < shortName.size(); ++i) record[1 + i] = uint8_t(shortName[i]);
    record[13] = node.Type;
    record[14] = uint8_t(uint32_t(node.Value) & 0xFF);
    record[15] = uint8_t((uint32_t(node.Value) >> 8) & 0xFF);
    if (++count == 32) {
      WriteCodSymbolBlock(block.data());
      block.fill(0);
      count = 0;
    }
  }
  if (count > 0) WriteCodSymbolBlock(block.data());
}

void WriteCodLongSymbols() {
  std::array<uint8_t, 512> block{};
  size_t used = 0;
  for (const auto& [name, node] : gSymbols) {
    if ((node.Type >= 62 && node.Type <= 65) || node.Type == 125) continue;
    size_t size = name.size() + 7;
    if (used + size > block.size()) {
      WriteCodLongSymbolBlock(block.data());
      block.fill(0);
      used = 0;
    }
    uint8_t* record = block.data() + used;
    record[0] = uint8_t(name.size());
    for (size_t i = 0; i < name.size(); ++i) record[1 + i] = uint8_t(name[i]);
    uint32_t value = uint32_t(node.Value);
    record[name.size() + 1] = node.Type;
    record[name.size() + 2] = 0;
    for (int b = 0; b < 4; ++b) record[name.size() + 3 + size_t(b)] = uint8_t(value >> (24 - 8 * b));
    used += size;
  }
  if (used > 0) WriteCodLongSymbolBlock(block.data());
}

void FreeSymbolTable() {
  gIndex.clear();
  gSymbols.clear();
  gPrefixedNames = 0;
  ++gGeneration;
  gMemo = LookupMemo();
}

void ForEachSymbol(const std::function<void(const SymbolNode&)>& visit) {
  for (const auto& [name, node] : gSymbols) visit(node);
}

}  // namespace brevik
