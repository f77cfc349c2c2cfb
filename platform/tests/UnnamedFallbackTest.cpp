// New outputs where no file without a name can be made: an older kernel, or a
// file system that has none, refuses O_TMPFILE (EOPNOTSUPP, or EISDIR and
// EINVAL from kernels that predate it). Each case runs in a child process whose
// kernel refuses those opens through a seccomp filter; the parent looks at the
// files the child left.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <set>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/OutputFile.h"
#include "tests/support/TestKit.h"

namespace {

#if defined(__x86_64__)
constexpr uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
constexpr uint32_t kArch = 0;
#endif

// The flag bit that asks for an unnamed file (O_TMPFILE also holds O_DIRECTORY).
constexpr uint32_t kUnnamedBit = O_TMPFILE & ~O_DIRECTORY;

// The low half of openat's flags argument.
constexpr uint32_t kFlagsOffset = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t) +
                                  (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? 4 : 0);

// From here on, this process's opens of unnamed files fail with `error`; other
// calls are untouched. (The C library's open and fopen go through openat.)
bool refuseUnnamedFiles(int error) {
  if (kArch == 0) return false;
  sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kFlagsOffset),
      BPF_STMT(BPF_ALU | BPF_AND | BPF_K, kUnnamedBit),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kUnnamedBit, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (uint32_t(error) & SECCOMP_RET_DATA)),
  };
  sock_fprog program = {sizeof code / sizeof code[0], code};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// What a child left: how it ended, and its complaint ("" when none).
struct ChildEnd {
  int status = 0;
  std::string complaint;
};

constexpr int kNoFilter = 77;
constexpr const char* kNoFilterSaid = "no seccomp filter: ";

// Runs `work` in a child process that cannot make unnamed files in `dir`. Its
// returned complaint comes back through a pipe.
ChildEnd runRefusingUnnamedFiles(int error, const std::string& dir,
                                 const std::function<std::string()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return {-1, std::strerror(errno)};
  std::fflush(nullptr);  // the child's exit() flushes its copies of the buffers
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    auto say = [&](const std::string& text) {
      if (!text.empty() && ::write(fds[1], text.data(), text.size()) < 0) _exit(2);
    };
    if (!refuseUnnamedFiles(error)) {
      say(kNoFilterSaid + std::string(std::strerror(errno)));
      _exit(kNoFilter);
    }
    int probe = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0666);
    if (probe >= 0 || errno != error) {
      say("the filter let an unnamed file through");
      _exit(1);
    }
    std::string complaint = work();
    say(complaint);
    _exit(complaint.empty() ? 0 : 1);
  }
  ::close(fds[1]);
  ChildEnd end;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    end.complaint.append(buf, size_t(n));
  }
  ::close(fds[0]);
  if (child < 0 || ::waitpid(child, &end.status, 0) != child) return {-1, "no child"};
  return end;
}

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// More than one buffer of the writer, so that the file is written in pieces.
std::string bigContents() {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

// How the child ends the writing after open() and a first write.
enum class Ending { commit, madeMeanwhile, tooLarge, dropped, exitCalled, signalled };

struct Case {
  const char* name;
  const char* old;  // the target's contents before, or null when there is none
  Ending ending;
  const char* after;  // the target afterwards ("new": the whole new text), null: no file
};

const Case kCases[] = {
    {"a new file, committed", nullptr, Ending::commit, "new"},
    {"made by someone else meanwhile", nullptr, Ending::madeMeanwhile, "new"},
    {"an existing file, replaced", "old", Ending::commit, "new"},
    {"a new file too large to write", nullptr, Ending::tooLarge, nullptr},
    {"an existing file, too large to write", "old", Ending::tooLarge, "old"},
    {"a new file, dropped", nullptr, Ending::dropped, nullptr},
    {"a new file, the run ended by exit()", nullptr, Ending::exitCalled, nullptr},
    {"a new file, the run ended by SIGTERM", nullptr, Ending::signalled, nullptr},
};

// The child's part: write `target` through OutputFile and end as the case says.
std::string writeAndEnd(const Case& c, const std::string& dir, const std::string& target) {
  const std::string big = bigContents();
  platform::OutputFile out;
  if (!out.open(target)) return "open failed: " + out.error();
  if (!out.write(big.substr(0, 100))) return "write failed: " + out.error();
  // Refused an unnamed file, it writes under a temporary name beside the target.
  std::set<std::string> names = namesIn(dir);
  if (c.old) names.erase("out.bin");
  if (names.size() != 1 || names.begin()->rfind(".out.bin.tmp", 0) != 0)
    return "no temporary file beside the target while writing";
  switch (c.ending) {
    case Ending::commit:
    case Ending::madeMeanwhile:
      if (c.ending == Ending::madeMeanwhile) testkit::writeFile(target, "other");
      if (!out.write(big.substr(100))) return "write failed: " + out.error();
      return out.commit() ? "" : "commit failed: " + out.error();
    case Ending::tooLarge:
      out.setSizeLimit(1000);
      if (out.write(big.substr(100))) return "a write past the limit went through";
      if (out.commit()) return "a failed write was committed";
      return out.failureText("file") == "Could not write file: File too large." ? ""
                                                                                : out.failureText("file");
    case Ending::dropped:
      return "";
    case Ending::exitCalled:
      std::exit(0);
    case Ending::signalled:
      ::raise(SIGTERM);
      return "SIGTERM did not end the run";
  }
  return "";
}

TEST(OutputFileWithoutUnnamedFiles, WritesWholeFilesAndLeavesNothingBehind) {
  const std::string big = bigContents();
  const mode_t mask = ::umask(022);
  for (int error : {EOPNOTSUPP, EISDIR, EINVAL}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", refused with " + std::strerror(error));
      testkit::TempDir d;
      const std::string target = d.file("out.bin");
      if (c.old) testkit::writeFile(target, c.old);
      ChildEnd end = runRefusingUnnamedFiles(error, d.path(), [&] { return writeAndEnd(c, d.path(), target); });
      // Only the child's own report that the kernel took no filter skips: a
      // product that ended with the same status would still fail below.
      if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == kNoFilter &&
          end.complaint.rfind(kNoFilterSaid, 0) == 0) {
        ::umask(mask);
        GTEST_SKIP() << "this kernel cannot refuse unnamed files: " << end.complaint;
      }
      if (c.ending == Ending::signalled) {
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << end.complaint;
      } else {
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0)
            << "status " << end.status << ": " << end.complaint;
      }
      if (!c.after) {
        EXPECT_TRUE(namesIn(d.path()).empty());
        continue;
      }
      EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"out.bin"});
      EXPECT_EQ(testkit::readFile(target), std::string(c.after) == "new" ? big : c.after);
      struct stat st;
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      if (!c.old) {
        EXPECT_EQ(st.st_mode & 0777, 0644u);
      }
    }
  }
  ::umask(mask);
}

}  // namespace
