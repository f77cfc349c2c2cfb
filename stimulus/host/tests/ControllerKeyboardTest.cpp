// The controller in stimhost's frame driven from the keyboard through the X
// server: rows entered with keys, a name spaced out, and the device changed
// in the host's Device box.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/ui/tests/GridReport.h"
#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::RealInput;
using pwx::windowtest::shotPath;
using platform::ui::Form;
using platform::ui::Grid;
using platform::ui::testkit::cellReport;
using namespace stimhost;
using stimhost::windowtest::WorkingFolder;
using namespace ravelin;

class ControllerKeys : public windowtest::HostWindowTest {
 protected:
  // The controller opened, with what its Fire buttons send written to `fired`.
  void openLoggingTo(const std::string& fired) {
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
    ASSERT_TRUE(model().log().setFile(fired));
    ASSERT_NE(nullptr, session->componentForm());
  }
  // The window gets the keyboard as a window manager gives it on a click, and
  // the controller hands it to its grid.
  ::testing::AssertionResult focusTheGrid(RealInput& in, Form& form) {
    {
      pwx::windowtest::XWindows x;
      x.focus(x.waitForTitle("stimhost - ", 10, true));
    }
    if (in.waitUntil([&] { return form.focusedControl() == IdGrid; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the grid has not the keyboard";
  }
};

// The cursor moved with the arrow keys to (row, col) of the grid, which has the focus.
::testing::AssertionResult arrowTo(RealInput& in, Grid& g, int row, int col) {
  for (int i = 0; i < 40 && (g.currentRow() != row || g.currentCol() != col); ++i) {
    const int r = g.currentRow(), c = g.currentCol();
    in.key(c > col ? WXK_LEFT : c < col ? WXK_RIGHT : r > row ? WXK_UP : WXK_DOWN);
    in.waitUntil([&] { return g.currentRow() != r || g.currentCol() != c; }, 2000);
  }
  if (g.currentRow() == row && g.currentCol() == col) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the cursor stays at " << g.currentRow() << "," << g.currentCol()
                                       << " instead of " << row << "," << col;
}

// Typed into the current cell, then Return.
void enter(RealInput& in, const std::string& text) {
  in.type(text);
  in.key(WXK_RETURN);
}

// What the host's log gained since `before`.
std::string logSince(Form& frame, const std::string& before) { return frame.text(FrameLog).substr(before.size()); }

class ControllerKeysOpen : public ControllerKeys {
 protected:
  void SetUp() override {
    ControllerKeys::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
    form = session->componentForm();
    ASSERT_NE(nullptr, form);
    // Where a person starts typing: the grid's first name cell.
    in.clickCell(*form, IdGrid, 1, ColName);
    ASSERT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdGrid; }));
  }
  Grid& grid() { return form->grid(IdGrid); }
  // A Toggle row on `pin` in row `row`, entered with keys from its name cell.
  void toggleRow(int row, const std::string& pin) {
    ASSERT_TRUE(arrowTo(in, grid(), row, ColName));
    enter(in, pin);
    ASSERT_TRUE(arrowTo(in, grid(), row, ColAction));
    enter(in, "Tog");
    ASSERT_EQ(pin, grid().text(row, ColName));
    ASSERT_EQ("Toggle", grid().text(row, ColAction));
  }
  Form* form = nullptr;
  RealInput in;
};

// The grid shows its cursor as soon as the keyboard comes back to it, before
// anything is typed.
TEST_F(ControllerKeysOpen, CellCursorShowsWhenTheKeyboardComesBack) {
  static const struct {
    int key, modifiers;
    bool toGrid;
  } kMoves[] = {
      {WXK_TAB, wxMOD_CONTROL, false},
      {WXK_TAB, wxMOD_SHIFT, true},
      {WXK_TAB, wxMOD_SHIFT | wxMOD_CONTROL, false},
      {WXK_TAB, wxMOD_NONE, true},
  };
  for (const auto& m : kMoves) {
    SCOPED_TRACE("move " + std::to_string(&m - kMoves));
    in.key(m.key, m.modifiers);
    ASSERT_TRUE(in.waitUntil([&] { return (form->focusedControl() == IdGrid) == m.toGrid; }));
    if (!m.toGrid) continue;
    EXPECT_TRUE(in.waitUntil([&] { return pwx::windowtest::cellCursorOnScreen(*form, IdGrid); }, 3000))
        << "no cursor on cell (" << grid().currentRow() << ", " << grid().currentCol() << ")";
  }
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("controller-cell-cursor.png")));
}

