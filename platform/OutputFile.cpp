#include "OutputFile.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "ByteOrder.h"
#include "Path.h"
#include "RunFiles.h"

namespace platform {

namespace {

// ---- Removal of temporary files when a signal ends the process ----
// The handler may only use what is safe in a signal handler, so the list is a
// fixed table of C strings, changed only while the three signals are blocked.

constexpr int kTrackedFiles = 64;
char* gTracked[kTrackedFiles] = {};
const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTrackedAndDie(int signal) {
  for (char* path : gTracked)
    if (path) ::unlink(path);
  struct sigaction dflt = {};
  dflt.sa_handler = SIG_DFL;
  sigemptyset(&dflt.sa_mask);
  ::sigaction(signal, &dflt, nullptr);
  ::raise(signal);  // delivered with the default action once the handler returns
}

// Keeps the three signals out while the list and the files on it change together.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : kCleanupSignals) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &fOld);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &fOld, nullptr); }

 private:
  sigset_t fOld;
};

// A run that a fatal error ends with exit() unwinds no stack: the files of the
// writers on it go here.
extern "C" void removeTrackedAtExit() {
  SignalsHeld held;
  for (char*& path : gTracked) {
    if (!path) continue;
    ::unlink(path);
    std::free(path);
    path = nullptr;
  }
}

// Installs the handler once, for each signal that still has its default action
// (a signal the caller chose to ignore, as under nohup, stays ignored), and the
// removal at exit.
void installHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(removeTrackedAtExit);
  for (int signal : kCleanupSignals) {
    struct sigaction old = {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) continue;
    struct sigaction mine = {};
    mine.sa_handler = removeTrackedAndDie;
    sigemptyset(&mine.sa_mask);
    ::sigaction(signal, &mine, nullptr);
  }
}

// Creates a file from a mkstemp template and lists it; call with the signals held.
// Close-on-exec: a program the run starts has no business with it.
int createTracked(std::string& path, int& slot) {
  installHandlers();
  int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return fd;
  slot = -1;
  for (int i = 0; i < kTrackedFiles; ++i) {
    if (!gTracked[i]) {
      gTracked[i] = ::strdup(path.c_str());
      if (gTracked[i]) slot = i;
      break;
    }
  }
  return fd;
}

// Takes a file off the list; call with the signals held.
void untrack(int& slot) {
  if (slot < 0) return;
  std::free(gTracked[slot]);
  gTracked[slot] = nullptr;
  slot = -1;
}

// ---- Names ----

// The folder that holds `file`, as a name open() takes ("/" for a file in the
// root folder, "." for a bare name).
std::string folderOf(const std::string& file) {
  std::string dir = directoryOf(file);
  if (!dir.empty()) return dir;
  return file.front() == '/' ? "/" : ".";
}

// The system's rule for links in shared folders: a link (`st` its own status)
// in a sticky folder that others may write is followed only for the link's
// owner or the folder's. A plain open keeps it where the machine turns it on;
// a writer that follows links itself keeps it always.
bool mayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return true;
  struct stat folder;
  if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
  const mode_t shared = S_ISVTX | S_IWOTH;
  return (folder.st_mode & shared) != shared || st.st_uid == folder.st_uid;
}

// The file that writing `target` replaces: the target itself, or the file its
// symbolic links lead to (which need not exist yet), with `st` its status when
// `exists`. Empty with errno set when the links go round in a loop; empty with
// `refused` the link where one may not be followed.
std::string followLinks(const std::string& target, struct stat& st, bool& exists, std::string& refused) {
  std::string path = target;
  exists = false;
  for (int hops = 0; hops < 40; ++hops) {
    if (::lstat(path.c_str(), &st) != 0) return path;
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return path;
    }
    if (!mayFollow(path, st)) {
      refused = path;
      errno = EACCES;
      return "";
    }
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) {
      exists = ::stat(path.c_str(), &st) == 0;
      return path;
    }
    std::string link(buf, size_t(n));
    std::string dir = directoryOf(path);
    if (link.empty()) {
      exists = ::stat(path.c_str(), &st) == 0;
      return path;
    }
    if (link.front() == '/' || path.find('/') == std::string::npos) path = link;
    else path = (dir.empty() ? "/" : dir + "/") + link;
  }
  errno = ELOOP;
  return "";
}

