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
    fOpen.push_back(dialog);
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    gShown.push_back({str(dialog->GetTitle()), box ? str(box->GetMessage()) : ""});
    fTries = 0;
    if (!IsRunning()) Start(250);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    std::erase(fOpen, dialog);
    fTries = 0;
    if (fOpen.empty()) Stop();
  }
  void Notify() override {
    if (fOpen.empty() || Clock::now() - gStepTime < std::chrono::seconds(kModalSeconds)) return;
    const std::string title = str(fOpen.back()->GetTitle());
    if (fTries == 0)
      ADD_FAILURE() << "the window \"" << title << "\" was still open " << kModalSeconds
                    << " s after the step: " << gStep << "; it is closed now";
    close(title, fTries++);
  }

 private:
  // Escape first, as a person closes a box; then the window manager's close.
  void close(const std::string& title, int attempt) {
    noteStep("closing the window left open: \"" + title + "\"");
    const unsigned long w = fX.ok() ? fX.findByTitle(title) : 0;
    if (!w) return;
    fX.pointAt(w);
    if (attempt == 0)
      fSim.Char(WXK_ESCAPE);
    else
      fX.askToClose(w);
  }

  std::vector<wxDialog*> fOpen;
  int fTries = 0;
  XWindows fX;
  wxUIActionSimulator fSim;
};

ModalGuard* gGuard = nullptr;

}  // namespace

void noteStep(const std::string& what) {
  gStep = what;
  gStepTime = Clock::now();
  prepareAlarm();
  ::alarm(kStepSeconds);
}

std::string lastStep() { return gStep; }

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
