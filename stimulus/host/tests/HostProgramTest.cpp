// The program stimhost itself under a private X server: a window asked for on
// the command line comes from its window module.
#include <gtest/gtest.h>

#include <string>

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
  EXPECT_TRUE(pwx::windowtest::closeProgramWindow(
      [&] {
        result = testkit::run("/usr/bin/timeout",
                              {"120", testkit::toolPath("stimhost"), "--device", "KM535T", "quillet"},
                              dir.path(),
                              {{"KORVID_REGISTRY", dir.file("registry")},
                               {"XDG_CONFIG_HOME", dir.path()},
                               {"WAYLAND_DISPLAY", ""}});
      },
      "stimhost - SCL Workbook", shotPath("stimhost-program.png")))
      << "the host's frame did not open";
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
