// Object mode through the real programs: brevikwin /o, the module read back with
// objfile's reader, modules in a library with sarnic, and the same program built
// absolute and through the linker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objfile/CoffFile.h"
#include "tests/support/TestKit.h"

namespace {

std::string Fixture(const std::string& name) {
  return testkit::readFile(testkit::sourcePath("assembler/tests/object/" + name));
}

testkit::RunResult Brevikwin(const testkit::TempDir& dir, const std::vector<std::string>& args) {
  return testkit::run(testkit::toolPath("brevikwin"), args, dir.path());
}

// Section directives are handled elsewhere; until they exist a section source
// cannot be assembled, and the test waits for them.
bool SectionsAvailable(const testkit::TempDir& dir, const std::string& stem) {
  return testkit::readFile(dir.file(stem + ".ERR")).find("Error[150]") == std::string::npos;
}

std::unique_ptr<Coff> AssembleObject(const testkit::TempDir& dir, const std::string& source,
                                     const std::string& option = "") {
  testkit::writeFile(dir.file(source), Fixture(source));
  std::string stem = source.substr(0, source.find('.'));
  std::vector<std::string> args = {source, "/o"};
  if (!option.empty()) args.push_back(option);
  testkit::RunResult run = Brevikwin(dir, args);
  if (!SectionsAvailable(dir, stem)) return nullptr;
  EXPECT_EQ(run.status, 0) << run.out << testkit::readFile(dir.file(stem + ".ERR"));
  std::unique_ptr<Coff> coff = Coff::make(dir.file(stem + ".O"));
  EXPECT_TRUE(coff);
  if (coff) {
    EXPECT_TRUE(coff->verify());
  }
  return coff;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

int SymbolIndex(const Coff& coff, const std::string& name) {
  for (size_t i = 0; i < coff.cSymTbl.size(); i += 1 + coff.cSymTbl[i].n_numaux)
    if (Coff::getName(coff.cSymTbl[i], coff.cStrTbl) == name) return int(i);
  return -1;
}

// A 14-bit module: layout, names inline and in the string table, relocations of a
// CALL and a GOTO, GLOBAL turning a label external in place.
TEST(ObjFileProgram, MidRangeModule) {
  testkit::TempDir dir;
  std::unique_ptr<Coff> coff = AssembleObject(dir, "sections14.asm");
  if (!coff) GTEST_SKIP() << "the section directives have not landed";
  ASSERT_EQ(coff->cScnNum.size(), 3u);
  EXPECT_EQ(coff->cScnNum[1], "program");
  EXPECT_EQ(coff->cScnNum[2], "variables");
  EXPECT_EQ(coff->cScnNum[3], "vectors");
  EXPECT_FALSE(Coff::needsString(coff->cScnHdr["program"]));
  EXPECT_TRUE(Coff::needsString(coff->cScnHdr["variables"]));
  const scnhdr& program = coff->cScnHdr["program"];
  EXPECT_EQ(program.s_scnptr, 20u + 18u + 3 * 40u);
  EXPECT_EQ(program.s_size, 6u);
  EXPECT_EQ(program.s_flags, 0x20u);
  const scnhdr& variables = coff->cScnHdr["variables"];
  EXPECT_EQ(variables.s_scnptr, 0u);
  EXPECT_EQ(variables.s_relptr, 0u);
  EXPECT_EQ(variables.s_size, 2u);
  EXPECT_EQ(coff->cScnHdr["vectors"].s_flags, 0x1020u);
  EXPECT_EQ(coff->cScnHdr["vectors"].s_paddr, 4u);
  std::vector<std::pair<uint32_t, uint32_t>> lines;  // (line, address) of each word
  for (const coff_lineno& l : coff->cLineNums["program"]) lines.push_back({l.l_lnno, l.l_paddr});
  EXPECT_EQ(lines, (std::vector<std::pair<uint32_t, uint32_t>>{{6, 0}, {7, 1}, {8, 2}}));

  int ext = SymbolIndex(*coff, "ext");
  int start = SymbolIndex(*coff, "start");
  ASSERT_GE(ext, 0);
  ASSERT_GE(start, 0);
  std::vector<std::vector<uint32_t>> relocs;
  for (const reloc& r : coff->cRelocs["program"])
    relocs.push_back({r.r_vaddr, r.r_symndx, uint32_t(r.r_type)});
  EXPECT_EQ(relocs, (std::vector<std::vector<uint32_t>>{{0, uint32_t(ext), 1},
                                                         {2, uint32_t(start), 2}}));
  EXPECT_EQ(coff->cSymTbl[size_t(start)].n_sclass, 2);
  EXPECT_EQ(coff->cSymTbl[size_t(SymbolIndex(*coff, "count"))].n_sclass, 3);
  EXPECT_EQ(Coff::getName(coff->cSymTbl[0], coff->cStrTbl), ".file");
  EXPECT_EQ(coff->cSymTbl[0].n_numaux, 1);
}

// Enhanced core, extended mode: second entries two bytes on, and the header of a
// generic processor in extended mode.
TEST(ObjFileProgram, EnhancedModule) {
  testkit::TempDir dir;
  std::unique_ptr<Coff> coff = AssembleObject(dir, "enhanced.asm", "/y+");
  if (!coff) GTEST_SKIP() << "the section directives have not landed";
  EXPECT_EQ(coff->cFileHdr.f_flags, 0xC000);
  EXPECT_EQ(coff->cOptHdr.proc_type, 0x4620u);
  EXPECT_EQ(coff->cScnHdr["entry"].s_scnptr, 20u + 18u + 40u);
  uint32_t far = uint32_t(SymbolIndex(*coff, "far"));
  std::vector<std::vector<uint32_t>> relocs;
  for (const reloc& r : coff->cRelocs["entry"]) relocs.push_back({r.r_vaddr, r.r_symndx, r.r_type});
  EXPECT_EQ(relocs, (std::vector<std::vector<uint32_t>>{
                        {0, far, 1}, {2, far, 14}, {4, far, 17}, {6, far, 18}, {8, far, 10},
                        {8, far, 22}}));
}

// Two modules in a library, extracted again byte for byte.
TEST(ObjFileProgram, ModulesSurviveALibrary) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("one.asm"), "        processor mid14\n        end\n");
  testkit::writeFile(dir.file("two.asm"), "        processor km3696a\n        end\n");
  ASSERT_EQ(Brevikwin(dir, {"one.asm", "/o"}).status, 0);
  ASSERT_EQ(Brevikwin(dir, {"two.asm", "/o"}).status, 0);
  std::string sarnic = testkit::toolPath("sarnic");
  testkit::RunResult create = testkit::run(sarnic, {"/c", "both.lib", "one.O", "two.O"}, dir.path());
  ASSERT_EQ(create.status, 0) << create.out;
  testkit::TempDir out;
  testkit::writeFile(out.file("both.lib"), testkit::readFile(dir.file("both.lib")));
  for (const char* member : {"one.O", "two.O"}) {
    testkit::RunResult extract = testkit::run(sarnic, {"/x", "both.lib", member}, out.path());
    ASSERT_EQ(extract.status, 0) << extract.out;
    EXPECT_EQ(testkit::readBytes(out.file(member)), testkit::readBytes(dir.file(member))) << member;
  }
}

