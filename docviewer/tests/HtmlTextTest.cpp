// HTML to text, case by case: block tags, entities, line starts and wrapping.
#include <gtest/gtest.h>

#include <string>

#include "docviewer/HtmlText.h"

namespace {

// `name` labels the case in failure output and in the generated test name.
struct Case {
  const char* name;
  std::string html;
  std::string text;
};

std::string times(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

const std::string kWord = "abcdefghi ";  // ten bytes: eight words reach column 80

// Some cases need a trace. "<br/>" upper-cases to "<BR/>", which does not contain "<BR>". In the
// wrap case, eight 10-byte words reach column 80, and that blank is the first at or past 75, so
// the line breaks after it. In "blank exactly at column 75", the 75th byte is a blank and breaks
// at once, and the next blank is dropped at the new line start. A lone LF becomes a CR, and that
// CR reads as a blank unless it falls at a line start.
const Case kCases[] = {
    {"closing heading breaks with an empty line", "<H1>Intro</H1>Text", "Intro\r\n\r\nText"},
    {"br breaks once", "a<BR>b", "a\r\nb"},
    {"tags match in any case", "a<br>b</li>c", "a\r\nb\r\n\r\nc"},
    {"self-closing br is no block tag", "a<br/>b", "ab"},
    {"closing p is no block tag", "a</p>b", "ab"},
    {"p with attributes is no block tag", "a<P class=x>b", "ab"},
    {"block tag inside a longer tag", "a<x <BR>b", "a\r\nb"},
    {"paragraph gives an empty line", "a<P>b", "a\r\n\r\nb"},
    {"title ends with an empty line", "<TITLE>T</TITLE>Body", "T\r\n\r\nBody"},
    {"table cell", "x</TD>y", "x\r\n\r\ny"},
    {"two block tags give one break group", "a<P><P>b", "a\r\n\r\nb"},
    {"block tag at the start breaks nothing", "<P>a", "a"},
    {"inline tags leave blanks alone", "<B>bold</B> text", "bold text"},
    {"entity gives no text", "Fish &amp; chips", "Fish  chips"},
    {"numeric entity", "&#160;x", "x"},
    {"empty entity", "a&;b", "ab"},
    {"lone ampersand keeps the rest", "R&D department", "R&D department"},
    {"lone ampersand before a blank", "a & b", "a & b"},
    {"lone ampersand before a tag", "AT&T<BR>x", "AT&T\r\nx"},
    {"lone ampersand before another entity", "&x&amp;y", "&xy"},
    {"lone ampersand at the end", "x&ab", "x&ab"},
    {"lone ampersand on its own", "&", "&"},
    {"unterminated tag hides the rest", "a<b c", "a"},
    {"line feed after a carriage return dropped", "a\r\nb", "a b"},
    {"lone line feed reads as CR LF", "a\nb<BR>\nc\n", "a b\r\nc "},
    {"carriage return inside a line is a blank", "a\rb", "a b"},
    {"blanks and carriage returns at a line start dropped", "  \r\n  a<BR> \r b", "a\r\nb"},
    {"tab is text", "\ta", "\ta"},
    {"entity inside a tag is part of the tag", "<a href=\"x&amp;y\">k</a>", "k"},
    {"wrap at the first blank at or after column 75", times(kWord, 20),
     times(kWord, 8) + "\r\n" + times(kWord, 8) + "\r\n" + times(kWord, 4)},
    {"blank exactly at column 75", std::string(74, 'x') + "  y",
     std::string(74, 'x') + " \r\ny"},
    {"a line without blanks is not broken", std::string(200, 'x'), std::string(200, 'x')},
    {"a break restarts the column", std::string(70, 'x') + "<BR>" + std::string(70, 'y') + " z",
     std::string(70, 'x') + "\r\n" + std::string(70, 'y') + " z"},
    {"empty input", "", ""},
};

// gtest prints this name for a failing parameter instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HtmlToTextCase : public ::testing::TestWithParam<Case> {};

TEST_P(HtmlToTextCase, Converts) {
  EXPECT_EQ(docviewer::HtmlToText(GetParam().html), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, HtmlToTextCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           // gtest test names allow only letters, digits and underscores, so every
                           // other byte of the case name becomes '_'.
                           std::string n = info.param.name;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// The worst cases for length: a blank past column 75 on every line, and paragraph
// tags between single letters.
TEST(HtmlToText, StaysWithinThreeBytesPerInputByte) {
  for (const std::string& html :
       {times(std::string(74, 'x') + " ", 100), times("x<P>", 1000), times(" ", 1000)}) {
    EXPECT_LE(docviewer::HtmlToText(html).size(), 3 * html.size());
  }
}

}  // namespace
