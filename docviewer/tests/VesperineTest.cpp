// vesperine in batch use, run as a program: the lists and texts of a fixture tree,
// and the suite's own documents in the data folder beside the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/TestKit.h"

namespace fs = std::filesystem;

namespace {

std::string expected(const std::string& name) {
  return testkit::readFile(testkit::sourcePath("docviewer/tests/expected/" + name));
}

// The checked-in fixture, plus what git cannot hold well: a symbolic-link loop,
// a link to a note, and a pipe named like a note (reading it would stall).
class FixtureTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(testkit::sourcePath("docviewer/tests/fixture"), root, fs::copy_options::recursive);
    fs::create_directory_symlink("..", root + "/help/loop");
    fs::create_symlink("alpha.txt", root + "/READMES/link.txt");
    ASSERT_EQ(::mkfifo((root + "/READMES/pipe.txt").c_str(), 0600), 0);
  }
  testkit::RunResult vesperine(const std::vector<std::string>& args) {
    return testkit::run(testkit::toolPath("vesperine"), args, dir.path());
  }
  testkit::TempDir dir;
  std::string root = dir.path() + "/korvid";
};

TEST_F(FixtureTree, ListsBothTables) {
  auto r = vesperine({"--root", root, "--list"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testkit::replaceAll(r.out, root, "<root>"), expected("list.txt"));
}

TEST_F(FixtureTree, ShowsAHelpFileAsText) {
  auto r = vesperine({"--root", root, "--show", root + "/help/guide.htm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected("show-guide.txt"));
}

TEST_F(FixtureTree, ShowsAReleaseNoteUnchanged) {
  auto r = vesperine({"--show", root + "/READMES/alpha.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, expected("show-alpha.txt"));
}

// A file that is missing, a pipe, or a note too large to hold (told by its size,
// before any byte is read): the pane's text for it, and status 1.
TEST_F(FixtureTree, UnreadableFilesSaySoAndFail) {
  testkit::HugeFile huge(dir, "huge.txt");
  if (huge.path().empty()) GTEST_SKIP() << "no file system here holds a sparse file";
  const struct {
    std::string path;
    const char* out;
  } cases[] = {
      {root + "/help/gone.htm", "HTML not available.\n"},
      {root + "/READMES/pipe.txt", "ReadMe not available.\n"},
      {huge.path(), "ReadMe not available.\n"},
  };
  for (const auto& c : cases) {
    auto r = vesperine({"--show", c.path});
    EXPECT_EQ(r.status, 1) << c.path;
    EXPECT_EQ(r.out, c.out) << c.path;
  }
}

// Names holding line ends and tabs stay on their line in the list, escaped.
TEST_F(FixtureTree, ListEscapesLineEndsAndTabs) {
  const std::string odd = root + "/help/two\nlines\tand \\ tab.htm";
  testkit::writeFile(odd, "<html><head><title>Odd\tname</title></head></html>");
  auto r = vesperine({"--root", root, "--list"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\t" + root + "/help/two\\nlines\\tand \\\\ tab.htm\n"), std::string::npos) << r.out;
}

// A folder that holds itself (a bind mount, in a mount space of the test's own)
// is searched once: each file is listed once.
TEST_F(FixtureTree, AFolderInsideItselfIsSearchedOnce) {
  fs::create_directory(root + "/help/again");
  auto r = testkit::run("/usr/bin/unshare",
                        {"--mount", "--propagation", "private", "/bin/sh", "-c",
                         "mount --bind \"$1\" \"$1/help/again\" || exit 99; exec \"$0\" --root \"$1\" --list",
                         testkit::toolPath("vesperine"), root},
                        dir.path());
  if (r.status == 99 || r.err.rfind("unshare:", 0) == 0 || !testkit::exists("/usr/bin/unshare"))
    GTEST_SKIP() << "no mount space of its own here: " << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testkit::replaceAll(r.out, root, "<root>"), expected("list.txt"));
}

TEST_F(FixtureTree, RefusesUnknownArguments) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"--show"}, {"--root"}, {"--list", "--show", "x.txt"}}) {
    auto r = vesperine(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("usage: vesperine"), std::string::npos);
  }
}

// Help asked for is no failure: the usage on standard output, status 0.
TEST_F(FixtureTree, GivesHelpWhenAsked) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"--list", "--help"}}) {
    auto r = vesperine(args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(r.out, "usage: vesperine [--root DIR] [--list | --show FILE]\n") << args[0];
    EXPECT_EQ(r.err, "") << args[0];
  }
}

