// Directory listing that reports symbolic links as such instead of following them,
// so that a walk over a tree can never loop.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class EntryKind { File, Folder, Link, Other };

struct DirEntry {
  std::string name;  // as stored, without the folder
  EntryKind kind;    // of the entry itself; a link is never resolved
};

// The entries of `folder` except "." and "..", in the order the file system gives
// them. False when the folder cannot be opened.
bool listDirectory(const std::string& folder, std::vector<DirEntry>& entries);

}  // namespace platform
