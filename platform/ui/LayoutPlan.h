// The layout step of a back end whose controls are larger than the design's
// rectangles: every control grows to the size it needs, and the controls
// after it (below it, or right of it on its line) move on by as much, so the
// design's relative placement and its gaps are kept. A frame (group box)
// grows to hold its members, whose offsets inside it are kept. The items on
// a one-line field's line (a label, a radio button, another field) stay level
// with it: whatever grows or moves down, their middles keep the design's offset.
//
//   std::vector<LayoutItem> items = ...;   // design rectangles and needed sizes, in pixels
//   LayoutResult r = planLayout(items, designClient);
//   // r.rects[i] is where item i goes; r.client the client size the form needs.
#pragma once

#include <vector>

#include "platform/ui/Types.h"

namespace platform::ui {

// What an item is to the items on its line.
enum class LineRole : unsigned char {
  None,
  Field,    // a one-line entry, combo or spin box: its line is centred on it
  Caption,  // a one-line text beside fields: level with the nearest one on each side
};

struct LayoutItem {
  Rect design;            // where the design puts it (pixels)
  int needW = 0, needH = 0;  // the smallest size it can be shown at whole
  bool frame = false;     // holds the items that lie inside its design rectangle
  int frameTop = 0;       // frame: the least offset of a member below its top edge (the caption)
  int frameSide = 0;      // frame: the least room between a member and its left, right and bottom edges
  LineRole line = LineRole::None;
};

struct LayoutResult {
  std::vector<Rect> rects;  // one per item, in the items' order
  int clientW = 0, clientH = 0;
};

// Places `items` on a client area the design gives as designW x designH; the
// client grows to hold every item with the design's right and bottom margins.
LayoutResult planLayout(const std::vector<LayoutItem>& items, int designW, int designH);

}  // namespace platform::ui
