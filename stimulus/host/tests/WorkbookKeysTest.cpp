// The workbook used from the keyboard alone, through the X server: no test
// here moves the pointer or clicks, so each works as it does for a person who
// never touches the mouse, under a window manager and on a bare server.
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/ui/tests/GridReport.h"
#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/GtkCalls.h"
#include "stimulus/host/tests/GridHabits.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "stimulus/workbook/SignalPicker.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using namespace quillet;
using platform::ui::Grid;
using platform::ui::testkit::cellReport;
using platform::ui::testkit::rowReport;

constexpr const char* kPicker = "Add/Remove Pin/Registers";

class WorkbookKeys : public windowtest::HostWindowTest {
 protected:
  Form& frame() { return session->frame(); }
  Form& shell() { return *pwx::windowtest::formHolding(frame(), IdPageTabs); }
  Form& pageOf(int id) { return *pwx::windowtest::formHolding(frame(), id); }
  Grid& gridOf(int id) { return pageOf(id).grid(id); }
  // The control that holds the keyboard, by its id in whichever form of the
  // window holds it; -1 when none of ours does.
  int focused() {
    std::vector<Form*> forms = {&frame(), &shell()};
    for (int i = 0; i < kPageCount; ++i) {
      static const int kFirst[kPageCount] = {IdUnitGrid, IdTriggerGrid, IdClockGrid, RegisterInjectionPage::kGridId,
                                             RegisterTracePage::kGridId};
      if (Form* f = pwx::windowtest::formHolding(frame(), kFirst[i])) forms.push_back(f);
    }
    for (Form* f : forms)
      if (int id = f->focusedControl(); id != -1) return id;
    return -1;
  }
  // The workbook opened and at rest, the keyboard on its action table, where
  // a person finds it.
  void openOnTheTable(RealInput& in) {
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    in.settle();
    ASSERT_EQ(IdActionTable, focused());
  }
  // Keys, then the wait until the keyboard is on `id`.
  bool keyTo(RealInput& in, int key, int modifiers, int id) {
    in.key(key, modifiers);
    return in.waitUntil([&] { return focused() == id; }, 3000);
  }
  void typeCell(RealInput& in, const std::string& text) {
    in.type(text);
    in.key(WXK_TAB);
  }
  // The Device box has the keyboard at open: the device typed and Return
  // rebuild the workbook with the focus in Time Units.
  void typeTheDevice(RealInput& in) {
    in.settle();
    ASSERT_EQ(FrameDevice, focused());
    in.type("KM535T");
    in.key(WXK_RETURN);
    ASSERT_TRUE(in.waitUntil([&] { return focused() == IdUnitGrid; }, 5000)) << focused();
  }
  // From the first page, where the workbook opens, to the Clock Stimulus page
  // and a clock on RB1 in its first row, the cursor then past the pin.
  void clockOnRB1(RealInput& in) {
    in.settle();
    ASSERT_EQ(IdActionTable, focused());
    ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << focused();
    ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdClockGrid)) << focused();
    in.key(WXK_TAB);
    typeCell(in, "RB1");
  }
  // A copy of the shipped example at `sbs`, opened with Ctrl+O; the keyboard
  // then on a control of the page shown.
  void openExample(RealInput& in, const std::string& sbs) {
    testkit::writeFile(sbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(sbs));
    in.key('O', wxMOD_CONTROL);
    ASSERT_TRUE(in.waitUntil([&] { return in.answered() && gridOf(IdClockGrid).text(1, ClockPin) == "RB7"; }, 20000))
        << "the example did not open";
  }
  // The keys that type `text`, capitals with Shift.
  static std::vector<RealInput::PacedKey> typed(const std::string& text) {
    std::vector<RealInput::PacedKey> keys;
    for (char c : text) keys.push_back({c, std::isupper(static_cast<unsigned char>(c)) ? wxMOD_SHIFT : wxMOD_NONE});
    return keys;
  }
  // A copy of the shipped example at `sbs`, opened with Ctrl+O: its path typed
  // into the name box, Return and then `after`, 100 ms apart with no wait for
  // the window in between.
  void openTypedAtPace(RealInput& in, const std::string& sbs, const std::vector<RealInput::PacedKey>& after) {
    testkit::writeFile(sbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    in.settle();
    in.whenWindowOpens("Open", [sbs, after](RealInput& r, unsigned long window) {
      // The name box first, as Ctrl+L opens it.
      if (pwx::windowtest::topWindowState(window).focusKind != "GtkFileChooserEntry") {
        r.key('L', wxMOD_CONTROL);
        return false;
      }
      std::vector<RealInput::PacedKey> keys = typed(sbs);
      keys.push_back({WXK_RETURN});
      keys.insert(keys.end(), after.begin(), after.end());
      r.chordsAtPace(keys, 100);
      return true;
    });
    in.key('O', wxMOD_CONTROL);
  }
  // The same, with Return and `after` typed apart (typeApart): the hand goes
  // on whatever the window does.
  void openTypedApart(RealInput& in, const std::string& sbs, const std::vector<std::string>& after) {
    testkit::writeFile(sbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    in.settle();
    std::vector<std::string> keys = {"Return"};
    keys.insert(keys.end(), after.begin(), after.end());
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogTypedOn(sbs, keys, 100));
    in.key('O', wxMOD_CONTROL);
  }
  // The saved workbook, its lines ending in "\n".
  static std::string savedText(const std::string& sbs) {
    std::string text = testkit::readFile(sbs);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }
  void closeWithoutSaving(RealInput& in) {
    in.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
    EXPECT_TRUE(session->close());
  }
};

// Return in the Device box rebuilds the workbook with the focus in Time Units,
// a grid of one cell: Tab and Shift+Tab leave it at once, Ctrl+Tab leaves any
// grid, and Ctrl+PgDn, Ctrl+PgUp and Ctrl+Tab outside a grid change the page.
TEST_F(WorkbookKeys, TabLeavesTheGridsAndCtrlKeysChangeThePage) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, ""));
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(typeTheDevice(in));
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdRepeatCheck)) << "Tab stayed in Time Units: " << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT, IdUnitGrid)) << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT, IdPageTabs)) << "Shift+Tab stayed in Time Units: " << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdUnitGrid)) << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdRepeatCheck)) << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdActionTable)) << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdGenerateButton)) << "Ctrl+Tab stayed in the table: " << focused();
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-leave-grid.png")));

  // Ctrl+PgDn from inside a grid, Ctrl+PgUp back, Ctrl+Tab from a button.
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT | wxMOD_CONTROL, IdPageTabs)) << focused();
  EXPECT_EQ(kPageCount - 1, shell().selection(IdPageTabs));
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdPageTabs)) << focused();
  EXPECT_EQ(0, shell().selection(IdPageTabs));
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdUnitGrid)) << focused();
  EXPECT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << "Ctrl+PgDn kept the page: " << focused();
  EXPECT_EQ(1, shell().selection(IdPageTabs));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-page-down.png")));
  EXPECT_TRUE(keyTo(in, WXK_PAGEUP, wxMOD_CONTROL, IdUnitGrid)) << focused();
  EXPECT_EQ(0, shell().selection(IdPageTabs));
  closeWithoutSaving(in);
}

