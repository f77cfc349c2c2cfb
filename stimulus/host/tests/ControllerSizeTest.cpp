// The controller's window opens at its designed size on every start: the real
// stimhost program started many times, four at once, beside a busy loop on each
// core, each window's size read through the X server once the program has
// taken in what the window manager told it about its frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/tests/WxTestKit.h"
#include "tests/support/TestKit.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A program of our own, ended (and reaped) when this goes.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& dir) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&fPid, args[0], &actions, nullptr, args.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (fPid <= 0) return;
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  pid_t pid() const { return fPid; }

 private:
  pid_t fPid = -1;
};

class XScreen {
 public:
  XScreen() : fX(XOpenDisplay(nullptr)) {
    if (!fX) return;
    fRoot = DefaultRootWindow(fX);
    XSelectInput(fX, fRoot, SubstructureNotifyMask);
  }
  ~XScreen() {
    if (fX) XCloseDisplay(fX);
  }
  bool ok() const { return fX != nullptr; }

  // The viewable top-level windows whose title begins with `prefix`, by the
  // process that owns each.
  std::map<long, Window> windowsByPid(const std::string& prefix) {
    std::map<long, Window> found;
    collect(fRoot, prefix, found);
    return found;
  }

  // A property of `w` (0: the root window).
  bool hasProperty(Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(fX, w ? w : fRoot, XInternAtom(fX, name, False), 0, 16, False, AnyPropertyType, &type,
                                &format, &count, &after, &data);
    if (data) XFree(data);
    return rc == Success && type != None;
  }

  // The program answers the window manager's ping once it has handled every
  // event sent to it before; false when it did not within the deadline.
  bool pingAnswered(Window w, Clock::time_point deadline) {
    static long stamp = 1;
    const long mine = ++stamp;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(fX, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(fX, "_NET_WM_PING", False));
    e.xclient.data.l[1] = mine;
    e.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(fX, w, False, NoEventMask, &e);
    XFlush(fX);
    while (Clock::now() < deadline) {
      while (XPending(fX)) {
        XEvent in;
        XNextEvent(fX, &in);
        if (in.type == ClientMessage && in.xclient.window == fRoot && in.xclient.data.l[1] == mine) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::pair<int, int> size(Window w) {
    XWindowAttributes at{};
    XGetWindowAttributes(fX, w, &at);
    return {at.width, at.height};
  }

 private:
  void collect(Window parent, const std::string& prefix, std::map<long, Window>& found) {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fX, parent, &root, &up, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      XWindowAttributes at{};
      if (XFetchName(fX, children[i], &name) && name) {
        if (std::string(name).rfind(prefix, 0) == 0 && XGetWindowAttributes(fX, children[i], &at) &&
            at.map_state == IsViewable)
          found[pidOf(children[i])] = children[i];
        XFree(name);
      }
      collect(children[i], prefix, found);
    }
    if (children) XFree(children);
  }

  long pidOf(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(fX, w, XInternAtom(fX, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) == Success &&
        data && count == 1)
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
  }

  ::Display* fX = nullptr;
  Window fRoot = 0;
};

TEST(ControllerSize, EveryStartOpensAtItsSize) {
  REQUIRE_DISPLAY();
  constexpr int kStarts = 48, kAtOnce = 4;
  XScreen x;
  ASSERT_TRUE(x.ok());
  // A busy machine is where the window came up one menu bar wide.
  std::vector<std::unique_ptr<Child>> busy;
  // One busy process per core this test may run on (a run pinned to two
  // cores gets two, not one per core of the machine); each ends with the test
  // even when the step guard ends it at once.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? std::max(1, CPU_COUNT(&allowed)) : 1;
  for (int i = 0; i < cores; ++i)
    busy.push_back(std::make_unique<Child>(
        std::vector<std::string>{"/bin/sh", "-c", "while kill -0 $PPID 2>/dev/null; do :; done"}, ""));
  const bool managed = x.hasProperty(0, "_NET_SUPPORTING_WM_CHECK");
  std::vector<std::pair<int, int>> sizes;
  for (int round = 0; round < kStarts / kAtOnce; ++round) {
    std::vector<testkit::TempDir> dirs(kAtOnce);
    std::vector<std::unique_ptr<Child>> hosts;
    for (auto& dir : dirs)
      hosts.push_back(std::make_unique<Child>(
          std::vector<std::string>{"/usr/bin/env", "KORVID_REGISTRY=" + dir.file("registry"),
                                   "XDG_CONFIG_HOME=" + dir.path(), "WAYLAND_DISPLAY=",
                                   testkit::toolPath("stimhost"), "--device", "KM535T", "--scl-log", "x",
                                   "ravelin"},
          dir.path()));
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (auto& host : hosts) {
      platform::ui::wx::windowtest::noteStep("start " + std::to_string(sizes.size() + 1) + " of the controller");
      Window w = 0;
      while (!w && Clock::now() < deadline) {
        auto found = x.windowsByPid("stimhost - ");
        if (auto it = found.find(host->pid()); it != found.end()) w = it->second;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ASSERT_NE(w, 0u) << "start " << sizes.size() + 1 << ": the controller's window did not open";
      // Under a window manager the frame's size comes once the window is up;
      // the window has its size for good once the program took that in and
      // laid itself out after it (a second ping waits for that).
      while (managed && !x.hasProperty(w, "_NET_FRAME_EXTENTS") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ASSERT_TRUE(x.pingAnswered(w, deadline) && x.pingAnswered(w, deadline))
          << "start " << sizes.size() + 1 << ": the program did not answer";
      sizes.push_back(x.size(w));
    }
  }
  // The dialog's 352 dialog units are far wider than its menu bar, at any font.
  std::map<std::pair<int, int>, int> seen;
  for (auto s : sizes) ++seen[s];
  std::string all;
  for (auto& [s, n] : seen) all += " " + std::to_string(n) + "x " + std::to_string(s.first) + "x" + std::to_string(s.second);
  EXPECT_EQ(seen.size(), 1u) << "the window's sizes:" << all;
  EXPECT_GT(seen.begin()->first.first, 500) << "the window's sizes:" << all;
}

}  // namespace
