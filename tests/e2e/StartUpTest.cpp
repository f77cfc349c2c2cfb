// What starting a console tool costs in memory, as a count: the page faults of
// a run that only prints the tool's usage, beside those of a program that only
// prints a line. Every fault is a page the process touched; memory that a tool
// writes before main, on every run, shows here whatever the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/TestKit.h"

namespace {

// The minor page faults of one run of `program` without arguments, its output
// thrown away; -1 where it did not end before the deadline.
long faultsOfRun(const std::string& program) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + testkit::kDefaultDeadline;
  for (;;) {
    int status = 0;
    struct rusage usage {};
    const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) return usage.ru_minflt;
    if (ended < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The fewest faults of a few runs: a run may take a few more where the pages
// of its file happen to fall.
long fewestFaults(const std::string& program) {
  long fewest = -1;
  for (int run = 0; run < 5; ++run) {
    const long faults = faultsOfRun(program);
    if (faults < 0) return -1;
    fewest = fewest < 0 ? faults : std::min(fewest, faults);
  }
  return fewest;
}

// A tool touches its own code and tables for its usage: up to two dozen pages
// more than the idle program, in a build without optimisation too. The margin
// leaves room to grow, and none for a table of dozens of pages written on
// every run.
constexpr long kMarginPages = 40;

class StartUp : public ::testing::TestWithParam<const char*> {};

TEST_P(StartUp, TouchesLittleMoreThanAProgramThatDoesNothing) {
  const long idle = fewestFaults(testkit::testProgramPath("idle"));
  ASSERT_GT(idle, 0) << "the idle program did not run";
  const long tool = fewestFaults(testkit::toolPath(GetParam()));
  ASSERT_GT(tool, 0) << GetParam() << " did not end";
  EXPECT_LE(tool, idle + kMarginPages) << GetParam() << " took " << tool << " page faults to start, the idle program "
                                       << idle;
}

INSTANTIATE_TEST_SUITE_P(ConsoleTools, StartUp,
                         ::testing::Values("brevikwin", "tolvane", "sarnic", "pellam", "dorrit"));

}  // namespace
