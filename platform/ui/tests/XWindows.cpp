/*
 * Works the X server through its own Xlib connection, opened in the constructor and used by every
 * method, from outside the program under test. Lookups walk the whole window tree from the root
 * and match the titles of viewable windows; the wait methods repeat these lookups every 10 ms
 * until a deadline. Pictures are read back pixel by pixel into a wxImage. Closing and activation
 * are client messages, as a window manager or a pager sends them. closeProgramWindow combines
 * these: the program runs on a thread while this thread finds its window, takes its picture and
 * closes it.
 */
#include "platform/ui/tests/XWindows.h"

#include <wx/image.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::ui::wx::windowtest {

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

// A client message of `type` about `window`, sent to `to`: how a window manager
// is asked to act and a window is asked to close.
void SendMessage(Display* display, Window to, Window window, const char* type, long first, long mask) {
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = XInternAtom(display, type, False);
  // Format 32 makes data.l an array of longs; data.l[1] carries the timestamp.
  message.xclient.format = 32;
  message.xclient.data.l[0] = first;
  message.xclient.data.l[1] = CurrentTime;
  // With propagation off and an empty mask, X delivers the event to the client that made `to`;
  // with a mask, it goes to clients selecting those events on `to`.
  XSendEvent(display, to, False, mask, &message);
  XFlush(display);
}

// The shown windows under `parent` whose title matches, in tree order; stops at
// the first unless `all`.
void FindIn(Display* display, Window parent, const std::string& title, bool prefix, bool all,
            std::vector<Window>& found) {
  Window root, parentOut, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return;
  // The search is depth first: a window comes before its descendants, and they come before its
  // later siblings. Without `all`, `found` stops the loop at every level once it holds one window.
  for (unsigned i = 0; i < count && (all || found.empty()); ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      XWindowAttributes at;
      bool named = prefix ? std::string(name).rfind(title, 0) == 0 : title == name;
      // IsViewable needs the window and all its ancestors mapped, so hidden or closing windows are
      // skipped.
      if (named && XGetWindowAttributes(display, children[i], &at) && at.map_state == IsViewable)
        found.push_back(children[i]);
      XFree(name);
    }
    // The search goes on below a matching window too, so with `all` a titled child is also
    // collected.
    FindIn(display, children[i], title, prefix, all, found);
  }
  if (children) XFree(children);
}

}  // namespace

XWindows::XWindows() : fDisplay(XOpenDisplay(nullptr)) {}

XWindows::~XWindows() {
  if (fDisplay) XCloseDisplay(Dpy(fDisplay));
}

unsigned long XWindows::findByTitle(const std::string& title, bool prefix) {
  std::vector<Window> found;
  // X never uses 0 as a window id, so 0 stands for none.
  FindIn(Dpy(fDisplay), DefaultRootWindow(Dpy(fDisplay)), title, prefix, false, found);
  return found.empty() ? 0 : found.front();
}

std::vector<unsigned long> XWindows::allByTitle(const std::string& title) {
  std::vector<Window> found;
  FindIn(Dpy(fDisplay), DefaultRootWindow(Dpy(fDisplay)), title, false, true, found);
  return {found.begin(), found.end()};
}

unsigned long XWindows::waitForTitle(const std::string& title, int seconds, bool prefix) {
  unsigned long window = 0;
  // The loop makes seconds * 100 tries 10 ms apart: for 5 seconds, up to 500 lookups. With 0
  // seconds it makes none and returns 0.
  for (int i = 0; i < seconds * 100 && !window; ++i) {
    window = findByTitle(title, prefix);
    if (!window) wxMilliSleep(10);
  }
  return window;
}

bool XWindows::waitUntilGone(const std::string& title, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (!findByTitle(title)) return true;
    wxMilliSleep(10);
  }
  // One last look after the loop, so 0 seconds still checks once.
  return !findByTitle(title);
}

