// The one-pass line scan of source files against a plain byte-by-byte reading of
// the same text: line ends (LF, CR LF, none at the end), the 200-character cut,
// and what the scan reports about comment, quotes, '#' and tabs, with the stop
// characters at every position around the sixteen-byte steps.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/NewTypes.h"
#include "assembler/SourceFiles.h"
#include "tests/support/TestKit.h"

namespace {

struct Expected {
  std::string Line;
  bool Simple;
  size_t FirstSemicolon, FirstQuote, FirstHash;
};

// The reading the scan replaces: line by line, each fact found on its own.
std::vector<Expected> ReadPlainly(const std::string& text) {
  std::vector<Expected> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t feed = text.find('\n', pos);
    size_t end = feed == std::string::npos ? text.size() : feed;
    size_t length = end - pos;
    if (length > 0 && text[end - 1] == '\r') --length;
    std::string whole = text.substr(pos, length);
    Expected e;
    e.Line = whole.substr(0, 200);
    e.Simple = whole.find('\t') == std::string::npos && whole.size() <= 200;
    e.FirstSemicolon = whole.find(';');
    e.FirstQuote = whole.find_first_of("'\"");
    e.FirstHash = whole.find('#');
    lines.push_back(e);
    pos = end + 1;
  }
  return lines;
}

void ExpectSameLines(brevik::SourceFileEntry& entry, const std::string& text) {
  const std::vector<Expected> expected = ReadPlainly(text);
  brevik::SourceLineScan scan;
  for (size_t i = 0; i < expected.size(); ++i) {
    ASSERT_TRUE(brevik::ScanSourceLine(entry, scan)) << "line " << i;
    const Expected& e = expected[i];
    ASSERT_EQ(std::string(scan.Line), e.Line) << "line " << i;
    ASSERT_EQ(scan.Simple, e.Simple) << e.Line;
    if (e.Simple) {
      ASSERT_EQ(scan.FirstSemicolon, e.FirstSemicolon) << e.Line;
      ASSERT_EQ(scan.FirstQuote, e.FirstQuote) << e.Line;
      ASSERT_EQ(scan.FirstHash, e.FirstHash) << e.Line;
    }
  }
  EXPECT_FALSE(brevik::ScanSourceLine(entry, scan));
}

void ExpectSameReading(const std::string& text) {
  brevik::SourceFileEntry entry;
  entry.Text = std::make_unique<platform::FileBytes>(text.begin(), text.end());
  entry.Open = true;
  ExpectSameLines(entry, text);
}

// The same text read from a file in pieces, twice as the two passes read it.
void ExpectSameReadingFromFile(const std::string& text) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("t.asm"), text);
  brevik::SourceFileEntry entry;
  entry.OpenPath = dir.file("t.asm");
  ASSERT_TRUE(brevik::OpenSourceFile(entry, "source file"));
  ExpectSameLines(entry, text);
  brevik::ReleaseRetiredSourceTexts();
  ASSERT_TRUE(brevik::RewindSourceFile(entry));
  ExpectSameLines(entry, text);
  brevik::CloseSourceFile(entry);
  brevik::ReleaseRetiredSourceTexts();
}

TEST(LineScan, LineEndsAndCut) {
  ExpectSameReading("");
  ExpectSameReading("\n");
  ExpectSameReading("\r\n\r\n");
  ExpectSameReading("no feed at the end");
  ExpectSameReading("a\r\nb\nc\r");
  ExpectSameReading("  nop ; \r in the middle\r\nx\rnop\n");
  ExpectSameReading(std::string(200, 'a') + "\n" + std::string(201, 'b') + "\n" +
                    std::string(199, 'c') + "\r\n" + std::string(200, 'd') + "\r\n" +
                    std::string(500, 'e') + ";#\n");
}

