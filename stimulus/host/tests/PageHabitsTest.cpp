// The grids of the workbook's other pages with the habits of a person at the
// keyboard and the mouse, through the X server: Advanced Pin / Register (its
// conditions and triggers), Clock, Register Injection and Register Trace.
// Each page's first row is entered by hand once; before each habit the row
// is put back as it stood then.
#include <vector>

#include "stimulus/host/tests/GridHabits.h"
#include "stimulus/workbook/QuilletDlg.h"

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using namespace quillet;

// The texts, backgrounds and row data of a grid's rows, to put the grid back before each habit.
class GridRows {
 public:
  explicit GridRows(Grid& g) : fGrid(g) {
    for (int r = 0; r < g.rows(); ++r) {
      fData.push_back(g.rowData(r));
      fTexts.emplace_back();
      fBackgrounds.emplace_back();
      for (int c = 0; c < g.cols(); ++c) {
        fTexts.back().push_back(g.text(r, c));
        fBackgrounds.back().push_back(g.cellBackground(r, c));
      }
    }
  }
  void restore() const {
    if (fGrid.isEditing()) return;
    for (size_t r = 0; r < fTexts.size(); ++r) {
      const int row = static_cast<int>(r);
      fGrid.setRowData(row, fData[r]);
      for (size_t c = 0; c < fTexts[r].size(); ++c) {
        fGrid.setText(row, static_cast<int>(c), fTexts[r][c]);
        fGrid.setCellBackground(row, static_cast<int>(c), fBackgrounds[r][c]);
      }
    }
  }

 private:
  Grid& fGrid;
  std::vector<int64_t> fData;
  std::vector<std::vector<std::string>> fTexts;
  std::vector<std::vector<platform::ui::CellBackground>> fBackgrounds;
};

class PageHabits : public HostWindowTest {
 protected:
  // The page `index` of a new workbook shown, the one that holds `gridId`.
  Form* showPage(int index, int gridId) {
    if (!session) open(ComponentKind::Workbook);
    Form* shell = pwx::windowtest::formHolding(session->frame(), IdPageTabs);
    if (!shell) return nullptr;
    fIn.clickTab(*shell, IdPageTabs, index);
    return pwx::windowtest::formHolding(session->frame(), gridId);
  }
  // Each habit played on the grid as `rows` hold it.
  void playTable(Form& page, const std::vector<Habit>& habits, const std::vector<const GridRows*>& rows) {
    for (const Habit& h : habits) {
      for (const GridRows* r : rows) r->restore();
      page.grid(h.grid).select(h.row, 0);
      checkHabit(fIn, page, h);
    }
  }
  void TearDown() override {
    if (session) {
      fIn.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
      EXPECT_TRUE(session->close());
    }
    HostWindowTest::TearDown();
  }
  RealInput fIn;
};

// Pin / Register Actions: the add column's button, which opens the signal
// picker; row 2 is the table's first row of times.
TEST_F(PageHabits, PinRegisterActionsButton) {
  constexpr int A = IdActionTable;
  Form* page = showPage(PinRegisterActionsPage::kIndex, A);
  ASSERT_NE(page, nullptr);
  const char* add = "Click here to Add Signals";
  playTable(*page,
            {
                {"button", "click, Escape", A, 0, 1, "on:picker=Escape button@2,1", add, 2, 1, false},
                {"button", "Space, Escape", A, 0, 1, "click@2,1 on:picker=Escape Space", add, 2, 1, false},
                {"button", "Return, Escape", A, 0, 1, "click@2,1 on:picker=Escape Return", add, 2, 1, false},
                {"signal picker", "type, Alt+A, Return", A, 0, 1, "on:picker=type:rb5,A-a,Return button@2,1", "RB5", 2, 1, false},
            },
            {});
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-actions-button.png")));
}

