// The one link of a run: what the command line and command files declared, the
// modules and libraries loaded, the device facts, the per-section tables, the
// symbol tables and the output object. Each phase returns success or failure and
// leaves its message in `error` (empty when the failure was reported already).
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DivuzuroVizeZoveda/mginst.h"
#include "DivuzuroVizeZoveda/mgproc.h"
#include "linker/src/MemTarg.h"
#include "linker/src/ParserClient.h"
#include "linker/src/ScnAttribs.h"
#include "linker/src/SymbolDefs.h"
#include "objfile/ArFile.h"
#include "objfile/CoffFile.h"
#include "objfile/Data.h"

// The link's two outputs in the run's list (RunFiles), each a kind of its own:
// reserved before anything is written, then opened, and the map written twice
// (a partial map, then the whole).
inline constexpr char kExecutableKind[] = "tolvane:executable";
inline constexpr char kMapKind[] = "tolvane:map";

class Linker final : public ParserClient {
 public:
  struct Func;  // a node of the call graph, built by the back end
  using CallGraph = std::map<const syment*, std::set<const syment*>>;

  Linker();
  ~Linker() = default;
  Linker(const Linker&) = delete;
  Linker& operator=(const Linker&) = delete;

  // ---- declarations (ParserClient) ----
  bool AddMinHeapSize(uint32_t size, std::string& error) override;
  bool AddMapFile(const std::string& name, std::string& error) override;
  bool AddOutputFile(const std::string& name, std::string& error) override;
  bool AddObjectFile(const std::string& name, std::string& error) override;
  bool AddLibraryFile(const std::string& name, std::string& error) override;
  bool AddCodePage(const Memory& region, std::string& error) override;
  bool AddDataBank(const Memory& region, std::string& error) override;
  bool AddShareBank(const Memory& region, std::string& error) override;
  bool AddAccessBank(const Memory& region, std::string& error) override;
  bool AddSectionDesc(const SectionDesc& section, std::string& error) override;
  bool AddStackDesc(const StackDesc& stack, std::string& error) override;
  bool AddLibPath(const std::string& directory, std::string& error) override;
  bool AddStrip(bool strip, std::string& error) override;

  // ---- the link ----
  bool run(std::string& error);
  // The phases of run, up to the first failure.
  bool runPhases(std::string& error);

  // ---- front-end phases, in the order run () calls them ----
  // Where each object file and library is read from.
  bool findInputs(std::string& error);
  // Each adds the files it reads to the run's list (RunFiles).
  bool buildCoffs(std::string& error);
  bool buildLibs(std::string& error);
  // Reserves the executable and the map file in the run's list; false when
  // either would replace an input, or the map file the executable.
  bool reserveOutputs(std::string& error) const;
  // Fails, the fault reported, on a member that Coff::verify refuses.
  bool importLibraryMembers(std::string& error);
  bool verifyProcessor(std::string& error);
  bool verifyConfigurationSettings(std::string& error);
  bool buildSectionAttribs(std::string& error);
  bool verifySectionDesc(std::string& error);
  void mergeStringTbls();
  // Text of the merged table -> its offset there.
  // `moved` holds the merged offset of each entry of the module's own table, in its order.
  static void replaceStringTbl(Coff& module, const Coff::StrTbl& merged, const int32_t* moved);
  bool buildExtSymDef(std::string& error);
  bool buildExtRefDef(std::string& error);

  // ---- activation records (run only when actRecScnExists (); errors end the process) ----
  bool actRecScnExists();
  void buildCallGraph();
  void buildInterferenceGraph();
  void buildScnActivationRecordMap();

  // ---- section allocation ----
  // The sections placed by one step of mapSections with their sizes, for the trace.
  using SectionSizes = std::vector<std::pair<std::string, uint32_t>>;
  bool mapSections(std::string& error);
  bool allocateAbsAssigned(std::list<Memory>& regions, const std::string& memoryName,
                           const std::string& name, uint32_t start, uint32_t length, bool overlay,
                           std::string& error);
  bool allocateAbsUnassigned(std::list<Memory>& regions, const std::string& name, uint32_t start,
                             uint32_t length, bool overlay, std::string& error);
  bool allocateRelAssigned(std::list<Memory>& regions, const std::string& memoryName,
                           const std::string& name, uint32_t length, bool overlay,
                           std::string& error);
  bool allocateRelUnassigned(std::list<Memory>& regions, const std::string& name, uint32_t length,
                             bool overlay, std::string& error);
  bool allocateInitSection(const std::string& imageName, std::string& error);
  bool isStackAssigned() const;
  bool allocateStack(std::string& error);
  // Places the records (section, size) into the regions, emptying the set as it goes.
  bool allocateActUnassigned(ActRecSet& records, std::list<Memory>& regions, std::string& error);
  bool loadSections(std::string& error);
  // A module's parts as loadSections placed them, one per entry of its cScnNum in
  // that order: the later phases read them instead of searching by name, and
  // walk them instead of the module's tree of numbers, a cold node or two per
  // module in each of those phases.
  struct LoadedPart {
    ScnAttribs* section;
    const scnhdr* header;   // the module's header of the section
    std::string_view name;  // the key of that header in the module's cScnHdr
    int32_t number;         // the section's number in the module
    uint32_t start;         // where the module's part went
  };
  std::span<const LoadedPart> loadedParts(const Coff& module) const;

