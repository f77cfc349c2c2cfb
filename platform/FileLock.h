// An exclusive lock that processes take around a read, change and write of a
// shared file. The lock is held on a file of its own beside the shared one:
// the shared file is replaced by a rename on every write, so a lock on it
// would no longer be the one the next process takes.
#pragma once

#include <string>

namespace platform {

class FileLock {
 public:
  // Waits until the lock of `path` (the file "path.lock") is this process's.
  // A lock file that cannot be made leaves the work unlocked: the write that
  // follows meets the same folder and reports it.
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return fFd >= 0; }

 private:
  int fFd = -1;
};

}  // namespace platform