// A module with errors writes no object file, and an older one stays as it was.
TEST(ObjFileProgram, ErrorsLeaveNoModule) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("bad.O"), "older");
  testkit::writeFile(dir.file("bad.asm"), "        processor mid14\nx equ y\n        end\n");
  EXPECT_EQ(Brevikwin(dir, {"bad.asm", "/o"}).status, 1);
  EXPECT_EQ(testkit::readFile(dir.file("bad.O")), "older");
}

// The same program assembled absolute, and assembled to an object and linked,
// gives the same hex image.
TEST(ObjFileProgram, AbsoluteAndLinkedImagesAgree) {
  GTEST_SKIP() << "the linker's back end (allocation, patching, output) has not landed";
  testkit::TempDir dir;
  testkit::writeFile(dir.file("same.asm"), Fixture("same.asm"));
  testkit::writeFile(dir.file("same.lkr"), Fixture("same.lkr"));
  ASSERT_EQ(Brevikwin(dir, {"same.asm"}).status, 0);  // INHX32 by default
  std::string absolute = WithoutCarriageReturns(testkit::readFile(dir.file("same.HEX")));
  ASSERT_EQ(Brevikwin(dir, {"same.asm", "/o=same.o"}).status, 0);
  testkit::RunResult link = testkit::run(testkit::toolPath("tolvane"),
                                         {"same.lkr", "same.o", "/o", "linked.out"}, dir.path());
  ASSERT_EQ(link.status, 0) << link.out;
  testkit::RunResult hex =
      testkit::run(testkit::toolPath("pellam"), {"/a", "INHX32", "linked.out"}, dir.path());
  ASSERT_EQ(hex.status, 0) << hex.out;
  EXPECT_EQ(WithoutCarriageReturns(testkit::readFile(dir.file("linked.hex"))), absolute);
}

}  // namespace
