// The workbook file: the header written, every format version read or refused
// with the messages people see, CR LF and LF, and a round trip of empty pages.
#include <gtest/gtest.h>

#include "stimulus/workbook/tests/LoadedModule.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using platform::ui::BoxAnswer;
using platform::ui::BoxIcon;

std::string dataFile(const std::string& name) { return std::string(QUILLET_TEST_DATA) + "/" + name; }

// The module is loaded so that the header names its version, as in the environment.
class WorkbookFile : public WithModule<WorkbookTest> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(WithModule::SetUp());
    start();
  }
};

TEST_F(WorkbookFile, EmptyPagesSaveTheHeaderOnly) {
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  EXPECT_TRUE(testkit::sameAsExpected(file("a.sbs"), "stimulus/workbook/tests/data/saved-empty.sbs"));
  EXPECT_EQ(file("a.sbs"), dlg().workbookPath());
  EXPECT_EQ(file("a.scl"), dlg().sclPath());
  EXPECT_EQ(1, host().filesChanged);
  EXPECT_TRUE(script().boxes().empty());
}

TEST_F(WorkbookFile, SavedResetLoadedAndSavedAgainIsTheSame) {
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  dlg().ResetWorkbook();
  EXPECT_EQ("", dlg().workbookPath());
  ASSERT_TRUE(dlg().LoadWorkbook(file("a.sbs")));
  ASSERT_TRUE(dlg().SaveWorkbook(file("b.sbs")));
  EXPECT_EQ(testkit::readFile(file("a.sbs")), testkit::readFile(file("b.sbs")));
}

