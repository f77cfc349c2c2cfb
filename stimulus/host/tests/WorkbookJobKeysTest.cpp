// The workbook's whole job from the keyboard alone, through the X server:
// the shipped example, rows typed at pace, the save and close questions.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "stimulus/host/tests/WorkbookKeys.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using platform::ui::testkit::cellReport;
using platform::ui::testkit::rowReport;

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
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdTriggerGrid)) << focused();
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
  ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdClockGrid)) << focused();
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
  for (int first : firsts) ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, first)) << first << " " << focused();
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
  EXPECT_TRUE(pageTo(in, WXK_PAGEDOWN, RegisterInjectionPage::kGridId)) << focused();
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
    bool paged = false;
    for (int i = 0; i < kPageCount && shell().selection(IdPageTabs) != ClockStimulusPage::kIndex; ++i) {
      const int page = shell().selection(IdPageTabs);
      in.key(WXK_PAGEDOWN, wxMOD_CONTROL);
      in.waitUntil([&] { return shell().selection(IdPageTabs) != page; }, 3000);
      paged = true;
    }
    // A page change leaves the keyboard on the tabs: Tab goes into the page.
    if (paged) in.key(WXK_TAB);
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
  // From the action table back to Time Units.
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT, IdRepeatCheck)) << focused();
  ASSERT_TRUE(keyTo(in, WXK_TAB, wxMOD_SHIFT, IdUnitGrid)) << focused();
  for (const Case& c : cases) {
    SCOPED_TRACE("grid " + std::to_string(c.grid));
    if (c.grid == IdConditionsGrid) {
      ASSERT_TRUE(pageTo(in, WXK_PAGEDOWN, IdTriggerGrid)) << focused();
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

// A Save As on an untitled workbook, by the host's Ctrl+S or the workbook's
// Save Workbook (Alt+S): its name typed and Return, then a row typed on at
// once, apart at a typist's pace. The keys act on the cell the keyboard was on
// before the Save As, and the Ctrl+S after them saves the row too.
TEST_F(WorkbookKeys, ARowTypedRightAfterASaveAsGoesOnFromTheCellItLeft) {
  struct Case {
    const char* how;
    int modifier;
  };
  for (const Case& c : {Case{"ctrl+s", wxMOD_CONTROL}, Case{"alt+s", wxMOD_ALT}}) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    testkit::TempDir dir;
    const std::string sbs = dir.file("typed.sbs");
    RealInput in;
    ASSERT_NO_FATAL_FAILURE(clockOnRB1(in));
    // The row whole, so that Down may leave it.
    for (const char* cell : {"L", "2", "3"}) typeCell(in, cell);
    Grid& clock = gridOf(IdClockGrid);
    ASSERT_TRUE(in.waitUntil([&] { return clock.currentRow() == 1 && clock.currentCol() == ClockBegin; }))
        << clock.currentRow() << "," << clock.currentCol();
    // Home on a row without a pin goes to its Pin cell.
    const std::vector<std::string> keys = {"Return", "Down", "Home", "R", "B", "2", "Tab", "ctrl+s"};
    in.whenWindowOpens("Save As", pwx::windowtest::fileDialogTypedOn(sbs, keys, 100));
    in.key('S', c.modifier);
    const bool saved = in.waitUntil(
        [&] {
          return in.answered() && in.keysSent() && testkit::exists(sbs) &&
                 savedText(sbs).find("RB2") != std::string::npos;
        },
        25000);
    EXPECT_TRUE(saved) << "after " << pwx::windowtest::keysNamed(keys) << " the row typed was not saved; row 1: "
                       << rowReport(clock, 1) << "; row 2: " << rowReport(clock, 2) << "; cursor "
                       << clock.currentRow() << "," << clock.currentCol() << ", keyboard on " << focused()
                       << "; the file holds:\n"
                       << (testkit::exists(sbs) ? savedText(sbs) : "nothing");
    EXPECT_EQ("RB1", clock.text(1, ClockPin));
    EXPECT_EQ("RB2", clock.text(2, ClockPin));
    closeWithoutSaving(in);
    session.reset();
  }
}

}  // namespace
