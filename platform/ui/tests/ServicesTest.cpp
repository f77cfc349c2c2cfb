// Services of the headless back end: recorded boxes and file dialogs answered
// from the script, seeded random numbers, the real directory services.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/ui/SystemServices.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "tests/support/TestKit.h"

using namespace platform::ui;
using namespace platform::ui::headless;

namespace {

// A box given no buttons needs no scripted answer and comes back Ok. It is still recorded,
// together with its owner form's title.
TEST(HeadlessServices, MessageBoxesAreRecordedAndAnsweredFromTheScript) {
  HeadlessUi ui;
  auto owner = ui.createForm({.title = "Stimulus Controller"});
  Services& s = ui.services();
  EXPECT_EQ(s.messageBox(owner.get(), {.text = "Width cannot be 0.", .caption = "Stimulus Controller",
                                       .icon = BoxIcon::Error}),
            BoxAnswer::Ok);
  // Queued answers are taken in order by the boxes that ask something.
  ui.script().answerBox(BoxAnswer::Cancel);
  EXPECT_EQ(s.messageBox(nullptr, {.text = "Save?", .caption = "SCL Generator", .icon = BoxIcon::Question,
                                   .buttons = BoxButtons::YesNoCancel, .defaultButton = 2}),
            BoxAnswer::Cancel);
  // Boxes are recorded in call order, including the one answered without the script.
  const auto& boxes = ui.script().boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].decl.text, "Width cannot be 0.");
  EXPECT_EQ(boxes[0].decl.icon, BoxIcon::Error);
  EXPECT_EQ(boxes[0].ownerTitle, "Stimulus Controller");
  EXPECT_EQ(boxes[1].decl.buttons, BoxButtons::YesNoCancel);
  EXPECT_EQ(boxes[1].decl.defaultButton, 2);
  EXPECT_EQ(boxes[1].answer, BoxAnswer::Cancel);
  // Drained means every queued answer has been taken.
  EXPECT_TRUE(ui.script().drained());
  // A question nobody answered fails the test instead of guessing.
  EXPECT_THROW(s.messageBox(nullptr, {.text = "Sure?", .buttons = BoxButtons::YesNo}), UiError);
}

// File answers are queued in order and taken in call order, by open and save dialogs alike. A
// nullopt answer comes back from the dialog as no path.
TEST(HeadlessServices, FileDialogsAreRecordedAndAnswered) {
  HeadlessUi ui;
  FileDialogSpec decl{.filters = {{"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}},
                      .defaultExt = "txt", .initialDir = "/proj", .mustExist = true};
  ui.script().answerFile("/proj/data/p.txt");
  ui.script().answerFile(std::nullopt);
  EXPECT_EQ(ui.services().openFile(nullptr, decl), "/proj/data/p.txt");
  EXPECT_EQ(ui.services().saveFile(nullptr, decl), std::nullopt);
  // Each record keeps whether it was a save and the spec exactly as passed.
  const auto& rec = ui.script().fileDialogs();
  ASSERT_EQ(rec.size(), 2u);
  EXPECT_FALSE(rec[0].save);
  EXPECT_TRUE(rec[1].save);
  EXPECT_EQ(rec[0].decl.filters[1].patterns, "*.*");
  EXPECT_TRUE(rec[0].decl.mustExist);
  // With the queue empty, a further dialog throws instead of picking a path.
  EXPECT_THROW(ui.services().openFile(nullptr, decl), UiError);
}

// Help is recorded and succeeds without any scripted result. The viewer's result is scripted, and
// a refusal puts the fixed refusal text in `why`.
TEST(HeadlessServices, HelpAndViewerAreRecorded) {
  HeadlessUi ui;
  std::string why;
  EXPECT_TRUE(ui.services().showHelpTopic("/help", 1307, why));
  ui.script().setViewerResult(false);
  EXPECT_FALSE(ui.services().openWithViewer("/docs/a b.html", why));
  EXPECT_EQ(why, headless::kScriptedRefusal);
  EXPECT_EQ(ui.script().helpTopics().at(0).context, 1307);
  EXPECT_EQ(ui.script().viewed().at(0), "/docs/a b.html");
}

TEST(Random, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    // Only the first draws of seeds 42 and 43 are compared, since later values of two sequences
    // may coincide.
    if (i == 0) {
      EXPECT_NE(x, c.next());
    }
  }
  // Both bounds of range are inclusive: 1000 draws from -3 to 3 must all land in that range.
  Random r(7);
  for (int i = 0; i < 1000; ++i) {
    int v = r.range(-3, 3);
    EXPECT_GE(v, -3);
    EXPECT_LE(v, 3);
  }
}

TEST(SystemServices, DirectoriesAndHelpPages) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / "ui_services_dir";
  // Leftovers from an earlier run are removed first, so the count below sees only this test's
  // three entries.
  fs::remove_all(dir);
  fs::create_directories(dir / "READMES");
  std::ofstream(dir / "notes.txt") << "x";
  std::ofstream(dir / "1307.html") << "x";
  // Three entries: READMES, notes.txt and 1307.html, with no "." or "..".
  auto entries = system::listDirectory(dir.string());
  ASSERT_EQ(entries.size(), 3u);
  auto readmes = std::find_if(entries.begin(), entries.end(), [](const DirEntry& e) { return e.name == "READMES"; });
  ASSERT_NE(readmes, entries.end());
  EXPECT_TRUE(readmes->isDirectory);
  // A missing directory gives an empty list rather than an error.
  EXPECT_TRUE(system::listDirectory((dir / "missing").string()).empty());

  // A directory and a context give "<context>.html" inside it, or "" when no such file exists. A
  // path naming a file is returned as is for any topic, and an empty path gives "".
  EXPECT_EQ(system::helpTopicFile(dir.string(), 1307), (dir / "1307.html").string());
  EXPECT_EQ(system::helpTopicFile(dir.string(), 1300), "");
  EXPECT_EQ(system::helpTopicFile((dir / "notes.txt").string(), 5), (dir / "notes.txt").string());
  EXPECT_EQ(system::helpTopicFile("", 5), "");

  // The working directory is restored so that later tests are unaffected. It is compared with the
  // canonical path, since the temp directory's path may pass through a symbolic link.
  std::string before = system::currentDirectory();
  ASSERT_TRUE(system::setCurrentDirectory(dir.string()));
  EXPECT_EQ(fs::path(system::currentDirectory()), fs::canonical(dir));
  ASSERT_TRUE(system::setCurrentDirectory(before));
  EXPECT_FALSE(system::setCurrentDirectory((dir / "missing").string()));
  fs::remove_all(dir);
}

