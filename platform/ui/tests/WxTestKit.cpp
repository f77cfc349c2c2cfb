/*
 * The test program's main: Google Test starts first, then the toolkit, then every test runs, and
 * teardown goes in reverse. gToolkit is the state haveDisplay reads, so it is set before any test
 * runs and reset to null once they are done.
 */
#include "platform/ui/tests/WxTestKit.h"

#include <cstdlib>
#include <filesystem>

#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/wx/WxUi.h"

namespace platform::ui::wx::windowtest {
namespace {

Toolkit* gToolkit = nullptr;

// An assertion of the toolkit fails the test that tripped it, instead of
// opening a window that waits for a person.
void failOnAssertion(const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << "the toolkit asserted: " << str(file) << "(" << line << "): " << str(cond) << ": " << str(msg);
}

int runTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // InitGoogleTest has already removed its own flags from argc and argv, so the toolkit gets only
  // the rest.
  gToolkit = new Toolkit(argc, argv);
  // The step guard runs only when the toolkit started.
  if (gToolkit->ok()) startStepGuard();
  wxSetAssertHandler(failOnAssertion);
  int rc = RUN_ALL_TESTS();
  stopStepGuard();
  delete gToolkit;
  gToolkit = nullptr;
  return rc;
}

}  // namespace

bool haveXServer() {
  const char* display = std::getenv("DISPLAY");
  // A DISPLAY that is set but empty counts as no X server.
  return display && *display;
}

bool haveDisplay() { return gToolkit && gToolkit->ok(); }

std::string shotPath(const std::string& name) {
  const char* dir = std::getenv("KV_SCREENSHOT_DIR");
  // Without KV_SCREENSHOT_DIR, pictures go to the system temp folder; create_directories throws
  // when the folder cannot be made.
  std::filesystem::path folder = dir ? dir : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace platform::ui::wx::windowtest

int main(int argc, char** argv) { return platform::ui::wx::windowtest::runTests(argc, argv); }
