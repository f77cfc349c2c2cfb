// What the tests of the two pin / register pages share: a simulator that
// knows a few pins, registers and bit fields of every kind the pages ask
// for, and the signal picker played by name.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {

// Rows of the Advanced page's grids are entered in order: a first move
// into an empty row lands on the last row in use, a second one goes in.
inline void enter(platform::ui::Grid& g, int row, int col) {
  platform::ui::headless::GridDriver user(g);
  if (!user.moveTo(row, col)) user.moveTo(row, col);
  ASSERT_EQ(row, g.currentRow());
  ASSERT_EQ(col, g.currentCol());
}
inline bool edit(platform::ui::Grid& g, int row, int col, const std::string& text) {
  enter(g, row, col);
  return platform::ui::headless::GridDriver(g).editCell(row, col, text);
}
inline bool choose(platform::ui::Grid& g, int row, int col, const std::string& key) {
  enter(g, row, col);
  return platform::ui::headless::GridDriver(g).chooseFromList(row, col, key);
}


// The cells of a workbook that fills both pin / register pages, typed and
// chosen through the grids once the signal columns are there (page 0: RB0,
// PORTB, REGA, ADCON0.CHS; page 1: RB1, REGA, INTCON.GIE). Page 0's repeat
// (50) is set apart: a check box and an edit box.
inline void FillActionCells(platform::ui::Grid& unitGrid, platform::ui::Grid& table) {
  ASSERT_TRUE(platform::ui::headless::GridDriver(unitGrid).chooseFromList(0, 1, "ms"));
  const std::vector<std::vector<std::string>> rows = {
      {"10", "1", "5", "a5", "101"}, {"20", "0", "X", "", "11"}, {"40", "1"}};
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      ASSERT_TRUE(edit(table, static_cast<int>(r) + 2, static_cast<int>(c), rows[r][c]));
}

// kind, signal, comparison, value, wait unit, wait, comment
inline void FillCondition(platform::ui::Grid& cond, int row, const std::vector<std::string>& cells) {
  ASSERT_TRUE(choose(cond, row, CondKind, cells[0]));
  if (cells[0] != "Any") {
    ASSERT_TRUE(choose(cond, row, CondSignal, cells[1]));
    ASSERT_TRUE(choose(cond, row, CondCompare, cells[2]));
    ASSERT_TRUE(edit(cond, row, CondValue, cells[3]));
  }
  if (!cells[4].empty()) {
    ASSERT_TRUE(choose(cond, row, CondUnit, cells[4]));
  }
  if (!cells[5].empty()) {
    ASSERT_TRUE(edit(cond, row, CondWait, cells[5]));
  }
  if (!cells[6].empty()) {
    ASSERT_TRUE(edit(cond, row, CondComment, cells[6]));
  }
}

// condition, type, delay unit, delay, then the values of the signal columns
inline void FillTrigger(platform::ui::Grid& trig, int row, const std::vector<std::string>& cells) {
  ASSERT_TRUE(choose(trig, row, TrigCondition, cells[0]));
  ASSERT_TRUE(choose(trig, row, TrigType, cells[1]));
  if (!cells[2].empty()) {
    ASSERT_TRUE(choose(trig, row, TrigUnit, cells[2]));
  }
  if (!cells[3].empty()) {
    ASSERT_TRUE(edit(trig, row, TrigDelay, cells[3]));
  }
  for (size_t i = 4; i < cells.size(); ++i)
    if (!cells[i].empty()) {
      ASSERT_TRUE(edit(trig, row, TrigFirstSignal + static_cast<int>(i) - 4, cells[i]));
    }
}

inline void FillAdvancedCells(platform::ui::Grid& trig, platform::ui::Grid& cond) {
  FillCondition(cond, 1, {"SFR", "REGA", "=", "ff", "cyc", "100", "go"});
  FillCondition(cond, 2, {"Bit", "INTCON.GIE", "!=", "1", "", "1:30", ""});
  FillCondition(cond, 3, {"Pin", "RB0", ">=", "1", "us", "5", "say \"x\""});
  FillCondition(cond, 4, {"SFR", "PORTB", "<", "80", "ns", "7", ""});
  FillCondition(cond, 5, {"SFR", "REGA", ">", "10", "ms", "20", ""});
  FillCondition(cond, 6, {"SFR", "REGA", "<=", "f", "", "", ""});
  FillCondition(cond, 7, {"Any", "", "", "", "cyc", "3", ""});
  FillTrigger(trig, 1, {"COND1", "Cont", "", "100", "1", "3c", ""});
  FillTrigger(trig, 2, {"COND2", "1x", "", "", "", "", "0"});
  FillTrigger(trig, 3, {"COND1", "Cont", "", "1:30", "0"});
  FillTrigger(trig, 4, {"COND3", "Cont", "ms", "2", "1", "X"});
  FillTrigger(trig, 5, {"COND4", "1x", "", "", "1"});
  ASSERT_TRUE(platform::ui::headless::GridDriver(trig).toggleCheck(5, TrigEnable));
  FillTrigger(trig, 6, {"COND5", "Cont", "", "0", "", "1"});
  FillTrigger(trig, 7, {"COND6", "Cont", "us", "4", "", "", "1"});
  FillTrigger(trig, 8, {"COND7", "Cont", "ns", "5", "0"});
}

