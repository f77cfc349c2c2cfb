#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

// Tables fold their names while compiling.
static_assert(platform::upperChar('q') == 'Q' && platform::upperChar('Q') == 'Q' && platform::upperChar('@') == '@');
static_assert(platform::lowerChar('Q') == 'q' && platform::lowerChar('[') == '[');
static_assert(platform::equalIgnoringCase("KM1044a", "km1044A"));

struct CompareCase {
  std::string_view a, b;
  bool equal, aStartsWithB, aLess;
};

// Each row: the case-blind equality, prefix and order of a against b.
constexpr CompareCase kCompareCases[] = {
    {"abc", "ABC", true, true, false},
    {"ABC", "abd", false, false, true},
    {"KM1044", "km1", false, true, false},
    {"km", "KM1", false, false, true},
    {"anything", "", false, true, false},
    {"", "", true, true, false},
    {"x", "Y", false, false, true},
    // Letters fold to lower case before they are ordered: '_' (0x5F) comes before 'a'
    // but after 'A'.
    {"_", "A", false, false, true},
    {"[", "b", false, false, true},
    // Bytes above 127 order after every letter.
    {"\x80", "a", false, false, false},
    {"a", "\x80", false, false, true},
};

TEST(Text, ComparesIgnoringCase) {
  for (const CompareCase& c : kCompareCases) {
    EXPECT_EQ(platform::equalIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(platform::startsIgnoringCase(c.a, c.b), c.aStartsWithB) << c.a << " / " << c.b;
    EXPECT_EQ(platform::lessIgnoringCase(c.a, c.b), c.aLess) << c.a << " / " << c.b;
  }
}

// Only the letters 'a'..'z' and 'A'..'Z' change: the C library's own folding in
// its "C" locale, which no tool leaves.
TEST(Text, FoldsEveryByteAsTheCLocaleDoes) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(platform::lowerChar(c), static_cast<char>(std::tolower(b))) << b;
    EXPECT_EQ(platform::upperChar(c), static_cast<char>(std::toupper(b))) << b;
    EXPECT_TRUE(platform::sameLetter(c, platform::upperChar(c))) << b;
  }
  EXPECT_EQ(platform::lowerCase("KM1044A.Cod"), "km1044a.cod");
  EXPECT_EQ(platform::upperCase("rb0 Pin"), "RB0 PIN");
}

TEST(Text, FoldingLeavesOtherBytes) {
  EXPECT_EQ(platform::upperCase("azAZ09{`\xe9\xff"s), "AZAZ09{`\xe9\xff"s);
  EXPECT_EQ(platform::lowerCase("AZaz@[\xc9\xdf"s), "azaz@[\xc9\xdf"s);
  EXPECT_FALSE(platform::equalIgnoringCase("\xe9"s, "\xc9"s));
  EXPECT_TRUE(platform::lessIgnoringCase("\xc9"s, "\xe9"s));
}

struct QuoteCase {
  std::string_view text;
  size_t most;
  std::string_view shown;
};

// Each row: a text read from a file and how a message shows it.
const QuoteCase kQuoteCases[] = {
    {"RA0", 48, "\"RA0\""},
    {"", 48, "\"\""},
    {"a\"b\\c", 48, "\"a\\\"b\\\\c\""},
    {"\0\x1B[2J\x7F"sv, 48, "\"\\x00\\x1B[2J\\x7F\""},
    {"\xC3\xA9\xFF", 48, "\"\\xC3\\xA9\\xFF\""},
    {"\t\r\n", 48, "\"\\x09\\x0D\\x0A\""},
    // Cut where the next character would pass `most`; an escape is never split.
    {"abcdefgh", 5, "\"abcde\"..."},
    {"abcde", 5, "\"abcde\""},
    {"ab\0c"sv, 5, "\"ab\"..."},
    {"ab\"c", 5, "\"ab\\\"c\""},
};

TEST(Text, QuotesWhatWasReadForAMessage) {
  for (const QuoteCase& c : kQuoteCases)
    EXPECT_EQ(platform::quotedForMessage(c.text, c.most), c.shown) << c.shown;
  // A file of zeros shows a line's worth of them, not thousands of bytes.
  std::string zeros;
  for (int i = 0; i < 12; ++i) zeros += "\\x00";
  EXPECT_EQ(platform::quotedForMessage(std::string(2056, '\0')), "\"" + zeros + "\"...");
}

// A whole message keeps its lines, tabs and letters past ASCII (a file name
// in UTF-8); other control characters are written out.
TEST(Text, PrintableMessageWritesControlCharactersOut) {
  EXPECT_EQ(platform::printableMessage("a\tb\nc\xC3\xA9 \"\\"), "a\tb\nc\xC3\xA9 \"\\");
  EXPECT_EQ(platform::printableMessage("\x1B[2J\r\0\x7F"sv), "\\x1B[2J\\x0D\\x00\\x7F");
}

}  // namespace
