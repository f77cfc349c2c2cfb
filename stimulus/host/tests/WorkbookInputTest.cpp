// The workbook in stimhost's frame driven with real input through the X server.
#include <wx/dcclient.h>
#include <wx/listbox.h>

#include "platform/ui/tests/ToolkitState.h"
#include "stimulus/host/tests/GridHabits.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "stimulus/workbook/SignalPicker.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;

using WorkbookInput = windowtest::HostWindowTest;

using namespace quillet;
constexpr int kActionTable = IdActionTable;
constexpr const char* kCaption = kMessageCaption;

TEST_F(WorkbookInput, TypedTimeReachesTheCell) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form* page = pwx::windowtest::formHolding(session->frame(), kActionTable);
  ASSERT_NE(page, nullptr);
  RealInput in;
  in.doubleClickCell(*page, kActionTable, 2, 0);
  in.type("42");
  in.key(WXK_RETURN);
  EXPECT_EQ("42", page->grid(kActionTable).text(2, 0));
  in.doubleClickCell(*page, kActionTable, 3, 0);
  in.type("50");
  in.key(WXK_RETURN);
  EXPECT_EQ("50", page->grid(kActionTable).text(3, 0));
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("input-workbook.png")));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(in.answered());
}

// An 8-digit time shows whole once committed: the Time column grows to the
// text as the grid draws it (it once cut 12345678 to its first digits).
TEST_F(WorkbookInput, LongTimeShowsWhole) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form* page = pwx::windowtest::formHolding(session->frame(), kActionTable);
  ASSERT_NE(page, nullptr);
  wxGrid& native = nativeGrid(*page, kActionTable);
  RealInput in;
  in.doubleClickCell(*page, kActionTable, 2, 0);
  in.type("12345678");
  in.key(WXK_RETURN);
  ASSERT_EQ("12345678", page->grid(kActionTable).text(2, 0));
  wxClientDC dc(&native);
  dc.SetFont(native.GetCellFont(2, 0));
  // The cell renderer keeps a couple of pixels clear on each side of its text.
  EXPECT_GE(native.GetColSize(0), dc.GetTextExtent("12345678").x + 4) << "the Time column cuts 12345678";
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("input-workbook-long-time.png")));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(in.answered());
}

// The table has the focus when the workbook opens, on its first data cell:
// keys alone fill it, as a person starts typing without a click.
TEST_F(WorkbookInput, KeysAloneFillTheFirstRowAtOpen) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form* page = pwx::windowtest::formHolding(session->frame(), kActionTable);
  ASSERT_NE(page, nullptr);
  RealInput in;
  in.settle();
  in.type("15");
  in.key(WXK_RETURN);
  EXPECT_EQ("15", page->grid(kActionTable).text(2, 0));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(in.answered());
}

}  // namespace

