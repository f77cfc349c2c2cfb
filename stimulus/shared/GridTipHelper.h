// Tips over the cells of a grid: a tracking tooltip that appears when the
// pointer has rested on a cell for a second, shows the tip of the cell's column
// 20 pixels below the pointer inside the owner window, and goes after five
// seconds or at a click. One per grid; the owner form passes its Timer events
// to OnTimer and the grid's mouse events to RelayCellMouse.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Ui.h"

class GridTipHelper {
 public:
  // Mouse message codes as the grid's events are relayed: 0x200 is a move.
  enum : int {
    MouseMove = 0x200,
    LeftDown = 0x201,
    LeftDoubleClick = 0x203,
    RightDown = 0x204,
    RightDoubleClick = 0x206,
    MiddleDown = 0x207,
    MiddleDoubleClick = 0x209,
  };
  static constexpr int kShowDelayMs = 1000;
  static constexpr int kHideStepMs = 500;
  static constexpr int kAutoHideMs = 5000;
  static constexpr int kVerticalOffset = 20;
  static constexpr size_t kMaxTipText = 259;
  static constexpr size_t kShownTipText = 79;  // what the tooltip's text field holds

  GridTipHelper() = default;
  GridTipHelper(const GridTipHelper&) = delete;
  GridTipHelper& operator=(const GridTipHelper&) = delete;

  // Remembers the owner (its timers, its rectangle) and creates the tooltip
  // the first time, hidden.
  void Attach(platform::ui::Form& owner);
  // The "|"-separated tips of the columns; empty items are skipped.
  void SetColumnTips(std::string_view text);
  // The tip of one column, up to its first "|"; false when the list lacks it.
  bool SetColumnTip(const std::string& text, int column);
  // Timer ids base + 1112 and base + 1113 instead of 1111 and 1112.
  void SetTimerIds(int base);

  void RelayCellMouse(int code, int shift, int x, int y, int row, int column);
  void RelayMouse(int code, int shift, int x, int y);
  void Enable() { fEnabled = true; }
  void Disable();
  bool IsEnabled() const { return fEnabled; }
  void HideTip();
  // The current column's tip ("EMPTY_TIP" gives an empty text); false outside the list.
  bool LoadTipText();
  // The owner's Timer events; ids that are not the helper's are ignored.
  void OnTimer(int timerId);

  int showTimerId() const { return fShowTimer; }
  int hideTimerId() const { return fHideTimer; }
  const std::string& tipText() const { return fTipText; }
  platform::ui::Tooltip* tooltip() const { return fTooltip.get(); }

 private:
  platform::ui::Form* fOwner = nullptr;
  std::unique_ptr<platform::ui::Tooltip> fTooltip;
  bool fEnabled = true;
  int fShowTimer = 1111, fHideTimer = 1112;
  int fElapsed = 0;
  platform::ui::Point fLast;
  int fRow = -1, fColumn = -1;
  std::string fTipText;
  std::vector<std::string> fColumnTips;
};
