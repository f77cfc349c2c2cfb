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

// The pattern of a temporary name beside `name`. It keeps at most 32
// characters of the name, so that it fits the file-name limit whatever the
// length of the name it stands for.
std::string tempPatternFor(const std::string& name) { return "." + name.substr(0, 32) + ".tmpXXXXXX"; }

// Who the process acts as, which no tool changes while it runs.
uid_t effectiveUser() {
  static const uid_t me = ::geteuid();
  return me;
}

// False where a rename could not give the name a new file: another's file
// (`st`) in a sticky folder that is not the writer's either (root may).
bool renameMayReplace(const struct stat& st, PathWalk& walk) {
  const uid_t me = effectiveUser();
  if (me == 0 || st.st_uid == me) return true;
  const struct stat* folder = walk.folderStatus();
  if (!folder) return true;  // the rename will tell
  return (folder->st_mode & S_ISVTX) == 0 || folder->st_uid == me;
}

// Writes all `n` bytes to `fd`; false, with errno set, where the system took
// fewer.
bool writeAll(int fd, const char* bytes, size_t n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, bytes, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = ENOSPC;
      return false;
    }
    bytes += done;
    n -= size_t(done);
  }
  return true;
}

// A file made without a name is given one through /proc.
bool unnamedFilesLinkable() {
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& target, const std::string& kind, const std::string& shown) {
  return start(target, kind, shown, false);
}

bool OutputFile::openLog(const std::string& target, const std::string& kind, const std::string& shown) {
  return start(target, kind, shown, true);
}

bool OutputFile::open(const std::string& target, PathWalk& folder, const PathWalk::Look& look,
                      const std::string& kind, const std::string& shown) {
  begin(target, kind, shown, false);
  return fWalk.take(folder, look) ? openWalked() : start(target, kind, shown, false);
}

bool OutputFile::start(const std::string& target, const std::string& kind, const std::string& shown, bool log) {
  begin(target, kind, shown, log);
  if (!fWalk.walk(toNativePath(target))) {
    fail(Step::open, fWalk.error());
    return false;
  }
  return openWalked();
}

void OutputFile::begin(const std::string& target, const std::string& kind, const std::string& shown, bool log) {
  discard();
  fLog = log;
  fTarget = target;
  fKind = kind;
  fShown = shown.empty() ? target : shown;
  fAt = {};
  fFailed = false;
  fStep = Step::none;
  fError.clear();
  fWritten = 0;
}

// Opens where the walk ended.
bool OutputFile::openWalked() {
  if (fWalk.throughProc()) return openThroughProc();
  if (!admit(fWalk.landing())) return false;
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
  if (!S_ISREG(st.st_mode)) return useTarget(old, Landing::direct);
  if (fLog || !renameMayReplace(st, fWalk)) return useTarget(old, Landing::cutFirst);
  const int fd = makeFile();
  if (fd < 0) {
    // A file the person may write, in a folder that takes no new file, is
    // written in place, as opening it for writing would write it.
    if (errno == EACCES || errno == EPERM) return useTarget(old, Landing::cutFirst);
    const int why = errno;
    ::close(old);
    fail(Step::open, std::strerror(why));
    return false;
  }
  // Nor may a replacement change the file's owner or group: another's file the
  // person may write is written in place too.
  if (!takeOver(fd, old, st, knowMade(fd) ? &fMade : nullptr)) {
    ::close(fd);
    dropFile();
    return useTarget(old, Landing::cutFirst);
  }
  ::close(old);
  return useFile(fd, Landing::renamed);
}

