// The progress window of an assembly started from the main window: the current
// operation and file, a gauge, the counts, and Cancel (then OK and Help).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "assembler/window/WindowChoices.h"
#include "platform/Progress.h"
#include "platform/ui/Ui.h"

namespace brevik {

enum ProgressId {
  IdCurrentOperation = 10,
  IdCurrentFile,
  IdProgressBar,
  IdNumErrors,
  IdNumWarnings,
  IdNumWarnMask,
  IdNumMessages,
  IdNumMessMask,
  IdNumLines,
  IdProgressOK,
  IdProgressHelp,
  IdCancel,
};

platform::ui::FormSpec ProgressFormSpec();

class TFormProgress {
 public:
  struct Handlers {
    std::function<void()> CancelClick;
    std::function<void()> OKClick;
    std::function<void()> HelpClick;
    // Closing the window; set `keep` to leave it open.
    std::function<void(bool& keep)> FormClose;
    // The half second of a quiet run has passed.
    std::function<void()> QuietTimeout;
  };

  TFormProgress(platform::ui::Ui& ui, Handlers handlers);
  platform::ui::Form& form() { return *fForm; }

  // The progress operations of a run.
  void ClearProgress();
  void ShowOperation(const std::string& text);
  void ShowCurrentFile(const std::string& name);
  void SetProgressPercent(int percent);
  void ShowCounts(const platform::ProgressCounts& counts);
  void SetProgressColor(OutcomeColour colour);
  void ShowDoneButtons();
  // After half a second, QuietTimeout.
  void StartQuietTimer();

 private:
  void onEvent(platform::ui::FormEvent& e);

  std::unique_ptr<platform::ui::Form> fForm;
  Handlers fHandlers;
  std::string fLastFile;
  int fLastPercent = -1;
  platform::ProgressCounts fLastCounts;
};

}  // namespace brevik