TEST(SystemServices, ViewerNeedsAPath) {
  std::string why;
  EXPECT_FALSE(system::openWithViewer("", why));
  EXPECT_EQ(why, "no file to open");
}

// A viewer that cannot be started, or a topic without a page, says why.
TEST(SystemServices, FailuresSayWhy) {
  // PATH points only at an empty directory, so starting xdg-open fails, and the reason carries the
  // system's error text. A help page that exists fails the same way once its viewer cannot start.
  testkit::TempDir dir;
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", dir.path().c_str(), 1);  // no xdg-open there
  std::string why;
  EXPECT_FALSE(system::openWithViewer("/docs/a.html", why));
  EXPECT_EQ(why, "xdg-open could not be started (No such file or directory)");
  testkit::writeFile(dir.file("1307.html"), "<html></html>");
  EXPECT_FALSE(system::showHelpTopic(dir.path(), 1307, why));
  EXPECT_EQ(why, "xdg-open could not be started (No such file or directory)");
  ::setenv("PATH", saved.c_str(), 1);
  // With PATH restored, a topic that has no page is reported by topic number and directory.
  EXPECT_FALSE(system::showHelpTopic(dir.path(), 1300, why));
  EXPECT_EQ(why, "no page for topic 1300 in " + dir.path());
}

}  // namespace

namespace {

// How a stand-in xdg-open ends, and what its caller is told.
struct ViewerEndCase {
  const char* end;  // the stand-in's last command
  const char* report;
};

// Each case pairs a script ending with the box text its caller should get, or none. "kill -9 $$"
// makes the shell kill itself, so the end is by signal.
const ViewerEndCase kViewerEnds[] = {
    {"exit 0", nullptr},
    {"exit 3", "Could not open /docs/a.html: xdg-open ended with exit status 3."},
    {"kill -9 $$", "Could not open /docs/a.html: xdg-open was ended by signal 9."},
};

// A viewer that started is reaped when it ends, an end in failure is reported
// in the box its caller described, and what it prints stays off our terminal.
TEST(SystemServices, StartedViewersAreReapedAndTheirFailuresReported) {
  testkit::TempDir dir;
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", (dir.path() + ":" + saved).c_str(), 1);
  // The box text is before + reason + after, so exit status 3 gives "Could not open /docs/a.html:
  // xdg-open ended with exit status 3."
  const ViewerReport report{.caption = "Viewer", .before = "Could not open /docs/a.html: ", .after = "."};
  for (const ViewerEndCase& c : kViewerEnds) {
    SCOPED_TRACE(c.end);
    // The script prints to both stdout and stderr, so the captures show whether a viewer's output
    // reaches the test's terminal.
    testkit::writeFile(dir.file("xdg-open"), std::string("#!/bin/sh\necho \"xdg-open: no method for $1\"\n") +
                                                 "echo \"xdg-open: no method for $1\" >&2\n" + c.end + "\n");
    // owner_all makes the script executable.
    std::filesystem::permissions(dir.file("xdg-open"), std::filesystem::perms::owner_all);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    std::string why;
    const bool started = system::openWithViewer("/docs/a.html", why, report);
    std::vector<MessageBoxSpec> boxes;
    bool running = started;
    // Polls up to 1000 times, 10 ms apart, so about ten seconds. reapViewers clears `running` once
    // no viewer is left and returns a box for each one that failed.
    for (int i = 0; i < 1000 && running; ++i) {
      for (const MessageBoxSpec& b : system::reapViewers(running)) boxes.push_back(b);
      if (running) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Captures are ended before any ASSERT, because an ASSERT that returns early would leave them
    // running.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << why;
    EXPECT_FALSE(running) << "the viewer was not reaped";
    EXPECT_EQ(out + err, "");
    if (!c.report) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.report);
    EXPECT_EQ(boxes[0].caption, "Viewer");
    EXPECT_EQ(boxes[0].icon, BoxIcon::Error);
  }
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
