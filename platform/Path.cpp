#include "Path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/InputFile.h"
#include "platform/RunFiles.h"
#include "platform/Text.h"

namespace platform {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string::size_type lastSeparator(std::string_view path) {
  return path.find_last_of("/\\");
}

std::string directoryOf(const std::string& path) {
  auto pos = lastSeparator(path);
  return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

std::string fileNameOf(const std::string& path) {
  auto pos = lastSeparator(path);
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string toNativePath(const std::string& path) {
  std::string out = path;
  // Most names hold no "\\": a byte search finds that at once.
  for (size_t at = out.find('\\'); at != std::string::npos; at = out.find('\\', at + 1))
    out[at] = '/';
  return out;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(toNativePath(path).c_str(), &st) == 0;
}

bool regularFileSize(const std::string& path, uint64_t& size) {
  struct stat st;
  std::string native = toNativePath(path);
  if (::stat(native.c_str(), &st) != 0 && ::stat(resolveExisting(path).c_str(), &st) != 0)
    return false;
  if (!S_ISREG(st.st_mode)) return false;
  size = uint64_t(st.st_size);
  return true;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(toNativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
  struct stat st;
  return ::stat(toNativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string absoluteNormalPath(const std::string& path) {
  std::string whole = toNativePath(path);
  if (whole.empty() || whole[0] != '/') {
    char here[4096];
    if (!::getcwd(here, sizeof here)) return path;
    whole = std::string(here) + "/" + whole;
  }
  std::vector<std::string_view> steps;
  const std::string_view text(whole);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('/', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view step = text.substr(start, end - start);
    if (step == "..") {
      if (!steps.empty()) steps.pop_back();
    } else if (!step.empty() && step != ".") {
      steps.push_back(step);
    }
    start = end + 1;
  }
  std::string out;
  for (std::string_view step : steps) (out += '/') += step;
  if (out.empty()) out = "/";
  // A path that names a folder by its last step ("a/", "a/.", "a/b/..") keeps its end.
  const std::string_view tail = text.substr(text.find_last_of('/') + 1);
  if (out.size() > 1 && (tail.empty() || tail == "." || tail == "..")) out += '/';
  return out;
}

std::string resolveExisting(const std::string& path) {
  std::string native = toNativePath(path);
  if (native.empty() || fileExists(native)) return native;
  auto pos = native.find_last_of('/');
  std::string dir = pos == std::string::npos ? "." : (pos == 0 ? "/" : native.substr(0, pos));
  std::string name = pos == std::string::npos ? native : native.substr(pos + 1);
  if (name.empty()) return native;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return native;
  std::string match;
  int count = 0;
  while (dirent* e = ::readdir(d)) {
    if (equalIgnoringCase(e->d_name, name)) {
      match = e->d_name;
      ++count;
    }
  }
  ::closedir(d);
  if (count != 1) return native;
  return pos == std::string::npos ? match : native.substr(0, pos + 1) + match;
}

bool looksLikeAbsolutePath(const std::string& arg) {
  if (arg.size() < 2 || arg[0] != '/') return false;
  auto last = arg.find_last_of('/');
  if (last == 0) return false;
  return directoryExists(arg.substr(0, last));
}

namespace {

// Why an open file is no input file, in the system's words, or null when it is
// one. Besides folders, pipes and devices, a file of the system's own (in
// /proc) calls itself regular and empty, yet reads on, some for hundreds of
// gigabytes: a file sized 0 that yields a byte is none either. The probe asks
// for 8 bytes, since some of them give only whole 8-byte entries.
const char* whyNoInputFile(int fd, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "Not a regular file";
  if (st.st_size != 0) return nullptr;
  char probe[8];
  ssize_t n;
  do n = ::pread(fd, probe, sizeof probe, 0);
  while (n < 0 && errno == EINTR);
  return n == 0 ? nullptr : "Not a regular file";
}

// Reads an open file to its end into `out` (a std::string or FileBytes): a
// regular file (`regular`, with its size) in one call, since it reads short only
// at its end. False with errno set when a read fails, or (EFBIG) when the file
// is larger than any tool reads. Stops once it holds more than `limit` bytes: a
// file the system sizes 0 may read on for ever.
template <typename Buffer>
bool readToEnd(int fd, const struct stat* regular, Buffer& out, size_t limit = SIZE_MAX) {
  out.clear();
  // A reader that keeps only a file's start may take it however large it is.
  if (regular && uint64_t(regular->st_size) > kLargestReadableFile && limit > kLargestReadableFile) {
    errno = EFBIG;
    return false;
  }
  size_t want = regular && regular->st_size > 0 ? size_t(regular->st_size) + 1 : 65536;
  for (;;) {
    size_t used = out.size();
    if (used > kLargestReadableFile) {
      out = Buffer();
      errno = EFBIG;
      return false;
    }
    // No more room than the limit and a chunk past it, however large the file
    // claims to be; whole chunks, as files in /proc are read.
    if (limit < SIZE_MAX - 65536) want = std::min(want, limit - used + 65536);
    out.resize(used + want);
    ssize_t n = ::read(fd, out.data() + used, want);
    const int why = errno;
    out.resize(used + size_t(n < 0 ? 0 : n));
    if (n < 0 && why == EINTR) continue;
    if (n < 0) {
      errno = why;
      return false;
    }
    if (n == 0 || (regular && size_t(n) < want) || out.size() > limit) return true;
    want = 65536;
  }
}

template <typename Buffer>
bool readWholeFileInto(const std::string& path, Buffer& out, const ReadAs& as) {
  // An open, a size and one read for a regular file: converters read a source
  // file per module, so the calls count.
  const OpenedInput in = openInput(path, 0, as);
  if (in.fd < 0) return false;
  bool ok = readToEnd(in.fd, S_ISREG(in.st.st_mode) ? &in.st : nullptr, out);
  ::close(in.fd);
  return ok;
}

}  // namespace

bool readWholeFile(const std::string& path, std::string& out, const ReadAs& as) {
  return readWholeFileInto(path, out, as);
}

bool readWholeFile(const std::string& path, FileBytes& out, const ReadAs& as) {
  return readWholeFileInto(path, out, as);
}

namespace {

// readRegularFile, or with `keepStart` its first `limit` bytes of a longer file.
ReadResult readRegular(const std::string& path, std::string& out, size_t limit, int* error,
                       bool keepStart, const ReadAs& as, FileIdentity* read = nullptr) {
  // Opened without waiting: opening a pipe would wait for a writer.
  out.clear();
  if (error) *error = 0;
  const OpenedInput in = openInput(path, O_NONBLOCK, as);
  const int fd = in.fd;
  const struct stat& st = in.st;
  if (fd < 0) {
    if (error) *error = in.refused ? 0 : errno;
    return in.refused ? ReadResult::refused : ReadResult::failed;
  }
  ReadResult result = ReadResult::notRegular;
  // A reader that keeps a file's start takes the system's endless files too.
  if (keepStart ? S_ISREG(st.st_mode) : !whyNoInputFile(fd, st)) {
    if (read) *read = {st.st_dev, st.st_ino, ""};
    if (uint64_t(st.st_size) > limit && !keepStart) {
      result = ReadResult::tooLarge;
    } else if (!readToEnd(fd, &st, out, limit)) {
      result = ReadResult::failed;
      if (error) *error = errno;
    } else if (out.size() > limit) {  // grown meanwhile, or longer than its start
      result = keepStart ? ReadResult::read : ReadResult::tooLarge;
      out.resize(limit);
    } else {
      result = ReadResult::read;
    }
  }
  ::close(fd);
  if (result != ReadResult::read) out.clear();
  return result;
}

}  // namespace

ReadResult readRegularFile(const std::string& path, std::string& out, size_t limit, int* error,
                           const ReadAs& as) {
  return readRegular(path, out, limit, error, false, as);
}

ReadResult readRegularFileStart(const std::string& path, std::string& out, size_t limit, int* error,
                                const ReadAs& as) {
  return readRegular(path, out, limit, error, true, as);
}

std::FILE* openRegularFile(const std::string& path, std::string& why, const ReadAs& as) {
  OpenedInput in = openInput(path, O_NONBLOCK, as);
  why = std::move(in.why);
  const int fd = in.fd;
  if (fd < 0) return nullptr;
  if (const char* notInput = whyNoInputFile(fd, in.st)) {
    why = notInput;
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    why = std::strerror(errno);
  } else if (std::FILE* f = ::fdopen(fd, "rb")) {
    return f;
  } else {
    why = std::strerror(errno);
  }
  ::close(fd);
  return nullptr;
}

bool isInputFile(const std::string& path) {
  std::string why;
  std::FILE* f = openRegularFile(path, why);
  if (f) std::fclose(f);
  return f != nullptr;
}

bool readTextFile(const std::string& path, std::string& out, const ReadAs& as, FileIdentity* read) {
  return readRegular(path, out, kMaxTextFileSize, nullptr, false, as, read) == ReadResult::read;
}

std::string textFileFailure(const std::string& path) {
  struct stat st;
  errno = 0;
  if (::stat(toNativePath(path).c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  if (uint64_t(st.st_size) > kMaxTextFileSize) return std::strerror(EFBIG);
  const int fd = ::open(toNativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::strerror(errno);
  const bool systemFile = whyNoInputFile(fd, st) != nullptr;
  ::close(fd);
  return systemFile ? "not a regular file" : std::strerror(EIO);
}

bool readFileStart(const std::string& path, size_t limit, std::string& out) {
  out.clear();
  // The name as given: it comes from a directory listing, where a backslash is an ordinary byte.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  while (out.size() < limit) {
    size_t want = std::min(sizeof buf, limit - out.size());
    size_t n = std::fread(buf, 1, want, f);
    out.append(buf, n);
    if (n < want) break;
  }
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

}  // namespace platform
