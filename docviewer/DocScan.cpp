#include "docviewer/DocScan.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/Directory.h"
#include "platform/Environment.h"
#include "platform/Text.h"

namespace docviewer {

namespace {

bool isReleaseNotePath(const std::string& path) {
  return platform::upperCase(path).find(".TXT") != std::string::npos;
}

// Entries in the order of their upper-cased names, as the file system of the
// original platform returns them; ties keep byte order so the order is total.
std::vector<platform::DirEntry> sortedEntries(const std::string& folder) {
  std::vector<platform::DirEntry> entries;
  if (!platform::listDirectory(folder, entries)) return {};
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    std::string ua = platform::upperCase(a.name), ub = platform::upperCase(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return entries;
}

struct Scan {
  ScanMode mode;
  size_t startLength;  // of the start folder and its separator: the names below it
  DocumentTables& tables;
  std::set<platform::FolderId> visited;  // a folder reached again is a loop

  void folder(const std::string& path) {
    platform::FolderId id;
    if (!platform::folderId(path, id) || !visited.insert(id).second) return;
    for (const platform::DirEntry& e : sortedEntries(path)) {
      std::string full = path + "/" + e.name;
      if (e.kind == platform::EntryKind::File) {
        file(full);
      } else if (e.kind == platform::EntryKind::Folder && e.name[0] != '.' &&
                 full.size() <= kMaxPathLength &&
                 (mode == ScanMode::HelpFiles || platform::upperCase(e.name) == "READMES")) {
        folder(full);
      }
    }
  }

  void file(const std::string& path) {
    // The kind is read from the part below the start folder, so that a start folder
    // such as "/opt/docs.txt" does not make every file there a release note.
    std::string below = path.substr(std::min(startLength, path.size()));
    if (mode == ScanMode::HelpFiles) {
      if (isHelpFilePath(below)) AddHelpFile(path, tables);
    } else if (isReleaseNotePath(below)) {
      AddReleaseNote(path, tables);
    }
  }
};

}  // namespace

std::string defaultStartFolder() {
  std::string bin = platform::programDirectory();  // with a trailing "/"
  if (bin.size() < 2) return "";
  bin.pop_back();
  auto cut = bin.find_last_of('/');
  if (cut == std::string::npos) return "";
  return bin.substr(0, cut) + "/share/korvid";
}

bool isHelpFilePath(const std::string& path) {
  std::string up = platform::upperCase(path);
  return up.find(".HTM") != std::string::npos || up.find(".HTLM") != std::string::npos;
}

void ScanFolder(const std::string& folder, ScanMode mode, DocumentTables& tables) {
  if (folder.empty() || folder.size() > kMaxPathLength) return;
  std::string start = folder;
  while (start.size() > 1 && start.back() == '/') start.pop_back();
  Scan{mode, start.size() + 1, tables, {}}.folder(start);
}

DocumentTables scanDocuments(const std::string& startFolder) {
  DocumentTables tables;
  ScanFolder(startFolder, ScanMode::HelpFiles, tables);
  ScanFolder(startFolder, ScanMode::ReleaseNotes, tables);
  return tables;
}

}  // namespace docviewer