// A text the action list refuses: once its box is answered, the keyboard is
// back on that cell with its cursor shown, and the action typed at once goes
// in (the box closed had sent the keys that followed to the tabs).
TEST_F(ControllerKeysOpen, ARefusedCellKeepsTheKeyboard) {
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColName));
  in.whenWindowOpens(kCaption, {[](RealInput& r) {
                       r.chordsAtPace({{WXK_ESCAPE}, {'T'}, {'O'}, {'G'}, {WXK_TAB}}, 100);
                     }});
  in.chordsAtPace({{'R'}, {'A'}, {'3'}, {WXK_TAB}, {'Q'}, {WXK_TAB}}, 150);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && grid().text(1, ColAction) == "Toggle"; },
                           15000))
      << "the action typed after the box did not reach its cell: " << cellReport(grid(), 1, ColAction)
      << ", keyboard on " << form->focusedControl() << ", cursor " << grid().currentRow() << ","
      << grid().currentCol();
  EXPECT_EQ("RA3", grid().text(1, ColName));
}

// A pin, Tab and an action typed at a typist's pace into the next row: every
// letter of the action reaches its list cell, which takes the entry they begin.
TEST_F(ControllerKeysOpen, AnActionTypedAtPaceGoesWhole) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_TRUE(arrowTo(in, grid(), 2, ColName));
  in.chordsAtPace({{'R', wxMOD_SHIFT}, {'B', wxMOD_SHIFT}, {'0'}, {WXK_TAB}, {'T', wxMOD_SHIFT}, {'o'}, {'g'}, {'g'},
                   {'l'}, {'e'}, {WXK_TAB}},
                  50);
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.keysSent() && grid().text(2, ColAction) == "Toggle" && !grid().isEditing(); }, 15000))
      << "action " << cellReport(grid(), 2, ColAction) << ", editing " << grid().isEditing();
  EXPECT_EQ("RB0", grid().text(2, ColName));
}

// A row refused as the cursor leaves it (Tab from its last cell), all typed
// at a typist's pace: once its box is answered with Return, the keyboard is on the Width cell the box
// was about, its cursor shown, and the width typed at once goes in (the box
// had left the keyboard nowhere, and the keys after it went to the SCL box).
TEST_F(ControllerKeysOpen, AfterAnInvalidRowsBoxTheRightValueGoesIn) {
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColName));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.chordsAtPace({{WXK_RETURN}, {'4'}, {WXK_RETURN}}, 100); }});
  in.chordsAtPace({{'R', wxMOD_SHIFT}, {'A', wxMOD_SHIFT}, {'2'}, {WXK_TAB}, {'P', wxMOD_SHIFT}, {'u'}, {'l'}, {'s'},
                   {'e'}, {' '}, {'L', wxMOD_SHIFT}, {'o'}, {'w'}, {WXK_TAB}, {'1'}, {'2'}, {'a'}, {WXK_TAB}, {'m'},
                   {'s'}, {WXK_TAB}, {'w'}, {'4'}, {WXK_TAB}},
                  150);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && grid().text(1, ColWidth) == "4"; }, 15000))
      << "the width typed after the box did not reach its cell: " << cellReport(grid(), 1, ColWidth)
      << ", keyboard on " << form->focusedControl() << ", cursor " << grid().currentRow() << ","
      << grid().currentCol();
  EXPECT_EQ("Pulse Low", grid().text(1, ColAction));
  EXPECT_EQ("", form->text(IdSclPathBox));
}

