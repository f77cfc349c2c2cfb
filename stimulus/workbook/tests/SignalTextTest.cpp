// The text rules of grid cells, each a table of texts and their answers.
#include <gtest/gtest.h>

#include "stimulus/workbook/SignalText.h"

namespace quillet {
namespace {

// Each case runs CutLabelAtBadCharacter on a copy and then checks the shape of what was kept, so
// "clk 1" is cut at the space to "clk" (Ok), and "-ab" is cut to "", which fails as NotAlphaStart.
TEST(SignalText, Labels) {
  struct Case {
    const char* given;
    bool cut;
    const char* label;
    LabelVerdict verdict;
  };
  const Case cases[] = {
      {"ab", false, "ab", LabelVerdict::Ok},
      {"ab-c", true, "ab", LabelVerdict::Ok},
      {"-ab", true, "", LabelVerdict::NotAlphaStart},
      {"", false, "", LabelVerdict::NotAlphaStart},
      {"1ab", false, "1ab", LabelVerdict::NotAlphaStart},
      {"_ab", false, "_ab", LabelVerdict::NotAlphaStart},
      {"ab_", false, "ab_", LabelVerdict::EndsWithUnderline},
      {"a__b", false, "a__b", LabelVerdict::DoubleUnderline},
      {"a_b_9", false, "a_b_9", LabelVerdict::Ok},
      {"clk 1", true, "clk", LabelVerdict::Ok},
  };
  for (const Case& c : cases) {
    std::string label = c.given;
    // The cut comes first because CheckLabelShape judges the shortened label: "ab-c" is judged as
    // "ab", not as the text that was given.
    EXPECT_EQ(c.cut, CutLabelAtBadCharacter(label)) << c.given;
    EXPECT_EQ(c.label, label) << c.given;
    EXPECT_EQ(c.verdict, CheckLabelShape(label)) << c.given;
  }
  EXPECT_STREQ("A label may not include two successive underline characters.",
               LabelMessage(LabelVerdict::DoubleUnderline));
}

// IsDecimalText rewrites the text in place and returns true only when it was already in that form:
// "007" becomes "7", "-5", "" and "abc" become "0", and "99999999999" is clamped to "2147483647".
TEST(SignalText, DecimalTexts) {
  struct Case {
    const char* given;
    bool exact;
    const char* rewritten;
  };
  const Case cases[] = {
      {"7", true, "7"},       {"0", true, "0"},       {"007", false, "7"},
      {"12abc", false, "12"}, {"-5", false, "0"},     {"", false, "0"},
      {" 7", false, "7"},     {"+7", false, "7"},     {"abc", false, "0"},
      {"2147483647", true, "2147483647"},             {"99999999999", false, "2147483647"},
  };
  for (const Case& c : cases) {
    std::string text = c.given;
    EXPECT_EQ(c.exact, IsDecimalText(text)) << c.given;
    EXPECT_EQ(c.rewritten, text) << c.given;
  }
}

// FormatHexDigits works in place: "ff" with 4 becomes "00FF", "abc" with 2 keeps the last two as
// "BC", "1g2" puts 0 for the g to give "0102", and "" stays "".
TEST(SignalText, HexDigits) {
  struct Case {
    const char* given;
    int digits;
    const char* result;
  };
  const Case cases[] = {
      {"1g2", 4, "0102"}, {"abc", 2, "BC"}, {"", 4, ""},       {"x", 4, "X"},
      {"X", 2, "X"},      {"5", 2, "05"},   {"ff", 4, "00FF"}, {"12345", 40, "00000000000000000000000012345"},
  };
  for (const Case& c : cases) {
    std::string text = c.given;
    FormatHexDigits(text, c.digits);
    EXPECT_EQ(c.result, text) << c.given << " with " << c.digits;
  }
  // HexDigitCount gives the digits a value needs: 0xFF needs 2, 0x100 needs 3, and 0 needs none.
  EXPECT_EQ(0, HexDigitCount(0));
  EXPECT_EQ(2, HexDigitCount(0xFF));
  EXPECT_EQ(3, HexDigitCount(0x100));
  // The flag starts true so that the test sees ReadHex clear it for "zz"; " 0x1A" gives 0x1A, and
  // "123456789ABC", too large for 32 bits, gives 0xFFFFFFFF.
  bool any = true;
  EXPECT_EQ(0u, ReadHex("zz", &any));
  EXPECT_FALSE(any);
  EXPECT_EQ(0x1Au, ReadHex(" 0x1A", &any));
  EXPECT_TRUE(any);
  EXPECT_EQ(0xFFFFFFFFu, ReadHex("123456789ABC"));
}

// The value is rewritten in place and the result is true only when it was already exact. Type 101
// with width 4 is binary: "101" is padded to "0101", "110110" at width 3 keeps "110", and a bad
// digit becomes 0 ("0102" gives "0100"). Type 0 is upper-case hex, and how many digits it keeps
// depends on width and kind: 16/2 turns "abc" into "0ABC", but 16/1 gives only "C".
TEST(SignalText, RegisterValues) {
  struct Case {
    uint32_t type, width, kind;
    const char* given;
    bool exact;
    const char* result;
  };
  const Case cases[] = {
      {7, 1, 1, "1", true, "1"},          {7, 1, 1, "0", true, "0"},
      {100, 1, 1, "01", false, "1"},      {7, 1, 1, "a", false, "0"},
      {101, 4, 1, "0101", true, "0101"},  {101, 4, 1, "101", false, "0101"},
      {101, 4, 1, "1x11", false, "1011"}, {101, 3, 1, "110110", false, "110"},
      {101, 4, 1, "0102", false, "0100"}, {0, 8, 1, "a5", false, "A5"},
      {0, 8, 1, "5", false, "05"},        {0, 16, 2, "abc", false, "0ABC"},
      {0, 16, 1, "abc", false, "C"},      {0, 8, 2, "a5", false, "5"},
  };
  for (const Case& c : cases) {
    std::string value = c.given;
    EXPECT_EQ(c.exact, NormalizeKnownSfrValue(c.type, c.width, c.kind, value))
        << c.type << "/" << c.width << " " << c.given;
    EXPECT_EQ(c.result, value) << c.type << "/" << c.width << " " << c.given;
  }
}

// On success the name gets a register suffix and the value becomes 16 binary digits: "A5" gives
// 0000000010100101, and "1FFFF" keeps only its low 16 ones. An unknown name such as "PORTAB", a
// pin such as "RB0", or an empty value leaves both strings as they were.
TEST(SignalText, PinsAsPortRegisters) {
  struct Case {
    const char* name;
    const char* value;
    bool applied;
    const char* newName;
    const char* newValue;
  };
  const Case cases[] = {
      {"PORTC", "A5", true, "PORTC.RC", "0000000010100101"},
      {"PORTB", "1FFFF", true, "PORTB.RB", "1111111111111111"},
      {"TRISA", "1", true, "TRISA.TRISA", "0000000000000001"},
      {"LATD", "8000", true, "LATD.LATD", "1000000000000000"},
      {"GPIO", "3", true, "GPIO.GP", "0000000000000011"},
      {"TRIS", "0", true, "TRIS.TRISIO", "0000000000000000"},
      {"TRISIO", "0", true, "TRISIO.TRISIO", "0000000000000000"},
      {"PORTAB", "A5", false, "PORTAB", "A5"},
      {"PORTC", "", false, "PORTC", ""},
      {"RB0", "1", false, "RB0", "1"},
  };
  for (const Case& c : cases) {
    std::string name = c.name, value = c.value;
    EXPECT_EQ(c.applied, PinToPortRegister(name, value)) << c.name;
    EXPECT_EQ(c.newName, name) << c.name;
    EXPECT_EQ(c.newValue, value) << c.name;
  }
}

// The text is read as hex, clamped to [low, high] and written with as many digits as high has:
// "10" in 0x20 to 0x7F becomes "20", " 3a " with high 0xFFF becomes "03A", and an unreadable "zz"
// becomes low.
TEST(SignalText, AddressClamps) {
  struct Case {
    const char* given;
    uint32_t low, high;
    const char* result;
  };
  const Case cases[] = {
      {"10", 0x20, 0x7F, "20"},  {"50", 0x20, 0x7F, "50"}, {"FFF", 0x20, 0x7F, "7F"},
      {" 3a ", 0x0, 0xFFF, "03A"}, {"zz", 0x20, 0x7F, "20"}, {"", 0x0, 0xFF, "00"},
  };
  for (const Case& c : cases) {
    std::string text = c.given;
    ClampHexText(text, c.low, c.high);
    EXPECT_EQ(c.result, text) << c.given;
  }
}

// Only folders between the root and the file name are folded into "...", so "C:\abc\w.sbs", which
// has a single folder, stays as given.
TEST(SignalText, CaptionsAndDerivedPaths) {
  EXPECT_EQ("C:\\...\\w.sbs", ShortenCaptionPath("C:\\a\\b\\c\\w.sbs"));
  EXPECT_EQ("C:\\abc\\w.sbs", ShortenCaptionPath("C:\\abc\\w.sbs"));
  EXPECT_EQ("/.../w.sbs", ShortenCaptionPath("/home/me/w.sbs"));
  EXPECT_EQ("w.sbs", ShortenCaptionPath("w.sbs"));
  std::string out;
  ASSERT_TRUE(ReplaceExtension("C:\\w\\a.sbs", ".scl", out));
  EXPECT_EQ("C:\\w\\a.scl", out);
  ASSERT_TRUE(ReplaceExtension("/w/a.b.scl", ".sbs", out));
  EXPECT_EQ("/w/a.b.sbs", out);
  // A "." in a folder's name is no extension of the file.
  EXPECT_FALSE(ReplaceExtension("/w.d/a", ".scl", out));
  // A name that is only an extension, such as ".sbs", has no extension that could be replaced.
  EXPECT_FALSE(ReplaceExtension("/w/.sbs", ".scl", out));
}

}  // namespace
}  // namespace quillet
