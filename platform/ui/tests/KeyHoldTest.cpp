// The rules of the key hold against windows made up for each case: a main
// window (1), a modal dialog over it (2) and a box over the dialog (3). Each
// case is a row of what happens when, and the keys as they are handed on:
// "a>1@20" is the key 'a' handed to window 1 at 20 ms. Every case also
// checks that no key typed is lost or handed on twice, and that the hold
// ends, by its outcome or by its bound, once the case is over.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/KeyHold.h"

namespace {

using platform::ui::KeyHold;
using Window = KeyHold::Window;
using Millis = KeyHold::Millis;

constexpr Window kMain = 1, kDialog = 2, kBox = 3;

struct Made : KeyHold::Windows {
  struct State {
    bool shown = true;
    Window behind = 0;
    bool modal = false;
    bool busy = false;
    std::string folder = "/home";
    Window box = 0;  // a box shown over it
  };
  std::map<Window, State> all = {{kMain, {}},
                                 {kDialog, {.behind = kMain, .modal = true}},
                                 {kBox, {.shown = false, .behind = kDialog, .modal = true}}};
  Window focus = kMain;

  bool shown(Window w) const override { return all.count(w) && all.at(w).shown; }
  Window behind(Window w) const override { return all.count(w) ? all.at(w).behind : kMain; }
  // The modal window shown last over a window that is not modal itself.
  Window modalOver(Window w) const override {
    if (all.at(w).modal) return w;
    Window over = w;
    for (const auto& [id, s] : all)
      if (s.modal && s.shown) over = id;
    return over;
  }
  bool keyboardOurs(Window going) const override { return focus && focus != going && shown(focus); }
  bool atRest(Window w) const override { return !all.at(w).busy; }
  bool busy(Window w) const override { return all.at(w).busy; }
  std::string folder(Window dialog) const override { return all.at(dialog).folder; }
  Window boxOver(Window dialog, Window except) const override {
    const Window box = all.at(dialog).box;
    return box != except && shown(box) ? box : 0;
  }
};

enum class Op {
  Type,     // the key typed into the window (the server's focus)
  Release,  // the key let go, the server sending it to the window
  Show,
  Hide,
  Focus,    // the keyboard on the window, 0: another program's
  Opening,  // the modal window shows
  Going,    // the modal window is about to go
  Folder,   // the file dialog shows another folder
  BoxOver,  // the box shows over the dialog
  Accept,   // the box is answered: replace the file
  Refuse,
  Busy,     // the window's pointer shows it busy
  Rest,     // the window at rest, and the toolkit idle
};

struct Step {
  Millis at;
  Op op;
  Window window = 0;
  char key = 0;  // '\n' is Return; on the dialog, Return on its name; '\e' Escape; '\x0f' Shift
};

struct Case {
  const char* what;
  std::vector<Step> steps;
  const char* handed;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

constexpr char kReturn = '\n', kEscape = '\x1b', kShift = '\x0f';

const Case kCases[] = {
    {"nothing holds: a key goes at once", {{0, Op::Type, kDialog, 'a'}}, "a>2@0"},
    {"a key for a window gone goes to the window behind it",
     {{0, Op::Hide, kDialog}, {10, Op::Type, kBox, 'a'}},
     "a>1@10"},
    {"a key for the main window goes to the modal window over it",
     {{0, Op::Type, kMain, 'a'}},
     "a>2@0"},
    {"a release goes where its press went",
     {{0, Op::Hide, kDialog}, {10, Op::Type, kMain, 'a'}, {20, Op::Show, kDialog}, {30, Op::Release, kDialog, 'a'}},
     "a>1@10 ^a>1@30"},
    {"a release whose press went to a window gone is dropped",
     {{0, Op::Type, kDialog, 'a'}, {10, Op::Hide, kDialog}, {20, Op::Release, kMain, 'a'}},
     "a>2@0 ^a>-@20"},
    {"a modal window opening: keys wait until it is on the screen",
     {{0, Op::Hide, kDialog}, {10, Op::Opening, kDialog}, {20, Op::Type, kMain, 'a'}, {30, Op::Type, kMain, 'b'},
      {40, Op::Show, kDialog}},
     "a>2@40 b>2@40"},
    {"a modal window that never shows holds the keys a second",
     {{0, Op::Hide, kDialog}, {10, Op::Opening, kDialog}, {20, Op::Type, kMain, 'a'}, {1009, Op::Type, kMain, 'b'},
      {1010, Op::Rest, kMain}},
     "a>1@1010 b>1@1010"},
    {"a modal window going: keys wait until it is off the screen and the keyboard ours",
     {{0, Op::Going, kDialog}, {10, Op::Focus, kMain}, {20, Op::Type, kMain, 'a'}, {30, Op::Hide, kDialog},
      {40, Op::Type, kMain, 'b'}},
     "a>1@30 b>1@40"},
    {"keys typed into the going window act on the window behind, after the keyboard comes back",
     {{0, Op::Focus, kDialog}, {0, Op::Going, kDialog}, {10, Op::Type, kDialog, 'a'}, {20, Op::Hide, kDialog},
      {30, Op::Type, kDialog, 'b'}, {40, Op::Focus, kMain}},
     "a>1@40 b>1@40"},
    {"the keyboard gone to another program: the keys wait a second",
     {{0, Op::Focus, kDialog}, {0, Op::Going, kDialog}, {10, Op::Hide, kDialog}, {20, Op::Focus, 0},
      {30, Op::Type, kDialog, 'a'},
      {999, Op::Rest, kMain}, {1000, Op::Rest, kMain}},
     "a>1@1000"},
    {"a Return on a name: keys wait until the dialog shows another folder, and go to it",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::Type, kDialog, 'a'},
      {30, Op::Folder, kDialog}},
     "\\n>2@0 a>2@30"},
    {"a Return on a name: keys wait until the dialog goes, and go to the window behind",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::Type, kDialog, 'a'}, {20, Op::Hide, kDialog},
      {30, Op::Type, kMain, 'b'}},
     "\\n>2@0 a>1@20 b>1@30"},
    {"a Return that changes nothing: the keys go to the dialog once it is at rest",
     {{0, Op::Type, kDialog, kReturn}, {10, Op::Type, kDialog, 'a'}, {20, Op::Rest, kDialog}},
     "\\n>2@0 a>2@20"},
    {"a box over the dialog gets the keys; those after its answer wait for its outcome",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::BoxOver, kBox}, {20, Op::Type, kBox, kReturn},
      {30, Op::Type, kBox, 'a'}, {40, Op::Accept, kBox}, {50, Op::Hide, kBox}, {60, Op::Type, kDialog, 'b'},
      {70, Op::Hide, kDialog}},
     "\\n>2@0 \\n>3@20 a>1@70 b>1@70"},
    {"a box refused: the keys go to the dialog, which stays",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::BoxOver, kBox}, {20, Op::Type, kBox, 'n'},
      {30, Op::Type, kBox, 'a'}, {40, Op::Hide, kBox}, {40, Op::Refuse, kBox}},
     "\\n>2@0 n>3@20 a>2@40"},
    {"a modifier pressed on the box answers nothing: the key after it reaches the box",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::BoxOver, kBox}, {20, Op::Type, kBox, kShift},
      {30, Op::Type, kBox, 'y'}},
     "\\n>2@0 shift>3@20 y>3@30"},
    {"a box gone with no key of ours answering it: the keys go to the dialog",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::BoxOver, kBox}, {15, Op::Rest, kDialog},
      {20, Op::Hide, kBox}, {30, Op::Type, kDialog, 'a'}, {35, Op::Type, kDialog, 'b'}},
     "\\n>2@0 a>2@30 b>2@35"},
    {"a box that takes a key and stays at rest has the next key",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::BoxOver, kBox}, {20, Op::Type, kBox, 'q'},
      {30, Op::Type, kBox, 'a'}, {40, Op::Rest, kBox}},
     "\\n>2@0 q>3@20 a>3@40"},
    {"Escape while the dialog shows it is busy reaches it at once",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::Type, kDialog, 'a'},
      {20, Op::Type, kDialog, kEscape}, {30, Op::Hide, kDialog}},
     "\\n>2@0 \\e>2@20 a>1@30"},
    {"Escape while the dialog answers without showing it is busy waits its turn",
     {{0, Op::Type, kDialog, kReturn}, {10, Op::Type, kDialog, 'a'}, {15, Op::Type, kDialog, kEscape},
      {20, Op::Rest, kDialog}},
     "\\n>2@0 a>2@20 \\e>2@20"},
    {"a dialog busy for good holds the keys for its bound",
     {{0, Op::Type, kDialog, kReturn}, {5, Op::Busy, kDialog}, {10, Op::Type, kDialog, 'a'},
      {29999, Op::Rest, kMain}, {30000, Op::Rest, kMain}},
     "\\n>2@0 a>2@30000"},
};

