// The program stimhost itself under a private X server: a window asked for on
// the command line comes from its window module.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <string>
#include <thread>

#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/tests/XWindows.h"
#include "tests/support/TestKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;

// `stimhost quillet` opens the workbook in the host's frame, and closing the
// frame ends the program with 0.
TEST(HostProgram, OpensTheWorkbookWindow) {
  REQUIRE_DISPLAY();
  testkit::TempDir dir;
  testkit::RunResult result;
  std::thread program([&] {
    // A bound on the run, so that a window that never closes cannot stall the tests.
    result = testkit::run("/usr/bin/timeout",
                          {"120", testkit::toolPath("stimhost"), "--device", "KM535T", "quillet"}, dir.path(),
                          {{"KORVID_REGISTRY", dir.file("registry")},
                           {"XDG_CONFIG_HOME", dir.path()},
                           {"WAYLAND_DISPLAY", ""}});
  });
  pwx::windowtest::XWindows x;
  ASSERT_TRUE(x.ok());
  const unsigned long window = x.waitForTitle("stimhost - SCL Workbook - Untitled", 30);
  EXPECT_NE(window, 0u) << "the host's frame did not open";
  if (window) {
    wxMilliSleep(300);  // let it paint before the picture is taken
    EXPECT_TRUE(x.savePicture(window, shotPath("stimhost-program.png")));
    x.askToClose(window);
  }
  program.join();
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
