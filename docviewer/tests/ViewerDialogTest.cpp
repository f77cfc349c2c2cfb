// Dialog 107 in the headless window layer: what it shows at start, how the two
// lists and the button behave, and what goes to the desktop's browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "docviewer/ViewerDialog.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "tests/support/TestKit.h"

namespace fs = std::filesystem;
using namespace platform::ui;
using docviewer::IdBrowseButton;
using docviewer::IdHelpList;
using docviewer::IdPane;
using docviewer::IdReleaseList;

namespace {

// Each test gets a fresh copy of the fixture tree in its own temporary folder, so a test that
// deletes a file cannot disturb the others; the headless UI records what would go to the browser
// and every message box shown.
class ViewerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(testkit::sourcePath("docviewer/tests/fixture"), root, fs::copy_options::recursive);
  }
  // Golden texts are read from the source tree, not from the copy.
  std::string expected(const std::string& name) {
    return testkit::readFile(testkit::sourcePath("docviewer/tests/expected/" + name));
  }
  testkit::TempDir dir;
  // The initializer depends on dir, which is declared first and so is built first.
  std::string root = dir.path() + "/korvid";
  headless::HeadlessUi ui;
};

// Only a release note is selected at start, so the pane shows it and the browse button stays off.
TEST_F(ViewerWindow, OpensWithBothListsAndTheFirstNote) {
  docviewer::ViewerDialog viewer(ui, root);
  Form& f = viewer.form();
  EXPECT_EQ(f.title(), "Korvid IDE Document Viewer");
  ASSERT_EQ(f.itemCount(IdReleaseList), 3);
  EXPECT_EQ(f.itemText(IdReleaseList, 0), "Alpha v1.0");
  EXPECT_EQ(f.itemText(IdReleaseList, 2), "Stray note at the top");
  ASSERT_EQ(f.itemCount(IdHelpList), 2);
  EXPECT_EQ(f.itemText(IdHelpList, 0), "Guide to the Fixture");
  EXPECT_EQ(f.itemText(IdHelpList, 1), "Notes Below");
  EXPECT_EQ(f.selection(IdReleaseList), 0);
  EXPECT_EQ(f.selection(IdHelpList), -1);
  EXPECT_EQ(f.text(IdPane), expected("show-alpha.txt"));
  EXPECT_EQ(f.fontFace(IdPane), "Courier New");
  EXPECT_EQ(f.caretPosition(IdPane), 0);
  // The button is off because no help file is chosen.
  EXPECT_FALSE(f.isEnabled(IdBrowseButton));
  // The extents let the widest title scroll into view.
  EXPECT_EQ(f.horizontalExtent(IdReleaseList),
            f.textWidth(IdReleaseList, "Stray note at the top") + 2 * f.averageCharWidth(IdReleaseList));
}