class KeyHoldCases : public ::testing::TestWithParam<Case> {
 protected:
  std::string keyName(char key) {
    return key == kReturn ? "\\n" : key == kEscape ? "\\e" : key == kShift ? "shift" : std::string(1, key);
  }
  void hand(const KeyHold::Key& key) {
    const char c = static_cast<char>(key.code);
    const Window to = hold.route(key);
    handed += (handed.empty() ? "" : " ") + std::string(key.press ? "" : "^") + keyName(c) + ">" +
              (to ? std::to_string(to) : "-") + "@" + std::to_string(now);
    if (key.press) ++times[c];
    if (!to || !key.press) return;
    const unsigned press = hold.delivering(key);
    if (c == kReturn && to == kDialog) hold.returnOnName(kDialog, now);
    // The toolkit may run a loop of its own while it handles the press (a
    // window the key opened), and a look at rest asked for before runs there.
    hold.lookAtRest(now);
    hold.handled(press);
  }
  // As the gate does once the toolkit is idle: only when the hold asks.
  void lookAtRest() {
    if (hold.wantsRestLook()) hold.lookAtRest(now);
  }
  // As the gate does after every event: the holds brought up to date, and
  // the waiting keys handed on once none lasts.
  void handWaiting() {
    hold.held(now);
    Millis after = 0;
    while (std::optional<KeyHold::Key> key = hold.next(now, after)) hand(*key);
  }
  void run(const Step& s) {
    now = s.at;
    Made::State& w = windows.all[s.window];
    switch (s.op) {
      case Op::Type:
      case Op::Release: {
        const KeyHold::Key key{.window = s.window,
                               .code = static_cast<unsigned char>(s.key),
                               .press = s.op == Op::Type,
                               .modifier = s.key == kShift,
                               .escape = s.key == kEscape,
                               .typedAt = static_cast<std::uint32_t>(s.at)};
        if (key.press) ++typed[s.key];
        if (!hold.typed(key, now)) hand(key);
        break;
      }
      case Op::Show: w.shown = true; break;
      case Op::Hide: w.shown = false; break;
      case Op::Focus: windows.focus = s.window; break;
      case Op::Opening: hold.opening(s.window, now); break;
      case Op::Going: hold.going(s.window, now); break;
      case Op::Folder: w.folder += "/sub"; break;
      case Op::BoxOver:
        w.shown = true;
        windows.all[kDialog].box = s.window;
        windows.focus = s.window;
        break;
      case Op::Accept:
      case Op::Refuse: hold.boxAnswered(s.window, s.op == Op::Accept); break;
      case Op::Busy: w.busy = true; break;
      case Op::Rest:
        w.busy = false;
        lookAtRest();
        break;
    }
    handWaiting();
  }
  Made windows;
  KeyHold hold{windows};
  Millis now = 0;
  std::string handed;
  std::map<char, int> typed, times;
};

