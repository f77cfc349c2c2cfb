// The Linker's answers to declarations, step by step; "" marks an accepted step.
#include <gtest/gtest.h>

#include <functional>

#include "linker/src/Linker.h"
#include "linker/src/MapFile.h"

namespace {

using Step = std::pair<std::function<bool(Linker&, std::string&)>, std::string>;

// Values are captured by copy, so the step can run after the arguments are gone; 'C' builds a rom
// memory, the rest ram, and any kind other than 'C', 'D' or 'S' goes to AddAccessBank.
std::function<bool(Linker&, std::string&)> region(char kind, const std::string& name,
                                                  uint32_t start, uint32_t end) {
  return [=](Linker& l, std::string& e) {
    Memory m(name, start, end, kind == 'C' ? rom : ram, false, false, "");
    switch (kind) {
      case 'C': return l.AddCodePage(m, e);
      case 'D': return l.AddDataBank(m, e);
      case 'S': return l.AddShareBank(m, e);
      default: return l.AddAccessBank(m, e);
    }
  };
}

// Uses a fresh Linker per list; a step must return true exactly when its expected text is empty,
// and each step gets a fresh error string, so no message carries into the next one.
void run(const char* name, const std::vector<Step>& steps) {
  SCOPED_TRACE(name);
  Linker l;
  int index = 0;
  for (const auto& [step, expected] : steps) {
    SCOPED_TRACE(index++);
    std::string error;
    EXPECT_EQ(step(l, error), expected.empty());
    EXPECT_EQ(error, expected);
  }
}

TEST(LinkerDeclarations, Regions) {
  // Ranges are inclusive: p1 starting at 0x800 right after p0's end is accepted, while p2 starting
  // at 0x7FF shares that address with p0.
  run("CodePagesMayTouch", {{region('C', "p0", 0, 0x7FF), ""},
                            {region('C', "p1", 0x800, 0xFFF), ""},
                            {region('C', "p2", 0x7FF, 0x900), "memory 'p2' overlaps memory 'p0' "}});
  // A data bank may cover the same addresses as a code page, but it may not reuse a code page's
  // name.
  run("CodeAndDataAreTwoSpaces",
      {{region('C', "p0", 0, 0xFF), ""},
       {region('D', "g0", 0, 0xFF), ""},
       {region('D', "p0", 0x100, 0x1FF), "duplicate definition of memory 'p0' "}});
  run("DataAfterAccess", {{region('A', "acc", 0, 0x5F), ""},
                          {region('D', "g", 0x50, 0x7F), "memory 'g' overlaps memory 'acc' "}});
  run("AccessAfterData", {{region('D', "g", 0, 0x7F), ""},
                          {region('A', "acc", 0x70, 0x8F), "memory 'acc' overlaps memory 'g' "}});
  // "new" overlaps both g0 (0x20-0x6F) and sh (0x70-0x7F); the message names g0, showing that data
  // banks are checked before the share bank.
  run("DataBanksAreAskedFirst",
      {{region('S', "sh", 0x70, 0x7F), ""},
       {region('D', "g0", 0x20, 0x6F), ""},
       {region('D', "new", 0x60, 0x7F), "memory 'new' overlaps memory 'g0' "}});
  // A share bank name may repeat at other addresses only with the same length: 0x70-0x7F and
  // 0xF0-0xFF are both 16 locations, 0x170-0x17E is 15.
  run("SharedBankInstances",
      {{region('S', "sh", 0x70, 0x7F), ""},
       {region('S', "sh", 0xF0, 0xFF), ""},
       {region('S', "sh", 0x70, 0x7F), "memory 'sh' overlaps memory 'sh' "},
       {region('S', "sh", 0x170, 0x17E), "inconsistent length definitions of SHAREBANK 'sh' "},
       {region('S', "other", 0x170, 0x17E), ""}});
  run("SharedNamesAreTheirsAlone",
      {{region('D', "g", 0, 0x1F), ""},
       {region('S', "g", 0x70, 0x7F), "duplicate definition of memory 'g' "},
       {region('S', "sh", 0x70, 0x7F), ""},
       {region('C', "sh", 0, 1), "duplicate definition of memory 'sh' "},
       {region('A', "sh", 0x80, 0x81), "duplicate definition of memory 'sh' "},
       {region('D', "sh", 0x90, 0x91), "duplicate definition of memory 'sh' "}});
  // Names differing only in case are two memories.
  run("NamesKeepTheirCase", {{region('C', "Page", 0, 1), ""}, {region('C', "page", 2, 3), ""}});
}

TEST(LinkerDeclarations, FilesAndDirectives) {
  auto heap = [](uint32_t n) { return [=](Linker& l, std::string& e) { return l.AddMinHeapSize(n, e); }; };
  auto map = [](std::string n) { return [=](Linker& l, std::string& e) { return l.AddMapFile(n, e); }; };
  auto out = [](std::string n) { return [=](Linker& l, std::string& e) { return l.AddOutputFile(n, e); }; };
  auto obj = [](std::string n) { return [=](Linker& l, std::string& e) { return l.AddObjectFile(n, e); }; };
  auto lib = [](std::string n) { return [=](Linker& l, std::string& e) { return l.AddLibraryFile(n, e); }; };
  auto scn = [](std::string n, std::string rom, std::string ram) {
    return [=](Linker& l, std::string& e) { return l.AddSectionDesc(SectionDesc(n, rom, ram), e); };
  };
  auto stack = [](uint32_t size, std::string ram) {
    return [=](Linker& l, std::string& e) { return l.AddStackDesc(StackDesc(size, ram), e); };
  };
  // A second heap size is refused even when it equals the first; the message quotes the old value,
  // then the new one.
  run("Heap", {{heap(64), ""}, {heap(128), "multiple min heap sizes declared: '64', '128'"},
               {heap(64), "multiple min heap sizes declared: '64', '64'"}});
  run("MapAndOutput", {{map("a.map"), ""}, {map("b.map"), "multiple map files declared: 'a.map', 'b.map'"},
                       {out("x.out"), ""}, {out("y.out"), "multiple output files declared: 'x.out', 'y.out'"}});
  // "a.o" and "dir/a.o" are both accepted, so repeats are found by the name as written.
  run("ObjectsAndLibraries",
      {{obj("a.o"), ""}, {obj("dir/a.o"), ""}, {obj("a.o"), "mutliple inclusion of object file 'a.o' "},
       {lib("m.lib"), ""}, {lib("m.lib"), "mutliple inclusion of library file 'm.lib' "}});
  // ROM must name a code page and RAM a data or share bank, though the access bank "acc" is
  // accepted here too; a repeated section name is refused as a duplicate before its unknown ROM is
  // checked, and a section with neither ROM nor RAM is accepted.
  run("Sections",
      {{scn("early", "page", ""), "undefined CODEPAGE 'page' for SECTION 'early' "},
       {region('C', "page", 0, 0xFF), ""},
       {region('D', "gpr", 0x20, 0x6F), ""},
       {region('S', "sh", 0x70, 0x7F), ""},
       {region('A', "acc", 0, 0x1F), ""},
       {scn("a", "gpr", ""), "undefined CODEPAGE 'gpr' for SECTION 'a' "},
       {scn("a", "", "page"), "undefined DATABANK/SHAREBANK 'page' for SECTION 'a' "},
       {scn("a", "page", "nothing"), "undefined DATABANK/SHAREBANK 'nothing' for SECTION 'a' "},
       {scn("a", "", "acc"), ""},
       {scn("b", "page", "sh"), ""},
       {scn("a", "missing", ""), "duplicate definitions of SECTION 'a' "},
       {scn("c", "", ""), ""}});
  // A second STACK is refused as multiple even though its RAM is undefined.
  run("Stack", {{stack(16, "x"), "undefined DATABANK/SHAREBANK 'x' for STACK. "},
                {region('A', "acc", 0, 0x1F), ""},
                {stack(16, "acc"), ""},
                {stack(16, "x"), "multiple STACK definitions "}});
}

TEST(LinkerDeclarations, NewLinkerAndRecords) {
  Linker l;
  // A new Linker starts with a heap size of 32 that no declaration has set yet.
  EXPECT_EQ(l.cMinHeapSize, 32u);
  EXPECT_FALSE(l.cHasMinHeapSize);
  EXPECT_FALSE(l.cHasStackDesc);
  EXPECT_EQ(l.cStackDesc.getSize(), 0u);
  EXPECT_EQ(l.cStackDesc.getRunMemory(), "");
  EXPECT_EQ(l.cMapFile, "");
  EXPECT_EQ(l.cOutputFile, "");
  EXPECT_FALSE(l.cStrip);
  EXPECT_EQ(l.cRomWidthBits, 0);
  EXPECT_EQ(l.cRamWidthBits, 0);
  EXPECT_FALSE(l.cExtendedMode);
  EXPECT_EQ(l.cFillCount, 0);
  EXPECT_EQ(l.cStackScnName, ".stack");
  EXPECT_EQ(l.cInitScnName, ".cinit");

  std::string e;
  // The same path may be added twice, and both entries are kept.
  EXPECT_TRUE(l.AddLibPath("lib", e));
  EXPECT_TRUE(l.AddLibPath("lib", e));
  EXPECT_EQ(l.cLibPath.size(), 2u);
  EXPECT_TRUE(l.AddStrip(true, e));
  EXPECT_TRUE(l.cStrip);
  EXPECT_TRUE(l.AddStackDesc(StackDesc(0x40, ""), e));
  EXPECT_EQ(l.cStackDesc.getSize(), 0x40u);
  EXPECT_TRUE(l.cHasStackDesc);
}

TEST(LinkerDeclarations, MapKindTexts) {
  EXPECT_EQ(MapFile::strKind(SymbolInfo::function), "function");
  EXPECT_EQ(MapFile::strKind(SymbolInfo::variable), "variable");
  // A kind with no text gives an empty string.
  EXPECT_EQ(MapFile::strKind(7), "");
}

}  // namespace