// The keyboard entering a grid shows at once which cell the keys go to: the
// cursor is drawn on the current cell before anything is typed, whether the
// grid got the keyboard with the window, with Tab or with Shift+Tab; and it
// goes once the keyboard leaves.
TEST_F(WorkbookKeys, CellCursorShowsWhenTheKeyboardEntersAGrid) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  RealInput in;
  in.settle();
  struct Move {
    const char* how;
    int key, modifiers;
    int to;  // the control the keyboard is on afterwards
  };
  static const Move kMoves[] = {
      {"the window opened", 0, wxMOD_NONE, IdActionTable},
      {"Shift+Ctrl+Tab", WXK_TAB, wxMOD_SHIFT | wxMOD_CONTROL, IdRepeatCheck},
      {"Shift+Tab", WXK_TAB, wxMOD_SHIFT, IdUnitGrid},
      {"Shift+Tab", WXK_TAB, wxMOD_SHIFT, IdPageTabs},
      {"Tab", WXK_TAB, wxMOD_NONE, IdUnitGrid},
      {"Ctrl+Tab", WXK_TAB, wxMOD_CONTROL, IdRepeatCheck},
      {"Tab", WXK_TAB, wxMOD_NONE, IdActionTable},
      {"Ctrl+Tab", WXK_TAB, wxMOD_CONTROL, IdGenerateButton},
  };
  int left = -1;  // the grid the move before was on, if any
  for (const Move& m : kMoves) {
    SCOPED_TRACE(std::string("after ") + m.how);
    if (m.key) in.key(m.key, m.modifiers);
    ASSERT_TRUE(in.waitUntil([&] { return focused() == m.to; }, 3000)) << focused();
    // A grid without the keyboard shows no cursor: it would say the keys go there.
    if (left != -1) {
      EXPECT_TRUE(in.waitUntil([&] { return !pwx::windowtest::cellCursorOnScreen(pageOf(left), left); }, 3000));
    }
    left = m.to == IdUnitGrid || m.to == IdActionTable ? m.to : -1;
    if (left == -1) continue;
    const Grid& grid = gridOf(m.to);
    const wxGrid& native = nativeGrid(pageOf(m.to), m.to);
    EXPECT_EQ(grid.currentRow(), native.GetGridCursorRow());
    EXPECT_EQ(grid.currentCol(), native.GetGridCursorCol());
    EXPECT_TRUE(in.waitUntil([&] { return pwx::windowtest::cellCursorOnScreen(pageOf(m.to), m.to); }, 3000))
        << "no cursor on cell (" << grid.currentRow() << ", " << grid.currentCol() << ")";
    EXPECT_FALSE(native.IsCellEditControlShown());
    EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-cell-cursor-" + std::to_string(&m - kMoves) + ".png")));
  }
  closeWithoutSaving(in);
}

// Every control of every page is reached from the keyboard: Tab from the page
// tabs into the page, then Tab (Ctrl+Tab out of a grid) until the dialog's
// Generate button.
TEST_F(WorkbookKeys, EveryControlOfEveryPageIsReached) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  RealInput in;
  in.settle();
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdGenerateButton)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdPageTabs)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_PAGEUP, wxMOD_CONTROL, IdPageTabs)) << focused();
  for (int page = 0; page < kPageCount; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ASSERT_EQ(page, shell().selection(IdPageTabs));
    static const int kFirst[kPageCount] = {IdUnitGrid, IdTriggerGrid, IdClockGrid, RegisterInjectionPage::kGridId,
                                           RegisterTracePage::kGridId};
    Form& form = pageOf(kFirst[page]);
    const std::vector<int> stops = form.tabStops();
    std::vector<int> reached;
    in.key(WXK_TAB);
    for (int i = 0; i < 20 && focused() != IdGenerateButton; ++i) {
      const int at = focused();
      reached.push_back(at);
      const bool grid = form.hasControl(at) && form.kindOf(at) == platform::ui::ControlKind::Grid;
      in.key(WXK_TAB, grid ? wxMOD_CONTROL : wxMOD_NONE);
      in.waitUntil([&] { return focused() != at; }, 2000);
    }
    EXPECT_EQ(stops, reached);
    EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-page-" + std::to_string(page) + ".png")));
    // From the dialog's buttons the next page comes with the keyboard on its tab.
    ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdPageTabs)) << focused();
  }
  closeWithoutSaving(in);
}

// The picker answered as a person answers it, looking before each key: the
// keys of each move go once what the move before did shows in the lists
// (a typed name chosen, an added signal on the right).
RealInput::Answer pickerMoves(std::vector<std::pair<std::function<bool(Form&)>, RealInput::Step>> moves) {
  auto next = std::make_shared<size_t>(0);
  return [moves, next](RealInput& r, unsigned long) {
    Form* picker = pwx::windowtest::shownForm(kPicker);
    if (!picker || *next >= moves.size()) return false;  // answered once it closes
    if (!moves[*next].first(*picker)) return false;
    moves[(*next)++].second(r);
    return false;
  };
}

// True once the Available list's chosen entry begins with `text`.
std::function<bool(Form&)> chosenBegins(const std::string& text) {
  return [text](Form& f) {
    const std::vector<int> chosen = f.selectedItems(IdAvailableList);
    return chosen.size() == 1 && f.itemText(IdAvailableList, chosen[0]).rfind(text, 0) == 0;
  };
}

// True once `count` signals stand in the Selected list.
std::function<bool(Form&)> added(int count) {
  return [count](Form& f) { return f.itemCount(IdSelectedList) == count; };
}

// The picker from the keyboard: Return on the add column under "Click here
// to Add Signals" opens it; typed capitals choose the entry they begin, and
// after Alt+A the entry that followed is chosen.
TEST_F(WorkbookKeys, PickerTakesTypedNamesAndAltA) {
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
  auto picker = [] { return pwx::windowtest::shownForm(kPicker); };
  std::vector<std::string> listed;
  auto list = [&listed, picker](RealInput&) {
    for (int i = 0; i < picker()->itemCount(IdAvailableList); ++i) listed.push_back(picker()->itemText(IdAvailableList, i));
  };
  // What the keys chose shows in the table: the picker's entries are not
  // read between keys, which a busy machine may not have handled yet.
  auto always = [](Form&) { return true; };
  auto altA = [](RealInput& r) { r.key('A', wxMOD_ALT); };
  in.whenWindowOpens(kPicker, pickerMoves({{always, list},
                                           {always, [](RealInput& r) { r.type("PORTB"); }},
                                           {chosenBegins("PORTB"), altA},
                                           {added(1), altA},
                                           {added(2), [](RealInput& r) { r.type("B"); }},
                                           {chosenBegins("B"), altA},
                                           {added(3), [](RealInput& r) { r.key(WXK_RETURN); }}}));
  in.key(WXK_TAB);
  ASSERT_EQ(1, gridOf(IdActionTable).currentCol());
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 20000)) << "the picker did not open or answer";
  Grid& table = gridOf(IdActionTable);
  ASSERT_TRUE(in.waitUntil([&] { return table.cols() == 5; }, 3000))
      << table.cols() << " columns: " << rowReport(table, 0);
  auto after = [&](const std::string& name) {
    auto at = std::find(listed.begin(), listed.end(), name);
    return at == listed.end() || at + 1 == listed.end() ? std::string("?") : *(at + 1);
  };
  auto firstB = std::find_if(listed.begin(), listed.end(), [](const std::string& n) { return n[0] == 'B'; });
  ASSERT_NE(listed.end(), firstB);
  // PORTB typed, the entry after it by Alt+A, then the first B typed.
  EXPECT_EQ("PORTB", table.text(0, 1));
  EXPECT_EQ(after("PORTB"), table.text(0, 2));
  EXPECT_EQ(*firstB, table.text(0, 3));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-picker.png")));
  closeWithoutSaving(in);
}

