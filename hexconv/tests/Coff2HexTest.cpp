/*
 * Checks coff2hex::transform on executables assembled in memory. `executable` fills a Coff's name,
 * program width, section headers, number table and raw contents, and runsOf flattens the returned
 * image into Pieces that compare by value. The cases cover which section types count, byte
 * addresses derived from the word width, the pad byte of word cores, /r selection, output base
 * names, and the reported errors for a zero width or an address beyond 32 bits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hexconv/coff2hex.h"
#include "objfile/CoffFile.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Section {
  std::string name;
  uint32_t flags;
  uint32_t paddr;
  Bytes bytes;
};

// Sections are numbered from 1 in the order given; one given without bytes gets a header but no
// cRawData entry, so transform finds no contents for it.
Coff executable(uint32_t romWidthBits, const std::vector<Section>& sections,
                const std::string& name = "prog.o") {
  Coff coff;
  coff.cName = name;
  coff.cOptHdr.rom_width_bits = romWidthBits;
  int32_t number = 1;
  for (const auto& s : sections) {
    scnhdr h{};
    h.s_paddr = s.paddr;
    h.s_size = static_cast<uint32_t>(s.bytes.size());
    h.s_flags = s.flags;
    coff.cScnNum[number++] = s.name;
    coff.cScnHdr[s.name] = h;
    if (!s.bytes.empty())
      coff.cRawData[s.name] = Data(static_cast<uint32_t>(s.bytes.size()),
                                   reinterpret_cast<const char*>(s.bytes.data()));
  }
  return coff;
}

struct Piece {
  uint32_t start;
  Bytes bytes;
  bool operator==(const Piece&) const = default;
};

// Pieces come in image order, the order transform appended them: section name order, not address
// order.
std::vector<Piece> runsOf(const Hex& hex) {
  std::vector<Piece> out;
  for (const auto& r : hex.cRanges) out.push_back({r.cStart, Bytes(r.cData.bytes(), r.cData.bytes() + r.cData.size())});
  return out;
}

// gtest finds this through argument lookup, so a failed comparison prints each piece's start in
// hex.
void PrintTo(const Piece& r, std::ostream* os) {
  *os << std::hex << "{0x" << r.start << ": " << testing::PrintToString(r.bytes) << "}";
}

// n bytes whose values are their offsets (mod 256), starting at offset `first`.
Bytes counting(size_t n, size_t first = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

TEST(Coff2Hex, AddrRangeContainsItsEnds) {
  AddrRange r(0x10, 0x1F);
  EXPECT_FALSE(r.contains(0x0F));
  EXPECT_TRUE(r.contains(0x10));
  EXPECT_TRUE(r.contains(0x1F));
  EXPECT_FALSE(r.contains(0x20));
  EXPECT_TRUE(AddrRange().contains(0));
  EXPECT_TRUE(coff2hex::isValidAddr(0x15, {AddrRange(0, 1), AddrRange(0x14, 0x30), AddrRange(0x15, 0x15)}));
  EXPECT_FALSE(coff2hex::isValidAddr(0x15, {}));
}

TEST(Coff2Hex, CodeAndRomdataSectionsInNameOrder) {
  // Width 14 gives (14 + 7) / 8 = 2 bytes per word; .idata and .udata are no program sections, and
  // .empty has no bytes, so it adds no range.
  Coff coff = executable(14, {{".z_code", STYP_TEXT, 0x100, {1, 2, 3, 4}},
                              {".idata", STYP_DATA, 0x20, {9, 9}},
                              {".udata", STYP_BSS, 0x30, {}},
                              {".empty", STYP_TEXT, 0x40, {}},
                              {".a_rom", STYP_ROMDATA, 0x10, {5, 6, 7}}});
  coff2hex converter;
  Hex* hex = converter.transform(coff, {});
  ASSERT_NE(hex, nullptr);
  // The romdata section of 3 bytes gets a pad byte; byte addresses are twice the word addresses.
  EXPECT_EQ(runsOf(*hex), (std::vector<Piece>{{0x20, {5, 6, 7, 0}}, {0x200, {1, 2, 3, 4}}}));
  EXPECT_EQ(hex->cFileBaseName, "prog");
}

TEST(Coff2Hex, BytesPerLocationFollowTheProgramWordWidth) {
  // Pairs of width in bits and bytes per word, (w + 7) / 8: 12 rounds up to 2 and 1 rounds up to
  // 1.
  const std::pair<uint32_t, uint32_t> cases[] = {{8, 1}, {12, 2}, {16, 2}, {1, 1}, {24, 3}};
  for (const auto& [width, unit] : cases) {
    Coff coff = executable(width, {{".rom", STYP_ROMDATA, 0x10, {1, 2, 3}}});
    coff2hex converter;
    Hex* hex = converter.transform(coff, {});
    ASSERT_NE(hex, nullptr);
    // Any unit above one byte pads an odd count, so 24 bits, 3 bytes per word, also gets 1, 2, 3,
    // 0, placed at 0x10 * 3 = 0x30.
    Bytes expected = unit == 1 ? Bytes{1, 2, 3} : Bytes{1, 2, 3, 0};
    EXPECT_EQ(runsOf(*hex), (std::vector<Piece>{{0x10 * unit, expected}})) << width;
  }
}

TEST(Coff2Hex, RangesSelectWholeWords) {
  struct Case {
    const char* what;
    std::vector<Section> sections;
    AddrRangeList ranges;
    std::vector<Piece> expected;
  };
  // In "one word", byte k of the section lies at 0x200 + k in word (0x200 + k) / 2, so only k = 2
  // and 3 fall in word 0x101. In "runs stop at section ends", .b starts at byte 2 right after .a,
  // yet each section yields its own piece. In "overlapping ranges", bytes 2 to 5 are selected
  // once, as one run.
  const Case cases[] = {
      {"one word", {{".code", STYP_TEXT, 0x100, counting(6)}}, {AddrRange(0x101, 0x101)},
       {{0x202, {2, 3}}}},
      {"two ranges",
       {{".code", STYP_TEXT, 0, counting(512)}},
       {AddrRange(0x10, 0x1F), AddrRange(0x40, 0x4F)},
       {{0x20, counting(32, 0x20)}, {0x80, counting(32, 0x80)}}},
      {"pad byte with the last word", {{".rom", STYP_ROMDATA, 0x10, {7, 8, 9}}},
       {AddrRange(0x11, 0x11)}, {{0x22, {9, 0}}}},
      {"padded section in full", {{".rom", STYP_ROMDATA, 0x10, {7, 8, 9}}},
       {AddrRange(0, 0xFFFFFFFF)}, {{0x20, {7, 8, 9, 0}}}},
      {"runs stop at section ends",
       {{".a", STYP_TEXT, 0, {1, 2}}, {".b", STYP_TEXT, 1, {3, 4}}},
       {AddrRange(0, 1)},
       {{0, {1, 2}}, {2, {3, 4}}}},
      {"overlapping ranges", {{".code", STYP_TEXT, 0, counting(8)}},
       {AddrRange(1, 2), AddrRange(2, 2)}, {{2, {2, 3, 4, 5}}}},
  };
  for (const auto& c : cases) {
    Coff coff = executable(14, c.sections);
    coff2hex converter;
    Hex* hex = converter.transform(coff, c.ranges);
    ASSERT_NE(hex, nullptr) << c.what;
    EXPECT_EQ(runsOf(*hex), c.expected) << c.what;
  }
}

// With 8-bit locations a word is one byte, so range 0x12 selects only the byte at 0x10 + 2.
TEST(Coff2Hex, ByteAddressedMemorySelectsSingleBytes) {
  Coff coff = executable(8, {{".rom", STYP_ROMDATA, 0x10, {1, 2, 3}}});
  coff2hex converter;
  Hex* hex = converter.transform(coff, {AddrRange(0x12, 0x12)});
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(runsOf(*hex), (std::vector<Piece>{{0x12, {3}}}));
}

TEST(Coff2Hex, NothingSelectedAndNothingToSelect) {
  // Words 0x100 to 0x102 lie outside 0 to 0xFF, so nothing is selected and null comes back;
  // without ranges, an executable with no program section still gives an empty image.
  Coff coff = executable(14, {{".code", STYP_TEXT, 0x100, counting(6)}});
  coff2hex selectNothing;
  EXPECT_EQ(selectNothing.transform(coff, {AddrRange(0, 0xFF)}), nullptr);

  Coff bare = executable(14, {{".idata", STYP_DATA, 0, {1, 2}}}, "out/bare.o");
  coff2hex converter;
  Hex* hex = converter.transform(bare, {});
  ASSERT_NE(hex, nullptr);
  EXPECT_TRUE(hex->cRanges.empty());
  EXPECT_EQ(hex->cFileBaseName, "out/bare");
}

// "a.b/prog" shows that a dot in a directory is no extension; only the last extension goes,
// upper-case too.
TEST(Coff2Hex, OutputLiesBesideTheInput) {
  const std::pair<const char*, const char*> cases[] = {
      {"prog.o", "prog"},           {"dir/prog.o", "dir/prog"}, {"dir\\prog.o", "dir\\prog"},
      {"a.b/prog", "a.b/prog"},     {"prog.old.o", "prog.old"}, {"/abs/Prog.O", "/abs/Prog"},
  };
  for (const auto& [path, base] : cases) {
    Coff coff = executable(14, {}, path);
    coff2hex converter;
    Hex* hex = converter.transform(coff, {});
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->cFileBaseName, base) << path;
  }
}

// The width is rounded in 64 bits: 0xFFFFFFFF + 7 would wrap in 32, but here gives 0x20000000
// bytes per word, so paddr 8 starts at byte 0x100000000, past the space. Width 14 with paddr
// 0x80000000 starts at that same byte, and width 8 with paddr 0xFFFFFFFF ends one byte past it. A
// zero width is refused before any section is read, bytes or not.
TEST(Coff2Hex, ImpossibleAddressesAreErrors) {
  struct Case {
    uint32_t width;
    uint32_t paddr;
    size_t size;
    const char* message;
  };
  const Case cases[] = {
      {0, 0, 2, "Error - Coff file 'prog.o' has a program memory width of 0 bits.\n"},
      {0, 0, 0, "Error - Coff file 'prog.o' has a program memory width of 0 bits.\n"},
      {14, 0x80000000, 2,
       "Error - Section '.code' of 'prog.o' lies beyond the 32-bit byte address space.\n"},
      {8, 0xFFFFFFFF, 2,
       "Error - Section '.code' of 'prog.o' lies beyond the 32-bit byte address space.\n"},
      {0xFFFFFFFF, 8, 2,
       "Error - Section '.code' of 'prog.o' lies beyond the 32-bit byte address space.\n"},
  };
  for (const auto& c : cases) {
    Coff coff = executable(c.width, {{".code", STYP_TEXT, c.paddr, counting(c.size)}});
    coff2hex converter;
    // The error messages are compared as they appear on standard output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(converter.transform(coff, {}), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
  }
  // The last byte of the address space is still reachable.
  Coff top = executable(8, {{".code", STYP_TEXT, 0xFFFFFFFE, {1, 2}}});
  coff2hex converter;
  // 0xFFFFFFFE + 2 equals the space's size, 0x100000000, which the check allows; only a larger end
  // is refused.
  Hex* hex = converter.transform(top, {});
  ASSERT_NE(hex, nullptr);
  EXPECT_EQ(runsOf(*hex), (std::vector<Piece>{{0xFFFFFFFE, {1, 2}}}));
}

}  // namespace
