// What checking a run's files costs in system calls, counted by strace (calls,
// never time): dorrit looks once at each source it lists, sarnic's extract
// looks at no member's file beyond what writing that file takes, and its
// replacement at the library once before writing it, as stimhost at its log. The writer's
// own share is measured here too, as the second file of a split hex file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/e2e/SuiteCommand.h"
#include "tests/support/TestKit.h"

namespace {

using e2e::Command;

std::string stracePath() {
  for (const char* path : {"/usr/bin/strace", "/bin/strace", "/usr/local/bin/strace"})
    if (::access(path, X_OK) == 0) return path;
  return "";
}

// The calls of a run by their name.
using Calls = std::map<std::string, long>;

long statCalls(const Calls& calls) {
  long n = 0;
  for (const char* name : {"stat", "lstat", "fstat", "newfstatat", "statx", "stat64", "lstat64", "fstat64", "fstatat64"})
    if (auto at = calls.find(name); at != calls.end()) n += at->second;
  return n;
}

// All calls but the allocator's for memory, which come and go with the build
// (a sanitizer's allocator maps more), not with the work.
long allCalls(const Calls& calls) {
  long n = 0;
  for (const auto& [name, count] : calls)
    if (name != "total" && name != "mmap" && name != "munmap" && name != "mremap" && name != "brk" &&
        name != "mprotect" && name != "madvise")
      n += count;
  return n;
}

long maskCalls(const Calls& calls) {
  auto at = calls.find("rt_sigprocmask");
  return at == calls.end() ? 0 : at->second;
}

class SystemCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    fStrace = stracePath();
    if (fStrace.empty()) GTEST_SKIP() << "strace is not installed";
    const testkit::RunResult probe = testkit::run(fStrace, {"-f", "-c", "-o", fDir.file("probe"), "/bin/true"}, fDir.path());
    if (probe.status != 0) GTEST_SKIP() << "strace cannot trace a program here: " << probe.err;
    testkit::writeFile(fDir.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x7FF\n");
    for (int i = 1; i <= 2 * kModules; ++i) {
      const std::string n = std::to_string(i);
      testkit::writeFile(fDir.file("m" + n + ".asm"), "        processor mid14\ns" + n + "      code\nm" + n +
                                                          "      nop\n        global m" + n + "\n        end\n");
      Build({"brevikwin", {"m" + n + ".asm", "/o=m" + n + ".o", "/q"}});
    }
  }

  void Build(const Command& c) {
    const testkit::RunResult r = e2e::runIn(fDir, c);
    ASSERT_EQ(r.status, 0) << c.tool << r.out << r.err;
  }

  // The modules m1.o .. m<count>.o.
  static std::vector<std::string> Modules(int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back("m" + std::to_string(i) + ".o");
    return names;
  }

  // What strace, with `options`, reports in the file it returns of `c` run in
  // `folder` of the test's folder.
  std::string Trace(const std::vector<std::string>& options, const Command& c, const std::string& folder = "") {
    const std::string report = fDir.file("calls");
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-f", "-o", report, testkit::toolPath(c.tool)});
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The leak checker of a sanitizer build cannot run under a tracer.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string(sanitizer ? sanitizer : "") + (sanitizer ? ":" : "") + "detect_leaks=0";
    const testkit::RunResult r =
        testkit::run(fStrace, args, folder.empty() ? fDir.path() : fDir.file(folder),
                     {{"ASAN_OPTIONS", asan}, {"KORVID_REGISTRY", fDir.file("registry")}, {"XDG_CONFIG_HOME", fDir.path()}});
    EXPECT_EQ(r.status, 0) << c.tool << r.out << r.err;
    return testkit::readFile(report);
  }

  // The calls `c` makes, run in `folder` of the test's folder.
  Calls Count(const Command& c, const std::string& folder = "") {
    // "% time seconds usecs/call calls [errors] syscall" rows below a ruler.
    Calls calls;
    std::istringstream in(Trace({"-c"}, c, folder));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream row(line);
      std::vector<std::string> fields;
      for (std::string f; row >> f;) fields.push_back(f);
      if (fields.size() < 5 || fields[0].find_first_not_of("0123456789.") != std::string::npos) continue;
      calls[fields.back()] = std::stol(fields[3]);
    }
    return calls;
  }

  // How many status calls of `c` name the file `name`.
  long LooksAt(const Command& c, const std::string& name) {
    long looks = 0;
    std::istringstream in(Trace({"-e", "trace=%%stat"}, c));
    for (std::string line; std::getline(in, line);)
      if (line.find("\"" + name + "\"") != std::string::npos) ++looks;
    return looks;
  }

  static constexpr int kModules = 6;
  testkit::TempDir fDir;
  std::string fStrace;
};