// The mode of a normal new file; the process's umask is read once.
mode_t newFileMode() {
  static const mode_t mode = [] {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

// ---- What a replaced file carries ----

constexpr char kAccessAcl[] = "system.posix_acl_access";

// The names of `file`'s extended attributes; none where its file system keeps none.
std::vector<std::string> attributeNames(const std::string& file) {
  std::string list;
  for (;;) {
    ssize_t n = ::listxattr(file.c_str(), nullptr, 0);
    if (n <= 0) return {};
    list.resize(size_t(n));
    n = ::listxattr(file.c_str(), list.data(), list.size());
    if (n >= 0) {
      list.resize(size_t(n));
      break;
    }
    if (errno != ERANGE) return {};  // ERANGE: the list grew meanwhile
  }
  std::vector<std::string> names;
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\0', at);
    names.push_back(list.substr(at, end - at));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

// The value of attribute `name` of `file`; false when it cannot be read.
bool readAttribute(const std::string& file, const std::string& name, std::string& value) {
  for (;;) {
    ssize_t n = ::getxattr(file.c_str(), name.c_str(), nullptr, 0);
    if (n < 0) return false;
    value.resize(size_t(n));
    n = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
    if (n >= 0) {
      value.resize(size_t(n));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// What the owning group's own entry of an ACL gives, within the ACL's mask; 0
// where it has none. The stored form is a version word, then entries of tag,
// permissions (16 bits each) and id (32 bits), little-endian.
mode_t groupEntryOf(const std::string& acl) {
  constexpr uint16_t kGroupObj = 0x04, kMask = 0x10;
  unsigned group = 0, mask = 7;
  const auto* bytes = reinterpret_cast<const uint8_t*>(acl.data());
  for (size_t at = 4; at + 8 <= acl.size(); at += 8) {
    const uint16_t tag = getLE16(bytes + at);
    if (tag == kGroupObj) group = getLE16(bytes + at + 2) & 7u;
    if (tag == kMask) mask = getLE16(bytes + at + 2) & 7u;
  }
  return mode_t(group & mask);
}

// Gives the new file `fd` the extended attributes of the file `old` whose
// mode is `mode`. Where its ACL cannot be given, the mode's group bits, which
// stood for the ACL's mask, keep only what the group's own entry gave; an ACL
// the folder passed on to the new file is no part of the old one and goes.
void takeAttributes(int fd, const std::string& old, mode_t mode) {
  bool hadAcl = false, aclGiven = false;
  std::string acl;
  for (const std::string& name : attributeNames(old)) {
    std::string value;
    const bool isAcl = name == kAccessAcl;
    hadAcl = hadAcl || isAcl;
    if (!readAttribute(old, name, value)) continue;
    if (isAcl) acl = value;
    // Others that cannot be given (a security label the writer may not set)
    // take no permission away from anyone, and are left out.
    const bool given = ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) == 0;
    if (isAcl) aclGiven = given;
  }
  if (aclGiven) return;
  ::fremovexattr(fd, kAccessAcl);
  if (hadAcl) ::fchmod(fd, (mode & ~mode_t(070)) | (groupEntryOf(acl) << 3));
}

// Gives the new file `fd` what the person set on the file `old` (`st` its
// status) it replaces: its owner and group, its mode and its extended
// attributes. False, with nothing given, where the system lets the writer give
// it not both the owner and the group (only root gives a file away; others
// give a group of their own): such a file is no replacement.
bool takeOver(int fd, const std::string& old, const struct stat& st) {
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) return false;
  // After the owner: a change of owner clears the set-user and set-group bits.
  ::fchmod(fd, st.st_mode & 07777);
  // After the mode: a chmod after the ACL would rewrite its mask.
  takeAttributes(fd, old, st.st_mode & 07777);
  return true;
}

// False where a rename could not give `file`'s name a new file: another's file
// in a sticky folder that is not the writer's either (root may).
bool renameMayReplace(const std::string& file, const struct stat& st) {
  const uid_t me = ::geteuid();
  if (me == 0 || st.st_uid == me) return true;
  struct stat folder;
  if (::stat(folderOf(file).c_str(), &folder) != 0) return true;  // the rename will tell
  return (folder.st_mode & S_ISVTX) == 0 || folder.st_uid == me;
}

// Gives the complete file `temp` the name `target`, which did not exist when
// the output began, never replacing a file made there meanwhile ("File
// exists"). Where the file system cannot rename so, a second link does it.
bool landNew(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(temp.c_str(), target.c_str()) != 0) return false;
  ::unlink(temp.c_str());
  return true;
}

// A template next to `file`, so that the final rename stays on one file system.
// The name keeps at most 32 characters of the file's own name, so that it fits
// the file-name limit whatever the length of the name it stands for.
std::string tempTemplateFor(const std::string& file) {
  std::string dir = folderOf(file);
  if (dir.back() != '/') dir += '/';
  return dir + "." + fileNameOf(file).substr(0, 32) + ".tmpXXXXXX";
}

// Links the file without a name open as `self` in under a unique temporary
// name beside `file`; that name, or empty with errno set.
std::string linkBeside(const std::string& self, const std::string& file) {
  static std::mt19937 chance{std::random_device{}()};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string pattern = tempTemplateFor(file);
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = pattern;
    for (size_t at = name.size() - 6; at < name.size(); ++at) name[at] = kLetters[chance() % (sizeof kLetters - 1)];
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno != EEXIST) return "";
  }
  return "";  // errno is EEXIST
}

}  // namespace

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
  fFailed = false;
  fStep = Step::none;
  fError.clear();
  fWritten = 0;
  errno = ENOENT;
  struct stat st;
  bool existed = false;
  const std::string named = toNativePath(target);
  std::string planted;
  fReplaced = target.empty() ? "" : followLinks(named, st, existed, planted);
  if (!planted.empty()) {
    fail(Step::open, std::string(std::strerror(EACCES)) + ": the link '" + (planted == named ? target : planted) +
                         "' is in a sticky folder that others may write, and belongs neither to you nor to the folder's owner");
    return false;
  }
  if (fReplaced.empty()) {
    fail(Step::open, std::strerror(errno));
    return false;
  }
  if (existed && S_ISDIR(st.st_mode)) {
    fail(Step::open, std::strerror(EISDIR));
    return false;
  }
  if (!admit(st, existed)) return false;
  // A device or a pipe takes the bytes themselves; renamed over, it would be lost.
  if (existed && !S_ISREG(st.st_mode)) return openDirect(false);
  // A file the person may not write is refused, with the reason opening it
  // for writing gives (write-protected, read-only file system, in use).
  if (existed) {
    int probe = ::open(fReplaced.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (probe < 0) {
      fail(Step::open, std::strerror(errno));
      return false;
    }
    ::close(probe);
    if (fLog || !renameMayReplace(fReplaced, st)) return openDirect(true);
  }
  if (fLog) return openDirect(true);
  int fd = openUnnamed();
  if (fd < 0) fd = openNamed();
  if (fd < 0) {
    // A file the person may write, in a folder that takes no new file, is
    // written in place, as opening it for writing would write it.
    if (existed && (errno == EACCES || errno == EPERM)) return openDirect(true);
    fail(Step::open, std::strerror(errno));
    return false;
  }
  // Nor may a replacement change the file's owner or group: another's file the
  // person may write is written in place too.
  if (existed && !takeOver(fd, fReplaced, st)) {
    ::close(fd);
    discard();
    return openDirect(true);
  }
  if (!existed && !fUnnamed) ::fchmod(fd, newFileMode());  // mkstemp makes the file 0600
  fNew = !existed;
  fFile = fdopen(fd, "wb");
  if (!fFile) {
    int why = errno;
    ::close(fd);
    discard();
    fail(Step::open, std::strerror(why));
    return false;
  }
  useOwnBuffer();
  return true;
}

