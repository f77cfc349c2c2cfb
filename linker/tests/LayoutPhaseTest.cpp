// Allocation, the initialised-data table and symbol relocation run in-process:
// addresses read from the regions and from the modules' symbol tables.
#include <gtest/gtest.h>

#include "linker/src/Linker.h"
#include "linker/src/Parser.h"
#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;


// Allocation stops after mapSections; Resolution goes on to load sections, build the init table,
// relocate symbols and line numbers, and resolve externals.
enum class Through { Allocation, Resolution };

// Parses the command file (objects are found on its LIBPATH, the fixture's
// directory) and runs the link's phases through allocation or resolution.
bool link(Linker& l, Fixture& f, const std::string& lkr, Through last, std::string& e) {
  // LIBPATH points at the fixture's directory, so a FILES line can name objects without a path.
  f.text("t.lkr", "LIBPATH " + f.dir().path() + "\n" + lkr);
  f.build();
  const std::string path = f.dir().file("t.lkr");
  // The program name comes first and the command file second, matching argc 2.
  const char* argv[] = {"tolvane", path.c_str()};
  Parser parser;
  parser.parse(2, argv, l);
  // The || chain runs the phases in order and stops at the first that fails, leaving its message
  // in e.
  if (!l.findInputs(e) || !l.buildCoffs(e) || !l.buildLibs(e) || !l.importLibraryMembers(e) || !l.verifyProcessor(e) ||
      !l.verifyConfigurationSettings(e) || !l.buildSectionAttribs(e) || !l.verifySectionDesc(e))
    return false;
  // mergeStringTbls returns nothing, so it sits between the two checked groups.
  l.mergeStringTbls();
  if (!l.buildExtSymDef(e) || !l.buildExtRefDef(e) || !l.mapSections(e)) return false;
  if (last == Through::Allocation) return true;
  // Each phase runs only if the ones before it succeeded.
  return l.loadSections(e) && l.buildInitTable(e) && l.relocateSymbols(e) &&
         l.relocateLineInfo(e) && l.resolveExternals(e);
}

// Region name and first location of a placed section.
std::pair<std::string, uint32_t> placeOf(const Linker& l, const std::string& section) {
  // Unknown sections and sections with no region give ("(none)", 0), so a wrong expectation shows
  // up as a mismatch, not a null dereference.
  auto m = l.cSections.find(section);
  if (m == l.cSections.end() || m->second.mem == nullptr) return {"(none)", 0};
  return {m->second.mem->getName(), m->second.mem->getAllocatedStart(section)};
}

using Places = std::vector<std::pair<std::string, std::pair<std::string, uint32_t>>>;

void expectPlaces(const Linker& l, const Places& expected) {
  // The section name is streamed so that a failed comparison says which section it was.
  for (const auto& [section, place] : expected) EXPECT_EQ(placeOf(l, section), place) << section;
}

// One link through allocation: the sections of a.o, the command file after
// its FILES line, and where each named section lands, worked out by hand.
struct PlaceCase {
  const char* name;
  // Processor of a.o, kKM310 or kKE500A in these cases.
  uint32_t proc;
  std::vector<Sec> sections;
  // Command-file text that follows "FILES a.o".
  std::string lkr;
  // Each named section with its region and first location.
  Places places;
};

// googletest calls PrintTo to show a parameter, so failures print the case name instead of raw
// bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.name; }

