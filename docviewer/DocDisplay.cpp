/*
 * Turns a document file into what the viewer's pane shows. A release note is read whole, while a
 * help file is read only up to kReadLimit bytes and converted from HTML. Both then pass through
 * paneText, which normalises line ends and takes bytes that are not UTF-8 as Latin-1. documentFor
 * chooses between the two by file name.
 */
#include "docviewer/DocDisplay.h"

#include <algorithm>
#include <cstdint>

#include "docviewer/DocScan.h"
#include "docviewer/HtmlText.h"
#include "platform/Path.h"

namespace docviewer {

namespace {

// Length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
size_t utf8Length(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte gives the length: 0xxxxxxx one, 110xxxxx two, 1110xxxx three, 11110xxx four; a
  // continuation byte, or 0xF8 and above, gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  // Leads 0xC0 and 0xC1 spend two bytes on what fits in one, so such pairs fall back to Latin-1.
  if (n == 2 && c < 0xC2) return 0;  // overlong
  return n;
}

}  // namespace

std::string paneText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    char c = bytes[i];
    if (c == '\r') {
      out += '\n';
      // CR LF advances two bytes and a lone CR one; a lone LF passes through unchanged as a
      // one-byte sequence.
      i += i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    size_t n = utf8Length(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      unsigned char b = static_cast<unsigned char>(c);
      // Only bytes 0x80 to 0xFF reach here; 0xE9 becomes C3 A9, the UTF-8 of the same character.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
      ++i;
    }
  }
  return out;
}

PaneDocument releaseNoteDocument(const std::string& path) {
  std::string bytes;
  // A note too large to hold is refused from its size, before anything is read.
  if (!platform::readTextFile(path, bytes))
    return {"ReadMe not available.", DocumentFace::Fixed, false};
  std::string shown;
  // Each 63000-byte chunk is cut at its first zero byte: in a 70000-byte file with a zero at
  // offset 100, bytes 0 to 99 are shown, then 63000 onward if that chunk has no zero.
  for (size_t at = 0; at < bytes.size(); at += kReadLimit)
    shown.append(terminated(std::string_view(bytes).substr(at, kReadLimit)));
  return {paneText(shown), DocumentFace::Fixed, true};
}

PaneDocument helpFileDocument(const std::string& path) {
  std::string bytes;
  if (!platform::readFileStart(path, kReadLimit, bytes))
    return {"HTML not available.", DocumentFace::Proportional, false};
  return {paneText(HtmlToText(terminated(bytes))), DocumentFace::Proportional, true};
}

PaneDocument documentFor(const std::string& path) {
  // The test finds ".HTM" anywhere in the upper-cased path, so "notes.htm.txt" is treated as a
  // help file.
  return isHelpFilePath(path) ? helpFileDocument(path) : releaseNoteDocument(path);
}

int listExtent(const std::vector<DocumentEntry>& entries,
               const std::function<int(const std::string&)>& textWidth, int averageCharWidth) {
  int extent = 0;
  for (const DocumentEntry& e : entries)
    extent = std::max(extent, textWidth(e.title) + 2 * averageCharWidth);
  return extent;
}

}  // namespace docviewer
