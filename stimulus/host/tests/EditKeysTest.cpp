// Keys typed through the X server at a typist's pace into both components,
// with no wait for the window between them, and what the saved file then
// holds: Down, Up and PgDn end a cell's edit keeping what was typed, as
// Return and Tab do; a page change leaves the keyboard on the workbook's tabs;
// a device change leaves it in the component's table, row 1, as New does, and
// only No to its question gives the old device's work up.
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/WorkbookKeys.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using platform::ui::testkit::cellReport;

// The lines of `text` (line ends "\n") from the line `head` up to the first
// line "&" after it, both included; "" without `head`.
std::string section(const std::string& text, const std::string& head) {
  const size_t from = text.find(head + "\n");
  if (from == std::string::npos) return "";
  const size_t end = text.find("\n&\n", from);
  return end == std::string::npos ? text.substr(from) : text.substr(from, end + 3 - from);
}

// Whether a message box titled `caption` is on the screen.
bool boxShown(const std::string& caption) {
  for (wxWindow* w : wxTopLevelWindows)
    if (w->IsShown() && w->GetLabel() == caption) return true;
  return false;
}

// `keys` with the keys that type `text` after them.
void add(std::vector<RealInput::PacedKey>& keys, const std::string& text) {
  for (char c : text) keys.push_back({c, std::isupper(static_cast<unsigned char>(c)) ? wxMOD_SHIFT : wxMOD_NONE});
}

class EditKeys : public WorkbookKeys {
 protected:
  // Page 0's action table, Ctrl+Home and PgDn without an edit: the cursor
  // then a page below the first row (row 2), by the rows that the height of
  // the table's scrolled cells holds.
  void pageDownTheTable(RealInput& in) {
    ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
    Grid& table = gridOf(IdActionTable);
    in.key(WXK_HOME, wxMOD_CONTROL);
    ASSERT_TRUE(in.waitUntil([&] { return table.currentRow() == 2; }, 10000))
        << "Ctrl+Home left the cursor on row " << table.currentRow();
    const wxGrid& native = nativeGrid(pageOf(IdActionTable), IdActionTable);
    const int shown = native.GetGridWindow()->GetClientSize().y / native.GetRowSize(2);
    ASSERT_GT(shown, 1) << "the table shows too few rows to page";
    in.key(WXK_PAGEDOWN);
    ASSERT_TRUE(in.waitUntil([&] { return table.currentRow() == 2 + shown; }, 10000))
        << "PgDn went to row " << table.currentRow() << ", not a page of " << shown << " rows on";
  }
  // The shipped example with the clock rows `clockRows` (each a label, pin,
  // begin, end, initial, low, high and comment line, then "--"), opened with
  // Ctrl+O; the keyboard then on the page shown.
  void openWithClocks(RealInput& in, const std::string& sbs, const std::string& clockRows) {
    std::string text = testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs"));
    const size_t from = text.find("## CLOCK\r\n"), to = text.find("## STIMULUSFILE");
    ASSERT_NE(std::string::npos, from);
    ASSERT_NE(std::string::npos, to);
    std::string rows = clockRows;
    for (size_t at = 0; (at = rows.find('\n', at)) != std::string::npos; at += 2) rows.replace(at, 1, "\r\n");
    text.replace(from, to - from, "## CLOCK\r\n" + rows + "&\r\n");
    testkit::writeFile(sbs, text);
    in.settle();
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(sbs));
    in.key('O', wxMOD_CONTROL);
    ASSERT_TRUE(in.waitUntil([&] { return in.answered() && gridOf(IdClockGrid).text(1, ClockPin) == "RB0"; }, 20000))
        << "the workbook did not open";
  }
};

// Page 0 from the keyboard: Ctrl+Home, then four times typed and Down.
// Each time is saved in its own row (Down ended the edit where it stood, and
// every time went into the first row).
TEST_F(EditKeys, DownKeepsEachTimeTypedInTheActionTable) {
  testkit::TempDir dir;
  const std::string sbs = dir.file("down.sbs");
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
  std::vector<RealInput::PacedKey> keys = {{WXK_HOME, wxMOD_CONTROL}};
  for (const char* time : {"10", "20", "30", "40"}) {
    add(keys, time);
    keys.push_back({WXK_DOWN});
  }
  keys.push_back({'S', wxMOD_CONTROL});
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(sbs));
  in.chordsAtPace(keys, 150);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && testkit::exists(sbs); }, 20000))
      << "nothing saved; row 2: " << cellReport(gridOf(IdActionTable), 2, 0);
  EXPECT_EQ("## PINREGACTIONS\ncyc\nNo Repeat\n--\n10\n--\n20\n--\n30\n--\n40\n--\n&\n",
            section(savedText(sbs), "## PINREGACTIONS"));
  closeWithoutSaving(in);
}

