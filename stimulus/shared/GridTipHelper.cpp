/*
 * Drives a tooltip over a grid with two of the owner's timers. A pointer move restarts the show
 * timer. When the show timer fires, the column's tip is loaded and placed, and the hide timer
 * starts; its ticks add up until the tip goes. Clicks, a pointer outside the owner, or Disable
 * stop both timers and hide the tip.
 */
#include "stimulus/shared/GridTipHelper.h"

#include <algorithm>

namespace ui = platform::ui;

void GridTipHelper::Attach(ui::Form& owner) {
  fOwner = &owner;
  // The tooltip is created only on the first call; a later owner reuses it.
  if (!fTooltip) fTooltip = ui::current()->createTooltip(owner);
  fTooltip->hide();
}

// Read in place: the pages pass their constant tip lists, which a string
// parameter would copy first.
void GridTipHelper::SetColumnTips(std::string_view text) {
  fColumnTips.clear();
  // Reserves one slot more than the bar count, the most items the loop can keep; for example,
  // "a||b" reserves 3 and keeps 2.
  fColumnTips.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '|')) + 1);
  size_t start = 0;
  // The <= lets the loop reach the item after the last bar; start ends past the size.
  while (start <= text.size()) {
    size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) bar = text.size();
    if (bar > start) fColumnTips.emplace_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

bool GridTipHelper::SetColumnTip(const std::string& text, int column) {
  if (column < 0 || static_cast<size_t>(column) >= fColumnTips.size()) return false;
  // Only the text before the first bar is kept; with no bar, npos as the length keeps the whole
  // text.
  fColumnTips[static_cast<size_t>(column)] = text.substr(0, text.find('|'));
  return true;
}

void GridTipHelper::SetTimerIds(int base) {
  fShowTimer = base + 1112;
  fHideTimer = base + 1113;
}

void GridTipHelper::RelayCellMouse(int code, int shift, int x, int y, int row, int column) {
  fRow = row;
  fColumn = column;
  RelayMouse(code, shift, x, y);
}

void GridTipHelper::RelayMouse(int code, int, int x, int y) {
  if (!fEnabled) return;
  // Or-ing 0x200 also maps codes given without the 0x200 base, so 1 becomes LeftDown; any code
  // that is not a listed click counts as a move.
  switch (code | 0x200) {
    case LeftDown:
    case LeftDoubleClick:
    case RightDown:
    case RightDoubleClick:
    case MiddleDown:
    case MiddleDoubleClick:
      HideTip();
      break;
    default:
      // A move: resting at the same place keeps the running delay.
      if (x == fLast.x && y == fLast.y) break;
      HideTip();
      if (fEnabled && fOwner) fOwner->startTimer(fShowTimer, kShowDelayMs);
      break;
  }
  // Also stored after a click, so a move to the same place right after it starts no timer.
  fLast = {x, y};
}

void GridTipHelper::Disable() {
  fEnabled = false;
  HideTip();
}

void GridTipHelper::HideTip() {
  if (fOwner) {
    fOwner->killTimer(fShowTimer);
    fOwner->killTimer(fHideTimer);
  }
  if (fTooltip && fTooltip->isVisible()) fTooltip->hide();
}

bool GridTipHelper::LoadTipText() {
  if (fColumn < 0 || static_cast<size_t>(fColumn) >= fColumnTips.size()) return false;
  const std::string& tip = fColumnTips[static_cast<size_t>(fColumn)];
  // The text is cut to 259 characters, and the marker gives an empty text, for which OnTimer shows
  // nothing.
  fTipText = tip == "EMPTY_TIP" ? "" : tip.substr(0, kMaxTipText);
  return true;
}

void GridTipHelper::OnTimer(int timerId) {
  if ((timerId != fShowTimer && timerId != fHideTimer) || !fOwner || !fTooltip) return;
  const ui::Rect owner = fOwner->screenRect();
  const ui::Point pointer = ui::current()->pointerPosition();
  // The pointer has left the owner, so both timers stop and the tip hides.
  if (!owner.contains(pointer.x, pointer.y)) {
    HideTip();
    return;
  }
  if (!fEnabled) {
    HideTip();
    return;
  }
  if (timerId == fShowTimer) {
    // The show timer fires only once per rest; it is killed before the tip is shown.
    fOwner->killTimer(fShowTimer);
    if (!LoadTipText() || fTipText.empty()) return;
    const std::string shown = fTipText.substr(0, kShownTipText);
    const ui::Point size = fTooltip->sizeFor(shown);
    int x = pointer.x;
    // Kept inside the owner: a tip that would stick out on the right moves left.
    if (x + size.x > owner.x + owner.w) x -= x + size.x - (owner.x + owner.w);
    fTooltip->show(shown, {x, pointer.y + kVerticalOffset});
    fElapsed = 0;
    fOwner->startTimer(fHideTimer, kHideStepMs);
    return;
  }
  // Each hide tick adds 500 ms, and the tenth reaches 5000, which hides the tip.
  fElapsed += kHideStepMs;
  if (fElapsed >= kAutoHideMs) {
    fOwner->killTimer(fHideTimer);
    fTooltip->hide();
  }
}
