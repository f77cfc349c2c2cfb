// The controller in stimhost's frame driven with real input through the X
// server: rows typed into its grid, fired with the mouse, and the scenario
// saved through the button and the file dialog.
#include <gtest/gtest.h>

#include "platform/ui/tests/RealInput.h"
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
  in.whenWindowOpens("Save As", pwx::windowtest::fileDialogSteps(scenario, true));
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

}  // namespace
