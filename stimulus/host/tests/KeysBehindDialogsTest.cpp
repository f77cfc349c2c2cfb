// Keys typed on behind a dialog's Return or a box's answer by a hand that goes
// on whatever the window does (the tests' own typer, keys 100 ms apart): they
// act where the dialog's outcome leaves the keyboard, however long that takes
// to show, in the order typed.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"

extern char** environ;

namespace {

using namespace stimhost;
using namespace stimhost::windowtest;
using namespace quillet;
using platform::ui::Grid;

class KeysBehindDialogs : public windowtest::HostWindowTest {
 protected:
  Form& frame() { return session->frame(); }
  Grid& gridOf(int id) { return pwx::windowtest::formHolding(frame(), id)->grid(id); }
  // The shipped example copied to `sbs`, written under another name first:
  // a test may make every call on `sbs` itself slow.
  static void copyExample(const std::string& sbs) {
    const std::string other = sbs + ".new";
    testkit::writeFile(other, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
    std::filesystem::rename(other, sbs);
  }
  // The workbook at `sbs`, its lines ending in "\n".
  static std::string savedText(const std::string& sbs) {
    std::string text = testkit::readFile(sbs);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  }
  // Once the Open dialog shows, the path of the workbook `sbs` put into its
  // name box, then `keys` typed apart, the first of them the Return that opens it.
  static void openTypedOn(RealInput& in, const std::string& sbs, const std::vector<std::string>& keys) {
    in.whenWindowOpens("Open", pwx::windowtest::fileDialogTypedOn(sbs, keys, 100));
  }
  void closeWithoutSaving(RealInput& in) {
    in.whenWindowOpens(kMessageCaption, {[](RealInput& r) { r.key('N', wxMOD_ALT); }});
    EXPECT_TRUE(session->close());
  }
};

// The program busy (handling no event) until `done` holds, at most `ms`: a
// machine too busy to run it, as the keys go on.
void busyUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done() && std::chrono::steady_clock::now() < end) usleep(10000);
}

// A refused pin answered with Escape on a machine too busy to run the program
// until the pin typed right after it is typed too: the keys the box got and
// had not handled as it closed act on the cell it was about.
TEST_F(KeysBehindDialogs, ABoxAnsweredWhileBusyHandsTheKeysOn) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs");
  copyExample(sbs);
  RealInput in;
  in.settle();
  // Opened, then on the Clock page the second row's pin typed as "H", which the pin list refuses.
  openTypedOn(in, sbs, {"Return", "ctrl+Next", "ctrl+Next", "Tab", "Down", "Home", "H", "Tab"});
  in.whenWindowOpens(kMessageCaption, {[](RealInput& r) {
                       r.typeApart({"Escape", "R", "B", "6", "Tab"}, 100);
                       busyUntil([&r] { return r.keysSent(); }, 10000);
                     }});
  in.key('O', wxMOD_CONTROL);
  Grid& clock = gridOf(IdClockGrid);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && clock.text(2, ClockPin) == "RB6"; }, 20000))
      << "the pin typed behind the box's answer did not reach its cell: \"" << clock.text(2, ClockPin)
      << "\", cursor " << clock.currentRow() << "," << clock.currentCol() << ", the box "
      << (in.answered() ? "answered" : "not answered") << "; the window is \"" << frame().title() << "\"";
  closeWithoutSaving(in);
}

// The keys that type `text` (letters, digits and the marks of a path) through the typer.
std::vector<std::string> keysFor(const std::string& text) {
  static const std::pair<char, const char*> kNamed[] = {
      {'/', "slash"}, {'-', "minus"}, {'.', "period"}, {'_', "underscore"}};
  std::vector<std::string> keys;
  for (char c : text) {
    auto named = std::find_if(std::begin(kNamed), std::end(kNamed), [c](const auto& n) { return n.first == c; });
    keys.push_back(named != std::end(kNamed) ? named->second : std::string(1, c));
  }
  return keys;
}

