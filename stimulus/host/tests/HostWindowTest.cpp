// stimhost's frame in a real window under a private X server, with the
// workbook inside it; the screenshot goes to the build's screenshots folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ui/wx/WxUi.h"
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

TEST(HostWindow, WorkbookInItsFrame) {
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
    HostSession session(model, ui, ComponentKind::Workbook);
    ASSERT_TRUE(session.create(modulePath(paths, ComponentKind::Workbook), error)) << error;
    ASSERT_TRUE(session.start(error)) << error;
    session.frame().show();
    pwx::settle();
    EXPECT_TRUE(session.frame().isShown());
    EXPECT_EQ(session.frame().itemText(FrameDevice, session.frame().selection(FrameDevice)), "KM535T");
    EXPECT_TRUE(pwx::saveScreenshot(session.frame(), shotPath("stimhost-quillet.png")));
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