// Without a display the window cannot open: a message and status 1, no crash.
TEST_F(FixtureTree, WithoutADisplayTheWindowSaysSo) {
  auto r = testkit::run(testkit::toolPath("vesperine"), {"--root", root}, dir.path(),
                        {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("vesperine: ", 0), 0u) << r.err;
}

}  // namespace

namespace {

// Without /proc the program still finds its folder (from the name it was
// started by) and lists the same documents. It runs in a mount namespace of
// its own where /proc is taken away.
TEST(SuiteDocuments, FoundWithoutProc) {
  if (const std::string why = testkit::whyNoRunWithoutProc(); !why.empty()) GTEST_SKIP() << why;
  testkit::TempDir dir;
  const testkit::RunResult with = testkit::run(testkit::toolPath("vesperine"), {"--list"}, dir.path());
  ASSERT_EQ(with.status, 0) << with.err;
  const testkit::RunResult without = testkit::run(
      testkit::withoutProcProgram(), testkit::withoutProcArgs(testkit::toolPath("vesperine"), {"--list"}), dir.path());
  EXPECT_EQ(without.status, 0) << without.err;
  EXPECT_EQ(without.out, with.out);
}

// The suite's own documents, found where the build lays them out: a release note
// and a help page per deliverable, and the pages that the components' help opens.
TEST(SuiteDocuments, EveryDeliverableHasANoteAndAPage) {
  testkit::TempDir dir;
  auto r = testkit::run(testkit::toolPath("vesperine"), {"--list"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string data = fs::path(testkit::toolPath("vesperine")).parent_path().parent_path() /
                           "share" / "korvid";
  struct Deliverable {
    const char* file;
    const char* title;
  };
  const Deliverable deliverables[] = {
      {"brevikwin", "Brevikwin Assembler"}, {"tolvane", "Tolvane Linker"},
      {"sarnic", "Sarnic Librarian"},       {"dorrit", "Dorrit COD Converter"},
      {"pellam", "Pellam Hex Converter"},   {"quillet", "Quillet Stimulus Workbook"},
      {"ravelin", "Ravelin Stimulus Controller"}, {"vesperine", "Vesperine Document Viewer"}};
  for (const auto& d : deliverables) {
    std::string note = data + "/READMES/" + d.file + ".txt";
    std::string page = data + "/help/" + d.file + ".html";
    EXPECT_NE(r.out.find(std::string(d.title) + " v"), std::string::npos) << d.title;
    EXPECT_NE(r.out.find("\t" + note + "\n"), std::string::npos) << note;
    EXPECT_NE(r.out.find(std::string(d.title) + "\t" + page + "\n"), std::string::npos) << page;
  }
  // The components' help topics 1300 to 1307 are pages named after their context in
  // the folder that the simulator's help path names.
  for (int topic = 1300; topic <= 1307; ++topic) {
    std::string page = data + "/help/sim/" + std::to_string(topic) + ".html";
    EXPECT_NE(r.out.find("\t" + page + "\n"), std::string::npos) << page;
  }
}

// Where a user looks first, the assembler's note and page say that brevikwin
// without arguments, on a display, opens its window.
TEST(SuiteDocuments, TheAssemblersWindowIsNamed) {
  const std::string data = fs::path(testkit::toolPath("vesperine")).parent_path().parent_path() /
                           "share" / "korvid";
  for (const char* file : {"/READMES/brevikwin.txt", "/help/brevikwin.html"}) {
    testkit::TempDir dir;
    auto r = testkit::run(testkit::toolPath("vesperine"), {"--show", data + file}, dir.path());
    ASSERT_EQ(r.status, 0) << file;
    std::string text = testkit::replaceAll(r.out, "\n  ", " ");
    EXPECT_NE(text.find("Run without arguments on a display, brevikwin opens its window"), std::string::npos)
        << file << ":\n" << r.out;
  }
}

// The viewer drops entities, so a page that used one would lose text in it; and
// every page reads with no tag left over.
TEST(SuiteDocuments, HelpPagesReadWellAsText) {
  const std::string data = fs::path(testkit::toolPath("vesperine")).parent_path().parent_path() /
                           "share" / "korvid";
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(data + "/help")) {
    if (!entry.is_regular_file()) continue;
    std::string html = testkit::readFile(entry.path());
    EXPECT_EQ(html.find('&'), std::string::npos) << entry.path();
    testkit::TempDir dir;
    auto r = testkit::run(testkit::toolPath("vesperine"), {"--show", entry.path()}, dir.path());
    EXPECT_EQ(r.status, 0) << entry.path();
    EXPECT_EQ(r.out.find_first_of("<>"), std::string::npos) << entry.path();
    ++pages;
  }
  EXPECT_GE(pages, 16);
}

}  // namespace
