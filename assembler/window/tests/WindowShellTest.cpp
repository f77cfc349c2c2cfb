// The window shell played by a person, headless: the main window with its
// settings, Assemble and its outcome in the progress window, Cancel, the
// processor field, Help, and the end of the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "assembler/NewTypes.h"
#include "assembler/window/Shell.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

using namespace platform::ui;
using platform::ui::headless::FormDriver;

// A headless window system whose event pump runs what the user does while the
// assembly works.
class PumpingUi : public headless::HeadlessUi {
 public:
  // Each pump adds one to pumps before it calls onPump, so the first call sees 1. Tests use this
  // count to act at a chosen point in the assembly.
  void processPendingEvents() override {
    ++pumps;
    if (onPump) onPump();
  }
  std::function<void()> onPump;
  int pumps = 0;
};

// Assembles cleanly: the goto's target is its own label. In OutcomesOfARun this is the case that
// writes prog.HEX.
const char kGoodSource[] = "        processor mid14\n        org 0\nstart   goto start\n        end\n";
// The goto names a label that is never defined. The run ends with "Errors Found." and status 1.
const char kBadSource[] = "        processor mid14\n        goto nowhere\n        end\n";

// Long enough for the window to look in several times while it is assembled.
std::string LongSource(const char* firstStatement) {
  // The processor line, the given statement, 300 nops and end make 303 lines.
  // CountsAndFileDuringTheRun expects that count.
  std::string text = "        processor mid14\n" + std::string(firstStatement) + "\n";
  for (int i = 0; i < 300; ++i) text += "        nop\n";
  return text + "        end\n";
}

class WindowShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Setting SOURCE_DATE_EPOCH and TZ=UTC fixes any date the run reads from the environment, so
    // each test run sees the same time.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    setenv("TZ", "UTC", 1);
  }
  // The path lies inside the test's temporary directory, so each test starts with no settings file
  // unless it writes one first.
  std::string SettingsPath() const { return fDir.file("config/korvid/KORVID.INI"); }
  WindowShell& Open() {
    // The shell reads the settings file when it is built. A test that wants saved settings must
    // write them before calling Open.
    fShell = std::make_unique<WindowShell>(fUi, SettingsPath());
    fShell->Main().form().show(true);
    return *fShell;
  }
  Form& Main() { return fShell->Main().form(); }
  Form& Progress() { return fShell->Progress().form(); }
  std::string Source(const char* name, const std::string& text) {
    testkit::writeFile(fDir.file(name), text);
    return fDir.file(name);
  }
  // Types the source name and presses Assemble.
  void Assemble(const std::string& source) {
    // Assemble returns only after the whole run has ended, so callers check the outcome straight
    // after it.
    FormDriver user(Main());
    user.type(IdSourceFile, source);
    user.click(IdAssemble);
  }

  testkit::TempDir fDir;
  PumpingUi fUi;
  std::unique_ptr<WindowShell> fShell;
};

TEST_F(WindowShellTest, OpensWithTheDefaultsWhenThereAreNoSettings) {
  Open();
  EXPECT_EQ(Main().title(), "Brevik v5.01 - Varo Microsystems");
  EXPECT_EQ(Main().text(IdSourceFile), "");
  // All four radio groups start at their first choice, index 0.
  for (int group : {IdDefaultRadix, IdWarningLevel, IdHexOutput, IdMacroExpansion})
    EXPECT_EQ(Main().selection(group), 0) << group;
  EXPECT_TRUE(Main().isChecked(IdErrorFile));
  EXPECT_TRUE(Main().isChecked(IdListFile));
  EXPECT_FALSE(Main().isChecked(IdCrossReferenceFile));
  EXPECT_FALSE(Main().isChecked(IdObjectFile));
  EXPECT_TRUE(Main().isChecked(IdCaseSensitive));
  EXPECT_FALSE(Main().isChecked(IdEnhancedMode));
  EXPECT_TRUE(Main().isChecked(IdSaveSettings));
  EXPECT_EQ(Main().text(IdProcessor), "Default");
  EXPECT_EQ(Main().value(IdTabSize), 8);
  EXPECT_EQ(Main().itemCount(IdProcessor), int(WindowProcessorNames().size()));
  EXPECT_EQ(Main().itemText(IdProcessor, 0), "Default");
  EXPECT_EQ(Main().textColour(IdHexOutput), colours::black);
  EXPECT_FALSE(Progress().isShown());
  FormDriver user(Main());
  // Resting the pointer on a control puts its hint in the help message line.
  user.hover(IdObjectFile);
  EXPECT_EQ(Main().text(IdHelpMessage), "Generate object file (for Tolvane).");
}

