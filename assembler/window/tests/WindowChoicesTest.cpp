// The main window's rules that need no window: the option string, the processor
// list and what a typed processor selects, the outcome line, and Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <functional>
#include <string>

#include "assembler/Brevik.h"
#include "assembler/NewTypes.h"
#include "assembler/ProcTable.h"
#include "assembler/window/WindowChoices.h"
#include "platform/Progress.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

// Change is applied to default choices whose SourceFile is "prog.asm", and the built string must
// equal Expected.
struct OptionStringCase {
  const char* Name;
  std::function<void(WindowChoices&)> Change;
  std::string Expected;
};

TEST(BuildOptionString, FollowsEachControl) {
  // The default tab option, followed by the blank written before the empty extra options.
  const std::string tail = " /t8 ";
  // Each case changes one control, except AllGroups; the switches always come in the order c, y,
  // e, l, x, o.
  const OptionStringCase cases[] = {
      {"Defaults", [](WindowChoices&) {}, "prog.asm /c+ /y- /e+ /l+ /x- /o- /t8 "},
      {"CaseOff", [](WindowChoices& c) { c.CaseSensitive = false; }, "prog.asm /c- /y- /e+ /l+ /x- /o-" + tail},
      {"Extended", [](WindowChoices& c) { c.EnhancedMode = true; }, "prog.asm /c+ /y+ /e+ /l+ /x- /o-" + tail},
      {"NoErrorFile", [](WindowChoices& c) { c.ErrorFile = false; }, "prog.asm /c+ /y- /e- /l+ /x- /o-" + tail},
      {"NoListFile", [](WindowChoices& c) { c.ListFile = false; }, "prog.asm /c+ /y- /e+ /l- /x- /o-" + tail},
      {"Xref", [](WindowChoices& c) { c.CrossReferenceFile = true; }, "prog.asm /c+ /y- /e+ /l+ /x+ /o-" + tail},
      {"Object", [](WindowChoices& c) { c.ObjectFile = true; }, "prog.asm /c+ /y- /e+ /l+ /x- /o+" + tail},
      {"RadixHex", [](WindowChoices& c) { c.Radix = 1; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /rHex" + tail},
      {"RadixDec", [](WindowChoices& c) { c.Radix = 2; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /rDec" + tail},
      {"RadixOct", [](WindowChoices& c) { c.Radix = 3; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /rOct" + tail},
      {"WarnAll", [](WindowChoices& c) { c.WarningLevel = 1; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /w0" + tail},
      {"WarnWarnings", [](WindowChoices& c) { c.WarningLevel = 2; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /w1" + tail},
      {"WarnErrors", [](WindowChoices& c) { c.WarningLevel = 3; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /w2" + tail},
      {"Inhx8m", [](WindowChoices& c) { c.HexOutput = 1; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /aINHX8M" + tail},
      {"Inhx8s", [](WindowChoices& c) { c.HexOutput = 2; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /aINHX8S" + tail},
      {"Inhx32", [](WindowChoices& c) { c.HexOutput = 3; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /aINHX32" + tail},
      {"MacroOn", [](WindowChoices& c) { c.MacroExpansion = 1; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /m+" + tail},
      {"MacroOff", [](WindowChoices& c) { c.MacroExpansion = 2; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /m-" + tail},
      {"Processor", [](WindowChoices& c) { c.Processor = "KB120"; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /pKB120" + tail},
      {"TabSize", [](WindowChoices& c) { c.TabSize = 20; }, "prog.asm /c+ /y- /e+ /l+ /x- /o- /t20 "},
      {"Extra", [](WindowChoices& c) { c.ExtraOptions = "/dDEBUG=1 /q"; },
       "prog.asm /c+ /y- /e+ /l+ /x- /o- /t8 /dDEBUG=1 /q"},
      {"AllGroups",
       [](WindowChoices& c) {
         // Shows the group options written in the order radix, warning level, hex format, macro
         // expansion, then processor.
         c.Radix = 2;
         c.WarningLevel = 3;
         c.HexOutput = 1;
         c.MacroExpansion = 2;
         c.Processor = "KB123";
       },
       "prog.asm /c+ /y- /e+ /l+ /x- /o- /rDec /w2 /aINHX8M /m- /pKB123 /t8 "},
      // A blank in the name would otherwise split it into tokens that read as options.
      {"SourceWithBlank", [](WindowChoices& c) { c.SourceFile = "/tmp/my dir/prog.asm"; },
       "\"/tmp/my dir/prog.asm\" /c+ /y- /e+ /l+ /x- /o-" + tail},
  };
  for (const OptionStringCase& test : cases) {
    WindowChoices choices;
    choices.SourceFile = "prog.asm";
    test.Change(choices);
    EXPECT_EQ(BuildOptionString(choices), test.Expected) << test.Name;
  }
}

TEST(BuildOptionString, IsCutAt255Characters) {
  WindowChoices choices;
  choices.SourceFile = "prog.asm";
  // The prefix "prog.asm /c+ /y- /e+ /l+ /x- /o- /t8 " is 37 characters, so with 300 x's the
  // string is 337 characters before the cut.
  choices.ExtraOptions = std::string(300, 'x');
  std::string text = BuildOptionString(choices);
  EXPECT_EQ(text.size(), 255u);
  // The first 37 characters are the fixed options, and the x's begin at character 38.
  EXPECT_EQ(text.substr(0, 38), "prog.asm /c+ /y- /e+ /l+ /x- /o- /t8 x");
}

TEST(WindowProcessorNames, DefaultThenListedRowsInTableOrder) {
  std::vector<std::string> names = WindowProcessorNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "Default");
  std::vector<std::string> expected;
  // The expected list is built from the table independently of WindowProcessorNames.
  size_t unlisted = 0;
  for (const ProcessorEntry& row : ProcessorTable()) {
    if (row.listed)
      expected.emplace_back(row.name);
    else
      ++unlisted;
  }
  // At least one unlisted row must exist, or the filter would go untested.
  EXPECT_GT(unlisted, 0u);
  EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()), expected);
  EXPECT_EQ(std::count(names.begin(), names.end(), "KM310"), 0) << "KM310 is not offered";
}

TEST(ChooseProcessor, TypedTexts) {
  const std::vector<std::string> items = WindowProcessorNames();
  // The index of KB120 in the list; the ASSERT stops the test if KB120 is not offered.
  const int kb120 = int(std::find(items.begin(), items.end(), "KB120") - items.begin());
  ASSERT_LT(size_t(kb120), items.size());
  struct Case {
    std::string Text;
    int Selected;
    int Item;
    bool Illegal;
  } cases[] = {
      {"default", -1, 0, false},   {"DEFAULT", -1, 0, false}, {"Default", 0, 0, false},
      {"kb120", -1, kb120, false}, {"Kb120", 3, kb120, false}, {"KB120", kb120, kb120, false},
      {"km310", -1, 0, true},      {"", -1, 0, true},         {"KB12", -1, 0, true},
  };
  // "Kb120" with item 3 selected does not match that item's text, so the search runs. "km310" is
  // unlisted, "" matches nothing, and "KB12" is only a prefix, so these three are illegal.
  for (const Case& c : cases) {
    ProcessorChoice choice = ChooseProcessor(items, c.Selected, c.Text);
    EXPECT_EQ(choice.Item, c.Item) << c.Text;
    EXPECT_EQ(choice.Illegal, c.Illegal) << c.Text;
  }
}

TEST(OutcomeOf, TextsAndColours) {
  struct Case {
    int Result;
    bool UserAbort;
    const char* Text;
    OutcomeColour Colour;
  } cases[] = {
      {0, false, "Assembly Successful.", OutcomeColour::Lime},
      {3, false, "Errors Found.", OutcomeColour::Red},
      {-1, false, "Assembler Error.", OutcomeColour::Red},
      {-4, false, "Assembler Error.", OutcomeColour::Red},
      {-1, true, "User Abort.", OutcomeColour::Red},
      {0, true, "User Abort.", OutcomeColour::Red},
  };
  // Any negative result is an assembler error and any positive one means errors were found; an
  // abort outranks both, even with result 0.
  for (const Case& c : cases) {
    Outcome outcome = OutcomeOf(c.Result, c.UserAbort);
    EXPECT_EQ(outcome.Text, c.Text) << c.Result;
    EXPECT_EQ(outcome.Colour, c.Colour) << c.Result;
  }
}

// Cancel pressed while the assembly runs: the pump after a statement is where the
// window delivers the click.
class CancelTest : public ::testing::Test {
 protected:
  // Clears the sink so its lambdas, which capture the test's locals, are not called after the
  // test.
  void TearDown() override { platform::setProgressSink({}); }
  testkit::TempDir fDir;
};

TEST_F(CancelTest, StopsTheRunAndDiscardsItsOutputs) {
  std::string source = "        processor mid14\n";
  // About 2000 statements per pass, so pump 10 falls in pass 1 and pump 2500 in pass 2.
  for (int i = 0; i < 2000; ++i) source += "        nop\n";
  source += "        end\n";
  testkit::writeFile(fDir.file("big.asm"), source);
  for (int cancelAt : {10, 2500}) {  // in pass 1, in pass 2
    int pumps = 0;
    std::vector<platform::ProgressCounts> counts;
    platform::ProgressSink sink;
    // This sink has no 32-statement divisor, so every statement calls it once.
    sink.pumpMessages = [&] {
      // The abort is requested on exactly the cancelAt-th pump.
      if (++pumps == cancelAt) RequestUserAbort();
    };
    sink.showCounts = [&](const platform::ProgressCounts& c) { counts.push_back(c); };
    platform::setProgressSink(sink);
    WindowChoices choices;
    choices.SourceFile = fDir.file("big.asm");
    int result = AssembleGuarded(BuildOptionString(choices), choices.SourceFile);
    EXPECT_LT(result, 0) << cancelAt;
    // The count stays at cancelAt, which shows the run stopped before its next statement.
    EXPECT_EQ(pumps, cancelAt) << "no statement runs after Cancel";
    EXPECT_EQ(brevik::Run.ExitStatus, 1);
    EXPECT_EQ(OutcomeOf(result, brevik::Run.UserAbort).Text, "User Abort.");
    EXPECT_FALSE(testkit::exists(fDir.file("big.HEX")));
    EXPECT_FALSE(testkit::exists(fDir.file("big.COD")));
    // No counts are shown for an aborted run.
    EXPECT_TRUE(counts.empty()) << "an aborted run builds no files";
  }
}

TEST_F(CancelTest, CountsOfACompleteRun) {
  testkit::writeFile(fDir.file("w.asm"),
                     "        processor mid14\n        movwf 0x85\n        nop\n        end\n");
  std::vector<platform::ProgressCounts> counts;
  platform::ProgressSink sink;
  sink.showCounts = [&](const platform::ProgressCounts& c) { counts.push_back(c); };
  platform::setProgressSink(sink);
  WindowChoices choices;
  choices.SourceFile = fDir.file("w.asm");
  EXPECT_EQ(AssembleGuarded(BuildOptionString(choices), choices.SourceFile), 0);
  EXPECT_FALSE(brevik::Run.UserAbort);
  // Without a pump sink the counts are shown exactly once, at the end of the run.
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].errors, 0);
  EXPECT_EQ(counts[0].lines, 4);
  EXPECT_EQ(counts[0].messagesReported, 1);  // bank warning message of movwf 0x85
  EXPECT_TRUE(testkit::exists(fDir.file("w.HEX")));
}

// What the window assembles is what the command line assembles with the same options.
TEST_F(CancelTest, WindowRunMatchesTheCommandLine) {
  // A fixed SOURCE_DATE_EPOCH and time zone make any time stamp in the outputs the same in both
  // runs.
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  setenv("TZ", "UTC", 1);
  const std::string source =
      "        list\ncount   equ 12\n        org 0\nstart   movlw count\n"
      "        movwf 0x20\n        goto start\n        end\n";
  testkit::writeFile(fDir.file("prog.asm"), source);
  WindowChoices choices;
  choices.SourceFile = fDir.file("prog.asm");
  choices.Radix = 2;
  choices.HexOutput = 1;
  choices.CrossReferenceFile = true;
  choices.Processor = "KM313";
  choices.TabSize = 4;
  choices.ExtraOptions = "/dLEVEL=3";
  ASSERT_EQ(AssembleGuarded(BuildOptionString(choices), choices.SourceFile), 0);
  const char* outputs[] = {"prog.HEX", "prog.LST", "prog.ERR", "prog.XRF", "prog.COD"};
  std::map<std::string, std::string> fromWindow;
  for (const char* name : outputs) {
    ASSERT_TRUE(testkit::exists(fDir.file(name))) << name;
    fromWindow[name] = testkit::readFile(fDir.file(name));
    // The window's outputs are removed so that the files compared next come only from the
    // command-line run.
    std::remove(fDir.file(name).c_str());
  }
  // These arguments are what BuildOptionString gives for the choices above; the macro and warning
  // groups stay at their defaults and add nothing. The run happens in the test folder so the plain
  // name "prog.asm" resolves there.
  testkit::RunResult cli = testkit::run(
      testkit::toolPath("brevikwin"),
      {"prog.asm", "/c+", "/y-", "/e+", "/l+", "/x+", "/o-", "/rDec", "/aINHX8M", "/pKM313", "/t4",
       "/dLEVEL=3"},
      fDir.path());
  ASSERT_EQ(cli.status, 0) << cli.out;
  for (const char* name : outputs) {
    EXPECT_EQ(testkit::readFile(fDir.file(name)), fromWindow[name]) << name;
  }
}

}  // namespace
}  // namespace brevik
