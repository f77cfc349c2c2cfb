// Object mode through the real programs: brevikwin /o, the module read back with
// objfile's reader, modules in a library with sarnic, and the same program built
// absolute and through the linker.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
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

// What the assembler said about `stem`: its console output and its error file.
std::string Messages(const testkit::TempDir& dir, const testkit::RunResult& run,
                     const std::string& stem) {
  return run.out + testkit::readFile(dir.file(stem + ".ERR"));
}

std::unique_ptr<Coff> AssembleObject(const testkit::TempDir& dir, const std::string& source,
                                     const std::string& option = "") {
  testkit::writeFile(dir.file(source), Fixture(source));
  std::string stem = source.substr(0, source.find('.'));
  std::vector<std::string> args = {source, "/o"};
  if (!option.empty()) args.push_back(option);
  testkit::RunResult run = Brevikwin(dir, args);
  EXPECT_EQ(run.status, 0) << Messages(dir, run, stem);
  std::unique_ptr<Coff> coff = Coff::make(dir.file(stem + ".O"));
  EXPECT_TRUE(coff) << "no readable object file: " << Messages(dir, run, stem);
  if (coff) {
    EXPECT_TRUE(coff->verify());
  }
  return coff;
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
  ASSERT_TRUE(coff);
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
  ASSERT_TRUE(coff);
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

// A section that only pass 2 opens is an error; no module is written.
TEST(ObjFileProgram, SectionOnlyInPassTwoIsAnError) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("late.asm"), Fixture("latesection.asm"));
  testkit::RunResult run = Brevikwin(dir, {"late.asm", "/o"});
  std::string errors = Messages(dir, run, "late");
  EXPECT_EQ(run.status, 1) << errors;
  EXPECT_NE(
      errors.find("LATE.ASM 7 : Each object file section must be contiguous (section second)"),
      std::string::npos)
      << errors;
  EXPECT_FALSE(testkit::exists(dir.file("late.O")));
}

// Two modules in a library, extracted again byte for byte.
TEST(ObjFileProgram, ModulesSurviveALibrary) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("one.asm"), "        processor mid14\n        end\n");
  testkit::writeFile(dir.file("two.asm"), "        processor km3696a\n        end\n");
  ASSERT_EQ(Brevikwin(dir, {"one.asm", "/o"}).status, 0);
  ASSERT_EQ(Brevikwin(dir, {"two.asm", "/o"}).status, 0);
  std::string sarnic = testkit::toolPath("sarnic");
  testkit::RunResult create =
      testkit::run(sarnic, {"/c", "both.lib", "one.O", "two.O"}, dir.path());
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

// Byte address to byte of an Intel HEX text (data and extended linear address records).
std::map<uint32_t, uint8_t> HexImage(const std::string& text) {
  std::map<uint32_t, uint8_t> image;
  uint32_t upper = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 11 || line[0] != ':') continue;
    auto byteAt = [&](size_t i) {
      return uint8_t(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16));
    };
    uint8_t count = byteAt(0);
    uint32_t address = uint32_t(byteAt(1)) << 8 | byteAt(2);
    uint8_t type = byteAt(3);
    if (type == 4) upper = (uint32_t(byteAt(4)) << 8 | byteAt(5)) << 16;
    if (type == 0)
      for (uint8_t i = 0; i < count; ++i) image[upper + address + i] = byteAt(4 + i);
  }
  return image;
}

// The same program assembled absolute, and assembled to an object and linked,
// gives the same hex image; the linked one holds the linker's initialised-data
// table (.cinit) besides.
TEST(ObjFileProgram, AbsoluteAndLinkedImagesAgree) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("same.asm"), Fixture("same.asm"));
  testkit::writeFile(dir.file("same.lkr"), Fixture("same.lkr"));
  ASSERT_EQ(Brevikwin(dir, {"same.asm"}).status, 0);  // INHX32 by default
  std::map<uint32_t, uint8_t> absolute = HexImage(testkit::readFile(dir.file("same.HEX")));
  ASSERT_FALSE(absolute.empty());
  testkit::RunResult object = Brevikwin(dir, {"same.asm", "/o=same.o"});
  ASSERT_EQ(object.status, 0) << Messages(dir, object, "same");
  testkit::RunResult link = testkit::run(testkit::toolPath("tolvane"),
                                         {"same.lkr", "same.o", "/o", "linked.out"}, dir.path());
  ASSERT_EQ(link.status, 0) << link.out << link.err;
  ASSERT_TRUE(testkit::exists(dir.file("linked.out"))) << link.out << link.err;
  testkit::RunResult hex =
      testkit::run(testkit::toolPath("pellam"), {"/a", "INHX32", "linked.out"}, dir.path());
  ASSERT_EQ(hex.status, 0) << hex.out;
  std::map<uint32_t, uint8_t> linked = HexImage(testkit::readFile(dir.file("linked.hex")));
  std::unique_ptr<Coff> executable = Coff::make(dir.file("linked.out"));
  ASSERT_TRUE(executable);
  const scnhdr& table = executable->cScnHdr[".cinit"];
  uint32_t tableStart = table.s_paddr * 2;  // word address to byte address
  std::erase_if(linked, [&](const auto& entry) {
    return entry.first >= tableStart && entry.first < tableStart + table.s_size;
  });
  EXPECT_EQ(linked, absolute);
}

}  // namespace
