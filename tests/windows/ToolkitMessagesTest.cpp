// Each window program started on the test's X server as a person starts it,
// used (the focus walks its controls, a path is typed into its Open dialog)
// and closed with the window's close box: nothing the toolkit prints about a
// misused widget may reach standard error, at start, while the window is used
// or at its end; under a window manager and on a bare server.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <filesystem>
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
  int openKey;        // then this key (with openModifiers) opens its Open dialog, 0 for none
  int openModifiers;
};

const Program kPrograms[] = {
    {"brevikwin", {}, "Brevik v", 20, 'B', wxMOD_ALT},
    {"stimhost", {"quillet"}, "stimhost", 40, 'O', wxMOD_CONTROL},
    {"stimhost", {"ravelin"}, "stimhost", 20, 0, 0},
    {"vesperine", {}, "Korvid IDE Document Viewer", 10, 0, 0},
};

// Gives `window` the keyboard as a person does: the pointer over it, and a
// click where that is not enough (a bare server, once a window took the focus
// for itself); false when it never has it.
bool giveKeyboard(XWindows& x, unsigned long window) {
  x.pointAt(window);
  if (!x.waitForKeyboard(window, 0)) x.focus(window);
  return x.waitForKeyboard(window, 10);
}

// Presses `key` until the window titled `title` is gone, as a person does
// who sees it still open (a completion list takes the first Escape); false
// when it stays past `seconds`.
bool pressUntilGone(XWindows& x, wxUIActionSimulator& user, const std::string& title, int key, int seconds) {
  for (int tries = 0; tries < seconds; ++tries) {
    user.Char(key);
    if (!x.waitUntilGone(title, 1)) continue;
    return true;
  }
  return false;
}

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
    result = testkit::run(testkit::toolPath(p.name), p.args, dir.path(),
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
    EXPECT_TRUE(giveKeyboard(x, window)) << p.name << "'s window never got the keyboard";
    wxUIActionSimulator user;
    for (int i = 0; i < p.tabs; ++i) user.Char(WXK_TAB);
    if (p.openKey) {
      // The Open dialog, a path typed into its location box letter by letter, then Escape.
      user.Char(p.openKey, p.openModifiers);
      const unsigned long dialog = x.waitForTitle("Open", 30);
      EXPECT_NE(dialog, 0u) << p.name << " opened no Open dialog";
      if (dialog) {
        EXPECT_TRUE(giveKeyboard(x, dialog)) << "the Open dialog never got the keyboard";
        // A folder name mistyped on the way (scr for src): the dialog has no list for it.
        std::filesystem::create_directory(dir.file("src"));
        testkit::writeFile(dir.file("src/prog.asm"), "");
        user.Char('L', wxMOD_CONTROL);
        for (char c : dir.file("scr/prog.asm")) user.Text(std::string(1, c).c_str());
        if (x.waitForPaint(dialog, 10))
          x.savePicture(dialog, pwx::windowtest::shotPath(std::string("stderr-") + p.name + "-open.png"));
        EXPECT_TRUE(pressUntilGone(x, user, "Open", WXK_ESCAPE, 10)) << "the Open dialog stayed open";
      }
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