// New with three rows typed, its question answered with Alt+N: the cursor is
// on row 1 and the row typed next at pace is the one saved (it went into row
// 3, where the old cursor stood, and the scenario was saved empty).
TEST_F(ControllerKeysOpen, ARowTypedAfterNewIsSaved) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_NO_FATAL_FAILURE(toggleRow(2, "RA2"));
  ASSERT_NO_FATAL_FAILURE(toggleRow(3, "RA1"));
  ASSERT_TRUE(arrowTo(in, grid(), 3, ColWidth));
  testkit::TempDir dir;
  const std::string scenario = dir.file("new.stc");
  in.whenWindowOpens(kCaption, {[](RealInput& r) {
                       r.chordsAtPace({{'N', wxMOD_ALT}, {'R', wxMOD_SHIFT}, {'B', wxMOD_SHIFT}, {'0'}, {WXK_TAB},
                                       {'T', wxMOD_SHIFT}, {'o'}, {'g'}, {WXK_TAB}, {'S', wxMOD_CONTROL}},
                                      150);
                     }});
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scenario));
  in.key('N', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && testkit::readFile(scenario).find("RB0") != std::string::npos; },
      20000))
      << "the row typed after New was not saved; row 1: " << cellReport(grid(), 1, ColName) << ", row 3: "
      << cellReport(grid(), 3, ColName) << ", cursor " << grid().currentRow() << "," << grid().currentCol() << "\n"
      << testkit::readFile(scenario);
  EXPECT_EQ("RB0", grid().text(1, ColName));
  EXPECT_EQ("", grid().text(3, ColName));
}

// Home goes to the row's Fire button, on a row without a pin too: Down, Home,
// Right and the pin typed at pace go into the next row's name; so do Down,
// Home and the pin typed at once (the letters typed on the Fire button were
// lost, and the Tab after them took the cursor to the name, empty).
TEST_F(ControllerKeysOpen, HomeThenThePinReachesTheNameOfTheRow) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColWidth));
  const struct {
    const char* keys;
    std::vector<RealInput::PacedKey> toName;
    int row;
    const char* pin;
  } kCases[] = {
      {"Down, Home, Right", {{WXK_DOWN}, {WXK_HOME}, {WXK_RIGHT}}, 2, "RB1"},
      {"Down, Home", {{WXK_DOWN}, {WXK_HOME}}, 3, "RB2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.keys);
    std::vector<RealInput::PacedKey> keys = c.toName;
    keys.insert(keys.end(), {{'R', wxMOD_SHIFT}, {'B', wxMOD_SHIFT}, {c.pin[2]}, {WXK_TAB}, {'T', wxMOD_SHIFT}, {'o'},
                             {'g'}, {WXK_TAB}, {WXK_HOME, wxMOD_CONTROL}});
    in.chordsAtPace(keys, 150);
    EXPECT_TRUE(in.waitUntil(
        [&] { return in.keysSent() && grid().currentRow() == 1 && grid().currentCol() == ColFire; }, 10000))
        << "Ctrl+Home left the cursor at " << grid().currentRow() << "," << grid().currentCol();
    EXPECT_EQ(c.pin, grid().text(c.row, ColName));
    EXPECT_EQ("Toggle", grid().text(c.row, ColAction));
    ASSERT_TRUE(arrowTo(in, grid(), c.row, ColWidth));
  }
}

// Save As at a typist's pace: the name typed and Return at once save the
// scenario, and the row typed right behind the Return goes into the grid (the
// dialog took a Return that came before its Save button was ready as nothing,
// and the keys behind it went to its file list and its search).
TEST_F(ControllerKeysOpen, ASaveAsTypedAtPaceKeepsTheKeysBehindIt) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColWidth));
  // The dialog starts in the working folder: the test's own.
  testkit::TempDir dir;
  const WorkingFolder working(dir);
  in.whenWindowOpens("Save As", {[](RealInput& r) {
                       r.chordsAtPace({{'t'}, {'y'}, {'p'}, {'e'}, {'d'}, {WXK_RETURN}, {WXK_DOWN}, {WXK_LEFT},
                                       {WXK_LEFT}, {'R', wxMOD_SHIFT}, {'B', wxMOD_SHIFT}, {'1'}, {WXK_TAB},
                                       {'T', wxMOD_SHIFT}, {'o'}, {'g'}, {WXK_TAB}, {'S', wxMOD_CONTROL}},
                                      100);
                     }});
  in.key('S', wxMOD_CONTROL);
  const std::string scenario = dir.file("typed.stc");
  const bool saved = in.waitUntil(
      [&] { return in.answered() && in.keysSent() && testkit::readFile(scenario).find("RB1") != std::string::npos; },
      15000);
  EXPECT_TRUE(saved) << "the row typed after the Save As dialog was not saved; row 2: "
                     << cellReport(grid(), 2, ColName) << ", " << cellReport(grid(), 2, ColAction) << ", cursor "
                     << grid().currentRow() << "," << grid().currentCol() << "; the file "
                     << (testkit::exists(scenario) ? "exists" : "is missing");
  EXPECT_EQ("RA3", grid().text(1, ColName));
  EXPECT_EQ("RB1", grid().text(2, ColName));
  EXPECT_EQ("Toggle", grid().text(2, ColAction));
}

