// Keeps a window test from hanging. Every step of real input is noted; a test
// that makes no step for kStepSeconds ends its program with the step it was
// stuck after, and a modal window still open kModalSeconds after the last step
// (a step that went wrong left it there) fails the test and is closed, first
// with Escape as a person closes it, then by force. The test kit's main()
// starts the guard for every window test program.
#pragma once

#include <string>
#include <vector>

namespace platform::ui::wx::windowtest {

inline constexpr int kStepSeconds = 60;
inline constexpr int kModalSeconds = 10;

// Records `what` as the step being taken now and gives the test another
// kStepSeconds.
void noteStep(const std::string& what);
// The step noted last ("" before the first of a test).
std::string lastStep();

// A modal window shown during the current test: its title, and a message
// box's text.
struct ShownWindow {
  std::string title;
  std::string message;
};
const std::vector<ShownWindow>& modalWindowsShown();

// Starts the guard once the toolkit runs; stops it again.
void startStepGuard();
void stopStepGuard();

}  // namespace platform::ui::wx::windowtest
