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
#include <string>

#include "DivuzuroVizeZoveda/mginst.h"
#include "DivuzuroVizeZoveda/mgproc.h"
#include "linker/src/MemTarg.h"
#include "linker/src/ParserClient.h"
#include "objfile/ArFile.h"
#include "objfile/CoffFile.h"
#include "objfile/Data.h"

class Linker final : public ParserClient {
 public:
  struct Func;  // a node of the call graph, built by the back end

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

  // ---- front-end phases, in the order run () calls them ----
  bool buildCoffs(std::string& error);
  bool buildLibs(std::string& error);
  bool importLibraryMembers(std::string& error);
  bool verifyProcessor(std::string& error);
  bool verifyConfigurationSettings(std::string& error);
  bool buildSectionAttribs(std::string& error);
  bool verifySectionDesc(std::string& error);
  void mergeStringTbls();
  static void replaceStringTbl(Coff& module, const Coff::StrTbl& merged,
                               const std::map<std::string, int32_t>& offsets);
  bool buildExtSymDef(std::string& error);
  bool buildExtRefDef(std::string& error);

  void print(std::ostream& os) const;

  // ---- declarations ----
  bool cHasMinHeapSize = false;
  bool cHasStackDesc = false;
  uint32_t cMinHeapSize = 32;
  StackDesc cStackDesc;
  const std::string cStackScnName = ".stack";
  std::string cMapFile;
  std::string cOutputFile;
  std::list<std::string> cObjectFile;
  std::list<std::string> cLibraryFile;
  // Node-based lists: cScnMem points at their elements.
  std::list<Memory> cCodePage;
  std::list<Memory> cDataBanks;
  std::list<Memory> cShareBanks;
  std::list<Memory> cAccessBanks;
  std::list<SectionDesc> cSectionDescs;
  std::list<std::string> cLibPath;
  bool cStrip = false;

  // ---- inputs, owned; modules are told apart by position, never by name ----
  std::list<std::unique_ptr<Archive>> cArchives;
  std::list<std::unique_ptr<Coff>> cCoff;
  Coff cOutput;

  // ---- device ----
  uint16_t cRomWidthBits = 0;
  uint16_t cRamWidthBits = 0;
  ProcId cProcessor = 0;
  InstSet cInstSet{};
  bool cExtendedMode = false;

  // ---- sections, by name ----
  std::map<std::string, uint32_t> cScnSize;  // bytes; saturates rather than wraps
  std::map<std::string, Coff::ScnType> cScnType;
  std::map<std::string, bool> cScnAbs;
  std::map<std::string, bool> cScnShare;
  std::map<std::string, bool> cScnOverlay;
  std::map<std::string, bool> cScnAccess;
  std::map<std::string, uint32_t> cScnAbsStart;
  std::map<std::string, uint32_t> cScnAbsSize;
  std::map<std::string, const syment*> cScnActRecFcn;
  std::map<std::string, Memory*> cScnMem;

  // ---- symbols ----
  std::map<std::string, syment*> cExtSymDef;
  std::map<const syment*, syment*> cExtRefDef;
  std::set<Func*> cFuncs;
  std::map<const syment*, std::set<const syment*>> cCallGraph;
  std::map<const syment*, std::set<const syment*>> cInterferenceGraph;
  std::map<const Coff*, int32_t> cSymIndexBase;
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
};
