// The executable through the real program, read back with the independent reader:
// section order and addresses, ROM images and the table, the rebased symbol
// table and line numbers, fill sections and the driver's successful outcomes.
#include <gtest/gtest.h>

#include <filesystem>

#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;

// The lines of the summary that begin with `prefix`.
std::string linesStarting(const std::string& summary, const std::string& prefix) {
  std::string out;
  size_t at = 0;
  while (at < summary.size()) {
    size_t end = summary.find('\n', at);
    std::string line = summary.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) out += line + "\n";
    at = end == std::string::npos ? summary.size() : end + 1;
  }
  return out;
}

// The layout of LinkLayout.AddressesInTheErrorMap, now linked to the end.
TEST(LinkOutput, LayoutReadBack) {
  Fixture f;
  f.object("a.o", layoutModule({}));
  f.text("t.lkr", layoutLkr());
  auto r = f.tolvane({"t.lkr", "/o", "t.cof"});
  EXPECT_EQ(r.out, banner() + "Errors    : 0\n\n");
  ASSERT_EQ(r.status, 0);
  const std::string zeros = [] {
    std::string z;
    for (int i = 0; i < 20; ++i) z += "00";
    return z;
  }();
  EXPECT_EQ(linesStarting(f.summary("t.cof"), "section"),
            "section 1 main paddr=0x2 size=20 flags=0x20 " + zeros + "\n"
            "section 2 bootcode paddr=0x82 size=8 flags=0x20 0000000000000000\n"
            "section 3 reset paddr=0x80 size=4 flags=0x1020 00000000\n"
            "section 4 a16 paddr=0xc0 size=16 flags=0x80 \n"
            "section 5 b32 paddr=0xa0 size=32 flags=0x80 \n"
            "section 6 c16 paddr=0x30 size=16 flags=0x80 \n"
            "section 7 .cinit paddr=0x0 size=4 flags=0x100 00340034\n"
            "section 8 .stack paddr=0x20 size=16 flags=0x80 \n");
}

// 14-bit words: one RETLW per byte; the table lists "aa" before "zz".
TEST(LinkOutput, InitialisedData) {
  Fixture f;
  const std::vector<Sec> sections{{"zz", kData, 5, 0, "0102030405"}, {"aa", kData, 3, 0, "aabbcc"}, {"empty", kData, 0}};
  f.object("mid/a.o", module(kKM310, 0, sections, {}));
  f.object("enh/a.o", module(kKE500A, 0, sections, {}));
  const std::string lkr =
      "FILES a.o\nCODEPAGE NAME=page START=0 END=0xFF\nDATABANK NAME=gpr START=0x20 END=0x7F\n";
  f.text("mid/t.lkr", lkr);
  f.text("enh/t.lkr", lkr);
  ASSERT_EQ(f.tolvane({"t.lkr", "-q"}, "mid").status, 0);
  ASSERT_EQ(f.tolvane({"t.lkr", "-q"}, "enh").status, 0);
  EXPECT_EQ(linesStarting(f.summary("mid/a.out"), "section"),
            "section 1 zz paddr=0x20 size=5 flags=0x40 0102030405\n"
            "section 2 zz_i paddr=0xe size=10 flags=0x100 01340234033404340534\n"
            "section 3 aa paddr=0x25 size=3 flags=0x40 aabbcc\n"
            "section 4 aa_i paddr=0x13 size=6 flags=0x100 aa34bb34cc34\n"
            "section 5 empty paddr=0x28 size=0 flags=0x40 \n"
            "section 6 empty_i paddr=0x16 size=0 flags=0x100 \n"
            // 2, then (0x13, 0x25, 3) and (0x0e, 0x20, 5), each byte a RETLW.
            "section 7 .cinit paddr=0x0 size=28 flags=0x100 "
            "02340034" "13340034" "25340034" "03340034" "0e340034" "20340034" "05340034\n");
  // Byte-addressed program memory: copies, and 12-byte entries.
  EXPECT_EQ(linesStarting(f.summary("enh/a.out"), "section"),
            "section 1 zz paddr=0x20 size=5 flags=0x40 0102030405\n"
            "section 2 zz_i paddr=0x1a size=5 flags=0x100 0102030405\n"
            "section 3 aa paddr=0x25 size=3 flags=0x40 aabbcc\n"
            "section 4 aa_i paddr=0x1f size=3 flags=0x100 aabbcc\n"
            "section 5 empty paddr=0x28 size=0 flags=0x40 \n"
            "section 6 empty_i paddr=0x22 size=0 flags=0x100 \n"
            "section 7 .cinit paddr=0x0 size=26 flags=0x100 "
            "0200" "1f000000" "25000000" "03000000" "1a000000" "20000000" "05000000\n");
}