// Home and 23 Downs in the picker's list, sent at a held key's repeat, at a
// person's pace and slower, choose the 24th entry and show it; Alt+A adds it,
// also with Home pressed 80 ms behind it (a pressed look before the click let
// Home choose the first entry, which was added instead).
TEST_F(WorkbookKeys, PickerListFollowsArrowsAtAnyPace) {
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
  in.key(WXK_TAB);
  std::vector<int> keys = {WXK_HOME};
  keys.insert(keys.end(), 23, WXK_DOWN);
  for (int pace : {40, 200, 500}) {
    SCOPED_TRACE(std::to_string(pace) + " ms apart");
    std::string wanted, taken, seen;
    int reached = 0;  // keys handed to the list
    auto filled = [](Form& f) { return f.itemCount(IdAvailableList) > 23; };
    auto send = [&](RealInput& r) {
      Form& f = *pwx::windowtest::shownForm(kPicker);
      wanted = f.itemText(IdAvailableList, 23);
      pwx::wxForm(f).controlWindow(IdAvailableList)->Bind(wxEVT_KEY_DOWN, [&reached](wxKeyEvent& e) {
        ++reached;
        e.Skip();
      });
      r.keysAtPace(keys, pace);
    };
    // The 24th entry chosen alone and in view, once every key was sent.
    auto arrived = [&](Form& f) {
      auto* list = dynamic_cast<wxListBox*>(pwx::wxForm(f).controlWindow(IdAvailableList));
      const int top = list->GetTopItem();
      const std::vector<int> sel = f.selectedItems(IdAvailableList);
      seen = "selected " + (sel.empty() ? std::string("none") : std::to_string(sel.front())) + " of " +
             std::to_string(sel.size()) + ", top " + std::to_string(top) + ", per page " +
             std::to_string(list->GetCountPerPage()) + ", " + std::to_string(reached) + " keys reached the list; " +
             pwx::windowtest::keyboardReport(list);
      return in.keysSent() && sel == std::vector<int>{23} && top <= 23 && 23 < top + list->GetCountPerPage();
    };
    auto record = [&](RealInput& r) {
      taken = pwx::windowtest::shownForm(kPicker)->itemText(IdSelectedList, 0);
      r.key(WXK_ESCAPE);
    };
    auto addThenHome = [](RealInput& r) { r.chordsAtPace({{'A', wxMOD_ALT}, {WXK_HOME}}, 80); };
    auto addedAndSent = [&in](Form& f) { return added(1)(f) && in.keysSent(); };
    in.whenWindowOpens(kPicker, pickerMoves({{filled, send}, {arrived, addThenHome}, {addedAndSent, record}}));
    in.key(WXK_RETURN);
    EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }, 20000 + 30 * pace)) << "the picker did not open or close";
    EXPECT_EQ(wanted, taken) << "the picker did not choose and show entry 24: " << seen;
    ASSERT_TRUE(in.waitUntil([&] { return focused() == IdActionTable; }, 5000)) << focused();
  }
  closeWithoutSaving(in);
}

// Open at a typist's pace: the path typed and Return open the workbook, and the
// keys typed right behind the Return act on it. The dialog took that Return
// through its list of completions, answered it only a moment later, and the
// keys that came meanwhile went to its file list and stopped the open.
TEST_F(WorkbookKeys, AnOpenTypedAtPaceKeepsTheKeysBehindIt) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs");
  RealInput in;
  // Down to row 300, Alt+D deletes it, and Ctrl+S saves.
  openTypedAtPace(in, sbs, {{WXK_DOWN}, {'D', wxMOD_ALT}, {WXK_DOWN}, {'S', wxMOD_CONTROL}});
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find("--\n300\n") == std::string::npos; }, 20000))
      << "row 300 was not deleted and saved; the window is \"" << frame().title() << "\":\n" << savedText(sbs);
  EXPECT_NE(std::string::npos, savedText(sbs).find("--\n100\n")) << savedText(sbs);
  closeWithoutSaving(in);
}

// The keys typed behind an Open's Return while the workbook loads wait for it,
// and those typed while they go on wait behind them, Alt+letter too: pressed
// out of turn, Alt+S saved before the clock row's Initial was typed.
TEST_F(WorkbookKeys, KeysBehindAnOpenActInTheOrderTyped) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs");
  RealInput in;
  // A row 600 under the actions, then on the Clock page a second clock on
  // RB5 that starts High, and Alt+S.
  std::vector<RealInput::PacedKey> keys = {{WXK_DOWN}, {WXK_DOWN}};
  auto add = [&keys](std::vector<RealInput::PacedKey> more) { keys.insert(keys.end(), more.begin(), more.end()); };
  add(typed("600"));
  add({{WXK_TAB}, {WXK_ESCAPE}, {WXK_PAGEDOWN, wxMOD_CONTROL}, {WXK_PAGEDOWN, wxMOD_CONTROL}, {WXK_DOWN}, {WXK_HOME}});
  add(typed("RB5"));
  add({{WXK_TAB}});
  add(typed("H"));
  add({{WXK_TAB}, {'S', wxMOD_ALT}});
  openTypedAtPace(in, sbs, keys);
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find("\nRB5\n") != std::string::npos; }, 20000))
      << "nothing saved; the window is \"" << frame().title() << "\":\n" << savedText(sbs);
  EXPECT_NE(std::string::npos, savedText(sbs).find("--\n600\n")) << savedText(sbs);
  EXPECT_NE(std::string::npos, savedText(sbs).find("--\n\nRB5\nAlways\nNever\nHigh\n")) << savedText(sbs);
  closeWithoutSaving(in);
}

// The same from a hand that goes on whatever the window does (the keys typed
// by a process of their own): behind the Open's Return, a label already used
// on the Clock page, the box it brings answered with Escape, the row typed
// right after it, and Ctrl+S. The keys typed while the box was up wait for
// those before them, and the row is saved.
TEST_F(WorkbookKeys, KeysTypedOnAfterAnOpenGetPastABox) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs");
  RealInput in;
  openTypedApart(in, sbs, {"ctrl+Next", "ctrl+Next", "Down", "Home", "Left", "t", "i", "c", "k", "Tab", "Escape",
                           "Left", "t", "o", "c", "k", "Tab", "R", "B", "6", "Tab", "H", "Tab", "ctrl+s"});
  const std::string row = "--\ntock\nRB6\nAlways\nNever\nHigh\n";
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find(row) != std::string::npos; }, 25000))
      << "the row typed after the box was not saved; row 2: " << cellReport(gridOf(IdClockGrid), 2, ClockLabel)
      << ", " << cellReport(gridOf(IdClockGrid), 2, ClockPin) << ", keyboard on " << focused() << "; the window is \""
      << frame().title() << "\":\n"
      << savedText(sbs);
  closeWithoutSaving(in);
}

