// Grid mouse events of a page relayed to the tip helper of that grid, in the
// page form's pixels and with the mouse codes the helper takes.
#pragma once

#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"
#include "stimulus/shared/GridTipHelper.h"

namespace quillet {

inline void RelayGridMouse(GridTipHelper& tips, const platform::ui::Form& page, int gridId,
                           const platform::ui::GridEvent& e) {
  int code = GridTipHelper::MouseMove;
  if (e.kind == platform::ui::GridEventKind::MouseDown)
    code = e.button == platform::ui::ButtonRight    ? GridTipHelper::RightDown
           : e.button == platform::ui::ButtonMiddle ? GridTipHelper::MiddleDown
                                                    : GridTipHelper::LeftDown;
  const platform::ui::Rect at = page.controlRect(gridId);
  tips.RelayCellMouse(code, e.shift, at.x + e.x, at.y + e.y, e.row, e.col);
}

}  // namespace quillet
