// The program stimhost itself under a private X server: a window asked for on
// the command line comes from its window module, and writes its SCL log as
// the log grows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/tests/XWindows.h"
#include "tests/support/TestKit.h"

extern char** environ;

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;

// `stimhost quillet` opens the workbook in the host's frame, and closing the
// frame ends the program with 0.
TEST(HostProgram, OpensTheWorkbookWindow) {
  REQUIRE_DISPLAY();
  testkit::TempDir dir;
  testkit::RunResult result;
  EXPECT_TRUE(pwx::windowtest::closeProgramWindow(
      [&] {
        result = testkit::run("/usr/bin/timeout",
                              {"120", testkit::toolPath("stimhost"), "--device", "KM535T", "quillet"},
                              dir.path(),
                              {{"KORVID_REGISTRY", dir.file("registry")},
                               {"XDG_CONFIG_HOME", dir.path()},
                               {"WAYLAND_DISPLAY", ""}});
      },
      "stimhost - SCL Workbook", shotPath("stimhost-program.png")))
      << "the host's frame did not open";
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

// The SCL log of a window run grows while the window is open: the scenario
// the project keeps attaches its SCL file as the window opens, and that entry
// is in the log's file while the program runs, and still after kill -9.
TEST(HostProgram, TheSclLogGrowsWhileTheWindowIsOpen) {
  REQUIRE_DISPLAY();
  testkit::TempDir dir;
  const std::map<std::string, std::string> env = {
      {"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}, {"WAYLAND_DISPLAY", ""}};
  std::filesystem::copy_file(testkit::sourcePath("examples/blink/buttons.sti"), dir.file("buttons.sti"));
  std::filesystem::create_directory(dir.file("project"));
  testkit::writeFile(dir.file("keep.txt"), "save-project\n");
  const testkit::RunResult kept =
      testkit::run(testkit::toolPath("stimhost"), {"--device", "KM535T", "--project", "project", "--import",
                                                   "buttons.sti", "--script", "keep.txt", "ravelin"},
                   dir.path(), env);
  ASSERT_EQ(0, kept.status) << kept.err;

  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  const std::vector<std::string> argv = {testkit::toolPath("stimhost"), "--device", "KM535T", "--project", "project",
                                         "--scl-log", "window.log", "ravelin"};
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(0, posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ));
  posix_spawn_file_actions_destroy(&actions);
  // Killed on every way out of the test.
  struct Killed {
    pid_t pid;
    int status = 0;
    bool reaped = false;
    int kill() {
      if (!reaped) ::kill(pid, SIGKILL), ::waitpid(pid, &status, 0), reaped = true;
      return status;
    }
    ~Killed() { kill(); }
  } child{pid};

  const std::string attached = "AttachSCL buttons.scl\n";
  // Within the test kit's own guard of a minute without progress.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  std::string log;
  while (log.find(attached) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log = testkit::readFile(dir.file("window.log"));
  }
  ASSERT_EQ(0, ::waitpid(pid, nullptr, WNOHANG)) << "the window was to be open still";
  EXPECT_EQ(attached, log);
  const int status = child.kill();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(attached, testkit::readFile(dir.file("window.log")));
}

}  // namespace