// The new file is made without a name in the target's folder, and named when
// complete: a run that ends early, even by kill -9, leaves nothing to remove,
// and a new target's folder changes once, where a temporary name costs a
// creation and a rename (an extraction writes a file per library member). The
// name is given through /proc; without it, or where the file system makes no
// such file, the named temporary file serves. The descriptor, or -1.
int OutputFile::openUnnamed() {
#ifdef O_TMPFILE
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  if (!linkable) return -1;
  int fd = ::open(folderOf(fReplaced).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  fUnnamed = fd >= 0;
  return fd;
#else
  return -1;
#endif
}

// A file under a unique temporary name beside the target, removed should a
// signal end the run. The descriptor, or -1 with errno set.
int OutputFile::openNamed() {
  std::string name = tempTemplateFor(fReplaced);
  int fd;
  {
    SignalsHeld held;
    fd = createTracked(name, fSlot);
  }
  if (fd >= 0) fTemp = name;
  return fd;
}

// A new target gets its name at once. A replacement is linked in under a
// temporary name and renamed over the target straight away, with the signals
// held in between: the one instant a kill -9 could leave a name behind.
bool OutputFile::commitUnnamed() {
  fUnnamed = false;
  SignalsHeld held;
  std::string named;  // the name the file has been given
  if (!fFailed) {
    const std::string self = "/proc/self/fd/" + std::to_string(fileno(fFile));
    if (!fNew) {
      named = linkBeside(self, fReplaced);
    } else if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, fReplaced.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      // A name made by someone else while this file was written is theirs: the
      // link fails with EEXIST, and the output is refused rather than written
      // over a file nobody checked could be.
      named = fReplaced;
    }
    if (named.empty()) fail(Step::replace, std::strerror(errno));
  }
  if (std::fclose(fFile) != 0) fail(Step::write, std::strerror(errno));
  fFile = nullptr;
  if (!fFailed && !fNew && std::rename(named.c_str(), fReplaced.c_str()) != 0) fail(Step::replace, std::strerror(errno));
  // Nothing partial under the target's name, nothing left under a temporary one.
  if (fFailed && !named.empty()) ::unlink(named.c_str());
  return !fFailed;
}