namespace {

constexpr int kPageTabs = IdPageTabs;
constexpr int kClockGrid = IdClockGrid;
constexpr int kInjectionGrid = RegisterInjectionPage::kGridId;
constexpr int kGenerateButton = IdGenerateButton;

constexpr const char* kPicker = "Add/Remove Pin/Registers";

// The signal picker while it is shown (nullptr when it is not), and its list
// of available signals.
platform::ui::Form* picker() { return pwx::windowtest::shownForm(kPicker); }
wxListBox* availableList() {
  return dynamic_cast<wxListBox*>(pwx::wxForm(*picker()).controlWindow(IdAvailableList));
}

// The picker's steps: the first available signal added, twice, then OK.
std::vector<RealInput::Step> addTwoSignals() {
  auto firstAvailable = [](RealInput& r) {
    platform::ui::Rect list = picker()->controlRect(IdAvailableList);
    platform::ui::Rect screen = picker()->screenRect();
    r.clickAt({screen.x + list.x + 30, screen.y + list.y + 10});
  };
  auto add = [](RealInput& r) { r.clickControl(*picker(), IdAddButton); };
  return {firstAvailable, add, firstAvailable, add, [](RealInput& r) { r.clickControl(*picker(), IdPickerOk); }};
}

// The picker's list of available signals scrolled to its end, then the filter
// changed: the list shows its first entry. Letters typed into it choose the
// entry they begin and show it.
TEST_F(WorkbookInput, PickerListStartsAtTheTopAndTakesTypedNames) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& actions = *pwx::windowtest::formHolding(session->frame(), kActionTable);
  RealInput in;
  auto firstAvailable = [](RealInput& r) {
    platform::ui::Rect area = picker()->controlRect(IdAvailableList);
    platform::ui::Rect screen = picker()->screenRect();
    r.clickAt({screen.x + area.x + 30, screen.y + area.y + 10});
  };
  int shownAtTop = -1, filtered = -1;
  std::vector<std::string> chosen;
  bool chosenShown = false;
  auto record = [&](RealInput&) {
    shownAtTop = availableList()->GetTopItem();
    filtered = static_cast<int>(availableList()->GetCount());
  };
  auto recordChoice = [&](RealInput& r) {
    for (int i : picker()->selectedItems(IdAvailableList)) chosen.push_back(picker()->itemText(IdAvailableList, i));
    // The list scrolls to the chosen entry smoothly, over several frames.
    r.waitUntil([&] {
      const int at = picker()->selection(IdAvailableList), top = availableList()->GetTopItem();
      chosenShown = at >= top && at < top + availableList()->GetCountPerPage();
      return chosenShown;
    });
  };
  in.whenWindowOpens(kPicker, {firstAvailable, [](RealInput& r) { r.key(WXK_END); },
                               [](RealInput& r) { r.clickControl(*picker(), IdFilterCombo); },
                               [](RealInput& r) { r.key(WXK_UP); }, [](RealInput& r) { r.key(WXK_RETURN); }, record,
                               firstAvailable, [](RealInput& r) { r.type("rb5"); }, recordChoice,
                               [](RealInput& r) { r.clickControl(*picker(), IdPickerCancel); }});
  in.clickCell(actions, kActionTable, 0, 1);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 20000)) << "the signal picker did not open or answer";
  in.settle();
  EXPECT_EQ(22, filtered) << "the filter did not change to the pins";
  EXPECT_EQ(0, shownAtTop) << "the list did not show its first entry after the filter changed";
  EXPECT_EQ(std::vector<std::string>{"RB5"}, chosen);
  EXPECT_TRUE(chosenShown) << "the chosen entry is out of view";
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

// The picker opened as a person opens it, by a click on "Click here to Add
// Signals", the pointer left where it clicked: Home and 23 Downs at a
// person's pace choose the 24th entry and show it, and Alt+A adds it.
TEST_F(WorkbookInput, PickerOpenedByAClickFollowsArrowsAtAPersonsPace) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& actions = *pwx::windowtest::formHolding(session->frame(), kActionTable);
  RealInput in;
  std::vector<int> keys = {WXK_HOME};
  keys.insert(keys.end(), 23, WXK_DOWN);
  std::string wanted, taken, seen;
  bool arrived = false;
  auto send = [&](RealInput& r) {
    wanted = picker()->itemText(IdAvailableList, 23);
    r.keysAtPace(keys, 200);
  };
  auto chooseAndAdd = [&](RealInput& r) {
    // Once the keys were sent the list has the few seconds the kit allows after input.
    arrived = r.waitUntil([&] {
      if (!picker()) {
        seen = "the picker closed";
        return true;
      }
      const std::vector<int> sel = picker()->selectedItems(IdAvailableList);
      const int top = availableList()->GetTopItem();
      seen = "selected " + (sel.empty() ? std::string("none") : std::to_string(sel.front())) + " of " +
             std::to_string(sel.size()) + ", top " + std::to_string(top) + "; " +
             pwx::windowtest::keyboardReport(availableList());
      return r.keysSent() && sel == std::vector<int>{23} && top <= 23 && 23 < top + availableList()->GetCountPerPage();
    }, 5000 + 200 * int(keys.size())) && picker();
    r.key('A', wxMOD_ALT);
  };
  auto record = [&](RealInput& r) {
    r.waitUntil([&] { return !picker() || picker()->itemCount(IdSelectedList) > 0; });
    if (picker() && picker()->itemCount(IdSelectedList) > 0) taken = picker()->itemText(IdSelectedList, 0);
    r.key(WXK_ESCAPE);
  };
  in.whenWindowOpens(kPicker, {send, chooseAndAdd, record});
  in.clickCell(actions, kActionTable, 0, 1);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 40000)) << "the signal picker did not open or close";
  EXPECT_TRUE(arrived) << "the list did not choose and show entry 24: " << seen;
  EXPECT_EQ(wanted, taken);
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

