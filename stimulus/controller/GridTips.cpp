/*
 * Shows a tip per grid column using two timers of the owner form. A cell mouse move restarts the
 * show timer. When that timer fires, the column's tip appears under the pointer and a repeating
 * hide timer starts. That timer adds up elapsed time until it reaches the auto-hide limit. Attach
 * must come first so that timers and the tooltip exist; Detach hides the tip and drops it.
 */
#include "stimulus/controller/GridTips.h"

namespace ravelin {

void GridTips::Attach(platform::ui::Form* owner, std::unique_ptr<platform::ui::Tooltip> tip) {
  fOwner = owner;
  fTip = std::move(tip);
  if (fTip) fTip->hide();
}

void GridTips::Detach() {
  HideTip();
  fTip.reset();
  fOwner = nullptr;
}

void GridTips::SetColumnTips(const std::string& tips) {
  fColumnTips.clear();
  size_t start = 0;
  // The `<=` lets the loop take the text after the last bar; "a||b|" yields "a" and "b", so an
  // empty item shifts every later column's index down by one.
  while (start <= tips.size()) {
    size_t bar = tips.find('|', start);
    if (bar == std::string::npos) bar = tips.size();
    if (bar > start) fColumnTips.push_back(tips.substr(start, bar - start));
    start = bar + 1;
  }
}

void GridTips::HideTip() {
  if (fOwner) {
    fOwner->killTimer(kShowTimer);
    fOwner->killTimer(kHideTimer);
  }
  if (fTip && fTip->isVisible()) fTip->hide();
}

void GridTips::Disable() {
  fEnabled = false;
  HideTip();
}

// The cell is recorded even while disabled, so the next show uses the latest position.
void GridTips::RelayCellMouse(bool press, int x, int y, int row, int col) {
  fRow = row;
  fCol = col;
  if (!fEnabled) return;
  if (press) {
    HideTip();
  } else if (x != fX || y != fY) {
    HideTip();
    if (fOwner) fOwner->startTimer(kShowTimer, kShowDelay);
  }
  fX = x;
  fY = y;
}

bool GridTips::OnTimer(int id) {
  if (id != kShowTimer && id != kHideTimer) return false;
  if (!fOwner || !fTip) return true;
  if (!fEnabled) {
    HideTip();
    return true;
  }
  if (id == kShowTimer) {
    fOwner->killTimer(kShowTimer);
    // Row 0 is the header and gets no tip.
    if (fCol < 0 || fCol >= static_cast<int>(fColumnTips.size()) || fRow < 1) return true;
    const std::string& text = fColumnTips[static_cast<size_t>(fCol)];
    if (text == "EMPTY_TIP") return true;
    const platform::ui::Rect owner = fOwner->screenRect();
    platform::ui::Point at{owner.x + fX, owner.y + fY + 20};
    const platform::ui::Point size = fTip->sizeFor(text);
    // The tip is moved left by its overhang: an owner at x 100 with width 400, a tip at 450 and
    // width 80 overhangs by 30, so it moves to 420.
    if (at.x + size.x > owner.x + owner.w) at.x -= at.x + size.x - (owner.x + owner.w);
    // The shown text is cut to 79 characters, while the size check above used the full text.
    fTip->show(text.substr(0, 79), at);
    fElapsed = 0;
    fOwner->startTimer(kHideTimer, kHideStep);
    return true;
  }
  // Each 500 ms tick adds up; after ten ticks, 5000 ms, the tip hides.
  fElapsed += kHideStep;
  if (fElapsed >= kAutoHide) HideTip();
  return true;
}

}  // namespace ravelin
