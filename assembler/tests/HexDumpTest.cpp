// The hex writers: golden files for the record rules of each format, and every
// format read back by srecord and compared with the COD code image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler/CodWriter.h"
#include "assembler/tests/CodImageFixture.h"

namespace brevik {

namespace {

constexpr const char* kExpected = "assembler/tests/absolute/";

class HexDumpTest : public CodImageTest {
 protected:
  // Builds the COD file and writes the hex file(s) of `format`.
  bool WriteHex(int format) {
    Options.HexFormat = format;
    Finish();
    brevik::Run.InPassOne = true;
    return WriteHexFile();
  }

  void FixClock(const char* date, int time) {
    Directory::setText(CodDirectory().DateLen, CodDirectory().Date, date);
    CodDirectory().Time = int16_t(time);
  }

  // 14-bit words 0x0123, 0x0456, 0x0789, 0x0ABC at word addresses 0 to 3.
  void FourWords() { Words(0, {0x0123, 0x0456, 0x0789, 0x0ABC}); }
};

struct GoldenCase {
  const char* Name;
  int Format;
  std::vector<const char*> Files;  // produced name, expected name
};

class HexGoldenTest : public HexDumpTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(HexGoldenTest, FourWordsAtZero) {
  const GoldenCase& c = GetParam();
  SetCodSource("/T/W.ASM");
  FourWords();
  ASSERT_TRUE(WriteHex(c.Format));
  for (size_t i = 0; i + 1 < c.Files.size(); i += 2)
    EXPECT_TRUE(testkit::sameAsExpected(fDir.file(c.Files[i]),
                                        std::string(kExpected) + c.Files[i + 1]));
}

INSTANTIATE_TEST_SUITE_P(
    HexDump, HexGoldenTest,
    ::testing::Values(GoldenCase{"Inhx8m", 2, {"t.HEX", "words.inhx8m.HEX"}},
                      GoldenCase{"Inhx32", 1, {"t.HEX", "words.inhx32.HEX"}},
                      GoldenCase{"Inhx16", 5, {"t.HEX", "words.inhx16.HEX"}},
                      GoldenCase{"Inhx8s", 3, {"t.HXL", "words.HXL", "t.HXH", "words.HXH"}},
                      GoldenCase{"S1", 6, {"t.HEX", "words.s1.HEX"}}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.Name); });

// A 16-byte window whose bytes 0-3 and 12-15 are used gives two records.
TEST_F(HexDumpTest, GapInsideAWindowSplitsTheRecord) {
  UseCore(7);
  Bytes(0x20, 4);
  Bytes(0x2C, 4);
  ASSERT_TRUE(WriteHex(2));
  EXPECT_TRUE(testkit::sameAsExpected(fDir.file("t.HEX"), std::string(kExpected) + "gap.HEX"));
}

// Word 0x8000 of a word core lies in the second range; INHX8S and INHX16 give it
// its word address.
TEST_F(HexDumpTest, SecondRangeOfAWordCoreAtWordAddress8000) {
  Words(0x10000, {0x1234});
  ASSERT_TRUE(WriteHex(5));
  EXPECT_EQ(testkit::readFile(fDir.file("t.HEX")), ":01800000123439\r\n:00000001FF\r\n");
}

// 100 used windows of 32 bytes: pages of 49 dump lines behind eight header lines.
TEST_F(HexDumpTest, PrintableDumpPages) {
  UseCore(7);
  FixClock("14Nov23", 2213);
  SetCodSource("/T/DUMP.ASM");
  Bytes(0, 100 * 32);
  ASSERT_TRUE(WriteHex(9));
  EXPECT_TRUE(testkit::sameAsExpected(fDir.file("t.ASC"), std::string(kExpected) + "dump.ASC"));
}

TEST_F(HexDumpTest, PrintableDumpTime) {
  struct Case {
    int Time;
    const char* Shown;
  };
  for (const Case& c : {Case{1305, "1:05 p.m."}, Case{1230, "12:30 a.m."}, Case{7, "0:07 a.m."},
                        Case{2359, "11:59 p.m."}}) {
    SCOPED_TRACE(c.Time);
    TearDown();
    SetUp();
    FixClock("01Jan24", c.Time);
    ASSERT_TRUE(WriteHex(9));
    std::string text = testkit::readFile(fDir.file("t.ASC"));
    EXPECT_NE(text.find("\r\nTime        : " + std::string(c.Shown) + "\r\n"), std::string::npos)
        << text;
  }
}

// A base name with a dot of its own still gets the format's extensions, and
// INHX8S writes both files.
TEST_F(HexDumpTest, DottedBaseNameGetsTheFormatsExtensions) {
  SetHexBaseName(fDir.file("t.XYZ"));
  FourWords();
  ASSERT_TRUE(WriteHex(3));
  EXPECT_TRUE(testkit::sameAsExpected(fDir.file("t.XYZ.HXL"), std::string(kExpected) + "words.HXL"));
  EXPECT_TRUE(testkit::sameAsExpected(fDir.file("t.XYZ.HXH"), std::string(kExpected) + "words.HXH"));
  EXPECT_FALSE(testkit::exists(fDir.file("t.XYZ")));
}

TEST_F(HexDumpTest, EmptyProgram) {
  struct Case {
    int Format;
    const char* Name;
    const char* Text;
  };
  for (const Case& c : {Case{2, "t.HEX", ":00000001FF\r\n"},
                        Case{1, "t.HEX", ":020000040000FA\r\n:00000001FF\r\n"},
                        Case{6, "t.HEX", "S0030000FC\r\nS9030000FC\r\n"}}) {
    SCOPED_TRACE(c.Format);
    TearDown();
    SetUp();
    ASSERT_TRUE(WriteHex(c.Format));
    EXPECT_EQ(testkit::readFile(fDir.file(c.Name)), c.Text);
  }
}

// A hex file that cannot be written fails the writer; for INHX8S either file does.
TEST_F(HexDumpTest, FailedHexFileFailsTheWriter) {
  std::filesystem::create_directory(fDir.file("t.HXH"));
  FourWords();
  EXPECT_FALSE(WriteHex(3));
  EXPECT_TRUE(testkit::exists(fDir.file("t.HXL")));
}

// Every format read by srecord equals the code image that the COD reader sees.
struct ReadBackCase {
  const char* Name;
  int Format;
  bool TwoRanges;
  std::vector<std::string> SrecordInput;
};

class HexReadBackTest : public HexDumpTest, public ::testing::WithParamInterface<ReadBackCase> {};

TEST_P(HexReadBackTest, SrecordSeesTheCodImage) {
  const ReadBackCase& c = GetParam();
  SetCodSource("/T/R.ASM");
  Words(0x0000, {0x3001, 0x3002, 0x3003});
  Words(0x0040, {0x2801});
  Words(0x0400, {0x0111, 0x0222});
  Words(0xFFFC, {0x1111, 0x1222});
  if (c.TwoRanges) Words(0x10000, {0x1333, 0x1444, 0x1555});
  if (c.TwoRanges) Words(0x1FFFC, {0x1666, 0x1777});
  ASSERT_TRUE(WriteHex(c.Format));
  ByteImage fromCod = ParseImage(CodTool("image"));
  EXPECT_EQ(fromCod.size(), c.TwoRanges ? 26u : 16u);
  EXPECT_EQ(ReadBySrecord(c.SrecordInput), fromCod);
}

INSTANTIATE_TEST_SUITE_P(
    HexDump, HexReadBackTest,
    ::testing::Values(
        ReadBackCase{"Inhx32", 1, true, {"t.HEX", "-intel"}},
        ReadBackCase{"Inhx8sPair", 3, true,
                     {"t.HXL", "-intel", "-unsplit", "2", "0", "t.HXH", "-intel", "-unsplit", "2", "1"}},
        ReadBackCase{"Inhx16", 5, true, {"t.HEX", "-intel_hex_16"}},
        ReadBackCase{"Inhx8m", 2, false, {"t.HEX", "-intel"}},
        ReadBackCase{"S1", 6, false, {"t.HEX", "-motorola"}}),
    [](const ::testing::TestParamInfo<ReadBackCase>& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace brevik
