// What writing an output costs in system calls, counted by strace: in all,
// and of them one look at the file it lands on (and at a new file's folder,
// whose name the run's list keeps until the file has one, or at the old file
// once it is open), one at the file made, and no call that changes the signal
// mask or the umask. Counted as the difference between two
// runs of different lengths, so that what a program does once counts for
// nothing. A count, never a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/TestKit.h"

namespace {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

bool isMemoryCall(const std::string& name) {
  return name == "mmap" || name == "munmap" || name == "mremap" || name == "brk" || name == "mprotect" ||
         name == "madvise";
}

// The calls that write_outputs makes writing `count` outputs into `folder`,
// by name, the status calls as "status", and all but those for memory as "all"; empty with
// `why` where strace cannot count them here.
std::map<std::string, int> callsWriting(const testkit::TempDir& dir, const std::string& folder, int count,
                                        std::string& why) {
  const std::string log = dir.file("calls.txt");
  // A sanitizer's leak check does not run under a tracer; the count needs none.
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string options = std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0";
  const testkit::RunResult r = testkit::run(
      findProgram("strace"),
      {"-qq", "-o", log, testkit::testProgramPath("write_outputs"), folder,
       std::to_string(count)},
      dir.path(), {{"ASAN_OPTIONS", options}});
  if (r.status != 0) {
    why = "write_outputs failed under strace: " + r.out + r.err;
    return {};
  }
  std::map<std::string, int> calls;
  static const std::regex kCall(R"(^([a-z0-9_]+)\()");
  std::stringstream lines(testkit::readFile(log));
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, kCall)) continue;
    const std::string name = m[1];
    ++calls[name.find("stat") != std::string::npos ? "status" : name];
    // The allocator's calls for memory come and go with the build (a
    // sanitizer's allocator maps more), not with the writer.
    if (!isMemoryCall(name)) ++calls["all"];
  }
  return calls;
}

struct Cost {
  const char* name;
  bool existing;  // the outputs replace files of their names
  int statusCalls;  // at most, per output
  int allCalls;  // at most, per output
};

const Cost kCosts[] = {
    // The name, the folder, the file made. In all: the folder opened, the name
    // looked at, the folder's status, the file made, its status, the write,
    // the link that names it, two closes.
    {"new files", false, 3, 9},
    // The old file looked at, then opened; the file made. In all: the folder
    // opened, the look, the old file opened, its status, the file made, its
    // status, the old file's attributes listed, an ACL the folder may have
    // passed on removed, the old file closed, the write, the link beside the
    // target, the close, the rename, the folder closed.
    {"replacements", true, 3, 14},
};

TEST(OutputCost, EachOutputLooksOnceAtEachFile) {
  if (findProgram("strace").empty()) GTEST_SKIP() << "no strace on this machine to count system calls";
  // Whether strace may trace here at all (a container may forbid it) is
  // asked of a program that cannot fail; a failure of the writer is a failure.
  const testkit::RunResult probe = testkit::run(findProgram("strace"), {"-qq", "-o", "/dev/null", "true"}, "/");
  if (probe.status != 0) GTEST_SKIP() << "strace cannot trace a program here: " << probe.err;
  constexpr int kShort = 10, kLong = 30;
  for (const Cost& cost : kCosts) {
    std::map<int, std::map<std::string, int>> byLength;
    for (int length : {kShort, kLong}) {
      testkit::TempDir dir;
      const std::string folder = dir.file("out");
      ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
      if (cost.existing)
        for (int i = 1; i <= length; ++i) testkit::writeFile(folder + "/o" + std::to_string(i) + ".bin", "old");
      std::string why;
      byLength[length] = callsWriting(dir, folder, length, why);
      ASSERT_TRUE(why.empty()) << why;
    }
    const auto perOutput = [&](const std::string& group) {
      return double(byLength[kLong][group] - byLength[kShort][group]) / (kLong - kShort);
    };
    EXPECT_LE(perOutput("status"), cost.statusCalls) << cost.name;
    EXPECT_LE(perOutput("all"), cost.allCalls) << cost.name;
    EXPECT_EQ(perOutput("rt_sigprocmask"), 0) << cost.name;
    EXPECT_EQ(byLength[kLong]["umask"], 0) << cost.name;
  }
}

}  // namespace
