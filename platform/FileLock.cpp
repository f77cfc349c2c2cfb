/*
 * Opens or makes "path.lock" and waits for an exclusive flock on it, retrying after signals; any
 * failure leaves fFd at -1, so held() is false.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::FileLock(const std::string& path) {
  fFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fFd < 0) return;
  int r;
  do r = ::flock(fFd, LOCK_EX);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    ::close(fFd);
    fFd = -1;
  }
}

FileLock::~FileLock() {
  if (fFd >= 0) ::close(fFd);  // closing lets go of the lock
}

}  // namespace platform
