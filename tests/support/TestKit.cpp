/*
 * Implements the shared test helpers: temporary folders and sparse huge files that remove
 * themselves, file and text helpers, and run(). run() builds the child's environment, forks, sends
 * its output to files in a scratch TempDir, waits up to a deadline through a process descriptor,
 * kills the whole process group if it is late, and reads back status and output with readFile. The
 * /proc helpers wrap a program in an unshare mount namespace, and whyNoRunWithoutProc probes that
 * same command first.
 */
#include "tests/support/TestKit.h"

#include <algorithm>
#include <chrono>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testkit {

TempDir::TempDir() {
  const char* t = std::getenv("TMPDIR");
  // mkdtemp rewrites the trailing XXXXXX in place, so the template must be a writable buffer; an
  // unset or empty TMPDIR falls back to /tmp. No test can go on without its folder, hence the
  // abort.
  std::string tmpl = std::string((t && *t) ? t : "/tmp") + "/kvtestXXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  fPath = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(fPath, ec);
}

HugeFile::HugeFile(const TempDir& dir, const std::string& name)
    : fInShm("/dev/shm/kv" + std::to_string(getpid()) + "-" + name) {
  for (const std::string& path : {dir.file(name), fInShm}) {
    std::error_code error;
    writeFile(path, "");
    // Sizes are tried largest first: 2^62, 2^50, 2^44, 2^40 bytes. A file system that caps files
    // at 16 TiB refuses the first two and keeps 2^44.
    for (int shift : {62, 50, 44, 40}) {
      std::filesystem::resize_file(path, uintmax_t(1) << shift, error);
      if (!error) break;
    }
    // When no size was taken, the empty file is removed and /dev/shm is tried next; if both
    // refuse, fPath stays empty.
    if (!error) {
      fPath = path;
      return;
    }
    std::filesystem::remove(path, error);
  }
}

HugeFile::~HugeFile() {
  std::error_code ignored;
  // Only the /dev/shm copy needs removing here, because the one in dir goes with its TempDir. A
  // missing file only sets the ignored error.
  std::filesystem::remove(fInShm, ignored);
}

std::string toolPath(const std::string& name) { return std::string(KV_TOOLS_BIN_DIR) + "/" + name; }
std::string testProgramPath(const std::string& name) {
  return std::string(KV_TEST_BIN_DIR) + "/" + name;
}
std::string sourcePath(const std::string& relative) {
  return std::string(KV_SOURCE_DIR) + "/" + relative;
}

namespace {

// True once the child `pid` has ended (it is left to be reaped), false when it
// is still running at `deadline`.
bool endsBefore(pid_t pid, std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // Where pidfd_open fails, fd is -1 and the loop below falls back to short sleeps.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    siginfo_t info{};
    // WNOHANG keeps this from blocking, and WNOWAIT leaves the child unreaped so that waitpid in
    // run() still gets its status.
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      if (fd >= 0) close(fd);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (fd >= 0) close(fd);
      return false;
    }
    // Readable once the child ends; without a process descriptor, looked at
    // again every few milliseconds.
    pollfd ready{fd, POLLIN, 0};
    // With a descriptor, poll returns as soon as the child ends, so the 60 s cap only bounds one
    // pass; with none, poll on zero descriptors is a 10 ms sleep.
    const long long wait = std::min<long long>(left.count(), fd >= 0 ? 60000 : 10);
    poll(&ready, fd >= 0 ? 1 : 0, static_cast<int>(wait));
  }
}

}  // namespace

