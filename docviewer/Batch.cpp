/*
 * Runs the viewer without a window: listDocuments scans the start folder and prints both tables,
 * and showDocument prints the pane text of one file. Each writes to the caller's stream and
 * returns an exit status.
 */
#include "docviewer/Batch.h"

#include "docviewer/DocDisplay.h"
#include "docviewer/DocScan.h"

namespace docviewer {

namespace {

// A name on one line of the list: its line ends, tabs and backslashes escaped.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      // Doubling the backslash keeps the escapes distinct: a backslash followed by n prints as
      // three characters, a line end as two.
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

void printList(const char* caption, const std::vector<DocumentEntry>& entries,
               std::ostream& out) {
  out << caption << '\n';
  for (const DocumentEntry& e : entries) out << oneLine(e.title) << '\t' << oneLine(e.path) << '\n';
}

}  // namespace

int listDocuments(const std::string& startFolder, std::ostream& out) {
  DocumentTables tables = scanDocuments(startFolder);
  // Help files are scanned first, but release notes are printed first, with a blank line between
  // the lists.
  printList(kReleaseNotesCaption, tables.releaseNotes, out);
  out << '\n';
  printList(kHelpFilesCaption, tables.helpFiles, out);
  return 0;
}

int showDocument(const std::string& file, std::ostream& out) {
  PaneDocument doc = documentFor(file);
  out << doc.text;
  if (!doc.text.empty() && doc.text.back() != '\n') out << '\n';
  // The "not available" text has still been printed when the read fails.
  return doc.available ? 0 : 1;
}

}  // namespace docviewer