// Save As over an existing name at a typist's pace: the name and Return,
// Return on the question's Replace, then the next row typed at once and
// Ctrl+S. The keys typed behind Replace act on the grid once the dialog is
// done (those of the first second after it went into the closing dialog).
TEST_F(ControllerKeysOpen, ASaveAsOverAnExistingNameKeepsTheRowTypedAfterReplace) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColWidth));
  testkit::TempDir dir;
  const WorkingFolder working(dir);
  const std::string scenario = dir.file("typed.stc");
  testkit::writeFile(scenario, "to be replaced\n");
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogTypedOn(
                                    scenario, {"Return", "Return", "Down", "Left", "Left", "R", "B", "1", "Tab", "T",
                                               "o", "g", "Tab", "ctrl+s"},
                                    100));
  in.key('S', wxMOD_CONTROL);
  const bool saved = in.waitUntil(
      [&] { return in.answered() && in.keysSent() && testkit::readFile(scenario).find("RB1") != std::string::npos; },
      25000);
  EXPECT_TRUE(saved) << "the row typed after Replace was not saved; row 2: \"" << grid().text(2, ColName) << "\", \""
                     << grid().text(2, ColAction) << "\", cursor " << grid().currentRow() << ","
                     << grid().currentCol() << "; the file holds:\n"
                     << testkit::readFile(scenario);
  EXPECT_EQ("RA3", grid().text(1, ColName));
  EXPECT_EQ("RB1", grid().text(2, ColName));
  EXPECT_EQ("Toggle", grid().text(2, ColAction));
}

// The window manager, stopped for a moment, as a busy machine makes it late.
class LateWindowManager {
 public:
  LateWindowManager() {
    const char* pid = std::getenv("KV_WINDOW_MANAGER_PID");
    fPid = pid ? static_cast<pid_t>(std::atol(pid)) : 0;
  }
  ~LateWindowManager() { goOn(); }
  LateWindowManager(const LateWindowManager&) = delete;
  LateWindowManager& operator=(const LateWindowManager&) = delete;
  bool there() const { return fPid > 0; }
  // True once the manager is stopped.
  bool stop() {
    if (fPid > 0 && !fStopped) fStopped = kill(fPid, SIGSTOP) == 0;
    return fStopped;
  }
  void goOn() {
    if (fStopped) kill(fPid, SIGCONT);
    fStopped = false;
  }

 private:
  pid_t fPid = 0;
  bool fStopped = false;
};

