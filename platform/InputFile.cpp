#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path) {
  close();
  fError.clear();
  // Opened without waiting: opening a pipe would wait for a writer.
  fFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st;
  if (fFd < 0 || ::fstat(fFd, &st) != 0) {
    fError = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    fError = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
  }
  if (!fError.empty()) {
    close();
    return false;
  }
  fSize = uint64_t(st.st_size);
  fIdentity = {st.st_dev, st.st_ino, ""};
  return true;
}

void InputFile::close() {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
  fSize = 0;
}

ptrdiff_t InputFile::read(char* into, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fFd, into + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      fError = std::strerror(errno);
      return -1;
    }
    if (n == 0) break;
    done += size_t(n);
  }
  return ptrdiff_t(done);
}

bool InputFile::rewind() { return fFd >= 0 && ::lseek(fFd, 0, SEEK_SET) == 0; }

}  // namespace platform
