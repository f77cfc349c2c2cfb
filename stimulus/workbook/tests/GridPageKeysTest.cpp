// PgDn and PgUp in a cell's edit, in every grid of every workbook page: the
// edit ends keeping what was typed and the cursor moves a page in the same
// column (headless, the rows the grid's height shows below its headers), or
// to the first or last row when that is nearer, or where the page's row rule
// puts it; on the first or last row the edit ends in place.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/ui/Grid.h"
#include "stimulus/workbook/tests/PageTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::ControlKind;
using platform::ui::Form;
using platform::ui::Grid;
using platform::ui::headless::GridDriver;

constexpr int kInjection = RegisterInjectionPage::kGridId;
constexpr int kTrace = RegisterTracePage::kGridId;

struct PageKeyCase {
  const char* what;
  PageIndex page;
  int grid;
  void (*fill)(Form& page, Grid&);  // the rows the case needs, nullptr: none
  int row, col;                         // the cell edited
  const char* typed;
  bool pageDown;                        // PgDn, else PgUp
  const char* kept;                     // the cell's text afterwards
  int toRow, toCol;                     // the current cell afterwards
};

class GridPageKeys : public EveryPageTest {
 protected:
  Grid& grid(const PageKeyCase& c) { return page(c.page).window()->grid(c.grid); }
};

// Conditions 1 to 7 (any change, waits of 3 cycles), and triggers 1 to 8 on them.
void AdvancedRows(Form& page, Grid&) {
  Grid &trig = page.grid(IdTriggerGrid), &cond = page.grid(IdConditionsGrid);
  for (int r = 1; r <= 7; ++r) ASSERT_NO_FATAL_FAILURE(FillCondition(cond, r, {"Any", "", "", "", "cyc", "3", ""}));
  for (int r = 1; r <= 8; ++r)
    ASSERT_NO_FATAL_FAILURE(FillTrigger(trig, r, {"COND" + std::to_string(r > 7 ? 7 : r), "Cont", "", "100"}));
}

// Complete clocks on RB0 and RB1 in rows 1 and 2 ...
void ClockRows(Form&, Grid& g) {
  const char* pins[] = {"RB0", "RB1"};
  for (int r = 1; r <= 2; ++r) {
    g.setText(r, ClockPin, pins[r - 1]);
    g.setText(r, ClockInitial, "Low");
    g.setText(r, ClockLowCycles, "1");
    g.setText(r, ClockHighCycles, "2");
    g.setText(r, ClockBegin, "At Start");
    g.setText(r, ClockEnd, "Never");
  }
}

// ... and one more on RB2 without its cycles in row 3.
void ClockRowsAndAnIncompleteOne(Form& page, Grid& g) {
  ClockRows(page, g);
  g.setText(3, ClockPin, "RB2");
  g.setText(3, ClockInitial, "Low");
}

// Three register rows, each with its own register and its file chosen.
template <int kFileCol>
void RegisterRows(Form&, Grid& g) {
  for (int r = 1; r <= 3; ++r) {
    enter(g, r, RegisterAccessPage::ColLabel);
    g.setText(r, RegisterAccessPage::ColRegVar, "REG" + std::to_string(r));
    g.setText(r, kFileCol, "data" + std::to_string(r) + ".txt");
  }
}

// A register row whose file is not chosen yet: no row may follow it.
void RegisterRow(Form&, Grid& g) { enter(g, 1, RegisterAccessPage::ColLabel); }