// Behind an Open's Return, Generate's Save As typed on: a folder's path and
// Return (the dialog stays, showing the folder), a name in it and Return,
// then a clock row and Ctrl+S. The keys the second dialog held while it
// opened the folder go to it ahead of those typed later and still waiting
// behind them: the file is generated in the folder under the name typed, and
// the row is saved.
TEST_F(KeysBehindDialogs, KeysHeldByASecondDialogKeepTheirPlace) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs"), folder = dir.file("sub"), scl = folder + "/typed.scl";
  copyExample(sbs);
  std::filesystem::create_directory(folder);
  std::vector<std::string> keys = {"Return", "alt+g", "ctrl+a"};
  auto add = [&keys](const std::vector<std::string>& more) { keys.insert(keys.end(), more.begin(), more.end()); };
  add(keysFor(folder + "/"));
  add({"Return"});
  add(keysFor("typed.scl"));
  add({"Return", "ctrl+Next", "ctrl+Next", "Tab", "Down", "Home", "R", "B", "1", "Tab", "ctrl+s"});
  RealInput in;
  in.settle();
  openTypedOn(in, sbs, keys);
  in.key('O', wxMOD_CONTROL);
  const std::string row = "--\n\nRB1\nAlways\nNever\n";
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find(row) != std::string::npos; }, 40000))
      << "the row typed behind the generated file was not saved; the window is \"" << frame().title() << "\"";
  EXPECT_TRUE(testkit::exists(scl)) << "nothing generated as " << scl;
  closeWithoutSaving(in);
}

// The keys of `keys` with the keys that type `text` after them.
std::vector<std::string> andTyped(std::vector<std::string> keys, const std::string& text) {
  const std::vector<std::string> more = keysFor(text);
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Ways to have the Open dialog's name box name the folder it already shows:
// its Return then changes nothing there.
struct SameFolder {
  const char* typed;
  std::vector<std::string> keys;  // from the file list, up to the Return
};
const SameFolder kSameFolder[] = {
    {"\".\"", {"ctrl+l", "period", "Return"}},
    {"Ctrl+L \"./\"", {"ctrl+l", "period", "slash", "Return"}},
};

// Behind a Return that the Open dialog handles with nothing to show, Escape
// and Ctrl+PgDn typed on, with no wait for the window: Escape closes the
// dialog and Ctrl+PgDn shows the workbook's next page (the keys waited for
// the dialog for good, the dialog staying open).
TEST_F(KeysBehindDialogs, EscapeBehindAReturnThatChangesNothingClosesTheDialog) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  RealInput in;
  in.settle();
  Form& tabs = *pwx::windowtest::formHolding(frame(), IdPageTabs);
  for (const SameFolder& c : kSameFolder) {
    std::vector<std::string> keys = c.keys;
    keys.insert(keys.end(), {"Escape", "ctrl+Next"});
    SCOPED_TRACE(pwx::windowtest::keysNamed(keys));
    const int page = tabs.selection(IdPageTabs);
    in.whenWindowOpens("Open", {[keys](RealInput& r) { r.typeApart(keys, 100); }});
    in.key('O', wxMOD_CONTROL);
    EXPECT_TRUE(in.waitUntil(
        [&] {
          return in.answered() && in.keysSent() && pwx::windowtest::shownWindowsTitled("Open").empty() &&
                 tabs.selection(IdPageTabs) == (page + 1) % kPageCount;
        },
        20000))
        << "after " << c.typed << " and Return: the Open dialog "
        << (pwx::windowtest::shownWindowsTitled("Open").empty() ? "went" : "stays") << ", page "
        << tabs.selection(IdPageTabs) << " shown (was " << page << ")";
  }
}

