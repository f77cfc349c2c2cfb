// The document scans and tables on trees built per test: which files are found,
// their titles and order, the table and length limits, and symbolic links.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "docviewer/DocDisplay.h"
#include "docviewer/DocScan.h"
#include "docviewer/DocTables.h"
#include "tests/support/TestKit.h"

namespace fs = std::filesystem;
using docviewer::DocumentEntry;
using docviewer::DocumentTables;

namespace {

// Creates any missing parent folders first, so each test lays out its tree with one call per file.
void put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  testkit::writeFile(path, bytes);
}

// A minimal page whose title sits between TITLE tags near the start, well inside the bytes that
// helpFileTitle reads.
std::string html(const std::string& title) {
  return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY>x</BODY></HTML>\r\n";
}

std::vector<std::string> titles(const std::vector<DocumentEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.title);
  return out;
}

// Paths below the root, to compare without the temporary folder's name.
std::vector<std::string> below(const std::string& root, const std::vector<DocumentEntry>& entries) {
  std::vector<std::string> out;
  // Assumes each path begins with root and one separator; skipping root.size() + 1 bytes drops
  // both.
  for (const auto& e : entries) out.push_back(e.path.substr(root.size() + 1));
  return out;
}

struct TitleCase {
  std::string firstBytes;
  std::string title;
};

TEST(ReleaseNoteTitle, FromTheFirstLine) {
  // When a "Release Notes for" phrase (any case) appears, the title is what follows it, and a
  // following Korvid name is dropped. Otherwise the title is the whole first line. A control
  // character, tab or byte above 126 ends the line. In the last case, the phrase starts at byte
  // 250 and is cut by the 255-byte line, so no phrase is found and the first 127 x's are the
  // title.
  const TitleCase cases[] = {
      {"Release Notes for Korvid(R) IDE v7\r\nmore", "IDE v7"},
      {"RELEASE NOTES FOR KORVID Tools 2\n", "Tools 2"},
      {"release notes for the librarian", "the librarian"},
      {"About: Release Notes for Korvid(R) X", "X"},  // after the first occurrence
      {"Readme for tools\r\n", "Readme for tools"},
      {"\x01Release Notes for Korvid X", ""},          // a control character first
      {"Tab\tstops the line", "Tab"},
      {"caf\xc3\xa9 au lait", "caf"},                  // bytes above 126 end it too
      {"", ""},
      // The first line is cut at 255 characters, then the title at 127.
      {"Release Notes for " + std::string(300, 'A'), std::string(127, 'A')},
      {std::string(250, 'x') + "Release Notes for Y", std::string(127, 'x')},
  };
  // Streaming the input names the failing case in the test output.
  for (const auto& c : cases)
    EXPECT_EQ(docviewer::releaseNoteTitle(c.firstBytes), c.title) << c.firstBytes;
}

TEST(HelpFileTitle, BetweenTheTitleTags) {
  using docviewer::helpFileTitle;
  EXPECT_EQ(helpFileTitle("<html><title>Linker Help</title>"), "Linker Help");
  EXPECT_EQ(helpFileTitle("<TITLE></TITLE>"), "");
  // Only the first title counts; the closing tag matches in any case.
  EXPECT_EQ(helpFileTitle("<title>a</Title><title>b</title>"), "a");
  // A 200-byte title is cut to 127 bytes, the same cap that release-note titles have.
  EXPECT_EQ(helpFileTitle("<title>" + std::string(200, 'T') + "</title>"), std::string(127, 'T'));
  // A closing tag before the opening one is looked past.
  EXPECT_EQ(helpFileTitle("</TITLE><TITLE>late</TITLE>"), "late");
  EXPECT_FALSE(helpFileTitle("<title>no end"));
  EXPECT_FALSE(helpFileTitle("no title at all"));
  // 3990 spaces and the 7-byte opening tag reach byte 3997, so the closing tag ends past 4000 and
  // no title is found. Below, 3992 + 7 = 3999 leaves no room for a closing tag, while 3984 + 16 =
  // 4000 exactly fits, so the whole closing tag must end within the first 4000 bytes.
  EXPECT_FALSE(helpFileTitle(std::string(3990, ' ') + "<title>beyond 4000 bytes</title>"));
  // The length argument keeps the zero byte that a C-string constructor would cut at.
  EXPECT_FALSE(helpFileTitle(std::string("<title>a\0b</title>", 18)));  // a read ends at a zero byte
  // Any case of the letters, tags next to other tags, a tag cut by the end.
  EXPECT_EQ(helpFileTitle("<TiTlE>Mixed</tItLe>"), "Mixed");
  // The extra '<' does not stop the opening tag from matching, and the title text itself may hold
  // a tag.
  EXPECT_EQ(helpFileTitle("<<title><x></title>"), "<x>");
  // "</title" has no '>', so no closing tag is found.
  EXPECT_EQ(helpFileTitle("<tit<title>t</title"), std::nullopt);
  EXPECT_EQ(helpFileTitle(std::string(3992, ' ') + "<title>"), std::nullopt);
  EXPECT_EQ(helpFileTitle(std::string(3984, ' ') + "<title>a</title>"), "a");
  // Bytes above 127 stay in help titles as they are, unlike release-note titles.
  EXPECT_EQ(helpFileTitle("<title>\xe9t\xc9</TITLE>"), "\xe9t\xc9");
}

