// What the toolkit of this process is doing, asked of GTK directly: whether
// the input sent so far has been handled, and what one of our top-level
// windows shows (the file dialog's entry is GTK's own, out of wxWidgets' sight).
#pragma once

#include <string>
#include <vector>

class wxWindow;

namespace platform::ui::wx::windowtest {

// True when the X server has handed this program every event that the input
// sent so far caused, and the toolkit has dispatched them all.
bool inputHandled();

// A top-level window of this process, found by its X window.
struct TopWindowState {
  bool shown = false;         // mapped on the screen
  bool active = false;        // it has the keyboard
  bool modal = false;         // it takes the keys that reach any window of ours
  bool busy = false;          // its pointer shows it busy (a file dialog looking a name up)
  std::string focusKind;      // the toolkit's type of its focused control ("GtkEntry"), "" for none
  std::string entryText;      // the focused control's text when it is an entry
};
TopWindowState topWindowState(unsigned long xWindow);

// Shows the row of the completions listed under the focused entry of the
// window chosen whose text is `text` (a file dialog lists whole paths), as a
// pointer resting on it does; false when no such row is shown.
bool chooseCompletion(unsigned long xWindow, const std::string& text);

// The X windows of our top-level windows titled `title` that the X server
// shows, known to the toolkit without asking the server: a test may look
// for them every few milliseconds on a busy machine.
std::vector<unsigned long> shownWindowsTitled(const std::string& title);

// Two clicks closer than this in time (milliseconds) and on the screen
// (pixels) are one double click to the toolkit.
struct DoubleClickLimits {
  int ms = 400;
  int distance = 5;
};
DoubleClickLimits doubleClickLimits();

// True when one of this program's top-level windows has the keyboard.
bool keyboardHere();

// The X window of the shown top-level window of ours that keys are meant for:
// a modal one when one is shown, else the last shown; 0 when none is.
unsigned long windowForKeys();

// Where the keys stand, for a test's message: which control of the window of
// `w` has the focus, whether that window is active and the control acts on keys
// (a control whose window is not active gets the keys the server hands its
// window, and the toolkit's own controls ignore them), and the X window that
// has the input focus.
std::string keyboardReport(wxWindow* w);

}  // namespace platform::ui::wx::windowtest
