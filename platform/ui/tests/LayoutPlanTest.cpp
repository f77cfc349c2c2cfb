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
  int clientW, clientH;  // for a design client of 200 x 100: its right and bottom margins kept
};

LayoutItem item(Rect design, int needW = 0, int needH = 0) { return {design, needW, needH}; }
LayoutItem frame(Rect design, int top = 12, int side = 4) { return {design, 0, 0, true, top, side}; }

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
};

class LayoutPlanCases : public ::testing::TestWithParam<Case> {};

TEST_P(LayoutPlanCases, PlacesEveryItem) {
  const Case& c = GetParam();
  LayoutResult r = planLayout(c.items, 200, 100);
  ASSERT_EQ(r.rects.size(), c.expected.size());
  for (size_t i = 0; i < r.rects.size(); ++i) {
    const Rect &got = r.rects[i], &want = c.expected[i];
    EXPECT_EQ(got, want) << "item " << i << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
  }
  EXPECT_EQ(r.clientW, c.clientW);
  EXPECT_EQ(r.clientH, c.clientH);
}

INSTANTIATE_TEST_SUITE_P(Layout, LayoutPlanCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace platform::ui