// Two modules with a function of three auxiliary entries and line numbers: the
// second module's indices move by the first module's 8 entries.
TEST(LinkOutput, SymbolTableAndLineNumbers) {
  Fixture f;
  auto function = [](const std::string& name, uint32_t endndx, const std::string& calls) {
    return Sym{name, 1, 2, "", 0,
               ", \"type\": 64, \"aux\": [{\"kind\": \"fcn\", \"x_endndx\": " + std::to_string(endndx) +
                   "}, " + calls + "]"};
  };
  f.object("m1.o", module(kKM310, 0, {{"code", kCode, 4, 0, "01020304", ", \"lines\": [[0, 10, 0, 1, 2], [0, 11, 1, 0, 2]]"}},
                          {{".file", -2, 103, "m1.asm"},
                           function("f1", 6, "{\"kind\": \"calls\", \"x_calleendx\": 6}, {\"kind\": \"calls\", \"x_calleendx\": 4294967295}"),
                           {"f2", 0},
                           {".eof", -2, 107}}));
  f.object("m2.o", module(kKM310, 0, {{"code", kCode, 2, 0, "0506", ", \"lines\": [[0, 20, 0, 1, 2]]"}},
                          {{".file", -2, 103, "m2.asm"},
                           function("f2", 6, "{\"kind\": \"calls\", \"x_calleendx\": 2}, {\"kind\": \"calls\", \"x_is_interrupt\": 1}"),
                           {".eof", -2, 107}}));
  f.text("t.lkr", "FILES m1.o m2.o\nCODEPAGE NAME=page START=0 END=0x7F\n");
  ASSERT_EQ(f.tolvane({"t.lkr", "-q"}).status, 0);
  EXPECT_EQ(f.summary("a.out"),
            "file flags=0x0002 proc=0x1000 vstamp=40100 rom=14 ram=8\n"
            "section 1 code paddr=0x2 size=6 flags=0x20 010203040506\n"
            "  line 0 10 2 1 2\n"
            "  line 0 11 3 0 2\n"
            "  line 8 20 4 1 10\n"
            "section 2 .cinit paddr=0x0 size=4 flags=0x100 00340034\n"
            "symbol 0 .file value=0x0 scnum=-2 sclass=103\n"
            "  aux file x_flags=0 x_incline=0 x_offset=4\n"
            "symbol 2 f1 value=0x2 scnum=1 sclass=2\n"
            "  aux fcn x_actscnum=0 x_endndx=6 x_lnnoptr=128 x_size=0 x_tagndx=0\n"
            "  aux calls x_calleendx=6 x_is_interrupt=0\n"
            "  aux calls x_calleendx=4294967295 x_is_interrupt=0\n"
            "symbol 6 f2 value=0x4 scnum=0 sclass=2\n"
            "symbol 7 .eof value=0x0 scnum=-2 sclass=107\n"
            "symbol 8 .file value=0x0 scnum=-2 sclass=103\n"
            "  aux file x_flags=0 x_incline=0 x_offset=11\n"
            "symbol 10 f2 value=0x4 scnum=1 sclass=2\n"
            "  aux fcn x_actscnum=0 x_endndx=14 x_lnnoptr=160 x_size=0 x_tagndx=8\n"
            "  aux calls x_calleendx=10 x_is_interrupt=0\n"
            "  aux calls x_calleendx=0 x_is_interrupt=1\n"
            "symbol 14 .eof value=0x0 scnum=-2 sclass=107\n");
  // Stripped: no symbols, no line numbers, flags 0x0086.
  ASSERT_EQ(f.tolvane({"t.lkr", "-q", "/s", "/o", "s.cof"}).status, 0);
  EXPECT_EQ(f.summary("s.cof"),
            "file flags=0x0086 proc=0x1000 vstamp=40100 rom=14 ram=8\n"
            "section 1 code paddr=0x2 size=6 flags=0x20 010203040506\n"
            "section 2 .cinit paddr=0x0 size=4 flags=0x100 00340034\n");
}

