// Ravelin in stimhost's frame in a real window under a private X server:
// rows entered through the grid as a person would, then a screenshot in the
// build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/GridCore.h"
#include "platform/ui/wx/WxUi.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/HostSession.h"
#include "stimulus/host/StimHostApp.h"
#include "tests/support/TestKit.h"

namespace {

namespace pwx = platform::ui::wx;
using namespace stimhost;

pwx::Toolkit* toolkit = nullptr;

std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  std::filesystem::path d = dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(d);
  return (d / name).string();
}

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

TEST(RavelinWindow, ControllerGridInTheHostFrame) {
  if (!toolkit || !toolkit->ok()) GTEST_SKIP() << "no X server could be started (is xvfb-run installed?)";
  testkit::TempDir dir;
  setenv("KORVID_REGISTRY", dir.file("registry").c_str(), 1);
  pwx::WxUi ui;
  platform::ui::setCurrent(&ui);
  const HostPaths paths{KV_BUILD_DIR "/share/korvid", KV_BUILD_DIR "/lib/korvid"};
  {
    HostModel model(paths.dataDir, "");
    std::string error;
    ASSERT_TRUE(model.selectDevice("KM535T", error)) << error;
    HostSession session(model, ui, ComponentKind::Controller);
    ASSERT_TRUE(session.create(modulePath(paths, ComponentKind::Controller), error)) << error;
    ASSERT_TRUE(session.start(error)) << error;
    session.frame().show();
    pwx::settle();
    platform::ui::Form* form = session.componentForm();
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
    EXPECT_TRUE(pwx::saveScreenshot(session.frame(), shotPath("stimhost-ravelin.png")));
    // An empty grid closes without asking to save (a question would wait for a person).
    g.clearData();
    EXPECT_TRUE(session.close());
  }
  platform::ui::setCurrent(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  toolkit = new pwx::Toolkit(argc, argv);
  int rc = RUN_ALL_TESTS();
  delete toolkit;
  return rc;
}