void OutputFile::useOwnBuffer() {
  // The size the library would choose on common file systems, without the
  // status call it makes to choose it (one per file written).
  std::setvbuf(fFile, fBuffer, _IOFBF, sizeof fBuffer);
}

bool OutputFile::openDirect(bool truncate) {
  // A log that is new is made under its name at once ("File exists" where
  // someone made that name meanwhile), and grows there.
  const int create = fLog && fReplaced.size() && !fileExists(fReplaced) ? O_CREAT | O_EXCL : 0;
  int fd = ::open(fReplaced.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | create, 0666);
  if (fd >= 0) fFile = fdopen(fd, "wb");
  if (!fFile) {
    int why = errno;
    if (fd >= 0) ::close(fd);
    fail(Step::open, std::strerror(why));
    return false;
  }
  fDirect = true;
  fCutPending = truncate;
  return true;
}

// A file written in place is cut short when its first bytes come, not when it
// is opened: a run that fails before then leaves it as it was.
bool OutputFile::startInPlace() {
  if (!fCutPending) return true;
  fCutPending = false;
  if (::ftruncate(fileno(fFile), 0) == 0) return true;
  fail(Step::write, std::strerror(errno));
  return false;
}

// Checks where the output lands against the run's files, and adds it to them.
// A device or a pipe takes each output's bytes as they come and keeps none:
// two outputs may share one (/dev/null), so it is no file of the run.
bool OutputFile::admit(const struct stat& st, bool existed) {
  FileIdentity at;
  if (existed) {
    if (!S_ISREG(st.st_mode)) return true;
    at = {st.st_dev, st.st_ino, ""};
  } else {
    struct stat folder;
    if (::stat(folderOf(fReplaced).c_str(), &folder) != 0) return true;  // the open will say why
    at = {folder.st_dev, folder.st_ino, fileNameOf(fReplaced)};
  }
  const std::string clash = runFiles().clashOf(at, fShown, fKind);
  if (!clash.empty()) {
    fail(Step::clash, clash);
    return false;
  }
  runFiles().addOutput(at, fShown, fKind);
  return true;
}

