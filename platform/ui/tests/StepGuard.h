// Keeps a window test from hanging. Every step of real input is noted; a test
// that makes no step for kStepSeconds ends its program with the step it was
// stuck after, and a modal window still open kModalSeconds after the last step
// (a step that went wrong left it there) fails the test and is closed, first
// with Escape as a person closes it, then by force. The test kit's main()
// starts the guard for every window test program.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class wxDialog;

namespace platform::ui::wx::windowtest {

inline constexpr int kStepSeconds = 60;
inline constexpr int kModalSeconds = 10;

// Records `what` as the step being taken now and gives the test another
// kStepSeconds.
void noteStep(const std::string& what);
// The step noted last ("" before the first of a test).
std::string lastStep();
// When that step was taken.
std::chrono::steady_clock::time_point lastStepTime();

// A modal window shown during the current test: its title, and a message
// box's text.
struct ShownWindow {
  std::string title;
  std::string message;
};
const std::vector<ShownWindow>& modalWindowsShown();

// Closes a modal window that stays open, one try per call: Escape to it, as a
// person closes a box; then its No (Alt+N), the window manager's close, its
// default button (Return); from the fifth try the dialog's end by force. Made when the window opens: its
// title may be that of a window already on the screen (the frame under a box).
// A window under another modal window, or one already ended, gets no try.
class ModalCloser {
 public:
  explicit ModalCloser(wxDialog* dialog);
  void tryToClose();
  wxDialog* dialog() const { return fDialog; }

 private:
  unsigned long window();  // the window on the screen, 0 when not found
  wxDialog* fDialog;
  std::vector<unsigned long> fBefore;
  int fTries = 0;
  int fWaited = 0;
};

// Starts the guard once the toolkit runs; stops it again.
void startStepGuard();
void stopStepGuard();

}  // namespace platform::ui::wx::windowtest