// In the first case t goes first, to n1 at 0x80; n1 then has 8 left, still the smallest hole, so s
// follows at 0x88. In the second, unassigned sections skip both PROTECTED regions: the table (2
// count bytes + 6 for dat's entry, one location per byte) fills free 0x100..0x107, dat_i's 2
// locations follow at 0x108, and c goes at 0x10A; the 4-location stack fills gpr 0x30..0x33, then
// u and dat. In the last, .cinit sits at 1 after a1, r3 at 3..5, and c at the even 6.
const PlaceCase kPlaces[] = {
    // n1 and n2 have equal holes, n1 declared first; wide has the larger hole though
    // declared first. Of the equal sizes the later name goes first.
    {"CandidateRegionsBySmallestLargestHole", kKM310, {{"s", kBss, 8}, {"t", kBss, 8}},
     "CODEPAGE NAME=page START=0 END=0xFF\n"
     "DATABANK NAME=wide START=0x40 END=0x7F\nDATABANK NAME=n1 START=0x80 END=0x8F\n"
     "DATABANK NAME=n2 START=0x20 END=0x2F\n",
     {{"t", {"n1", 0x80}}, {"s", {"n1", 0x88}}}},
    {"ProtectedRegionsTakeOnlyWhatIsAddressedToThem", kKM310,
     {{"c", kCode, 2}, {"pc", kCode, 2}, {"va", kCode | kAbs, 2, 0x10}, {"dat", kData, 2}, {"u", kBss, 2},
      {"pu", kBss, 2}},
     "CODEPAGE NAME=prot START=0 END=0xFF PROTECTED\n"
     "CODEPAGE NAME=free START=0x100 END=0x1FF\n"
     "DATABANK NAME=pgpr START=0x20 END=0x2F PROTECTED\nDATABANK NAME=gpr START=0x30 END=0x3F\n"
     "SHAREBANK NAME=shr START=0x70 END=0x7F\nACCESSBANK NAME=acc START=0x60 END=0x6F\n"
     "SECTION NAME=pc ROM=prot\nSECTION NAME=pu RAM=pgpr\nSTACK SIZE=4\n",
     {{"va", {"prot", 0x10}},
      {"pc", {"prot", 0x00}},
      {"pu", {"pgpr", 0x20}},
      {".stack", {"gpr", 0x30}},
      {".cinit", {"free", 0x100}},
      {"dat_i", {"free", 0x108}},
      {"c", {"free", 0x10A}},
      {"u", {"gpr", 0x34}},
      {"dat", {"gpr", 0x36}}}},
    {"StackInAnAccessBank", kKM310, {{"c", kCode, 2}},
     "CODEPAGE NAME=page START=0 END=0xFF\nDATABANK NAME=gpr START=0x20 END=0x5F\n"
     "ACCESSBANK NAME=acc START=0x60 END=0x6F\nSTACK SIZE=8 RAM=acc\n",
     {{".stack", {"acc", 0x60}}}},
    // A stack assigned to a bank goes there before the sections that SECTION
    // assigns to it, though the command file names it last; those follow in
    // command-file order: .stack 0x20-0x23, v 0x24-0x25, u 0x26-0x28.
    {"AssignedStackBeforeTheSectionsAssignedToItsBank", kKM310, {{"u", kBss, 3}, {"v", kBss, 2}},
     "CODEPAGE NAME=page START=0 END=0xFF\nDATABANK NAME=gpr START=0x20 END=0x2F\n"
     "SECTION NAME=v RAM=gpr\nSECTION NAME=u RAM=gpr\nSTACK SIZE=4 RAM=gpr\n",
     {{".stack", {"gpr", 0x20}}, {"v", {"gpr", 0x24}}, {"u", {"gpr", 0x26}}}},
    // The table, romdata and images may start at odd locations; code may not.
    {"CodeStartsOnAWordWhereProgramMemoryHasBytes", kKE500A,
     {{"a1", kRomData | kAbs, 1, 0}, {"r3", kRomData, 3}, {"c", kCode, 2}},
     "CODEPAGE NAME=page START=0 END=0xFFF\n",
     {{".cinit", {"page", 1}}, {"r3", {"page", 3}}, {"c", {"page", 6}}}},
};

class LinkPlaces : public ::testing::TestWithParam<PlaceCase> {};