// The Save As dialog goes while the window manager is late to give the
// keyboard on (stopped from the dialog's showing until the keys are typed):
// the row typed right behind the Return still reaches the grid and is saved
// (the keys went to no window, the manager's frame having the focus).
TEST_F(ControllerKeysOpen, ARowTypedWhileTheWindowManagerIsLateIsSaved) {
  LateWindowManager manager;
  if (!manager.there()) GTEST_SKIP() << "runs under a window manager: ctest -R controller_keys";
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColWidth));
  testkit::TempDir dir;
  const std::string scenario = dir.file("late.stc");
  // Off every window: a focus that follows the pointer would find none.
  in.moveTo({5, 1015});
  const RealInput::Answer typed = pwx::windowtest::fileDialogTypedOn(
      scenario, {"Return", "Down", "Left", "Left", "R", "B", "1", "Tab", "T", "o", "g", "Tab", "ctrl+s"}, 100);
  // Stopped once the dialog is on the screen with the keyboard: the path goes
  // into it without the manager, and the keys behind its Return meet a
  // manager that is not there.
  bool stopped = false;
  in.whenWindowOpens("Save As", {[&](RealInput& r, unsigned long window) {
                       stopped = manager.stop();
                       return typed(r, window);
                     }});
  in.key('S', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent(); }, 15000)) << "the keys were not typed";
  manager.goOn();
  ASSERT_TRUE(stopped) << "the window manager could not be stopped";
  const bool saved = in.waitUntil([&] { return testkit::readFile(scenario).find("RB1") != std::string::npos; }, 15000);
  EXPECT_TRUE(saved) << "the row typed behind the Return was not saved; row 2: \"" << grid().text(2, ColName)
                     << "\", \"" << grid().text(2, ColAction) << "\", cursor " << grid().currentRow() << ","
                     << grid().currentCol() << "; the file " << (testkit::exists(scenario) ? "exists" : "is missing");
  EXPECT_EQ("RB1", grid().text(2, ColName));
  EXPECT_EQ("Toggle", grid().text(2, ColAction));
}

// Ctrl+S and the new name typed at once, without a wait for the dialog: the
// letters typed before the dialog is on the screen go into its name box too,
// in the order typed (they went into the grid's cells).
TEST_F(ControllerKeysOpen, ANameTypedBeforeTheSaveAsShowsGoesIntoIt) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RA3"));
  ASSERT_TRUE(arrowTo(in, grid(), 2, ColName));
  testkit::TempDir dir;
  const WorkingFolder working(dir);
  std::vector<RealInput::PacedKey> keys = {{'S', wxMOD_CONTROL}};
  for (char c : std::string("early")) keys.push_back({c});
  keys.push_back({WXK_RETURN});
  in.chordsAtPace(keys, 50);
  const std::string scenario = dir.file("early.stc");
  const bool saved = in.waitUntil([&] { return in.keysSent() && testkit::exists(scenario); }, 15000);
  EXPECT_TRUE(saved) << "the name typed at once was not saved; row 2: " << cellReport(grid(), 2, ColName) << ", "
                     << cellReport(grid(), 2, ColAction);
  EXPECT_EQ("", grid().text(2, ColName));
  EXPECT_NE(std::string::npos, testkit::readFile(scenario).find("RA3"));
}

// A saved scenario opened with Ctrl+O, and the keys typed on at once behind
// the Open's Return: a row, Ctrl+N with its question answered by Alt+N, a new
// row and Ctrl+S with a new name. The keys behind the Return wait until the
// dialog is gone; those typed while the question was on its way went to the
// window behind it and were lost, and nothing was saved.
TEST_F(ControllerKeysOpen, KeysTypedOnAfterAnOpenReachTheBoxesTheyOpen) {
  testkit::TempDir dir;
  const std::string opened = dir.file("opened.stc");
  const std::string before = testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/opened-scenario.stc"));
  testkit::writeFile(opened, before);
  const WorkingFolder working(dir);
  // The hand goes on whatever the program does: the keys come from a process of their own.
  const std::vector<std::string> keys = {"Return", "Down", "Down",  "R",      "A",      "2", "Tab", "T", "o", "g",
                                         "Tab",    "ctrl+n", "alt+n", "R",    "B",      "0", "Tab", "T", "o", "g",
                                         "Tab",    "ctrl+s", "a",     "f",    "t",      "e", "r",   "Return"};
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogTypedOn(opened, keys, 100));
  in.key('O', wxMOD_CONTROL);
  const std::string saved = dir.file("after.stc");
  const bool done = in.waitUntil(
      [&] { return in.answered() && in.keysSent() && testkit::readFile(saved).find("RB0") != std::string::npos; },
      25000);
  EXPECT_TRUE(done) << "the row typed after New was not saved; row 1: " << cellReport(grid(), 1, ColName) << ", "
                    << cellReport(grid(), 1, ColAction) << ", cursor " << grid().currentRow() << ","
                    << grid().currentCol() << "; the file " << (testkit::exists(saved) ? "exists" : "is missing");
  const std::string text = testkit::readFile(saved);
  EXPECT_EQ(std::string::npos, text.find("RA2")) << text;
  EXPECT_EQ(std::string::npos, text.find("RCREG")) << text;
  EXPECT_EQ(before, testkit::readFile(opened)) << "the question was not answered No";
}