TEST(LineScan, StopCharactersAtEveryPosition) {
  // Each stop character (and pairs of them) at each position of lines up to 40
  // long, so that each falls in the first, second and third sixteen-byte step.
  // '&' and '%' differ from a quote or '#' in one bit: they must not count as one.
  const std::string stops = ";'\"#\t&%";
  std::string text;
  for (size_t length = 1; length <= 40; ++length)
    for (char first : stops)
      for (size_t at = 0; at < length; ++at) {
        std::string line(length, 'x');
        line[at] = first;
        text += line + "\n";
        for (char second : stops)
          for (size_t at2 = at + 1; at2 < length; at2 += 3) {
            std::string two = line;
            two[at2] = second;
            text += two + (at2 % 2 == 0 ? "\r\n" : "\n");
          }
      }
  ExpectSameReading(text);
  // The same without a last line feed, ending inside a step.
  ExpectSameReading(text + "abc;def'g");
}

TEST(LineScan, RandomText) {
  std::mt19937 random(43);
  // NUL bytes too: a source may hold them, and they end no line.
  const std::string alphabet("ab ;'\"#&%\t\r\n\n\n\0", 15);
  for (int round = 0; round < 200; ++round) {
    std::string text(size_t(random() % 600), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    ExpectSameReading(text);
  }
}

// Around each of the first piece ends: a line that straddles it at every offset
// near it, with the CR and the LF of a line end on either side; lines longer
// than a piece, with their 200-character cut and CR near the piece ends; a last
// line without a line feed; an empty file.
TEST(LineScan, LinesAcrossPieceEnds) {
  const size_t piece = size_t(64) << 10;
  std::vector<std::string> texts = {"", "\n", "x", "x\r", std::string(3 * piece, '\n')};
  for (size_t end : {piece, 2 * piece})
    for (size_t before = 1; before <= 210; before += (before < 8 || before > 196) ? 1 : 13)
      for (const char* feed : {"\n", "\r\n"}) {
        std::string text(end - before, ';');
        for (size_t at = 80; at < text.size(); at += 81) text[at] = '\n';
        text.back() = '\n';
        text += std::string(before + 30, 'a') + feed + "\tb#c 'd' ;e" + feed;
        texts.push_back(text);
      }
  for (size_t extra : {size_t(0), size_t(1), size_t(2), size_t(200), piece / 2, piece + 7})
    for (const char* tail : {"\n", "\r\n", ";x\r\n", ""}) {
      std::string longLine(piece + extra, 'l');
      longLine[5] = '"';
      texts.push_back("first\n" + longLine + tail + "after\r\n" + longLine + "\r");
      texts.push_back(std::string(201, 'm') + "\r\n" + std::string(piece - 204, 'n') + "\r\n" +
                      std::string(202, 'o') + tail);
    }
  for (const std::string& text : texts) ExpectSameReadingFromFile(text);
}

}  // namespace

namespace {

// Counts the listing lines that end with `text` (the source part of a line).
size_t ListedLines(const std::string& listing, const std::string& text) {
  size_t count = 0;
  for (size_t at = listing.find(text + "\r\n"); at != std::string::npos;
       at = listing.find(text + "\r\n", at + 1))
    ++count;
  return count;
}

// A line is listed after its statement has run; these statements close or read
// again the file their own line came from.
TEST(LineScan, StatementThatReleasesItsOwnFile) {
  testkit::TempDir dir;
  // The WHILE body runs past the end of the included file, which is closed
  // while the WHILE line is still to be listed.
  testkit::writeFile(dir.file("wi.inc"), "i = 0\n        while i < 3 ; loop\n        nop\ni += 1\n");
  testkit::writeFile(dir.file("w.asm"),
                     "        processor KE2768LA\n        variable i\n        include \"wi.inc\"\n"
                     "        nop\n        endw\n        end\n");
  testkit::run(testkit::toolPath("brevikwin"), {"./w.asm"}, dir.path());
  EXPECT_EQ(testkit::readFile(dir.file("w.ERR")), "");
  EXPECT_EQ(ListedLines(testkit::readFile(dir.file("w.LST")),
                        "                      00002         while i < 3 ; loop"),
            1u);

  // A file that includes itself is read again while its INCLUDE line waits to be
  // listed, down to the include depth limit.
  testkit::writeFile(dir.file("s.asm"), "        processor KE2768LA\n        include \"s.asm\" ; again\n");
  testkit::run(testkit::toolPath("brevikwin"), {"./s.asm"}, dir.path());
  EXPECT_EQ(ListedLines(testkit::readFile(dir.file("s.LST")),
                        "                      00002         include \"s.asm\" ; again"),
            6u);
}

}  // namespace

