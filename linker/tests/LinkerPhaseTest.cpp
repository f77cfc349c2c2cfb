// Front-end phases run in-process on inputs made by the test-side builder.
#include <gtest/gtest.h>

#include <cstdio>

#include "linker/src/Linker.h"
#include "linker/src/Parser.h"
#include "linker/tests/LinkFixture.h"
#include "objfile/UtDebug.h"

namespace {

using namespace linktest;


// Declares the objects (by absolute path), the libraries and the LIBPATH.
void declare(Linker& l, const Fixture& f, const std::vector<std::string>& objects,
             const std::vector<std::string>& libraries) {
  std::string e;
  // Objects are given by absolute path; libraries are given by bare name and found through the
  // LIBPATH set to the fixture's folder.
  for (const auto& o : objects) ASSERT_TRUE(l.AddObjectFile(f.dir().file(o), e));
  for (const auto& lib : libraries) ASSERT_TRUE(l.AddLibraryFile(lib, e));
  ASSERT_TRUE(l.AddLibPath(f.dir().path(), e));
}

std::vector<std::string> moduleNames(const Linker& l) {
  std::vector<std::string> names;
  // Objects appear under their path and library members under their member name, in the order
  // cCoff holds them.
  for (const auto& c : l.cCoff) names.push_back(c->cName);
  return names;
}

// Builds queued inputs, then runs the four input phases in order; the && chain stops at the first
// failure, and any message it leaves fails the test.
bool load(Linker& l, Fixture& f) {
  f.build();
  std::string e;
  bool ok = l.findInputs(e) && l.buildCoffs(e) && l.buildLibs(e) && l.importLibraryMembers(e);
  EXPECT_EQ(e, "");
  return ok;
}

TEST(LinkerInput, LibraryMembersToAFixedPoint) {
  Fixture f;
  f.object("main.o", module(kKM310, 0, {}, {{"alpha", 0}}));
  f.library("one.lib", {{"base.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"beta", 1}})}});
  // top.o needs beta, which only the earlier library has: the next pass asks it again.
  f.library("two.lib", {{"top.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"alpha", 1}, {"beta", 0}})}});
  Linker l;
  declare(l, f, {"main.o"}, {"one.lib", "two.lib"});
  ASSERT_TRUE(load(l, f));
  EXPECT_EQ(moduleNames(l), (std::vector<std::string>{f.dir().file("main.o"), "top.o", "base.o"}));
  // The library list now holds the path the library was found at, not the bare name given.
  EXPECT_EQ(l.cLibraryFile.front(), f.dir().file("one.lib"));
}

// The smallest name still wanted goes first, also when a member just taken asks
// for a name that sorts before those already waiting; a name no library defines
// is passed over.
TEST(LinkerInput, SmallestWantedNameFirst) {
  // The wanted names are bad, mid and zed; bad is defined by no member and is passed over. mid.o
  // comes first, and its wish for aaa, which sorts before zed, brings aaa.o next. aaa.o's
  // reference to mid is already met, so zed.o comes last.
  Fixture f;
  f.object("main.o", module(kKM310, 0, {}, {{"mid", 0}, {"zed", 0}, {"bad", 0}}));
  f.library("all.lib", {{"zed.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"zed", 1}})},
                        {"mid.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"mid", 1}, {"aaa", 0}})},
                        {"aaa.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"aaa", 1}, {"mid", 0}})}});
  Linker l;
  declare(l, f, {"main.o"}, {"all.lib"});
  ASSERT_TRUE(load(l, f));
  EXPECT_EQ(moduleNames(l),
            (std::vector<std::string>{f.dir().file("main.o"), "mid.o", "aaa.o", "zed.o"}));
}

// x2.lib is declared first, so its second.o supplies gamma and first.o from x1.lib is never taken.
TEST(LinkerInput, FirstLibraryInCommandOrderSupplies) {
  Fixture f;
  f.object("main.o", module(kKM310, 0, {}, {{"gamma", 0}}));
  f.library("x1.lib", {{"first.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"gamma", 1}})}});
  f.library("x2.lib", {{"second.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"gamma", 1}})}});
  Linker l;
  declare(l, f, {"main.o"}, {"x2.lib", "x1.lib"});
  ASSERT_TRUE(load(l, f));
  EXPECT_EQ(moduleNames(l), (std::vector<std::string>{f.dir().file("main.o"), "second.o"}));
}

// Both util.o members are imported as separate modules; their .code sections merge to 2 + 4 = 6
// bytes.
TEST(LinkerInput, EqualMemberNamesAreTwoModules) {
  Fixture f;
  f.object("main.o", module(kKM310, 0, {}, {{"u1", 0}, {"u2", 0}}));
  f.library("a.lib", {{"util.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"u1", 1}})}});
  f.library("b.lib", {{"util.o", module(kKM310, 0, {{".code", kCode, 4}}, {{"u2", 1}})}});
  Linker l;
  declare(l, f, {"main.o"}, {"a.lib", "b.lib"});
  ASSERT_TRUE(load(l, f));
  EXPECT_EQ(moduleNames(l), (std::vector<std::string>{f.dir().file("main.o"), "util.o", "util.o"}));
  std::string e;
  ASSERT_TRUE(l.verifyProcessor(e) && l.verifyConfigurationSettings(e) && l.buildSectionAttribs(e));
  EXPECT_EQ(l.cSections.at(".code").size, 6u);
  l.mergeStringTbls();
  EXPECT_TRUE(l.buildExtSymDef(e) && l.buildExtRefDef(e)) << e;
  // Two reference entries are expected, one each for main.o's u1 and u2.
  EXPECT_EQ(l.cExtRefDef.size(), 2u);
}

// The definitions trace lists each one entered, in module order, up to the
// one refused for a name already taken.
TEST(LinkerSymbols, DefinitionsTraceStopsAtTheRepeat) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"zz", 1}, {"dup", 1}}));
  f.object("b.o", module(kKM310, 0, {{".code", kCode, 2}}, {{"aa", 1}, {"dup", 1}, {"after", 1}}));
  Linker l;
  declare(l, f, {"a.o", "b.o"}, {});
  ASSERT_TRUE(load(l, f));
  std::string e;
  ASSERT_TRUE(l.verifyProcessor(e) && l.verifyConfigurationSettings(e) && l.buildSectionAttribs(e)) << e;
  l.mergeStringTbls();
  // Turns on the trace of buildExtSymDef only; it is turned off again below so later tests print
  // nothing.
  Debug("Linker::buildExtSymDef", 1);
  testing::internal::CaptureStdout();
  const bool built = l.buildExtSymDef(e);
  // Flushes stdout before the capture ends, so buffered trace lines are not lost.
  std::fflush(stdout);
  const std::string trace = testing::internal::GetCapturedStdout();
  Debug("Linker::buildExtSymDef", 0);
  EXPECT_FALSE(built);
  EXPECT_EQ(e, "symbol 'dup' has multiple definitions.");
  const std::string a = f.dir().file("a.o"), b = f.dir().file("b.o");
  auto line = [](const std::string& name, const std::string& file) {
    return "Linker::buildExtSymDef() - adding external definition symbol '" + name + "' in file '" +
           file + "'. \n";
  };
  // The trace holds zz and dup from a.o and aa from b.o; b.o's dup is refused, so its later
  // "after" never appears.
  EXPECT_EQ(trace, line("zz", a) + line("dup", a) + line("aa", b));
}

TEST(LinkerProcessor, SpecificModuleDecidesTheDevice) {
  Fixture f;
  f.object("g.o", module(kKM310, kGeneric, {}, {}));
  // The upper half 0xABCD0000 does not change the device read from s.o.
  f.object("s.o", module(0xABCD0000 | kKM313, 0, {}, {}));
  f.object("t.o", module(kKM313, 0, {}, {}));
  Linker l;
  declare(l, f, {"g.o", "s.o", "t.o"}, {});
  std::string e;
  ASSERT_TRUE(l.AddCodePage(Memory("page", 0, 0x1FF, rom, false, false, ""), e));
  ASSERT_TRUE(l.AddShareBank(Memory("sh", 0x70, 0x7F, ram, false, false, ""), e));
  ASSERT_TRUE(load(l, f));
  ASSERT_TRUE(l.verifyProcessor(e)) << e;
  ProcId id = convertDvsProcType(kKM313);
  EXPECT_EQ(l.cProcessor, id);
  EXPECT_EQ(l.cInstSet, getInstSet(id));
  EXPECT_EQ(l.cRomWidthBits, getRomWidth(id));
  EXPECT_EQ(l.cRamWidthBits, getRamWidth(id));
  EXPECT_FALSE(l.cExtendedMode);
  // Every region now knows its location width.
  EXPECT_EQ(l.cCodePage.front().largestHole(), 0x200u * ((getRomWidth(id) + 7) / 8));
  EXPECT_EQ(l.cShareBanks.front().largestHole(), 0x10u);
}

// With only generic modules, the first one's processor code, kKB120, is chosen over b.o's 0x0510.
TEST(LinkerProcessor, GenericModulesAloneTakeTheFirstCode) {
  Fixture f;
  f.object("a.o", module(kKB120, kGeneric, {}, {}));
  f.object("b.o", module(0x0510, kGeneric, {}, {}));
  Linker l;
  declare(l, f, {"a.o", "b.o"}, {});
  ASSERT_TRUE(load(l, f));
  std::string e;
  ASSERT_TRUE(l.verifyProcessor(e)) << e;
  EXPECT_EQ(l.cProcessor, convertDvsProcType(kKB120));
}

// Three rules of merging are checked. .code sizes add (0x10 + 0x20 = 0x30). The overlay ovr takes
// the largest of 0x10, 0x30 and 0x20. The absolute overlay absov keeps start 0x40 and the larger
// size 0x18.
TEST(LinkerSections, MergedSizes) {
  Fixture f;
  f.object("a.o", module(kKM310, 0,
                         {{".code", kCode, 0x10}, {"ovr", kBss | kOverlay, 0x10},
                          {"absov", kBss | kOverlay | kAbs, 0x8, 0x40}, {"vec", kCode | kAbs, 4, 0}},
                         {}));
  f.object("b.o", module(kKM310, 0,
                         {{".code", kCode, 0x20}, {"ovr", kBss | kOverlay, 0x30},
                          {"absov", kBss | kOverlay | kAbs, 0x18, 0x40}},
                         {}));
  f.object("c.o", module(kKM310, 0, {{"ovr", kBss | kOverlay, 0x20}}, {}));
  Linker l;
  declare(l, f, {"a.o", "b.o", "c.o"}, {});
  ASSERT_TRUE(load(l, f));
  std::string e;
  ASSERT_TRUE(l.buildSectionAttribs(e)) << e;
  const ScnTable& s = l.cSections;
  EXPECT_TRUE(s.at(".code").sized);
  EXPECT_EQ(s.at(".code").size, 0x30u);
  EXPECT_EQ(s.at("ovr").size, 0x30u);
  EXPECT_TRUE(s.at("ovr").isOverlay());
  EXPECT_TRUE(s.at("ovr").typed);
  EXPECT_EQ(s.at("ovr").type, Coff::udata);
  ASSERT_TRUE(s.at("absov").isAbs());
  EXPECT_EQ(s.at("absov").absStart, 0x40u);
  EXPECT_EQ(s.at("absov").absSize, 0x18u);
  ASSERT_TRUE(s.at("vec").isAbs());
  EXPECT_EQ(s.at("vec").absStart, 0u);
  EXPECT_EQ(s.at("vec").absSize, 4u);
  EXPECT_TRUE(s.at(".code").described);
  EXPECT_FALSE(s.at(".code").absolute);
  EXPECT_FALSE(s.at(".code").isAbs());
  // Four distinct names give four entries, however many modules share them.
  EXPECT_EQ(s.size(), 4u);
}

// Every long name and ".file" name of a module, as its own string table gives it.
std::vector<std::string> namesOf(const Coff& c) {
  std::vector<std::string> names;
  for (const auto& [name, h] : c.cScnHdr) names.push_back(Coff::getName(h, c.cStrTbl));
  for (auto [i, s] : primarySymbols(c.cSymTbl)) {
    names.push_back(Coff::getName(s, c.cStrTbl));
    const syment* aux = firstAux(c.cSymTbl, i);
    if (names.back() == ".file" && aux != nullptr)
      names.push_back(Coff::getName(auxAs<aux_file>(*aux), c.cStrTbl));
  }
  return names;
}

TEST(LinkerStrings, MergedTableKeepsEveryName) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{".a_long_section", kCode, 2}},
                         {{".file", -2, 103, "prog.asm"}, {"a_long_symbol", 1}, {"Zebra_long_name", 1}},
                         {"unused_string", "prog"}));
  f.object("b.o", module(kKM310, 0, {{"short", kCode, 2}},
                         {{"a_long_symbol_too", 0}, {".file", -2, 103, "lib.inc"}, {"a_long_symbol", 0},
                          {"b_long_symbol", 1}, {".file", -2, 103}},
                         {"prog.asm"}));
  Linker l;
  declare(l, f, {"a.o", "b.o"}, {});
  ASSERT_TRUE(load(l, f));
  std::vector<std::vector<std::string>> before;
  for (const auto& c : l.cCoff) before.push_back(namesOf(*c));
  l.mergeStringTbls();
  std::vector<std::vector<std::string>> after;
  for (const auto& c : l.cCoff) after.push_back(namesOf(*c));
  // Each module must still resolve the same names once its offsets point into the merged table.
  EXPECT_EQ(after, before);

  // The merged table holds each long string once, sorted by byte value (".a..." before "Zebra..."
  // before lowercase), including strings nothing refers to.
  std::vector<std::pair<int32_t, std::string>> table(l.cOutput.cStrTbl.begin(), l.cOutput.cStrTbl.end());
  std::vector<std::pair<int32_t, std::string>> expected;
  // Offsets start at 4, and each entry takes its length plus a terminating byte: ".a_long_section"
  // has 15 characters, so the next string starts at 4 + 16 = 20.
  int32_t offset = 4;
  for (const char* s : {".a_long_section", "Zebra_long_name", "a_long_symbol", "a_long_symbol_too",
                        "b_long_symbol", "lib.inc", "prog", "prog.asm", "unused_string"}) {
    expected.emplace_back(offset, s);
    offset += static_cast<int32_t>(std::string(s).size()) + 1;
  }
  EXPECT_EQ(table, expected);
  // Every module's table is replaced by the merged one.
  for (const auto& c : l.cCoff) EXPECT_EQ(c->cStrTbl, l.cOutput.cStrTbl);
}

// A whole link lets go of its inputs' tables once the executable holds what
// it needs (a large link needs about the room of its inputs, not of inputs and
// outputs together), and the executable and map still get every module's part.
TEST(LinkerRun, LetsGoOfInputsOnceTheExecutableHasThem) {
  Fixture f;
  const std::string lines = R"(, "lines": [[0, 1, 0, 0, 0], [0, 2, 2, 0, 0]])";
  // The lines member gives .code two line entries, which must reach the executable.
  f.object("main.o", module(kKM310, 0, {{".code", kCode, 4, 0, "", lines}}, {{"alpha", 0}, {"start", 1}}));
  f.library("one.lib", {{"a.o", module(kKM310, 0, {{"ca", kCode, 2}}, {{"alpha", 1}})},
                        {"unused.o", module(kKM310, 0, {{"cu", kCode, 2}}, {{"omega", 1}})}});
  f.text("t.lkr", "LIBPATH " + f.dir().path() +
                      "\nFILES main.o one.lib\nCODEPAGE NAME=page START=0 END=0xFF\n"
                      "DATABANK NAME=gpr START=0x20 END=0x7F\n");
  f.build();
  const std::string lkr = f.dir().file("t.lkr"), out = f.dir().file("t.out"), map = f.dir().file("t.map");
  const char* argv[] = {"tolvane", lkr.c_str(), "/o", out.c_str(), "/m", map.c_str()};
  Linker l;
  Parser parser;
  // argc 6 matches the six argv entries: the program name, the command file and the /o and /m
  // options with their files.
  parser.parse(6, argv, l);
  std::string e;
  ASSERT_TRUE(l.run(e)) << e;
  // Only main.o and a.o are linked; unused.o defines only omega, which nothing wants.
  ASSERT_EQ(l.cCoff.size(), 2u);
  for (const auto& module : l.cCoff) {
    EXPECT_TRUE(module->cSymTbl.empty());
    EXPECT_TRUE(module->cRawData.empty());
    EXPECT_TRUE(module->cLineNums.empty());
  }
  EXPECT_TRUE(l.cArchives.empty());
  EXPECT_TRUE(l.cExtSymDef.empty());
  EXPECT_TRUE(l.cExtRefDef.empty());
  // The executable keeps every module's entries and lines.
  EXPECT_EQ(l.cOutput.cScnNum.size(), 3u);  // .code, ca and the table
  EXPECT_EQ(l.cOutput.cLineNums.at(".code").size(), 2u);
  bool started = false;
  for (auto [i, s] : primarySymbols(l.cOutput.cSymTbl))
    started = started || Coff::getName(s, l.cOutput.cStrTbl) == "start";
  EXPECT_TRUE(started);
  // Reading the written file back must give as many symbol entries as the in-memory executable
  // holds.
  auto written = Coff::make(out);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->cSymTbl.size(), l.cOutput.cSymTbl.size());
  EXPECT_TRUE(testkit::readFile(map).find("alpha") != std::string::npos);
}

}  // namespace
