/*
 * Drives GridTipHelper through a headless UI whose clock the test controls. Each test moves the
 * pointer through the fixture, advances the clock, and then checks the tooltip's visibility, text
 * and position. The owner form passes its Timer events to the helper's OnTimer, so advancing the
 * clock is what fires the show and hide timers. The cases cover the one-second show delay, the
 * five-second hide, staying inside the owner at its right edge, moves to the same position,
 * clicks, empty or missing column tips, disabling, and the setters for tips and timer ids.
 */
#include <gtest/gtest.h>

#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/shared/GridTipHelper.h"

namespace ui = platform::ui;
namespace headless = platform::ui::headless;

namespace {

// An owner form whose Timer events reach the helper, as a page's do.
class TipFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::setCurrent(&fUi);
    ui::FormSpec decl{.title = "owner", .width = 300, .height = 200, .units = ui::Units::Pixels};
    fOwner = fUi.createForm(decl);
    // Passes timer events to the helper, so advancing the clock drives its show and hide timers.
    fOwner->setHandler([this](ui::FormEvent& e) {
      if (e.kind == ui::FormEventKind::Timer) fTips.OnTimer(e.timerId);
    });
    fOwner->show();
    fTips.Attach(*fOwner);
    // Column 0 holds "decimal", column 1 "EMPTY_TIP", for which the tests expect no tip, and
    // column 2 "hex".
    fTips.SetColumnTips("decimal|EMPTY_TIP|hex|");
    fRect = fOwner->screenRect();
  }
  void TearDown() override { ui::setCurrent(nullptr); }

  // The pointer rests at (x, y) of the owner's client area over a cell of `column`.
  void moveTo(int x, int y, int column = 0) {
    // The pointer position is set as well as relayed, because one test moves only the pointer out
    // of the owner to check that the tip is then withheld.
    fUi.setPointerPosition({fRect.x + x, fRect.y + y});
    fTips.RelayCellMouse(GridTipHelper::MouseMove, 0, fRect.x + x, fRect.y + y, 2, column);
  }

  headless::HeadlessUi fUi;
  std::unique_ptr<ui::Form> fOwner;
  GridTipHelper fTips;
  ui::Rect fRect;
};

}  // namespace

TEST_F(TipFixture, ShowsAfterASecondBelowThePointerAndGoesAfterFive) {
  moveTo(40, 50);
  fUi.clock().advance(999);
  EXPECT_FALSE(fTips.tooltip()->isVisible());
  fUi.clock().advance(1);
  ASSERT_TRUE(fTips.tooltip()->isVisible());
  EXPECT_EQ(fTips.tooltip()->text(), "decimal");
  // The tip appears at the pointer's x, 20 pixels below the pointer.
  EXPECT_EQ(fTips.tooltip()->position(), (ui::Point{fRect.x + 40, fRect.y + 50 + 20}));
  fUi.clock().advance(4999);
  EXPECT_TRUE(fTips.tooltip()->isVisible());
  fUi.clock().advance(1);
  EXPECT_FALSE(fTips.tooltip()->isVisible());
}

TEST_F(TipFixture, StaysInsideTheOwnerAtItsRightEdge) {
  moveTo(295, 50, 2);
  fUi.clock().advance(1000);
  ASSERT_TRUE(fTips.tooltip()->isVisible());
  const ui::Point size = fTips.tooltip()->sizeFor("hex");
  // At x 295 the tip would run past the 300-pixel owner, so its right edge is moved back to the
  // owner's right edge.
  EXPECT_EQ(fTips.tooltip()->position().x + size.x, fRect.x + fRect.w);
}

TEST_F(TipFixture, RestingInPlaceKeepsTheDelayAndAClickHides) {
  moveTo(40, 50);
  fUi.clock().advance(600);
  moveTo(40, 50);  // the same position: the timer is not restarted
  fUi.clock().advance(400);
  ASSERT_TRUE(fTips.tooltip()->isVisible());
  fTips.RelayMouse(GridTipHelper::LeftDown, 0, fRect.x + 40, fRect.y + 50);
  EXPECT_FALSE(fTips.tooltip()->isVisible());

  moveTo(41, 50);
  fUi.clock().advance(600);
  moveTo(42, 50);  // a real move starts the second again
  fUi.clock().advance(600);
  EXPECT_FALSE(fTips.tooltip()->isVisible());
  fUi.clock().advance(400);
  EXPECT_TRUE(fTips.tooltip()->isVisible());
}

TEST_F(TipFixture, NoTipForEmptyColumnsOutsideTheOwnerOrWhileDisabled) {
  moveTo(40, 50, 1);  // "EMPTY_TIP"
  fUi.clock().advance(1000);
  EXPECT_FALSE(fTips.tooltip()->isVisible());
  moveTo(40, 60, 7);  // beyond the list of column tips
  fUi.clock().advance(1000);
  EXPECT_FALSE(fTips.tooltip()->isVisible());

  moveTo(40, 70, 0);
  fUi.setPointerPosition({fRect.x - 5, fRect.y + 70});  // left the owner meanwhile
  fUi.clock().advance(1000);
  EXPECT_FALSE(fTips.tooltip()->isVisible());

  fTips.Disable();
  moveTo(50, 70, 0);
  fUi.clock().advance(2000);
  EXPECT_FALSE(fTips.tooltip()->isVisible());
}

TEST_F(TipFixture, ColumnTipsAndTimerIds) {
  fTips.SetColumnTips("a||b|");
  // Only the text before the first '|' is kept, as the tooltip later shows "c".
  EXPECT_TRUE(fTips.SetColumnTip("c|ignored", 1));
  EXPECT_FALSE(fTips.SetColumnTip("d", 2));
  moveTo(40, 50, 1);
  fUi.clock().advance(1000);
  EXPECT_EQ(fTips.tooltip()->text(), "c");

  fTips.SetTimerIds(100);
  EXPECT_EQ(fTips.showTimerId(), 1212);
  EXPECT_EQ(fTips.hideTimerId(), 1213);

  std::string longTip(300, 'x');
  fTips.SetColumnTips(longTip);
  moveTo(60, 50, 0);
  fUi.clock().advance(1000);
  // A 300-character tip is stored as 259 characters, while the tooltip displays only 79.
  EXPECT_EQ(fTips.tipText().size(), 259u);
  EXPECT_EQ(fTips.tooltip()->text().size(), 79u);
}
