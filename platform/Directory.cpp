/*
 * Lists a folder's entries with each kind taken by lstat, tells folders apart by the device and
 * inode that stat gives, and makes a path's folders one prefix at a time. Every call works
 * straight on the file system and keeps no state between calls.
 */
#include "platform/Directory.h"

#include "platform/Path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

namespace platform {

namespace {

// lstat rather than stat, so a link is reported as Link and never as what it leads to; an entry
// that cannot be examined counts as Other.
EntryKind kindOf(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return EntryKind::Other;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  return EntryKind::Other;
}

}  // namespace

bool listDirectory(const std::string& folder, std::vector<DirEntry>& entries) {
  entries.clear();
  DIR* d = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!d) return false;
  // Names stay relative when the folder is empty (opened as "."), and a folder given as "a/" is
  // not joined as "a//".
  std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, kindOf(prefix + name)});
  }
  ::closedir(d);
  return true;
}

bool folderId(const std::string& folder, FolderId& id) {
  struct stat st;
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return false;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool createDirectories(const std::string& given, int& error) {
  // A backslash separates folders here as in every other path helper.
  const std::string folder = toNativePath(given);
  error = 0;
  // The search starts at 1 so that a leading "/" makes no empty part: "/a/b" tries "/a", then npos
  // gives the whole "/a/b" and ends the loop.
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string part = folder.substr(0, end);
    // An existing entry is looked at once, at the end.
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      error = errno;
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    error = errno;
    return false;
  }
  // A file under the full name passes mkdir as EEXIST and is only caught here.
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace platform
