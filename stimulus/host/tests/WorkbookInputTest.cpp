// The workbook in stimhost's frame driven with real input through the X server.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/host/tests/HostWindowKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::RealInput;
using pwx::windowtest::shotPath;
using namespace stimhost;

using WorkbookInput = windowtest::HostWindowTest;

constexpr int kActionTable = 524;
constexpr const char* kCaption = "SCL Generator";

TEST_F(WorkbookInput, TypedTimeReachesTheCell) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form* page = pwx::windowtest::formHolding(session->frame(), kActionTable);
  ASSERT_NE(page, nullptr);
  RealInput in;
  in.doubleClickCell(*page, kActionTable, 2, 0);
  in.type("42");
  in.key(WXK_RETURN);
  EXPECT_EQ("42", page->grid(kActionTable).text(2, 0));
  in.doubleClickCell(*page, kActionTable, 3, 0);
  in.type("50");
  in.key(WXK_RETURN);
  EXPECT_EQ("50", page->grid(kActionTable).text(3, 0));
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("input-workbook.png")));
  in.whenWindowOpens(kCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
  EXPECT_TRUE(session->close());
  EXPECT_TRUE(in.answered());
}

}  // namespace
