// The X server as another program sees it: find a window by its title, take its
// picture, and ask it to close as a window manager's close button does.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform::ui::wx::windowtest {

class XWindows {
 public:
  XWindows();
  ~XWindows();
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;
  bool ok() const { return fDisplay != nullptr; }

  // A window on the screen with this title (or, with `prefix`, a title that
  // begins with it); 0 when there is none.
  unsigned long findByTitle(const std::string& title, bool prefix = false);
  // Every window on the screen with exactly this title.
  std::vector<unsigned long> allByTitle(const std::string& title);
  // The same, waiting up to `seconds` for the window to appear.
  unsigned long waitForTitle(const std::string& title, int seconds, bool prefix = false);
  // Waits up to `seconds` until no window on the screen has this title.
  bool waitUntilGone(const std::string& title, int seconds);
  bool savePicture(unsigned long window, const std::string& pngPath);
  // Waits up to `seconds` until the window shows a painted picture (not one
  // colour) that stays the same from one look to the next; false when it never does.
  bool waitForPaint(unsigned long window, int seconds);
  void askToClose(unsigned long window);
  // True when a window manager runs on the screen (it set its check window).
  bool windowManager();
  // Puts the pointer on the window's middle: without a window manager the
  // keyboard goes to the window under the pointer.
  void pointAt(unsigned long window);
  // Waits up to `seconds` until the keyboard goes to the window: the window
  // manager focused it, or (on a bare server) the pointer is over it.
  bool waitForKeyboard(unsigned long window, int seconds);
  // Activates the window as a person's click on it does: through the window
  // manager when one runs, else by giving it the keyboard.
  void activate(unsigned long window);
  // Gives the window the keyboard, as a window manager does on a click: the
  // pointer alone does not once a window took the focus for itself.
  void focus(unsigned long window);

 private:
  void* fDisplay = nullptr;
};

// Runs `program` (which starts a real program and waits for its end) on a thread
// of its own while the X server is watched for its window titled `title`: when
// it comes, its picture goes to `shot` and it is asked to close. Returns once
// `program` has; false when the window never came (within 30 seconds) or its
// picture could not be taken.
bool closeProgramWindow(const std::function<void()>& program, const std::string& title,
                        const std::string& shot);

}  // namespace platform::ui::wx::windowtest