TEST_P(KeyHoldCases, HandsTheKeysOn) {
  const Case& c = GetParam();
  for (const Step& s : c.steps) run(s);
  EXPECT_EQ(c.handed, handed);
  EXPECT_EQ(typed, times) << "a key typed was lost or handed on twice: " << handed;
  now += KeyHold::kAnswerBound;
  handWaiting();
  for (const auto& [key, count] : typed) hold.route({.window = kMain, .code = static_cast<unsigned char>(key), .press = false});
  EXPECT_FALSE(hold.held(now)) << "a hold outlives its bound";
  EXPECT_FALSE(hold.keepsWindows()) << "the hold still keeps a window";
}

INSTANTIATE_TEST_SUITE_P(Table, KeyHoldCases, ::testing::ValuesIn(kCases));

// Keys wait behind each other at the pace typed, a quick one after a slow
// gap: each `after` is the wait before the next.
TEST(KeyHold, WaitingKeysGoAtThePaceTyped) {
  Made windows;
  KeyHold hold(windows);
  windows.all[kDialog].shown = false;
  hold.opening(kDialog, 0);
  const std::uint32_t typedAt[] = {100, 140, 900, 900};
  for (std::uint32_t t : typedAt) ASSERT_TRUE(hold.typed({.window = kMain, .code = 'a', .typedAt = t}, 0));
  windows.all[kDialog].shown = true;
  std::vector<Millis> waits;
  Millis after = 0;
  while (hold.next(1, after)) waits.push_back(after);
  EXPECT_EQ((std::vector<Millis>{40, KeyHold::kMostBetweenKeys, 0, -1}), waits);
}