// Each case links a.o alone, built from the case's processor and sections, with no symbols.
TEST_P(LinkPlaces, SectionsLandWhereTheRulesPutThem) {
  const PlaceCase& c = GetParam();
  Fixture f;
  f.object("a.o", module(c.proc, 0, c.sections, {}));
  Linker l;
  std::string e;
  // On failure e carries the message of the phase that stopped the link.
  ASSERT_TRUE(link(l, f, "FILES a.o\n" + c.lkr, Through::Allocation, e)) << e;
  expectPlaces(l, c.places);
}

// The generator makes each case's name part of its test name.
INSTANTIATE_TEST_SUITE_P(LinkAllocation, LinkPlaces, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LinkAllocation, DirectiveForAnAbsentSectionAndEmptySections) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{"z", kCode, 0}, {"c", kCode, 2}}, {}));
  Linker l;
  std::string e;
  ASSERT_TRUE(link(l, f, "FILES a.o\nCODEPAGE NAME=page START=0 END=0xF\nSECTION NAME=ghost ROM=page\n",
                   Through::Allocation, e))
      << e;
  // A SECTION line for a section no module has creates no entry.
  EXPECT_EQ(l.cSections.count("ghost"), 0u);
  // z has no contents but is still given a region, with size 0.
  ASSERT_NE(l.cSections.at("z").mem, nullptr);
  EXPECT_EQ(l.cSections.at("z").mem->getAllocatedSize("z"), 0u);
  // .cinit takes 2 locations and c one: 13 of 16 are left, 2 bytes each.
  EXPECT_EQ(l.cCodePage.front().largestHole(), 26u);
}

// The table bytes from the image starts, data starts and sizes, in name order.
TEST(LinkInitData, TableOnTheFourteenBitCore) {
  // Three data sections, one of them empty; a.o refers to _cinit, so the table symbol gets
  // resolved.
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{"zz", kData, 5}, {"aa", kData, 3}, {"empty", kData, 0}}, {{"_cinit", 0}}));
  Linker l;
  std::string e;
  ASSERT_TRUE(link(l, f, "FILES a.o\nCODEPAGE NAME=page START=0 END=0xFF\nDATABANK NAME=gpr START=0x20 END=0x7F\n",
                   Through::Resolution, e))
      << e;
  // On this core each table byte takes one 2-byte location: a 2-byte count plus 6 for each of 2
  // entries is 14 bytes, 28 in size.
  EXPECT_EQ(l.getInitTableSize(), 28u);
  // .cinit fills 0..0x0D, so zz_i starts at 0x0E; each data byte takes one location, putting aa_i
  // at 0x0E + 5 = 0x13 and empty_i at 0x13 + 3 = 0x16. In RAM the larger zz goes first, at 0x20,
  // then aa at 0x25.
  expectPlaces(l, {{".cinit", {"page", 0}},
                   {"zz_i", {"page", 0x0E}},
                   {"aa_i", {"page", 0x13}},
                   {"zz", {"gpr", 0x20}},
                   {"aa", {"gpr", 0x25}},
                   {"empty_i", {"page", 0x16}}});
  // 5 data bytes, one location each, 2 bytes per location.
  EXPECT_EQ(l.cSections.at("zz_i").mem->getAllocatedSize("zz_i"), 10u);
  EXPECT_EQ(l.cSections.at(".cinit").mem->getAllocatedSize(".cinit"), 28u);
  EXPECT_TRUE(l.cSections.at("zz_i").typed);
  EXPECT_EQ(l.cSections.at("zz_i").type, Coff::romdata);
  // An image is placed and typed, but no module has it.
  EXPECT_FALSE(l.cSections.at("zz_i").sized);
  // 16-bit little-endian fields: the count 2, then image start, RAM start and size per entry, aa
  // (0x13, 0x25, 3) before zz (0x0E, 0x20, 5) in name order, though zz is placed first; empty has
  // no entry.
  const std::vector<uint8_t> table{2, 0, 0x13, 0, 0x25, 0, 3, 0, 0x0E, 0, 0x20, 0, 5, 0};
  EXPECT_EQ(std::vector<uint8_t>(l.cInitTable.bytes(), l.cInitTable.bytes() + l.cInitTable.size()), table);
  // _cinit takes the table's start.
  EXPECT_EQ(l.cCinitSym.n_value, 0u);
}