// A window of ours that a key behind an Open's Return opens (the register
// picker, from Return on the add column) gets the keys typed on for it.
TEST_F(WorkbookKeys, KeysTypedOnAfterAnOpenReachThePickerTheyOpen) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs");
  RealInput in;
  const std::vector<std::string> keys = {"End", "Return", "R", "B", "1", "alt+a", "Return", "ctrl+s"};
  openTypedApart(in, sbs, keys);
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find("PORTB\nRB1\n") != std::string::npos; },
      25000))
      << "the pin picked (RB1) was not saved after the Open's Return and the keys "
      << pwx::windowtest::keysNamed(keys) << "; the action table's titles: " << rowReport(gridOf(IdActionTable), 0)
      << ", keyboard on " << focused() << "; the window is \"" << frame().title() << "\"; the workbook's file:\n"
      << savedText(sbs);
  closeWithoutSaving(in);
}

// Alt+letter presses its button at once: keys a quick hand sends right behind
// it act after the press. On the opened example, with the keyboard on row 100,
// Alt+D and Down 150 ms later delete row 100, not row 300 where Down went; and
// Alt+S saves from a drop-down list that has the keyboard, right after Down
// chose its entry there.
TEST_F(WorkbookKeys, AltLetterActsBeforeTheKeysBehindIt) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs");
  RealInput in;
  in.settle();
  ASSERT_NO_FATAL_FAILURE(openExample(in, sbs));
  ASSERT_TRUE(in.waitUntil([&] { return focused() == IdActionTable; })) << focused();
  auto saved = [&] { return savedText(sbs); };
  in.chordsAtPace({{'D', wxMOD_ALT}, {WXK_DOWN}, {'S', wxMOD_CONTROL}}, 150);
  ASSERT_TRUE(in.waitUntil([&] { return in.keysSent() && saved().find("--\n100\n") == std::string::npos; }, 15000))
      << "row 100 was not deleted and saved:\n" << saved();
  EXPECT_NE(std::string::npos, saved().find("--\n300\n0\n55\n")) << saved();

  // The End group of the clock row: a count of 500 cycles, then its mode
  // list chosen with Down and Alt+S at once.
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdClockGrid)) << focused();
  ASSERT_EQ(ClockEnd, gridOf(IdClockGrid).currentCol());
  ASSERT_TRUE(keyTo(in, WXK_F2, wxMOD_NONE, IdEndNever)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_DOWN, wxMOD_NONE, IdClockGrid)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_F2, wxMOD_NONE, IdEndPc)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_DOWN, wxMOD_NONE, IdClockGrid)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdBeginPc)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdBeginAddress)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdEndCycle)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdEndCycles)) << focused();
  in.type("500");
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdEndCycleMode)) << focused();
  in.chordsAtPace({{WXK_DOWN}, {'S', wxMOD_ALT}}, 150);
  EXPECT_TRUE(in.waitUntil([&] { return in.keysSent() && saved().find("\n500 cyc+\n") != std::string::npos; }, 15000))
      << "Alt+S from the mode list saved nothing: " << cellReport(gridOf(IdClockGrid), 1, ClockEnd);
  // Passing the Begin group's address box left its label as it was.
  EXPECT_NE(std::string::npos, saved().find("\nPC = start\n")) << saved();
  closeWithoutSaving(in);
}

// A text a list cell refuses: once its box is answered, the keyboard is back
// on that cell with its cursor shown, and the right value typed at once goes
// in (the box closed had left the keyboard nowhere until a click). A box shown
// once the edit was taken (a label already used) gives it back to the grid too.
TEST_F(WorkbookKeys, ARefusedCellKeepsTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  RealInput in;
  in.settle();
  ASSERT_NO_FATAL_FAILURE(openExample(in, dir.file("blink.sbs")));
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdClockGrid)) << focused();
  Grid& clock = gridOf(IdClockGrid);
  in.whenWindowOpens(kMessageCaption, {[](RealInput& r) {
                       r.chordsAtPace({{WXK_ESCAPE}, {'R'}, {'B'}, {'6'}, {WXK_TAB}}, 100);
                     }});
  in.chordsAtPace({{WXK_DOWN}, {WXK_TAB}, {'H'}, {WXK_TAB}}, 150);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && clock.text(2, ClockPin) == "RB6"; }, 15000))
      << "the pin typed after the box did not reach its cell: " << cellReport(clock, 2, ClockPin) << ", keyboard on "
      << focused() << ", cursor " << clock.currentRow() << "," << clock.currentCol();

  // The example's row 1 is labelled "tick": the same label on row 2 is
  // emptied with a box, and the label typed after it goes in.
  in.whenWindowOpens(kMessageCaption, {[](RealInput& r) {
                       r.chordsAtPace({{WXK_ESCAPE}, {WXK_LEFT}, {'t'}, {'o'}, {'c'}, {'k'}, {WXK_TAB}},
                                      100);
                     }});
  in.chordsAtPace({{WXK_HOME}, {WXK_LEFT}, {'t'}, {'i'}, {'c'}, {'k'}, {WXK_TAB}}, 150);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && clock.text(2, ClockLabel) == "tock"; },
                           15000))
      << "the label typed after the box did not reach its cell: " << cellReport(clock, 2, ClockLabel)
      << ", keyboard on " << focused() << ", cursor " << clock.currentRow() << "," << clock.currentCol();
  closeWithoutSaving(in);
}

// On the Register Injection page of the opened example, a label already used
// on the Clock page ("tick") typed at pace and Tab: once the box is answered
// with Return, the keyboard is on the grid, on the register cell the Tab
// went to, and the register typed at once goes in (the box had sent the
// keyboard to the host's tabs).
TEST_F(WorkbookKeys, ALabelInUseOnTheInjectionPageKeepsTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  RealInput in;
  in.settle();
  ASSERT_NO_FATAL_FAILURE(openExample(in, dir.file("blink.sbs")));
  constexpr int kInjection = RegisterInjectionPage::kGridId;
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdClockGrid)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, kInjection)) << focused();
  Grid& injection = gridOf(kInjection);
  std::vector<RealInput::PacedKey> after = {{WXK_RETURN}};
  for (const RealInput::PacedKey& k : typed("PORTB")) after.push_back(k);
  after.push_back({WXK_RETURN});
  in.whenWindowOpens(kMessageCaption, {[after](RealInput& r) { r.chordsAtPace(after, 100); }});
  in.chordsAtPace({{WXK_DOWN}, {WXK_DOWN}, {WXK_HOME}, {'t'}, {'i'}, {'c'}, {'k'}, {WXK_TAB}}, 150);
  const int r = injection.currentRow();
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && injection.text(r, RegisterAccessPage::ColRegVar) == "PORTB"; },
      15000))
      << "the register typed after the box did not reach its cell: "
      << cellReport(injection, r, RegisterAccessPage::ColRegVar) << ", keyboard on " << focused() << ", cursor "
      << injection.currentRow() << "," << injection.currentCol();
  EXPECT_NE("tick", injection.text(r, RegisterAccessPage::ColLabel));
  closeWithoutSaving(in);
}

