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

#include "Path.h"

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

// Whether `now` is the file `looked` saw. Where no descriptor held the file
// since the look, its number may have gone to a file made since: that one
// differs in its kind or the time its status last changed.
bool sameFile(const struct stat& now, const struct stat& looked, bool held) {
  if (now.st_dev != looked.st_dev || now.st_ino != looked.st_ino) return false;
  if (held) return true;
  return ((now.st_mode ^ looked.st_mode) & S_IFMT) == 0 && now.st_ctim.tv_sec == looked.st_ctim.tv_sec &&
         now.st_ctim.tv_nsec == looked.st_ctim.tv_nsec;
}

int openFolder(int at, const char* name) { return ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC); }

// Where writing over the file `file` lands: a device or a pipe keeps no
// output, so nothing.
std::optional<FileIdentity> landingOnFile(const struct stat& file) {
  if (!S_ISREG(file.st_mode)) return std::nullopt;
  return FileIdentity{file.st_dev, file.st_ino, ""};
}

}  // namespace

void PathWalk::close() {
  if (fDir >= 0 && fOwnsDir) ::close(fDir);
  fOwnsDir = true;
  if (fLast >= 0) ::close(fLast);
  fDir = fLast = -1;
  fFolderKnown = false;
  fThroughProc = false;
  fExists = false;
  fOpened = false;
  fName.clear();
  fShown.clear();
}

bool PathWalk::fail(int error) { return fail(std::strerror(error)); }

bool PathWalk::fail(const std::string& why) {
  fError = why;
  close();
  return false;
}

PathWalk::Met PathWalk::failed(int error) {
  fail(error);
  return Met::failed;
}