namespace {

// Macro body lines are read in place with their comment found when captured; a
// line that names none of the parameters is taken as written, the others are
// substituted, nested or not.
TEST(LineScan, MacroLinesWithAndWithoutParameters) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("m.asm"),
                     "        processor KE2768LA\n"
                     "inner   macro   a\n"
                     "        movlw   a\n"
                     "        movlw   b ; b is outer's\n"
                     "        endm\n"
                     "outer   macro   b\n"
                     "        inner   b+1\n"
                     "        dt      'b', \"b\" ; b\n"
                     "        endm\n"
                     "        org     0\n"
                     "        outer   5\n"
                     "        end\n");
  testkit::run(testkit::toolPath("brevikwin"), {"./m.asm"}, dir.path());
  EXPECT_EQ(testkit::readFile(dir.file("m.ERR")), "");
  const std::string listing = testkit::readFile(dir.file("m.LST"));
  for (const char* line : {"                          M         inner   5+1",
                           "000000 0E06               M         movlw   5+1",
                           "000002 0E05               M         movlw   5 ; b is outer's",
                           "000004 0C62 0C62          M         dt      'b', \"b\" ; b"})
    EXPECT_EQ(ListedLines(listing, line), 1u) << line;
}

}  // namespace

namespace {

// A program whose code lines end at and around the ends of the pieces the source
// is read in, among lines longer than a piece, beside an empty INCLUDE file and
// one without a last line feed: every line is assembled and listed once, in order.
TEST(LineScan, ProgramReadInPieces) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("empty.inc"), "");
  testkit::writeFile(dir.file("nofeed.inc"), "        dw      0xBEEF");
  std::string source = "        processor KE2768LA\n        org 0\n        include \"empty.inc\"\n"
                       "        include \"nofeed.inc\"\n";
  std::vector<std::string> expected = {"000000 BEEF           00001         dw      0xBEEF"};
  int line = 4;
  for (unsigned word = 1; source.size() < 500000; ++word) {
    // Padding that changes the length of each line, so that the piece ends fall
    // at every place in a line, the CR LF included.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", word);
    std::string text = "        dw      0x" + std::string(digits) + " ; " +
                       std::string(word % 37, char('a' + word % 26));
    char row[64];
    std::snprintf(row, sizeof row, "%06X %s           %05d ", word * 2, digits, ++line);
    if (word == 3000) {  // longer than a piece: listed as cut, on rows of its own
      expected.push_back(row + text);
      text += std::string(70000, 'q');
    } else {
      expected.push_back(row + text + "\r\n");
    }
    source += text + (word % 2 == 0 ? "\r\n" : "\n");
  }
  source += "        end";
  testkit::writeFile(dir.file("p.asm"), source);
  testkit::run(testkit::toolPath("brevikwin"), {"./p.asm", "/q"}, dir.path());
  EXPECT_EQ(testkit::readFile(dir.file("p.ERR")), "");
  const std::string listing = testkit::readFile(dir.file("p.LST"));
  size_t at = 0;
  for (const std::string& row : expected) {
    at = listing.find("\n" + row, at);
    ASSERT_NE(at, std::string::npos) << row;
  }
}

}  // namespace
