// The controller in stimhost's frame driven with real input through the X
// server: rows typed into its grid, fired with the mouse, and the scenario
// saved through the button and the file dialog, or with the project.
#include <gtest/gtest.h>

#include <wx/grid.h>

#include <filesystem>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/host/tests/HostWindowKit.h"

namespace {

namespace pwx = platform::ui::wx;
using pwx::windowtest::RealInput;
using pwx::windowtest::shotPath;
using namespace stimhost;
using namespace ravelin;

using ControllerInput = windowtest::HostWindowTest;

// Text typed into a cell opened by a double click, then Return.
void typeInto(RealInput& in, platform::ui::Form& form, int row, int col, const std::string& text) {
  in.doubleClickCell(form, IdGrid, row, col);
  in.type(text);
  in.key(WXK_RETURN);
}

TEST_F(ControllerInput, TypedRowsAreFiredAndSaved) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
  platform::ui::Form& form = *session->componentForm();
  platform::ui::Grid& g = form.grid(IdGrid);
  RealInput in;

  // A Toggle row: the pin typed whole, the action by its first letters.
  typeInto(in, form, 1, ColName, "RB0");
  EXPECT_EQ("RB0", g.text(1, ColName));
  typeInto(in, form, 1, ColAction, "Tog");
  EXPECT_EQ("Toggle", g.text(1, ColAction));
  // A Pulse row with its width typed over the default.
  typeInto(in, form, 2, ColName, "RB1");
  typeInto(in, form, 2, ColAction, "Pulse H");
  EXPECT_EQ("Pulse High", g.text(2, ColAction));
  typeInto(in, form, 2, ColWidth, "5");
  typeInto(in, form, 2, ColComment, "kick");
  EXPECT_EQ("5", g.text(2, ColWidth));
  EXPECT_EQ("cyc", g.text(2, ColUnits));
  EXPECT_EQ("kick", g.text(2, ColComment));

  // Fire both with the mouse: the host's log shows what each sent.
  platform::ui::Form& frame = session->frame();
  const std::string before = frame.text(FrameLog);
  in.clickCell(form, IdGrid, 1, ColFire);
  in.clickCell(form, IdGrid, 2, ColFire);
  ASSERT_TRUE(in.waitUntil([&] { return frame.text(FrameLog).size() > before.size(); }));
  const std::string log = frame.text(FrameLog).substr(before.size());
  EXPECT_NE(std::string::npos, log.find("RB0")) << log;
  EXPECT_NE(std::string::npos, log.find("RB1")) << log;
  EXPECT_LT(log.find("RB0"), log.find("RB1")) << log;
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-controller.png")));

  // Save Scenario through the button and the Save As dialog.
  testkit::TempDir dir;
  const std::string scenario = dir.file("typed.stc");
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scenario));
  in.clickControl(form, IdSaveButton);
  ASSERT_TRUE(in.waitUntil([&] { return in.answered() && testkit::exists(scenario); }, 15000))
      << "Save Scenario wrote no file";
  in.settle();
  EXPECT_EQ(testkit::readFile(testkit::sourcePath("stimulus/host/tests/data/typed-scenario.stc")),
            testkit::readFile(scenario));

  // Reopened, the scenario shows the rows as typed.
  g.clearData();
  ASSERT_EQ(S_OK, session->mode(ModeOpenFile, scenario));
  EXPECT_EQ("RB0", g.text(1, ColName));
  EXPECT_EQ("Toggle", g.text(1, ColAction));
  EXPECT_EQ("RB1", g.text(2, ColName));
  EXPECT_EQ("Pulse High", g.text(2, ColAction));
  EXPECT_EQ("5", g.text(2, ColWidth));
  EXPECT_EQ("kick", g.text(2, ColComment));
  g.clearData();
  EXPECT_TRUE(session->close());
}