// A quick hand answers the signal picker with a key and at once clicks a time
// cell and types: the click and every key reach the table, none the picker
// on its way out. Return is the OK button's, from the list that has the focus.
TEST_F(WorkbookInput, ClickAndKeysRightAfterThePickerReachTheTable) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& actions = *pwx::windowtest::formHolding(session->frame(), kActionTable);
  platform::ui::Grid& table = actions.grid(kActionTable);
  const struct {
    const char* name;
    int key;
    int row;
    const char* typed;
  } kAnswers[] = {{"Return", WXK_RETURN, 3, "42"}, {"Escape", WXK_ESCAPE, 4, "57"}};
  RealInput in;
  for (const auto& a : kAnswers) {
    SCOPED_TRACE(a.name);
    const pwx::windowtest::ScreenPoint cell = in.cellPoint(actions, kActionTable, a.row, 0);
    in.whenWindowOpens(kPicker, {[&](RealInput& r) {
                         r.atOnce([&](RealInput& quick) {
                           quick.key(a.key);
                           quick.clickAt(cell);
                           quick.type(a.typed);
                         });
                       }});
    in.clickCell(actions, kActionTable, 0, 1);
    ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "the signal picker did not open";
    in.key(WXK_RETURN);
    EXPECT_EQ(a.typed, table.text(a.row, 0));
    EXPECT_EQ(2, table.cols()) << "the picker's answer added a signal";
  }
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("input-workbook-after-picker.png")));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

// The workbook's main job with mouse and keys alone: two signals from the
// picker, three timed rows, a clock, an injection row, and the SCL written
// through the Generate button and the file dialog.
TEST_F(WorkbookInput, MainJobThroughTheWindow) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string data = dir.file("inject.txt");
  testkit::writeFile(data, "1A\r\n2B\r\n");
  platform::ui::Form& frame = session->frame();
  platform::ui::Form* actions = pwx::windowtest::formHolding(frame, kActionTable);
  ASSERT_NE(actions, nullptr);
  RealInput in;

  in.whenWindowOpens(kPicker, addTwoSignals());
  in.clickCell(*actions, kActionTable, 0, 1);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "the signal picker did not open or answer";
  in.settle();
  const std::vector<std::vector<std::string>> rows = {{"10", "1", "0"}, {"25", "0", "1"}, {"40", "1", "1"}};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      enterCell(in, *actions, kActionTable, static_cast<int>(r) + 2, static_cast<int>(c), rows[r][c]);
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-actions.png")));

  platform::ui::Form& shell = *pwx::windowtest::formHolding(frame, kPageTabs);
  in.clickTab(shell, kPageTabs, 2);
  platform::ui::Form* clock = pwx::windowtest::formHolding(frame, kClockGrid);
  ASSERT_NE(clock, nullptr);
  for (auto [col, text] : std::vector<std::pair<int, std::string>>{{1, "RB1"}, {2, "L"}, {3, "2"}, {4, "3"}})
    enterCell(in, *clock, kClockGrid, 1, col, text);
  // Begin: a cycle count typed into the Begin group; End: the default, Never.
  in.doubleClickCell(*clock, kClockGrid, 1, ClockBegin);
  in.clickControl(*clock, IdBeginCycle);
  in.clickControl(*clock, IdBeginCycles);
  in.type("100");
  in.doubleClickCell(*clock, kClockGrid, 1, ClockEnd);
  EXPECT_EQ("100 cyc", clock->grid(kClockGrid).text(1, ClockBegin));
  EXPECT_EQ("Never", clock->grid(kClockGrid).text(1, ClockEnd));
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-clock.png")));

  in.clickTab(shell, kPageTabs, 3);
  platform::ui::Form* injection = pwx::windowtest::formHolding(frame, kInjectionGrid);
  ASSERT_NE(injection, nullptr);
  enterCell(in, *injection, kInjectionGrid, 1, 1, "PORTB");
  enterCell(in, *injection, kInjectionGrid, 1, 0, "inj");
  EXPECT_EQ("PORTB", injection->grid(kInjectionGrid).text(1, 1));
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(data));
  in.clickCell(*injection, kInjectionGrid, 1, 5, 0.95);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered(); }, 15000)) << "the file dialog did not open or answer";
  in.settle();
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-injection.png")));

  const std::string scl = dir.file("typed.scl");
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scl));
  in.clickControl(shell, kGenerateButton);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scl); }, 15000))
      << "Generate wrote no file";
  in.settle();
  // The file from its configuration on (the header names the file and the
  // time), with the test's folder written as DIR.
  std::string text = testkit::readFile(scl);
  const size_t body = text.find("configuration for");
  ASSERT_NE(std::string::npos, body) << text;
  text = text.substr(body);
  for (size_t at; (at = text.find(dir.path())) != std::string::npos;) text.replace(at, dir.path().size(), "DIR");
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/typed-workbook.scl")), text);

  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