TEST_F(WindowShellTest, OpensWithTheSettingsOfTheFile) {
  testkit::writeFile(fDir.file("placeholder"), "");
  WindowSettings saved;
  saved.Choices.SourceFile = "/src/x.asm";
  saved.Choices.Radix = 2;
  saved.Choices.ObjectFile = true;
  saved.Choices.Processor = "KB120";
  saved.Choices.TabSize = 5;
  saved.Choices.ExtraOptions = "/q";
  saved.Top = 40;
  saved.Left = 60;
  std::string error;
  ASSERT_TRUE(WriteSettings(SettingsPath(), saved, error)) << error;
  Open();
  EXPECT_EQ(Main().text(IdSourceFile), "/src/x.asm");
  EXPECT_EQ(Main().selection(IdDefaultRadix), 2);
  EXPECT_TRUE(Main().isChecked(IdObjectFile));
  EXPECT_EQ(Main().textColour(IdHexOutput), colours::grey);
  EXPECT_EQ(Main().text(IdProcessor), "KB120");
  EXPECT_EQ(Main().value(IdTabSize), 5);
  EXPECT_EQ(Main().text(IdExtraOptions), "/q");
  // The point is x then y: Left 60 becomes x and Top 40 becomes y.
  EXPECT_EQ(Main().position(), (Point{60, 40}));
  EXPECT_EQ(fShell->Main().Choices().Processor, "KB120");
}

TEST_F(WindowShellTest, AnEmptySourceNameAssemblesNothing) {
  Open();
  FormDriver(Main()).click(IdAssemble);
  // An empty name gives exactly one error box and no progress window. The shell stays open, so the
  // user can type a name and try again.
  ASSERT_EQ(fUi.script().boxes().size(), 1u);
  EXPECT_EQ(fUi.script().boxes()[0].decl.text, "Must select file a name.");
  EXPECT_EQ(fUi.script().boxes()[0].decl.icon, BoxIcon::Error);
  EXPECT_TRUE(Main().isShown());
  EXPECT_FALSE(Progress().isShown());
  EXPECT_FALSE(fShell->Finished());
}

struct OutcomeCase {
  const char* Name;
  std::string Source;
  // Text typed into the extra options field. "/z" gives the assembler error case.
  const char* Extra;
  int CancelAtPump;  // 0: no Cancel
  const char* Outcome;
  Colour Bar;
  const char* Box;  // the message box the run shows, "" for none
  int Status;
};

TEST_F(WindowShellTest, OutcomesOfARun) {
  // A Source of "" stands for a path that was never written. UserAbort clicks Cancel on the third
  // pump.
  const OutcomeCase cases[] = {
      {"Success", kGoodSource, "", 0, "Assembly Successful.", colours::lime, "", 0},
      {"Errors", kBadSource, "", 0, "Errors Found.", colours::red, "", 1},
      {"AssemblerError", kGoodSource, "/z", 0, "Assembler Error.", colours::red,
       "Error in parameter \"/z\".", 1},
      {"MissingSource", "", "", 0, "Assembler Error.", colours::red, "DOS Error: File not found.", 1},
      {"UserAbort", LongSource("        nop"), "", 3, "User Abort.", colours::red, "", 1},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case builds its own window system and shell, so box records, the pump count and the
    // quit code never carry from one case to the next.
    PumpingUi ui;
    WindowShell shell(ui, SettingsPath());
    Form& main = shell.Main().form();
    Form& progress = shell.Progress().form();
    main.show(true);
    ui.onPump = [&] {
      // Because pumps is already 1 at the first call, CancelAtPump 0 never matches, and those
      // cases run to the end.
      if (ui.pumps == c.CancelAtPump) FormDriver(progress).click(IdCancel);
    };
    std::string source = c.Source.empty() ? fDir.file("missing.asm") : Source("prog.asm", c.Source);
    FormDriver user(main);
    user.type(IdExtraOptions, c.Extra);
    user.type(IdSourceFile, source);
    user.click(IdAssemble);

    // Whatever the outcome, the main window is hidden and the bar reads 100. OK and Help replace
    // Cancel, and the focus moves to OK.
    EXPECT_FALSE(main.isShown());
    EXPECT_TRUE(progress.isShown());
    EXPECT_EQ(progress.text(IdCurrentOperation), c.Outcome);
    EXPECT_EQ(progress.value(IdProgressBar), 100);
    EXPECT_FALSE(progress.isVisible(IdCancel));
    EXPECT_TRUE(progress.isVisible(IdProgressOK));
    EXPECT_TRUE(progress.isVisible(IdProgressHelp));
    EXPECT_EQ(progress.focusedControl(), IdProgressOK);
    if (*c.Box) {
      ASSERT_EQ(ui.script().boxes().size(), 1u);
      EXPECT_EQ(ui.script().boxes()[0].decl.text, c.Box);
      // The box belongs to the progress window, not the hidden main window.
      EXPECT_EQ(ui.script().boxes()[0].ownerTitle, progress.title());
    } else {
      EXPECT_TRUE(ui.script().boxes().empty());
    }
    EXPECT_EQ(testkit::exists(fDir.file("prog.HEX")), c.Status == 0);
    EXPECT_FALSE(shell.Finished());
    // The shell finishes only when OK is pressed, and it quits with the case's status.
    FormDriver(progress).click(IdProgressOK);
    EXPECT_TRUE(shell.Finished());
    EXPECT_EQ(ui.quitCode(), c.Status);
    std::remove(fDir.file("prog.HEX").c_str());
  }
}

