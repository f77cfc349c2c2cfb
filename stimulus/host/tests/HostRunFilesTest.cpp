// The files of a stimhost run, through the real program: the SCL log grows as
// rows fire.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestKit.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class HostRunFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // p.cof: an executable, the program's symbols.
    testkit::writeFile(fDir.file("prog.asm"), "        processor mid14\nprog    code\nstart   nop\n        end\n");
    testkit::writeFile(fDir.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x7FF\n");
    ASSERT_EQ(0, run("brevikwin", {"prog.asm", "/o=prog.o", "/q"}).status);
    ASSERT_EQ(0, run("tolvane", {"t.lkr", "prog.o", "/o", "p.cof"}).status);
    for (const char* built : {"prog.asm", "prog.o", "t.lkr", "prog.ERR", "prog.LST"}) fs::remove(fDir.file(built));
    fs::copy_file(testkit::sourcePath("examples/blink/blink.sbs"), fDir.file("blink.sbs"));
    fs::copy_file(testkit::sourcePath("examples/blink/buttons.sti"), fDir.file("buttons.sti"));
  }
  testkit::RunResult run(const std::string& tool, const std::vector<std::string>& args) {
    return testkit::run(testkit::toolPath(tool), args, fDir.path(), environment());
  }
  testkit::RunResult stimhost(std::vector<std::string> args) {
    args.insert(args.begin(), {"--device", "KM535T"});
    return run("stimhost", args);
  }
  std::map<std::string, std::string> environment() {
    return {{"KORVID_REGISTRY", fDir.file("registry")}, {"XDG_CONFIG_HOME", fDir.path()},
            {"SOURCE_DATE_EPOCH", "1700000000"}, {"TZ", "UTC"}};
  }
  testkit::TempDir fDir;
};

// A program of the test's own, its standard error a pipe that nothing reads
// until it has filled: the program waits there, still running, for as long as
// the test likes. Killed (and reaped) when this goes, unless reaped before.
class StalledChild {
 public:
  StalledChild(const std::vector<std::string>& argv, const std::string& dir) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (posix_spawn(&fPid, args[0], &actions, nullptr, args.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fStderr = fds[0];
  }
  ~StalledChild() {
    if (fPid > 0) kill();
    if (fStderr >= 0) ::close(fStderr);
  }
  StalledChild(const StalledChild&) = delete;
  StalledChild& operator=(const StalledChild&) = delete;
  bool running() const { return fPid > 0 && ::waitpid(fPid, nullptr, WNOHANG) == 0; }
  // Killed outright; true when it was still running to be killed.
  bool kill() {
    ::kill(fPid, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(fPid, &status, 0) == fPid;
    fPid = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t fPid = -1;
  int fStderr = -1;
};

// The SCL log as it grows: each entry is in the file once it is logged, while
// the run goes on, and a run killed outright leaves all it logged. The run
// fires a row, then asks questions whose lines fill its standard error until
// it waits there.
TEST_F(HostRunFiles, TheSclLogHoldsEachEntryOnceLogged) {
  std::string script = "cell 262 1 1 RB0\npick 262 1 2 Toggle\nclickcell 262 1 0\n";
  for (int i = 0; i < 2000; ++i) script += "mode 1\n";
  testkit::writeFile(fDir.file("fire.txt"), script);
  std::vector<std::string> argv = {testkit::toolPath("stimhost"), "--device", "KM535T", "--scl-log", "fired.log",
                                   "--script", "fire.txt", "ravelin"};
  for (const auto& [name, value] : environment()) setenv(name.c_str(), value.c_str(), 1);
  StalledChild child(argv, fDir.path());
  const std::string fired = "RB0 <= not RB0;";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string log;
  while (log.find("end testbench;\r\n\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log = testkit::readFile(fDir.file("fired.log"));
  }
  ASSERT_TRUE(child.running()) << "the run was to wait with its standard error full";
  EXPECT_NE(std::string::npos, log.find(fired)) << log;
  EXPECT_EQ(0u, log.find("AppendSCL\ntestbench for \"km535t\" is\r\n")) << log;
  ASSERT_TRUE(child.kill());
  EXPECT_EQ(log, testkit::readFile(fDir.file("fired.log")));
}

}  // namespace
