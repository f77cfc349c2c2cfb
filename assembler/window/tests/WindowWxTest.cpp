// brevikwin's windows in a real window system, under a private X server: the
// main window opens (a screenshot is written), Assemble writes the outputs and
// shows the outcome, and Cancel pressed during a long assembly stops it.
#include <gtest/gtest.h>

#include <wx/combo.h>
#include <wx/uiaction.h>
#include <wx/vlbox.h>
#include <wx/wx.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assembler/NewTypes.h"
#include "assembler/window/Settings.h"
#include "assembler/window/Shell.h"
#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxForm.h"
#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxUi.h"
#include "tests/support/TestKit.h"

namespace brevik {
namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::shotPath;
using platform::ui::Form;

// The real event pump, with a look-in for the test after each statement.
class PumpingWxUi : public pwx::WxUi {
 public:
  void processPendingEvents() override {
    ++pumps;
    if (onPump) onPump();
    pwx::WxUi::processPendingEvents();
  }
  std::function<void()> onPump;
  int pumps = 0;
};

// A button click as the toolkit delivers it from the user.
void QueueClick(Form& form, int id) {
  wxWindow* button = pwx::wxForm(form).controlWindow(id);
  auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
  click->SetEventObject(button);
  button->GetEventHandler()->QueueEvent(click);
}

class WindowWxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    setenv("TZ", "UTC", 1);
    fUi = std::make_unique<PumpingWxUi>();
    platform::ui::setCurrent(fUi.get());
    WindowLook look{testkit::sourcePath("assembler/window/data/brevik-logo.png")};
    fShell = std::make_unique<WindowShell>(*fUi, fDir.file("config/korvid/KORVID.INI"), look);
    fShell->Main().form().show(true);
    pwx::settle();
  }
  void TearDown() override {
    fShell.reset();
    platform::ui::setCurrent(nullptr);
    fUi.reset();
  }
  Form& Main() { return fShell->Main().form(); }
  Form& Progress() { return fShell->Progress().form(); }

  testkit::TempDir fDir;
  std::unique_ptr<PumpingWxUi> fUi;
  std::unique_ptr<WindowShell> fShell;
};

// The processor list drops down nine rows, clicked open as a person does.
TEST_F(WindowWxTest, ProcessorListDropsDownNineRows) {
  auto* combo = wxDynamicCast(pwx::wxForm(Main()).controlWindow(IdProcessor), wxComboCtrl);
  ASSERT_NE(combo, nullptr);
  platform::ui::Rect screen = Main().screenRect(), r = Main().controlRect(IdProcessor);
  wxUIActionSimulator user;
  user.MouseMove(screen.x + r.x + r.w - 8, screen.y + r.y + r.h / 2);  // the drop button
  pwx::settle();
  user.MouseClick();
  pwx::settle();
  ASSERT_TRUE(combo->IsPopupShown()) << "the click did not drop the list down";
  auto* list = wxDynamicCast(combo->GetPopupControl()->GetControl(), wxVListBox);
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->GetItemCount(), 9u);
  const int row = list->GetItemRect(0).height;
  ASSERT_GT(row, 0);
  EXPECT_EQ(list->GetClientSize().y / row, 9) << "list " << list->GetClientSize().y << " pixels, rows " << row;
  combo->Dismiss();
}

TEST_F(WindowWxTest, MainWindowOpens) {
  EXPECT_TRUE(Main().isShown());
  EXPECT_EQ(Main().title(), "Brevik v5.01 - Varo Microsystems");
  EXPECT_EQ(Main().text(IdProcessor), "Default");
  EXPECT_EQ(Main().value(IdTabSize), 8);
  EXPECT_TRUE(Main().isChecked(IdSaveSettings));
  EXPECT_EQ(Main().itemCount(IdProcessor), int(WindowProcessorNames().size()));
  EXPECT_TRUE(pwx::saveScreenshot(Main(), shotPath("brevikwin-main.png")));
}

// Runs `step` once `ready` holds, from the event loop (a modal dialog's too).
void WhenReady(std::function<bool()> ready, std::function<void()> step) {
  wxTheApp->CallAfter([ready, step] {
    if (ready())
      step();
    else
      WhenReady(ready, step);
  });
}