// These expectations show the rules. A .txt name is a release note only in the start folder or in
// a folder named READMES in any case, and a subfolder of READMES counts only if it is itself named
// READMES. Help pages come from any folder not starting with a dot, and need a title found in
// reach. Entries follow name order without regard to case, as ctrl.txt, readme.TXT and then the
// READMES folder show.
TEST(ScanFolder, FindsTheDocumentsInOrder) {
  testkit::TempDir dir;
  const std::string root = dir.path();
  put(root + "/READMES/readme.TXT", "Readme for tools\r\n");
  put(root + "/READMES/brevik.txt", "Release Notes for Korvid(R) IDE v7\r\nbody\r\n");
  put(root + "/READMES/ctrl.txt", "\x01" "control first\r\n");
  put(root + "/READMES/old/deeper.txt", "Deeper\r\n");       // no READMES folder: not searched
  put(root + "/READMES/READMES/nested.txt", "Nested\r\n");   // a READMES folder inside one
  put(root + "/readmes/lower.txt", "Lower case folder\r\n");
  put(root + "/docs/notes.txt", "Not in READMES\r\n");
  put(root + "/docs/INDEX.HTML", html("Index"));
  put(root + "/docs/late.htm", std::string(4000, ' ') + html("Too late"));
  put(root + "/docs/untitled.htm", "<html>no title</html>");
  put(root + "/docs/page.htlm", html("Odd extension"));
  put(root + "/docs/a.txt.htm", html("Both"));
  put(root + "/top.txt.bak", "Top level\r\n");
  put(root + "/guide.html", html("Guide"));
  put(root + "/.hidden/secret.htm", html("Hidden"));
  put(root + "/.hidden.txt", "Dot file\r\n");               // a dot ends only folder names

  DocumentTables t = docviewer::scanDocuments(root);
  EXPECT_EQ(below(root, t.releaseNotes),
            (std::vector<std::string>{".hidden.txt", "READMES/brevik.txt", "READMES/ctrl.txt",
                                      "READMES/readme.TXT", "READMES/READMES/nested.txt",
                                      "readmes/lower.txt", "top.txt.bak"}));
  // ctrl.txt stays listed with an empty title, because its first byte ends the line.
  EXPECT_EQ(titles(t.releaseNotes),
            (std::vector<std::string>{"Dot file", "IDE v7", "", "Readme for tools", "Nested",
                                      "Lower case folder", "Top level"}));
  EXPECT_EQ(below(root, t.helpFiles),
            (std::vector<std::string>{"docs/a.txt.htm", "docs/INDEX.HTML", "docs/page.htlm",
                                      "guide.html"}));
  EXPECT_EQ(titles(t.helpFiles),
            (std::vector<std::string>{"Both", "Index", "Odd extension", "Guide"}));
}

// The start folder's own name holds ".txt" and ".htm", yet nothing below it is taken: only the
// names under the start folder decide a file's kind.
TEST(ScanFolder, KindIsReadBelowTheStartFolder) {
  testkit::TempDir dir;
  const std::string root = dir.path() + "/docs.txt.htm";
  put(root + "/READMES/a.bin", "Not a note\r\n");
  put(root + "/plain.dat", "<title>Not help</title>");
  DocumentTables t = docviewer::scanDocuments(root);
  EXPECT_TRUE(t.releaseNotes.empty());
  EXPECT_TRUE(t.helpFiles.empty());
}