// A letter typed on the add column edits nothing and opens nothing; Return
// there opens the picker, which Escape closes with the table as it was.
TEST_F(WorkbookKeys, LetterOnTheAddColumnOpensNothing) {
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
  in.key(WXK_TAB);
  Grid& table = gridOf(IdActionTable);
  ASSERT_TRUE(in.waitUntil([&] { return table.currentCol() == 1; })) << table.currentCol();
  auto pickersShown = [] {
    return std::count_if(pwx::windowtest::modalWindowsShown().begin(), pwx::windowtest::modalWindowsShown().end(),
                         [](const auto& w) { return w.title == kPicker; });
  };
  const auto before = pickersShown();
  in.type("x");
  ASSERT_TRUE(in.waitHandled());
  in.settle();
  EXPECT_EQ(before, pickersShown()) << "a typed letter opened the picker";
  EXPECT_FALSE(table.isEditing());
  EXPECT_EQ(IdActionTable, focused());
  in.whenWindowOpens(kPicker, {[](RealInput& r) { r.key(WXK_ESCAPE); }});
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 20000)) << "Return did not open the picker";
  EXPECT_EQ(before + 1, pickersShown());
  EXPECT_EQ(2, table.cols());
  closeWithoutSaving(in);
}

// The file written, from its configuration on (the header names the file and
// the time), with the test's folder written as DIR.
std::string sclBody(const std::string& path, const std::string& dir) {
  std::string text = testkit::readFile(path);
  const size_t body = text.find("configuration for");
  text = body == std::string::npos ? text : text.substr(body);
  for (size_t at; (at = text.find(dir)) != std::string::npos;) text.replace(at, dir.size(), "DIR");
  return text;
}

// The workbook's whole job with no pointer at all: the device typed, two
// signals from the picker, timed rows, a condition's wait and a trigger on
// the second page, a clock, Save, Generate, Exit, and the workbook opened
// again through the host's Open.
TEST_F(WorkbookKeys, WholeJobWithoutTheMouse) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, ""));
  testkit::TempDir dir;
  const std::string sbs = dir.file("keys.sbs"), scl = dir.file("keys.scl");
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(typeTheDevice(in));

  // Two signals: PORTB typed and added, then the one after it.
  in.key(WXK_TAB, wxMOD_CONTROL);
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdActionTable)) << focused();
  auto always = [](Form&) { return true; };
  auto altA = [](RealInput& r) { r.key('A', wxMOD_ALT); };
  in.whenWindowOpens(kPicker, pickerMoves({{always, [](RealInput& r) { r.type("PORTB"); }},
                                           {chosenBegins("PORTB"), altA},
                                           {added(1), altA},
                                           {added(2), [](RealInput& r) { r.key(WXK_RETURN); }}}));
  in.key(WXK_TAB);
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 20000)) << "the picker did not open or answer";
  Grid& table = gridOf(IdActionTable);
  ASSERT_TRUE(in.waitUntil([&] { return table.cols() == 4; }, 3000)) << table.cols();
  // Three timed rows, each typed cell by cell with Tab; Return ends the row.
  in.key(WXK_HOME);
  ASSERT_EQ(2, table.currentRow());
  ASSERT_EQ(0, table.currentCol());
  for (const char* row : {"10\t5A\t3", "25\t0\t1", "40\tFF\t0"}) {
    std::string cells = row;
    for (size_t at; (at = cells.find('\t')) != std::string::npos; cells.erase(0, at + 1)) typeCell(in, cells.substr(0, at));
    in.type(cells);
    in.key(WXK_RETURN);
    in.key(WXK_HOME);
  }
  EXPECT_EQ("40", table.text(4, 0));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-job-actions.png")));

  // Second page: COND1 waits 5 (its unit comes with it); the first trigger fires on it once.
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << focused();
  Grid& triggers = gridOf(IdTriggerGrid);
  in.key(WXK_TAB);
  typeCell(in, "C");
  typeCell(in, "1");
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdConditionsGrid)) << focused();
  Grid& conditions = gridOf(IdConditionsGrid);
  while (conditions.currentCol() < CondWait) in.key(WXK_TAB);
  typeCell(in, "5");
  EXPECT_EQ("COND1", triggers.text(1, TrigCondition));
  EXPECT_EQ("1x", triggers.text(1, TrigType));
  EXPECT_EQ("cyc", conditions.text(1, CondUnit)) << "the wait shows no unit";
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-job-advanced.png")));

  // Third page: a clock on RB1, typed with Tab through its cells.
  ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdClockGrid)) << focused();
  Grid& clock = gridOf(IdClockGrid);
  in.key(WXK_TAB);
  for (const char* cell : {"RB1", "L", "2", "3"}) typeCell(in, cell);
  EXPECT_EQ("At Start", clock.text(1, ClockBegin));
  EXPECT_EQ("Never", clock.text(1, ClockEnd));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-job-clock.png")));

  // Save Workbook, Generate, then Exit: each by its button's letter.
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(sbs));
  in.key('S', wxMOD_ALT);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(sbs); }, 15000)) << "Save wrote no file";
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scl));
  in.key('G', wxMOD_ALT);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scl); }, 15000)) << "Generate wrote no file";
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/keys-workbook.sbs")),
            testkit::readFile(sbs));
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/keys-workbook.scl")), sclBody(scl, dir.path()));
  in.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  in.key('X', wxMOD_ALT);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && session->componentForm() == nullptr; }, 20000))
      << "Exit did not close the workbook";

  // The host's Open, from the keyboard, shows the saved work again.
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(sbs));
  in.key('O', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && session->componentForm() != nullptr; }, 15000))
      << "Open brought no workbook";
  in.settle();
  EXPECT_EQ("40", gridOf(IdActionTable).text(4, 0));
  EXPECT_EQ("PORTB", gridOf(IdActionTable).text(0, 1));
  EXPECT_EQ("RB1", gridOf(IdClockGrid).text(1, ClockPin));
  EXPECT_EQ("5", gridOf(IdConditionsGrid).text(1, CondWait));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-job-reopened.png")));
  closeWithoutSaving(in);
}

// What the process writes to standard error while it lives: the toolkit's
// complaints about a misused widget go there.
class StandardErrorCapture {
 public:
  explicit StandardErrorCapture(const std::string& path) : fPath(path) {
    std::fflush(stderr);
    fSaved = dup(2);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
  }
  ~StandardErrorCapture() { stop(); }
  // What was written, once the capture has ended.
  std::string stop() {
    if (fSaved != -1) {
      std::fflush(stderr);
      dup2(fSaved, 2);
      close(fSaved);
      fSaved = -1;
    }
    return testkit::readFile(fPath);
  }

 private:
  std::string fPath;
  int fSaved = -1;
};

