// Random clicks and keys inside each component's window in stimhost's frame,
// sent through the X server from fixed seeds. Whatever they do, the host lives
// on, keeps its frame and says nothing on standard error; every modal window
// they open is dismissed with Escape, as a person dismisses what they did not ask for.
#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/tests/RealInput.h"
#include "platform/ui/tests/StepGuard.h"
#include "platform/ui/wx/WxForm.h"
#include "stimulus/host/tests/GridHabits.h"
#include "stimulus/host/tests/HostWindowKit.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "stimulus/workbook/pages/RegisterInjectionPage.h"

namespace {

namespace pwx = platform::ui::wx;
using namespace stimhost;

constexpr int kActions = 300;

// Escape to every modal window that opens while it lives, a moment after it
// opens; more when Escape is not enough (dismissModal).
class EscapeEveryModal : public wxModalDialogHook {
 public:
  EscapeEveryModal() { Register(); }
  ~EscapeEveryModal() override { Unregister(); }
  int answered() const { return static_cast<int>(fAnswers.size()); }

 protected:
  // Each window gets a timer of its own: one whose tick opened a window cannot tick inside it.
  struct Answer : wxTimer {
    Answer(wxDialog* d, const std::string& t) : closer(d), title(t) { Start(150); }
    void Notify() override {
      pwx::windowtest::noteStep("Escape to \"" + title + "\"");
      closer.tryToClose();
    }
    pwx::windowtest::ModalCloser closer;
    std::string title;
  };
  int Enter(wxDialog* dialog) override {
    fAnswers.push_back(std::make_unique<Answer>(dialog, pwx::str(dialog->GetTitle())));
    return wxID_NONE;
  }
  // Stopped, not deleted: its tick may be what closed the window.
  void Exit(wxDialog* dialog) override {
    for (auto& a : fAnswers)
      if (a->closer.dialog() == dialog) a->Stop();
  }