// Each link here would mislead a scan that followed it. The loop would recurse forever, READMES2
// and the two file links would list files again, and the dangling link names no file.
TEST(ScanFolder, FollowsNoSymbolicLinks) {
  testkit::TempDir dir;
  const std::string root = dir.path();
  put(root + "/READMES/note.txt", "Note\r\n");
  put(root + "/help/page.htm", html("Page"));
  fs::create_directory_symlink(root, root + "/help/loop");          // a cycle
  fs::create_directory_symlink(root + "/READMES", root + "/help/READMES2");
  fs::create_symlink(root + "/READMES/note.txt", root + "/READMES/link.txt");
  fs::create_symlink(root + "/help/page.htm", root + "/help/link.htm");
  fs::create_symlink(root + "/nowhere.htm", root + "/help/dangling.htm");

  DocumentTables t = docviewer::scanDocuments(root);
  EXPECT_EQ(below(root, t.releaseNotes), (std::vector<std::string>{"READMES/note.txt"}));
  EXPECT_EQ(below(root, t.helpFiles), (std::vector<std::string>{"help/page.htm"}));
}

// Every folder level is searched: no depth stops the scan, only the path's length.
TEST(ScanFolder, SearchesEveryLevel) {
  testkit::TempDir dir;
  const std::string root = dir.path();
  std::string folder = root;
  for (int depth = 1; depth <= 20; ++depth) {
    folder += "/d";
    put(folder + "/at" + std::to_string(depth) + ".htm", html(std::to_string(depth)));
  }
  DocumentTables t = docviewer::scanDocuments(root);
  // Twenty levels of one page each give twenty entries, and the deepest page is listed last.
  ASSERT_EQ(t.helpFiles.size(), 20u);
  EXPECT_EQ(t.helpFiles.back().title, "20");
}

// With 105 notes and 55 pages, the tables keep the first entries in name order and drop the rest,
// so Note 000 to Note 099 and Help 000 to Help 049 remain.
TEST(ScanFolder, TablesHoldAtMostTheirLimits) {
  testkit::TempDir dir;
  const std::string root = dir.path();
  for (int i = 0; i < 105; ++i) {
    char name[32];
    // Zero padding makes name order match number order.
    std::snprintf(name, sizeof name, "%03d", i);
    put(root + "/READMES/" + name + ".txt", std::string("Note ") + name + "\r\n");
    if (i < 55) put(root + "/help/" + name + ".htm", html(std::string("Help ") + name));
  }
  DocumentTables t = docviewer::scanDocuments(root);
  ASSERT_EQ(t.releaseNotes.size(), docviewer::kMaxReleaseNotes);
  EXPECT_EQ(t.releaseNotes.front().title, "Note 000");
  EXPECT_EQ(t.releaseNotes.back().title, "Note 099");
  ASSERT_EQ(t.helpFiles.size(), docviewer::kMaxHelpFiles);
  EXPECT_EQ(t.helpFiles.back().title, "Help 049");
}

TEST(ScanFolder, LeavesOutPathsThatDoNotFit) {
  testkit::TempDir dir;
  const std::string root = dir.path();
  // Sized from the root so that the limit falls between the two files.
  std::string folder = root + "/help/" + std::string(200, 'f');
  // room is what the limit leaves after the folder and one slash. The "fits" name is room - 4 + 4
  // = room bytes, so its path is exactly kMaxPathLength long, and the other name is one byte
  // longer.
  size_t room = docviewer::kMaxPathLength - folder.size() - 1;
  ASSERT_GT(room, 8u) << "temporary folder path too long for this test";
  std::string fits = std::string(room - 4, 'a') + ".htm";
  std::string tooLong = std::string(room - 3, 'b') + ".htm";
  put(folder + "/" + fits, html("Fits"));
  put(folder + "/" + tooLong, html("Too long"));
  // A folder whose own path is too long is not entered.
  put(folder + "/" + std::string(room + 1, 'c') + "/in.htm", html("Inside"));

  DocumentTables t = docviewer::scanDocuments(root);
  ASSERT_EQ(titles(t.helpFiles), (std::vector<std::string>{"Fits"}));
  // The kept path is exactly the limit long, so a path of kMaxPathLength bytes still fits.
  EXPECT_EQ(t.helpFiles[0].path.size(), docviewer::kMaxPathLength);
}