// The same Return, then the path of a saved workbook typed on and Return,
// in a new workbook each time: the workbook opens, as if the first Return
// had not been typed.
TEST_F(KeysBehindDialogs, ANameTypedBehindAReturnThatChangesNothingOpens) {
  testkit::TempDir dir;
  const std::string sbs = dir.file("typed.sbs");
  copyExample(sbs);
  for (const SameFolder& c : kSameFolder) {
    std::vector<std::string> keys = andTyped(c.keys, sbs);
    keys.push_back("Return");
    SCOPED_TRACE(pwx::windowtest::keysNamed(keys));
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    RealInput in;
    in.settle();
    in.whenWindowOpens("Open", {[keys](RealInput& r) { r.typeApart(keys, 100); }});
    in.key('O', wxMOD_CONTROL);
    EXPECT_TRUE(in.waitUntil(
        [&] {
          return in.answered() && in.keysSent() && frame().title().find("typed.sbs") != std::string::npos &&
                 gridOf(IdClockGrid).text(1, ClockPin) == "RB7";
        },
        30000))
        << "after " << c.typed << " and Return, " << sbs << " did not open: the window is \"" << frame().title()
        << "\", the Open dialog " << (pwx::windowtest::shownWindowsTitled("Open").empty() ? "went" : "stays");
    closeWithoutSaving(in);
  }
}

// Generate's Save As over an existing file behind an Open's Return: the
// question whether to replace it gets an Alt+letter that none of its buttons
// takes, then Return (Replace), then a clock row (the page keys leave the
// keyboard on the tabs: Tab goes into the page) and Ctrl+S. The Alt+letter
// does nothing; the keys after it reach the question and then the workbook:
// the file is replaced and the row saved.
TEST_F(KeysBehindDialogs, AnAltLetterNoButtonTakesLeavesTheQuestionToTheKeys) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  const std::string sbs = dir.file("blink.sbs"), scl = dir.file("made.scl");
  copyExample(sbs);
  testkit::writeFile(scl, "to be replaced\n");
  std::vector<std::string> keys = andTyped({"Return", "alt+g", "ctrl+a"}, scl);
  for (const char* key : {"Return", "alt+q", "Return", "ctrl+Next", "ctrl+Next", "Tab", "Down", "Home", "R", "B", "1", "Tab",
                          "ctrl+s"})
    keys.push_back(key);
  RealInput in;
  in.settle();
  openTypedOn(in, sbs, keys);
  in.key('O', wxMOD_CONTROL);
  const std::string row = "--\n\nRB1\nAlways\nNever\n";
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find(row) != std::string::npos; }, 40000))
      << "the row typed behind the question was not saved; the window is \"" << frame().title() << "\"";
  EXPECT_NE("to be replaced\n", testkit::readFile(scl)) << scl << " was not generated";
  closeWithoutSaving(in);
}

// The Open dialog of a new workbook given the name of the workbook in the
// folder it shows, with no wait for the window: Ctrl+O, Ctrl+L, the name and
// Return typed on at 0.1 s; then Open again, closed with Escape, for a new
// workbook. The dialog has chosen that file itself in its list as it read the
// folder, and the toolkit may empty a name it chose a moment after the
// Return; each round the workbook opens all the same.
TEST_F(KeysBehindDialogs, ANameTypedAsTheOpenDialogShowsOpens) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  testkit::TempDir dir;
  copyExample(dir.file("typed.sbs"));
  const WorkingFolder working(dir);
  RealInput in;
  in.settle();
  std::vector<std::string> keys = andTyped({"ctrl+o", "ctrl+l"}, "typed.sbs");
  keys.push_back("Return");
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    in.typeApart(keys, 100);
    EXPECT_TRUE(in.waitUntil(
        [&] { return in.keysSent() && frame().title().find("typed.sbs") != std::string::npos; }, 20000))
        << "the workbook did not open: the window is \"" << frame().title() << "\", the Open dialog "
        << (pwx::windowtest::shownWindowsTitled("Open").empty() ? "went" : "stays");
    // The workbook's question answered No, the dialog closed (the workbook
    // is new then), and the hand rests a moment on Shift.
    std::vector<std::string> again = {"ctrl+o", "alt+n", "Escape", "Shift_L", "Shift_L"};
    if (!pwx::windowtest::shownWindowsTitled("Open").empty()) again.erase(again.begin(), again.begin() + 2);
    in.typeApart(again, 700);
    ASSERT_TRUE(in.waitUntil(
        [&] {
          return in.keysSent() && pwx::windowtest::shownWindowsTitled("Open").empty() &&
                 frame().title().find("typed.sbs") == std::string::npos;
        },
        20000))
        << "no new workbook after Open and Escape: the window is \"" << frame().title() << "\"";
  }
}