// Page 0 from the keyboard: Ctrl+Home, "77", PgDn, "5", Return and Ctrl+S.
// 77 is saved in the first row and 5 a page below it, where PgDn goes from
// the first row without an edit, the rows between empty (PgDn left the edit
// open, and "775" was saved in the first row).
TEST_F(EditKeys, PgDnKeepsTheTimeTypedAndMovesAPage) {
  testkit::TempDir dir;
  const std::string sbs = dir.file("page.sbs");
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(pageDownTheTable(in));
  Grid& table = gridOf(IdActionTable);
  const int pageRows = table.currentRow() - 2;
  std::vector<RealInput::PacedKey> keys = {{WXK_HOME, wxMOD_CONTROL}};
  add(keys, "77");
  keys.push_back({WXK_PAGEDOWN});
  add(keys, "5");
  keys.push_back({WXK_RETURN});
  keys.push_back({'S', wxMOD_CONTROL});
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(sbs));
  in.chordsAtPace(keys, 150);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && testkit::exists(sbs); }, 20000))
      << "nothing saved; row 2: " << cellReport(gridOf(IdActionTable), 2, 0);
  // The times of the saved rows: each row is a time and "--".
  const std::string head = "## PINREGACTIONS\ncyc\nNo Repeat\n--\n";
  const std::string rows = section(savedText(sbs), "## PINREGACTIONS");
  ASSERT_EQ(head, rows.substr(0, head.size())) << savedText(sbs);
  std::vector<std::string> times;
  for (size_t at = head.size(); rows.compare(at, std::string::npos, "&\n") != 0;) {
    const size_t end = rows.find("\n--\n", at);
    ASSERT_NE(std::string::npos, end) << rows;
    times.push_back(rows.substr(at, end - at));
    at = end + 4;
  }
  EXPECT_EQ(pageRows + 1u, times.size()) << rows;
  if (!times.empty()) {
    EXPECT_EQ("77", times.front()) << rows;
    EXPECT_EQ("5", times.back()) << rows;
  }
  for (size_t i = 1; i + 1 < times.size(); ++i) EXPECT_EQ("", times[i]) << rows;
  closeWithoutSaving(in);
}

// Without an edit PgUp within a page of the action table's first row goes
// there, as PgDn goes to the last (the grid's own PgUp aimed at a header row,
// and the cursor stayed).
TEST_F(EditKeys, PgUpGoesToTheFirstRowFromWithinAPage) {
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(pageDownTheTable(in));
  Grid& table = gridOf(IdActionTable);
  in.chordsAtPace({{WXK_UP}, {WXK_PAGEUP}}, 150);
  EXPECT_TRUE(in.waitUntil([&] { return in.keysSent() && table.currentRow() == 2; }, 10000))
      << "PgUp left the cursor on row " << table.currentRow();
  EXPECT_EQ(0, table.currentCol());
  closeWithoutSaving(in);
}

// The Clock page's comments of three clocks, typed with Down between them
// after the page is reached with Ctrl+PgDn and Tab, and Ctrl+S: each row keeps
// its own (only the last one was saved, in the first row).
TEST_F(EditKeys, DownKeepsEachCommentTypedInTheClockTable) {
  testkit::TempDir dir;
  const std::string sbs = dir.file("clocks.sbs");
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  // A complete clock on `pin`, commented `comment`.
  auto clock = [](const std::string& pin, const std::string& comment) {
    return "\n" + pin + "\nAlways\nNever\nLow\n4\n4\n" + comment + "\n--\n";
  };
  ASSERT_NO_FATAL_FAILURE(openWithClocks(in, sbs, clock("RB0", "old") + clock("RB1", "old") + clock("RB2", "old")));
  in.chordsAtPace({{WXK_PAGEDOWN, wxMOD_CONTROL}, {WXK_PAGEDOWN, wxMOD_CONTROL}, {WXK_TAB}, {WXK_HOME, wxMOD_CONTROL},
                   {WXK_END}, {'x'}, {WXK_DOWN}, {'y'}, {WXK_DOWN}, {'z'}, {'S', wxMOD_CONTROL}},
                  150);
  const std::string expected = "## CLOCK\n" + clock("RB0", "x") + clock("RB1", "y") + clock("RB2", "z") + "&\n";
  auto saved = [&] { return section(savedText(sbs), "## CLOCK"); };
  EXPECT_TRUE(
      in.waitUntil([&] { return in.keysSent() && !gridOf(IdClockGrid).isEditing() && saved() == expected; }, 20000))
      << "keyboard on " << focused() << ", cursor " << gridOf(IdClockGrid).currentRow() << ","
      << gridOf(IdClockGrid).currentCol() << "; saved:\n"
      << saved();
  closeWithoutSaving(in);
}