// Presses `key` until the keyboard is on `id`, at most `presses` times, each
// waiting for the keyboard to move; the controls passed, for the message.
std::string walkTo(RealInput& in, const std::function<int()>& focused, int key, int modifiers, int id, int presses) {
  std::string passed;
  for (int i = 0; i < presses && focused() != id; ++i) {
    const int at = focused();
    passed += std::to_string(at) + " ";
    in.key(key, modifiers);
    in.waitUntil([&] { return focused() != at; }, 3000);
  }
  return focused() == id ? "" : passed + "-> " + std::to_string(focused());
}

// The shipped example opened from the keyboard alone, as a person does under
// a window manager: every page visited, a Begin and an End set through their
// groups, the workbook saved and generated, then opened again. Nothing is
// printed on the terminal on the way.
TEST_F(WorkbookKeys, ShippedExampleWorkedFromTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs"), scl = dir.file("blink.scl");
  StandardErrorCapture terminal(dir.file("stderr.txt"));
  RealInput in;
  in.settle();
  auto at = [&] { return focused(); };
  ASSERT_NO_FATAL_FAILURE(openExample(in, sbs));
  Grid* clock = &gridOf(IdClockGrid);
  ASSERT_TRUE(in.waitUntil([&] { return focused() == IdActionTable; })) << "the keyboard is not on the page: " << focused();

  // Every page with Ctrl+PgDn, round to the Clock page.
  const int firsts[] = {IdTriggerGrid, IdClockGrid, RegisterInjectionPage::kGridId, RegisterTracePage::kGridId,
                        IdUnitGrid,    IdTriggerGrid, IdClockGrid};
  for (int first : firsts) ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, first)) << first << " " << focused();
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-example-clock.png")));

  // The End: F2 on its cell gives the End group the keyboard; Down chooses
  // PC, which hands the keyboard back to the grid on the End cell.
  ASSERT_EQ(1, clock->currentRow());
  ASSERT_EQ(ClockEnd, clock->currentCol());
  ASSERT_TRUE(keyTo(in, WXK_F2, wxMOD_NONE, IdEndNever)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_DOWN, wxMOD_NONE, IdClockGrid)) << focused();
  EXPECT_EQ(ClockEnd, clock->currentCol());
  in.key(WXK_TAB, wxMOD_CONTROL);
  EXPECT_EQ("", walkTo(in, at, WXK_TAB, wxMOD_NONE, IdEndAddress, 12));
  in.type("40");
  in.key(WXK_TAB);
  ASSERT_TRUE(in.waitUntil([&] { return clock->text(1, ClockEnd) == "PC = 040"; })) << cellReport(*clock, 1, ClockEnd);

  // The Begin: a cycle count through its group.
  EXPECT_EQ("", walkTo(in, at, WXK_TAB, wxMOD_SHIFT, IdBeginPc, 12));
  ASSERT_TRUE(keyTo(in, WXK_DOWN, wxMOD_NONE, IdClockGrid)) << focused();
  EXPECT_EQ(ClockBegin, clock->currentCol());
  in.key(WXK_TAB, wxMOD_CONTROL);
  EXPECT_EQ("", walkTo(in, at, WXK_TAB, wxMOD_NONE, IdBeginCycles, 12));
  in.type("100");
  in.key(WXK_TAB);
  ASSERT_TRUE(in.waitUntil([&] { return clock->text(1, ClockBegin) == "100 cyc"; }))
      << cellReport(*clock, 1, ClockBegin);
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-example-groups.png")));

  // Ctrl+S writes the opened file; Alt+G generates.
  in.key('S', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return testkit::readFile(sbs).find("100 cyc") != std::string::npos; }, 15000))
      << "Ctrl+S wrote nothing";
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scl));
  in.key('G', wxMOD_ALT);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scl); }, 15000)) << "Generate wrote no file";
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/example-keys.sbs")), testkit::readFile(sbs));
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/example-keys.scl")), sclBody(scl, dir.path()));

  // Opened again (the question whether to save answered No): what was
  // saved, and the keys work at once.
  in.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(sbs));
  in.key('O', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 20000)) << "no Open dialog";
  clock = &gridOf(IdClockGrid);
  ASSERT_TRUE(in.waitUntil([&] { return focused() == IdClockGrid; })) << "the keyboard is not on the page: " << focused();
  EXPECT_EQ("100 cyc", clock->text(1, ClockBegin));
  EXPECT_EQ("PC = 040", clock->text(1, ClockEnd));
  EXPECT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, RegisterInjectionPage::kGridId)) << focused();
  in.settle();
  const std::string printed = terminal.stop();
  EXPECT_EQ(std::string::npos, printed.find("Gtk-")) << printed;
  EXPECT_EQ(std::string::npos, printed.find("CRITICAL")) << printed;
  closeWithoutSaving(in);
}

// Type-ahead through the Clock page's Begin group of the opened example, as
// a quick hand types without looking at each key's effect: once the keyboard
// is in the group, Tab to the field of the checked choice, the value and Tab
// on go in one burst. The value lands in the row's Begin cell and nowhere
// else, and the keyboard goes on to the End group, however it came into the
// group.
TEST_F(WorkbookKeys, TypeAheadThroughTheBeginGroup) {
  struct Key {
    int key, modifiers;
    bool toGroup;  // the keyboard then on a radio of the Begin group, else on the grid
  };
  struct Case {
    const char* how;
    std::vector<Key> into;  // from the grid on row 1's Begin cell, each key's move awaited
    const char* typed;      // into the field of the checked choice
    const char* begin;      // the Begin cell afterwards
  };
  const Case cases[] = {
      {"F2 on the Begin cell", {{WXK_F2, wxMOD_NONE, true}}, "40", "PC = 040"},
      {"Ctrl+Tab from the grid", {{WXK_TAB, wxMOD_CONTROL, true}}, "1c", "PC = 01C"},
      {"Cycle chosen, then Ctrl+Tab",
       {{WXK_F2, wxMOD_NONE, true}, {WXK_DOWN, wxMOD_NONE, false}, {WXK_TAB, wxMOD_CONTROL, true}},
       "100",
       "100 cyc"},
  };
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  RealInput in;
  in.settle();
  auto inGroup = [&] {
    const int at = focused();
    return at == IdBeginAtStart || at == IdBeginPc || at == IdBeginCycle || at == IdBeginPin;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // A fresh copy each time; reopening asks whether to save the last one: No.
    if (&c != cases) in.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
    ASSERT_NO_FATAL_FAILURE(openExample(in, dir.file("blink.sbs")));
    for (int i = 0; i < kPageCount && shell().selection(IdPageTabs) != ClockStimulusPage::kIndex; ++i) {
      const int page = shell().selection(IdPageTabs);
      in.key(WXK_PAGEDOWN, wxMOD_CONTROL);
      in.waitUntil([&] { return shell().selection(IdPageTabs) != page; }, 3000);
    }
    ASSERT_TRUE(in.waitUntil([&] { return focused() == IdClockGrid; }, 3000)) << focused();
    Grid& clock = gridOf(IdClockGrid);
    std::vector<std::string> row;
    for (int col = 0; col < kClockColumns; ++col) row.push_back(clock.text(1, col));
    ASSERT_EQ("PC = start", row[ClockBegin]);
    ASSERT_EQ(1, clock.currentRow());
    for (int i = 0; i < 8 && clock.currentCol() != ClockBegin; ++i) {
      const int col = clock.currentCol();
      in.key(col > ClockBegin ? WXK_LEFT : WXK_RIGHT);
      in.waitUntil([&] { return clock.currentCol() != col; }, 2000);
    }
    ASSERT_EQ(ClockBegin, clock.currentCol());
    for (const Key& k : c.into) {
      in.key(k.key, k.modifiers);
      ASSERT_TRUE(in.waitUntil([&] { return k.toGroup ? inGroup() : focused() == IdClockGrid; }, 3000))
          << "key " << &k - c.into.data() << " left the keyboard on " << focused();
    }
    in.atOnce([&](RealInput& quick) {
      quick.key(WXK_TAB);
      quick.type(c.typed);
      quick.key(WXK_TAB);
    });
    EXPECT_TRUE(in.waitUntil([&] { return focused() == IdEndNever; }, 5000))
        << "the keyboard ended on " << focused();
    in.waitHandled();
    row[ClockBegin] = c.begin;
    for (int col = 0; col < kClockColumns; ++col) EXPECT_EQ(row[col], clock.text(1, col)) << "column " << col;
    EXPECT_FALSE(clock.isEditing()) << clock.editText();
    EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-begin-type-ahead-" + std::to_string(&c - cases) + ".png")));
  }
  closeWithoutSaving(in);
}