// Advanced Pin / Register. Conditions: COND1 waits for an SFR (kind, signal
// and compare lists, value, wait and comment text, the unit list, the name
// that the page makes). Triggers: an enabled (check box) continuous trigger
// on COND1 (condition, type and unit lists, delay text) and the click column's
// button that opens the signal picker.
TEST_F(PageHabits, AdvancedPinRegister) {
  constexpr int C = IdConditionsGrid, T = IdTriggerGrid;
  Form* page = showPage(AdvancedPinRegisterPage::kIndex, C);
  ASSERT_NE(page, nullptr);
  ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, C, 1, CondKind, "S"));
  ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, T, 1, TrigCondition, "C"));
  ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, T, 1, TrigType, "C"));
  // Second rows, so that Return on a first row goes down to a row in use.
  ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, C, 2, CondKind, "A"));
  ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, T, 2, TrigCondition, "C"));
  const GridRows conditions(page->grid(C)), triggers(page->grid(T));
  ASSERT_EQ("COND1", page->grid(C).text(1, CondName));
  ASSERT_EQ("Cont", page->grid(T).text(1, TrigType));
  const std::string sfr = page->grid(C).text(1, CondSignal);
  const std::vector<Habit> habits = {
      {"page-made name", "type, Return", C, 1, CondName, "click type:x Return", "COND1", 2, CondName, false},
      {"list", "type first letters, Return", C, 1, CondKind, "click type:pin Return", "Pin", 2, CondKind, false},
      {"list", "type first letters, Tab", C, 1, CondKind, "click type:b Tab", "Bit", 1, CondSignal, false},
      {"list", "double-click", C, 1, CondKind, "dclick", "SFR", 1, CondKind, true},
      {"list", "F2", C, 1, CondKind, "click F2", "SFR", 1, CondKind, true},
      {"list", "arrow, Down, Return", C, 1, CondKind, "dclick arrow Down Return Return", "Bit", 2, CondKind, false},
      {"list", "Alt+Down, Down, Return", C, 1, CondKind, "dclick A-Down Down Return Return", "Bit", 2, CondKind, false},
      {"list", "Alt+Down, Return", C, 1, CondKind, "dclick A-Down Return Return", "SFR", 2, CondKind, false},
      {"list", "type, Escape", C, 1, CondKind, "click type:p Escape", "SFR", 1, CondKind, false},
      {"signal list", "type first letters, Return", C, 1, CondSignal, "click type:portb Return", "PORTB", 2, CondSignal, false},
      {"signal list", "double-click, type, Escape", C, 1, CondSignal, "dclick type:x Escape", sfr.c_str(), 1, CondSignal, false},
      {"signal list", "Alt+Down, Return", C, 1, CondSignal, "dclick A-Down Return Return", sfr.c_str(), 2, CondSignal, false},
      {"compare list", "type first letters, Return", C, 1, CondCompare, "click type:! Return", "!=", 2, CondCompare, false},
      {"compare list", "type first letters, Tab", C, 1, CondCompare, "click type:>= Tab", ">=", 1, CondValue, false},
      {"text", "F2, End, type, Return", C, 1, CondComment, "click F2 End type:b Return", "b", 2, CondComment, false},
      {"text", "type, Tab", C, 1, CondComment, "click type:hi Tab", "hi", 2, CondName, false},
      {"text", "type, Escape", C, 1, CondWait, "click type:9 Escape", "", 1, CondWait, false},
      {"text", "type, Return", C, 1, CondWait, "click type:12 Return", "12", 2, CondWait, false},
      {"text", "type, Home, type, Return", C, 1, CondComment, "click type:ab Home type:c Return", "cab", 2, CondComment, false},
      {"text", "arrows", C, 1, CondWait, "click Left Right Right", "", 1, CondUnit, false},
      {"list", "type first letters, Return", C, 1, CondUnit, "click type:m Return", "ms", 2, CondUnit, false},
      {"check box", "click", T, 1, TrigEnable, "click", "0", 1, TrigEnable, false},
      {"check box", "Space", T, 1, TrigEnable, "click@1,1 Left Space", "0", 1, TrigEnable, false},
      {"check box", "double-click", T, 1, TrigEnable, "dclick", "1", 1, TrigEnable, false},
      {"check box", "Return", T, 1, TrigEnable, "click@1,1 Left Return", "1", 2, TrigEnable, false},
      {"list", "double-click", T, 1, TrigCondition, "dclick", "COND1", 1, TrigCondition, true},
      {"list", "type first letters, Return", T, 1, TrigCondition, "click type:co Return", "COND1", 2, TrigCondition, false},
      {"list", "Alt+Down, Return", T, 1, TrigCondition, "dclick A-Down Return Return", "COND1", 2, TrigCondition, false},
      {"list", "type first letters, Return", T, 1, TrigType, "click type:1 Return", "1x", 2, TrigType, false},
      {"list", "F2, Escape", T, 1, TrigType, "click F2 Escape", "Cont", 1, TrigType, false},
      {"list", "arrow, Down, Return", T, 1, TrigType, "dclick arrow Down Return Return", "1x", 2, TrigType, false},
      {"list", "Alt+Down, Down, Return", T, 1, TrigType, "dclick A-Down Down Return Return", "1x", 2, TrigType, false},
      {"text", "type, Return", T, 1, TrigDelay, "click type:7 Return", "7", 2, TrigDelay, false},
      {"text", "F2, Home, type, Tab", T, 1, TrigDelay, "click F2 Home type:5 Tab", "50", 1, TrigUnit, false},
      {"list", "type first letters, Tab", T, 1, TrigUnit, "click type:u Tab", "us", 1, TrigFirstSignal, false},
      {"button", "click, Escape", T, 0, TrigFirstSignal, "on:picker=Escape button@1,5", "Click here to Add Signals", 1, TrigFirstSignal, false},
      {"button", "Space, Escape", T, 0, TrigFirstSignal, "click@1,5 on:picker=Escape Space", "Click here to Add Signals", 1, TrigFirstSignal, false},
      {"button", "Return, Escape", T, 0, TrigFirstSignal, "click@1,5 on:picker=Escape Return", "Click here to Add Signals", 1, TrigFirstSignal, false},
      // The signal picker: typed first letters choose a signal, Add takes it, Return closes the picker (OK),
      // Escape leaves the grid alone.
      {"signal picker", "type, Escape", T, 0, TrigFirstSignal, "on:picker=type:rb5,Escape button@1,5", "Click here to Add Signals", 1, TrigFirstSignal, false},
      {"signal picker", "type, Alt+A, Return", T, 0, TrigFirstSignal, "on:picker=type:rb5,A-a,Return button@1,5", "RB5", 1, TrigFirstSignal, false},
  };
  playTable(*page, habits, {&conditions, &triggers});
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-advanced.png")));
}