// Each kind of cell with the keys a person uses on it.
TEST_F(WorkbookInput, CellKindsTakeMouseAndKeys) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& frame = session->frame();
  platform::ui::Form& actions = *pwx::windowtest::formHolding(frame, kActionTable);
  platform::ui::Grid& table = actions.grid(kActionTable);
  RealInput in;

  // Text cells, keyboard alone: the table has the focus when the page opens;
  // the arrows move, typing starts the edit, Return commits.
  in.moveTo(in.cellPoint(actions, kActionTable, 5, 0));  // the pointer only shows where the keys go
  const int startRow = table.currentRow();
  in.key(WXK_DOWN);
  in.key(WXK_DOWN);
  EXPECT_EQ(startRow + 2, table.currentRow());
  in.type("42");
  in.key(WXK_RETURN);
  EXPECT_EQ("42", table.text(startRow + 2, 0));
  // F2 opens the editor on the current cell; Escape drops what was typed.
  in.clickCell(actions, kActionTable, startRow + 2, 0);
  in.key(WXK_F2);
  in.type("9");
  in.key(WXK_ESCAPE);
  EXPECT_EQ("42", table.text(startRow + 2, 0));
  EXPECT_FALSE(table.isEditing());
  // F2, typing, Tab: committed.
  in.key(WXK_F2);
  in.key(WXK_END);
  in.type("0");
  in.key(WXK_TAB);
  EXPECT_EQ("420", table.text(startRow + 2, 0));
  EXPECT_FALSE(table.isEditing());

  // The time-unit cell: a list cell; letters typed choose the entry they
  // begin, and the times follow the new unit.
  constexpr int kUnitGrid = IdUnitGrid;
  platform::ui::Grid& units = actions.grid(kUnitGrid);
  in.clickCell(actions, kUnitGrid, 0, 1);
  in.type("m");
  in.key(WXK_RETURN);
  EXPECT_EQ("ms", units.text(0, 1));
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-kinds.png")));

  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
}

// What the program writes on standard error from its making to `taken`.
class StderrWatch {
 public:
  StderrWatch() { testing::internal::CaptureStderr(); }
  ~StderrWatch() {
    if (!fTaken) testing::internal::GetCapturedStderr();
  }
  std::string taken() {
    fTaken = true;
    return testing::internal::GetCapturedStderr();
  }

 private:
  bool fTaken = false;
};

