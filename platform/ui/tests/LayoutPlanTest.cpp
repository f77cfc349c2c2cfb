// The layout step's placement rules on small designs, one case a row: the
// design's items, what each needs, and where each must end up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/LayoutPlan.h"

namespace platform::ui {
namespace {

struct Case {
  const char* name;
  std::vector<LayoutItem> items;
  std::vector<Rect> expected;
  // The size planLayout must report for the client. The design client is always 200 x 100 (see the
  // call below), so the expected values carry the design's margins. For example, an item at 10,10
  // of 180 x 80 leaves a 10-pixel margin right and bottom; grown to 250 x 120, it gives 10+250+10
  // = 270 by 10+120+10 = 140.
  int clientW, clientH;  // for a design client of 200 x 100: its right and bottom margins kept
};

// A plain control. Its needed width and height default to 0. The first case shows that a need
// below the design size (40 x 15 in a 50 x 20 place) leaves the control as designed.
LayoutItem item(Rect design, int needW = 0, int needH = 0) { return {design, needW, needH}; }
// A frame whose members must clear its caption height `top` and side inset `side`. In "a member
// clears the frame's caption", a frame at y 5 with top 20 moves its member from y 10 to y 25 and
// grows the frame from 40 to 55 in height.
LayoutItem frame(Rect design, int top = 12, int side = 4) { return {design, 0, 0, true, top, side}; }
// A field: captions on its line keep their middles level with it as it grows or moves.
LayoutItem field(Rect design, int needH = 0) { return {design, 0, needH, false, 0, 0, LineRole::Field}; }
// A caption: its middle follows the field on its line in the same frame. In "a caption stays level
// with the taller field on its right", the field grows from 20 to 30 in height, so its middle
// drops 5 and the caption moves from y 12 to 17.
LayoutItem caption(Rect design, int needH = 0) { return {design, 0, needH, false, 0, 0, LineRole::Caption}; }

// Each row is a name, the items, their expected rectangles in item order, and the expected client
// size. For example, in the second row the first item grows from 20 to 30 in height. The item
// below moves from y 35 to 45 so the 5-pixel gap stays, and the client grows from 100 to 110.
const std::vector<Case> kCases = {
    {"a control that fits stays where the design puts it",
     {item({10, 10, 50, 20}, 40, 15)}, {{10, 10, 50, 20}}, 200, 100},
    {"a taller control pushes the one below by its growth, keeping the gap",
     {item({10, 10, 50, 20}, 0, 30), item({10, 35, 50, 20})}, {{10, 10, 50, 30}, {10, 45, 50, 20}}, 200, 110},
    {"a wider label pushes the field right of it on its line",
     {item({10, 10, 40, 20}, 70, 0), item({55, 10, 60, 20})}, {{10, 10, 70, 20}, {85, 10, 60, 20}}, 230, 100},
    {"a control below but in other columns is not moved",
     {item({10, 10, 50, 20}, 0, 40), item({100, 35, 50, 20})}, {{10, 10, 50, 40}, {100, 35, 50, 20}}, 200, 100},
    {"pushes cascade down a column",
     {item({10, 0, 50, 20}, 0, 30), item({10, 25, 50, 20}), item({10, 50, 50, 20})},
     {{10, 0, 50, 30}, {10, 35, 50, 20}, {10, 60, 50, 20}}, 200, 110},
    {"a frame grows to hold a member that grew, and what is below the frame moves on",
     {frame({5, 5, 100, 40}), item({10, 20, 50, 20}, 0, 35), item({5, 50, 100, 20})},
     {{5, 5, 100, 55}, {10, 20, 50, 35}, {5, 65, 100, 20}}, 200, 115},
    {"a member keeps its offset in a frame that the design pushes down",
     {item({5, 0, 100, 10}, 0, 20), frame({5, 15, 100, 40}), item({10, 30, 50, 20})},
     {{5, 0, 100, 20}, {5, 25, 100, 40}, {10, 40, 50, 20}}, 200, 110},
    {"a member clears the frame's caption",
     {frame({5, 5, 100, 40}, 20), item({10, 10, 50, 20})}, {{5, 5, 100, 55}, {10, 25, 50, 20}}, 200, 115},
    {"the client grows with the design's margins",
     {item({10, 10, 180, 80}, 250, 120)}, {{10, 10, 250, 120}}, 270, 140},
    {"a control whose empty end runs under its neighbour ends where the neighbour begins",
     {item({10, 10, 60, 20}, 30, 20), item({50, 12, 20, 15})}, {{10, 10, 40, 20}, {50, 12, 20, 15}}, 200, 100},
    {"a control that needs the overlapped room moves its neighbour on",
     {item({10, 10, 60, 20}, 55, 20), item({50, 12, 20, 15})}, {{10, 10, 55, 20}, {65, 12, 20, 15}}, 215, 100},
    {"two controls that share a place in the design are left to it",
     {item({10, 10, 50, 20}, 0, 30), item({10, 10, 50, 20})}, {{10, 10, 50, 30}, {10, 10, 50, 20}}, 200, 110},
    {"a caption stays level with the taller field on its right",
     {caption({10, 12, 30, 16}), field({50, 10, 60, 20}, 30)}, {{10, 17, 30, 16}, {50, 10, 60, 30}}, 200, 110},
    {"a caption stays level with the taller field on its left; a plain control on its line does not count",
     {field({10, 10, 60, 20}, 30), caption({75, 12, 30, 16}), item({110, 10, 40, 20}, 0, 50)},
     {{10, 10, 60, 30}, {75, 17, 30, 16}, {110, 10, 40, 50}}, 200, 130},
    {"a caption moves with a field that is pushed down",
     {item({50, 0, 60, 8}, 0, 28), caption({10, 12, 30, 16}), field({50, 10, 60, 20})},
     {{50, 0, 60, 28}, {10, 32, 30, 16}, {50, 30, 60, 20}}, 200, 120},
    {"a caption that grows keeps its middle level with the field",
     {caption({10, 12, 30, 16}, 20), field({50, 10, 60, 20}, 30)}, {{10, 15, 30, 20}, {50, 10, 60, 30}}, 200, 110},
    {"two fields on a line keep their middles level",
     {item({10, 0, 40, 8}, 0, 18), field({10, 10, 40, 20}), field({60, 10, 40, 20}, 30)},
     {{10, 0, 40, 18}, {10, 20, 40, 20}, {60, 15, 40, 30}}, 200, 115},
    {"what is below a caption that moved down moves on",
     {caption({10, 12, 30, 16}), field({50, 10, 60, 20}, 30), item({10, 30, 30, 16})},
     {{10, 17, 30, 16}, {50, 10, 60, 30}, {10, 35, 30, 16}}, 200, 105},
    {"a caption in another frame than the field is left where it is",
     {frame({0, 0, 45, 40}, 2, 2), caption({5, 12, 30, 16}), field({50, 10, 60, 20}, 30)},
     {{0, 0, 45, 40}, {5, 12, 30, 16}, {50, 10, 60, 30}}, 200, 100},
    {"a caption off the field's line is left where it is",
     {caption({10, 0, 30, 8}), field({50, 10, 60, 20}, 30)}, {{10, 0, 30, 8}, {50, 10, 60, 30}}, 200, 110},
    {"a field and the caption in its frame stay level, and the frame holds them",
     {frame({0, 0, 120, 34}, 2, 2), caption({5, 12, 30, 16}), field({50, 10, 60, 20}, 30)},
     {{0, 0, 120, 44}, {5, 17, 30, 16}, {50, 10, 60, 30}}, 200, 110},
    {"a caption pushed down takes the field on its line with it",
     {item({0, 0, 40, 8}, 0, 20), caption({10, 12, 30, 16}), field({50, 10, 60, 20}, 30)},
     {{0, 0, 40, 20}, {10, 24, 30, 16}, {50, 17, 60, 30}}, 200, 117},
    {"fields that share a left edge stay in a column when one is pushed right",
     {item({0, 0, 20, 10}, 30, 0), field({25, 0, 40, 10}), field({25, 20, 40, 10})},
     {{0, 0, 30, 10}, {35, 0, 40, 10}, {35, 20, 40, 10}}, 210, 100},
};

class LayoutPlanCases : public ::testing::TestWithParam<Case> {};

// One run per row of kCases, placing the items with the same 200 x 100 design client each time.
TEST_P(LayoutPlanCases, PlacesEveryItem) {
  const Case& c = GetParam();
  LayoutResult r = planLayout(c.items, 200, 100);
  // ASSERT stops the run on a count mismatch, so the loop never indexes past the end of
  // `expected`.
  ASSERT_EQ(r.rects.size(), c.expected.size());
  for (size_t i = 0; i < r.rects.size(); ++i) {
    const Rect &got = r.rects[i], &want = c.expected[i];
    // Prints the placed rectangle, so a failing row shows where the item actually went.
    EXPECT_EQ(got, want) << "item " << i << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
  EXPECT_EQ(r.clientW, c.clientW);
  EXPECT_EQ(r.clientH, c.clientH);
}

// Cases are named by their index because the description strings hold spaces and punctuation,
// which gtest does not allow in test names.
INSTANTIATE_TEST_SUITE_P(Layout, LayoutPlanCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace platform::ui
