// The viewer's two document tables (release notes and help files) and the rules
// that admit a file to them and give it its title.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace docviewer {

// Fixed limits. What does not fit is left out (a table entry, a path: a cut path
// would name another file) or cut (a title, a first line), never written past.
inline constexpr size_t kMaxReleaseNotes = 100;
inline constexpr size_t kMaxHelpFiles = 50;
inline constexpr size_t kMaxPathLength = 255;
inline constexpr size_t kMaxTitleLength = 127;
inline constexpr size_t kMaxFirstLineLength = 255;
inline constexpr size_t kReadLimit = 63000;       // bytes per read of a document
inline constexpr size_t kHelpProbeLength = 4000;  // a help file's title lies in these

struct DocumentEntry {
  std::string path;   // in its own letter case, as it is opened
  std::string title;  // the list's text
};

struct DocumentTables {
  std::vector<DocumentEntry> releaseNotes;  // in the order found
  std::vector<DocumentEntry> helpFiles;
};

// The bytes before the first zero byte: what a terminated read buffer holds.
std::string_view terminated(std::string_view bytes);

// The title of a release note from the start of the file: its first line (printable
// ASCII up to the first other byte) after the "Release Notes for ..." prefix.
std::string releaseNoteTitle(std::string_view firstBytes);

// The text between <TITLE> and </TITLE> in the start of a help file; nothing when
// the file has no title there.
std::optional<std::string> helpFileTitle(std::string_view firstBytes);

// Each adds the file to its table, unless the table is full, the path too long,
// the file unreadable, or (help files) it has no title.
void AddReleaseNote(const std::string& path, DocumentTables& tables);
void AddHelpFile(const std::string& path, DocumentTables& tables);

}  // namespace docviewer
