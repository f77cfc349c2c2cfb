#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Path.h"
#include "RunFiles.h"
#include "TakeOver.h"
#include "TrackedNames.h"

namespace platform {

namespace {

void (*gBetweenCheckAndOpen)(void*) = nullptr;
void* gHookContext = nullptr;

// The pattern of a temporary name beside `name`. It keeps at most 32
// characters of the name, so that it fits the file-name limit whatever the
// length of the name it stands for.
std::string tempPatternFor(const std::string& name) { return "." + name.substr(0, 32) + ".tmpXXXXXX"; }

// False where a rename could not give the name a new file: another's file
// (`st`) in a sticky folder that is not the writer's either (root may).
bool renameMayReplace(const struct stat& st, PathWalk& walk) {
  const uid_t me = ::geteuid();
  if (me == 0 || st.st_uid == me) return true;
  const struct stat* folder = walk.folderStatus();
  if (!folder) return true;  // the rename will tell
  return (folder->st_mode & S_ISVTX) == 0 || folder->st_uid == me;
}

// A file made without a name is given one through /proc.
bool unnamedFilesLinkable() {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

}  // namespace

void OutputFile::setBetweenCheckAndOpen(void (*hook)(void*), void* context) {
  gBetweenCheckAndOpen = hook;
  gHookContext = context;
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::openLog(const std::string& target, const std::string& kind, const std::string& shown) {
  fLog = true;
  const bool opened = open(target, kind, shown);
  fLog = opened;
  return opened;
}

bool OutputFile::open(const std::string& target, const std::string& kind, const std::string& shown) {
  const bool log = fLog;
  discard();
  fLog = log;
  fTarget = target;
  fKind = kind;
  fShown = shown.empty() ? target : shown;
  fAt = {};
  fFailed = false;
  fDamaged = false;
  fStep = Step::none;
  fError.clear();
  fWritten = 0;
  if (!fWalk.walk(toNativePath(target))) {
    fail(Step::open, fWalk.error());
    return false;
  }
  if (fWalk.throughProc()) return openThroughProc();
  if (!admit(fWalk.exists() ? &fWalk.status() : nullptr)) return false;
  if (gBetweenCheckAndOpen) gBetweenCheckAndOpen(gHookContext);
  return fWalk.exists() ? openExisting() : openNew();
}

bool OutputFile::openExisting() {
  const int old = fWalk.openForWriting();
  if (old < 0) {
    // A file the person may not write is refused, with the reason opening it
    // for writing gives (write-protected, read-only file system, in use).
    fail(Step::open, fWalk.error());
    return false;
  }
  const struct stat st = fWalk.status();
  // A device or a pipe takes the bytes themselves; renamed over, it would be lost.
  if (!S_ISREG(st.st_mode)) return useDirect(old, false);
  if (fLog || !renameMayReplace(st, fWalk)) return useDirect(old, true);
  const int fd = makeFile();
  if (fd < 0) {
    // A file the person may write, in a folder that takes no new file, is
    // written in place, as opening it for writing would write it.
    if (errno == EACCES || errno == EPERM) return useDirect(old, true);
    const int why = errno;
    ::close(old);
    fail(Step::open, std::strerror(why));
    return false;
  }
  // Nor may a replacement change the file's owner or group: another's file the
  // person may write is written in place too.
  if (!takeOver(fd, old, st)) {
    ::close(fd);
    if (!fTemp.empty()) ::unlinkat(fWalk.folder(), fTemp.c_str(), 0);
    fTemp.clear();
    tracked::drop(fEntry);
    fUnnamed = false;
    return useDirect(old, true);
  }
  ::close(old);
  return useFile(fd);
}

bool OutputFile::openNew() {
  fNew = true;
  if (fLog) {
    // A log is made under its name at once and grows there; a name someone
    // made meanwhile is theirs ("File exists").
    const int fd = ::openat(fWalk.folder(), fWalk.name().c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat made;
    if (fd >= 0 && runFiles().inRun() && ::fstat(fd, &made) == 0)
      runFiles().landed(fAt, {made.st_dev, made.st_ino, ""}, fShown, fKind);
    if (fd >= 0) return useDirect(fd, true);
  } else {
    const int fd = makeFile();
    if (fd >= 0) return useFile(fd);
  }
  fail(Step::open, std::strerror(errno));
  return false;
}

// A link of /proc leads to an open file (/dev/stdout): a device or a pipe is
// written as it is, a file in place.
bool OutputFile::openThroughProc() {
  const int fd = fWalk.openForWriting();
  if (fd < 0) {
    fail(Step::open, fWalk.error());
    return false;
  }
  const bool file = S_ISREG(fWalk.status().st_mode);
  if (file && !admit(&fWalk.status())) {
    ::close(fd);
    return false;
  }
  return useDirect(fd, file);
}

// The new file, made without a name in the target's folder and named when
// complete: a run that ends early, even by kill -9, leaves nothing to remove.
// The kernel gives it the mode of any new file there (the umask, or the
// folder's default ACL). Only where the system makes no such file does it get
// a unique temporary name. The descriptor, or -1 with errno set.
int OutputFile::makeFile() {
  const int folder = fWalk.folder();
#ifdef O_TMPFILE
  if (unnamedFilesLinkable()) {
    const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fUnnamed = true;
      return fd;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
#endif
  return tracked::makeListed(folder, tempPatternFor(fWalk.name()), fTemp, fEntry, [folder](const char* name) {
    return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  });
}

bool OutputFile::useFile(int fd) {
  fFile = ::fdopen(fd, "wb");
  if (!fFile) {
    const int why = errno;
    ::close(fd);
    discard();
    fail(Step::open, std::strerror(why));
    return false;
  }
  // The size the library would choose on common file systems, without the
  // status call it makes to choose it.
  std::setvbuf(fFile, fBuffer, _IOFBF, sizeof fBuffer);
  return true;
}

bool OutputFile::useDirect(int fd, bool inPlace) {
  fWalk.leaveFolder();  // the file itself is written: nothing is made beside it
  if (!useFile(fd)) return false;
  fDirect = true;
  fInPlace = inPlace;
  fCutPending = inPlace && !fNew;
  return true;
}

// A file written in place is cut short when its first bytes come, not when it
// is opened: a run that fails before then leaves it as it was.
bool OutputFile::startInPlace() {
  if (!fCutPending) return true;
  fCutPending = false;
  fDamaged = ::ftruncate(fileno(fFile), 0) == 0;
  if (fDamaged) return true;
  fail(Step::write, std::strerror(errno));
  return false;
}

// Checks where the output lands (the file `st`, or a new name in the folder)
// against the run's files, and adds it to them. A device or a pipe takes each
// output's bytes as they come and keeps none: two outputs may share one
// (/dev/null), so it is no file of the run.
bool OutputFile::admit(const struct stat* st) {
  if (!runFiles().inRun()) return true;
  FileIdentity at;
  if (st) {
    if (!S_ISREG(st->st_mode)) return true;
    at = {st->st_dev, st->st_ino, ""};
  } else {
    const struct stat* folder = fWalk.folderStatus();
    if (!folder) return true;  // the open will say why
    at = {folder->st_dev, folder->st_ino, fWalk.name()};
  }
  const std::string clash = runFiles().clashOf(at, fShown, fKind);
  if (!clash.empty()) {
    fail(Step::clash, clash);
    fWalk.close();
    return false;
  }
  runFiles().addOutput(at, fShown, fKind);
  fAt = at;
  return true;
}

void OutputFile::fail(Step step, const std::string& why) {
  if (!fFailed) {
    fError = why;
    fStep = step;
  }
  fFailed = true;
}

std::string OutputFile::damage() const {
  return fDamaged && fStep == Step::write ? " The file was written in place and is incomplete." : "";
}

std::string OutputFile::failureText(const std::string& what) const {
  switch (fStep) {
    case Step::open:
      return withReason("Could not open " + what + " for writing.");
    case Step::clash:
      return fError;
    case Step::replace:
      return "Could not replace " + what + ": " + fError + ".";
    default:
      return "Could not write " + what + ": " + fError + "." + damage();
  }
}

std::string OutputFile::withReason(const std::string& text) const {
  return (fError.empty() ? text : text + " " + fError + ".") + damage();
}

void OutputFile::setUnbuffered() {
  if (fFile) std::setvbuf(fFile, nullptr, _IONBF, 0);
}

bool OutputFile::write(const void* bytes, size_t n) {
  if (!fFile) {
    fail(Step::write, "file not open");
    return false;
  }
  if (fFailed || !startInPlace()) return false;
  fDamaged = fDamaged || fInPlace;
  if (fLimit != 0 && fWritten + n > fLimit) {
    fail(Step::write, std::strerror(EFBIG));
    return false;
  }
  if (n != 0 && std::fwrite(bytes, 1, n, fFile) != n) {
    fail(Step::write, std::strerror(errno));
    return false;
  }
  fWritten += n;
  if (fLog && std::fflush(fFile) != 0) {
    fail(Step::write, std::strerror(errno));
    return false;
  }
  return true;
}

bool OutputFile::seek(long offset) {
  if (!fFile) {
    fail(Step::write, "file not open");
    return false;
  }
  if (!startInPlace()) return false;
  if (std::fseek(fFile, offset, SEEK_SET) != 0) {
    fail(Step::write, std::strerror(errno));
    return false;
  }
  return true;
}

long OutputFile::tell() { return fFile ? std::ftell(fFile) : -1; }

bool OutputFile::closeFile() {
  if (std::fclose(fFile) != 0) fail(Step::write, std::strerror(errno));
  fFile = nullptr;
  return !fFailed;
}

bool OutputFile::commit() {
  if (!fFile) {
    fail(Step::write, "file not open");
    return false;
  }
  // A log that logged nothing leaves the file it would have written in place as it was.
  if (!fFailed && !fLog) startInPlace();
  if (std::fflush(fFile) != 0) fail(Step::write, std::strerror(errno));
  if (fDirect) {
    closeFile();
    fDirect = false;
    fWalk.close();
    return !fFailed;
  }
  // The new file's own identity, which its name takes on: the run's entry for
  // the name follows it there.
  struct stat made;
  const bool known = !fFailed && runFiles().inRun() && ::fstat(fileno(fFile), &made) == 0;
  const bool done = land();
  if (done && known) runFiles().landed(fAt, {made.st_dev, made.st_ino, ""}, fShown, fKind);
  fWalk.close();
  return done;
}

// Gives the complete file its name: a new target the name itself, where a
// name made meanwhile by someone else stays theirs (the link or the rename
// fails with EEXIST, and the output is refused rather than written over a file
// nobody checked could be); a replacement a name beside the target, renamed
// over it straight away. A failure leaves nothing under any name.
bool OutputFile::land() {
  const int folder = fWalk.folder();
  const std::string& name = fWalk.name();
  if (!fUnnamed) {
    closeFile();
    if (!fFailed && ::renameat2(folder, fTemp.c_str(), folder, name.c_str(), fNew ? RENAME_NOREPLACE : 0) != 0)
      fail(Step::replace, std::strerror(errno));
    if (fFailed) ::unlinkat(folder, fTemp.c_str(), 0);
    fTemp.clear();
    tracked::drop(fEntry);
    return !fFailed;
  }
  fUnnamed = false;
  std::string given;  // the name the file has been given
  int entry = -1;
  if (!fFailed) {
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(fFile));
    auto linkAs = [&](const char* as) { return ::linkat(AT_FDCWD, self.c_str(), folder, as, AT_SYMLINK_FOLLOW); };
    if (fNew ? linkAs(name.c_str()) == 0 : tracked::makeListed(folder, tempPatternFor(name), given, entry, linkAs) == 0) {
      if (fNew) given = name;
    } else {
      given.clear();
      fail(Step::replace, std::strerror(errno));
    }
  }
  closeFile();
  if (!fFailed && !fNew && ::renameat(folder, given.c_str(), folder, name.c_str()) != 0)
    fail(Step::replace, std::strerror(errno));
  if (fFailed && !given.empty()) ::unlinkat(folder, given.c_str(), 0);
  tracked::drop(entry);
  return !fFailed;
}

void OutputFile::discard() {
  fLog = false;
  if (fFile) {
    std::fclose(fFile);
    fFile = nullptr;
  }
  if (!fTemp.empty()) ::unlinkat(fWalk.folder(), fTemp.c_str(), 0);
  fTemp.clear();
  tracked::drop(fEntry);
  fDirect = false;
  fInPlace = false;
  fCutPending = false;
  fNew = false;
  fUnnamed = false;  // closed, an unnamed file is gone
  fWalk.close();
}

bool identityOfOutput(const std::string& output, FileIdentity& at) {
  PathWalk walk;
  if (!walk.walk(toNativePath(output))) return false;
  struct stat st;
  if (walk.throughProc()) {
    if (::fstatat(walk.folder(), walk.name().c_str(), &st, 0) != 0) return false;
  } else if (walk.exists()) {
    st = walk.status();
  } else {
    const struct stat* folder = walk.folderStatus();
    if (!folder) return false;
    at = {folder->st_dev, folder->st_ino, walk.name()};
    return true;
  }
  at = {st.st_dev, st.st_ino, ""};
  return S_ISREG(st.st_mode);
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error, const std::string& kind) {
  OutputFile out;
  if (!out.open(path, kind) || !out.write(bytes) || !out.commit()) {
    error = out.error();
    return false;
  }
  return true;
}

TempFile::~TempFile() { remove(); }

bool TempFile::create(const std::string& dir) {
  remove();
  std::string base = dir;
  if (base.empty()) {
    const char* t = std::getenv("TMPDIR");
    base = (t && *t) ? t : "/tmp";
  }
  const int fd = tracked::makeListed(AT_FDCWD, base + "/kvtmpXXXXXX", fPath, fEntry, [](const char* name) {
    return ::open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  });
  if (fd < 0) {
    fPath.clear();
    return false;
  }
  fFile = ::fdopen(fd, "w+b");
  if (!fFile) {
    ::close(fd);
    remove();
    return false;
  }
  return true;
}

void TempFile::close() {
  if (fFile) {
    std::fclose(fFile);
    fFile = nullptr;
  }
}

void TempFile::remove() {
  close();
  if (!fPath.empty()) ::unlink(fPath.c_str());
  fPath.clear();
  tracked::drop(fEntry);
}

}  // namespace platform