// A file dialog that takes seconds to go after Return (every call on the
// workbook's name made 3 s slow by the tests' shim, a folder that slow to
// read): the keys typed at 0.1 s behind the Return wait for it and act on the
// workbook it opens, not in the dialog's search; the row they type is saved.
class SlowDialogKeys : public KeysBehindDialogs {
 protected:
  void SetUp() override {
    KeysBehindDialogs::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const char* name = std::getenv("KV_SLOW_NAME");
    ASSERT_TRUE(name && dlsym(RTLD_DEFAULT, "kv_slow_files"))
        << "runs with the tests' slow-files shim preloaded: ctest -R keys_behind_a_slow_dialog";
    ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
    slowName = name;
    sbs = dir.file(name);
    copyExample(sbs);
  }
  testkit::TempDir dir;
  std::string slowName;  // the name the shim makes slow
  std::string sbs;       // the example workbook under that name
};

TEST_F(SlowDialogKeys, AnOpenThatTakesSecondsKeepsTheKeysBehindIt) {
  RealInput in;
  in.settle();
  openTypedOn(in, sbs, {"Return", "ctrl+Next", "ctrl+Next", "Tab", "Down", "Home", "R", "B", "1", "Tab", "ctrl+s"});
  in.key('O', wxMOD_CONTROL);
  const std::string row = "--\n\nRB1\nAlways\nNever\n";
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && savedText(sbs).find(row) != std::string::npos; }, 55000))
      << "the row typed behind the slow Open was not saved; row 2's pin \"" << gridOf(IdClockGrid).text(2, ClockPin)
      << "\"; the window is \"" << frame().title() << "\":\n"
      << savedText(sbs);
  closeWithoutSaving(in);
}

// Once the Open dialog shows it is busy with the name after Return (its
// pointer says so, the folder that slow to read), Escape twice (the first
// leaves the name box) and Ctrl+PgDn typed by a person who gives up: the
// dialog closes with nothing opened, and Ctrl+PgDn shows the workbook's next
// page (the Escapes waited for the open and acted in the workbook).
TEST_F(SlowDialogKeys, EscapeWhileTheDialogIsBusyClosesIt) {
  RealInput in;
  in.settle();
  Form& tabs = *pwx::windowtest::formHolding(frame(), IdPageTabs);
  const int page = tabs.selection(IdPageTabs);
  // The person looks at the dialog after the Return, from whatever loop runs.
  struct GivesUp : wxTimer {
    explicit GivesUp(RealInput& in) : in(in) {}
    void Notify() override {
      if (!returned || !in.keysSent()) return;
      for (unsigned long w : pwx::windowtest::shownWindowsTitled("Open"))
        if (pwx::windowtest::topWindowState(w).busy) {
          Stop();
          in.typeApart({"Escape", "Escape", "ctrl+Next"}, 100);
          return;
        }
    }
    RealInput& in;
    bool returned = false;
  } givesUp(in);
  in.whenWindowOpens("Open", [&givesUp, answer = pwx::windowtest::fileDialogTypedOn(sbs, {"Return"}, 100)](
                                 RealInput& r, unsigned long window) {
    givesUp.returned = answer(r, window);
    return givesUp.returned;
  });
  givesUp.Start(20);
  in.key('O', wxMOD_CONTROL);
  EXPECT_TRUE(in.waitUntil(
      [&] {
        return in.answered() && !givesUp.IsRunning() && in.keysSent() &&
               pwx::windowtest::shownWindowsTitled("Open").empty() && tabs.selection(IdPageTabs) == (page + 1) % kPageCount;
      },
      30000))
      << "the Open dialog " << (pwx::windowtest::shownWindowsTitled("Open").empty() ? "went" : "stays") << ", "
      << (givesUp.IsRunning() ? "never shown busy" : "shown busy") << ", page " << tabs.selection(IdPageTabs)
      << " shown (was " << page << ")";
  EXPECT_EQ(std::string::npos, frame().title().find(slowName)) << "the workbook opened all the same: " << frame().title();
}