// Two pages on and two back with Ctrl+PgDn and Ctrl+PgUp from the action
// table leave the keyboard on the page tabs, and a 5 typed next goes into no
// cell (it went into Time Units, whose list has no such entry).
TEST_F(EditKeys, APageChangeLeavesTheKeyboardOnTheTabs) {
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
  in.chordsAtPace({{WXK_PAGEDOWN, wxMOD_CONTROL},
                   {WXK_PAGEDOWN, wxMOD_CONTROL},
                   {WXK_PAGEUP, wxMOD_CONTROL},
                   {WXK_PAGEUP, wxMOD_CONTROL},
                   {'5'}},
                  150);
  ASSERT_TRUE(in.waitUntil([&] { return in.keysSent(); }, 10000));
  ASSERT_TRUE(in.waitHandled());
  EXPECT_EQ(IdPageTabs, focused());
  EXPECT_EQ(0, shell().selection(IdPageTabs));
  EXPECT_FALSE(gridOf(IdUnitGrid).isEditing());
  EXPECT_EQ("cyc", gridOf(IdUnitGrid).text(0, 1));
  EXPECT_FALSE(boxShown(kMessageCaption));
  EXPECT_TRUE(pwx::saveScreenshot(frame(), shotPath("edit-keys-page-change.png")));
  // Tab goes on into the page shown.
  EXPECT_TRUE(keyTo(in, WXK_TAB, wxMOD_NONE, IdUnitGrid)) << focused();
  closeWithoutSaving(in);
}

// The workbook's device changed with rows typed, its question answered with
// Escape and then Alt+Y: Escape leaves the question up (the workbook is not
// given up unasked), Yes saves the workbook, and a time typed at once behind
// the Save As's Return goes into the new workbook's action table, row 1 (it
// went into Time Units, which refused it).
TEST_F(EditKeys, ADeviceChangeAnsweredYesLeavesTheKeyboardInTheTable) {
  testkit::TempDir dir;
  const std::string sbs = dir.file("old-device.sbs");
  RealInput in;
  ASSERT_NO_FATAL_FAILURE(openOnTheTable(in));
  in.chordsAtPace({{WXK_HOME, wxMOD_CONTROL}, {'1'}, {'0'}, {WXK_RETURN}}, 150);
  ASSERT_TRUE(in.waitUntil([&] { return in.keysSent() && gridOf(IdActionTable).text(2, 0) == "10"; }, 10000))
      << cellReport(gridOf(IdActionTable), 2, 0);
  in.clickControl(frame(), FrameDevice);
  in.key('A', wxMOD_CONTROL);
  in.type("KE500A");
  in.whenWindowOpens(kMessageCaption,
                     {[](RealInput& r) { r.key(WXK_ESCAPE); }, [](RealInput& r) { r.key('Y', wxMOD_ALT); }});
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogTypedOn(sbs, {"Return", "7", "Return"}, 100));
  in.key(WXK_RETURN);
  EXPECT_TRUE(in.waitUntil(
      [&] {
        return in.answered() && in.keysSent() && model().device()->name() == "KE500A" &&
               gridOf(IdActionTable).text(2, 0) == "7";
      },
      25000))
      << "device " << model().device()->name() << ", keyboard on " << focused() << ", "
      << cellReport(gridOf(IdActionTable), 2, 0) << ", the old workbook "
      << (testkit::exists(sbs) ? "saved" : "not saved");
  EXPECT_NE(std::string::npos, savedText(sbs).find("\n--\n10\n--\n")) << savedText(sbs);
  EXPECT_EQ(IdActionTable, focused());
  EXPECT_EQ("cyc", gridOf(IdUnitGrid).text(0, 1));
  closeWithoutSaving(in);
}

// The controller in stimhost's frame, the keyboard on its grid as a window
// manager gives it the window.
class ControllerEditKeys : public HostWindowTest {
 protected:
  void SetUp() override {
    HostWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
    form = session->componentForm();
    ASSERT_NE(nullptr, form);
    {
      pwx::windowtest::XWindows x;
      x.focus(x.waitForTitle("stimhost - ", 10, true));
    }
    ASSERT_TRUE(in.waitUntil([&] { return form->focusedControl() == ravelin::IdGrid; }))
        << "the grid has not the keyboard";
  }
  Grid& grid() { return form->grid(ravelin::IdGrid); }
  Form* form = nullptr;
  RealInput in;
};

// The scenario's section of rows, its lines ending in "\n".
std::string rowsOf(const std::string& stc) {
  std::string text = testkit::readFile(stc);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return section(text, "## ASYNCH");
}

