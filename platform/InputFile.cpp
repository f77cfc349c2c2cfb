#include "InputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// The name as given, or, when no file has that name, the name looked up
// without regard to case; -1 with errno set when neither opens.
int openToRead(const std::string& path, int flags) {
  // Most names hold no "\\": they open as they are, without a copy (dorrit
  // opens a source per module).
  const bool asGiven = path.find('\\') == std::string::npos;
  const std::string converted = asGiven ? std::string() : toNativePath(path);
  const std::string& native = asGiven ? path : converted;
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  std::string resolved = resolveExisting(path);
  if (resolved == native) {
    errno = ENOENT;
    return -1;
  }
  return ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | flags);
}

}  // namespace

OpenedInput openInput(const std::string& path, int flags, const ReadAs& as) {
  OpenedInput in;
  in.fd = openToRead(path, flags);
  if (in.fd < 0 || ::fstat(in.fd, &in.st) != 0) {
    in.why = std::strerror(errno);
    if (in.fd >= 0) ::close(in.fd);
    in.fd = -1;
    return in;
  }
  if (!S_ISREG(in.st.st_mode) || !runFiles().inRun()) return in;
  in.why = runFiles().addInput({in.st.st_dev, in.st.st_ino, ""}, as.shown.empty() ? path : as.shown, as.kind);
  if (in.why.empty()) return in;
  in.why.pop_back();  // a reason, as the system words them
  in.refused = true;
  ::close(in.fd);
  in.fd = -1;
  return in;
}

std::string noteInput(const std::string& path, const ReadAs& as, FileIdentity* read) {
  const OpenedInput in = openInput(path, O_NONBLOCK, as);
  if (in.fd >= 0) ::close(in.fd);
  if (read && S_ISREG(in.st.st_mode)) *read = {in.st.st_dev, in.st.st_ino, ""};
  return in.refused ? in.why + "." : "";
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path, const ReadAs& as) {
  close();
  fError.clear();
  // Opened without waiting: opening a pipe would wait for a writer.
  OpenedInput in = openInput(path, O_NONBLOCK, as);
  fFd = in.fd;
  fError = in.why;
  if (fFd >= 0 && !S_ISREG(in.st.st_mode))
    fError = S_ISDIR(in.st.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
  if (!fError.empty()) {
    close();
    return false;
  }
  fSize = uint64_t(in.st.st_size);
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
