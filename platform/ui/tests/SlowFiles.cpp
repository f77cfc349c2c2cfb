// A folder that slow to read, for window tests: preloaded (LD_PRELOAD) into a
// test program, it makes every call that opens or looks up a file named
// KV_SLOW_NAME (its last path component) wait KV_SLOW_MS milliseconds first,
// as a slow disk or network share does, when the call comes from a thread
// other than the program's first: the toolkit's file dialog checks a name in
// threads of its own, and takes that long to go after Return, while the
// program's own reads and the test's checks stay quick; with KV_SLOW_MAIN=1
// the program's first thread waits too, as a save to a slow disk does.
// Other files are not touched. A test finds it loaded by its symbol
// kv_slow_files.
// Each call under its own name: the 64-bit ones are defined here too.
#undef _FILE_OFFSET_BITS
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" {
int kv_slow_files = 1;
}

namespace {

const char* gName = nullptr;
long gMs = 0;
bool gMainToo = false;

__attribute__((constructor)) void readSettings() {
  gName = std::getenv("KV_SLOW_NAME");
  if (const char* ms = std::getenv("KV_SLOW_MS")) gMs = std::atol(ms);
  const char* mainToo = std::getenv("KV_SLOW_MAIN");
  gMainToo = mainToo && std::strcmp(mainToo, "1") == 0;
}

void waitFor(const char* path) {
  if (!path || !gName || !*gName || gMs <= 0 || (!gMainToo && gettid() == getpid())) return;
  const char* slash = std::strrchr(path, '/');
  if (std::strcmp(slash ? slash + 1 : path, gName) != 0) return;
  timespec left{gMs / 1000, (gMs % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0) {
  }
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The mode argument of open: present only when a file may be made.
mode_t modeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  waitFor(path);
  static auto real = next<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  waitFor(path);
  static auto real = next<int (*)(const char*, int, ...)>("open64");
  return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  waitFor(path);
  static auto real = next<int (*)(int, const char*, int, ...)>("openat");
  return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  waitFor(path);
  static auto real = next<int (*)(int, const char*, int, ...)>("openat64");
  return real(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* how) {
  waitFor(path);
  static auto real = next<FILE* (*)(const char*, const char*)>("fopen");
  return real(path, how);
}

FILE* fopen64(const char* path, const char* how) {
  waitFor(path);
  static auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
  return real(path, how);
}

int stat(const char* path, struct stat* st) {
  waitFor(path);
  static auto real = next<int (*)(const char*, struct stat*)>("stat");
  return real(path, st);
}

int lstat(const char* path, struct stat* st) {
  waitFor(path);
  static auto real = next<int (*)(const char*, struct stat*)>("lstat");
  return real(path, st);
}

int stat64(const char* path, struct stat64* st) {
  waitFor(path);
  static auto real = next<int (*)(const char*, struct stat64*)>("stat64");
  return real(path, st);
}

int lstat64(const char* path, struct stat64* st) {
  waitFor(path);
  static auto real = next<int (*)(const char*, struct stat64*)>("lstat64");
  return real(path, st);
}

int fstatat(int dir, const char* path, struct stat* st, int flags) {
  waitFor(path);
  static auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  return real(dir, path, st, flags);
}

int fstatat64(int dir, const char* path, struct stat64* st, int flags) {
  waitFor(path);
  static auto real = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
  return real(dir, path, st, flags);
}

int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* st) {
  waitFor(path);
  static auto real = next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
  return real(dir, path, flags, mask, st);
}

int access(const char* path, int how) {
  waitFor(path);
  static auto real = next<int (*)(const char*, int)>("access");
  return real(path, how);
}

int faccessat(int dir, const char* path, int how, int flags) {
  waitFor(path);
  static auto real = next<int (*)(int, const char*, int, int)>("faccessat");
  return real(dir, path, how, flags);
}

}  // extern "C"