PathWalk::Met PathWalk::refusedInShared(const char* what, const std::string& name) {
  fail(std::string(std::strerror(EACCES)) + ": the " + what + " '" + fShown + name +
       "' is in a sticky folder that others may write, and belongs neither to you nor to the folder's owner");
  return Met::failed;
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

// The system's rule for links and pipes in shared folders: one in a sticky
// folder that others may write is followed or opened only for its owner or the
// folder's.
bool PathWalk::ownedHere(uid_t owner) {
  if (owner == ::geteuid()) return true;
  const struct stat* folder = folderStatus();
  if (!folder) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  return (folder->st_mode & shared) != shared || owner == folder->st_uid;
}

bool PathWalk::onProc() {
  struct statfs fs;
  return ::fstatfs(fDir, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

bool PathWalk::walkTo(const std::string& path, bool toFolder) {
  close();
  fError.clear();
  if (path.empty()) return fail(ENOENT);
  // A name ending in "/" names a folder, which takes no output.
  if (path.back() == '/' && !toFolder) return fail(EISDIR);
  std::vector<std::string> pending;
  if (!start(toFolder ? path + "/." : path, pending)) return false;
  for (int links = 0; !pending.empty();) {
    const std::string name = std::move(pending.back());
    pending.pop_back();
    const bool last = pending.empty() && !toFolder;
    if (name == ".") {
      if (last) return fail(EISDIR);
      continue;
    }
    int link = -1;
    struct stat linkStatus;
    Met met = last && name != ".." ? arrive(name, link, linkStatus) : pass(name, last, link, linkStatus);
    if (met == Met::link && ++links > kMostLinks) {
      ::close(link);
      met = failed(ELOOP);
    }
    if (met == Met::link) met = follow(link, linkStatus, name, last, pending);
    if (met != Met::folder) return met == Met::end;
  }
  return toFolder || fail(EISDIR);  // the path named a folder ("/", "..")
}

// Holds the folder the walk starts from and puts the names to walk on
// `pending`. A path's folders are most often no links: they are opened at
// once, and walked a name at a time only where that fails (a link on the way).
bool PathWalk::start(const std::string& path, std::vector<std::string>& pending) {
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
      return true;
    }
  }
  pushNames(path, pending);
  const bool absolute = path.front() == '/';
  const int fd = openFolder(AT_FDCWD, absolute ? "/" : ".");
  if (fd < 0) return fail(errno);
  enter(fd, absolute ? "/" : "");
  return true;
}

// A name on the way, or ".." last: a folder, entered, or a link, open as `link`.
PathWalk::Met PathWalk::pass(const std::string& name, bool last, int& link, struct stat& linkStatus) {
  const int fd = ::openat(fDir, name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    if (last) {
      ::close(fd);
      return failed(EISDIR);
    }
    enter(fd, fShown + name + "/");
    return Met::folder;
  }
  // Not a folder: a link, else a file where a folder should be.
  if (errno != ENOTDIR) return failed(errno);
  link = ::openat(fDir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (link < 0) return failed(errno);
  if (::fstat(link, &linkStatus) != 0 || !S_ISLNK(linkStatus.st_mode)) {
    ::close(link);
    return failed(ENOTDIR);
  }
  return Met::link;
}

// The last name: free, a regular file looked at by its name, another file
// looked at through `fLast`, or a link, open as `link`. A regular file needs
// no descriptor to be known again at the open (sameFile), which a pipe's
// reopening and a link's reading do.
PathWalk::Met PathWalk::arrive(const std::string& name, int& link, struct stat& linkStatus) {
  if (::fstatat(fDir, name.c_str(), &fStatus, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return failed(errno);
    fName = name;  // a free name: a new file
    return Met::end;
  }
  if (S_ISREG(fStatus.st_mode)) {
    fExists = true;
    fName = name;
    return Met::end;
  }
  const int fd = ::openat(fDir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  if (::fstat(fd, &linkStatus) != 0) {
    const int why = errno;
    ::close(fd);
    return failed(why);
  }
  if (S_ISLNK(linkStatus.st_mode)) {
    link = fd;
    return Met::link;
  }
  fLast = fd;
  fStatus = linkStatus;
  fExists = true;
  fName = name;
  if (S_ISDIR(fStatus.st_mode)) return failed(EISDIR);
  if (S_ISFIFO(fStatus.st_mode) && !ownedHere(fStatus.st_uid)) return refusedInShared("pipe", name);
  return Met::end;
}

// The link `name`, open as `link`: where the rule lets it be followed, what it
// leads to goes on `pending`.
PathWalk::Met PathWalk::follow(int link, const struct stat& linkStatus, const std::string& name, bool last,
                               std::vector<std::string>& pending) {
  if (onProc()) {
    ::close(link);
    if (last) {
      fName = name;
      fThroughProc = fExists = true;
      return Met::end;
    }
    const int fd = openFolder(fDir, name.c_str());
    if (fd < 0) return failed(errno);
    enter(fd, fShown + name + "/");
    return Met::folder;
  }
  if (!ownedHere(linkStatus.st_uid)) {
    ::close(link);
    return refusedInShared("link", name);
  }
  char text[PATH_MAX];
  const ssize_t n = ::readlinkat(link, "", text, sizeof text);
  ::close(link);
  if (n < 0) return failed(errno);
  if (n == 0) return failed(ENOENT);
  if (size_t(n) == sizeof text) return failed(ENAMETOOLONG);
  const std::string leads(text, size_t(n));
  if (last && leads.back() == '/') return failed(EISDIR);
  pushNames(leads, pending);
  if (leads.front() == '/') {
    const int root = openFolder(AT_FDCWD, "/");
    if (root < 0) return failed(errno);
    enter(root, "/");
  }
  return Met::folder;
}

std::optional<FileIdentity> PathWalk::landing() {
  if (fThroughProc && !fOpened) {
    struct stat st;
    if (::fstatat(fDir, fName.c_str(), &st, 0) != 0) return std::nullopt;
    return landingOnFile(st);
  }
  return fExists ? landingOnFile(fStatus) : landingOnFree(fName);
}

std::optional<FileIdentity> PathWalk::landingOnFree(const std::string& name) {
  const struct stat* folder = folderStatus();
  if (!folder) return std::nullopt;
  return FileIdentity{folder->st_dev, folder->st_ino, name};
}

PathWalk::Look PathWalk::look(const std::string& name) const {
  Look look{name, 0, {}};
  if (::fstatat(fDir, name.c_str(), &look.status, AT_SYMLINK_NOFOLLOW) != 0) look.error = errno;
  return look;
}

std::optional<FileIdentity> PathWalk::landingOf(const Look& look) {
  if (look.error == ENOENT) return landingOnFree(look.name);
  if (look.error != 0) return std::nullopt;
  if (!S_ISLNK(look.status.st_mode)) return landingOnFile(look.status);
  PathWalk through;
  if (!through.walk(fShown + look.name)) return std::nullopt;
  return through.landing();
}

bool PathWalk::take(PathWalk& folder, const Look& look) {
  close();
  fError.clear();
  const bool file = look.error == 0 && S_ISREG(look.status.st_mode);
  const struct stat* status = folder.folderStatus();
  if ((!file && look.error != ENOENT) || !status) return false;
  if (folder.fDir < 0) return false;
  fDir = folder.fDir;
  fOwnsDir = false;
  fFolder = *status;
  fFolderKnown = true;
  fShown = folder.fShown;
  fName = look.name;
  fExists = file;
  fStatus = look.status;
  return true;
}

int PathWalk::openForWriting() {
  const int fd = fExists ? openLooked() : makeNamed();
  if (fLast >= 0) ::close(fLast);
  fLast = -1;
  fOpened = fd >= 0;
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
    if (::fstat(fd, &now) != 0 || !sameFile(now, fStatus, fLast >= 0)) {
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

// A name someone made meanwhile is theirs ("File exists").
int PathWalk::makeNamed() {
  const int fd = ::openat(fDir, fName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) fError = std::strerror(errno);
  return fd;
}

bool identityOfOutput(const std::string& path, FileIdentity& at) {
  PathWalk walk;
  if (!walk.walk(toNativePath(path))) return false;
  const std::optional<FileIdentity> landing = walk.landing();
  if (landing) at = *landing;
  return landing.has_value();
}

}  // namespace platform