// A key typed while keys typed before it still wait goes after them, though
// the hold that held them has ended: the gate goes on handing keys on while
// any wait.
TEST(KeyHold, AKeyTypedBehindWaitingKeysGoesAfterThem) {
  Made windows;
  KeyHold hold(windows);
  windows.all[kDialog].shown = false;
  hold.opening(kDialog, 0);
  for (char c : {'a', 'b'}) ASSERT_TRUE(hold.typed({.window = kMain, .code = static_cast<unsigned>(c)}, 0));
  windows.all[kDialog].shown = true;
  Millis after = 0;
  std::string order(1, static_cast<char>(hold.next(10, after)->code));
  EXPECT_TRUE(hold.held(10)) << "the gate would leave the second key waiting";
  EXPECT_TRUE(hold.typed({.window = kMain, .code = 'c'}, 10)) << "the third key went before the second";
  while (std::optional<KeyHold::Key> key = hold.next(10, after)) order += static_cast<char>(key->code);
  EXPECT_EQ("abc", order);
  EXPECT_FALSE(hold.held(10));
}

// The gate lets a window go once the hold keeps none: a window that a key
// still waiting or a key still pressed names is kept.
TEST(KeyHold, KeepsTheWindowsOfWaitingAndPressedKeys) {
  Made windows;
  KeyHold hold(windows);
  const KeyHold::Key press{.window = kDialog, .code = 'a'}, release{.window = kDialog, .code = 'a', .press = false};
  EXPECT_FALSE(hold.keepsWindows());
  hold.waitTurn(press);
  EXPECT_TRUE(hold.keepsWindows()) << "a waiting key's";
  Millis after = 0;
  ASSERT_TRUE(hold.next(0, after));
  EXPECT_EQ(kDialog, hold.route(press));
  EXPECT_TRUE(hold.keepsWindows()) << "a pressed key's";
  EXPECT_EQ(kDialog, hold.route(release));
  EXPECT_FALSE(hold.keepsWindows());
}

// The earliest bound of the holds that last is when to look again.
TEST(KeyHold, TheEarliestBoundIsWhenToLookAgain) {
  Made windows;
  KeyHold hold(windows);
  EXPECT_EQ(-1, hold.boundAt());
  hold.returnOnName(kDialog, 0);
  EXPECT_EQ(KeyHold::kAnswerBound, hold.boundAt());
  hold.going(kBox, 500);
  EXPECT_EQ(500 + KeyHold::kWindowBound, hold.boundAt());
}

}  // namespace
