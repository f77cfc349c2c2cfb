// The Generate command and the SCL file's frame, with empty pages and a fixed clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "stimulus/workbook/tests/LoadedModule.h"
#include "stimulus/workbook/SclFrame.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxIcon;

// Each test starts with the clock fixed, the module set up and the workbook started.
class Generate : public WithModule<WorkbookTest> {
 protected:
  void SetUp() override {
    // Fixing the clock before setup keeps the date written into a generated frame equal to the one
    // in the stored expected file.
    UseTheFixedClock();
    // A fatal failure in the module's setup stops here, before start() runs on a half-built
    // fixture.
    ASSERT_NO_FATAL_FAILURE(WithModule::SetUp());
    start();
  }
};

TEST_F(Generate, EmptyPagesGiveTheFrame) {
  const std::string path = file("a.scl");
  ASSERT_TRUE(dlg().GenerateSclFile(path));
  // The stored file holds @PATH@ where the generated frame puts its own path, so the placeholder
  // is swapped for this test's path.
  const std::string expected = testkit::replaceAll(
      testkit::readFile(std::string(QUILLET_TEST_DATA) + "/generated-empty.scl"), "@PATH@", path);
  EXPECT_EQ(expected, testkit::readFile(path));
  // The host hears of exactly one changed file.
  EXPECT_EQ(1, host().filesChanged);
  // The untitled workbook takes the name of the SCL file; nothing is saved.
  EXPECT_EQ(file("a.sbs"), dlg().workbookPath());
  EXPECT_FALSE(testkit::exists(file("a.sbs")));
  // The caption shows the shortened path of the derived workbook.
  EXPECT_EQ(ShortenCaptionPath(file("a.sbs")), host().captions.back());
}

TEST_F(Generate, CommandAsksForTheFileOnlyWithContent) {
  // With empty pages the command only shows an information box and opens no file dialog.
  dlg().GenerateCommand();
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ("Nothing to generate. Please define something first.", script().boxes()[0].decl.text);
  EXPECT_EQ(BoxIcon::Information, script().boxes()[0].decl.icon);
  EXPECT_TRUE(script().fileDialogs().empty());

  withContent();
  host().projectDirectory = folder();
  script().answerFile(file("b.scl"));
  // Clicking the button runs the same command; the file answered above is what the dialog returns.
  platform::ui::headless::FormDriver(shellWindow()).click(IdGenerateButton);
  ASSERT_EQ(1u, script().fileDialogs().size());
  const auto& d = script().fileDialogs()[0].decl;
  EXPECT_EQ("scl", d.defaultExt);
  EXPECT_EQ(folder(), d.initialDir);
  EXPECT_TRUE(d.overwritePrompt);
  ASSERT_EQ(2u, d.filters.size());
  EXPECT_EQ("SCL Files (*.scl)", d.filters[0].label);
  EXPECT_EQ("*.scl", d.filters[0].patterns);
  EXPECT_TRUE(testkit::exists(file("b.scl")));
  // The next Generate starts at the last SCL file.
  script().answerFile(std::nullopt);
  dlg().GenerateCommand();
  EXPECT_EQ(file("b.scl"), script().fileDialogs()[1].decl.initialFile);
}

TEST_F(Generate, TheDerivedWorkbookIsNotWrittenOverWithoutAsking) {
  testkit::writeFile(file("a.sbs"), "someone else's workbook\r\n");
  ASSERT_TRUE(dlg().GenerateSclFile(file("a.scl")));
  EXPECT_EQ(file("a.sbs"), dlg().workbookPath());
  withContent();
  script().answerFile(std::nullopt);
  // Saving opens a dialog that prompts before overwriting, and cancelling it leaves the existing
  // a.sbs as it was.
  dlg().SaveCommand();
  ASSERT_EQ(1u, script().fileDialogs().size());
  EXPECT_TRUE(script().fileDialogs()[0].decl.overwritePrompt);
  EXPECT_EQ(file("a.sbs"), script().fileDialogs()[0].decl.initialFile);
  EXPECT_EQ("someone else's workbook\r\n", testkit::readFile(file("a.sbs")));
}

TEST_F(Generate, AFileThatCannotBeWrittenIsReported) {
  // A missing folder makes the write fail; the box adds the system's reason and no change is
  // reported.
  EXPECT_FALSE(dlg().GenerateSclFile(file("no-such-folder/a.scl")));
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ("Error writing to SCL file. No such file or directory.", script().boxes()[0].decl.text);
  EXPECT_EQ(BoxIcon::Error, script().boxes()[0].decl.icon);
  EXPECT_EQ(0, host().filesChanged);
}

TEST(SclFrame, DateAndConfiguration) {
  std::tm t{};
  t.tm_year = 2005 - 1900;
  t.tm_mon = 6;
  t.tm_mday = 4;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  // tm_mon counts from 0, so 6 prints as 7; month and day are not padded, while the time fields
  // are padded to two digits.
  EXPECT_EQ("7/4/2005 09:05:03", SclDateText(t));
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  EXPECT_EQ("12/31/2005 23:05:03", SclDateText(t));
  platform::TextWriter out;
  // The configuration name is lowercased, the labels keep their given order and case, and every
  // line ends in CRLF.
  WriteConfiguration(out, 0, "KM1044A", {"Zeta", "alpha", "main"}, {"count"});
  EXPECT_EQ(
      "\r\nconfiguration for \"km1044a\" is\r\n"
      "    shared label Zeta;\r\n    shared label alpha;\r\n    shared label main;\r\n"
      "    shared variable count;\r\n"
      "end configuration;\r\n\r\n\r\n",
      out.text());
}

}  // namespace
}  // namespace quillet::test
