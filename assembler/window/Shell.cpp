/*
 * Drives the window program. The constructor builds the main window, the progress window, the
 * About box and the help dialog, then points the assembler's message boxes and progress calls at
 * these windows through platform sinks. RunAssembly hides the main window and shows the progress
 * window. It runs one guarded assembly while Pump lets the window system answer every 32
 * statements, and then shows the outcome text and colour. fAssembling decides whether closing the
 * progress window cancels the run or ends the program. fFinished makes later Shutdown calls do
 * nothing, and the destructor clears both sinks.
 */
#include "assembler/window/Shell.h"

#include "assembler/Brevik.h"
#include "assembler/Config.h"
#include "assembler/NewTypes.h"
#include "assembler/window/Settings.h"

namespace brevik {

using namespace platform::ui;

namespace {
// With 32, the counts are shown and events are handled on the 32nd, 64th, 96th… statement of a
// run.
constexpr int kStatementsPerPump = 32;
}

WindowShell::WindowShell(Ui& ui, std::string settingsPath, const WindowLook& look) : fUi(ui) {
  // Shutdown saves the settings only while this is false.
  Run.CommandLineMode = false;
  // Created first because it reads the settings file, and ShowBox falls back to it as the owner of
  // a box.
  fMain = std::make_unique<TFormMain>(ui, *this, std::move(settingsPath), look.LogoFile);
  TFormProgress::Handlers progress;
  // Cancel stops nothing itself; it only makes the abort request through RequestUserAbort.
  progress.CancelClick = [] { RequestUserAbort(); };
  progress.OKClick = [this] { Shutdown(); };
  progress.HelpClick = [this] { fHelp->ShowModal(kFaqPage); };
  progress.FormClose = [this](bool& keep) { ProgressClosing(keep); };
  // Fires after a quiet-mode run once StartQuietTimer has run, and ends the program just as OK
  // does.
  progress.QuietTimeout = [this] { Shutdown(); };
  fProgress = std::make_unique<TFormProgress>(ui, progress);
  fAbout = std::make_unique<TFormAbout>(ui, look.LogoFile);
  // The help dialog keeps a reference to the About box, so the About box must be built first.
  fHelp = std::make_unique<TFormHelpDlg>(ui, *fAbout, look.LogoFile);
  // Installed last, because the sink lambdas use fProgress and fMain, which must already exist.
  InstallSinks();
}

WindowShell::~WindowShell() {
  // Empty sinks stop the lambdas that captured `this` from running after the shell is gone.
  platform::setProgressSink({});
  platform::setMessageBoxHandler({});
}

void WindowShell::InstallSinks() {
  platform::setMessageBoxHandler(
      [this](const std::string& caption, const std::string& text, platform::BoxIcon icon) {
        ShowBox(caption, text, icon);
      });
  platform::ProgressSink sink;
  sink.showOperation = [this](const std::string& text) { fProgress->ShowOperation(text); };
  sink.showFileProgress = [this](const std::string& file, int percent) {
    fProgress->ShowCurrentFile(file);
    fProgress->SetProgressPercent(percent);
  };
  sink.showCounts = [this](const platform::ProgressCounts& counts) { fProgress->ShowCounts(counts); };
  sink.pumpMessages = [this] { Pump(); };
  platform::setProgressSink(sink);
}

void WindowShell::ShowBox(const std::string& caption, const std::string& text, platform::BoxIcon icon) {
  MessageBoxSpec box{.text = text, .caption = caption};
  // Any icon other than Error or Warning is shown as Information.
  box.icon = icon == platform::BoxIcon::Error     ? BoxIcon::Error
             : icon == platform::BoxIcon::Warning ? BoxIcon::Warning
                                                  : BoxIcon::Information;
  // While the progress window is shown it owns the box, so the box sits over the window the user
  // is looking at.
  Form* owner = fProgress && fProgress->form().isShown() ? &fProgress->form() : &fMain->form();
  fUi.services().messageBox(owner, box);
}

// After each statement. Every kStatementsPerPump statements the counts so far are
// shown and the window system handles what the user did meanwhile: often enough
// that Cancel and repainting answer at once, rarely enough that a long assembly
// does not spend most of its time in the window system.
void WindowShell::Pump() {
  // fStatements is reset to 0 by RunAssembly, so each run's first pump comes on its 32nd
  // statement.
  if (++fStatements % kStatementsPerPump != 0) return;
  fProgress->ShowCounts(CurrentCounts());
  fUi.processPendingEvents();
}

void WindowShell::RunAssembly(const std::string& optionString, const std::string& sourceName) {
  // Clears the abort flag of an earlier run before the new run starts.
  Run.UserAbort = false;
  fMain->form().show(false);
  fProgress->form().show(true);
  fProgress->ClearProgress();
  // Lets the progress window paint before the assembly takes over the thread.
  fUi.processPendingEvents();
  fAssembling = true;
  fStatements = 0;
  try {
    fResult = AssembleGuarded(optionString, sourceName);
  } catch (const EndProcessNow& end) {
    fAssembling = false;
    EndProgram(end.Status);
    return;
  }
  fAssembling = false;
  fProgress->SetProgressPercent(100);
  // In quiet mode no buttons are offered; the quiet timer started below ends the program.
  if (!Options.QuietMode) fProgress->ShowDoneButtons();
  // An abort outranks the result, so a run cancelled with result 0 still reads "User Abort.".
  Outcome outcome = OutcomeOf(fResult, Run.UserAbort);
  fProgress->ShowOperation(outcome.Text);
  fProgress->SetProgressColor(outcome.Colour);
  if (Options.QuietMode) fProgress->StartQuietTimer();
}

// Closing the progress window while the assembly runs cancels it; the window
// stays to show the outcome. Afterwards closing it ends the program.
void WindowShell::ProgressClosing(bool& keep) {
  if (fAssembling) {
    RequestUserAbort();
    // Keeping the window lets it show "User Abort." when the run returns.
    keep = true;
    return;
  }
  Shutdown();
}

void WindowShell::Shutdown() {
  // OK, closing the window and the quiet timeout can each reach this, and only the first one acts.
  if (fFinished) return;
  if (!Run.CommandLineMode && fMain->SaveSettingsChecked()) fMain->WriteSettings();
  ResetConfigState();
  EndProgram(Run.ExitStatus);
}

void WindowShell::EndProgram(int status) {
  // Set before quit so that any later Shutdown does nothing.
  fFinished = true;
  fUi.quit(status);
}

int RunWindowProgram(Ui& ui, const WindowLook& look) {
  // The shell lives on this stack frame for the whole main loop; runMainLoop returns the status
  // that EndProgram gave to quit.
  WindowShell shell(ui, SettingsFilePath(), look);
  shell.Main().form().show(true);
  return ui.runMainLoop();
}

}  // namespace brevik