// Pages headless: the time units 1 row, the action table 11, the triggers 4,
// the conditions 5, the clocks 6, the register pages 14.
const PageKeyCase kCases[] = {
    // A grid of one row is its first and its last.
    {"time units, PgDn", PagePinRegisterActions, IdUnitGrid, nullptr, 0, 1, "m", true, "ms", 0, 1},
    {"time units, PgUp", PagePinRegisterActions, IdUnitGrid, nullptr, 0, 1, "u", false, "us", 0, 1},
    // No row rule: a page down to the last row, up to the first.
    {"action table, PgDn", PagePinRegisterActions, IdActionTable, nullptr, 2, 0, "77", true, "77", 13, 0},
    {"action table, PgDn on the last row", PagePinRegisterActions, IdActionTable, nullptr, 13, 0, "5", true, "5",
     13, 0},
    {"action table, PgUp", PagePinRegisterActions, IdActionTable, nullptr, 13, 0, "5", false, "5", 2, 0},
    {"action table, PgUp on the first row", PagePinRegisterActions, IdActionTable, nullptr, 2, 0, "77", false, "77",
     2, 0},
    // Rows in use are reached a page on; a move past them lands on the last one.
    {"triggers, PgDn", PageAdvancedPinRegister, IdTriggerGrid, AdvancedRows, 1, TrigDelay, "7", true, "7", 5,
     TrigDelay},
    {"triggers, PgDn past the rows in use", PageAdvancedPinRegister, IdTriggerGrid, AdvancedRows, 8, TrigDelay, "7",
     true, "7", 8, TrigDelay},
    {"triggers, PgUp", PageAdvancedPinRegister, IdTriggerGrid, AdvancedRows, 8, TrigDelay, "7", false, "7", 4,
     TrigDelay},
    {"triggers, PgUp to the first row", PageAdvancedPinRegister, IdTriggerGrid, AdvancedRows, 3, TrigDelay, "7", false,
     "7", 1, TrigDelay},
    {"conditions, PgDn", PageAdvancedPinRegister, IdConditionsGrid, AdvancedRows, 1, CondComment, "x", true, "x", 6,
     CondComment},
    {"conditions, PgDn past the rows in use", PageAdvancedPinRegister, IdConditionsGrid, AdvancedRows, 7, CondComment,
     "x", true, "x", 7, CondComment},
    {"conditions, PgUp on the first row", PageAdvancedPinRegister, IdConditionsGrid, AdvancedRows, 1, CondComment, "x",
     false, "x", 1, CondComment},
    // The clock rule keeps a row without its cycles, on its first empty cell;
    // from a complete row a page goes on.
    {"clocks, PgDn from a complete row", PageClockStimulus, IdClockGrid, ClockRows, 1, ClockComment, "x", true, "x", 7,
     ClockComment},
    {"clocks, PgDn from a row without its cycles", PageClockStimulus, IdClockGrid, ClockRowsAndAnIncompleteOne, 3,
     ClockComment, "x", true, "x", 3, ClockLowCycles},
    {"clocks, PgUp from a row without its cycles", PageClockStimulus, IdClockGrid, ClockRowsAndAnIncompleteOne, 3,
     ClockComment, "x", false, "x", 3, ClockLowCycles},
    {"clocks, PgUp", PageClockStimulus, IdClockGrid, ClockRows, 2, ClockComment, "x", false, "x", 1, ClockComment},
    {"clocks, PgUp on the first row", PageClockStimulus, IdClockGrid, ClockRows, 1, ClockComment, "x", false, "x", 1,
     ClockComment},
    // The register rule lets no move pass the rows in use, nor leave a row
    // whose file is not chosen for a new one.
    {"injection, PgDn from a row without its file", PageRegisterInjection, kInjection, RegisterRow, 1,
     RegisterInjectionPage::ColComments, "x", true, "x", 1, RegisterInjectionPage::ColComments},
    {"injection, PgUp", PageRegisterInjection, kInjection, RegisterRows<RegisterInjectionPage::ColFile>, 3,
     RegisterInjectionPage::ColComments, "x", false, "x", 1, RegisterInjectionPage::ColComments},
    {"injection, PgUp on the first row", PageRegisterInjection, kInjection,
     RegisterRows<RegisterInjectionPage::ColFile>, 1, RegisterInjectionPage::ColComments, "x", false, "x", 1,
     RegisterInjectionPage::ColComments},
    {"trace, PgDn from a row without its file", PageRegisterTrace, kTrace, RegisterRow, 1,
     RegisterTracePage::ColComments, "x", true, "x", 1, RegisterTracePage::ColComments},
    {"trace, PgUp", PageRegisterTrace, kTrace, RegisterRows<RegisterTracePage::ColFile>, 3,
     RegisterTracePage::ColComments, "x", false, "x", 1, RegisterTracePage::ColComments},
    {"trace, PgUp on the first row", PageRegisterTrace, kTrace, RegisterRows<RegisterTracePage::ColFile>, 1,
     RegisterTracePage::ColComments, "x", false, "x", 1, RegisterTracePage::ColComments},
};

TEST_F(GridPageKeys, EndTheEditKeepingTheTextAndMoveAPage) {
  for (const PageKeyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    dlg().ResetWorkbook();
    Grid& g = grid(c);
    if (c.fill) {
      ASSERT_NO_FATAL_FAILURE(c.fill(*page(c.page).window(), g));
    }
    enter(g, c.row, c.col);
    GridDriver user(g);
    ASSERT_TRUE(user.beginEdit(c.row, c.col));
    user.replaceEditorText(c.typed);
    c.pageDown ? user.pageDown() : user.pageUp();
    EXPECT_EQ(c.kept, g.text(c.row, c.col));
    EXPECT_FALSE(g.isEditing());
    EXPECT_EQ(c.toRow, g.currentRow());
    EXPECT_EQ(c.toCol, g.currentCol());
  }
}

// The table above goes over every grid of every page, each with both keys.
TEST_F(GridPageKeys, TheCasesCoverEveryGrid) {
  std::set<std::pair<int, int>> grids, down, up;
  for (int p = 0; p < kPageCount; ++p) {
    const Form& form = *page(p).window();
    for (int id : form.tabStops())
      if (form.kindOf(id) == ControlKind::Grid) grids.insert({p, id});
  }
  for (const PageKeyCase& c : kCases) (c.pageDown ? down : up).insert({c.page, c.grid});
  EXPECT_EQ(grids, down);
  EXPECT_EQ(grids, up);
}

}  // namespace
}  // namespace quillet::test