// Another program on the display (the tests' keyneighbour), its output to
// `out`, what it says went wrong to `out`.err; killed and reaped on every way
// out of the test.
class Neighbour {
 public:
  Neighbour(const std::vector<std::string>& args, const std::string& out) {
    std::vector<std::string> argv = {testkit::testProgramPath("keyneighbour"), testkit::testProgramPath("keytyper")};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&fPid, raw[0], &actions, nullptr, raw.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Neighbour() {
    if (fPid <= 0 || ended()) return;
    kill(fPid, SIGKILL);
    waitpid(fPid, nullptr, 0);
  }
  Neighbour(const Neighbour&) = delete;
  Neighbour& operator=(const Neighbour&) = delete;
  bool started() const { return fPid > 0; }
  // True once it has ended (reaped); its exit status in status().
  bool ended() {
    if (fPid > 0 && !fReaped && waitpid(fPid, &fStatus, WNOHANG) == fPid) fReaped = true;
    return fReaped;
  }
  int status() const { return fStatus; }

 private:
  pid_t fPid = -1;
  bool fReaped = false;
  int fStatus = -1;
};

// The Save As of a workbook onto an existing file, answered Replace, and the
// save then takes seconds (the program's own calls on the file made slow
// too): meanwhile the person turns to another program and types "123456"
// into it. The other program can take the keyboard and gets every key (the
// window behind the dialog held the keyboard until our program was done
// saving, and the keys were gone).
TEST_F(SlowDialogKeys, AnotherProgramGetsItsKeysDuringASlowSave) {
  ASSERT_TRUE(std::getenv("KV_SLOW_MAIN")) << "runs with the save slow too: ctest -R keys_beside_a_slow_save";
  if (!pwx::windowtest::XWindows().windowManager())
    GTEST_SKIP() << "runs under a window manager, which hands the keyboard from program to program";
  const std::string out = dir.file("neighbour.txt");
  Neighbour neighbour({"Save As", "1", "2", "3", "4", "5", "6"}, out);
  ASSERT_TRUE(neighbour.started()) << "keyneighbour did not start";
  RealInput in;
  in.settle();
  // A clock row, to have something to save, once the window has the keyboard.
  in.key(WXK_PAGEDOWN, wxMOD_CONTROL);
  in.key(WXK_PAGEDOWN, wxMOD_CONTROL);
  in.key(WXK_TAB);
  in.key(WXK_TAB);
  in.type("RB1");
  in.key(WXK_TAB);
  Grid& clock = gridOf(IdClockGrid);
  ASSERT_TRUE(in.waitUntil([&] { return clock.text(1, ClockPin) == "RB1"; }, 10000))
      << "the clock row was not typed: \"" << clock.text(1, ClockPin) << "\"";
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogTypedOn(sbs, {"Return", "Return"}, 100));
  in.key('S', wxMOD_ALT);
  EXPECT_TRUE(in.waitUntil([&] { return in.answered() && in.keysSent() && neighbour.ended(); }, 60000))
      << "the other program did not end; the window is \"" << frame().title() << "\"";
  EXPECT_TRUE(WIFEXITED(neighbour.status()) && WEXITSTATUS(neighbour.status()) == 0)
      << "keyneighbour failed: " << testkit::readFile(out + ".err");
  EXPECT_EQ("grab: free\nkeys: 123456\n", testkit::readFile(out));
  EXPECT_NE(std::string::npos, savedText(sbs).find("RB1")) << "the workbook was not saved";
  closeWithoutSaving(in);
}

}  // namespace
