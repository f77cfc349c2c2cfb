// What every window test program shares: its main() (in this library) starts the
// toolkit on the X server the test runs under (ctest gives a private one through
// run-with-x.sh), a test skips only when no X server could be started, and
// screenshots go to $KV_SCREENSHOT_DIR (the build's screenshots/ under ctest) or
// the temp folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/wx/WxUi.h"

namespace platform::ui::wx::windowtest {

// True when the toolkit started on an X server.
bool haveDisplay();

// The path for the screenshot `name`; its folder exists.
std::string shotPath(const std::string& name);

}  // namespace platform::ui::wx::windowtest

// In a test or its fixture's SetUp: skips when there is no X server, and only then.
#define REQUIRE_DISPLAY()                                 \
  if (!platform::ui::wx::windowtest::haveDisplay())       \
  GTEST_SKIP() << "no X server could be started (is xvfb-run installed?)"

namespace platform::ui::wx::windowtest {

// A test with a wx window layer of its own, current while the test runs.
class WxUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    ui = std::make_unique<WxUi>();
    setCurrent(ui.get());
  }
  void TearDown() override {
    if (ui) settle();
    setCurrent(nullptr);
  }
  std::unique_ptr<WxUi> ui;
};

}  // namespace platform::ui::wx::windowtest
