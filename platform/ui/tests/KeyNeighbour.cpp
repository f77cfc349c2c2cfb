// keyneighbour KEYTYPER TITLE KEY...: another program on the display, which a
// person turns to while ours is busy. Once a window titled TITLE has shown
// and gone, it shows a window of its own, activated as a click does, tries
// whether it can take the keyboard, and has KEYTYPER type KEY... into it
// (100 ms apart). It prints "grab: free" or "grab: held", then "keys: "
// and the characters that reached its window, and exits 0; 1 when a step
// did not come within its deadline.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/tests/XWindows.h"

namespace {

using platform::ui::wx::windowtest::XWindows;

// Runs the typer with the keys, 100 ms apart, and waits for it.
bool typed(const char* typer, char** keys, int count) {
  std::vector<char*> args = {const_cast<char*>(typer), const_cast<char*>("100")};
  args.insert(args.end(), keys, keys + count);
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(typer, args.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The characters of the key presses that reached `window`, until `count` did
// or none came for two seconds.
std::string keysReaching(Display* display, Window window, int count) {
  std::string keys;
  const int fd = ConnectionNumber(display);
  while (static_cast<int>(keys.size()) < count) {
    if (!XPending(display)) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(fd, &ready);
      timeval wait{2, 0};
      if (select(fd + 1, &ready, nullptr, nullptr, &wait) <= 0) break;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != KeyPress || e.xkey.window != window) continue;
    char text[8] = {};
    if (XLookupString(&e.xkey, text, sizeof text - 1, nullptr, nullptr) > 0) keys += text;
  }
  return keys;
}

// Windows of other programs come and go while they are looked at.
int ignored(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: keyneighbour KEYTYPER TITLE KEY...\n");
    return 2;
  }
  XSetErrorHandler(ignored);
  XWindows x;
  Display* display = XOpenDisplay(nullptr);
  if (!x.ok() || !display) {
    std::fprintf(stderr, "keyneighbour: no X server\n");
    return 1;
  }
  if (!x.waitForTitle(argv[2], 60) || !x.waitUntilGone(argv[2], 60)) {
    std::fprintf(stderr, "keyneighbour: no window titled \"%s\" came and went\n", argv[2]);
    return 1;
  }
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 240, 120, 0, 0, 0xffffff);
  XStoreName(display, window, "keyneighbour");
  XWMHints hints{};
  hints.flags = InputHint;
  hints.input = True;
  XSetWMHints(display, window, &hints);
  XSelectInput(display, window, KeyPressMask);
  XMapWindow(display, window);
  XSync(display, False);
  x.activate(window);
  if (!x.waitForKeyboard(window, 10)) {
    std::fprintf(stderr, "keyneighbour: the window manager gave it no keyboard\n");
    return 1;
  }
  const bool free = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  if (free) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  if (!typed(argv[1], argv + 3, argc - 3)) {
    std::fprintf(stderr, "keyneighbour: the typer failed\n");
    return 1;
  }
  std::printf("grab: %s\nkeys: %s\n", free ? "free" : "held", keysReaching(display, window, argc - 3).c_str());
  XCloseDisplay(display);
  return 0;
}
