// Tips of the grid's columns: shown when the pointer rests on a cell for a
// second, hidden after five seconds, on a mouse press, or when the pointer
// leaves. Runs on two timers of the owner dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Tooltip.h"

namespace ravelin {

class GridTips {
 public:
  static constexpr int kShowTimer = 1111;
  static constexpr int kHideTimer = 1112;
  static constexpr int kShowDelay = 1000;
  static constexpr int kHideStep = 500;
  static constexpr int kAutoHide = 5000;

  void Attach(platform::ui::Form* owner, std::unique_ptr<platform::ui::Tooltip> tip);
  void Detach();
  // "|"-separated, empty items skipped; "EMPTY_TIP" is a column without a tip.
  void SetColumnTips(const std::string& tips);
  void RelayCellMouse(bool press, int x, int y, int row, int col);
  void Disable();
  void Enable() { fEnabled = true; }
  bool enabled() const { return fEnabled; }
  // True when the timer was one of the tips'.
  bool OnTimer(int id);
  void HideTip();
  platform::ui::Tooltip* tooltip() const { return fTip.get(); }

 private:
  platform::ui::Form* fOwner = nullptr;
  std::unique_ptr<platform::ui::Tooltip> fTip;
  std::vector<std::string> fColumnTips;
  bool fEnabled = true;
  int fElapsed = 0;
  int fX = 0, fY = 0, fRow = -1, fCol = -1;
};

}  // namespace ravelin
