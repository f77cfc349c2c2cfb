#include "platform/ui/tests/StepGuard.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <vector>

#include "platform/ui/tests/ToolkitState.h"
#include "platform/ui/tests/XWindows.h"
#include "platform/ui/wx/WxForm.h"

namespace platform::ui::wx::windowtest {

namespace {

using Clock = std::chrono::steady_clock;

std::string gTest;
std::vector<ShownWindow> gShown;
std::string gStep;
Clock::time_point gStepTime = Clock::now();
// What the alarm writes: made ready at each step, since a signal handler may
// only write what exists.
char gAlarmText[1024];
size_t gAlarmLength = 0;

void onAlarm(int) {
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, gAlarmText, gAlarmLength);
  ::_exit(1);
}

void prepareAlarm() {
  const std::string text = "\n" + gTest + ": no progress for " + std::to_string(kStepSeconds) +
                           " s after the step: " + (gStep.empty() ? "(none)" : gStep) + "\n";
  gAlarmLength = std::min(text.size(), sizeof gAlarmText);
  std::memcpy(gAlarmText, text.data(), gAlarmLength);
}

class TestTimes : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    gTest = std::string(info.test_suite_name()) + "." + info.name();
    gStep.clear();
    gShown.clear();
    noteStep("(the test's start)");
  }
  void OnTestEnd(const ::testing::TestInfo&) override { ::alarm(0); }
};

// Watches the modal windows of the process, native boxes and file dialogs included.
class ModalGuard : public wxModalDialogHook, public wxTimer {
 public:
  ModalGuard() { Register(); }
  ~ModalGuard() override {
    Stop();
    Unregister();
  }

 protected:
  int Enter(wxDialog* dialog) override {
    // The generic message box passes the hook twice on its way to the screen.
    if (std::any_of(fOpen.begin(), fOpen.end(), [dialog](const ModalCloser& c) { return c.dialog() == dialog; }))
      return wxID_NONE;
    fOpen.emplace_back(dialog);
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    gShown.push_back({str(dialog->GetTitle()), box ? str(box->GetMessage()) : ""});
    fTries = 0;
    if (!IsRunning()) Start(250);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    std::erase_if(fOpen, [dialog](const ModalCloser& c) { return c.dialog() == dialog; });
    fTries = 0;
    if (fOpen.empty()) Stop();
  }
  void Notify() override {
    if (fOpen.empty() || Clock::now() - gStepTime < std::chrono::seconds(kModalSeconds)) return;
    wxDialog* dialog = fOpen.back().dialog();
    const std::string title = str(dialog->GetTitle());
    if (fTries == 0) {
      auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
      const std::string says = box ? " (\"" + str(box->GetMessage()) + "\")" : "";
      ADD_FAILURE() << "the window \"" << title << "\"" << says << " was still open " << kModalSeconds
                    << " s after the step: " << gStep << "; it is closed now";
    }
    noteStep("closing the window left open: \"" + title + "\"");
    ++fTries;
    fOpen.back().tryToClose();
  }

 public:
  bool onTop(const wxDialog* dialog) const { return fOpen.empty() || fOpen.back().dialog() == dialog; }

 private:
  std::vector<ModalCloser> fOpen;
  int fTries = 0;
};

ModalGuard* gGuard = nullptr;

}  // namespace

ModalCloser::ModalCloser(wxDialog* dialog) : fDialog(dialog), fBefore(shownWindowsTitled(str(dialog->GetTitle()))) {}

unsigned long ModalCloser::window() {
  for (unsigned long w : shownWindowsTitled(str(fDialog->GetTitle())))
    if (std::find(fBefore.begin(), fBefore.end(), w) == fBefore.end()) return w;
  return 0;
}

void ModalCloser::tryToClose() {
  // A person reaches only the window on top, and one that has ended takes no
  // more keys: they would reach the window under it while the ended one's
  // modal loop still runs, and a window ended then never leaves its own loop.
  if (!fDialog->IsShown() || (gGuard && !gGuard->onTop(fDialog))) return;
  // The answer sent last is still on its way: two answers handled in one pass
  // would end the window twice.
  if (!inputHandled()) return;
  XWindows x;
  const unsigned long w = window();
  // A window on its way to the screen is waited for a few tries: the keys would go elsewhere.
  // One without a title is never found by it: a single try is its wait.
  if (!w && fWaited++ < (fDialog->GetTitle().empty() ? 1 : 5)) return;
  const int attempt = fTries++;
  if (attempt >= 4) {
    if (fDialog->IsModal()) fDialog->EndModal(wxID_CANCEL);
    return;
  }
  wxUIActionSimulator sim;  // handles what was pending: the window may have ended meanwhile
  if (!fDialog->IsShown() || !fDialog->IsModal()) return;
  if (w) {
    x.pointAt(w);
    x.focus(w);
  } else {  // a window without a title is found where the toolkit placed it
    const wxRect r = fDialog->GetScreenRect();
    sim.MouseMove(r.x + r.width / 2, r.y + r.height / 2);
  }
  // A box that asks Yes or No takes no Escape: its No is the careful answer.
  if (attempt == 0)
    sim.Char(WXK_ESCAPE);
  else if (attempt == 1)
    sim.Char('N', wxMOD_ALT);
  else if (attempt == 2 && w)
    x.askToClose(w);
  else
    sim.Char(WXK_RETURN);
}

void noteStep(const std::string& what) {
  gStep = what;
  gStepTime = Clock::now();
  prepareAlarm();
  ::alarm(kStepSeconds);
}

std::string lastStep() { return gStep; }

Clock::time_point lastStepTime() { return gStepTime; }

const std::vector<ShownWindow>& modalWindowsShown() { return gShown; }

void startStepGuard() {
  std::signal(SIGALRM, onAlarm);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TestTimes);
  gGuard = new ModalGuard;
}

void stopStepGuard() {
  ::alarm(0);
  delete gGuard;
  gGuard = nullptr;
}

}  // namespace platform::ui::wx::windowtest