  // ---- initialised data ----
  static std::string getInitImageName(const std::string& name);
  static std::string getInitRamName(const std::string& name);
  uint32_t getInitImageSize(uint32_t bytes) const;
  bool isInitTableAssigned() const;
  uint32_t getInitTableSize() const;
  bool allocateInitTable(std::string& error);
  bool buildInitTable(std::string& error);

  // ---- symbols ----
  bool relocateSymbols(std::string& error);
  bool relocateLineInfo(std::string& error);
  bool resolveExternals(std::string& error);

  // ---- relocation patching ----
  bool verifyRelocations(std::string& error);
  bool patchSections(std::string& error);
  bool doPatch(uint32_t loadStart, Data& data, const reloc& entry,
               const std::vector<syment>& symTbl, const Coff::StrTbl& strTbl,
               std::string& error);
  static void patch(Data& data, uint32_t rawOffset, uint32_t value, uint16_t srcBegin,
                    uint16_t dstBegin, uint16_t width);
  static void bitToggle(Data& data, uint32_t bitPos, bool set);

  // ---- the executable ----
  bool buildOutputScnNum(std::string& error);
  bool buildOutputSymbolTbl(std::string& error);
  bool buildOutputRawData(std::string& error);
  bool buildOutputLineInfo(std::string& error);
  bool addInitScnNames(std::string& error);
  bool buildOutputScnHdrs(std::string& error);
  bool buildOutputHdrs(std::string& error);
  // Fails on a free range of more bytes than a section can hold (its size has 32 bits).
  bool buildOutputHoles(std::string& error);
  static void fillCB(void* context, const std::string& name, uint32_t first, uint32_t last,
                     const std::string& fill);
  bool buildOutputHole(const std::string& name, uint32_t first, uint32_t last,
                       const std::string& fill, std::string& error);
  uint16_t bytesPerLocation(MemType type) const;
  uint32_t calcProgMemSize() const;

  // ---- letting go: runPhases drops each table once no later phase reads it ----
  void releaseLibraries();        // after the members are imported
  void releaseReferenceDefs();    // after the activation records
  void releaseSymbolDefs();       // after the externals are resolved
  // A module's table once the executable has taken it, let go by the phase that
  // takes it on the module's turn, while the table is still in the cache.
  static void releaseSymbols(Coff& module);      // buildOutputSymbolTbl
  static void releaseContents(Coff& module);     // buildOutputRawData
  static void releaseLines(Coff& module);        // buildOutputLineInfo

  // ---- map files ----
  void writeErrorMapFile();
  void writeErrorMap();

  void print(std::ostream& os) const;

  // ---- declarations ----
  bool cHasMinHeapSize = false;
  bool cHasStackDesc = false;
  uint32_t cMinHeapSize = 32;
  StackDesc cStackDesc;
  const std::string cStackScnName = ".stack";
  std::string cMapFile;
  std::string cErrorMapFailure;  // as reported; the full map does not report it again
  bool cErrorMapDeferred = false;  // until the link fails: the map file is no regular file
  std::string cOutputFile;
  std::list<std::string> cObjectFile;
  std::list<std::string> cLibraryFile;
  // Node-based lists: the sections' `mem` points at their elements.
  std::list<Memory> cCodePage;
  std::list<Memory> cDataBanks;
  std::list<Memory> cShareBanks;
  std::list<Memory> cAccessBanks;
  std::list<SectionDesc> cSectionDescs;
  std::list<std::string> cLibPath;
  bool cStrip = false;

  // ---- inputs, owned; modules are told apart by position, never by name ----
  std::list<std::unique_ptr<Archive>> cArchives;
  // A vector, not a list: every phase walks them all, and a list node apiece was
  // one more cold block per module per walk.
  std::vector<std::unique_ptr<Coff>> cCoff;
  Coff cOutput;

  // ---- device ----
  uint16_t cRomWidthBits = 0;
  uint16_t cRamWidthBits = 0;
  ProcId cProcessor = 0;
  InstSet cInstSet{};
  bool cExtendedMode = false;

  // ---- sections, by name ----
  ScnTable cSections;

