// The viewer in a real window under a private X server: the suite's own documents
// and the fixture tree, with screenshots under <build>/screenshots. Screenshots are
// read from the screen, so ctest runs each test in a process (and X server) of its own.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "docviewer/DocScan.h"
#include "docviewer/ViewerDialog.h"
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
