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

class PageTest : public WorkbookTest {
 protected:
  void SetUp() override {
    WorkbookTest::SetUp();
    // The picker's lists: registers, bit fields, pins.
    stim().setNames(15, {{"PORTB", 8}, {"REGA", 8}});
    stim().setNames(11, {{"ADCON0.CHS", 3}, {"INTCON.GIE", 1}, {"PORTB.RB", 8}});
    stim().setNames(8, {{"RB0", 1}, {"RB1", 1}});
    // Pins as GetSfrFieldType finds them.
    stim().setNames(7, {{"RB0", 1}, {"RB1", 1}});
    // The condition lists: SFR (slot 6), bit (slot 7), pin (slot 8).
    stim().setNames(17, {{"REGA", 8}, {"PORTB", 8}, {"PC", 16}});
    stim().setNames(13, {{"INTCON.GIE", 1}, {"ADCON0.CHS", 3}});
    stim().setNames(9, {{"RB0", 1}, {"RB1", 1}});
    stim().setFieldType("PORTB", 120, 8);
    stim().setFieldType("REGA", 120, 8);
    stim().setFieldType("PC", 121, 16);
    stim().setFieldType("PORTB.RB", 101, 8);
    stim().setFieldType("ADCON0.CHS", 101, 3);
    stim().setFieldType("INTCON.GIE", 100, 1);
  }

  // Rows of the Advanced page's grids are entered in order: a first move
  // into an empty row lands on the last row in use, a second one goes in.
  static void enter(platform::ui::Grid& g, int row, int col) {
    platform::ui::headless::GridDriver user(g);
    if (!user.moveTo(row, col)) user.moveTo(row, col);
    ASSERT_EQ(row, g.currentRow());
    ASSERT_EQ(col, g.currentCol());
  }
  static bool edit(platform::ui::Grid& g, int row, int col, const std::string& text) {
    enter(g, row, col);
    return platform::ui::headless::GridDriver(g).editCell(row, col, text);
  }
  static bool choose(platform::ui::Grid& g, int row, int col, const std::string& key) {
    enter(g, row, col);
    return platform::ui::headless::GridDriver(g).chooseFromList(row, col, key);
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

}  // namespace quillet::test
