// The workbook used from the keyboard alone, through the X server: no test
// here moves the pointer or clicks, so each works as it does for a person who
// never touches the mouse, under a window manager and on a bare server.
#include "stimulus/host/tests/WorkbookKeys.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using platform::ui::testkit::cellReport;
using platform::ui::testkit::rowReport;

// Return in the Device box rebuilds the workbook with the keyboard in its
// action table, which Shift+Tab leaves from its first cell. Time Units is a
// grid of one cell: Tab and Shift+Tab leave it at once. Ctrl+Tab leaves any
// grid, and Ctrl+PgDn, Ctrl+PgUp and Ctrl+Tab outside a grid change the page,
// the keyboard then on the page tabs.
TEST_F(WorkbookKeys, TabLeavesTheGridsAndCtrlKeysChangeThePage) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook, ""));
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(typeTheDevice(in));
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT, IdRepeatCheck)) << "Shift+Tab stayed in the table: " << focused();
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT, IdUnitGrid)) << focused();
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
  EXPECT_TRUE(keyTo(in, WXK_PAGEDOWN, wxMOD_CONTROL, IdPageTabs))
      << "Ctrl+PgDn left the keyboard in the page: " << focused();
  EXPECT_EQ(1, shell().selection(IdPageTabs));
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdTriggerGrid)) << focused();
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("keys-page-down.png")));
  EXPECT_TRUE(keyTo(in, WXK_PAGEUP, wxMOD_CONTROL, IdPageTabs)) << focused();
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
  add({{WXK_TAB}, {WXK_ESCAPE}, {WXK_PAGEDOWN, wxMOD_CONTROL}, {WXK_PAGEDOWN, wxMOD_CONTROL}, {WXK_TAB}, {WXK_DOWN},
       {WXK_HOME}});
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
  openTypedApart(in, sbs, {"ctrl+Next", "ctrl+Next", "Tab", "Down", "Home", "Left", "t", "i", "c", "k", "Tab",
                           "Escape", "Left", "t", "o", "c", "k", "Tab", "R", "B", "6", "Tab", "H", "Tab", "ctrl+s"});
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
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdTriggerGrid)) << focused();
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdClockGrid)) << focused();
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
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdTriggerGrid)) << focused();
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdClockGrid)) << focused();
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
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdTriggerGrid)) << focused();
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdClockGrid)) << focused();
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, kInjection)) << focused();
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


}  // namespace
