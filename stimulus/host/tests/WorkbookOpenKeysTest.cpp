// The workbook's keyboard after a saved workbook is opened, headless through
// stimhost: whichever way the workbook came, the keys a person types next
// arrive on the page shown, at a control that takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/host/HostSession.h"
#include "stimulus/host/StimHostApp.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "tests/support/TestKit.h"

using namespace stimhost;
namespace ui = platform::ui;
namespace headless = platform::ui::headless;

namespace {

HostPaths buildPaths() { return {KV_BUILD_DIR "/share/korvid", KV_BUILD_DIR "/lib/korvid"}; }

class WorkbookOpenKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVID_REGISTRY", fDir.file("registry").c_str(), 1);
    setenv("XDG_CONFIG_HOME", fDir.path().c_str(), 1);
    ui::setCurrent(&fUi);
    std::string error;
    fModel = std::make_unique<HostModel>(buildPaths().dataDir, "");
    ASSERT_TRUE(fModel->selectDevice("KM535T", error)) << error;
    fSession = std::make_unique<HostSession>(*fModel, fUi, ComponentKind::Workbook);
    ASSERT_TRUE(fSession->create(modulePath(buildPaths(), ComponentKind::Workbook), error)) << error;
    ASSERT_TRUE(fSession->start(error)) << error;
    fSession->frame().show(true);  // as the program shows it
    testkit::writeFile(fSbs, testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
  }
  void TearDown() override {
    fUi.script().setBoxFallback([](const ui::MessageBoxSpec&) { return ui::BoxAnswer::No; });
    if (fSession && !fSession->closed()) fSession->close();
    fSession.reset();
    ui::setCurrent(nullptr);
  }
  ui::Form& shell() {
    ui::Form* form = fUi.findForm("");
    if (!form || !form->hasControl(quillet::IdPageTabs)) throw ui::UiError("no workbook");
    return *form;
  }
  // Where the keyboard is: shown, and on a control that takes keys there.
  ::testing::AssertionResult keyboardOnTheShownPage() {
    ui::Form* form = fUi.keyboardForm();
    if (!form) return ::testing::AssertionFailure() << "nothing holds the keyboard";
    const int id = form->focusedControl();
    if (!form->isShown()) return ::testing::AssertionFailure() << "control " << id << " of the hidden \"" << form->title() << "\"";
    if (form == &shell() || form == &fSession->frame())
      return ::testing::AssertionFailure() << "control " << id << " off the pages";
    const std::vector<int> stops = form->tabStops();
    if (std::find(stops.begin(), stops.end(), id) == stops.end())
      return ::testing::AssertionFailure() << "control " << id << " of \"" << form->title() << "\" takes no keys";
    return ::testing::AssertionSuccess();
  }

  testkit::TempDir fDir;
  headless::HeadlessUi fUi;
  std::unique_ptr<HostModel> fModel;
  std::unique_ptr<HostSession> fSession;
  std::string fSbs = fDir.file("blink.sbs");
};

enum class Open { Menu, CommandLine, ModeTwo };
struct OpenCase {
  const char* how;
  Open open;
};
const OpenCase kOpens[] = {
    {"the menu's Open", Open::Menu},
    {"the command line", Open::CommandLine},
    {"workbook mode 2", Open::ModeTwo},
};

// Opened on each page in turn, the keyboard on the workbook's Generate
// button (off the page): the keyboard is on that page, and Ctrl+PgDn from
// there shows the next page with the keyboard on it. Every question whether
// to save is answered No.
TEST_F(WorkbookOpenKeys, KeyboardIsOnThePageShown) {
  fUi.script().setBoxFallback([](const ui::MessageBoxSpec&) { return ui::BoxAnswer::No; });
  for (const OpenCase& c : kOpens) {
    for (int tab = 0; tab < quillet::kPageCount; ++tab) {
      SCOPED_TRACE(std::string(c.how) + ", page " + std::to_string(tab));
      headless::FormDriver(shell()).selectTab(quillet::IdPageTabs, tab);
      headless::FormDriver(shell()).focus(quillet::IdGenerateButton);
      switch (c.open) {
        case Open::Menu:
          fUi.script().answerFile(fSbs);
          headless::FormDriver(fSession->frame()).chooseMenu(FrameOpen);
          break;
        case Open::CommandLine: EXPECT_EQ(S_OK, fSession->openFile(fSbs)); break;
        case Open::ModeTwo: EXPECT_EQ(S_OK, fSession->mode(2, fSbs)); break;
      }
      EXPECT_TRUE(fUi.script().drained());
      const int shown = tab;
      EXPECT_TRUE(keyboardOnTheShownPage());
      EXPECT_EQ(shown, shell().selection(quillet::IdPageTabs));
      // Ctrl+PgDn goes to the form that holds the keyboard; with none, it is
      // lost. The page changed, the keyboard is on the tabs.
      if (ui::Form* keyboard = fUi.keyboardForm())
        headless::FormDriver(*keyboard).pressKey(ui::KeyPageDown, ui::ModCtrl);
      EXPECT_EQ((shown + 1) % quillet::kPageCount, shell().selection(quillet::IdPageTabs)) << "Ctrl+PgDn was lost";
      EXPECT_EQ(&shell(), fUi.keyboardForm());
      EXPECT_EQ(quillet::IdPageTabs, shell().focusedControl());
    }
  }
}

}  // namespace
