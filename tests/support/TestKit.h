// Test helpers shared by every module's tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace testkit {

// A fresh directory under the system temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return fPath; }
  std::string file(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

// A file of a terabyte or more that its file system holds without storing it
// (sparse): an input too large for memory. Made in `dir` when its file system
// takes one, else in /dev/shm (which holds sparse files on every Linux) and
// removed from there with this object; path() is empty when neither takes one.
class HugeFile {
 public:
  HugeFile(const TempDir& dir, const std::string& name);
  ~HugeFile();
  HugeFile(const HugeFile&) = delete;
  HugeFile& operator=(const HugeFile&) = delete;
  const std::string& path() const { return fPath; }

 private:
  std::string fPath;
  std::string fInShm;
};

struct RunResult {
  int status = -1;       // exit status, or 128 + signal number
  std::string out;       // standard output
  std::string err;       // standard error
  bool timedOut = false;  // ended by run() at its deadline
};

// Far beyond what any tool needs on the tests' inputs, on a busy machine too.
inline constexpr std::chrono::seconds kDefaultDeadline{60};

// Path of a built program ("dorrit") or of a test-only program ("error_probe").
std::string toolPath(const std::string& name);
std::string testProgramPath(const std::string& name);
// Path of a file in the source tree, relative to its root ("objfile/tests/data/x.o").
std::string sourcePath(const std::string& relative);

// Runs `program` with `args` in `cwd`. The environment is the test's own plus
// SOURCE_DATE_EPOCH=1700000000 and TZ=UTC, plus `env` (which wins). A tool still
// running at `deadline` is killed with what it started, and fails the test
// naming it: a hung tool never stalls the suite.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd, const std::map<std::string, std::string>& env = {},
              std::chrono::seconds deadline = kDefaultDeadline);

// A program run where /proc is not mounted: in a mount namespace of its own
// (unshare) where /proc is taken away. Empty when this machine can do that,
// else why not (only root can; a sanitizer build's programs need /proc).
std::string whyNoRunWithoutProc();
// What testkit::run runs for `program` with `args` there: the namespace's
// maker with the arguments that take /proc away first.
std::string withoutProcProgram();
std::vector<std::string> withoutProcArgs(const std::string& program, const std::vector<std::string>& args);

std::string readFile(const std::string& path);          // whole file; "" when missing
std::vector<uint8_t> readBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);

// Text helpers: every `from` replaced by `to` (left to right, not rescanning what
// was put in), and line feeds as carriage return + line feed.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);
std::string crlf(const std::string& lf);

// Compares a produced file with an expected file in the source tree; on a difference
// the message names the first differing line.
::testing::AssertionResult sameAsExpected(const std::string& produced,
                                          const std::string& expectedRelative);

}  // namespace testkit