RunResult run(const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd, const std::map<std::string, std::string>& env,
              std::chrono::seconds deadline) {
  std::map<std::string, std::string> vars;
  // Entries without '=' are skipped.
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  // Set after the copy so they override the test's own values, and before `env` so callers can
  // override them in turn.
  vars["SOURCE_DATE_EPOCH"] = "1700000000";
  vars["TZ"] = "UTC";
  for (const auto& [k, v] : env) vars[k] = v;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);

  // Output goes to files, so that a large output cannot block the child.
  TempDir scratch;
  // Both files live in `scratch` and are removed with it once run() returns, after they have been
  // read.
  std::string outPath = scratch.file("out"), errPath = scratch.file("err");
  RunResult result;
  pid_t pid = fork();
  if (pid == 0) {
    // pid becomes the group id, so kill(-pid) below also reaches the tool's children.
    setpgid(0, 0);  // the tool and what it starts end together at the deadline
    // 127 on a failed chdir or execve, as a shell reports a program it cannot run.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, 1);
    dup2(e, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int st = 0;
  if (pid > 0 && !endsBefore(pid, deadline)) {
    kill(-pid, SIGKILL);  // with what it started
    result.timedOut = true;
    ADD_FAILURE() << program << " was still running after " << deadline.count()
                  << " s and was killed";
  }
  // This reaps the child whether it ended or was killed; a SIGKILL gives status 128 + 9 = 137.
  waitpid(pid, &st, 0);
  if (WIFEXITED(st)) result.status = WEXITSTATUS(st);
  else if (WIFSIGNALED(st)) result.status = 128 + WTERMSIG(st);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<uint8_t> readBytes(const std::string& path) {
  std::string s = readFile(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

namespace {
const char* const kUnshare = "/usr/bin/unshare";
// The lazy unmount succeeds even while /proc is busy; the test of /proc/self proves it is really
// gone.
const char* const kTakeProcAway = "umount -l /proc && test ! -e /proc/self";
}  // namespace

std::string whyNoRunWithoutProc() {
#ifdef __SANITIZE_ADDRESS__
  return "a sanitizer build's programs read their options and check leaks through /proc";
#else
  if (::geteuid() != 0 || !exists(kUnshare)) return "only root takes /proc away, with unshare";
  TempDir dir;
  const RunResult can = run(kUnshare, {"--mount", "--", "/bin/sh", "-c", kTakeProcAway}, dir.path());
  if (can.status != 0) return "no mount namespace without /proc here: " + can.err;
  return "";
#endif
}

std::string withoutProcProgram() { return kUnshare; }

std::vector<std::string> withoutProcArgs(const std::string& program, const std::vector<std::string>& args) {
  // With sh -c, the word after the script becomes $0, so `program` is $0 and `args` are $@; exec
  // replaces the shell, so the program's own status comes back.
  std::vector<std::string> all = {"--mount", "--", "/bin/sh", "-c",
                                  std::string(kTakeProcAway) + " && exec \"$0\" \"$@\"", program};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a `to` that contains `from` cannot loop:
  // replacing "a" by "aa" in "a" gives "aa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string crlf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    // A CR is added even where one is already there: "\r\n" becomes "\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

::testing::AssertionResult sameAsExpected(const std::string& produced,
                                          const std::string& expectedRelative) {
  if (!exists(produced)) return ::testing::AssertionFailure() << produced << " was not written";
  std::string want = readFile(sourcePath(expectedRelative));
  std::string got = readFile(produced);
  if (want == got) return ::testing::AssertionSuccess();
  size_t line = 1, i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) {
    if (want[i] == '\n') ++line;
    ++i;
  }
  auto lineAt = [](const std::string& s, size_t pos) {
    // This returns the whole line holding pos, from just after the previous line feed to the next.
    // For "ab\ncd" at 4, b = 3 and the result is "cd".
    size_t b = s.rfind('\n', pos == 0 ? 0 : pos - 1);
    b = (b == std::string::npos || pos == 0) ? 0 : b + 1;
    size_t e = s.find('\n', pos);
    return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
  };
  return ::testing::AssertionFailure()
         << produced << " differs from " << expectedRelative << " at line " << line
         << "\n  expected: " << lineAt(want, i) << "\n  produced: " << lineAt(got, i);
}

}  // namespace testkit
