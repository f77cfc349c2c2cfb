#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path) {
  close();
  // Opened without waiting: opening a pipe would wait for a writer.
  fFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fFd < 0) return false;
  struct stat st;
  if (::fstat(fFd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close();
    return false;
  }
  fSize = uint64_t(st.st_size);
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
    if (n < 0) return -1;
    if (n == 0) break;
    done += size_t(n);
  }
  return ptrdiff_t(done);
}

bool InputFile::rewind() { return fFd >= 0 && ::lseek(fFd, 0, SEEK_SET) == 0; }

}  // namespace platform
