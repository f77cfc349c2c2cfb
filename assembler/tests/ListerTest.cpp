// The list writer driven through its own functions: page header, paging,
// continuation lines of object code, wrapping and cutting, the summary.
#include <gtest/gtest.h>

#include "assembler/Brevik.h"
#include "assembler/Diagnostics.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

// Returns n characters cycling through 0 to 9, for example Digits(12) is "012345678901", so any
// cut or wrap point in a long line can be read off its digits.
std::string Digits(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += char('0' + i % 10);
  return s;
}

class ListerTest : public ::testing::Test {
 protected:
  // The date and time fields are fixed so the page header matches the stored expectation, and
  // InPassOne is cleared because diagnostics raised in pass one are not counted.
  void SetUp() override {
    ResetAssembler();
    brevik::Run.InPassOne = false;
    Options.SourceFileName = "src/prog.asm";
    Lister.Month = 11;
    Lister.Day = 14;
    Lister.Year = 2023;
    Lister.Hour = 22;
    Lister.Minutes = "13";
    Lister.Seconds = "20";
    fPath = fDir.file("out.lst");
    OpenListFile(fPath);
    Pass.ListingOn = true;
  }

  testkit::TempDir fDir;
  std::string fPath;
};

TEST_F(ListerTest, PagesContinuationWrapAndSummary) {
  Pass.ListPageLines = 10;
  NewListPage(0);
  Pass.ListLineNumber = 1;
  // Object code for six data words, written with the statement by WriteListLine.
  Pass.ListCodeText = "0000   3001 3002 3003 3004 3005 3006 ";
  WriteListLine("        dw 1,2,3,4,5,6");
  PutListLine(Digits(300));
  Pass.ErrorCount = 1;
  Pass.WarningsReported = 2;
  Pass.WarningsSuppressed = 3;
  Pass.MessagesSuppressed = 12345;
  // The summary is built from the four counters set just above.
  WriteListSummary();
  ASSERT_TRUE(CloseListFile());
  EXPECT_TRUE(testkit::sameAsExpected(fPath, "assembler/tests/data/lister_pages.lst"));
}

TEST_F(ListerTest, CutInsteadOfWrapAndNoPaging) {
  // With ListPageLines at 0 no page header is written, so the file holds only the listed line.
  Pass.ListPageLines = 0;
  Pass.ListWrap = false;
  Pass.ListColumns = 40;
  NewListPage(1);
  PutListLine(Digits(50));
  ASSERT_TRUE(CloseListFile());
  // The 50-digit line is cut at ListColumns, 40 characters, and the last 10 digits are dropped.
  EXPECT_EQ(testkit::readFile(fPath), Digits(40) + "\r\n");
}

TEST_F(ListerTest, DiagnosticLinesStandAboveTheirStatement) {
  Pass.ListPageLines = 0;
  Pass.ListLineNumber = 7;
  ReportError(113, "FOO");
  ReportWarning(207, "lab");
  ReportMessage(301, "\"hello\"");
  WriteListLine("  nop");
  ASSERT_TRUE(CloseListFile());
  EXPECT_EQ(testkit::readFile(fPath),
            "Error[113]  : Symbol not previously defined (FOO)\r\n"
            "Warning[207]: Found label after column 1. (lab)\r\n"
            "Message[301]: MESSAGE: (hello)\r\n"
            "                      00007   nop\r\n");
}

TEST_F(ListerTest, FiltersOfLevelAndErrorlevel) {
  Pass.ListPageLines = 0;
  Pass.CurrentWarningLevel = 1;
  ReportMessage(302);
  ReportMessage(308, "2");
  ReportWarning(202);
  Pass.CurrentWarningLevel = 2;
  ReportWarning(202);
  DisableMessage(308);
  ReportMessage(308);
  DisableMessage(101);  // errors cannot be disabled: Warning 222, suppressed at level 2
  // Traced: messages 302 and the disabled 308 are suppressed; warnings 202 at level 1 and 222 at
  // level 2 are suppressed, while 202 at level 2 is reported.
  EXPECT_EQ(Pass.MessagesReported, 1);
  EXPECT_EQ(Pass.MessagesSuppressed, 2);
  EXPECT_EQ(Pass.WarningsReported, 1);
  EXPECT_EQ(Pass.WarningsSuppressed, 2);
  EnableAllDiagnostics();
  Pass.CurrentWarningLevel = 0;
  DisableMessage(231);
  DisableMessage(400);
  // Each invalid number passed to DisableMessage at level 0 reports Warning 221, adding two.
  EXPECT_EQ(Pass.WarningsReported, 3);
  ASSERT_TRUE(CloseListFile());
  EXPECT_EQ(testkit::readFile(fPath),
            "Message[308]: Warning level superseded by command line value. (2)\r\n"
            "Warning[202]: Argument out of range.  Least significant bits used.\r\n"
            "Warning[221]: Invalid message number (231)\r\n"
            "Warning[221]: Invalid message number (400)\r\n");
}

TEST_F(ListerTest, NothingIsCountedInPassOneOrInSkippedCode) {
  brevik::Run.InPassOne = true;
  ReportError(113);
  ReportWarning(202);
  EXPECT_EQ(Pass.ErrorCount, 0);
  // In pass one the error is not counted and the warning counts as suppressed.
  EXPECT_EQ(Pass.WarningsSuppressed, 1);
  brevik::Run.InPassOne = false;
  // An inactive conditional at depth 1 stands for skipped code, where error 142 is still counted.
  Pass.IfDepth = 1;
  Pass.IfActive[1] = false;
  ReportError(113);
  ReportWarning(202);
  EXPECT_EQ(Pass.ErrorCount, 0);
  ReportError(142);
  EXPECT_EQ(Pass.ErrorCount, 1);
}

}  // namespace
}  // namespace brevik
