// stimhost's frame in a real window under a private X server, with the
// workbook inside it; the screenshot goes to the build's screenshots folder.
#include <gtest/gtest.h>

#include "stimulus/host/tests/HostWindowKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;
using namespace stimhost;

using HostWindow = windowtest::HostWindowTest;

TEST_F(HostWindow, WorkbookInItsFrame) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& frame = session->frame();
  EXPECT_TRUE(frame.isShown());
  EXPECT_EQ(frame.itemText(FrameDevice, frame.selection(FrameDevice)), "KM535T");
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("stimhost-quillet.png")));
  EXPECT_TRUE(session->close());
}

}  // namespace