// The table's header rows stay where they were while the rows below scroll,
// and their button cell still opens the signal picker. The click that ends
// an edit and scrolls the table draws no complaint from the toolkit.
TEST_F(WorkbookInput, HeaderRowsStayWhileTheTableScrolls) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  StderrWatch err;
  platform::ui::Form& frame = session->frame();
  platform::ui::Form& actions = *pwx::windowtest::formHolding(frame, kActionTable);
  platform::ui::Grid& table = actions.grid(kActionTable);
  RealInput in;

  // The cursor off the headers first, so that they look as they will after
  // scrolling; the click on the current cell opens its editor.
  in.clickCell(actions, kActionTable, table.fixedRows(), 0);
  ASSERT_TRUE(in.waitUntil([&] { return table.isEditing(); })) << "the click opened no editor";
  in.settle();
  const platform::ui::Rect header = pwx::windowtest::leadingRowsOnScreen(actions, kActionTable, table.fixedRows());
  const wxImage before = pwx::screenPixels(header);
  ASSERT_TRUE(before.IsOk());

  // The row the table's edge cuts, clicked, then Down to the last row; a
  // time typed there gives the table more rows, and Down goes on to its end.
  int cut = -1;
  in.clickAt(pwx::windowtest::cutRowPoint(actions, kActionTable, 0, cut));
  ASSERT_EQ(cut, table.currentRow());
  auto downToTheEnd = [&] {
    for (int i = 0; i < 50 && table.currentRow() < table.rows() - 1; ++i) in.key(WXK_DOWN);
    ASSERT_EQ(table.rows() - 1, table.currentRow());
  };
  ASSERT_NO_FATAL_FAILURE(downToTheEnd());
  const int shortTable = table.rows();
  in.type("5");
  in.key(WXK_RETURN);
  ASSERT_GT(table.rows(), shortTable);
  ASSERT_NO_FATAL_FAILURE(downToTheEnd());
  auto* native = dynamic_cast<wxGrid*>(pwx::wxForm(actions).controlWindow(kActionTable));
  ASSERT_NE(native, nullptr);
  ASSERT_GT(native->GetViewStart().y, 0) << "the table did not scroll";

  // A loaded machine may paint the scrolled table a moment later: the headers
  // get a deadline to show as before.
  EXPECT_TRUE(in.waitUntil([&] { return pwx::windowtest::samePixels(before, pwx::screenPixels(header)); }, 10000))
      << "the header rows left their place";
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-scrolled.png")));

  // An editor opened again in the scrolled table lies over its cell and takes
  // the keys; Return ends it and moves on, scrolling again.
  const int last = table.currentRow();
  in.key(WXK_F2);
  ASSERT_TRUE(in.waitUntil([&] { return table.isEditing(); })) << "F2 opened no editor";
  const pwx::windowtest::ScreenPoint cell = in.cellPoint(actions, kActionTable, last, 0);
  wxWindow* editor = wxWindow::FindFocus();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->GetScreenRect().Contains(cell.x, cell.y)) << "the editor is away from its cell";
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-scrolled-edit.png")));
  in.type("7");
  in.key(WXK_RETURN);
  EXPECT_EQ("7", table.text(last, 0));

  // "Click here to Add Signals" where the person still sees it.
  in.whenWindowOpens(kPicker,
                     {[](RealInput& r) { r.clickControl(*pwx::windowtest::shownForm(kPicker), IdPickerCancel); }});
  in.clickAt({header.x + native->GetColSize(0) + native->GetColSize(1) / 2, header.y + native->GetRowSize(0) / 2});
  EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "the signal picker did not open";
  in.settle();

  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  const std::string printed = err.taken();
  for (const char* mark : {"-CRITICAL", "-WARNING"})
    EXPECT_EQ(std::string::npos, printed.find(mark)) << "the toolkit complained:\n" << printed;
}

// Sequences that used to end the host with SIGSEGV, and others around an open
// editor: each ends with the host alive and the work where the user left it.
TEST_F(WorkbookInput, OpenEditorSurvivesEveryWayOut) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& frame = session->frame();
  platform::ui::Form& actions = *pwx::windowtest::formHolding(frame, kActionTable);
  platform::ui::Form& shell = *pwx::windowtest::formHolding(frame, kPageTabs);
  platform::ui::Grid& table = actions.grid(kActionTable);
  RealInput in;

  // An edit, Escape, then the host's Open...: the opened edit put the cell's
  // default in, so the workbook asks to be saved first ("No"), then the
  // Open dialog comes (cancelled).
  in.doubleClickCell(actions, kActionTable, 2, 0);
  in.type("7");
  in.key(WXK_ESCAPE);
  EXPECT_EQ("0", table.text(2, 0));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  in.whenWindowOpens("Open", {[](RealInput& r) { r.key(WXK_ESCAPE); }});
  if (frame.hasControl(FrameOpen))
    in.clickControl(frame, FrameOpen);
  else
    in.key('O', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "the Open dialog did not come";
  in.settle();

  // A page switch while a cell is being typed into: the edit ends with the page.
  in.doubleClickCell(actions, kActionTable, 2, 0);
  in.type("15");
  in.clickTab(shell, kPageTabs, 2);
  in.clickTab(shell, kPageTabs, 0);
  EXPECT_FALSE(table.isEditing());
  const std::string kept = table.text(2, 0);
  EXPECT_TRUE(kept == "15" || kept.empty() || kept == "0") << kept;

  // The component's Exit while a cell is being typed into, and "No": the
  // workbook closes without saving and the host stays.
  in.doubleClickCell(actions, kActionTable, 3, 0);
  in.type("30");
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  in.clickControl(shell, IdExitButton);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered(); }, 10000)) << "Exit asked nothing";
  in.settle();
  EXPECT_TRUE(frame.isShown());
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-workbook-after-exit.png")));
}

// Closing the tool window while a cell is being typed into asks first.
TEST_F(WorkbookInput, ClosingDuringAnEditAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& actions = *pwx::windowtest::formHolding(session->frame(), kActionTable);
  RealInput in;
  in.doubleClickCell(actions, kActionTable, 2, 0);
  in.type("12");
  ASSERT_TRUE(actions.grid(kActionTable).isEditing());
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(in.answered()) << "the unsaved edit was dropped without the question";
}

}  // namespace
