// Section allocation and the link driver through the real program: where the
// sections go (read from the partial map), the allocation messages, and what
// each kind of failure prints and leaves on disk.
#include <gtest/gtest.h>

#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;

// Derived by hand: reset at 0x80 and bootcode after it in the PROTECTED page;
// the stack takes gpr0 (smallest largest hole), .cinit (4 bytes) the start of
// page0; then b32 (gpr0 has 16 left: gpr1), main, c16 (the later of the equal
// sizes: the rest of gpr0), a16 (gpr1, now the smaller hole).
TEST(LinkLayout, AddressesInTheErrorMap) {
  Fixture f;
  // A reference to a section that does not exist stops the link after allocation.
  f.object("a.o", layoutModule({{".nosuch", 0}}));
  f.text("t.lkr", layoutLkr());
  auto r = f.tolvane({"t.lkr", "/m", "t.map"});
  // The output is the banner, the error and the error count that failure builds.
  EXPECT_EQ(r.out, failure("could not resolve section reference 'nosuch' in file './a.o'."));
  EXPECT_EQ(r.status, 1);
  // The map written on failure is compared with the expected file.
  EXPECT_TRUE(testkit::sameAsExpected(f.dir().file("t.map"), "linker/tests/expected/layout_errormap.map"));
  // A failed link writes no executable.
  EXPECT_FALSE(testkit::exists(f.dir().file("a.out")));
}