// The free ranges are listed [6-9] then [0-4]: fill sections follow that order.
TEST(LinkOutput, FillSections) {
  Fixture f;
  f.object("a.o", module(kKM310, 0,
                         {{"a1", kCode | kAbs, 2, 5}, {"a2", kCode | kAbs, 2, 0xA}, {"a3", kCode | kAbs, 42, 0xB}},
                         {}));
  f.text("t.lkr",
         "FILES a.o\nCODEPAGE NAME=page START=0 END=0x1F FILL=0x12345678\n"
         "CODEPAGE NAME=other START=0x20 END=0x3F\nSECTION NAME=.cinit ROM=other\n");
  auto r = f.tolvane({"t.lkr", "/v"});
  EXPECT_EQ(r.out, banner() +
                       "Warning - Fill pattern for memory 'page' doesn't divide evenly into\n"
                       "          unused program locations.  Last value was truncated.\n"
                       "Errors    : 0\nWarnings  : 1\n\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(linesStarting(f.summary("a.out"), "section 5") + linesStarting(f.summary("a.out"), "section 6"),
            "section 5 .fill_1 paddr=0x6 size=8 flags=0x20 3412785634127856\n"
            "section 6 .fill_2 paddr=0x0 size=10 flags=0x20 34127856341278563412\n");
  // The hex converter shows the words at their byte addresses.
  ASSERT_EQ(testkit::run(testkit::toolPath("pellam"), {"-q", "a.out"}, f.dir().path()).status, 0);
  const std::string hex = testkit::readFile(f.dir().file("a.hex"));
  for (const char* record : {":0A0000003412785634127856341288", ":04000C0034127856DC", ":0400100034127856D8"})
    EXPECT_NE(hex.find(record), std::string::npos) << record;
}

// Names of more than 8 characters go through the string table from .fill_100 on.
TEST(LinkOutput, MoreThanNinetyNineFillSections) {
  Fixture f;
  std::vector<Sec> sections;
  for (uint32_t i = 0; i < 100; ++i) sections.push_back({"s" + std::to_string(i), kCode | kAbs, 2, 2 * i + 1});
  f.object("a.o", module(kKM310, 0, sections, {}));
  f.text("t.lkr", "FILES a.o\nCODEPAGE NAME=page START=0 END=200 FILL=0\n"
                  "CODEPAGE NAME=other START=0x200 END=0x2FF\nSECTION NAME=.cinit ROM=other\n");
  ASSERT_EQ(f.tolvane({"t.lkr", "-q"}).status, 0);
  EXPECT_EQ(linesStarting(f.summary("a.out"), "section 201"), "section 201 .fill_100 paddr=0xc6 size=2 flags=0x20 0000\n");
  EXPECT_EQ(linesStarting(f.summary("a.out"), "section 202"), "section 202 .fill_101 paddr=0xc8 size=2 flags=0x20 0000\n");
}

// Parts of an absolute overlay section of different sizes: each module copies its
// own bytes, the later over the earlier.
TEST(LinkOutput, AbsoluteOverlayOfUnequalParts) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{"ov", kCode | kAbs | kOverlay, 4, 0x10, "01020304"}}, {}));
  f.object("b.o", module(kKM310, 0, {{"ov", kCode | kAbs | kOverlay, 2, 0x10, "0506"}}, {}));
  f.text("t.lkr", "FILES a.o b.o\nCODEPAGE NAME=page START=0 END=0x7F\n");
  ASSERT_EQ(f.tolvane({"t.lkr", "-q"}).status, 0);
  EXPECT_EQ(linesStarting(f.summary("a.out"), "section 1"), "section 1 ov paddr=0x10 size=4 flags=0x1020 05060304\n");
}

// Code, romdata, idata, udata, absolute and fill sections, symbols of two source
// files; 32 bytes at 0 and 16 at 16 make one range; 1000 of 2048 locations used.
TEST(LinkOutput, GoldenMap) {
  Fixture f;
  const std::string fcn = ", \"type\": 64, \"aux\": [{\"kind\": \"fcn\"}]";
  f.object("m1.o", module(kKM310, 0,
                          {{"vec", kCode | kAbs, 32, 0}, {"romtab", kRomData | kAbs, 16, 0x10}, {"odd", kRomData, 3}},
                          {{".file", -2, 103, "m1.asm"},
                           {"start", 1, 2, "", 0, fcn},
                           {"table", 2, 6, "", 0x12},
                           {"absym", -1, 2, "", 5},
                           {"bigfn", 0},
                           {".eof", -2, 107}}));
  f.object("m2.o", module(kKM310, 0,
                          {{"big", kCode, 1896}, {"tail", kCode | kAbs, 4, 0x420}, {"ivar", kData, 2}, {"uvar", kBss, 4}},
                          {{".file", -2, 103, "m2.asm"},
                           {"bigfn", 1, 2, "", 4},
                           {"ivar", 3, 3, "", 0},
                           {"counter", 4, 2, "", 2},
                           {".eof", -2, 107}}));
  f.text("t.lkr",
         "FILES m1.o m2.o\nCODEPAGE NAME=low START=0 END=0x1F PROTECTED\n"
         "CODEPAGE NAME=page START=0x20 END=0x41F\n"
         "CODEPAGE NAME=fillpg START=0x420 END=0x42F FILL=0x3FFF PROTECTED\n"
         "CODEPAGE NAME=spare START=0x430 END=0x7FF\nDATABANK NAME=gpr START=0x20 END=0x7F\n");
  auto r = f.tolvane({"t.lkr", "/m", "t.map"});
  EXPECT_EQ(r.out, banner() + "Errors    : 0\n\n");
  EXPECT_TRUE(testkit::sameAsExpected(f.dir().file("t.map"), "linker/tests/expected/golden.map"));
}

