// The window shell of brevikwin started without arguments: the main window, the
// progress window, the help dialog and the About box, one assembly, and the end
// of the program with the assembly's exit status.
#pragma once

#include <memory>
#include <string>

#include "assembler/window/FormLayout.h"
#include "assembler/window/FormMain.h"
#include "assembler/window/FormProgress.h"
#include "assembler/window/HelpDialog.h"
#include "platform/MessageBox.h"
#include "platform/ui/Ui.h"

namespace brevik {

class WindowShell {
 public:
  // Program start: creates the main window (which reads the settings file), the
  // progress window, the help dialog and the About box, in this order, and routes
  // the assembler's message boxes and progress calls to them.
  WindowShell(platform::ui::Ui& ui, std::string settingsPath, const WindowLook& look = {});
  ~WindowShell();
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  TFormMain& Main() { return *fMain; }
  TFormProgress& Progress() { return *fProgress; }
  TFormHelpDlg& Help() { return *fHelp; }
  TFormAbout& About() { return *fAbout; }

  // Runs one assembly with the progress window; returns when the outcome is shown.
  void RunAssembly(const std::string& optionString, const std::string& sourceName);
  // Saves the settings when asked, and ends the window loop with Run.ExitStatus.
  void Shutdown();

  bool Assembling() const { return fAssembling; }
  bool Finished() const { return fFinished; }
  // AssembleSource's result of the last run.
  int Result() const { return fResult; }

 private:
  void InstallSinks();
  void ShowBox(const std::string& caption, const std::string& text, platform::BoxIcon icon);
  void Pump();
  void ProgressClosing(bool& keep);
  void EndProgram(int status);

  platform::ui::Ui& fUi;
  std::unique_ptr<TFormMain> fMain;
  std::unique_ptr<TFormProgress> fProgress;
  std::unique_ptr<TFormAbout> fAbout;
  std::unique_ptr<TFormHelpDlg> fHelp;
  int fStatements = 0;
  bool fAssembling = false;
  bool fFinished = false;
  int fResult = 0;
};

// The window program: the shell on `ui`, shown, until it ends; the exit status.
int RunWindowProgram(platform::ui::Ui& ui, const WindowLook& look);

}  // namespace brevik