// Clock: a clock on RB1 (label text, pin and initial-level lists, cycle
// texts, the Begin and End cells that hand over to the groups below, comment).
// Return keeps the cursor in the row on its first empty cell, Begin, until
// the row is whole; a pin chosen anew gives the row its Begin and End, so
// Return then goes on to the next row. A list opens on the cell's entry, so
// Down chooses RB2.
TEST_F(PageHabits, Clock) {
  constexpr int K = IdClockGrid;
  Form* page = showPage(ClockStimulusPage::kIndex, K);
  ASSERT_NE(page, nullptr);
  for (auto [col, text] : std::vector<std::pair<int, std::string>>{{1, "RB1"}, {2, "L"}, {3, "2"}, {4, "3"}})
    ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, K, 1, col, text));
  // Begin and End empty, as a workbook saved before a row took them with its
  // pin still loads them.
  page->grid(K).setText(1, ClockBegin, "");
  page->grid(K).setText(1, ClockEnd, "");
  const GridRows clock(page->grid(K));
  ASSERT_EQ("Low", page->grid(K).text(1, ClockInitial));
  playTable(*page,
            {
      {"text", "click and type, Return", K, 1, ClockLabel, "click type:clk Return", "clk", 1, ClockBegin, false},
      {"text", "arrows", K, 1, ClockLowCycles, "click Right Left Left", "2", 1, ClockInitial, false},
      {"list", "type first letters, Return", K, 1, ClockPin, "click type:rb2 Return", "RB2", 2, ClockPin, false},
      {"list", "double-click, type, Escape", K, 1, ClockPin, "dclick type:x Escape", "RB1", 1, ClockPin, false},
      {"list", "F2", K, 1, ClockPin, "click F2", "RB1", 1, ClockPin, true},
      {"list", "Alt+Down, Down, Return", K, 1, ClockPin, "dclick A-Down Down Return Return", "RB2", 2, ClockPin, false},
      {"list", "Alt+Down, Return", K, 1, ClockPin, "dclick A-Down Return Return", "RB1", 2, ClockPin, false},
      {"list", "arrow, Down, Return", K, 1, ClockPin, "dclick arrow Down Return Return", "RB2", 2, ClockPin, false},
      {"list", "type first letters, Tab", K, 1, ClockInitial, "click type:h Tab", "High", 1, ClockLowCycles, false},
      {"list", "type, Escape", K, 1, ClockInitial, "click type:h Escape", "Low", 1, ClockInitial, false},
      {"text", "type, Return", K, 1, ClockLowCycles, "click type:5 Return", "5", 1, ClockBegin, false},
      {"text", "F2, Home, type, Return", K, 1, ClockLowCycles, "click F2 Home type:1 Return", "12", 1, ClockBegin, false},
      {"text", "F2, End, type, Tab", K, 1, ClockHighCycles, "click F2 End type:0 Tab", "30", 1, ClockBegin, false},
      {"text", "type, Escape", K, 1, ClockHighCycles, "click type:9 Escape", "3", 1, ClockHighCycles, false},
      {"text", "Delete in the editor", K, 1, ClockHighCycles, "click type:45 Home Delete Return", "5", 1, ClockBegin, false},
      {"group cell", "double-click", K, 1, ClockBegin, "dclick", "At Start", 1, ClockBegin, false},
      {"group cell", "F2", K, 1, ClockEnd, "click F2", "Never", 1, ClockEnd, false},
      {"text", "type, Return", K, 1, ClockComment, "click type:hi Return", "hi", 1, ClockBegin, false},
            },
            {&clock});
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("habits-clock.png")));
}