TEST(LinkInitData, WideFieldsOnTheEnhancedCore) {
  Fixture f;
  // The same data sections on the byte-addressed core, with .cinit assigned to its own page.
  f.object("a.o", module(kKE500A, 0, {{"zz", kData, 5}, {"aa", kData, 3}, {"empty", kData, 0}}, {}));
  Linker l;
  std::string e;
  ASSERT_TRUE(link(l, f,
                   "FILES a.o\nCODEPAGE NAME=tbl START=0x100 END=0x119\nCODEPAGE NAME=page START=0 END=0xFF\n"
                   "DATABANK NAME=gpr START=0x20 END=0x7F\nSECTION NAME=.cinit ROM=tbl\n",
                   Through::Resolution, e))
      << e;
  // A 2-byte count plus two entries of three 4-byte fields: 2 + 2 × 12 = 26, exactly tbl's
  // 0x100..0x119.
  EXPECT_EQ(l.getInitTableSize(), 26u);
  // With the table in tbl, the images start page: zz_i at 0 and aa_i at 0 + 5.
  expectPlaces(l, {{".cinit", {"tbl", 0x100}}, {"zz_i", {"page", 0}}, {"aa_i", {"page", 5}}});
  EXPECT_EQ(l.cSections.at("zz_i").mem->getAllocatedSize("zz_i"), 5u);
  // The count stays 16-bit while the entry fields are 32-bit little-endian: aa (5, 0x25, 3), then
  // zz (0, 0x20, 5).
  const std::vector<uint8_t> table{2, 0, 5,    0, 0, 0, 0x25, 0, 0, 0, 3, 0, 0, 0,
                                   0, 0, 0, 0, 0x20, 0, 0, 0, 5,    0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(l.cInitTable.bytes(), l.cInitTable.bytes() + l.cInitTable.size()), table);
  EXPECT_EQ(l.cCinitSym.n_value, 0x100u);
}

TEST(LinkInitData, ImageNames) {
  // A trailing "_i" is stripped only when something precedes it; a bare "_i" or a name without the
  // suffix comes back unchanged.
  EXPECT_EQ(Linker::getInitImageName("dat"), "dat_i");
  EXPECT_EQ(Linker::getInitRamName("dat_i"), "dat");
  EXPECT_EQ(Linker::getInitRamName("a_i"), "a");
  EXPECT_EQ(Linker::getInitRamName("_i"), "_i");
  EXPECT_EQ(Linker::getInitRamName("dat"), "dat");
}

const syment& symbol(const Coff& module, const std::string& name) {
  // Steps over each symbol's auxiliary entries, so only primary entries are compared by name.
  for (size_t i = 0; i < module.cSymTbl.size(); i += 1 + module.cSymTbl[i].n_numaux)
    if (Coff::getName(module.cSymTbl[i], module.cStrTbl) == name) return module.cSymTbl[i];
  // A missing symbol records a failure and returns an empty static symbol, so the remaining checks
  // still run.
  ADD_FAILURE() << "no symbol " << name;
  static const syment none{};
  return none;
}