// An opened scenario of two rows: End, a comment, Down, a comment, Shift+Tab
// back to the action, an action typed, Up, an action typed and Ctrl+S save each
// row's own (the second comment went into the first row, and the first was
// lost; an action ended with Up or Down became the entry after or before the
// row's old one).
TEST_F(ControllerEditKeys, DownAndUpKeepTheTextAndTheEntryTyped) {
  using namespace ravelin;
  testkit::TempDir dir;
  const std::string stc = dir.file("two.stc");
  std::string text = testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/opened-scenario.stc"));
  text = text.substr(0, text.find("## ASYNCH")) + "## ASYNCH\r\n" +
         "Pin\r\nRB0\r\nToggle\r\n\r\none\r\n-1\r\n--\r\n" + "Pin\r\nRB1\r\nToggle\r\n\r\ntwo\r\n-1\r\n--\r\n&\r\n";
  testkit::writeFile(stc, text);
  in.whenWindowOpens("Open", pwx::windowtest::fileDialogSteps(stc));
  in.key('O', wxMOD_CONTROL);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && grid().text(2, ColComment) == "two"; }, 15000))
      << "Ctrl+O did not open the scenario";
  std::vector<RealInput::PacedKey> keys = {{WXK_END},           {'x'},
                                           {WXK_DOWN},          {'y'},
                                           {WXK_TAB, wxMOD_SHIFT}, {WXK_TAB, wxMOD_SHIFT},
                                           {WXK_TAB, wxMOD_SHIFT}};
  add(keys, "Set H");
  keys.push_back({WXK_UP});
  add(keys, "Set L");
  keys.push_back({'S', wxMOD_CONTROL});
  in.chordsAtPace(keys, 150);
  const std::string expected =
      "## ASYNCH\nPin\nRB0\nSet Low\n\nx\n-1\n--\nPin\nRB1\nSet High\n\ny\n-1\n--\n&\n";
  EXPECT_TRUE(in.waitUntil([&] { return in.keysSent() && !grid().isEditing() && rowsOf(stc) == expected; }, 15000))
      << cellReport(grid(), 1, ColAction) << ", " << cellReport(grid(), 1, ColComment) << ", "
      << cellReport(grid(), 2, ColAction) << ", " << cellReport(grid(), 2, ColComment) << "; saved:\n"
      << rowsOf(stc);
}

// The device changed with a row typed, the question met with Escape and then
// closed from its title bar: Escape leaves the question up, the close without
// an answer saves the scenario as Yes does (it was taken as No and the row
// thrown away), and a row typed at once behind the Save As's Return goes into
// the grid's row 1 (it went into the Device box, whose type-ahead changed the
// device again).
TEST_F(ControllerEditKeys, ADeviceChangeKeepsTheRowsAndLeavesTheKeyboardInTheGrid) {
  using namespace ravelin;
  testkit::TempDir dir;
  const std::string stc = dir.file("old-device.stc");
  in.chordsAtPace({{'R', wxMOD_SHIFT}, {'B', wxMOD_SHIFT}, {'0'}, {WXK_TAB}, {'T', wxMOD_SHIFT}, {'o'}, {'g'},
                   {WXK_TAB}},
                  150);
  ASSERT_TRUE(in.waitUntil([&] { return in.keysSent() && grid().text(1, ColAction) == "Toggle"; }, 10000))
      << cellReport(grid(), 1, ColName) << ", " << cellReport(grid(), 1, ColAction);
  Form& frame = session->frame();
  in.clickControl(frame, FrameDevice);
  in.key('A', wxMOD_CONTROL);
  in.type("KE500A");
  auto moves = std::make_shared<int>(0);
  in.whenWindowOpens(kCaption, [moves](RealInput& r, unsigned long window) {
    if ((*moves)++ == 0) r.key(WXK_ESCAPE);
    else pwx::windowtest::XWindows().askToClose(window);
    return false;  // answered once it closes
  });
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogTypedOn(
                                    stc, {"Return", "R", "B", "1", "Tab", "S", "e", "t", "space", "H", "Tab"}, 100));
  in.key(WXK_RETURN);
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && grid().text(1, ColAction) == "Set High"; }, 25000))
      << "device " << model().device()->name() << ", keyboard on " << form->focusedControl() << ", "
      << cellReport(grid(), 1, ColName) << ", " << cellReport(grid(), 1, ColAction) << ", the old scenario "
      << (testkit::exists(stc) ? "saved" : "not saved");
  EXPECT_EQ("KE500A", model().device()->name());
  EXPECT_EQ("RB1", grid().text(1, ColName));
  EXPECT_NE(std::string::npos, rowsOf(stc).find("\nRB0\nToggle\n")) << rowsOf(stc);
  EXPECT_EQ(IdGrid, form->focusedControl());
}

}  // namespace