TEST_F(WindowWxTest, HelpAndAboutOpen) {
  Form& help = fShell->Help().form();
  bool helpShot = false;
  WhenReady([&] { return help.isShown(); }, [&] {
    helpShot = pwx::saveScreenshot(help, shotPath("brevikwin-help.png"));
    QueueClick(help, IdHelpOK);
  });
  fShell->Help().ShowModal(kFaqPage);
  EXPECT_TRUE(helpShot);
  EXPECT_EQ(fShell->Help().CurrentPage(), kFaqPage);
  EXPECT_FALSE(help.isShown());

  Form& about = fShell->About().form();
  bool aboutShot = false;
  WhenReady([&] { return about.isShown(); }, [&] {
    aboutShot = pwx::saveScreenshot(about, shotPath("brevikwin-about.png"));
    QueueClick(about, IdAboutOK);
  });
  fShell->About().ShowModal();
  EXPECT_TRUE(aboutShot);
  EXPECT_FALSE(about.isShown());
}

// Return typed right after the Space that opens the help window is the help
// window's, even while that window has not yet got the keyboard: it closes it,
// and never presses the main window's Help button a second time (the toolkit
// asserted, which fails the test).
TEST_F(WindowWxTest, KeysTypedAheadGoToTheWindowTheyOpened) {
  pwx::windowtest::RealInput in;
  for (int i = 0; i < 40 && Main().focusedControl() != IdHelp; ++i) in.key(WXK_TAB);
  ASSERT_EQ(Main().focusedControl(), IdHelp);
  Form& help = fShell->Help().form();
  bool helpOpened = false;
  WhenReady([&] { return help.isShown(); }, [&] { helpOpened = true; });
  in.atOnce([](pwx::windowtest::RealInput& keys) {
    keys.key(WXK_SPACE);
    keys.key(WXK_RETURN);
  });
  EXPECT_TRUE(in.waitUntil([&] { return helpOpened && !help.isShown(); })) << "the help window stayed open";
  EXPECT_TRUE(Main().isShown());
}

// The program ending while the processor list is dropped down (on a bare
// server the list stays down under a message box, and Escape then reaches
// Exit) closes the list before the box goes: the toolkit measured the list's
// rows on a box already half destroyed and asserted, which fails the test.
TEST_F(WindowWxTest, TheProgramEndsQuietlyWithTheListDroppedDown) {
  auto* combo = wxDynamicCast(pwx::wxForm(Main()).controlWindow(IdProcessor), wxComboCtrl);
  ASSERT_NE(combo, nullptr);
  pwx::windowtest::RealInput in;
  const platform::ui::Rect screen = Main().screenRect(), r = Main().controlRect(IdProcessor);
  in.clickAt({screen.x + r.x + r.w - 8, screen.y + r.y + r.h / 2});  // the drop button
  ASSERT_TRUE(in.waitUntil([&] { return combo->IsPopupShown(); })) << "the click did not drop the list down";
  fShell.reset();
  pwx::settle();
}

TEST_F(WindowWxTest, AssembleWritesTheOutputs) {
  testkit::writeFile(fDir.file("small.asm"),
                     "        processor mid14\n        org 0\nstart   goto start\n        end\n");
  Main().setText(IdSourceFile, fDir.file("small.asm"));
  Main().setChecked(IdCrossReferenceFile, true);
  QueueClick(Main(), IdAssemble);
  pwx::settle();
  EXPECT_EQ(Progress().text(IdCurrentOperation), "Assembly Successful.");
  EXPECT_EQ(Progress().text(IdNumLines), "4");
  for (const char* name : {"small.HEX", "small.COD", "small.LST", "small.ERR", "small.XRF"})
    EXPECT_TRUE(testkit::exists(fDir.file(name))) << name;
  EXPECT_FALSE(Main().isShown());
  EXPECT_TRUE(Progress().isVisible(IdProgressOK));
  EXPECT_TRUE(pwx::saveScreenshot(Progress(), shotPath("brevikwin-progress.png")));
  QueueClick(Progress(), IdProgressOK);
  pwx::settle();
  EXPECT_TRUE(fShell->Finished());
}

