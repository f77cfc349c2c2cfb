// Batch use of the viewer, without a window: the two lists, or the text of one file.
#pragma once

#include <ostream>
#include <string>

namespace docviewer {

// Group box texts of the dialog, which head the two lists.
inline constexpr const char* kReleaseNotesCaption = "Release Notes";
inline constexpr const char* kHelpFilesCaption =
    "Driver Installation and Other Help Files (Text Only)";

// Prints each list under its caption, a line per entry: title, tab, path, each
// with its line ends and tabs written as a backslash and n, r or t, and a
// backslash doubled. Returns 0.
int listDocuments(const std::string& startFolder, std::ostream& out);

// Prints the text the pane shows for `file` (a final line end added when it has
// none). Returns 0, or 1 when the file could not be read.
int showDocument(const std::string& file, std::ostream& out);

}  // namespace docviewer
