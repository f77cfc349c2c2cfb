// The symbol table: every name the assembly defines, its references for the
// cross-reference file, and its listing. The run owns one (Run.Symbols); it
// lives through both passes.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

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
  // The lines the name is referenced on (cross reference), in the order they came.
  std::vector<SymbolReference> References;
};

class SymbolTable {
 public:
  void Define(const std::string& name, int type, int32_t value);
  // Defines `name` as an address at the location counter.
  void DefineLabelHere(const std::string& name);
  // The node a reference to `name` stands for: the macro-local name first, then the
  // "_0" name, then `name` itself (each cut to kMaxName); the name found is the node's.
  SymbolNode* LookUp(std::string_view name);
  // The value of the node `name` stands for, recorded as a use; Error 113 and 0
  // when there is none.
  int32_t Value(const std::string& name);
  // The type of the node `name` stands for, SymUnknown when there is none.
  int Type(const std::string& name);
  // The section and object-file symbol of the node `name` stands for, -1 and -1
  // when there is none.
  void Section(const std::string& name, int32_t& section, int32_t& objectIndex);
  // Whether `name` itself (no local name) is defined, recorded as a use.
  bool Defined(const std::string& name);
  void Undefine(const std::string& name);
  // Records a reference (`kind` 1 definition, 2 use) to `name` itself.
  void RecordReference(const std::string& name, int kind);
  void RecordReference(SymbolNode& node, int kind);
  // References are kept only in pass 2 with a cross-reference file.
  bool KeepsReferences() const;
  // `text` with each name that is a local of the calling expansion written as
  // that local's name.
  std::string RenameMacroLocals(std::string_view text);
  // Between the passes: every name but labels, constants, externals and sections goes.
  void PruneForPass();
  // The names of this pass's macro expansions go.
  void RemoveMacroLocals();
  // The listing's symbol table.
  void List() const;
  // The COD file's short and long symbol tables.
  void WriteCodSymbols() const;
  void Clear();
  // The nodes in byte order of their names.
  std::vector<const SymbolNode*> InNameOrder() const;

 private:
  // A slot of the index: the number of its node (from 1), kEmpty or kErased, and
  // the hash of the node's name.
  static constexpr uint32_t kEmpty = 0;
  static constexpr uint32_t kErased = UINT32_MAX;
  struct Slot {
    uint32_t Node = kEmpty;
    uint32_t Hash = 0;
    bool Holds() const { return Node != kEmpty && Node != kErased; }
  };

  static constexpr uint32_t kBlockNodes = 64;
  SymbolNode& NodeAt(uint32_t number) {
    return fNodeBlocks[(number - 1) / kBlockNodes][(number - 1) % kBlockNodes];
  }
  const SymbolNode& NodeAt(uint32_t number) const {
    return fNodeBlocks[(number - 1) / kBlockNodes][(number - 1) % kBlockNodes];
  }
  size_t FindSlot(std::string_view name, uint32_t hash) const;
  void RebuildSlots();
  SymbolNode* Exact(std::string_view name);
  SymbolNode* Insert(std::string_view name);
  SymbolNode* Resolve(std::string_view name);
  void AddReference(SymbolNode& node, int kind);
  void RedefineExisting(SymbolNode& node, int type, int32_t value, int32_t objectIndex);
  void EraseSlot(Slot& slot);
  template <typename Doomed>
  void EraseWhere(Doomed doomed);
  void CountPrefixes(std::string_view name, int step);
  bool MayHoldLocalsOf(int32_t expansion) const;

  // The nodes, numbered from 1 in the order they were made, in blocks of
  // kBlockNodes made as they fill: a node does not move while it lives, and the
  // table of blocks is small enough to stay in the cache. An erased node is
  // made again before a new one is added.
  std::vector<std::unique_ptr<SymbolNode[]>> fNodeBlocks;
  uint32_t fNodeCount = 0;
  std::vector<uint32_t> fFreeNodes;
  // The index from each name to its node: open addressing with linear probing,
  // at most 3/4 full counting the slots of erased nodes. One flat array of
  // eight-byte slots takes a look-up to its node with one cache miss or none,
  // where a node-based map (std::unordered_map) takes two or three: with it, a
  // program of 1,000,000 lines took 13 times as long as one of 100,000, against
  // 9 times with this index.
  std::vector<Slot> fSlots;
  size_t fLive = 0;  // slots holding a node
  size_t fUsed = 0;  // slots holding a node or kErased
  // Most names read are neither a macro expansion's local nor a "_0" name, and a
  // look-up that misses costs as much as one that finds. These counts tell when
  // no such name can exist, so that a name is then looked up once, not two or
  // three times. fOuterNames: the names starting with "_0". fLocalPrefixes[n]:
  // the names starting with "_" and the number n ("_123x" counts for 1, 12 and
  // 123, any of which an expansion may own); numbers from kCountedPrefixes on
  // are counted together in fLargePrefixes.
  static constexpr uint64_t kCountedPrefixes = uint64_t(1) << 20;
  size_t fOuterNames = 0;
  std::vector<uint32_t> fLocalPrefixes;
  size_t fLargePrefixes = 0;
  // The lines each node is referenced on already: a reference is kept once per
  // file and listing line.
  std::set<std::tuple<const SymbolNode*, uint8_t, int32_t>> fReferencedLines;
};

}  // namespace brevik