TEST_F(WindowWxTest, CancelStopsALongAssembly) {
  std::string source = "        processor mid14\n";
  for (int i = 0; i < 20000; ++i) source += "        nop\n";
  source += "        end\n";
  testkit::writeFile(fDir.file("large.asm"), source);
  Main().setText(IdSourceFile, fDir.file("large.asm"));
  std::string countsSeen;
  fUi->onPump = [&] {
    if (fUi->pumps == 300) {  // in pass 1, with about 10,000 statements done
      countsSeen = Progress().text(IdNumLines);
      QueueClick(Progress(), IdCancel);
    }
  };
  QueueClick(Main(), IdAssemble);
  pwx::settle();
  EXPECT_EQ(Progress().text(IdCurrentOperation), "User Abort.");
  EXPECT_NE(countsSeen, "0") << "the line count moves while the assembly runs";
  EXPECT_LT(fUi->pumps, 2 * 20002 / 32) << "the assembly stopped early";
  EXPECT_FALSE(testkit::exists(fDir.file("large.HEX")));
  EXPECT_TRUE(pwx::saveScreenshot(Progress(), shotPath("brevikwin-abort.png")));
  QueueClick(Progress(), IdProgressOK);
  pwx::settle();
  EXPECT_TRUE(fShell->Finished());
  EXPECT_EQ(brevik::Run.ExitStatus, 1);
}

