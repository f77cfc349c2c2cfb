// The rules that keep the keys a quick hand types in order while the keyboard
// changes hands: as a modal window opens or goes, and behind the Return on a
// file dialog's name until its outcome shows. A back end tells the hold what
// happens (a key comes, a window opens or goes, a Return on a name, a box's
// answer), says how its windows stand when asked (KeyHold::Windows), and
// hands the keys on as the hold releases them:
//
//   if (!hold.typed(key, now)) deliver(key);      // else it waits its turn
//   ...
//   while (auto key = hold.next(now, after)) ...   // at the pace typed
//
// A key waits while a hold lasts or keys typed before it still wait, except
// an Escape typed while a file dialog shows it is busy with the Return: it
// reaches the dialog at once, as the person gives up on it. Every
// hold ends by its outcome or by its bound in wall time, whichever comes
// first; then the waiting keys go on, in the order typed, at the pace typed,
// each to where it acts then: the window it was typed into, or the window
// behind that one once it is gone, or the modal window over it. A key's
// release goes where its press went. Plain rules: no toolkit, no clock of
// its own (the caller says what time it is).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

class KeyHold {
 public:
  using Window = std::uintptr_t;  // a top-level window of ours, as the back end names it; 0 is none
  using Millis = std::int64_t;    // wall time

  // Keys typed further apart than this still follow each other this soon.
  static constexpr Millis kMostBetweenKeys = 150;
  // A window manager late to show a modal window or to give the keyboard on
  // after one went is waited for this long at most.
  static constexpr Millis kWindowBound = 1000;
  // A file dialog answering a Return (a slow disk, a share) at most this long.
  static constexpr Millis kAnswerBound = 30000;

  struct Key {
    std::uintptr_t event = 0;  // the back end's own, handed back as it is
    Window window = 0;         // where the server sent it
    unsigned code = 0;         // the physical key: its release follows its press
    bool press = true;
    bool modifier = false;     // Shift, Ctrl and the like
    bool escape = false;       // Escape without a modifier
    std::uint32_t typedAt = 0; // the server's time of the key, ms
  };

  class Windows {
   public:
    virtual ~Windows() = default;
    // On the screen.
    virtual bool shown(Window w) const = 0;
    // The window keys for `w` go to once it is gone (for 0, a window of ours
    // already destroyed, the program's main window); 0 when none.
    virtual Window behind(Window w) const = 0;
    // The modal window a key for `w` acts on; `w` when none is over it.
    virtual Window modalOver(Window w) const = 0;
    // A shown window of ours other than `going` has the keyboard.
    virtual bool keyboardOurs(Window going) const = 0;
    // Done with the keys it was given, as far as it shows: none of its
    // buttons being pressed, its pointer not busy.
    virtual bool atRest(Window w) const = 0;
    // Its pointer shows it busy.
    virtual bool busy(Window w) const = 0;
    // The folder a file dialog shows.
    virtual std::string folder(Window dialog) const = 0;
    // A box shown over the dialog (a question, an error) other than `except`; 0 when none.
    virtual Window boxOver(Window dialog, Window except) const = 0;
  };

  explicit KeyHold(Windows& windows) : fWindows(windows) {}

  // --- what happens ---

  // A key comes from the server: true when it waits its turn, false when it
  // goes on now (route() says where).
  bool typed(const Key& key, Millis now);
  // A key the server sent to a window that went before the toolkit handled
  // it: it waits its turn, whatever holds.
  void waitTurn(const Key& key) { fWaiting.push_back(key); }
  // The modal window `w` shows: keys wait until it is on the screen.
  void opening(Window w, Millis now);
  // The modal window `w` is about to go, under a window manager that gives the
  // keyboard on: keys wait until it is off the screen and a window of ours
  // has the keyboard again.
  void going(Window w, Millis now);
  // A press is handed to the toolkit now: a key given to a box over a dialog
  // has the keys after it wait until the box is done with it. Returns the
  // press's number, for handled().
  unsigned delivering(const Key& key);
  // The key being delivered is a Return on a file dialog's name: the keys
  // after it wait until the dialog's answer shows.
  void returnOnName(Window dialog, Millis now);
  // The toolkit is done handling the press `press` (a window it opened may
  // have run its own loop meanwhile).
  void handled(unsigned press);
  // The box over a file dialog answered; `accepted` (replace the file) has
  // the dialog answer its name again.
  void boxAnswered(Window box, bool accepted);
  // The toolkit has nothing else to run: the dialogs at rest are done with
  // their keys. Asked for by wantsRestLook().
  void lookAtRest(Millis now);

  // --- what to do ---

  // Where the key acts now; 0 drops it (its window and all behind it gone).
  Window route(const Key& key);
  // The next waiting key when no hold lasts; `after` is then how long the one
  // after it waits behind it (-1 when none waits).
  std::optional<Key> next(Millis now, Millis& after);
  // True while keys wait or a hold lasts.
  bool held(Millis now);
  // True while the hold keeps a window for later: a waiting key's, a
  // pressed key's, a hold's.
  bool keepsWindows() const;
  // When a hold ends by its bound, the earliest; -1 when none lasts.
  Millis boundAt() const;
  // A dialog has handled its key and the toolkit's rest should be looked at.
  bool wantsRestLook() const;

 private:
  enum class Stage { Name, Box, BoxAnswered, Done };
  struct Answer {
    Window dialog;
    Stage stage;
    std::string folder;  // shown at the Return
    Window box;          // the last box it showed; 0 before
    unsigned awaited;    // the press its stage began with, while delivered; 0 once handled
    Millis until;
  };
  struct Wait {
    Window window;
    Millis until;
  };
  struct Pressed {
    unsigned code;
    Window window;
  };
  // Brings the holds up to date: those whose outcome shows or bound passed end.
  bool holding(Millis now);
  void updateAnswers(Millis now);

  Windows& fWindows;
  std::deque<Key> fWaiting;
  std::vector<Answer> fAnswers;
  std::vector<Wait> fOpening, fGoing;
  std::vector<Pressed> fPressed;
  unsigned fDelivered = 0;  // numbers the presses handed on
};

}  // namespace platform::ui
