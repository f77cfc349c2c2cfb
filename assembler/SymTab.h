// The symbol table: every name the assembly defines, its references for the
// cross-reference file, and its listing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/NewTypes.h"

namespace brevik {

// COD symbol type codes.
enum SymbolType : uint8_t {
  SymAddress = 46,
  SymConstant = 47,
  SymMacroS = 62,
  SymMacroA = 63,
  SymMacroC = 64,
  SymResWord = 136,
  SymLocal = 137,
  SymUnknown = 138,
  SymVarLabel = 139,
  SymExtern = 140,
  SymGlobal = 141,
  SymSegment = 142,
};

// A name of one of these types stands for its value in an expression; a name of
// any other (a macro, a reserved word) draws a warning there.
inline bool CarriesValue(uint8_t type) {
  switch (type) {
    case SymAddress: case SymConstant: case SymLocal:
    case SymVarLabel: case SymExtern: case SymGlobal: case SymSegment:
      return true;
    default:
      return false;
  }
}

struct SymbolReference {
  uint8_t FileNumber = 0;
  char Mark = '.';
  int32_t Line = 0;
};

struct SymbolNode {
  std::string Name;
  uint8_t Type = SymUnknown;
  int32_t Value = 0;
  int32_t SectionNumber = 0;
  int32_t ObjectSymbolIndex = -1;
  // 1 + the number of the node's list of cross-reference lines (SymbolReferences),
  // 0 while it has none: the lists live apart, as most runs keep none and a
  // smaller node leaves more of the table in the cache.
  uint32_t ReferenceList = 0;
};

void DefineSymbol(const std::string& name, int type, int32_t value);
void DefineLabelHere(const std::string& name);
// The node a reference to `name` stands for: the macro-local name first, then the
// "_0" name, then `name` itself (each cut to kMaxName); the name found is the node's.
SymbolNode* LookUpSymbol(std::string_view name);
int32_t GetSymbolValue(const std::string& name);
int GetSymbolType(const std::string& name);
void GetSymbolSection(const std::string& name, int32_t& section, int32_t& objectIndex);
bool SymbolDefined(const std::string& name);
void UndefineSymbol(const std::string& name);
void RecordReference(const std::string& name, int kind);  // 1 definition, 2 use
void RecordNodeReference(SymbolNode& node, int kind);
// The references kept for `node` (cross reference), in the order they came.
const std::vector<SymbolReference>& SymbolReferences(const SymbolNode& node);
// References are kept only in pass 2 with a cross-reference file: the common
// "nothing to keep" is answered inline.
inline bool ReferencesKept() { return !Run.InPassOne && !Options.XrefFileName.empty(); }
inline void RecordReference(SymbolNode& node, int kind) {
  if (!ReferencesKept()) return;
  RecordNodeReference(node, kind);
}
std::string RenameMacroLocals(std::string_view text);
void PruneSymbolsForPass();
void RemoveMacroLocalSymbols();
void ListSymbolTable();
void WriteCodShortSymbols();
void WriteCodLongSymbols();
void FreeSymbolTable();
// Visits the symbols in name order.
void ForEachSymbol(const std::function<void(const SymbolNode&)>& visit);

}  // namespace brevik
