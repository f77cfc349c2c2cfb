// Keys a quick hand types while the keyboard changes hands: behind Return on
// a file dialog's name, and as a modal window opens or goes. Every event of
// the process passes one gate on its way to the toolkit; the rules of what
// waits, until when, and where each key then acts are KeyHold's
// (platform/ui/KeyHold.h). This file tells the hold what the toolkit shows:
// a Return on a file dialog's name (the accept button made available, the
// completion the pointer rests on dropped), a box shown over it and its
// answer, a modal window mapped or going, the dialogs at rest (the main loop
// idle, no button of theirs being pressed, their pointer not busy). As a
// modal window goes under a window manager, the window behind takes the
// focus from the X server before the going one leaves the screen, so that
// no key typed meanwhile reaches the screen or the manager's frame; the
// keyboard is never grabbed. No clock decides where a key goes, only the
// pace they go at and how long a hold may last.
#pragma once

#include <wx/window.h>

namespace platform::ui::wx::gtk {

// Has every event of the process pass the gate; called once the toolkit runs.
// wxWidgets puts the toolkit's own handler back after each Yield: the gate
// takes its place again before the next event.
bool passEventsThroughKeyGate();

// Makes `dialog` a file dialog whose Return on the name, typed a moment
// before, accepts it (a row of its completions counts only when reached with
// the arrows), the keys typed after it acting once its outcome shows.
bool returnTakesTypedName(wxWindow* dialog);

// True while keys wait at the gate, a file dialog answers its Return or the
// keyboard changes hands.
bool keysHeld();

// Hands the keyboard to the window behind the modal window `dialog`, which has
// just closed: asked of the window manager with the time of the event that
// closed it (the keyboard would otherwise go nowhere until the manager gives
// it on), and the keys on their way to `dialog` act there, in their place.
void keyboardToWindowBehind(wxWindow* dialog);

// The modal window `dialog` is about to close: where it has the keyboard, the
// window behind it gets it now, and the keys wait until a window of ours has
// it again (a second at most), so that no key typed as it goes is lost
// between the two (with a window manager; without one the keyboard follows
// the pointer).
void keyboardBehindBeforeClosing(wxWindow* dialog);

// A modal window (`Dialog`: wxDialog or one made from it) that gives the
// keyboard to the window behind it as it closes.
template <class Dialog>
class KeyboardBehindOnClose : public Dialog {
 public:
  using Dialog::Dialog;
  void EndModal(int code) override {
    keyboardBehindBeforeClosing(this);
    Dialog::EndModal(code);
    keyboardToWindowBehind(this);
  }
};

}  // namespace platform::ui::wx::gtk