bool OutputFile::openNew() {
  if (fLog) {
    // A log is made under its name at once and grows there.
    const int fd = fWalk.openForWriting();
    struct stat made;
    if (fd >= 0 && runFiles().inRun() && ::fstat(fd, &made) == 0) {
      const FileIdentity at = fAt;
      fAt = {made.st_dev, made.st_ino, ""};
      runFiles().landed(at, fAt, fShown, fKind);
    }
    if (fd >= 0) return useTarget(fd, Landing::inPlace);
    fail(Step::open, fWalk.error());
    return false;
  }
  const int fd = makeFile();
  if (fd >= 0 && runFiles().inRun()) knowMade(fd);
  if (fd >= 0) return useFile(fd, Landing::named);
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
  if (!admit(fWalk.landing())) {
    ::close(fd);
    return false;
  }
  return useTarget(fd, S_ISREG(fWalk.status().st_mode) ? Landing::cutFirst : Landing::direct);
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
    if (fd >= 0) return fd;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
#endif
  return tracked::makeListed(folder, tempPatternFor(fWalk.name()), fTemp, fEntry, [folder](const char* name) {
    return ::openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  });
}

// Takes the status of the new file open as `fd`, once, as soon as it is made:
// its identity is the one its name takes on, written or not.
bool OutputFile::knowMade(int fd) {
  fMadeKnown = ::fstat(fd, &fMade) == 0;
  return fMadeKnown;
}

// Forgets the new file's temporary name, and the file under it.
void OutputFile::dropFile() {
  if (!fTemp.empty()) ::unlinkat(fWalk.folder(), fTemp.c_str(), 0);
  fTemp.clear();
  tracked::drop(fEntry);
}

bool OutputFile::useFile(int fd, Landing landing) {
  fFd = fd;
  fLanding = landing;
  // A log's writes go to the system as they come, each whole.
  fBuffered = !fLog;
  fFill = 0;
  return true;
}

// The target itself is written: nothing is made beside it.
bool OutputFile::useTarget(int fd, Landing landing) {
  fWalk.leaveFolder();
  return useFile(fd, landing);
}

// A file written in place is cut short when its first bytes come, not when it
// is opened: a run that fails before then leaves it as it was.
bool OutputFile::startInPlace() {
  if (fLanding != Landing::cutFirst) return true;
  if (::ftruncate(fFd, 0) == 0) {
    fLanding = Landing::inPlace;
    return true;
  }
  fail(Step::write, std::strerror(errno));
  return false;
}

// Cuts off what a log's entry put in the file before its write failed (a full
// disk), so that the file ends with the entry before.
void OutputFile::takeBack() {
  if (fLog && fLanding == Landing::inPlace) (void)!::ftruncate(fFd, off_t(fWritten));
}