TEST(LinkSymbols, RebasedResolvedAndLineNumbers) {
  Fixture f;
  // .code of a.o (0x80 locations) is loaded at 0x200, that of b.o right after it.
  const std::string lines = ", \"lines\": [[0, 7, 16, 0, 0]]";
  // Symbols in sections 1, 2 and 3 belong to .code, abs and dat in that order, as the relocated
  // values below show.
  f.object("a.o", module(kKM310, 0,
                         {{".code", kCode, 0x100, 0, "", lines},
                          {"abs", kCode | kAbs, 8, 0x3F0},
                          {"dat", kData, 8, 0, "", lines}},
                         {{".file", -2, 103, "a.asm"},
                          {"lab", 1, 2, "", 0x10},
                          {"local", 1, 3, "", 0x20},
                          {"fixed", 2, 2, "", 0x3F4},
                          {"seven", -1, 2, "", 7},
                          {".code", 1, 109, "", 0},
                          {"inData", 3, 6, "", 2}}));
  f.object("b.o", module(kKM310, 0, {{".code", kCode, 8}},
                         {{"blab", 1, 6, "", 4},
                          {"lab", 0},
                          {"_stack", 0},
                          {"_stksize", 0},
                          {"_cinit", 0},
                          {"..code", 0},
                          {".dat", 0}}));
  Linker l;
  std::string e;
  ASSERT_TRUE(link(l, f,
                   "FILES a.o b.o\nCODEPAGE NAME=tbl START=0 END=0xFF\nCODEPAGE NAME=page START=0x200 END=0x3FF\n"
                   "DATABANK NAME=gpr START=0x80 END=0xFF\nSECTION NAME=.cinit ROM=tbl\n"
                   "SECTION NAME=.code ROM=page\nSECTION NAME=dat_i ROM=tbl\nSTACK SIZE=0x40\n",
                   Through::Resolution, e))
      << e;
  const Coff& a = *l.cCoff.front();
  const Coff& b = *l.cCoff.back();
  expectPlaces(l, {{".code", {"page", 0x200}}, {".stack", {"gpr", 0x80}}, {"dat", {"gpr", 0xC0}}});
  // lab's 0x10 in .code is rebased by .code's start: 0x200 + 0x10; local, at 0x20, likewise.
  EXPECT_EQ(symbol(a, "lab").n_value, 0x210u);
  EXPECT_EQ(symbol(a, "local").n_value, 0x220u);
  // b.o's .code follows a.o's 0x100 bytes, which are 0x80 locations: 0x200 + 0x80 + 4 = 0x284.
  EXPECT_EQ(symbol(b, "blab").n_value, 0x284u);
  // abs is loaded at its own 0x3F0, so a value in it stays as given.
  EXPECT_EQ(symbol(a, "fixed").n_value, 0x3F4u);
  // Values with a negative section number stay unchanged: 7 here, and 0 for .file.
  EXPECT_EQ(symbol(a, "seven").n_value, 7u);
  // The .code symbol keeps its 0 rather than taking the section's 0x200.
  EXPECT_EQ(symbol(a, ".code").n_value, 0u);
  EXPECT_EQ(symbol(a, ".file").n_value, 0u);
  // dat follows the 0x40-location stack in gpr, 0x80 + 0x40 = 0xC0, so inData's 2 becomes 0xC2.
  EXPECT_EQ(symbol(a, "inData").n_value, 0xC2u);
  // The stack's start, its size and the table's start in tbl go into the linker's own symbols.
  EXPECT_EQ(l.cStackSym.n_value, 0x80u);
  EXPECT_EQ(l.cStksizeSym.n_value, 0x40u);
  EXPECT_EQ(l.cCinitSym.n_value, 0u);
  // b.o's references resolve to absolute values; a name with a leading dot stands for the start of
  // the section named by the rest, so "..code" gives 0x200 and ".dat" gives 0xC0.
  for (const auto& [name, value] : std::vector<std::pair<std::string, uint32_t>>{
           {"lab", 0x210}, {"_stack", 0x80}, {"_stksize", 0x40}, {"_cinit", 0}, {"..code", 0x200}, {".dat", 0xC0}}) {
    EXPECT_EQ(symbol(b, name).n_value, value) << name;
    // A resolved reference keeps section number 0.
    EXPECT_EQ(symbol(b, name).n_scnum, 0) << name;
  }
  // The line record at 16 in .code is rebased like a symbol: 0x200 + 16 = 0x210.
  EXPECT_EQ(a.cLineNums.at(".code").front().l_paddr, 0x210u);
  // The same line record in dat keeps its 16.
  EXPECT_EQ(a.cLineNums.at("dat").front().l_paddr, 16u);
}

}  // namespace