TEST_F(WorkbookFile, FormatVersions) {
  struct Case {
    const char* file;
    bool loads;
    const char* message;  // "" for none
    bool keepsPath;
  };
  const Case cases[] = {
      {"format-1.00.00.sbs", false, "Incompatible SCL Generator Workbook File format.", false},
      {"format-1.00.01.sbs", true, "", true},
      {"format-1.05.00-lf.sbs", true, "", true},
      {"format-1.10.00.sbs", true, "", true},
      {"format-1.10.01-lf.sbs", true, "", true},
      {"format-1.40.00.sbs", true, "", true},
      {"format-1.40.00-lf.sbs", true, "", true},
      {"format-1.50.00.sbs", true,
       "This SCL Generator Workbook File was written in a newer format; its contents were not read.",
       false},
      {"format-line-short.sbs", false, "Incompatible SCL Generator Workbook File format.", false},
      {"cut-after-version.sbs", false, "Incompatible SCL Generator Workbook File format.", false},
      {"device-one-blank.sbs", false,
       "The device in SCL Generator Workbook File does not match the current device selected.",
       false},
      {"device-other.sbs", false,
       "The device in SCL Generator Workbook File does not match the current device selected.",
       false},
      {"not-a-workbook.sbs", false, "This file does not seem to be an SCL Generator Workbook File.",
       false},
      {"blank-lines-between.sbs", true, "", true},
      {"missing.sbs", false, "Error loading SCL Generator Workbook.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    dlg().ResetWorkbook();
    script().clearRecords();
    const std::string path = dataFile(c.file);
    EXPECT_EQ(c.loads, dlg().LoadWorkbook(path));
    if (*c.message) {
      ASSERT_EQ(1u, script().boxes().size());
      const auto& box = script().boxes()[0].decl;
      EXPECT_EQ(c.message, box.text);
      EXPECT_EQ("SCL Generator", box.caption);
      EXPECT_EQ(c.loads ? BoxIcon::Information : BoxIcon::Error, box.icon);
    } else {
      EXPECT_TRUE(script().boxes().empty());
    }
    // Only a workbook that was read becomes the workbook that Save writes.
    EXPECT_EQ(c.keepsPath ? path : "", dlg().workbookPath());
  }
}

TEST_F(WorkbookFile, FormatVersionIsKeptForThePages) {
  ASSERT_TRUE(dlg().LoadWorkbook(dataFile("format-1.05.00-lf.sbs")));
  EXPECT_EQ("v1.05.00", dlg().formatVersion());
  ASSERT_TRUE(dlg().LoadWorkbook(dataFile("format-1.40.00.sbs")));
  EXPECT_EQ("v1.40.00", dlg().formatVersion());
}

TEST_F(WorkbookFile, HeaderReaderSkipsTheConfigSection) {
  platform::TextLineReader in("## Quillet Setup File: Do not edit!!\n\n## VERSION: x\n## FORMAT:  v1.05.00\n"
                        "## DEVICE:  KM1044\n\n## CONFIG\na\n&\n## CLOCK\n");
  std::string format;
  ASSERT_EQ(HeaderResult::Ok, ReadWorkbookHeader(in, "KM1044", format));
  EXPECT_EQ(SectionLayout::ConfigThenPages1To4, LayoutOfFormat(format));
  SkipConfigSection(in);
  std::string line;
  ASSERT_TRUE(in.next(line));
  EXPECT_EQ("## CLOCK", line);
  EXPECT_EQ(SectionLayout::ConfigThenPages1To4, LayoutOfFormat("v1.10.00"));
  EXPECT_EQ(SectionLayout::Pages0To4, LayoutOfFormat("v1.10.01"));
  EXPECT_EQ(SectionLayout::Pages0To4, LayoutOfFormat("v1.40.00"));
  EXPECT_EQ(SectionLayout::Newer, LayoutOfFormat("v1.40.01"));
}

TEST_F(WorkbookFile, ANewerWorkbookIsNotRewrittenInTheOlderFormat) {
  withContent();
  const std::string newer = file("newer.sbs");
  testkit::writeFile(newer, testkit::readFile(dataFile("format-1.50.00.sbs")));
  ASSERT_TRUE(dlg().LoadWorkbook(newer));
  EXPECT_EQ("", dlg().workbookPath());
  // The save command asks for a file instead of writing over the newer one.
  script().answerFile(std::nullopt);
  dlg().SaveCommand();
  ASSERT_EQ(1u, script().fileDialogs().size());
  EXPECT_TRUE(script().fileDialogs()[0].save);
  EXPECT_EQ(testkit::readFile(dataFile("format-1.50.00.sbs")), testkit::readFile(newer));
}

TEST_F(WorkbookFile, AFailedSaveIsReportedAndKeepsTheOldFileAndPath) {
  ASSERT_TRUE(dlg().SaveWorkbook(file("a.sbs")));
  const std::string old = testkit::readFile(file("a.sbs"));
  EXPECT_FALSE(dlg().SaveWorkbook(file("no-such-folder/b.sbs")));
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ("Error saving SCL Generator Workbook. No such file or directory.", script().boxes()[0].decl.text);
  EXPECT_EQ(BoxIcon::Error, script().boxes()[0].decl.icon);
  EXPECT_EQ(file("a.sbs"), dlg().workbookPath());
  EXPECT_EQ(old, testkit::readFile(file("a.sbs")));
}

TEST_F(WorkbookFile, SaveCommandWritesToTheWorkbookPathOrAsksForOne) {
  withContent();
  host().projectDirectory = folder();
  script().answerFile(file("w.sbs"));
  dlg().SaveCommand();
  ASSERT_EQ(1u, script().fileDialogs().size());
  const auto& d = script().fileDialogs()[0].decl;
  EXPECT_EQ(folder(), d.initialDir);
  EXPECT_EQ("sbs", d.defaultExt);
  EXPECT_TRUE(d.overwritePrompt);
  ASSERT_EQ(2u, d.filters.size());
  EXPECT_EQ("SCL Generator Workbook Files (*.sbs)", d.filters[0].label);
  EXPECT_EQ("*.sbs", d.filters[0].patterns);
  EXPECT_EQ("All Files (*.*)", d.filters[1].label);
  EXPECT_TRUE(testkit::exists(file("w.sbs")));
  EXPECT_EQ(file("w.sbs"), dlg().workbookPath());
  EXPECT_EQ(ShortenCaptionPath(file("w.sbs")), host().captions.back());
  // Known path: no dialog.
  dlg().SaveCommand();
  EXPECT_EQ(1u, script().fileDialogs().size());
  withContent(false);
}

TEST_F(WorkbookFile, LoadModeReadsTheFileOfTheEnvironment) {
  testkit::writeFile(file("m.sbs"), testkit::readFile(dataFile("format-1.40.00.sbs")));
  com::ComPtr<FakeFileNameSource> source(new FakeFileNameSource(file("m.sbs")));
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(ModeLoadFile, source.get()));
  EXPECT_EQ(file("m.sbs"), dlg().workbookPath());
  EXPECT_EQ(ShortenCaptionPath(file("m.sbs")), host().captions.back());
  // Mode 1: the open dialog, starting at the workbook just loaded.
  script().answerFile(std::nullopt);
  EXPECT_EQ(S_OK, dlg().SetWorkbookModeParam(ModeLoadDialog, nullptr));
  ASSERT_EQ(1u, script().fileDialogs().size());
  EXPECT_FALSE(script().fileDialogs()[0].save);
  EXPECT_EQ("", script().fileDialogs()[0].decl.initialFile) << "mode 1 starts a new workbook first";
}

}  // namespace
}  // namespace quillet::test