// A source path over 62 characters ends the program at once, with status 1.
TEST_F(WindowShellTest, ATooLongSourcePathEndsTheProgram) {
  Open();
  // 1 + 70 + 4 = 75 characters, which is over the 62 allowed.
  Assemble("/" + std::string(70, 'x') + ".asm");
  ASSERT_EQ(fUi.script().boxes().size(), 1u);
  EXPECT_EQ(fUi.script().boxes()[0].decl.text, "Source file path may not exceed 62 characters");
  EXPECT_TRUE(fShell->Finished());
  EXPECT_EQ(fUi.quitCode(), 1);
  EXPECT_FALSE(testkit::exists(SettingsPath())) << "nothing is saved on the way out";
}

TEST_F(WindowShellTest, CountsAndFileDuringTheRun) {
  Open();
  std::string source = Source("count.asm", LongSource("        goto nowhere"));
  std::vector<std::string> errorsSeen;
  // The error count is recorded at every pump, to check that it updates while the run is still
  // going.
  fUi.onPump = [&] { errorsSeen.push_back(Progress().text(IdNumErrors)); };
  Assemble(source);
  EXPECT_EQ(Progress().text(IdCurrentOperation), "Errors Found.");
  // Only the file name is shown, in upper case, not the full path.
  EXPECT_EQ(Progress().text(IdCurrentFile), "COUNT.ASM");
  EXPECT_EQ(Progress().text(IdNumErrors), "1");
  EXPECT_EQ(Progress().text(IdNumLines), "303");
  ASSERT_FALSE(errorsSeen.empty());
  EXPECT_EQ(errorsSeen.back(), "1") << "the count shows while the run goes on";
}

TEST_F(WindowShellTest, ClosingTheProgressWindowWhileAssemblingCancels) {
  Open();
  std::string source = Source("prog.asm", LongSource("        nop"));
  fUi.onPump = [&] {
    if (fUi.pumps == 2) {
      // Closing while assembling is refused: it returns false and acts as Cancel, which gives
      // "User Abort." below.
      EXPECT_FALSE(FormDriver(Progress()).closeByUser());
    }
  };
  Assemble(source);
  EXPECT_EQ(Progress().text(IdCurrentOperation), "User Abort.");
  EXPECT_FALSE(fShell->Finished());
  // Once the run has ended, closing is accepted. It finishes the shell with status 1, the same as
  // pressing OK.
  EXPECT_TRUE(FormDriver(Progress()).closeByUser());
  EXPECT_TRUE(fShell->Finished());
  EXPECT_EQ(fUi.quitCode(), 1);
}

TEST_F(WindowShellTest, QuietRunEndsHalfASecondAfterTheOutcome) {
  Open();
  std::string source = Source("prog.asm", kGoodSource);
  // With /q there is no OK button. The shell ends by itself on the headless clock: not at 499 ms,
  // but at 500.
  FormDriver(Main()).type(IdExtraOptions, "/q");
  Assemble(source);
  EXPECT_EQ(Progress().text(IdCurrentOperation), "Assembly Successful.");
  EXPECT_FALSE(Progress().isVisible(IdProgressOK));
  fUi.clock().advance(499);
  EXPECT_FALSE(fShell->Finished());
  fUi.clock().advance(1);
  EXPECT_TRUE(fShell->Finished());
  EXPECT_EQ(fUi.quitCode(), 0);
}

TEST_F(WindowShellTest, ProcessorFieldTakesOnlyListedNames) {
  Open();
  FormDriver user(Main());
  struct Case {
    const char* Typed;
    const char* Shown;
    bool Box;
  } cases[] = {{"default", "Default", false}, {"kb120", "KB120", false},
               {"km310", "Default", true},    {"DEFAULT", "Default", false}};
  for (const Case& c : cases) {
    // Clearing the records makes the box count below apply to this case alone.
    fUi.script().clearRecords();
    user.type(IdProcessor, c.Typed);
    // Checking the typed name happens when the focus leaves the field.
    user.focus(IdExtraOptions);
    EXPECT_EQ(Main().text(IdProcessor), c.Shown) << c.Typed;
    EXPECT_EQ(Main().itemText(IdProcessor, Main().selection(IdProcessor)), c.Shown) << c.Typed;
    ASSERT_EQ(fUi.script().boxes().size(), c.Box ? 1u : 0u) << c.Typed;
    if (c.Box) {
      EXPECT_EQ(fUi.script().boxes()[0].decl.text, "Illegal processor.  Select a processor from the list.");
    }
  }
}

