// Real input for window tests: the pointer and the keys go through the X
// server (the XTest extension, by way of wxUIActionSimulator), so a test types
// into a window as a person does and the toolkit delivers the events in its
// own order. Nothing here calls a handler or the grid's user actions.
//
//   RealInput in;
//   in.doubleClickCell(form, IdGrid, 1, 2);
//   in.type("42");
//   in.key(WXK_RETURN);
//   EXPECT_EQ("42", form.grid(IdGrid).text(1, 2));
//
// A modal dialog (message box, file dialog) runs its own event loop inside the
// click that opens it; `whenWindowOpens` answers it from inside that loop.
//
// Every action is noted as a step (StepGuard.h): a test stuck after one, or a
// modal window that a failed step left open, fails naming that step.
#pragma once

#include <wx/defs.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Ui.h"
#include "platform/ui/tests/Settle.h"

class wxImage;
class wxUIActionSimulator;

namespace platform::ui::wx::windowtest {

struct ScreenPoint {
  int x = 0, y = 0;
};

class RealInput {
 public:
  RealInput();
  ~RealInput();

  // --- pointer ---
  void moveTo(ScreenPoint p);
  void clickAt(ScreenPoint p);
  void doubleClickAt(ScreenPoint p);
  // The centre of a control of the form on the screen.
  ScreenPoint controlCentre(Form& form, int id);
  void clickControl(Form& form, int id);
  // The centre of a grid cell on the screen (the grid scrolls it into view
  // first, as a person scrolls to it); xFraction places the point across the
  // cell (0.25: its left quarter, 0.9: its right end where a cell button is).
  ScreenPoint cellPoint(Form& form, int gridId, int row, int col, double xFraction = 0.5);
  void clickCell(Form& form, int gridId, int row, int col, double xFraction = 0.5);
  void doubleClickCell(Form& form, int gridId, int row, int col);
  // A click on the tab `index` of a tab control.
  void clickTab(Form& form, int tabControlId, int index);

  // --- keys ---
  void type(const std::string& text);  // printable ASCII
  void key(int keyCode, int modifiers = wxMOD_NONE);  // WXK_RETURN, WXK_F2, 'N' with wxMOD_ALT, ...
  // Puts the text on the clipboard and presses Ctrl+V: how a path goes into a
  // file dialog whose completion would race with typing.
  void paste(const std::string& text);

  // Runs `actions` with no pause for the toolkit between their input, as a
  // quick hand or a script sends it; settles after the last unless told not
  // to: sent from inside a modal loop's step, the input then reaches the
  // program only once that loop and what follows it have run.
  void atOnce(const std::function<void(RealInput&)>& actions, bool settleAfter = true);

  // Sends `keys` (WXK_DOWN, ...) one after the other, `paceMs` apart, from a
  // timer of whatever event loop runs, and returns at once: the pace is the
  // input (a held key's repeat, a person's presses), not a wait.
  void keysAtPace(std::vector<int> keys, int paceMs);
  // The same for keys with modifiers ({'D', wxMOD_ALT}, {WXK_DOWN}).
  struct PacedKey {
    int key = 0;
    int modifiers = wxMOD_NONE;
  };
  void chordsAtPace(std::vector<PacedKey> keys, int paceMs);
  // Keys typed by a process of its own, `paceMs` apart whatever the program
  // is busy with, as a person's hand goes on: each is a keysym name
  // ("Return", "a", "slash") with "ctrl+", "alt+" or "shift+" before it.
  void typeApart(std::vector<std::string> keys, int paceMs);
  // True once the last of them was sent.
  bool keysSent() const;

  // Lets the toolkit deliver what was sent and paint.
  void settle();
  // Processes events until the toolkit has handled all input sent so far (the
  // X server delivered it and nothing of it waits in the queue), at most `ms`.
  bool waitHandled(int ms = 5000);
  // Processes events until `done` holds or `ms` pass; returns `done()`.
  bool waitUntil(const std::function<bool()>& done, int ms = 5000);

  // Once a top-level window titled `title` is on the screen (a message box or
  // file dialog the next action opens) and has the keyboard, answers it from
  // inside the dialog's own event loop: each move comes once the toolkit has
  // handled the input of the one before, as a person looks before the next
  // key. A move only sends input: inside a native dialog's loop nothing can
  // wait for events. Windows awaited by several calls are answered in the
  // order of the calls.
  using Step = std::function<void(RealInput&)>;
  // One move per call; true once the window is answered. A window that
  // closes is answered too.
  using Answer = std::function<bool(RealInput&, unsigned long xWindow)>;
  void whenWindowOpens(const std::string& title, std::vector<Step> steps);
  void whenWindowOpens(const std::string& title, Answer answer);
  // True once every awaited window was answered.
  bool answered() const;

 private:
  // The pointer to p, then `clicks` clicks (0: none, 2: a double click).
  void press(ScreenPoint p, int clicks);
  // Waits until a window of ours has the keyboard, as a person types once the
  // focus shows.
  void toKeyboard();
  struct Watch;
  std::unique_ptr<wxUIActionSimulator> fSim;
  std::unique_ptr<Watch> fWatch;
  bool fAtOnce = false;
  struct Pacer;
  std::unique_ptr<Pacer> fPacer;
  int fTyper = 0;  // the process typing apart, until it is reaped
};

// The answer that puts a path into the toolkit's file dialog and accepts it,
// as a person does: the location entry (Ctrl+L) gets the path (Ctrl+A, then
// paste) until the path stands in it, then Return; while the dialog stays
// open (its completion took the Return) Return again.
RealInput::Answer fileDialogSteps(const std::string& path);
// The path put in the same way; then `keys`, the first of them the Return
// that accepts it, typed apart (typeApart) at `paceMs` with no wait for the
// windows they reach.
RealInput::Answer fileDialogTypedOn(const std::string& path, std::vector<std::string> keys, int paceMs);
// Keys typed apart, named for a test's message: "End Return R B 1".
std::string keysNamed(const std::vector<std::string>& keys);

// Where a grid not yet scrolled shows its first `rows` rows on the screen, as
// far as its window shows them: its header rows, for its fixed-row count.
Rect leadingRowsOnScreen(Form& form, int gridId, int rows);
// A point in column `col` of the row that the lower edge of a grid not yet
// scrolled cuts, on the part of the row still shown; its row in `row`.
ScreenPoint cutRowPoint(Form& form, int gridId, int col, int& row);
// Two pictures of the screen show the same pixels.
bool samePixels(const wxImage& a, const wxImage& b);
// The screen shows the grid's cell cursor: the top and left edges of its
// current cell, as far as its window shows them, in the cursor's colour.
bool cellCursorOnScreen(Form& form, int gridId);

// The form among `top` and the forms inside its window (tab pages, a
// component's forms) that holds control `id`; nullptr when none does.
Form* formHolding(Form& top, int id);

// The shown top-level form titled `title` (a modal dialog of ours), nullptr when none.
Form* shownForm(const std::string& title);

}  // namespace platform::ui::wx::windowtest
