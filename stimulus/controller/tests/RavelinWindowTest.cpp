// Ravelin in stimhost's frame in a real window under a private X server:
// rows entered through the grid as a person would, then a screenshot in the
// build's screenshots folder.
#include <gtest/gtest.h>

#include "platform/ui/GridCore.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;
using namespace stimhost;

// A person's edit of one cell: the text typed, or an entry of the cell's list.
bool Edit(platform::ui::GridCore& g, int row, int col, const std::string& text, bool fromList) {
  if (!g.userBeginEdit(row, col)) return false;
  if (fromList) {
    for (int i = 0; i < g.listCount(); ++i)
      if (g.listKey(i) == text) g.userChooseListEntry(i);
  } else {
    g.userSetEditorText(text);
  }
  return !g.isEditing() || g.userEndEdit();
}

using RavelinWindow = stimhost::windowtest::HostWindowTest;

TEST_F(RavelinWindow, ControllerGridInTheHostFrame) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
  platform::ui::Form* form = session->componentForm();
  ASSERT_NE(nullptr, form);
  auto& g = dynamic_cast<platform::ui::GridCore&>(form->grid(ravelin::IdGrid));
  EXPECT_EQ(6, g.cols());
  EXPECT_EQ("Comments / Message", g.text(0, ravelin::ColComment));
  ASSERT_TRUE(Edit(g, 1, 1, "RB0", false));
  ASSERT_TRUE(Edit(g, 1, 2, "Pulse High", true));
  ASSERT_TRUE(Edit(g, 1, 5, "start pulse", false));
  ASSERT_TRUE(Edit(g, 2, 1, "RB1", false));
  ASSERT_TRUE(Edit(g, 2, 2, "Toggle", true));
  ASSERT_TRUE(Edit(g, 3, 1, "RB2", false));
  ASSERT_TRUE(Edit(g, 3, 2, "Set Low", true));
  EXPECT_EQ(100, g.rowData(1));
  EXPECT_EQ("1", g.text(1, ravelin::ColWidth));
  EXPECT_EQ("cyc", g.text(1, ravelin::ColUnits));
  EXPECT_EQ(">", g.paintOf(2, ravelin::ColFire).caption);
  EXPECT_FALSE(form->isEnabled(ravelin::IdDetachButton));
  pwx::settle();
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("stimhost-ravelin.png")));
  // An empty grid closes without asking to save (a question would wait for a person).
  g.clearData();
  EXPECT_TRUE(session->close());
}

}  // namespace
