// The viewer in a real window under a private X server: the suite's own documents
// and the fixture tree, with screenshots under <build>/screenshots. Screenshots are
// read from the screen, so ctest runs each test in a process (and X server) of its own.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "docviewer/DocScan.h"
#include "docviewer/ViewerDialog.h"
#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxUi.h"
#include "tests/support/TestKit.h"

namespace fs = std::filesystem;
namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;
using namespace platform::ui;
using docviewer::IdBrowseButton;
using docviewer::IdHelpList;
using docviewer::IdPane;
using docviewer::IdReleaseList;

namespace {

using ViewerWx = pwx::windowtest::WxUiTest;

// What a person sees after starting vesperine from the build tree.
TEST_F(ViewerWx, ShowsTheSuitesDocuments) {
  docviewer::ViewerDialog viewer(*ui, docviewer::defaultStartFolder());
  Form& f = viewer.form();
  f.show();
  pwx::settle();
  EXPECT_EQ(f.itemCount(IdReleaseList), 8);
  EXPECT_GE(f.itemCount(IdHelpList), 16);
  EXPECT_EQ(f.selection(IdReleaseList), 0);
  EXPECT_EQ(f.text(IdPane).rfind("Release Notes for Korvid(R) ", 0), 0u) << f.text(IdPane);
  EXPECT_FALSE(f.isEnabled(IdBrowseButton));
  EXPECT_TRUE(pwx::saveScreenshot(f, shotPath("vesperine.png")));
}

TEST_F(ViewerWx, ClickingAHelpFileEnablesTheButton) {
  testkit::TempDir dir;
  std::string root = dir.path() + "/korvid";
  fs::copy(testkit::sourcePath("docviewer/tests/fixture"), root, fs::copy_options::recursive);
  docviewer::ViewerDialog viewer(*ui, root);
  Form& f = viewer.form();
  f.show();
  pwx::settle();
  ASSERT_EQ(f.itemCount(IdHelpList), 2);

  wxUIActionSimulator sim;
  Rect screen = f.screenRect();
  Rect list = f.controlRect(IdHelpList);
  sim.MouseMove(screen.x + list.x + 20, screen.y + list.y + 6);  // the first row
  pwx::settle();
  sim.MouseClick();
  pwx::settle();
  ASSERT_GE(f.selection(IdHelpList), 0) << "the click on the first help file selected nothing";
  EXPECT_EQ(f.selection(IdHelpList), 0);
  EXPECT_TRUE(f.isEnabled(IdBrowseButton));
  EXPECT_EQ(f.selection(IdReleaseList), -1);
  EXPECT_EQ(f.text(IdPane).rfind("Guide to the Fixture\n\nGuide\n\n", 0), 0u) << f.text(IdPane);
  EXPECT_TRUE(pwx::saveScreenshot(f, shotPath("vesperine-help.png")));
}

// Children of this process that ended and were never waited for.
int defunctChildren() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state = 0;
    int parent = 0;
    rest >> state >> parent;
    if (parent == getpid() && state == 'Z') ++count;
  }
  return count;
}

// No browser works: xdg-open talks at length on its terminal and fails. The
// window says so, our terminal stays quiet and the child is reaped.
TEST_F(ViewerWx, ABrowserThatFailsIsReported) {
  testkit::TempDir dir;
  std::string root = dir.path() + "/korvid";
  fs::copy(testkit::sourcePath("docviewer/tests/fixture"), root, fs::copy_options::recursive);
  fs::create_directory(dir.file("bin"));
  testkit::writeFile(dir.file("bin/xdg-open"),
                     "#!/bin/sh\nfor i in 1 2 3 4 5 6 7 8 9 10; do echo \"xdg-open: no method for $1\" >&2; done\n"
                     "exit 3\n");
  fs::permissions(dir.file("bin/xdg-open"), fs::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.file("bin") + ":" + path).c_str(), 1);

  docviewer::ViewerDialog viewer(*ui, root);
  Form& f = viewer.form();
  f.show();
  pwx::settle();
  pwx::windowtest::RealInput in;
  Rect screen = f.screenRect();
  Rect list = f.controlRect(IdHelpList);
  in.clickAt({screen.x + list.x + 20, screen.y + list.y + 6});  // the first help file
  ASSERT_EQ(f.selection(IdHelpList), 0);
  testing::internal::CaptureStderr();
  in.whenWindowOpens(docviewer::kViewerTitle, {[](pwx::windowtest::RealInput& r) { r.key(WXK_RETURN); }});
  in.clickControl(f, IdBrowseButton);
  const bool told = in.waitUntil([&] { return in.answered(); }, 15000);
  in.settle();
  const std::string err = testing::internal::GetCapturedStderr();
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(err, "");
  EXPECT_EQ(defunctChildren(), 0);
  EXPECT_TRUE(f.isShown());
  ASSERT_TRUE(told) << "nothing said that the browser failed";
  const auto& shown = pwx::windowtest::modalWindowsShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].message, "Could not open " + root + "/help/guide.htm with the browser: "
                              "xdg-open ended with exit status 3.");
}

}  // namespace

namespace {

// The program itself: vesperine without --list or --show loads its window module,
// opens the viewer on the suite's documents, and ends with 0 when it is closed.
TEST(ViewerProgram, OpensItsWindowFromTheModule) {
  REQUIRE_DISPLAY();
  testkit::TempDir dir;
  testkit::RunResult result;
  EXPECT_TRUE(pwx::windowtest::closeProgramWindow(
      [&] {
        result = testkit::run("/usr/bin/timeout", {"120", testkit::toolPath("vesperine")}, dir.path(),
                              {{"XDG_CONFIG_HOME", dir.path()}, {"WAYLAND_DISPLAY", ""}});
      },
      docviewer::kViewerTitle, shotPath("vesperine-program.png")))
      << "the viewer did not open";
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
