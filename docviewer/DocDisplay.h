// What the viewer's pane shows for a document: the text and its face.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "docviewer/DocTables.h"

namespace docviewer {

// Release notes keep their columns in a fixed-pitch face; help text reads better
// in a proportional one.
enum class DocumentFace { Fixed, Proportional };

struct PaneDocument {
  std::string text;  // with "\n" line ends, as the pane holds it
  DocumentFace face;
  bool available;    // false: the file could not be read and the text says so
};

// A release note whole, read in chunks of 63000 bytes (each ends at a zero byte).
PaneDocument releaseNoteDocument(const std::string& path);

// A help file's first 63000 bytes as plain text.
PaneDocument helpFileDocument(const std::string& path);

// Either of the above by the file's name, as `vesperine --show` does.
PaneDocument documentFor(const std::string& path);

// Text for the pane: CR LF and lone CR become "\n"; bytes that are not UTF-8
// are taken as Latin-1, so that no file shows an empty pane.
std::string paneText(std::string_view bytes);

// The horizontal scroll extent of a list: the widest title plus two average
// character widths; 0 when nothing is listed.
int listExtent(const std::vector<DocumentEntry>& entries,
               const std::function<int(const std::string&)>& textWidth, int averageCharWidth);

}  // namespace docviewer