TEST(LinkLayout, OversizedSectionLeavesTheOlderExecutable) {
  Fixture f;
  f.object("a.o", layoutModule({}));
  // big needs 0x100 locations, and the link fails on it during allocation.
  f.object("big.o", module(kKM310, 0, {{"big", kBss, 0x100}}, {}));
  f.text("t.lkr", "FILES big.o\n" + layoutLkr());
  // t.cof holds "older" so the test can tell whether the failed link wrote to it.
  f.text("t.cof", "older");
  auto r = f.tolvane({"t.lkr", "/o", "t.cof", "/m", "t.map"});
  EXPECT_EQ(r.out, failure("section 'big' can not fit the section. Section 'big' length=0x00000100"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testkit::sameAsExpected(f.dir().file("t.map"), "linker/tests/expected/oversize_errormap.map"));
  // The failed link leaves the earlier output file as it was.
  EXPECT_EQ(testkit::readFile(f.dir().file("t.cof")), "older");
}

TEST(LinkLayout, AllocationMessages) {
  // Builds a module with a single section, for kKM310 unless another processor is given.
  auto one = [](Sec s, uint32_t proc = kKM310) { return module(proc, 0, {s}, {}); };
  const std::string page = "CODEPAGE NAME=page START=0 END=0x1FF\n";
  const std::string gpr = "DATABANK NAME=gpr START=0x40 END=0x7F\n";
  // Every case shares a.o, a 0x200-location code page and a 64-location data bank.
  const std::string base = "FILES a.o\n" + page + gpr;
  const std::string notDefined = "' which is not defined in the linker command file.";
  // Worked sizes: tiny (0x200..0x201) is 2 locations of 2 bytes each. The absolute section at
  // 0x201 takes one of them, too little room left for the 4-byte table, so absolute sections are
  // placed before the table. When code and the table are both assigned to tiny, the table's 4
  // bytes fill it and code fails, though its SECTION line comes first. AbsoluteOutsideItsRegion
  // fails because 0x20 lies below gpr's 0x40.
  checkFailures({
      {"AbsoluteActivationRecord", {{"a.o", one({"act", kActRec | kAbs, 2, 0x40})}}, base,
       "unknown section type for section 'act'."},
      {"ActivationRecordOfNoFunction", {{"a.o", one({"act", kActRec, 2})}}, base,
       "section 'act' is an activation record of no function."},
      {"OddAbsoluteCodeOnByteAddressedMemory", {{"a.o", one({"vec", kCode | kAbs, 4, 0x101}, kKE500A)}},
       base, "Absolute code section 'vec' must start at a word-aligned address."},
      // The command file names only declared regions; the kind decides the list searched.
      {"SharedSectionNamesADataBank", {{"a.o", one({"sh", kBss | kShared, 2})}},
       base + "SHAREBANK NAME=shr START=0x80 END=0x8F\nSECTION NAME=sh RAM=gpr\n",
       "section 'sh' has a memory 'gpr" + notDefined},
      {"AbsoluteOutsideItsRegion", {{"a.o", one({"abs", kBss | kAbs, 0x10, 0x20})}},
       base + "SECTION NAME=abs RAM=gpr\n",
       "section 'abs' has a memory 'gpr' which can not fit the absolute section. Section 'abs' "
       "start=0x00000020, length=0x00000010."},
      {"AbsoluteInNoRegion", {{"a.o", one({"abs", kBss | kAbs, 0x10, 0x20})}}, base,
       "section 'abs' can not fit the absolute section. Section 'abs' start=0x00000020, "
       "length=0x00000010"},
      {"AssignedTooSmall", {{"a.o", one({"code", kCode, 0x100})}},
       base + "CODEPAGE NAME=small START=0x200 END=0x27E\nSECTION NAME=code ROM=small\n",
       "section 'code' has a memory 'small' which can not fit the section. Section 'code' "
       "length=0x00000100."},
      {"EmptySectionAndOnlyProtectedPages", {{"a.o", one({"empty", kCode, 0})}},
       "FILES a.o\nCODEPAGE NAME=page START=0 END=0x1FF PROTECTED\nSECTION NAME=.cinit ROM=page\n",
       "section 'empty' can not fit the section. Section 'empty' length=0x00000000"},
      {"ImageWithRam", {{"a.o", one({"dat", kData, 2})}}, base + "SECTION NAME=dat_i RAM=gpr\n",
       "section 'dat_i' can not have a 'RAM' memory attribute specified in the linker command file."},
      {"StackInUndeclaredBank", {{"a.o", one({"code", kCode, 2})}}, base + "STACK SIZE=0x10 RAM=nowhere\n",
       "undefined DATABANK/SHAREBANK 'nowhere' for STACK. "},
      {"TableWithRam", {{"a.o", one({"code", kCode, 2})}}, base + "SECTION NAME=.cinit RAM=gpr\n",
       "section '.cinit' contains initialized rom data and can not have a 'RAM' memory attribute "
       "specified in the linker command file."},
      // The table is placed after the absolute sections and before the assigned ones.
      {"TableAfterAbsoluteSections",
       {{"a.o", module(kKM310, 0, {{"abs", kCode | kAbs, 2, 0x201}}, {})}},
       base + "CODEPAGE NAME=tiny START=0x200 END=0x201\nSECTION NAME=.cinit ROM=tiny\n",
       "section '.cinit' has a memory 'tiny' which can not fit the section. Section '.cinit' "
       "length=0x00000004."},
      {"TableBeforeAssignedSections", {{"a.o", one({"code", kCode, 2})}},
       base + "CODEPAGE NAME=tiny START=0x200 END=0x201\nSECTION NAME=code ROM=tiny\n"
              "SECTION NAME=.cinit ROM=tiny\n",
       "section 'code' has a memory 'tiny' which can not fit the section. Section 'code' "
       "length=0x00000002."},
      {"InputSectionNamedLikeTheTable", {{"a.o", one({".cinit", kRomData, 2})}}, base,
       "section '.cinit' has the name of a section that the linker makes."},
      {"InputSectionNamedLikeAnImage",
       {{"a.o", module(kKM310, 0, {{"v", kData, 2}, {"v_i", kRomData, 2}}, {})}}, base,
       "section 'v_i' has the name of a section that the linker makes."},
  });
}

struct Outcome {
  const char* name;
  std::string object;  // a.o, or none when empty
  // Command file text, written as t.lkr in the case's directory.
  std::string lkr;
  // Arguments after the program name.
  std::vector<std::string> args;
  // The whole expected standard output.
  std::string out;
  bool map;  // t.map exists afterwards
};

TEST(LinkDriver, Outcomes) {
  const std::string regions = "CODEPAGE NAME=page START=0 END=0x1FF\nDATABANK NAME=gpr START=0x40 END=0x7F\n";
  // Builds a module with one 2-byte code section and the given symbols, for kKM310 unless another
  // processor is given.
  auto code = [](std::vector<Sym> symbols, uint32_t proc = kKM310) {
    return module(proc, 0, {{"code", kCode, 2}}, symbols);
  };
  // Text expected in any map that a failed link writes.
  const std::string withMap = "Linker Error Map File";
  // A failing processor check leaves no map even with /m; failures from symbol definitions onward
  // write one, and without /m there is none. _cinit clashes with the linker's own definition of
  // it. With no CODEPAGE the 4-byte table has nowhere to go. When the map cannot be opened the
  // link goes on to the section reference, hence 2 errors. -q silences stdout, but the map is
  // still written.
  const std::vector<Outcome> cases = {
      {"NoObjects", "", "", {"t.lkr", "/m", "t.map"}, failure("no input object files specified."), false},
      {"ProcessorWithMap", code({}, 0x7777), "FILES a.o\n" + regions, {"t.lkr", "/m", "t.map"},
       failure("Unsupported processor type in file './a.o'"), false},
      {"DefinitionTwiceWithMap", code({{"x", 1}, {"_cinit", 1}}), "FILES a.o\n" + regions,
       {"t.lkr", "/m", "t.map"}, failure("symbol '_cinit' has multiple definitions."), true},
      {"UndefinedWithMap", code({{"missing", 0}}), "FILES a.o\n" + regions, {"t.lkr", "/m", "t.map"},
       failure("could not find definition of symbol 'missing' in file './a.o'."), true},
      {"AllocationWithoutMap", code({}), "FILES a.o\nDATABANK NAME=gpr START=0x40 END=0x7F\n", {"t.lkr"},
       failure("section '.cinit' can not fit the section. Section '.cinit' length=0x00000004"), false},
      {"AllocationWithMap", code({}), "FILES a.o\nDATABANK NAME=gpr START=0x40 END=0x7F\n",
       {"t.lkr", "/m", "t.map"},
       failure("section '.cinit' can not fit the section. Section '.cinit' length=0x00000004"), true},
      {"SectionReferenceWithMap", code({{".", 0}}), "FILES a.o\n" + regions, {"t.lkr", "/m", "t.map"},
       failure("could not resolve section reference '' in file './a.o'."), true},
      {"MapCannotBeOpened", code({{".none", 0}}), "FILES a.o\n" + regions, {"t.lkr", "/m", "nodir/t.map"},
       banner() + "Error - Could not open map file 'nodir/t.map' for writing. No such file or directory.\n"
                  "Error - could not resolve section reference 'none' in file './a.o'.\nErrors    : 2\n\n",
       false},
      {"Quiet", code({{".none", 0}}), "FILES a.o\n" + regions, {"t.lkr", "/m", "t.map", "-q"}, "", true},
  };
  Fixture f;
  // Each case's objects and command file go into its own caseDir(i) directory, all of them before
  // a single build.
  for (size_t i = 0; i < cases.size(); ++i)
    f.linkCase(i, cases[i].object.empty() ? Objects{} : Objects{{"a.o", cases[i].object}}, cases[i].lkr);
  f.build();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Outcome& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string dir = caseDir(i);
    // Runs the program from the case's directory with the case's arguments.
    auto r = f.tolvane(c.args, dir);
    EXPECT_EQ(r.out, c.out);
    // Every outcome here is a failure: status 1, nothing on stderr and no a.out.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(testkit::exists(f.dir().file(dir + "/a.out")));
    // ASSERT stops the test on a mismatch, so the map is never read when it should be absent.
    ASSERT_EQ(testkit::exists(f.dir().file(dir + "/t.map")), c.map);
    if (c.map) {
      // A map from a failed link carries the error-map heading.
      EXPECT_NE(testkit::readFile(f.dir().file(dir + "/t.map")).find(withMap), std::string::npos);
    }
  }
}

}  // namespace