TEST_F(WindowShellTest, ExitSavesTheSettingsWhenAsked) {
  Open();
  FormDriver user(Main());
  user.type(IdSourceFile, "/src/prog.asm");
  // This picks the fourth hex output choice, which is saved as 3.
  user.clickItem(IdHexOutput, 3);
  user.click(IdObjectFile);
  EXPECT_EQ(Main().textColour(IdHexOutput), colours::grey);
  user.click(IdExit);
  EXPECT_TRUE(fShell->Finished());
  EXPECT_EQ(fUi.quitCode(), 0);
  WindowSettings back = ReadSettings(SettingsPath());
  EXPECT_EQ(back.Choices.SourceFile, "/src/prog.asm");
  EXPECT_EQ(back.Choices.HexOutput, 3);
  EXPECT_TRUE(back.Choices.ObjectFile);
  // The window's position is saved too, as Left and Top.
  EXPECT_EQ(back.Left, Main().position().x);
}

TEST_F(WindowShellTest, ClosingWithoutSaveSettingsWritesNothing) {
  Open();
  FormDriver user(Main());
  // Save Settings starts checked, so this click turns it off.
  user.click(IdSaveSettings);
  EXPECT_TRUE(user.closeByUser());
  EXPECT_TRUE(fShell->Finished());
  EXPECT_FALSE(testkit::exists(SettingsPath()));
}

TEST_F(WindowShellTest, BrowseFillsTheSourceName) {
  Open();
  fUi.script().answerFile("/work/prog.asm");
  FormDriver(Main()).click(IdBrowse);
  ASSERT_EQ(fUi.script().fileDialogs().size(), 1u);
  const FileDialogSpec& dialog = fUi.script().fileDialogs()[0].decl;
  ASSERT_EQ(dialog.filters.size(), 2u);
  EXPECT_EQ(dialog.filters[0].label, "Assembly Source (*.asm)");
  EXPECT_EQ(dialog.filters[1].patterns, "*.*");
  EXPECT_EQ(Main().text(IdSourceFile), "/work/prog.asm");
  fUi.script().answerFile(std::nullopt);
  FormDriver(Main()).click(IdBrowse);
  EXPECT_EQ(Main().text(IdSourceFile), "/work/prog.asm");
}

TEST_F(WindowShellTest, HelpPagesAndAbout) {
  Open();
  Form& help = fShell->Help().form();
  ASSERT_EQ(help.itemCount(IdTabSet), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(help.itemText(IdTabSet, i), kHelpPageNames[size_t(i)]);
    EXPECT_FALSE(fShell->Help().PageText(i).empty());
  }
  EXPECT_EQ(help.itemText(IdTabSet, 6), "FAQ");
  int aboutShown = 0;
  // Modal handlers are used in the order they were queued. This one drives Help, and the next
  // drives the About box that Help opens.
  fUi.script().onModal([&](FormDriver& user) {
    user.selectTab(IdTabSet, 2);
    user.click(IdAbout);
    user.click(IdHelpOK);
  });
  fUi.script().onModal([&](FormDriver& user) {
    ++aboutShown;
    EXPECT_EQ(user.form().title(), " About Brevik");
    EXPECT_EQ(user.form().text(IdProduct), "Brevik for Windows 9x");
    EXPECT_EQ(user.form().text(IdVersion), "Version 5.01");
    user.click(IdAboutOK);
  });
  FormDriver(Main()).click(IdHelp);
  EXPECT_EQ(aboutShown, 1);
  // The help window keeps the tab chosen before it closed.
  EXPECT_EQ(fShell->Help().CurrentPage(), 2);
  // From the progress window, help opens on its FAQ page.
  Assemble(Source("prog.asm", kGoodSource));
  int pageShown = -1;
  fUi.script().onModal([&](FormDriver& user) {
    pageShown = user.form().selection(IdTabSet);
    user.click(IdHelpOK);
  });
  FormDriver(Progress()).click(IdProgressHelp);
  EXPECT_EQ(pageShown, kFaqPage);
  // Every queued modal handler and file answer has been used.
  EXPECT_TRUE(fUi.script().drained());
}

}  // namespace
}  // namespace brevik