TEST(LinkDriver, SuccessfulOutcomes) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{"code", kCode, 2}}, {}));
  f.text("t.lkr", "FILES a.o\nCODEPAGE NAME=page START=0 END=0x7F\n");
  f.text("t.map", "older");
  auto r = f.tolvane({"t.lkr", "/m", "t.map"});
  EXPECT_EQ(r.out, banner() + "Errors    : 0\n\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(testkit::exists(f.dir().file("a.out")));
  EXPECT_EQ(testkit::readFile(f.dir().file("t.map")).rfind("Tolvane 4.01, Linker\r\nLinker Map File - ", 0), 0u);
  // A map that cannot be written fails the link, after the executable was written.
  r = f.tolvane({"t.lkr", "/m", "nodir/t.map", "/o", "b.cof"});
  // The error map and the full map fail alike: one failure, told once.
  EXPECT_EQ(r.out, banner() + "Error - Could not open map file 'nodir/t.map' for writing. No such file or directory.\n"
                              "Errors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(testkit::exists(f.dir().file("b.cof")));
}

// Links t.lkr to b.cof with the map t.map under a file-size limit of `blocks`
// 512-byte blocks (as a full disk): the map's write fails the link.
void expectMapWriteFails(const Fixture& f, int blocks) {
  auto r = testkit::run("/bin/sh",
                        {"-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
                         testkit::toolPath("tolvane"), "t.lkr", "/m", "t.map", "/o", "b.cof"},
                        f.dir().path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Error - Could not write map file 't.map': File too large.\n"), std::string::npos)
      << r.out;
}

// Output failures name their real cause: a directory in the way cannot be opened
// for writing, and a file-size limit (as a full disk) stops the writes.
TEST(LinkDriver, OutputFailuresNameTheirCause) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{"code", kCode, 2}}, {}));
  f.text("t.lkr", "FILES a.o\nCODEPAGE NAME=page START=0 END=0x7F\n");
  std::filesystem::create_directory(f.dir().file("out.cof"));
  auto r = f.tolvane({"t.lkr", "/o", "out.cof"});
  EXPECT_EQ(r.out, banner() + "Error - Could not open Coff file 'out.cof' for writing. Is a directory.\nErrors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
  expectMapWriteFails(f, 1);
  EXPECT_FALSE(testkit::exists(f.dir().file("t.map")));
}

// The map goes out in pieces of some 32 KB while it is made: the symbols' rows
// make a map of about 250 KB. Each row is whole, once, with CR LF; a write that
// fails after the first pieces went out (a limit of 128 KB, which the 30 KB
// executable stays under) fails the link, and what stays under the name is the
// error map written after it, never part of the full one.
TEST(LinkDriver, MapWrittenInPieces) {
  Fixture f;
  std::vector<Sym> symbols;
  for (int i = 0; i < 1500; ++i) symbols.push_back({"s" + std::to_string(i), 1, 2, "", static_cast<uint32_t>(i)});
  f.object("a.o", module(kKM310, 0, {{"code", kCode, 2}}, symbols));
  f.text("t.lkr", "FILES a.o\nCODEPAGE NAME=page START=0 END=0x7FF\n");
  ASSERT_EQ(f.tolvane({"t.lkr", "/m", "whole.map", "/o", "a.cof"}).status, 0);
  const std::string whole = testkit::readFile(f.dir().file("whole.map"));
  ASSERT_GT(whole.size(), 200'000u);
  size_t rows = 0, bare = 0;
  for (size_t at = 0; (at = whole.find('\n', at)) != std::string::npos; ++at) bare += at == 0 || whole[at - 1] != '\r';
  for (size_t at = 0; (at = whole.find(" s1499 ", at)) != std::string::npos; ++at) ++rows;
  EXPECT_EQ(bare, 0u);
  EXPECT_EQ(rows, 2u);  // sorted by name and by address
  EXPECT_EQ(whole.substr(whole.size() - 6), "\r\n\r\n\r\n");

  expectMapWriteFails(f, 256);
  EXPECT_TRUE(testkit::exists(f.dir().file("b.cof")));
  EXPECT_EQ(testkit::readFile(f.dir().file("t.map")).find("Tolvane 4.01, Linker\r\nLinker Error Map File - "), 0u);
  for (const auto& entry : std::filesystem::directory_iterator(f.dir().path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "t.map" || name.find("t.map") == std::string::npos) << name;
  }
}

}  // namespace
