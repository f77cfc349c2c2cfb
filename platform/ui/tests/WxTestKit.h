// What every window test program shares: its main() (in this library) starts the
// toolkit on the X server the test runs under (ctest gives a private one through
// run-with-x.sh), a test skips only when the machine has no X server, and
// screenshots go to $KV_SCREENSHOT_DIR (the build's screenshots/ under ctest) or
// the temp folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/tests/Settle.h"
#include "platform/ui/wx/WxUi.h"

namespace platform::ui::wx::windowtest {

// True when the machine gives an X server to run on (DISPLAY is set): without
// one the window tests skip; with one, a toolkit that does not start is a failure.
bool haveXServer();

// True when the toolkit started on that X server.
bool haveDisplay();

// The path for the screenshot `name`; its folder exists.
std::string shotPath(const std::string& name);

}  // namespace platform::ui::wx::windowtest

// In a test or its fixture's SetUp: skips when the machine has no X server, and
// only then; fails when the toolkit does not start on the one it has.
#define REQUIRE_DISPLAY()                                                               \
  do {                                                                                  \
    if (!platform::ui::wx::windowtest::haveXServer())                                   \
      GTEST_SKIP() << "no X server on this machine: DISPLAY is not set (is xvfb-run installed?)"; \
    ASSERT_TRUE(platform::ui::wx::windowtest::haveDisplay())                            \
        << "the window toolkit did not start on the X server " << std::getenv("DISPLAY"); \
  } while (false)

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