  // ---- symbols ----
  SymbolDefs cExtSymDef;
  // Each external reference's definition, in module order as buildExtRefDef
  // finds them: one block, where a tree took a node for each of thousands of
  // references.
  std::vector<std::pair<const syment*, syment*>> cExtRefDef;
  // Puts cExtRefDef in the references' address order, which extRefDefOf needs.
  // Only the call graph looks references up: a link without activation records
  // sorts nothing.
  void orderReferenceDefs();
  // The definition that buildExtRefDef found for a reference; null for none.
  syment* extRefDefOf(const syment* reference) const;
  std::set<Func*> cFuncs;
  CallGraph cCallGraph;
  CallGraph cInterferenceGraph;
  const std::string cInitScnName = ".cinit";
  Data cInitTable;
  syment cCinitSym{};
  syment cStackSym{};
  syment cStksizeSym{};
  int32_t cFillCount = 0;

 private:
  bool verifyUnique(const Memory& region, bool share, std::string& error) const;
  bool verifyCodeNonoverlap(const Memory& region, std::string& error) const;
  bool verifyDataNonoverlap(const Memory& region, std::string& error) const;
  bool hasDataRegion(const std::string& name) const;
  // The path under which a declared file is read, or "" when it is nowhere.
  std::string findFile(const std::string& name, bool searchCurrentDir) const;
  // The region list of a section's kind (null for none) and the SECTION directive's
  // memory attribute that applies to it.
  std::list<Memory>* regionsFor(const ScnAttribs* section);
  const SectionDesc* findSectionDesc(const std::string& name) const;
  static std::string memoryAttribute(const SectionDesc& desc, Coff::ScnType type);
  uint16_t alignmentOf(const ScnAttribs* section) const;
  // regionsFor, with the error for a section of no placeable kind.
  std::list<Memory>* placeableRegions(const std::string& name, const ScnAttribs* section,
                                      std::string& error);
  // The section's entry; null for a name the table lacks (the stack, the table
  // and the images before they are placed).
  ScnAttribs* sectionEntry(const std::string& name);
  // Notes the region a section was placed in and its start there, entering the
  // name when it is new.
  void setRegion(const std::string& name, ScnAttribs* section, Memory& region, uint32_t start);
  bool allocateRelUnassigned(std::list<Memory>& regions, const std::string& name,
                             ScnAttribs* section, uint32_t length, bool overlay,
                             std::string& error);
  // The steps of mapSections, in the order it takes them.
  NameSet initImageNames() const;
  bool checkMadeSectionNames(const NameSet& images, std::string& error) const;
  // Each adds what it placed to `placed` unless that is null.
  bool placeAbsoluteSections(SectionSizes* placed, std::string& error);
  bool placeAssignedSections(const NameSet& images, SectionSizes* placed,
                             std::string& error);
  bool placeUnassignedSections(const NameSet& images, SectionSizes* placed,
                               std::string& error);
  bool placeActivationRecords(SectionSizes* placed, std::string& error);
  struct LoadedModule {
    const Coff* module;
    size_t firstPart;  // in cLoadedParts
    size_t partCount;
    uint32_t symBase = 0;  // its first entry in the executable's symbol table
  };
  // In module order. Every later phase asks for each module's entry in that
  // order, so the entry after the last one found is tried first, then the
  // entries from the first on (where a phase starts).
  const LoadedModule& loadedModule(const Coff& module) const;
  LoadedModule& loadedModule(const Coff& module) {
    return const_cast<LoadedModule&>(std::as_const(*this).loadedModule(module));
  }
  std::vector<LoadedModule> cLoaded;
  // Every module's parts in module order, in one block, not a list apiece: the
  // phases after the layout walk them all.
  std::vector<LoadedPart> cLoadedParts;
  std::span<const LoadedPart> partsOf(const LoadedModule& loaded) const {
    return std::span<const LoadedPart>(cLoadedParts).subspan(loaded.firstPart, loaded.partCount);
  }
  mutable size_t cNextLoaded = 0;
  // The entry in cSections of each entry of each module's cScnNum, in module
  // order (null where the module has no header), as buildSectionAttribs found
  // them, for loadSections: a search of thousands of names per part was a
  // quarter of it (tolvane's link lines).
  std::vector<ScnAttribs*> cPartSections;
  // allocateRelUnassigned's regions in the order it tries them, kept from call to
  // call: a list made for each of thousands of sections (tolvane's link lines).
  std::vector<std::pair<Memory*, uint32_t>> cCandidates;
  // The library members that failed Coff::isSound when read (buildLibs).
  std::vector<const Coff*> cUnsoundMembers;
  // The names declared so far, to refuse a second declaration of one.
  NameSet cObjectFileSeen;
  NameSet cLibraryFileSeen;
};
