// The texts that stand on an entry's or a combo's line (a label, a radio
// button, a check box) are level with it as the window shows them: their
// boxes' vertical middles agree, though the toolkit draws the fields taller
// than the design's line: the workbook's pages, the host's device line and the
// assembler's options line. Read from the native windows on a real X server.
#include <gtest/gtest.h>
#include <wx/wx.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assembler/window/FormMain.h"
#include "assembler/window/Shell.h"
#include "platform/ui/tests/WxTestKit.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/tests/WindowTestKit.h"
#include "tests/support/TestKit.h"

namespace {

namespace pwx = platform::ui::wx;
using platform::ui::Form;
using pwx::windowtest::shotPath;

// A caption and the field on its line: the caption is the `nth` label showing
// `text` in its form's order or, with no text, the control `captionId`.
struct LineCase {
  const char* text;
  int nth;
  int captionId;
  int fieldId;
};

// The nth label showing `text` under `parent`, depth first (a frame keeps its
// controls on a panel of its own).
wxWindow* label(wxWindow* parent, const std::string& text, int& nth) {
  for (wxWindow* w : parent->GetChildren()) {
    if (dynamic_cast<wxStaticText*>(w) && pwx::str(w->GetLabel()) == text && nth-- == 0) return w;
    if (wxWindow* found = label(w, text, nth)) return found;
  }
  return nullptr;
}

// Twice the middle of a window's box on the screen, so that halves count.
int middle2(wxWindow* w) {
  wxRect r = w->GetScreenRect();
  return 2 * r.y + r.height;
}

// Checks every case of `cases` on `form`; two pixels of difference are allowed.
void expectLevel(Form& form, const std::vector<LineCase>& cases) {
  pwx::WxForm& wf = pwx::wxForm(form);
  for (const LineCase& c : cases) {
    std::string name = c.text ? "label \"" + std::string(c.text) + "\" #" + std::to_string(c.nth)
                              : "control " + std::to_string(c.captionId);
    SCOPED_TRACE(name + " beside field " + std::to_string(c.fieldId));
    int nth = c.nth;
    wxWindow* caption = c.text ? label(wf.window(), c.text, nth) : wf.controlWindow(c.captionId);
    ASSERT_NE(caption, nullptr);
    wxWindow* field = wf.controlWindow(c.fieldId);
    wxRect cr = caption->GetScreenRect(), fr = field->GetScreenRect();
    EXPECT_LE(std::abs(middle2(caption) - middle2(field)), 4)
        << "caption at y " << cr.y << " height " << cr.height << ", field at y " << fr.y << " height " << fr.height;
  }
}

using WorkbookLines = quillet::test::WorkbookWindowTest;

TEST_F(WorkbookLines, CaptionsStandLevelWithTheirFields) {
  using namespace quillet;
  ASSERT_NO_FATAL_FAILURE(startInHostTab("SCL Workbook"));
  fHostForm->show();
  const std::vector<LineCase> clock = {
      {nullptr, 0, IdBeginPc, IdBeginAddress},    {"=", 0, 0, IdBeginAddress},
      {"hex/label", 0, 0, IdBeginAddress},        {nullptr, 0, IdBeginCycle, IdBeginCycles},
      {"=", 1, 0, IdBeginCycles},                 {"dec", 0, 0, IdBeginCycles},
      {"absolute time", 0, 0, IdBeginCycles},     {nullptr, 0, IdBeginPin, IdBeginPinList},
      {"=", 2, 0, IdBeginPinList},                {"is", 0, 0, IdBeginPinList},
      {"is", 0, 0, IdBeginLevel},                 {nullptr, 0, IdEndPc, IdEndAddress},
      {"=", 3, 0, IdEndAddress},                  {"hex/label", 1, 0, IdEndAddress},
      {nullptr, 0, IdEndCycle, IdEndCycles},      {"=", 4, 0, IdEndCycles},
      {"dec", 1, 0, IdEndCycles},                 {"dec", 1, 0, IdEndCycleMode},
      {nullptr, 0, IdEndPin, IdEndPinList},       {"=", 5, 0, IdEndPinList},
      {"is", 1, 0, IdEndPinList},                 {"is", 1, 0, IdEndLevel},
  };
  const std::vector<LineCase> actions = {
      {nullptr, 0, IdRepeatCheck, IdRepeatEdit},
      {"(decimal)", 0, 0, IdRepeatEdit},
  };
  const struct {
    Form* page;
    int index;
    const std::vector<LineCase>& cases;
    const char* shot;
  } pages[] = {{fDlg->clockStimulus().window(), PageClockStimulus, clock, "lines-clock.png"},
               {fDlg->pinRegisterActions().window(), PagePinRegisterActions, actions, "lines-actions.png"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.shot);
    fDlg->window()->setSelection(IdPageTabs, p.index);
    pwx::settle();
    expectLevel(*p.page, p.cases);
    EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath(p.shot)));
  }
}

using AssemblerLines = pwx::windowtest::WxUiTest;

TEST_F(AssemblerLines, ExtraOptionsLineStandsLevel) {
  testkit::TempDir dir;
  brevik::WindowLook look{testkit::sourcePath("assembler/window/data/brevik-logo.png")};
  brevik::WindowShell shell(*ui, dir.file("config/korvid/KORVID.INI"), look);
  Form& form = shell.Main().form();
  form.show();
  pwx::settle();
  expectLevel(form, {{"Extra Options:", 0, 0, brevik::IdExtraOptions},
                     {nullptr, 0, brevik::IdSaveSettings, brevik::IdExtraOptions}});
  EXPECT_TRUE(pwx::saveScreenshot(form, shotPath("lines-brevik.png")));
}

using HostLines = stimhost::windowtest::HostWindowTest;

TEST_F(HostLines, DeviceLineStandsLevel) {
  ASSERT_NO_FATAL_FAILURE(open(stimhost::ComponentKind::Controller));
  expectLevel(session->frame(), {{"Device:", 0, 0, stimhost::FrameDevice},
                                 {nullptr, 0, stimhost::FrameProject, stimhost::FrameDevice}});
  EXPECT_TRUE(pwx::saveScreenshot(session->frame(), shotPath("lines-host.png")));
}

}  // namespace
