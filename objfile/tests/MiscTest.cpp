/*
 * Table-driven checks of the number, string and path helpers, where each case pairs an input with
 * its exact expected result. The file also covers file and directory existence lookups and the
 * address-only ordering of ScnAddr.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "objfile/DirInfo.h"
#include "objfile/FileInfo.h"
#include "objfile/UtMisc.h"
#include "objfile/scnaddr.h"
#include "tests/support/TestKit.h"

namespace {

TEST(Str2ul, Table) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"0x1F", 31},       {"0X1f", 31},          {"0x", 0},          {"017", 17},
      {"4294967295", 4294967295u},               {"4294967296", 4294967295u},
      {"-1", 4294967295u}, {"-5", 4294967291u},  {"", 0},            {"abc", 0},
      {"  42xyz", 42},    {"1x10", 16},  // the first character is not examined
      {"0x0x12", 0x12},   {"0xFFFFFFFFF", 4294967295u}, {"0x12345678", 0x12345678},
  };
  // A 0x or 0X prefix means hex and anything else is decimal, so "017" gives 17. Overflow
  // saturates at 4294967295 and negatives wrap modulo 2^32, so "-5" gives 4294967291. Leading
  // spaces are skipped and trailing text is ignored. "1x10" is read as hex x10 = 16.
  for (const auto& [text, value] : cases) EXPECT_EQ(str2ul(text), value) << text;
}

TEST(HexPrint, Table) {
  // Prints the low n bytes as 2n zero-padded hex digits, so 0x12345 with 2 gives 0x2345. An n of 0
  // or 5 gives "<NaN>".
  EXPECT_EQ(hexPrint(0x12345, 2), "0x2345");
  EXPECT_EQ(hexPrint(255, 4), "0x000000ff");
  EXPECT_EQ(hexPrint(0x123456, 3), "0x123456");
  EXPECT_EQ(hexPrint(0x1FF, 1), "0xff");
  EXPECT_EQ(hexPrint(0xFFFFFFFF, 4), "0xffffffff");
  EXPECT_EQ(hexPrint(1, 0), "<NaN>");
  EXPECT_EQ(hexPrint(1, 5), "<NaN>");
}

TEST(OptionLetter, Table) {
  const std::pair<const char*, char> cases[] = {
      {"/O", 'o'}, {"-q", 'q'}, {"-Q", 'q'}, {"/m=map", 'm'}, {"-1", '1'}, {"-", '\0'}, {"", '\0'},
  };
  // After '/' or '-', the letter comes back lowercased. A bare prefix or an empty argument gives
  // '\0'.
  for (const auto& [arg, letter] : cases) EXPECT_EQ(optionLetter(arg), letter) << arg;
}

TEST(SwapBytes, ReversesAndRoundTrips) {
  EXPECT_EQ(swapBytes(0x12345678u), 0x78563412u);
  EXPECT_EQ(swapBytes(swapBytes(0xA1B2C3D4u)), 0xA1B2C3D4u);
}

TEST(QuoteHelpers, Table) {
  // quote adds outer quotes without escaping inner ones, and unquote drops every quote.
  EXPECT_EQ(quote("a\"b"), "\"a\"b\"");
  EXPECT_EQ(unquote("\"a\"b\"c"), "abc");
}

TEST(Split, Table) {
  using L = std::list<std::string>;
  // Empty input gives no elements. A trailing separator adds none, but leading and doubled ones
  // add empty strings, so ";" gives one empty string.
  EXPECT_EQ(split("a;b", ';'), (L{"a", "b"}));
  EXPECT_EQ(split("abc", ';'), (L{"abc"}));
  EXPECT_EQ(split("", ';'), L{});
  EXPECT_EQ(split(";", ';'), (L{""}));
  EXPECT_EQ(split(";a;;b;", ';'), (L{"", "a", "", "b"}));
  EXPECT_EQ(split("0x10-0x20", '-'), (L{"0x10", "0x20"}));
}

TEST(ExtractToken, QuoteRules) {
  struct Case {
    std::string input;
    std::vector<std::pair<bool, std::string>> tokens;
  };
  const Case cases[] = {
      {"  one\ttwo\r\n", {{true, "one"}, {true, "two"}, {false, ""}}},
      {"a\"b c\"d", {{true, "ab cd"}}},
      {"\"\" x", {{false, ""}, {true, "x"}}},
      {"\"open", {{false, "open"}}},
      {"", {{false, ""}}},
      {"\"with space\"  next", {{true, "with space"}, {true, "next"}}},
  };
  // extractToken consumes the view, strips quotes and joins quoted spaces. An empty "" token or an
  // end of input returns false with the token cleared. An unclosed quote returns false with the
  // rest of the text.
  for (const auto& c : cases) {
    std::string_view in(c.input);
    for (const auto& [ok, text] : c.tokens) {
      std::string token = "stale";
      EXPECT_EQ(extractToken(in, token), ok) << c.input;
      EXPECT_EQ(token, text) << c.input;
    }
  }
}

TEST(FileInfoSplit, Table) {
  struct Case {
    const char* path;
    const char* dir;
    const char* base;
    const char* ext;
    const char* full;
  };
  const Case cases[] = {
      {"C:\\dir\\file.o", "C:\\dir", "file", ".o", "C:\\dir/file.o"},
      {"out.d/prog", "out.d", "prog", "", "out.d/prog"},
      {"prog.old.asm", "", "prog.old", ".asm", "/prog.old.asm"},
      {"a/b.o", "a", "b", ".o", "a/b.o"},
      {"\\file.o", "", "file", ".o", "/file.o"},
      {"dir\\", "dir", "", "", "dir/"},
      {".o", "", "", ".o", "/.o"},
      {"name.", "", "name", ".", "/name."},
      {"x.v2\\y/z.lib", "x.v2\\y", "z", ".lib", "x.v2\\y/z.lib"},
  };
  // The split happens at the last '/' or '\', and the extension starts at the last dot of the
  // name. fullName joins directory and name with '/', so a path without a directory starts with
  // '/'.
  for (const auto& c : cases) {
    FileInfo fi(c.path);
    EXPECT_EQ(fi.path(), c.dir) << c.path;
    EXPECT_EQ(fi.basename(), c.base) << c.path;
    EXPECT_EQ(fi.ext(), c.ext) << c.path;
    EXPECT_EQ(fi.fullName(), c.full) << c.path;
    EXPECT_EQ(fi.hasPath(), std::string(c.dir) != "") << c.path;
    EXPECT_EQ(fi.hasName(), std::string(c.base) != "") << c.path;
  }
}

TEST(FileInfoSplit, ExistenceTests) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("Prog.O"), "x");
  testkit::writeFile(dir.file(".o"), "x");
  EXPECT_TRUE(FileInfo(dir.file("Prog.O")).fileExists());
  EXPECT_TRUE(FileInfo(dir.file("prog.o")).fileExists());  // looked up ignoring case
  EXPECT_FALSE(FileInfo(dir.file("other.o")).fileExists());
  // A lone ".o" has no base name, so it never counts as existing.
  EXPECT_FALSE(FileInfo(dir.file(".o")).fileExists());  // no base name
  EXPECT_TRUE(FileInfo(dir.path() + "/").pathExists());
  // A directory satisfies fileExists, and a path with no directory part fails pathExists.
  EXPECT_TRUE(FileInfo(dir.path()).fileExists());       // a directory counts
  EXPECT_FALSE(FileInfo("noslash.o").pathExists());
  EXPECT_TRUE(DirInfo(dir.path()).dirExists());
  EXPECT_FALSE(DirInfo(dir.file("none")).dirExists());
  std::ostringstream os;
  DirInfo("x").print(os);
  EXPECT_EQ(os.str(), "name()='x' \ndirExists()=0\n");
  os.str("");
  FileInfo("src/prog.o").print(os);
  EXPECT_EQ(os.str(),
            "path()='src' \nname()='prog.o' \next()='.o' \nfullName()='src/prog.o' \n"
            "hasName()=1\nhasPath()=1\npathExists()=0\nfileExists()=0\n");
}

TEST(ScnAddrOrder, ByAddressOnly) {
  std::vector<ScnAddr> v = {{"c", 3}, {"a", 0x80000000u}, {"b", 1}};
  // Addresses compare as unsigned, so 0x80000000 sorts last. Equal addresses are neither less nor
  // greater, whatever the names.
  std::sort(v.begin(), v.end(), scnaddr_less);
  EXPECT_EQ(v[0].name, "b");
  EXPECT_EQ(v[2].name, "a");
  EXPECT_FALSE(scnaddr_less({"x", 1}, {"y", 1}));
  EXPECT_FALSE(scnaddr_greater({"x", 1}, {"y", 1}));
  EXPECT_TRUE(scnaddr_greater({"x", 2}, {"y", 1}));
}

}  // namespace
