// Keys a quick hand types while the keyboard changes hands: behind Return on
// a file dialog's name, and as a box closes. Every event of the process passes
// one gate on its way to the toolkit. A key goes on at once, unless a file
// dialog is still answering the Return on its name (the keys typed meanwhile
// would reach its file list and search and stop it) or keys typed before it
// still wait: then it waits in the one queue, in the order typed. Once the
// dialog's outcome shows, the keys go on at the pace they were typed: to the
// window behind it when it is gone, to the dialog itself when it stays (a
// folder opened, or nothing changed) and to the box it shows (a question, an
// error). The toolkit tells when the dialog is done with the Return: it is
// gone, or shows a box or another folder, or it has handled the key and is at
// rest (the main loop idle, no button of it being pressed, its pointer not
// busy). A key given to such a box is waited for in the same way. An Escape
// typed while the dialog shows it is busy reaches it at once. As a modal
// window closes under a window manager, the window behind it holds the
// keyboard, so that the X server sends no key typed meanwhile to a window
// that is not ours, and the keys wait until a window of ours has the
// keyboard again. No clock decides where a key goes, only the pace
// they go at. A key whose window has gone meanwhile (the box its key before
// answered) goes to the window behind that one, and a key for a window under
// a modal one to the modal one.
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
// keyboard changes hands. Only asks: the hold stays as it was.
bool keysHeld();

// Hands the keyboard to the window behind the modal window `dialog`, which has
// just closed: asked of the window manager with the time of the event that
// closed it (the keyboard would otherwise go nowhere until the manager gives
// it on), and the keys on their way to `dialog` act there, in their place.
void keyboardToWindowBehind(wxWindow* dialog);

// The modal window `dialog` is about to close: where it has the keyboard, the
// window behind it gets it now, and holds the keyboard until a window of ours
// has it again (a second at most), so that no key typed as it goes is lost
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