// Checks where the output lands against the run's files, and adds it to them.
// Nothing where it lands on no file of the run: a device or a pipe takes each
// output's bytes as they come and keeps none, so two outputs may share one
// (/dev/null); where it cannot be told, the open says why.
bool OutputFile::admit(const std::optional<FileIdentity>& at) {
  if (!runFiles().inRun() || !at) return true;
  const std::string clash = runFiles().clashOf(*at, fShown, fKind);
  if (!clash.empty()) {
    fail(Step::clash, clash);
    fWalk.close();
    return false;
  }
  runFiles().addOutput(*at, fShown, fKind);
  fAt = *at;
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
  return fLanding == Landing::inPlace && fStep == Step::write ? " The file was written in place and is incomplete." : "";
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

void OutputFile::setUnbuffered() { fBuffered = false; }

std::optional<FileIdentity> OutputFile::logFile() const {
  if (!fLog || fAt == FileIdentity{}) return std::nullopt;
  return fAt;
}

bool OutputFile::write(const void* bytes, size_t n) {
  if (fFd < 0) {
    fail(Step::write, "file not open");
    return false;
  }
  if (fFailed || !startInPlace()) return false;
  if (fLimit != 0 && fWritten + n > fLimit) {
    fail(Step::write, std::strerror(EFBIG));
    return false;
  }
  if (n == 0) return true;
  const char* from = static_cast<const char*>(bytes);
  if (fBuffered && fFill + n <= sizeof fBuffer) {
    std::memcpy(fBuffer + fFill, from, n);
    fFill += n;
  } else if (!flushBuffer()) {
    return false;
  } else if (fBuffered && n < sizeof fBuffer) {
    std::memcpy(fBuffer, from, n);
    fFill = n;
  } else if (!writeAll(fFd, from, n)) {
    const int why = errno;
    takeBack();
    fail(Step::write, std::strerror(why));
    return false;
  }
  fWritten += n;
  return true;
}

bool OutputFile::flushBuffer() {
  const size_t n = fFill;
  fFill = 0;
  if (n == 0 || writeAll(fFd, fBuffer, n)) return true;
  fail(Step::write, std::strerror(errno));
  return false;
}

bool OutputFile::closeFile() {
  flushBuffer();
  if (::close(fFd) != 0) fail(Step::write, std::strerror(errno));
  fFd = -1;
  return !fFailed;
}

bool OutputFile::commit() {
  if (fFd < 0) {
    fail(Step::write, "file not open");
    return false;
  }
  // A log that logged nothing leaves the file it would have written in place as it was.
  if (!fFailed && !fLog) startInPlace();
  flushBuffer();
  // A new file's own identity, which its name takes on: a later output of the
  // run that lands there meets this one, and the entry for the name follows it.
  const bool made = fLanding == Landing::named || fLanding == Landing::renamed;
  const bool known = made && !fFailed && runFiles().inRun() && fMadeKnown;
  const bool done = land();
  if (done && known) runFiles().landed(fAt, {fMade.st_dev, fMade.st_ino, ""}, fShown, fKind);
  fWalk.close();
  return done;
}

bool OutputFile::land() {
  switch (fLanding) {
    case Landing::named:
      return giveName(RENAME_NOREPLACE);
    case Landing::renamed:
      return giveName(0);
    case Landing::cutFirst:
    case Landing::inPlace:
    case Landing::direct:
      return closeFile();
    case Landing::none:
      break;
  }
  return false;
}

// Gives the complete file the target's name: a new target the name itself,
// where a name made meanwhile by someone else stays theirs (the link or the
// rename fails with EEXIST, and the output is refused rather than written over
// a file nobody checked could be); a replacement a name beside the target,
// renamed over it straight away. `how` is the rename's. A failure leaves
// nothing under any name.
bool OutputFile::giveName(unsigned how) {
  const int folder = fWalk.folder();
  const std::string& name = fWalk.name();
  std::string given = fTemp;  // the name the file has been given
  int entry = fEntry;
  fTemp.clear();
  fEntry = -1;
  if (given.empty() && !fFailed) given = linkIn(how, entry);
  closeFile();
  if (!fFailed && given != name && ::renameat2(folder, given.c_str(), folder, name.c_str(), how) != 0)
    fail(Step::replace, std::strerror(errno));
  if (fFailed && !given.empty()) ::unlinkat(folder, given.c_str(), 0);
  tracked::drop(entry);
  return !fFailed;
}

// Links the file made without a name into its folder: as the target where it
// takes a free name (`how` refusing to replace), else under a name of its own.
// The name given; "" where it failed.
std::string OutputFile::linkIn(unsigned how, int& entry) {
  const int folder = fWalk.folder();
  const std::string self = "/proc/self/fd/" + std::to_string(fFd);
  auto linkAs = [&](const char* as) { return ::linkat(AT_FDCWD, self.c_str(), folder, as, AT_SYMLINK_FOLLOW); };
  std::string given;
  const bool linked = how == RENAME_NOREPLACE ? linkAs(fWalk.name().c_str()) == 0
                                              : tracked::makeListed(folder, tempPatternFor(fWalk.name()), given,
                                                                    entry, linkAs) == 0;
  if (!linked) {
    fail(Step::replace, std::strerror(errno));
    return "";
  }
  return how == RENAME_NOREPLACE ? fWalk.name() : given;
}

void OutputFile::discard() {
  if (fFd >= 0) {
    ::close(fFd);  // a file made without a name is gone with it
    fFd = -1;
  }
  fFill = 0;
  dropFile();
  fLanding = Landing::none;
  fLog = false;
  fMadeKnown = false;
  fWalk.close();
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