// A row typed into a scenario the project had kept goes into the project's
// save from the host's File menu, beside the row the project held.
TEST_F(ControllerInput, ARowTypedInAReopenedProjectIsSavedWithIt) {
  testkit::TempDir dir;
  const std::string project = dir.file("proj");
  std::filesystem::create_directory(project);
  testkit::writeFile(dir.file("first.txt"), "cell 262 1 1 RB0\npick 262 1 2 Toggle\nsave-project\n");
  const testkit::RunResult first =
      testkit::run(testkit::toolPath("stimhost"), {"--device", "KM535T", "--project", project, "--script", "first.txt",
                                                   "ravelin"},
                   dir.path(), {{"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}});
  ASSERT_EQ(0, first.status) << first.err;
  const std::string stored = project + "/.korvid/Ravelin/Ravelin";
  ASSERT_NE(std::string::npos, testkit::readFile(stored).find("RB0"));

  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller, "KM535T", project));
  platform::ui::Form& form = *session->componentForm();
  platform::ui::Grid& g = form.grid(IdGrid);
  ASSERT_EQ("RB0", g.text(1, ColName));
  RealInput in;
  typeInto(in, form, 2, ColName, "RB1");
  typeInto(in, form, 2, ColAction, "Tog");
  ASSERT_EQ("Toggle", g.text(2, ColAction));

  // File, Save Project: from the frame's log, where the menu's keys reach the frame.
  platform::ui::Form& frame = session->frame();
  in.clickControl(frame, FrameLog);
  in.key('F', wxMOD_ALT);
  in.key('P');
  EXPECT_TRUE(in.waitUntil([&] { return testkit::readFile(stored).find("RB1") != std::string::npos; }, 15000))
      << "the project's save left the typed row out";
  const std::string saved = testkit::readFile(stored);
  EXPECT_NE(std::string::npos, saved.find("Pin\r\nRB0\r\nToggle")) << saved;
  EXPECT_NE(std::string::npos, saved.find("Pin\r\nRB1\r\nToggle")) << saved;
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-controller-project-saved.png")));
  g.clearData();
  EXPECT_TRUE(session->close());
}

// A scenario of `rows` Toggle rows, on RB0 to RB7 in turn.
std::string toggleScenario(int rows) {
  std::string text =
      "## Stimulus Control File: Do not edit!!\r\n## VERSION: 1.0.0.1\r\n## FORMAT:  v1.00.00\r\n"
      "## DEVICE:  KM535T\r\n\r\n## SCLFILE\r\n\r\n\r\n## ASYNCH\r\n";
  for (int r = 1; r <= rows; ++r)
    text += "Pin\r\nRB" + std::to_string(r % 8) + "\r\nToggle\r\n\r\n\r\n-1\r\n--\r\n";
  return text + "&\r\n";
}

// The header row stays where it was while the rows scroll, and the Fire
// column beside them fires the row it shows.
TEST_F(ControllerInput, HeaderStaysWhileTheRowsScroll) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
  platform::ui::Form& form = *session->componentForm();
  platform::ui::Grid& g = form.grid(IdGrid);
  constexpr int kRows = 14;
  testkit::TempDir dir;
  const std::string scenario = dir.file("many.stc");
  testkit::writeFile(scenario, toggleScenario(kRows));
  ASSERT_EQ(S_OK, session->mode(ModeOpenFile, scenario));
  ASSERT_EQ("RB6", g.text(kRows, ColName));
  RealInput in;

  in.clickCell(form, IdGrid, 1, ColName);  // the cursor where it will not touch the header
  in.settle();
  const platform::ui::Rect header = pwx::windowtest::leadingRowsOnScreen(form, IdGrid, g.fixedRows());
  const wxImage shown = pwx::screenPixels(header);
  ASSERT_TRUE(shown.IsOk());

  // The row the grid's edge cuts, clicked, then Down to the last row.
  int cut = -1;
  in.clickAt(pwx::windowtest::cutRowPoint(form, IdGrid, ColName, cut));
  ASSERT_EQ(cut, g.currentRow());
  for (int i = 0; i < 2 * kRows && g.currentRow() < kRows; ++i) in.key(WXK_DOWN);
  ASSERT_EQ(kRows, g.currentRow());
  auto* native = dynamic_cast<wxGrid*>(pwx::wxForm(form).controlWindow(IdGrid));
  ASSERT_NE(native, nullptr);
  ASSERT_GT(native->GetViewStart().y, 0) << "the grid did not scroll";
  // A loaded machine may paint the scrolled grid a moment later: the header
  // gets a deadline to show as before.
  EXPECT_TRUE(in.waitUntil([&] { return pwx::windowtest::samePixels(shown, pwx::screenPixels(header)); }, 3000))
      << "the header row left its place";

  // The last row fired through its button in the frozen Fire column.
  platform::ui::Form& frame = session->frame();
  const std::string logged = frame.text(FrameLog);
  in.clickCell(form, IdGrid, kRows, ColFire);
  ASSERT_TRUE(in.waitUntil([&] { return frame.text(FrameLog).size() > logged.size(); }));
  const std::string log = frame.text(FrameLog).substr(logged.size());
  EXPECT_NE(std::string::npos, log.find("RB6")) << log;
  EXPECT_EQ(std::string::npos, log.find("RB5")) << log;
  EXPECT_TRUE(pwx::saveScreenshot(frame, shotPath("input-controller-scrolled.png")));
  g.clearData();
  EXPECT_TRUE(session->close());
}

// A list cell's editor opened and closed, then the grid scrolled by a press
// on the row its edge cuts: the toolkit has nothing to say about it.
TEST_F(ControllerInput, ScrollingAfterAnEditIsQuiet) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Controller));
  platform::ui::Form& form = *session->componentForm();
  RealInput in;
  testing::internal::CaptureStderr();
  in.doubleClickCell(form, IdGrid, 1, ColName);
  const bool opened = form.grid(IdGrid).isEditing();
  in.key(WXK_ESCAPE);
  int cut = -1;
  in.clickAt(pwx::windowtest::cutRowPoint(form, IdGrid, ColName, cut));
  auto* native = dynamic_cast<wxGrid*>(pwx::wxForm(form).controlWindow(IdGrid));
  in.waitUntil([&] { return native && native->GetViewStart().y > 0; });
  in.waitHandled();
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(opened);
  ASSERT_NE(native, nullptr);
  ASSERT_GT(native->GetViewStart().y, 0) << "the grid did not scroll";
  EXPECT_EQ(std::string::npos, err.find("Gtk-")) << err;
  EXPECT_TRUE(session->close());
}

}  // namespace