namespace {

// The window's picture, not OK when it cannot be taken.
wxImage Picture(Display* display, Window window) {
  XWindowAttributes at;
  if (!XGetWindowAttributes(display, window, &at)) return {};
  XImage* image =
      XGetImage(display, window, 0, 0, unsigned(at.width), unsigned(at.height), AllPlanes, ZPixmap);
  if (!image) return {};
  wxImage out(at.width, at.height);
  for (int y = 0; y < at.height; ++y)
    for (int x = 0; x < at.width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      // Red is read from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, as a 24-bit
      // TrueColor visual lays them out: 0x336699 becomes (0x33, 0x66, 0x99).
      out.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }
  XDestroyImage(image);
  return out;
}

bool OneColour(const wxImage& image) {
  const unsigned char* data = image.GetData();
  const size_t bytes = size_t(3) * image.GetWidth() * image.GetHeight();
  // Byte i % 3 is the same channel of the first pixel, so each byte is checked against it. An
  // empty or one-pixel image counts as one colour.
  for (size_t i = 3; i < bytes; ++i)
    if (data[i] != data[i % 3]) return false;
  return true;
}

bool SamePicture(const wxImage& a, const wxImage& b) {
  // The sizes are compared first, so b holds as many bytes as a.
  return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

}  // namespace

bool XWindows::savePicture(unsigned long window, const std::string& pngPath) {
  wxImage out = Picture(Dpy(fDisplay), window);
  return out.IsOk() && out.SaveFile(wxString::FromUTF8(pngPath.c_str()), wxBITMAP_TYPE_PNG);
}

bool XWindows::waitForPaint(unsigned long window, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  wxImage before = Picture(Dpy(fDisplay), window);
  while (std::chrono::steady_clock::now() < end) {
    wxMilliSleep(50);
    wxImage now = Picture(Dpy(fDisplay), window);
    if (!now.IsOk()) return false;
    // Painted means two looks 50 ms apart that match and are not blank. A window that goes away
    // makes `now` not OK and ends the wait at once.
    if (!OneColour(now) && SamePicture(before, now)) return true;
    before = now;
  }
  return false;
}

void XWindows::askToClose(unsigned long window) {
  Display* display = Dpy(fDisplay);
  // The delete atom in data.l[0] is the close request that a window manager's close button sends
  // under the WM_PROTOCOLS convention.
  SendMessage(display, window, window, "WM_PROTOCOLS", long(XInternAtom(display, "WM_DELETE_WINDOW", False)),
              NoEventMask);
}

bool XWindows::windowManager() {
  Display* display = Dpy(fDisplay);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  // Only the first long of the root's check property is read; any value there counts, and the
  // buffer is freed either way.
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success &&
                     count > 0;
  if (data) XFree(data);
  return found;
}

void XWindows::pointAt(unsigned long window) {
  Display* display = Dpy(fDisplay);
  XWindowAttributes at;
  if (!XGetWindowAttributes(display, window, &at)) return;
  // A source window of 0 moves the pointer wherever it is, to coordinates within `window`.
  XWarpPointer(display, 0, window, 0, 0, 0, 0, at.width / 2, at.height / 2);
  XFlush(display);
}

namespace {

bool Within(Display* display, Window inner, Window outer) {
  // The walk climbs parents until it reaches `outer`; reaching the root first means `inner` is not
  // inside it.
  while (inner && inner != outer) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, inner, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (inner == root) return false;
    inner = parent;
  }
  return inner == outer;
}

// The window that key presses reach now.
bool TakesKeys(Display* display, Window window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  // A real focus window decides by ancestry. With PointerRoot or the root as focus, keys go to the
  // window under the pointer, so the pointer's position in `window`'s coordinates must lie within
  // its size.
  if (focus != PointerRoot && focus != DefaultRootWindow(display)) return Within(display, focus, window);
  Window root, child;
  int rootX, rootY, x, y;
  unsigned mask;
  XWindowAttributes at;
  return XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &mask) &&
         XGetWindowAttributes(display, window, &at) && x >= 0 && y >= 0 && x < at.width && y < at.height;
}

}  // namespace

bool XWindows::waitForKeyboard(unsigned long window, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (TakesKeys(Dpy(fDisplay), window)) return true;
    wxMilliSleep(10);
  }
  // One last check after the loop, so 0 seconds still looks once.
  return TakesKeys(Dpy(fDisplay), window);
}

void XWindows::activate(unsigned long window) {
  // With no window manager to ask, the keyboard is given directly.
  if (!windowManager()) {
    focus(window);
    return;
  }
  Display* display = Dpy(fDisplay);
  // 2: asked for by the person (a pager's source), not by the program.
  SendMessage(display, DefaultRootWindow(display), window, "_NET_ACTIVE_WINDOW", 2,
              SubstructureRedirectMask | SubstructureNotifyMask);
}

void XWindows::focus(unsigned long window) {
  // The server refuses the focus to a window not on the screen (one closing).
  XWindowAttributes at;
  if (!XGetWindowAttributes(Dpy(fDisplay), window, &at) || at.map_state != IsViewable) return;
  // If this window goes away, the focus falls back to pointer-root mode, which TakesKeys also
  // handles.
  XSetInputFocus(Dpy(fDisplay), window, RevertToPointerRoot, CurrentTime);
  XFlush(Dpy(fDisplay));
}

bool closeProgramWindow(const std::function<void()>& program, const std::string& title,
                        const std::string& shot) {
  std::thread running(program);
  XWindows x;
  // Without a connection there is no window to look for; the join below still waits for the
  // program.
  const unsigned long window = x.ok() ? x.waitForTitle(title, 30) : 0;
  bool pictured = false;
  if (window) {
    pictured = x.waitForPaint(window, 10) && x.savePicture(window, shot);
    // The close request is sent even when the picture failed, so that the program ends and the
    // join returns. If the window never came, the join waits for the program to end by itself.
    x.askToClose(window);
  }
  running.join();
  return pictured;
}

}  // namespace platform::ui::wx::windowtest
