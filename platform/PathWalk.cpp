#include "PathWalk.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in one path

const char kReplaced[] = "It was replaced while it was being opened";

// Puts the names of `path` on `pending`, the first on top.
void pushNames(const std::string& path, std::vector<std::string>& pending) {
  size_t end = path.size();
  while (end > 0) {
    const size_t slash = path.rfind('/', end - 1);
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (end > start) pending.push_back(path.substr(start, end - start));
    if (slash == std::string::npos) break;
    end = slash;
  }
}

}  // namespace

void PathWalk::close() {
  if (fDir >= 0) ::close(fDir);
  if (fLast >= 0) ::close(fLast);
  fDir = fLast = -1;
  fFolderKnown = false;
  fThroughProc = false;
  fExists = false;
  fName.clear();
  fShown.clear();
}

bool PathWalk::fail(int error) { return fail(std::strerror(error)); }

bool PathWalk::fail(const std::string& why) {
  fError = why;
  close();
  return false;
}

void PathWalk::enter(int folder, const std::string& shown) {
  if (fDir >= 0) ::close(fDir);
  fDir = folder;
  fShown = shown;
  fFolderKnown = false;
}

const struct stat* PathWalk::folderStatus() {
  if (!fFolderKnown) fFolderKnown = ::fstat(fDir, &fFolder) == 0;
  return fFolderKnown ? &fFolder : nullptr;
}

// The system's rule for links in shared folders: a link in a sticky folder
// that others may write is followed only for its owner or the folder's.
bool PathWalk::mayFollow(const struct stat& link) {
  if (link.st_uid == ::geteuid()) return true;
  const struct stat* folder = folderStatus();
  if (!folder) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  return (folder->st_mode & shared) != shared || link.st_uid == folder->st_uid;
}

bool PathWalk::onProc() {
  struct statfs fs;
  return ::fstatfs(fDir, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

bool PathWalk::walk(const std::string& path) {
  close();
  fError.clear();
  if (path.empty()) return fail(ENOENT);
  // A name ending in "/" names a folder, which takes no output.
  if (path.back() == '/') return fail(EISDIR);
  std::vector<std::string> pending;
  // A path's folders are most often no links: they are opened at once, and
  // walked a name at a time only where that fails (a link on the way).
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string folders = path.substr(0, slash);
    open_how how = {};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_NO_SYMLINKS;
    const int fd = int(::syscall(SYS_openat2, AT_FDCWD, folders.c_str(), &how, sizeof how));
    if (fd >= 0) {
      enter(fd, folders + "/");
      pending.push_back(path.substr(slash + 1));
    }
  }
  if (pending.empty()) {
    pushNames(path, pending);
    const bool absolute = path.front() == '/';
    const int start = ::openat(AT_FDCWD, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (start < 0) return fail(errno);
    enter(start, absolute ? "/" : "");
  }
  int links = 0;
  while (!pending.empty()) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty();
    if (name == ".") {
      if (last) return fail(EISDIR);
      continue;
    }
    struct stat link;
    int fd = -1;
    if (!last || name == "..") {
      fd = ::openat(fDir, name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
      if (fd >= 0) {
        if (last) {
          ::close(fd);
          return fail(EISDIR);
        }
        enter(fd, fShown + name + "/");
        continue;
      }
      // Not a folder: a link, else a file where a folder should be.
      if (errno != ENOTDIR) return fail(errno);
      fd = ::openat(fDir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) return fail(errno);
      if (::fstat(fd, &link) != 0 || !S_ISLNK(link.st_mode)) {
        ::close(fd);
        return fail(ENOTDIR);
      }
    } else {
      fd = ::openat(fDir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        if (errno != ENOENT) return fail(errno);
        fName = name;  // a free name: a new file
        return true;
      }
      if (::fstat(fd, &fStatus) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(why);
      }
      if (!S_ISLNK(fStatus.st_mode)) {
        fLast = fd;
        fExists = true;
        fName = name;
        return S_ISDIR(fStatus.st_mode) ? fail(EISDIR) : true;
      }
      link = fStatus;
    }
    // `name` is a link, open as `fd`.
    if (++links > kMostLinks) {
      ::close(fd);
      return fail(ELOOP);
    }
    if (onProc()) {
      ::close(fd);
      if (last) {
        fName = name;
        fThroughProc = fExists = true;
        return true;
      }
      fd = ::openat(fDir, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return fail(errno);
      enter(fd, fShown + name + "/");
      continue;
    }
    if (!mayFollow(link)) {
      ::close(fd);
      return fail(std::string(std::strerror(EACCES)) + ": the link '" + fShown + name +
                  "' is in a sticky folder that others may write, and belongs neither to you nor to the folder's owner");
    }
    char text[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", text, sizeof text);
    ::close(fd);
    if (n < 0) return fail(errno);
    if (n == 0) return fail(ENOENT);
    if (size_t(n) == sizeof text) return fail(ENAMETOOLONG);
    const std::string leads(text, size_t(n));
    if (last && leads.back() == '/') return fail(EISDIR);
    pushNames(leads, pending);
    if (leads.front() == '/') {
      const int root = ::openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (root < 0) return fail(errno);
      enter(root, "/");
    }
  }
  return fail(EISDIR);  // the path named a folder ("/", "..")
}

int PathWalk::openForWriting() {
  const int fd = openLooked();
  if (fLast >= 0) ::close(fLast);
  fLast = -1;
  return fd;
}

int PathWalk::openLooked() {
  const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  int fd;
  if (fThroughProc) {
    fd = ::openat(fDir, fName.c_str(), flags);
    if (fd < 0 || ::fstat(fd, &fStatus) != 0) {
      fError = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return -1;
    }
  } else {
    fd = ::openat(fDir, fName.c_str(), flags | O_NOFOLLOW);
    // A pipe the person named waits for its reader, as a plain open does:
    // the one looked at, reopened through its own descriptor.
    if (fd < 0 && errno == ENXIO && S_ISFIFO(fStatus.st_mode)) {
      fd = ::open(("/proc/self/fd/" + std::to_string(fLast)).c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      if (fd < 0) errno = ENXIO;
    }
    if (fd < 0) {
      // A link, a missing name or a pipe without a reader where a file was
      // looked at: something else has its name now.
      const bool replaced = errno == ELOOP || errno == ENOENT || (errno == ENXIO && !S_ISFIFO(fStatus.st_mode));
      fError = replaced ? kReplaced : std::strerror(errno);
      return -1;
    }
    struct stat now;
    if (::fstat(fd, &now) != 0 || now.st_dev != fStatus.st_dev || now.st_ino != fStatus.st_ino) {
      ::close(fd);
      fError = kReplaced;
      return -1;
    }
    fStatus = now;
  }
  // A device or a pipe is written as it takes the bytes, waiting where it waits.
  if (!S_ISREG(fStatus.st_mode)) ::fcntl(fd, F_SETFL, 0);
  return fd;
}

}  // namespace platform