// The signals the simulator knows for the pages.
inline void KnowPageSignals(FakeStimCtrl& stim) {
  // The picker's lists: registers, bit fields, pins.
  stim.setNames(15, {{"PORTB", 8}, {"REGA", 8}});
  stim.setNames(11, {{"ADCON0.CHS", 3}, {"INTCON.GIE", 1}, {"PORTB.RB", 8}});
  stim.setNames(8, {{"RB0", 1}, {"RB1", 1}});
  // Pins as GetSfrFieldType finds them.
  stim.setNames(7, {{"RB0", 1}, {"RB1", 1}});
  // The condition lists: SFR (slot 6), bit (slot 7), pin (slot 8).
  stim.setNames(17, {{"REGA", 8}, {"PORTB", 8}, {"PC", 16}});
  stim.setNames(13, {{"INTCON.GIE", 1}, {"ADCON0.CHS", 3}});
  stim.setNames(9, {{"RB0", 1}, {"RB1", 1}});
  stim.setFieldType("PORTB", 120, 8);
  stim.setFieldType("REGA", 120, 8);
  stim.setFieldType("PC", 121, 16);
  stim.setFieldType("PORTB.RB", 101, 8);
  stim.setFieldType("ADCON0.CHS", 101, 3);
  stim.setFieldType("INTCON.GIE", 100, 1);
}

class PageTest : public WorkbookTest {
 protected:
  void SetUp() override {
    WorkbookTest::SetUp();
    KnowPageSignals(stim());
  }

  // The tip that `tips` shows after the pointer rests on cell (row, col) of
  // a grid of `page` for a second; "" when none shows.
  std::string tipAt(platform::ui::Form& page, platform::ui::Grid& grid, GridTipHelper* tips,
                    int row, int col) {
    const platform::ui::Rect r = page.screenRect();
    ui().setPointerPosition({r.x + r.w / 2, r.y + r.h / 2});
    platform::ui::headless::GridDriver(grid).mouseMoveTo(row, col);
    ui().clock().advance(1000);
    return tips->tooltip()->isVisible() ? tips->tooltip()->text() : std::string();
  }

  // Presses the title cell (0, col) of the grid, which opens the signal
  // picker, and chooses exactly `names` in this order.
  void pickOn(platform::ui::Grid& grid, int col, const std::vector<std::string>& names) {
    script().onModal([names](platform::ui::headless::FormDriver& u) {
      platform::ui::Form& f = u.form();
      const int chosen = f.itemCount(IdSelectedList);
      for (int i = 0; i < chosen; ++i) f.setItemSelected(IdSelectedList, i, true);
      if (chosen > 0) u.click(IdRemoveButton);
      for (const std::string& name : names) {
        for (int i = 0; i < f.itemCount(IdAvailableList); ++i)
          f.setItemSelected(IdAvailableList, i, false);
        const int at = f.findItem(IdAvailableList, name, true);
        ASSERT_GE(at, 0) << name;
        f.setItemSelected(IdAvailableList, at, true);
        u.click(IdAddButton);
      }
      u.click(IdPickerOk);
    });
    platform::ui::headless::GridDriver(grid).mouseDown(0, col);
    ASSERT_TRUE(script().drained());
  }
};

// The workbook started with a register, REGA, known to both register pages
// (on Demand, and the first of each page's list), for tests that go over
// every page.
class EveryPageTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    for (StimNameKind kind : {0u, 1u, 5u, 6u}) stim().setNames(kind, {{"REGA"}});
    start();
  }
  WorkbookPage& page(int index) {
    switch (index) {
      case PagePinRegisterActions: return dlg().pinRegisterActions();
      case PageAdvancedPinRegister: return dlg().advancedPinRegister();
      case PageClockStimulus: return dlg().clockStimulus();
      case PageRegisterInjection: return dlg().registerInjection();
      default: return dlg().registerTrace();
    }
  }
};

}  // namespace quillet::test