// A named row's name emptied with Space and Return is no row: nothing shows
// ready and its Fire button sends nothing.
TEST_F(ControllerKeysOpen, ANameSpacedOutLeavesNothingToFire) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RB0"));
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColName));
  in.key(WXK_SPACE);
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return !grid().isEditing(); }));
  for (int col : {ColName, ColAction, ColWidth, ColUnits, ColComment}) EXPECT_EQ("", grid().text(1, col)) << col;
  Form& frame = session->frame();
  const std::string before = frame.text(FrameLog);
  in.clickCell(*form, IdGrid, 1, ColFire);
  in.settle();
  EXPECT_EQ("", logSince(frame, before));
  EXPECT_TRUE(session->close());
}

// A device typed into the host's Device box reaches the controller through
// its own device change: the same window, its scenario reset, and the Pin /
// SFR list the new device's pins and message registers.
TEST_F(ControllerKeysOpen, ADeviceChangeKeepsTheWindowAndTakesTheNewNames) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RB0"));
  Form* before = session->componentForm();
  Form& frame = session->frame();
  in.clickControl(frame, FrameDevice);
  in.key('A', wxMOD_CONTROL);
  in.type("KE500A");
  // The scenario holds a row: the controller asks whether to save it first.
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "no device-change box";
  in.settle();
  ASSERT_EQ("KE500A", model().device()->name());
  EXPECT_EQ(before, session->componentForm()) << "the controller was made anew";
  EXPECT_EQ(0, session->closeCallbacks());
  ASSERT_NE(nullptr, session->componentForm());
  Grid& g = session->componentForm()->grid(IdGrid);
  EXPECT_EQ("", g.text(1, ColName));
  EXPECT_EQ("", g.text(1, ColAction));
  std::string expected;
  for (int kind : {8, 4}) {
    std::vector<const Signal*> names;
    ASSERT_TRUE(model().device()->signals().namesOfKind(kind, names));
    for (const Signal* s : names) expected += s->name + "|";
  }
  EXPECT_NE(std::string::npos, expected.find("RA6|")) << expected;  // a pin the old device lacks
  EXPECT_EQ(expected, g.columnList(ColName));
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("controller-keys-device-changed.png")));
  EXPECT_TRUE(session->close());
}

// Ctrl+S, the host's Save, while a cell's editor still holds what was typed:
// the scenario file holds it too.
TEST_F(ControllerKeysOpen, SaveTakesTheTextStillInTheEditor) {
  ASSERT_NO_FATAL_FAILURE(toggleRow(1, "RB0"));
  testkit::TempDir dir;
  const std::string scenario = dir.file("typed.ssc");
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scenario));
  in.key('S', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scenario); }, 20000)) << "nothing saved";
  in.settle();
  // The save leaves the keyboard on Save Scenario: Shift+Tab back to the grid.
  for (int presses = 0; presses < 10 && form->focusedControl() != IdGrid; ++presses) {
    in.key(WXK_TAB, wxMOD_SHIFT);
    in.waitHandled();
  }
  ASSERT_EQ(IdGrid, form->focusedControl());
  ASSERT_TRUE(arrowTo(in, grid(), 1, ColComment));
  in.type("note");
  ASSERT_TRUE(in.waitUntil([&] { return grid().isEditing() && grid().editText() == "note"; }));
  in.key('S', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil([&] { return testkit::readFile(scenario).find("note") != std::string::npos; }, 10000))
      << "the saved scenario misses the comment still in the editor:\n" << testkit::readFile(scenario);
  EXPECT_EQ("note", grid().text(1, ColComment));
  // Closing asks about the scenario: No, it is saved.
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

