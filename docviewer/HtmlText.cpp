#include "docviewer/HtmlText.h"

#include <array>

#include "platform/Text.h"

namespace docviewer {

namespace {

// Tags that end a line; a tag breaks when its upper-cased text contains one of them.
constexpr std::array<std::string_view, 11> kBlockTags = {
    "<BR>", "</TD>", "</LI>", "</H1>", "</H2>", "</H3>",
    "</H4>", "</H5>", "</H6>", "</TITLE>", "<P>"};

// Whether `text`, upper-cased, contains `pattern` (given in upper case).
bool containsUpper(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return false;
  for (size_t i = 0; i + pattern.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < pattern.size() && platform::upperChar(text[i + k]) == pattern[k]) ++k;
    if (k == pattern.size()) return true;
  }
  return false;
}

bool isEntityByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
}

class Converter {
 public:
  explicit Converter(size_t inputSize) { fOut.reserve(inputSize + inputSize / 8); }

  void text(char c) {
    if (c == '\n') return;  // the CR before it did the work
    if (c == '\r') {
      if (fLineStart) return;
      c = ' ';
    } else if (c == ' ') {
      if (fLineStart) return;
    } else {
      fLineStart = false;
    }
    fOut += c;
    if (++fColumn >= kWrapColumn && c == ' ') newLine();
  }

  void tag(std::string_view whole) {
    bool block = false;
    for (std::string_view b : kBlockTags) block = block || containsUpper(whole, b);
    if (!block || fLineStart) return;
    newLine();
    if (!containsUpper(whole, "<BR>")) fOut += "\r\n";  // an empty line after blocks
  }

  std::string take() { return std::move(fOut); }

 private:
  void newLine() {
    fOut += "\r\n";
    fColumn = 0;
    fLineStart = true;
  }

  std::string fOut;
  int fColumn = 0;
  bool fLineStart = true;
};

}  // namespace

std::string HtmlToText(std::string_view html) {
  enum class Mode { Text, Tag, Entity } mode = Mode::Text;
  Converter out(html.size());
  size_t start = 0;  // where the current tag or entity began
  auto loneAmpersand = [&](size_t end) {
    // Not an entity after all ("R&D"): its bytes are text.
    for (size_t j = start; j < end; ++j) out.text(html[j]);
    mode = Mode::Text;
  };
  for (size_t i = 0; i < html.size(); ++i) {
    char c = html[i];
    if (mode == Mode::Entity) {
      if (c == ';') {
        mode = Mode::Text;
        continue;
      }
      if (isEntityByte(c)) continue;
      loneAmpersand(i);  // and `c` is read as text below
    }
    if (mode == Mode::Tag) {
      if (c == '>') {
        out.tag(html.substr(start, i - start + 1));
        mode = Mode::Text;
      }
      continue;
    }
    if (c == '<' || c == '&') {
      start = i;
      mode = c == '<' ? Mode::Tag : Mode::Entity;
    } else if (c == '\n' && (i == 0 || html[i - 1] != '\r')) {
      out.text('\r');  // a line end without its CR reads as CR LF would
    } else {
      out.text(c);
    }
  }
  if (mode == Mode::Entity) loneAmpersand(html.size());
  return out.take();
}

}  // namespace docviewer
