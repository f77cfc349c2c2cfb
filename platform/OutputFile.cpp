#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "Path.h"

namespace platform {

namespace {

// A template next to `target`, so that the final rename stays on one file system.
std::string tempTemplateFor(const std::string& target) {
  std::string dir = directoryOf(toNativePath(target));
  std::string base = fileNameOf(target);
  if (dir.empty()) dir = ".";
  return dir + "/." + base + ".tmpXXXXXX";
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& target) {
  discard();
  fTarget = target;
  fFailed = false;
  fError.clear();
  std::string tmpl = tempTemplateFor(target);
  std::string buf = tmpl;
  int fd = mkstemp(buf.data());
  if (fd < 0) {
    fail(std::strerror(errno));
    return false;
  }
  // mkstemp makes the file 0600; give it the mode of a normal new file.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  fTemp = buf;
  fFile = fdopen(fd, "wb");
  if (!fFile) {
    ::close(fd);
    std::remove(fTemp.c_str());
    fTemp.clear();
    fail(std::strerror(errno));
    return false;
  }
  return true;
}

void OutputFile::fail(const std::string& what) {
  if (!fFailed) fError = what;
  fFailed = true;
}

bool OutputFile::write(const void* bytes, size_t n) {
  if (!fFile) {
    fail("file not open");
    return false;
  }
  if (n != 0 && std::fwrite(bytes, 1, n, fFile) != n) {
    fail(std::strerror(errno));
    return false;
  }
  return !fFailed;
}

bool OutputFile::seek(long offset) {
  if (!fFile || std::fseek(fFile, offset, SEEK_SET) != 0) {
    fail("seek failed");
    return false;
  }
  return true;
}

long OutputFile::tell() { return fFile ? std::ftell(fFile) : -1; }

bool OutputFile::commit() {
  if (!fFile) {
    fail("file not open");
    return false;
  }
  if (std::fflush(fFile) != 0) fail(std::strerror(errno));
  if (std::fclose(fFile) != 0) fail(std::strerror(errno));
  fFile = nullptr;
  if (!fFailed && std::rename(fTemp.c_str(), toNativePath(fTarget).c_str()) != 0)
    fail(std::strerror(errno));
  if (fFailed) {
    std::remove(fTemp.c_str());
  }
  fTemp.clear();
  return !fFailed;
}

void OutputFile::discard() {
  if (fFile) {
    std::fclose(fFile);
    fFile = nullptr;
  }
  if (!fTemp.empty()) {
    std::remove(fTemp.c_str());
    fTemp.clear();
  }
}

bool writeWholeFile(const std::string& path, std::string_view bytes, std::string& error) {
  OutputFile out;
  if (!out.open(path) || !out.write(bytes) || !out.commit()) {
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
  int fd = mkstemp(buf.data());
  if (fd < 0) return false;
  fFile = fdopen(fd, "w+b");
  if (!fFile) {
    ::close(fd);
    std::remove(buf.c_str());
    return false;
  }
  fPath = buf;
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
  if (!fPath.empty()) {
    std::remove(fPath.c_str());
    fPath.clear();
  }
}

}  // namespace platform