// The controller's whole job with the keyboard alone, not one mouse event:
// four rows entered with Tab, each fired with Space on its Fire button, the
// scenario saved with Ctrl+S and opened again with Ctrl+O. The saved scenario
// and the SCL the firing sent are the reviewed ones.
TEST_F(ControllerKeys, TheWholeJobWithTheKeyboardAlone) {
  testkit::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(openLoggingTo(dir.file("fired.scl")));
  Form& frame = session->frame();
  Form* form = session->componentForm();
  Grid& g = form->grid(IdGrid);
  RealInput in;
  ASSERT_TRUE(focusTheGrid(in, *form));
  ASSERT_TRUE(arrowTo(in, g, 1, ColName));

  // Each row from its name cell to the next row's, with Tab.
  struct Row {
    const char* keys;  // cells' text separated by '|', each ended with Tab
    const char* name;
    const char* action;
  };
  const Row rows[] = {{"RB0|tog|||", "RB0", "Toggle"},
                      {"RB1|pulse h|5||kick", "RB1", "Pulse High"},
                      {"RB2|set h|||", "RB2", "Set High"},
                      {"RB3|pulse l|12|u|", "RB3", "Pulse Low"}};
  for (int r = 1; r <= 4; ++r) {
    std::string keys = rows[r - 1].keys;
    for (size_t from = 0;;) {
      const size_t bar = keys.find('|', from);
      in.type(keys.substr(from, bar - from));
      in.key(WXK_TAB);
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    ASSERT_TRUE(in.waitUntil([&] { return g.currentRow() == r + 1 && g.currentCol() == ColName; }))
        << "row " << r << " left the cursor at " << g.currentRow() << "," << g.currentCol();
    EXPECT_EQ(rows[r - 1].name, g.text(r, ColName));
    EXPECT_EQ(rows[r - 1].action, g.text(r, ColAction));
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("controller-keys-job-rows.png")));

  // Left from a name reaches the row's Fire button; Space fires the row.
  const std::string before = frame.text(FrameLog);
  for (int r = 1; r <= 4; ++r) {
    ASSERT_TRUE(arrowTo(in, g, r, ColFire));
    const size_t seen = frame.text(FrameLog).size();
    in.key(WXK_SPACE);
    ASSERT_TRUE(in.waitUntil([&] { return frame.text(FrameLog).size() > seen; })) << "row " << r << " did not fire";
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("controller-keys-job-fired.png")));
  const std::string log = logSince(frame, before);
  for (const char* pin : {"RB0", "RB1", "RB2", "RB3"}) EXPECT_NE(std::string::npos, log.find(pin)) << log;

  // Ctrl+S: a new scenario is saved through the Save As dialog.
  const std::string scenario = dir.file("keys.stc");
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scenario));
  in.key('S', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scenario); }, 15000))
      << "Ctrl+S wrote no scenario";
  in.settle();
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/keyboard-scenario.stc")),
            testkit::readFile(scenario));
  // The log's file takes its place when the log ends.
  ASSERT_TRUE(model().log().finish()) << model().log().writeError();
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/keyboard-fired.scl")),
            testkit::readFile(dir.file("fired.scl")));

  // Ctrl+O: the saved scenario opened again shows the four rows.
  g.clearData();
  ASSERT_EQ("", g.text(1, ColName));
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(scenario));
  in.key('O', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && g.text(4, ColName) == "RB3"; }, 15000))
      << "Ctrl+O did not open the scenario";
  for (int r = 1; r <= 4; ++r) {
    EXPECT_EQ(rows[r - 1].name, g.text(r, ColName));
    EXPECT_EQ(rows[r - 1].action, g.text(r, ColAction));
  }
  EXPECT_EQ("5", g.text(2, ColWidth));
  EXPECT_EQ("kick", g.text(2, ColComment));
  EXPECT_EQ("12", g.text(4, ColWidth));
  EXPECT_EQ("us", g.text(4, ColUnits));
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("controller-keys-job-reopened.png")));
  g.clearData();
  EXPECT_TRUE(session->close());
}