// The cells both register pages have: label and comment text that shows
// "(optional)", the register list, the trigger and format lists, the file
// button; the first row a Demand on PORTB. The page empties "(optional)" as
// an edit of its cell begins, so Escape leaves that cell empty.
std::vector<Habit> registerHabits(int G, int fileCol, int formatCol, int commentsCol) {
  using P = RegisterAccessPage;
  return {
      {"text", "click and type, Return", G, 1, P::ColLabel, "click type:lab Return", "lab", 1, P::ColLabel, false},
      {"text", "F2, Escape", G, 1, P::ColLabel, "click F2 Escape", "", 1, P::ColLabel, false},
      {"text", "type, Tab", G, 1, commentsCol, "click type:hi Tab", "hi", 1, commentsCol, false},
      {"list", "type first letters, Return", G, 1, P::ColRegVar, "click type:porta Return", "PORTA", 1, P::ColRegVar, false},
      {"list", "double-click, Escape", G, 1, P::ColRegVar, "dclick type:x Escape", "PORTB", 1, P::ColRegVar, false},
      {"list", "type first letters, Return", G, 1, P::ColTrigger, "click type:p Return", "PC = ", 1, P::ColTrigger, false},
      {"list", "F2, Escape", G, 1, P::ColTrigger, "click F2 Escape", "Demand", 1, P::ColTrigger, false},
      {"text of a Demand row", "type, Return", G, 1, P::ColPcValue, "click type:5 Return", "", 1, P::ColPcValue, false},
      {"button", "click, Escape", G, 1, fileCol, "on:open=Escape button", "Browse for Filename", 1, fileCol, false},
      {"button", "Space, Escape", G, 1, fileCol, "click on:open=Escape Space", "Browse for Filename", 1, fileCol, false},
      {"button", "Return, Escape", G, 1, fileCol, "click on:open=Escape Return", "Browse for Filename", 1, fileCol, false},
      {"list", "type first letters, Return", G, 1, formatCol, "click type:r Return", "Raw", 1, formatCol, false},
      {"list", "arrow, Down, Return", G, 1, formatCol, "dclick arrow Down Return Return", "Raw", 1, formatCol, false},
  };
}

// Register Injection and Register Trace: the cells of registerHabits, and the
// injection page's Wrap list.
TEST_F(PageHabits, RegisterPages) {
  struct RegisterPage {
    int index, grid, fileCol, formatCol, commentsCol;
    const char* shot;
  };
  using I = RegisterInjectionPage;
  using R = RegisterTracePage;
  for (const RegisterPage& p : {RegisterPage{I::kIndex, I::kGridId, I::ColFile, I::ColFormat, I::ColComments,
                                             "habits-injection.png"},
                                RegisterPage{R::kIndex, R::kGridId, R::ColFile, R::ColFormat, R::ColComments,
                                             "habits-trace.png"}}) {
    SCOPED_TRACE(p.shot);
    Form* page = showPage(p.index, p.grid);
    ASSERT_NE(page, nullptr);
    ASSERT_NO_FATAL_FAILURE(enterCell(fIn, *page, p.grid, 1, RegisterAccessPage::ColRegVar, "PORTB"));
    const GridRows rows(page->grid(p.grid));
    std::vector<Habit> habits = registerHabits(p.grid, p.fileCol, p.formatCol, p.commentsCol);
    if (p.index == I::kIndex)
      habits.push_back({"list", "type first letters, Return", p.grid, 1, I::ColWrap, "click type:n Return", "No", 1,
                        I::ColWrap, false});
    playTable(*page, habits, {&rows});
    EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath(p.shot)));
  }
}

}  // namespace
