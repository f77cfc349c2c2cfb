// The search for documents below the start folder: release notes (".TXT" files in
// the folder itself and in READMES folders) and help files (HTML files with a title,
// anywhere below it).
#pragma once

#include <string>

#include "docviewer/DocTables.h"

namespace docviewer {

enum class ScanMode { ReleaseNotes, HelpFiles };

// The suite's data folder: <folder of the executable>/../share/korvid; "" when the
// executable's folder is unknown.
std::string defaultStartFolder();

// Searches `folder` (recursively as `mode` allows) and adds what it finds to `tables`.
// Entries are visited in the order of their upper-cased names; symbolic links are
// never followed.
void ScanFolder(const std::string& folder, ScanMode mode, DocumentTables& tables);

// Both scans from the start folder, help files first as the dialog runs them.
DocumentTables scanDocuments(const std::string& startFolder);

// Whether a path names a help file by its name ("a.htm", "index.html").
bool isHelpFilePath(const std::string& path);

}  // namespace docviewer