// Rows filled with Tab, which opens no cell it passes, hold what their pages
// show: the clock's Begin and End its groups show checked, the condition's
// wait its unit; Generate writes both.
TEST_F(WorkbookKeys, RowsFilledWithTabHoldWhatTheyShow) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string scl = dir.file("tabbed.scl");
  RealInput in;
  in.clickTab(shell(), IdPageTabs, AdvancedPinRegisterPage::kIndex);
  in.clickCell(pageOf(IdConditionsGrid), IdConditionsGrid, 1, CondWait);
  typeCell(in, "5");
  EXPECT_EQ("cyc", gridOf(IdConditionsGrid).text(1, CondUnit));
  in.clickCell(pageOf(IdTriggerGrid), IdTriggerGrid, 1, TrigCondition);
  typeCell(in, "C");
  in.clickTab(shell(), IdPageTabs, ClockStimulusPage::kIndex);
  in.clickCell(pageOf(IdClockGrid), IdClockGrid, 1, ClockPin);
  for (const char* cell : {"RB1", "L", "2", "3"}) typeCell(in, cell);
  EXPECT_EQ("At Start", gridOf(IdClockGrid).text(1, ClockBegin));
  EXPECT_EQ("Never", gridOf(IdClockGrid).text(1, ClockEnd));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-tabbed-clock.png")));
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scl));
  in.clickControl(shell(), IdGenerateButton);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scl); }, 15000)) << "Generate wrote no file";
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/tabbed-rows.scl")), sclBody(scl, dir.path()));
  closeWithoutSaving(in);
}

// A letter typed into a unit cell shows in its editor: the editor's text
// field starts on the cell, lies wholly in the part of the grid that shows
// cells (not under a frozen column), and covers no more than the cell and its
// list's arrow; Return takes the unit the letter begins. Time Units first,
// then a condition's unit on the next page.
TEST_F(WorkbookKeys, UnitEditorShowsWhatIsTyped) {
  struct Case {
    int grid, row, col;
    const char* letter;
    const char* unit;
  };
  const Case cases[] = {{IdUnitGrid, 0, 1, "m", "ms"}, {IdConditionsGrid, 1, CondUnit, "u", "us"}};
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, ""));
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(typeTheDevice(in));
  for (const Case& c : cases) {
    SCOPED_TRACE("grid " + std::to_string(c.grid));
    if (c.grid == IdConditionsGrid) {
      ASSERT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdTriggerGrid)) << focused();
      ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_CONTROL, IdConditionsGrid)) << focused();
      // One Tab at a time: a Tab sent before the last one moved the cursor
      // would carry it past the unit column on a busy machine.
      for (int i = 0; i < 10 && gridOf(c.grid).currentCol() < c.col; ++i) {
        const int was = gridOf(c.grid).currentCol();
        in.key(WXK_TAB);
        ASSERT_TRUE(in.waitUntil([&] { return gridOf(c.grid).currentCol() != was; }, 5000))
            << "Tab did not move the cursor from column " << was;
      }
    }
    Form& page = pageOf(c.grid);
    ASSERT_EQ(c.row, gridOf(c.grid).currentRow());
    ASSERT_EQ(c.col, gridOf(c.grid).currentCol());
    in.type(c.letter);
    ASSERT_TRUE(in.waitUntil([&] { return openEditor(page, c.grid) != nullptr; }, 3000)) << "no editor opened";
    in.settle();
    wxWindow* editor = openEditor(page, c.grid);
    wxWindow* cells = nativeGrid(page, c.grid).GetGridWindow();
    const ScreenPoint cell = in.cellPoint(page, c.grid, c.row, c.col, 0.0);
    const int cellWidth = nativeGrid(page, c.grid).GetColSize(c.col);
    const int left = editor->GetScreenPosition().x, cellsLeft = cells->GetScreenPosition().x;
    int textWidth = 0;
    ASSERT_TRUE(pwx::gtk::textFieldWidth(editor, textWidth));
    EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-unit-typed-" + std::to_string(c.grid) + ".png")));
    EXPECT_EQ(c.letter, pwx::str(dynamic_cast<wxComboBox*>(editor)->GetValue()));
    EXPECT_NEAR(cell.x, left, 2) << "the editor does not start on its cell";
    EXPECT_GE(left, cellsLeft) << "the editor's text lies under the frozen column";
    EXPECT_LE(left + textWidth, cellsLeft + cells->GetClientSize().x) << "the editor's text lies past the grid";
    EXPECT_GE(textWidth, editor->GetTextExtent("ms").x) << "the editor's text field is too narrow to show a unit";
    EXPECT_LE(editor->GetSize().x, cellWidth + 2 * editor->GetSize().y) << "the editor covers the cells beside";
    in.key(WXK_RETURN);
    EXPECT_TRUE(in.waitUntil([&] { return gridOf(c.grid).text(c.row, c.col) == c.unit; }, 3000))
        << gridOf(c.grid).text(c.row, c.col);
  }
  closeWithoutSaving(in);
}