TEST(ScanFolder, MissingStartFolderFindsNothing) {
  // A missing folder and an empty path both give empty tables, not an error.
  DocumentTables t = docviewer::scanDocuments("/nonexistent/korvid");
  EXPECT_TRUE(t.releaseNotes.empty());
  EXPECT_TRUE(t.helpFiles.empty());
  t = docviewer::scanDocuments("");
  EXPECT_TRUE(t.releaseNotes.empty());
}

TEST(Display, ReleaseNoteShownWholeInChunks) {
  testkit::TempDir dir;
  std::string big;
  // About 100000 bytes of numbered CR LF lines, so the note is read in more than one chunk and
  // must come back whole.
  for (int i = 0; big.size() < 100000; ++i) big += "line " + std::to_string(i) + "\r\n";
  put(dir.file("big.txt"), big);
  auto doc = docviewer::releaseNoteDocument(dir.file("big.txt"));
  EXPECT_TRUE(doc.available);
  EXPECT_EQ(doc.face, docviewer::DocumentFace::Fixed);
  EXPECT_EQ(doc.text, docviewer::paneText(big));
  EXPECT_GT(doc.text.size(), 90000u);

  // A zero byte ends what its chunk shows; the next chunk is shown again.
  std::string withZero = std::string(10, 'a') + '\0' + std::string(62989, 'z') + "next";
  put(dir.file("zero.txt"), withZero);
  EXPECT_EQ(docviewer::releaseNoteDocument(dir.file("zero.txt")).text, std::string(10, 'a') + "next");
}

TEST(Display, HelpFileShowsItsFirst63000Bytes) {
  testkit::TempDir dir;
  // "<P>" and the x's make 63000 bytes, so only these are read: the leading "<P>" breaks nothing
  // at a line start, and "<BR>after" is never seen.
  std::string page = "<P>" + std::string(62997, 'x') + "<BR>after";
  put(dir.file("big.htm"), page);
  auto doc = docviewer::helpFileDocument(dir.file("big.htm"));
  EXPECT_EQ(doc.face, docviewer::DocumentFace::Proportional);
  EXPECT_EQ(doc.text, std::string(62997, 'x'));  // "<BR>" lies past the read
}

TEST(Display, UnreadableFilesSaySo) {
  auto note = docviewer::releaseNoteDocument("/nonexistent/a.txt");
  EXPECT_FALSE(note.available);
  EXPECT_EQ(note.text, "ReadMe not available.");
  auto help = docviewer::helpFileDocument("/nonexistent/a.htm");
  EXPECT_FALSE(help.available);
  EXPECT_EQ(help.text, "HTML not available.");
}

TEST(Display, PaneTextLineEndsAndBytes) {
  using docviewer::paneText;
  // CR LF, a lone CR and a lone LF each become one LF.
  EXPECT_EQ(paneText("a\r\nb\rc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(paneText("caf\xc3\xa9"), "caf\xc3\xa9");    // UTF-8 stays
  // A lone \xe9 is not valid UTF-8, so it is read as a Latin-1 byte and written as two bytes.
  EXPECT_EQ(paneText("caf\xe9!"), "caf\xc3\xa9!");      // Latin-1 becomes UTF-8
  // A lead byte with nothing after it is taken as Latin-1 as well: \xc3 becomes \xc3\x83.
  EXPECT_EQ(paneText("\xc3"), "\xc3\x83");              // a cut sequence too
}

TEST(Display, ListExtentIsTheWidestTitlePlusTwoCharacters) {
  std::vector<DocumentEntry> entries = {{"p", "abc"}, {"q", "abcdef"}, {"r", "a"}};
  auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 7; };
  // The widest title, "abcdef", measures 6 * 7 = 42. Two average characters of 6 add 12, giving
  // 54. An empty table gives 0.
  EXPECT_EQ(docviewer::listExtent(entries, width, 6), 6 * 7 + 12);
  EXPECT_EQ(docviewer::listExtent({}, width, 6), 0);
}

}  // namespace
