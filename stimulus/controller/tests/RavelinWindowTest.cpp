// Ravelin in stimhost's frame in a real window under a private X server:
// rows entered through the grid as a person would, then a screenshot in the
// build's screenshots folder.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/grid.h>

#include "platform/ui/GridCore.h"
#include "platform/ui/tests/RealInput.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::RealInput;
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

// The entries of the list editor open in the grid, as its drop-down shows them.
std::vector<std::string> openListEntries(platform::ui::Form& form) {
  auto* grid = dynamic_cast<wxGrid*>(pwx::wxForm(form).controlWindow(ravelin::IdGrid));
  if (!grid) return {};
  for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
    if (auto* combo = dynamic_cast<wxComboBox*>(w); combo && combo->GetParent() == grid->GetGridWindow()) {
      std::vector<std::string> out;
      for (const wxString& entry : combo->GetStrings()) out.push_back(pwx::str(entry));
      return out;
    }
  return {};
}

// A register row's Action cell offers the register actions, whatever the
// column's list, and typed first letters choose among them.
TEST_F(RavelinWindow, RegisterRowOffersTheRegisterActions) {
  using namespace ravelin;
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
  platform::ui::Form& form = *session->componentForm();
  platform::ui::Grid& g = form.grid(IdGrid);
  RealInput in;
  in.clickCell(form, IdGrid, 1, ColName);
  in.type("RCREG");
  in.key(WXK_TAB);
  ASSERT_EQ("RCREG", g.text(1, ColName));
  in.type("D");
  EXPECT_EQ(std::vector<std::string>({kFileMessage, kDirectMessage}), openListEntries(form));
  in.key(WXK_TAB);
  EXPECT_EQ(kDirectMessage, g.text(1, ColAction));

  in.doubleClickCell(form, IdGrid, 1, ColAction);
  ASSERT_TRUE(g.isEditing());
  EXPECT_EQ(std::vector<std::string>({kFileMessage, kDirectMessage}), openListEntries(form));
  in.type("f");
  in.clickCell(form, IdGrid, 1, ColName);
  EXPECT_EQ(kFileMessage, g.text(1, ColAction));
  EXPECT_FALSE(g.isEditing());
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("ravelin-register-actions.png")));
  g.clearData();
  EXPECT_TRUE(session->close());
}

}  // namespace
