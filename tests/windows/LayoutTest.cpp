// Every form of the suite as a person sees it on a real X server: the layout
// check of platform/ui/tests/LayoutCheck.h over the assembler's windows, the
// workbook with its five pages, the signal picker, the controller, the viewer
// and the host's frame. A screenshot of each goes to the build's screenshots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assembler/window/FormMain.h"
#include "assembler/window/FormProgress.h"
#include "assembler/window/HelpDialog.h"
#include "assembler/window/Shell.h"
#include "docviewer/DocScan.h"
#include "docviewer/ViewerDialog.h"
#include "platform/ui/tests/LayoutCheck.h"
#include "platform/ui/tests/WxTestKit.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/tests/WindowTestKit.h"
#include "tests/support/TestKit.h"

namespace {

namespace pwx = platform::ui::wx;
using platform::ui::Form;
using pwx::windowtest::layoutFaults;
using pwx::windowtest::shotPath;

// Puts each fault on its own line, indented by two spaces: {"a", "b"} gives "\n  a\n  b", and no
// faults give an empty string.
std::string joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  return all;
}

// Shows the form, checks it and keeps its picture.
void expectWhole(Form& form, const std::string& name) {
  // The form is shown and settled first, so both the check and the screenshot read it as it is
  // shown on the screen.
  form.show();
  pwx::settle();
  std::vector<std::string> faults = layoutFaults(form, name);
  // A failure reports how many faults there are and lists each one.
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << joined(faults);
  EXPECT_TRUE(pwx::saveScreenshot(form, shotPath("layout-" + name + ".png")));
}

using Layout = pwx::windowtest::WxUiTest;

TEST_F(Layout, AssemblerWindows) {
  testkit::TempDir dir;
  brevik::WindowLook look{testkit::sourcePath("assembler/window/data/brevik-logo.png")};
  brevik::WindowShell shell(*ui, dir.file("config/korvid/KORVID.INI"), look);
  // Holds references to the shell's four forms, which are checked one after another.
  const struct {
    Form& form;
    const char* name;
  } forms[] = {{shell.Main().form(), "brevik-main"},
               {shell.Progress().form(), "brevik-progress"},
               {shell.Help().form(), "brevik-help"},
               {shell.About().form(), "brevik-about"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.name);
    expectWhole(f.form, f.name);
    // Hides the form after its check, so only one of the shell's windows is shown at a time.
    f.form.show(false);
  }
}

TEST_F(Layout, Viewer) {
  docviewer::ViewerDialog viewer(*ui, docviewer::defaultStartFolder());
  expectWhole(viewer.form(), "vesperine");
}

using WorkbookLayout = quillet::test::WorkbookWindowTest;

// Only the host form gets the layout check. Each page of the tab control is just selected and
// photographed.
TEST_F(WorkbookLayout, ShellAndItsFivePages) {
  ASSERT_NO_FATAL_FAILURE(startInHostTab("SCL Workbook"));
  expectWhole(*fHostForm, "quillet");
  Form& dialog = *fDlg->window();
  for (int page = 0; page < dialog.itemCount(quillet::IdPageTabs); ++page) {
    dialog.setSelection(quillet::IdPageTabs, page);
    pwx::settle();
    // Pages are numbered from 1 in the file name: page index 0 is saved as
    // layout-quillet-page1.png.
    EXPECT_TRUE(pwx::saveScreenshot(*fHostForm, shotPath("layout-quillet-page" + std::to_string(page + 1) + ".png")));
  }
}

TEST_F(WorkbookLayout, SignalPicker) {
  auto picker = fUi->createForm(quillet::SignalPickerSpec());
  expectWhole(*picker, "quillet-signal-picker");
}

using HostLayout = stimhost::windowtest::HostWindowTest;

TEST_F(HostLayout, HostWithEachComponent) {
  const struct {
    stimhost::ComponentKind kind;
    const char* name;
  } components[] = {{stimhost::ComponentKind::Workbook, "stimhost-quillet"},
                    {stimhost::ComponentKind::Controller, "stimhost-ravelin"}};
  for (const auto& c : components) {
    SCOPED_TRACE(c.name);
    // A failed open ends the whole test, so a later component is never opened on a broken session.
    ASSERT_NO_FATAL_FAILURE(open(c.kind));
    expectWhole(session->frame(), c.name);
    // The close must succeed, and the session is then reset, so the next component's open starts
    // with no session left.
    EXPECT_TRUE(session->close());
    session.reset();
  }
}

}  // namespace