// The question whether to save a changed workbook shows a question icon,
// asked by Exit or by closing the window; No answers it by its letter.
TEST_F(WorkbookKeys, SaveQuestionShowsItsIcon) {
  struct Case {
    const char* how;
    bool byExit;
  };
  for (const Case& c : {Case{"exit", true}, Case{"close", false}}) {
    SCOPED_TRACE(c.how);
    RealInput in;
    ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
    in.key(WXK_HOME);
    in.type("5");
    in.key(WXK_RETURN);
    ASSERT_EQ("5", gridOf(IdActionTable).text(2, 0));
    bool icon = false;
    auto look = [&](RealInput&) {
      for (wxWindow* top : wxTopLevelWindows) {
        if (!top->IsShown() || pwx::str(top->GetLabel()) != kMessageCaption) continue;
        for (wxWindow* child : top->GetChildren())
          if (auto* bitmap = dynamic_cast<wxStaticBitmap*>(child); bitmap && bitmap->GetBitmap().IsOk())
            icon = bitmap->IsShown() && bitmap->GetSize().x >= 16;
        const wxRect r = top->GetScreenRect();
        pwx::screenPixels({r.x, r.y, r.width, r.height})
            .SaveFile(shotPath(std::string("keys-question-") + c.how + ".png"), wxBITMAP_TYPE_PNG);
      }
    };
    in.whenWindowOpens(kMessageCaption, {look, [](RealInput& r) { r.key('N', wxMOD_ALT); }});
    if (c.byExit) {
      in.key('X', wxMOD_ALT);
      ASSERT_TRUE(in.waitUntil([&] { return in.answered() && session->componentForm() == nullptr; }, 20000))
          << "Exit did not close the workbook";
    } else {
      EXPECT_TRUE(session->close());
      EXPECT_TRUE(in.answered());
    }
    EXPECT_TRUE(icon) << "the question shows no icon";
    session.reset();
  }
}

// Closing the workbook while a cell's editor holds a label it refuses: the
// label's complaint comes first and alone, and the close stops there with the
// keyboard back on the emptied cell, so that the person can mend it. Closing
// again asks whether to save, and Yes saves the mended label.
TEST_F(WorkbookKeys, CloseWithARefusedLabelAsksOneThingAtATime) {
  using pwx::windowtest::XWindows;
  enum class How { CtrlQ, AltX, WindowManagerClose, AltF4 };
  struct Case {
    const char* what;
    How how;
  };
  const Case cases[] = {
      {"Ctrl+Q, the host's Close", How::CtrlQ},
      {"Alt+X, the workbook's Exit", How::AltX},
      {"the window manager's close", How::WindowManagerClose},
      {"Alt+F4, the window manager's key", How::AltF4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Alt+F4 is the window manager's own key: a bare server has nobody to take it.
    if (c.how == How::AltF4 && !XWindows().windowManager()) continue;
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    testkit::TempDir dir;
    const std::string sbs = dir.file("mended.sbs");
    const size_t boxesBefore = pwx::windowtest::modalWindowsShown().size();
    RealInput in;
    // A clock on RB1, then back to its Label cell, where "0x" stays in the editor.
    ASSERT_NO_FATAL_FAILURE(clockOnRB1(in));
    Grid& clock = gridOf(IdClockGrid);
    in.key(WXK_TAB, wxMOD_SHIFT);
    in.key(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(in.waitUntil([&] { return clock.currentCol() == ClockLabel; })) << clock.currentCol();
    in.type("0x");
    ASSERT_TRUE(in.waitUntil([&] { return clock.isEditing() && clock.editText() == "0x"; }));

    // Each box is answered once it has the keyboard; the screen then shows no other.
    size_t mostBoxes = 0;
    auto answer = [&](int key, int modifiers) {
      return [&mostBoxes, key, modifiers](RealInput& r, unsigned long) {
        mostBoxes = std::max(mostBoxes, XWindows().allByTitle(kMessageCaption).size());
        r.key(key, modifiers);
        return false;  // answered once it closes
      };
    };
    XWindows x;
    const unsigned long window = x.findByTitle("stimhost - ", true);
    ASSERT_NE(0u, window);
    auto close = [&] {
      switch (c.how) {
        case How::CtrlQ: in.key('Q', wxMOD_CONTROL); break;
        case How::AltX: in.key('X', wxMOD_ALT); break;
        case How::WindowManagerClose: x.askToClose(window); break;
        case How::AltF4: in.key(WXK_F4, wxMOD_ALT); break;
      }
    };
    in.whenWindowOpens(kMessageCaption, answer(WXK_RETURN, wxMOD_NONE));
    close();
    ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "no complaint came";
    in.settle();
    ASSERT_NE(nullptr, session->componentForm()) << "the workbook closed with the label refused";
    EXPECT_FALSE(session->closed());
    EXPECT_EQ("", clock.text(1, ClockLabel));
    EXPECT_EQ(IdClockGrid, focused());
    EXPECT_EQ(1, clock.currentRow());
    EXPECT_EQ(ClockLabel, clock.currentCol());
    EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-refused-label-kept.png")));

    // The person mends the label and closes again: the question, Yes, the file.
    in.type("clk");
    in.key(WXK_RETURN);
    ASSERT_TRUE(in.waitUntil([&] { return clock.text(1, ClockLabel) == "clk"; })) << cellReport(clock, 1, ClockLabel);
    in.whenWindowOpens(kMessageCaption, answer('Y', wxMOD_ALT));
    in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(sbs));
    close();
    ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(sbs); }, 20000)) << "Yes saved nothing";
    in.settle();
    EXPECT_EQ(1u, mostBoxes) << "a box opened over another";
    std::vector<std::string> boxes;
    const auto& shown = pwx::windowtest::modalWindowsShown();
    for (size_t i = boxesBefore; i < shown.size(); ++i)
      if (shown[i].title == kMessageCaption) boxes.push_back(shown[i].message);
    EXPECT_EQ(boxes, (std::vector<std::string>{"A label must start with an alphabetic character.",
                                               "Do you want to save the current SCL workbook?"}));
    EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/mended-label.sbs")),
              testkit::readFile(sbs));
    EXPECT_TRUE(c.how == How::AltX ? session->componentForm() == nullptr : session->closed());
    session.reset();
  }
}

// Ctrl+S, the host's Save, while a cell's editor still holds what was typed:
// the file holds it too, as it does when a dialog takes the keyboard first.
TEST_F(WorkbookKeys, SaveTakesTheTextStillInTheEditor) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("typed.sbs");
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(clockOnRB1(in));
  Grid& clock = gridOf(IdClockGrid);
  // The first save asks where: the file then has its path.
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(sbs));
  in.key('S', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(sbs); }, 20000)) << "nothing saved";
  in.settle();
  ASSERT_EQ(std::string::npos, testkit::readFile(sbs).find("clk"));
  // Back to the Label cell, "clk" typed and left in the editor, then Ctrl+S.
  ASSERT_TRUE(in.waitUntil([&] { return focused() == IdClockGrid; })) << focused();
  in.key(WXK_TAB, wxMOD_SHIFT);
  in.key(WXK_TAB, wxMOD_SHIFT);
  ASSERT_TRUE(in.waitUntil([&] { return clock.currentCol() == ClockLabel; })) << clock.currentCol();
  in.type("clk");
  ASSERT_TRUE(in.waitUntil([&] { return clock.isEditing() && clock.editText() == "clk"; }));
  in.key('S', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil([&] { return testkit::readFile(sbs).find("clk") != std::string::npos; }, 10000))
      << "the saved file misses the label still in the editor";
  EXPECT_EQ("clk", clock.text(1, ClockLabel));
  closeWithoutSaving(in);
}

}  // namespace