void OutputFile::fail(Step step, const std::string& why) {
  if (!fFailed) {
    fError = why;
    fStep = step;
  }
  fFailed = true;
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
      return "Could not write " + what + ": " + fError + ".";
  }
}

std::string OutputFile::withReason(const std::string& text) const {
  return fError.empty() ? text : text + " " + fError + ".";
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

bool OutputFile::commit() {
  if (!fFile) {
    fail(Step::write, "file not open");
    return false;
  }
  // The new file's own identity, which its name takes on: a later output of
  // the run that lands there meets this one.
  struct stat made;
  const bool known = !fDirect && ::fstat(fileno(fFile), &made) == 0;
  const bool done = commitFile();
  if (done && known) runFiles().addOutput({made.st_dev, made.st_ino, ""}, fShown, fKind);
  return done;
}

bool OutputFile::commitFile() {
  if (!fFailed) startInPlace();
  if (std::fflush(fFile) != 0) fail(Step::write, std::strerror(errno));
  if (fUnnamed) return commitUnnamed();
  if (std::fclose(fFile) != 0) fail(Step::write, std::strerror(errno));
  fFile = nullptr;
  if (fDirect) {
    fDirect = false;
    return !fFailed;
  }
  SignalsHeld held;
  if (!fFailed && !(fNew ? landNew(fTemp, fReplaced) : std::rename(fTemp.c_str(), fReplaced.c_str()) == 0))
    fail(Step::replace, std::strerror(errno));
  if (fFailed) std::remove(fTemp.c_str());
  untrack(fSlot);
  fTemp.clear();
  return !fFailed;
}

void OutputFile::discard() {
  fLog = false;
  if (fFile) {
    std::fclose(fFile);
    fFile = nullptr;
  }
  fDirect = false;
  fCutPending = false;
  fNew = false;
  fUnnamed = false;  // closed, an unnamed file is gone
  if (fTemp.empty() && fSlot < 0) return;  // nothing left to remove
  SignalsHeld held;
  if (!fTemp.empty()) {
    std::remove(fTemp.c_str());
    fTemp.clear();
  }
  untrack(fSlot);
}

std::string replacesInput(const std::string& output, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs)
    if (sameFile(output, resolveExisting(input)))
      return "Output file '" + output + "' would replace the input file '" + input + "'.";
  return "";
}

bool identityOfOutput(const std::string& output, FileIdentity& at) {
  struct stat st;
  bool exists = false;
  std::string refused;
  const std::string file = output.empty() ? "" : followLinks(toNativePath(output), st, exists, refused);
  if (file.empty()) return false;
  if (exists) {
    at = {st.st_dev, st.st_ino, ""};
    return S_ISREG(st.st_mode);
  }
  if (::stat(folderOf(file).c_str(), &st) != 0) return false;
  at = {st.st_dev, st.st_ino, fileNameOf(file)};
  return true;
}

std::string replacesOutput(const std::string& output, const std::vector<std::string>& earlier) {
  FileIdentity mine, theirs;
  if (!identityOfOutput(output, mine)) return "";  // opening it will tell why it cannot be written
  for (const std::string& other : earlier)
    if (identityOfOutput(other, theirs) && theirs == mine)
      return "Output file '" + output + "' would replace the output file '" + other + "'.";
  return "";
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
  std::string buf = base + "/kvtmpXXXXXX";
  int fd;
  {
    SignalsHeld held;
    fd = createTracked(buf, fSlot);
  }
  if (fd < 0) return false;
  fPath = buf;
  fFile = fdopen(fd, "w+b");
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
  SignalsHeld held;
  if (!fPath.empty()) {
    std::remove(fPath.c_str());
    fPath.clear();
  }
  untrack(fSlot);
}

}  // namespace platform