// The whole job from the keyboard alone, as a person who never touches the
// mouse does it: Tab to the source box and the path typed, Decimal chosen with
// the arrows, the cross-reference file checked with Space, Alt+A, then Return on
// OK. The window makes what the command line makes of the same choices.
TEST_F(WindowWxTest, TheKeyboardAloneAssembles) {
  const std::string source = "        processor mid14\n        org 0\nstart   movlw 10\n        goto start\n        end\n";
  testkit::writeFile(fDir.file("small.asm"), source);
  pwx::windowtest::RealInput in;
  // Assemble is the active control when the window opens.
  ASSERT_TRUE(in.waitUntil([&] { return Main().focusedControl() == IdAssemble; }));
  // Tab until the focus shows on the control, as a person looks before typing.
  auto tabTo = [&](int id) {
    for (int presses = 0; presses < 40 && Main().focusedControl() != id; ++presses) {
      in.key(WXK_TAB);
      in.waitHandled();
    }
    return Main().focusedControl() == id;
  };
  ASSERT_TRUE(tabTo(IdSourceFile));
  in.type(fDir.file("small.asm"));
  ASSERT_TRUE(in.waitUntil([&] { return Main().text(IdSourceFile) == fDir.file("small.asm"); }));
  ASSERT_TRUE(tabTo(IdDefaultRadix));
  // Down to Octal, one past, then Up back to Decimal.
  in.key(WXK_DOWN);
  in.key(WXK_DOWN);
  in.key(WXK_DOWN);
  ASSERT_TRUE(in.waitUntil([&] { return Main().selection(IdDefaultRadix) == 3; })) << "Octal not chosen";
  in.key(WXK_UP);
  ASSERT_TRUE(in.waitUntil([&] { return Main().selection(IdDefaultRadix) == 2; }))
      << "Decimal not chosen: " << Main().selection(IdDefaultRadix) << " focus " << Main().focusedControl();
  ASSERT_TRUE(tabTo(IdCrossReferenceFile));
  in.key(WXK_SPACE);
  ASSERT_TRUE(in.waitUntil([&] { return Main().isChecked(IdCrossReferenceFile); }));
  in.key('A', wxMOD_ALT);
  ASSERT_TRUE(in.waitUntil([&] { return Progress().text(IdCurrentOperation) == "Assembly Successful."; }, 30000));
  ASSERT_TRUE(in.waitUntil([&] { return Progress().focusedControl() == IdProgressOK; }));
  in.key(WXK_RETURN);
  ASSERT_TRUE(in.waitUntil([&] { return fShell->Finished(); }));

  testkit::TempDir other;
  testkit::writeFile(other.file("small.asm"), source);
  auto r = testkit::run(testkit::toolPath("brevikwin"), {"small.asm", "/rDec", "/x+", "/q"}, other.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(testkit::readFile(fDir.file("small.HEX")), testkit::readFile(other.file("small.HEX")));
  EXPECT_NE(testkit::readFile(fDir.file("small.HEX")).find("0A30"), std::string::npos) << "movlw 10 read as decimal";
  EXPECT_TRUE(testkit::exists(fDir.file("small.XRF")));
}

// Browse from the keyboard at a typist's pace: Alt+B, the path typed into the
// file dialog's name box, Return and Alt+A right behind it assemble that file.
// The box lists its completions, and a pointer resting on the list shows the
// row under it chosen; the Return went to that row, and the dialog stayed.
// Under a window manager only: on a bare server the list closes as soon as
// it opens, the keyboard following the pointer.
TEST_F(WindowWxTest, BrowseAtATypistsPaceOpensTheTypedSourceAndAssembles) {
  const std::string path = fDir.file("small.asm");
  testkit::writeFile(path, "        processor mid14\n        org 0\nstart   goto start\n        end\n");
  testkit::writeFile(fDir.file("other.asm"), "        end\n");
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  pwx::windowtest::RealInput in;
  ASSERT_TRUE(in.waitUntil([&] { return Main().focusedControl() == IdAssemble; }));
  in.whenWindowOpens("Open", [folder, path](pwx::windowtest::RealInput& r, unsigned long window) {
    const pwx::windowtest::TopWindowState dialog = pwx::windowtest::topWindowState(window);
    if (dialog.focusKind != "GtkFileChooserEntry") {
      r.key('L', wxMOD_CONTROL);
      return false;
    }
    if (dialog.entryText != folder) {
      r.key('A', wxMOD_CONTROL);
      r.type(folder);
      return false;
    }
    // Once the folder's completions are listed, the pointer's row.
    if (!pwx::windowtest::chooseCompletion(window, path)) return false;
    std::vector<pwx::windowtest::RealInput::PacedKey> keys;
    for (char c : std::string("small.asm")) keys.push_back({c});
    keys.insert(keys.end(), {{WXK_RETURN}, {'A', wxMOD_ALT}});
    r.chordsAtPace(keys, 100);
    return true;
  });
  in.key('B', wxMOD_ALT);
  EXPECT_TRUE(in.waitUntil(
      [&] { return in.answered() && in.keysSent() && Progress().text(IdCurrentOperation) == "Assembly Successful."; },
      30000))
      << "not assembled; the source box holds \"" << Main().text(IdSourceFile) << "\"";
  EXPECT_EQ(path, Main().text(IdSourceFile));
  EXPECT_TRUE(testkit::exists(fDir.file("small.HEX")));
  ASSERT_TRUE(in.waitUntil([&] { return Progress().focusedControl() == IdProgressOK; }));
  in.key(WXK_RETURN);
  EXPECT_TRUE(in.waitUntil([&] { return fShell->Finished(); }));
}

// The program itself: brevikwin without arguments opens its window with the
// settings of the file, and closing the window saves them again and ends with
// 0; where /proc is not mounted too (the window program's launcher loads its
// code beside the suite's libraries).
TEST(WindowProgram, OpensWithTheSettingsFile) {
  REQUIRE_DISPLAY();
  const std::string noRunWithoutProc = testkit::whyNoRunWithoutProc();
  for (const bool withProc : {true, false}) {
    if (!withProc && !noRunWithoutProc.empty()) continue;
    SCOPED_TRACE(withProc ? "with /proc" : "without /proc");
    testkit::TempDir dir;
    const std::string config = dir.file("program-config");
    WindowSettings settings;
    settings.Choices.SourceFile = dir.file("from-settings.asm");
    settings.Choices.Radix = 3;
    settings.Choices.Processor = "KB120";
    settings.Choices.ExtraOptions = "/dLEVEL=2";
    settings.Top = 30;
    settings.Left = 50;
    std::string error;
    ASSERT_TRUE(WriteSettings(config + "/korvid/KORVID.INI", settings, error)) << error;

    // A bound on the run, so that a window that never closes cannot stall the tests.
    std::vector<std::string> command = {"120", testkit::toolPath("brevikwin")};
    if (!withProc) command = testkit::withoutProcArgs("/usr/bin/timeout", command);
    testkit::RunResult result;
    // The window appears once the program has started; a started program always shows it.
    EXPECT_TRUE(pwx::windowtest::closeProgramWindow(
        [&] {
          result = testkit::run(withProc ? "/usr/bin/timeout" : testkit::withoutProcProgram(), command, dir.path(),
                                {{"XDG_CONFIG_HOME", config}, {"WAYLAND_DISPLAY", ""}});
        },
        "Brevik v5.01 - Varo Microsystems", shotPath(withProc ? "brevikwin-program.png" : "brevikwin-no-proc.png")))
        << "the main window did not open";
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    std::string saved = testkit::readFile(config + "/korvid/KORVID.INI");
    for (const std::string& line :
         {"SourceFile=" + settings.Choices.SourceFile, std::string("Radix=3"), std::string("Processor=KB120"),
          std::string("ExtraOptions=/dLEVEL=2")})
      EXPECT_NE(saved.find(line + "\r\n"), std::string::npos) << line << "\n" << saved;
  }
  if (!noRunWithoutProc.empty()) GTEST_SKIP() << "the run without /proc: " << noRunWithoutProc;
}

}  // namespace
}  // namespace brevik
