// Each window program started on the test's X server as a person starts it,
// then closed with the window's close box: nothing the toolkit prints about a
// misused widget may reach standard error, at start, while the window is used
// or at its end.
#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/tests/XWindows.h"
#include "tests/support/TestKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::XWindows;

struct Program {
  const char* name;
  std::vector<std::string> args;
  const char* title;  // the start of its main window's title
  int tabs;           // Tab presses that walk the window's controls once it is up
  bool openDialog;    // then Ctrl+O opens the file dialog and Escape closes it
};

const Program kPrograms[] = {
    {"brevikwin", {}, "Brevik v", 20, false},
    {"stimhost", {"quillet"}, "stimhost", 40, true},
    {"stimhost", {"ravelin"}, "stimhost", 20, false},
    {"vesperine", {}, "Korvid IDE Document Viewer", 10, false},
};

// The lines of `err` that the toolkit wrote.
std::vector<std::string> toolkitLines(const std::string& err) {
  std::vector<std::string> found;
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (const char* mark : {"Gtk-WARNING", "Gtk-CRITICAL", "GLib", "-WARNING **"})
      if (line.find(mark) != std::string::npos) {
        found.push_back(line);
        break;
      }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return found;
}

class ToolkitMessages : public ::testing::TestWithParam<Program> {};

TEST_P(ToolkitMessages, NoneOnStandardError) {
  REQUIRE_DISPLAY();
  const Program& p = GetParam();
  testkit::TempDir dir;
  std::vector<std::string> args = {"120", testkit::toolPath(p.name)};
  args.insert(args.end(), p.args.begin(), p.args.end());
  testkit::RunResult result;
  std::thread program([&] {
    // A bound on the run, so that a window that never closes cannot stall the tests.
    result = testkit::run("/usr/bin/timeout", args, dir.path(),
                          {{"XDG_CONFIG_HOME", dir.file("config")},
                           {"KORVID_REGISTRY", dir.file("registry")},
                           {"WAYLAND_DISPLAY", ""},
                           // As on a bare X server: no session bus, no chosen settings store.
                           {"DBUS_SESSION_BUS_ADDRESS", ""},
                           {"GSETTINGS_BACKEND", ""}});
  });
  XWindows x;
  ASSERT_TRUE(x.ok());
  const unsigned long window = x.waitForTitle(p.title, 30, true);
  EXPECT_NE(window, 0u) << p.name << " did not open its window";
  if (window) {
    // Use it: the focus walks every control, which shows and sizes each of them.
    x.pointAt(window);
    wxUIActionSimulator user;
    for (int i = 0; i < p.tabs; ++i) {
      user.Char(WXK_TAB);
      wxMilliSleep(20);
    }
    if (p.openDialog) {
      // The file dialog stores its settings as it opens.
      user.Char('O', wxMOD_CONTROL);
      wxMilliSleep(2000);
      user.Char(WXK_ESCAPE);
      wxMilliSleep(500);
    }
    x.askToClose(window);
  }
  program.join();
  std::vector<std::string> lines = toolkitLines(result.err);
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  EXPECT_TRUE(lines.empty()) << p.name << " printed " << lines.size() << " toolkit messages:" << all;
}

INSTANTIATE_TEST_SUITE_P(Programs, ToolkitMessages, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& info) {
                           return std::string(info.param.name) + std::to_string(info.index);
                         });

}  // namespace
