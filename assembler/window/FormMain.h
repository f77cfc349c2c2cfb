// The assembler's main window: the source file, the options, Assemble, Exit and
// Help. Its settings come from and go back to the settings file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assembler/window/Settings.h"
#include "platform/ui/Ui.h"

namespace brevik {

class WindowShell;

enum MainId {
  IdSourceFile = 10,
  IdBrowse,
  IdDefaultRadix,
  IdWarningLevel,
  IdHexOutput,
  IdErrorFile,
  IdListFile,
  IdCrossReferenceFile,
  IdObjectFile,
  IdCaseSensitive,
  IdMacroExpansion,
  IdProcessor,
  IdEnhancedMode,
  IdTabSize,
  IdExtraOptions,
  IdSaveSettings,
  IdExit,
  IdAssemble,
  IdHelp,
  IdHelpMessage,
  IdLogo,
};

platform::ui::FormSpec MainFormSpec(const std::string& logoFile);

class TFormMain {
 public:
  // FormCreate in window mode: caption, processor list, settings read from `settingsPath`.
  TFormMain(platform::ui::Ui& ui, WindowShell& shell, std::string settingsPath, const std::string& logoFile);
  platform::ui::Form& form() { return *fForm; }

  WindowChoices Choices() const;
  void ShowChoices(const WindowChoices& choices);
  // WriteSettings with the window's choices and position; a failure is shown in a box.
  void WriteSettings();
  bool SaveSettingsChecked() const;

  void AssembleClick();
  void BrowseClick();
  void ProcessorExit();
  void ObjectFileClick();

 private:
  void onEvent(platform::ui::FormEvent& e);
  void ReadSettings();

  platform::ui::Ui& fUi;
  WindowShell& fShell;
  std::string fSettingsPath;
  std::unique_ptr<platform::ui::Form> fForm;
  std::vector<std::string> fProcessors;
};

}  // namespace brevik