// A saved scenario opened with Ctrl+O, then the controller's job with the
// keyboard alone: the keyboard is in the grid after the open, two rows are
// added to the two opened, all four fire with Space, and Ctrl+S saves over the
// opened file. The saved scenario and the SCL the firing sent are the reviewed
// ones, and nothing reached the terminal.
class OpenedScenarioKeys : public ControllerKeys {
 protected:
  void job();
  testkit::TempDir dir;
};

void OpenedScenarioKeys::job() {
  const std::string scenario = dir.file("opened.stc");
  testkit::writeFile(scenario, testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/opened-scenario.stc")));
  ASSERT_NO_FATAL_FAILURE(openLoggingTo(dir.file("fired.scl")));
  Form& frame = session->frame();
  Form* form = session->componentForm();
  Grid& g = form->grid(IdGrid);
  RealInput in;
  ASSERT_TRUE(focusTheGrid(in, *form));

  // The keyboard on Save Scenario, where a save leaves it, when the scenario is opened.
  in.key(WXK_TAB, wxMOD_CONTROL);
  for (int presses = 0; presses < 10 && form->focusedControl() != IdSaveButton; ++presses) {
    in.key(WXK_TAB);
    in.waitHandled();
  }
  ASSERT_EQ(IdSaveButton, form->focusedControl());
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(scenario));
  in.key('O', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && g.text(2, ColName) == "RCREG"; }, 15000))
      << "Ctrl+O did not open the scenario";
  ASSERT_TRUE(in.waitUntil([&] { return form->focusedControl() == IdGrid; }))
      << "after the open the keyboard is on control " << form->focusedControl();
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("controller-opened-keys-open.png")));

  // Rows 3 and 4 from their name cells, each cell's text ended with Tab.
  ASSERT_TRUE(arrowTo(in, g, 3, ColName));
  const struct {
    std::vector<const char*> cells;
    const char* name;
    const char* action;
  } rows[] = {{{"RB1", "pulse l", "3", "u", ""}, "RB1", "Pulse Low"},
              {{"RCREG", "dir", "", "", "hi"}, "RCREG", "Direct Message"}};
  for (int r = 3; r <= 4; ++r) {
    for (const char* text : rows[r - 3].cells) {
      in.type(text);
      in.key(WXK_TAB);
    }
    ASSERT_TRUE(in.waitUntil([&] { return g.currentRow() == r + 1 && g.currentCol() == ColName; }))
        << "row " << r << " left the cursor at " << g.currentRow() << "," << g.currentCol();
    EXPECT_EQ(rows[r - 3].name, g.text(r, ColName));
    EXPECT_EQ(rows[r - 3].action, g.text(r, ColAction));
  }

  // Each row fired with Space on its Fire button, the opened ones too.
  for (int r = 1; r <= 4; ++r) {
    ASSERT_TRUE(arrowTo(in, g, r, ColFire));
    const size_t seen = frame.text(FrameLog).size();
    in.key(WXK_SPACE);
    ASSERT_TRUE(in.waitUntil([&] { return frame.text(FrameLog).size() > seen; })) << "row " << r << " did not fire";
  }
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("controller-opened-keys-fired.png")));

  // Ctrl+S saves over the opened file, without a dialog.
  const std::string expected =
      testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/opened-then-keys.stc"));
  in.key('S', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil([&] { return testkit::readFile(scenario) == expected; }, 10000))
      << "the saved scenario:\n" << testkit::readFile(scenario);
  // The message counters belong to the loaded module, which other tests of this program may have used.
  auto counters = [](std::string text) {
    for (size_t at = text.find("_md_"); at != std::string::npos; at = text.find("_md_", at + 1)) {
      size_t end = at + 4;
      while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
      text.replace(at + 4, end - at - 4, "#");
    }
    return text;
  };
  ASSERT_TRUE(model().log().finish()) << model().log().writeError();
  EXPECT_EQ(counters(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/opened-then-keys.scl"))),
            counters(testkit::readFile(dir.file("fired.scl"))));
  // Closing asks about the scenario: No, it is saved.
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(in.answered());
}

TEST_F(OpenedScenarioKeys, OpenThenTheWholeJobWithTheKeyboardAlone) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  job();
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ("", out);
  EXPECT_EQ("", err);
}

}  // namespace