 private:
  std::vector<std::unique_ptr<Answer>> fAnswers;
};

// The keys a person presses in a grid and its dialogs.
struct RandomKey {
  int code;
  int modifiers;
};

RandomKey randomKey(platform::ui::Random& rng) {
  static const RandomKey kKeys[] = {
      {WXK_TAB, wxMOD_NONE},  {WXK_RETURN, wxMOD_NONE}, {WXK_ESCAPE, wxMOD_NONE}, {WXK_DELETE, wxMOD_NONE},
      {WXK_LEFT, wxMOD_NONE}, {WXK_RIGHT, wxMOD_NONE},  {WXK_UP, wxMOD_NONE},     {WXK_DOWN, wxMOD_NONE},
      {WXK_F2, wxMOD_NONE},   {WXK_DOWN, wxMOD_ALT},
  };
  const int pick = rng.range(0, 2);
  if (pick == 0) return {'a' + rng.range(0, 25), wxMOD_NONE};
  if (pick == 1) return {'0' + rng.range(0, 9), wxMOD_NONE};
  return kKeys[rng.range(0, static_cast<int>(std::size(kKeys)) - 1)];
}

// One random click inside `area` or one random key, handled by the toolkit
// before the next.
void randomAction(wxUIActionSimulator& sim, platform::ui::Random& rng, const platform::ui::Rect& area) {
  if (rng.range(0, 2) == 0) {
    const int x = area.x + rng.range(2, area.w - 3), y = area.y + rng.range(2, area.h - 3);
    pwx::windowtest::noteStep("a random click at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    sim.MouseMove(x, y);
    pwx::windowtest::RealInput().waitHandled();
    sim.MouseClick();
  } else {
    const RandomKey k = randomKey(rng);
    pwx::windowtest::noteStep("random key " + std::to_string(k.code) + " (modifiers " + std::to_string(k.modifiers) + ")");
    if (k.code >= 'a' && k.code <= 'z')
      sim.Text(std::string(1, static_cast<char>(k.code)).c_str());
    else
      sim.Char(k.code, k.modifiers);
  }
  pwx::windowtest::RealInput().waitHandled();
}

struct RandomRun {
  ComponentKind kind;
  uint32_t seed;
};

class RandomInput : public windowtest::HostWindowTest, public ::testing::WithParamInterface<RandomRun> {
 protected:
  void SetUp() override {
    // Help pages go to a viewer that shows nothing and ends well.
    const std::string bin = fDir.file("bin");
    std::filesystem::create_directory(bin);
    testkit::writeFile(bin + "/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    fPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + fPath).c_str(), 1);
    windowtest::HostWindowTest::SetUp();
  }
  void TearDown() override {
    windowtest::HostWindowTest::TearDown();
    setenv("PATH", fPath.c_str(), 1);
  }

 private:
  testkit::TempDir fDir;
  std::string fPath;
};

TEST_P(RandomInput, HostLivesAndStaysQuiet) {
  const RandomRun run = GetParam();
  ASSERT_NO_FATAL_FAILURE(open(run.kind));
  platform::ui::Form* component = session->componentForm();
  ASSERT_NE(component, nullptr);
  const platform::ui::Rect area = component->screenRect();
  EscapeEveryModal escape;
  wxUIActionSimulator sim;
  platform::ui::Random rng(run.seed);
  testing::internal::CaptureStderr();
  for (int i = 0; i < kActions; ++i) randomAction(sim, rng, area);
  pwx::windowtest::RealInput().settle();
  const bool shown = session->frame().isShown();
  // Closing the component asks about what the keys changed: that box is
  // answered here too, while the Escapes still come.
  pwx::windowtest::noteStep("the component closed");
  session.reset();
  pwx::windowtest::RealInput().settle();
  const std::string err = testing::internal::GetCapturedStderr();
  std::string dismissed;
  for (const pwx::windowtest::ShownWindow& w : pwx::windowtest::modalWindowsShown())
    dismissed += "\"" + w.title + "\" " + w.message + "\n";
  EXPECT_TRUE(shown) << "the host's frame went away";
  EXPECT_EQ(err, "") << "modal windows dismissed:\n" << dismissed;
  RecordProperty("modal windows dismissed", escape.answered());
}

using WorkbookBoxes = windowtest::HostWindowTest;

// A label left in its editor when the host lets the workbook go (nothing can
// stop that) is checked first: its complaint comes alone, then the question
// whether to save. Each is answered in turn, and the workbook closes unsaved.
TEST_F(WorkbookBoxes, ABoxOverTheSaveQuestionIsAnsweredFirst) {
  ASSERT_NO_FATAL_FAILURE(open(ComponentKind::Workbook));
  platform::ui::Form& shell = *pwx::windowtest::formHolding(session->frame(), quillet::IdPageTabs);
  pwx::windowtest::RealInput in;
  in.clickTab(shell, quillet::IdPageTabs, 3);
  constexpr int kGrid = quillet::RegisterInjectionPage::kGridId;
  platform::ui::Form* injection = pwx::windowtest::formHolding(session->frame(), kGrid);
  ASSERT_NE(injection, nullptr);
  windowtest::enterCell(in, *injection, kGrid, 1, 1, "PORTB");
  in.clickCell(*injection, kGrid, 1, 0);
  in.type("0x");
  ASSERT_TRUE(injection->grid(kGrid).isEditing());
  EscapeEveryModal escape;
  testing::internal::CaptureStderr();
  pwx::windowtest::noteStep("the component closed");
  session.reset();
  in.settle();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  std::vector<std::string> shown;
  for (const pwx::windowtest::ShownWindow& w : pwx::windowtest::modalWindowsShown()) shown.push_back(w.title + ": " + w.message);
  // Escape leaves the question open (it has no Cancel) and Alt+N answers it:
  // no save dialog follows.
  EXPECT_EQ(shown, (std::vector<std::string>{"SCL Generator: A label must start with an alphabetic character.",
                                             "SCL Generator: Do you want to save the current SCL workbook?"}));
}

INSTANTIATE_TEST_SUITE_P(Workbook, RandomInput,
                         ::testing::Values(RandomRun{ComponentKind::Workbook, 20261213}));
INSTANTIATE_TEST_SUITE_P(Controller, RandomInput,
                         ::testing::Values(RandomRun{ComponentKind::Controller, 20261213}));

}  // namespace