// One look at each listed source: the one its read makes of the file opened.
TEST_F(SystemCalls, DorritLooksOnceAtEachSource) {
  for (int count : {kModules, 2 * kModules}) {
    std::vector<std::string> args = {"t.lkr"};
    for (const std::string& m : Modules(count)) args.push_back(m);
    args.insert(args.end(), {"/o", "p" + std::to_string(count) + ".out", "/q"});
    Build({"tolvane", args});
  }
  for (const char* over : {"new", "over older ones"}) {
    const long fewer = statCalls(Count({"dorrit", {"/q", "p" + std::to_string(kModules) + ".out"}}));
    const long more = statCalls(Count({"dorrit", {"/q", "p" + std::to_string(2 * kModules) + ".out"}}));
    EXPECT_EQ(more - fewer, kModules) << "outputs " << over << ": status calls for " << kModules << " sources more";
  }
}

// Per member, no more status or signal-mask calls than the writer makes for a
// file of its own: the hex file's second half, new and over an older one. In
// all, a new member's file is looked at, made, looked at once made, written,
// named and closed; one over an older file costs besides the older file opened,
// looked at and closed, its attributes listed, an ACL the folder may have
// passed on removed, and the rename.
TEST_F(SystemCalls, ExtractLooksAtNoMemberBeyondItsWriter) {
  for (int count : {kModules, 2 * kModules}) {
    std::vector<std::string> args = {"/c", "l" + std::to_string(count) + ".lib"};
    for (const std::string& m : Modules(count)) args.push_back(m);
    Build({"sarnic", args});
  }
  Build({"tolvane", {"t.lkr", "m1.o", "/o", "p.out", "/q"}});
  Build({"/bin/mkdir", {"few", "more"}});
  struct Over {
    const char* name;
    long calls;  // at most, per member
  };
  for (const Over& o : {Over{"new", 6}, Over{"over an older one", 12}}) {
    const char* over = o.name;
    const Calls whole = Count({"pellam", {"/q", "/a", "INHX8M", "p.out"}});
    const Calls split = Count({"pellam", {"/q", "/a", "INHX8S", "p.out"}});
    const Calls few = Count({"sarnic", {"/q", "/x", "../l" + std::to_string(kModules) + ".lib"}}, "few");
    const Calls more = Count({"sarnic", {"/q", "/x", "../l" + std::to_string(2 * kModules) + ".lib"}}, "more");
    const long writerStats = statCalls(split) - statCalls(whole);
    const long writerMasks = maskCalls(split) - maskCalls(whole);
    EXPECT_LE(statCalls(more) - statCalls(few), kModules * writerStats)
        << over << ": status calls for " << kModules << " members more; the writer makes " << writerStats << " a file";
    EXPECT_LE(maskCalls(more) - maskCalls(few), kModules * writerMasks)
        << over << ": signal-mask calls for " << kModules << " members more; the writer makes " << writerMasks
        << " a file";
    EXPECT_LE(allCalls(more) - allCalls(few), kModules * o.calls) << over << ": calls for " << kModules << " members more";
  }
}

// A replacement looks at the library by its name once as it checks the run's
// outputs before anything is read, and once more where it writes it.
TEST_F(SystemCalls, ReplacementLooksAtTheLibraryOnceBeforeWritingIt) {
  Build({"sarnic", {"/c", "r.lib", "m1.o"}});
  EXPECT_EQ(LooksAt({"sarnic", {"/q", "/r", "r.lib", "m2.o"}}, "r.lib"), 2);
}

// So is stimhost's SCL log, once as the outputs its options name are checked
// and once where it opens, whether it is made new or was there.
TEST_F(SystemCalls, TheSclLogIsLookedAtOnceBeforeItOpens) {
  testkit::writeFile(fDir.file("none.txt"), "");
  for (const char* log : {"made new", "there before"})
    EXPECT_EQ(LooksAt({"stimhost", {"--device", "KM535T", "--scl-log", "s.log", "--script", "none.txt", "ravelin"}},
                      "s.log"),
              2)
        << log;
}

}  // namespace