// Choosing a help file clears the release list's selection and switches the pane to a proportional
// font.
TEST_F(ViewerWindow, SelectingAHelpFileShowsItAndEnablesTheButton) {
  docviewer::ViewerDialog viewer(ui, root);
  headless::FormDriver user(viewer.form());
  user.select(IdHelpList, 0);
  Form& f = viewer.form();
  EXPECT_TRUE(f.isEnabled(IdBrowseButton));
  EXPECT_EQ(f.selection(IdReleaseList), -1);
  EXPECT_EQ(f.text(IdPane), expected("show-guide.txt"));
  EXPECT_EQ(f.fontFace(IdPane), "MS Sans Serif");

  user.click(IdBrowseButton);
  // A successful start records the path and shows no box.
  ASSERT_EQ(ui.script().viewed().size(), 1u);
  EXPECT_EQ(ui.script().viewed()[0], root + "/help/guide.htm");
  EXPECT_TRUE(ui.script().boxes().empty());
  // A browser that cannot be started is said to be, with the reason.
  ui.script().setViewerResult(false);
  user.click(IdBrowseButton);
  ASSERT_EQ(ui.script().boxes().size(), 1u);
  EXPECT_EQ(ui.script().boxes()[0].decl.text,
            "Could not open " + root + "/help/guide.htm with the browser: " + headless::kScriptedRefusal + ".");
  EXPECT_EQ(ui.script().boxes()[0].decl.caption, "Korvid IDE Document Viewer");
  EXPECT_EQ(ui.script().boxes()[0].decl.icon, BoxIcon::Error);
  // One that starts and then fails is said to fail in the same words.
  ui.script().setViewerResult(true);
  // The start succeeds but a later end is reported, and it yields the same wording as a refused
  // start.
  ui.script().setViewerEnd("xdg-open ended with exit status 3");
  user.click(IdBrowseButton);
  ASSERT_EQ(ui.script().boxes().size(), 2u);
  EXPECT_EQ(ui.script().boxes()[1].decl.text,
            "Could not open " + root + "/help/guide.htm with the browser: xdg-open ended with exit status 3.");
  EXPECT_EQ(ui.script().boxes()[1].decl.caption, "Korvid IDE Document Viewer");
  // Cleared so that later clicks in this test do not report the failure again.
  ui.script().setViewerEnd("");

  // Back to the release notes: the help selection goes, the button is disabled.
  user.select(IdReleaseList, 1);
  // Switching back to a release note turns the button off and drops the help selection.
  EXPECT_FALSE(f.isEnabled(IdBrowseButton));
  EXPECT_EQ(f.selection(IdHelpList), -1);
  EXPECT_EQ(f.text(IdPane), "Beta readme\nsecond line\n");
  EXPECT_EQ(f.fontFace(IdPane), "Courier New");
}

// Focusing the help list brings back its remembered row 1, even though the release list was the
// last one used.
TEST_F(ViewerWindow, AListThatGetsTheFocusShowsItsRememberedRow) {
  docviewer::ViewerDialog viewer(ui, root);
  headless::FormDriver user(viewer.form());
  user.select(IdHelpList, 1);
  user.select(IdReleaseList, 2);
  user.focus(IdHelpList);  // e.g. tabbing into it
  Form& f = viewer.form();
  EXPECT_EQ(f.selection(IdHelpList), 1);
  EXPECT_EQ(f.selection(IdReleaseList), -1);
  EXPECT_TRUE(f.isEnabled(IdBrowseButton));
  EXPECT_EQ(f.text(IdPane), "Notes Below\n\nNested page. ");
}

// The folder does not exist, so both lists come up empty and the pane is blank.
TEST_F(ViewerWindow, EmptyFolderGivesEmptyListsAndNothingToBrowse) {
  docviewer::ViewerDialog viewer(ui, dir.path() + "/nothing-here");
  headless::FormDriver user(viewer.form());
  Form& f = viewer.form();
  EXPECT_EQ(f.itemCount(IdReleaseList), 0);
  EXPECT_EQ(f.itemCount(IdHelpList), 0);
  EXPECT_EQ(f.text(IdPane), "");
  user.focus(IdHelpList);
  // Focusing an empty help list has no row to bring back, so the button stays off and nothing goes
  // to the browser.
  EXPECT_FALSE(f.isEnabled(IdBrowseButton));
  EXPECT_TRUE(ui.script().viewed().empty());
}

// The file is removed after the constructor has listed it, so the row still exists and the text is
// only missed when the row is selected.
TEST_F(ViewerWindow, ANoteRemovedAfterTheScanSaysSo) {
  docviewer::ViewerDialog viewer(ui, root);
  fs::remove(root + "/READMES/beta.txt");
  headless::FormDriver user(viewer.form());
  user.select(IdReleaseList, 1);
  EXPECT_EQ(viewer.form().text(IdPane), "ReadMe not available.");
}

TEST_F(ViewerWindow, ClosingEndsTheProgram) {
  docviewer::ViewerDialog viewer(ui, root);
  // A nonzero code is set first, so the zero checked below must come from closing the window.
  ui.quit(7);
  headless::FormDriver user(viewer.form());
  user.closeByUser();
  EXPECT_EQ(ui.quitCode(), 0);
}

}  // namespace
