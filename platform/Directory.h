// Directory listing that reports symbolic links as such instead of following them,
// so that a walk over a tree can never loop.
#pragma once

#include <cstdint>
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

// What tells one folder from another whatever the path it is reached by (a
// folder mounted inside itself): its device and inode.
struct FolderId {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FolderId&) const = default;
};
// False when `folder` does not exist.
bool folderId(const std::string& folder, FolderId& id);

// Makes `folder` and every folder above it that is missing ("/" separates).
// True when it is a folder at the end; else false with the system's error
// number in `error` (ENOTDIR where a file stands in the way).
bool createDirectories(const std::string& folder, int& error);

}  // namespace platform
