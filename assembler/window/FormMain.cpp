/*
 * Builds the assembler's main window and drives it. MainFormSpec lays out every control in pixels,
 * and TFormMain creates the form from it, fills the processor list and loads the saved choices and
 * position. Choices and ShowChoices copy between the controls and a WindowChoices value, which is
 * what reading settings, writing settings and building the option string all go through. onEvent
 * sends clicks and focus loss to the click methods, and hands Assemble, Exit, Help and closing the
 * window to the shell.
 */
#include "assembler/window/FormMain.h"

#include "assembler/window/FormLayout.h"
#include "assembler/ToolBox.h"
#include "assembler/window/HelpDialog.h"
#include "assembler/window/Shell.h"

namespace brevik {

using namespace platform::ui;

// Lays out a 600 by 400 window with a caption, system menu and minimise box, with focus starting
// on Assemble. Each control's hint is shown in the HelpMessage panel across the bottom 24 pixels
// (y 376 to 400). The radio groups start at item 0, and Error File, List File, Case Sensitive and
// Save Settings start checked. ShowChoices later overwrites every one of these except Save
// Settings, which keeps its checked start.
FormSpec MainFormSpec(const std::string& logoFile) {
  FormSpec s = PixelForm(ProgramCaption(), 600, 400, FormCaption | FormSysMenu | FormMinimizeBox, IdAssemble);
  s.hintPanelId = IdHelpMessage;
  // The processor combo starts with the single item "Default". Its dropDownRows of 9 limits how
  // many rows the open list shows at once, however many processors the constructor adds.
  s.controls = {
      {.kind = ControlKind::StaticText, .text = "Source File Name:", .rect = {8, 8, 200, 16}},
      {.id = IdSourceFile, .kind = ControlKind::Edit, .rect = {8, 26, 488, 24}, .style = StyleBorder,
       .name = "SourceFile", .hint = "Enter your source file name."},
      {.id = IdBrowse, .kind = ControlKind::PushButton, .text = "&Browse...", .rect = {504, 25, 88, 26},
       .name = "Browse", .hint = "Look for a source file name."},
      {.kind = ControlKind::StaticText, .text = "Options:", .rect = {8, 58, 100, 16}},
      {.id = IdLogo, .kind = ControlKind::Picture, .text = logoFile, .rect = {386, 264, 56, 56}, .name = "Logo"},
      {.id = IdDefaultRadix, .kind = ControlKind::RadioGroup, .text = "Radix:", .rect = {8, 76, 136, 116},
       .items = kRadixItems, .value = 0, .name = "DefaultRadix", .hint = "Override source file radix."},
      {.id = IdWarningLevel, .kind = ControlKind::RadioGroup, .text = "Warning Level:",
       .rect = {152, 76, 168, 116}, .items = kWarningLevelItems, .value = 0, .name = "WarningLevel",
       .hint = "Override source file warning level."},
      {.id = IdHexOutput, .kind = ControlKind::RadioGroup, .text = "Hex Output", .rect = {328, 76, 120, 116},
       .items = kHexOutputItems, .value = 0, .name = "HexOutput", .hint = "Override source file hex format."},
      {.id = IdMacroExpansion, .kind = ControlKind::RadioGroup, .text = "Macro Expansion:",
       .rect = {456, 76, 136, 92}, .items = kMacroExpansionItems, .value = 0, .name = "MacroExpansion",
       .hint = "Override source file macro expansion."},
      {.kind = ControlKind::GroupBox, .text = "Generated Files:", .rect = {8, 200, 184, 118}},
      {.id = IdErrorFile, .kind = ControlKind::CheckBox, .text = "Error File", .rect = {20, 220, 164, 20},
       .style = StyleChecked, .name = "ErrorFile", .hint = "Generate error file."},
      {.id = IdListFile, .kind = ControlKind::CheckBox, .text = "List File", .rect = {20, 244, 164, 20},
       .style = StyleChecked, .name = "ListFile", .hint = "Generate list file."},
      {.id = IdCrossReferenceFile, .kind = ControlKind::CheckBox, .text = "Cross Reference File",
       .rect = {20, 268, 164, 20}, .name = "CrossReferenceFile", .hint = "Generate cross reference file."},
      {.id = IdObjectFile, .kind = ControlKind::CheckBox, .text = "Object File", .rect = {20, 292, 164, 20},
       .name = "ObjectFile", .hint = "Generate object file (for Tolvane)."},
      {.id = IdCaseSensitive, .kind = ControlKind::CheckBox, .text = "Case Sensitive",
       .rect = {204, 206, 140, 20}, .style = StyleChecked, .name = "CaseSensitive",
       .hint = "Enable/disable case sensitivity on symbols."},
      {.id = IdEnhancedMode, .kind = ControlKind::CheckBox, .text = "Extended Mode", .rect = {204, 230, 140, 20},
       .name = "EnhancedMode", .hint = "Enable enhanced mode for applicable processors."},
      {.kind = ControlKind::StaticText, .text = "Processor:", .rect = {204, 260, 100, 16}},
      {.id = IdProcessor, .kind = ControlKind::ComboEdit, .text = "Default", .rect = {204, 278, 136, 32},
       .items = {"Default"}, .name = "Processor", .hint = "Override source file processor.", .dropDownRows = 9},
      {.kind = ControlKind::StaticText, .text = "Tab Size:", .rect = {352, 206, 110, 16}},
      {.id = IdTabSize, .kind = ControlKind::SpinEdit, .rect = {352, 224, 114, 34}, .minValue = kMinTabSize,
       .maxValue = kMaxTabSize, .value = 8, .name = "TabSize", .hint = "Set list file tab size."},
      {.kind = ControlKind::StaticText, .text = "Extra Options:", .rect = {8, 334, 90, 16}},
      {.id = IdExtraOptions, .kind = ControlKind::Edit, .rect = {100, 330, 240, 24}, .style = StyleBorder,
       .name = "ExtraOptions", .hint = "Additional assembly options."},
      {.id = IdSaveSettings, .kind = ControlKind::CheckBox, .text = "Save Settings on Exit",
       .rect = {352, 332, 200, 20}, .style = StyleChecked, .name = "SaveSettings",
       .hint = "Save current settings to KORVID.INI after Assemble or Exit."},
      {.id = IdAssemble, .kind = ControlKind::PushButton, .text = "&Assemble", .rect = {476, 200, 116, 28},
       .style = StyleDefault, .name = "Assemble", .hint = "Assemble source file and exit."},
      {.id = IdExit, .kind = ControlKind::PushButton, .text = "&Exit", .rect = {476, 236, 116, 28},
       .style = StyleCancel, .name = "Exit", .hint = "Exit Brevik without assembling."},
      {.id = IdHelp, .kind = ControlKind::PushButton, .text = "&Help", .rect = {476, 272, 116, 28},
       .name = "Help", .hint = "Display help window."},
      {.id = IdHelpMessage, .kind = ControlKind::StatusPanel, .rect = {0, 376, 600, 24},
       .name = "HelpMessage"},
  };
  return s;
}

// The form is built in the initialiser list, so fForm exists before the body sets its handler and
// fills it. ui and shell are stored as references, so both must outlive this object.
TFormMain::TFormMain(Ui& ui, WindowShell& shell, std::string settingsPath, const std::string& logoFile)
    : fUi(ui),
      fShell(shell),
      fSettingsPath(std::move(settingsPath)),
      fForm(ui.createForm(MainFormSpec(logoFile))) {
  // The handler captures this, so every form event goes to onEvent of this very object, which must
  // therefore stay at its address while the form can still send events.
  fForm->setHandler([this](FormEvent& e) { onEvent(e); });
  fProcessors = WindowProcessorNames();
  // Index 0 is skipped because the spec already gave the combo its "Default" item. ProcessorExit
  // uses one index both for the combo selection and for fProcessors, so combo item k must pair
  // with fProcessors[k].
  for (size_t i = 1; i < fProcessors.size(); ++i) fForm->addItem(IdProcessor, fProcessors[i]);
  // Settings come last, so the saved choices land in controls that already exist, and the
  // processor list is complete before the saved Processor text is shown.
  ReadSettings();
}

void TFormMain::ReadSettings() {
  // The brevik:: qualification is needed: an unqualified ReadSettings inside this member would
  // find the member itself rather than the function that reads the file.
  WindowSettings settings = brevik::ReadSettings(fSettingsPath);
  ShowChoices(settings.Choices);
  // -1 is the fallback the reader gives for a missing key. If either key is -1 the window is
  // centred; for example, a file with Top=120 but no Left key still centres it.
  if (settings.Top == -1 || settings.Left == -1)
    fForm->centre();
  else
    fForm->move({settings.Left, settings.Top});
}

// Radio groups give item indexes and the spin edit gives its value. The processor combo gives its
// edit text, not its selection. Save Settings is not part of the result; SaveSettingsChecked reads
// it on its own.
WindowChoices TFormMain::Choices() const {
  WindowChoices c;
  c.SourceFile = fForm->text(IdSourceFile);
  c.Radix = fForm->selection(IdDefaultRadix);
  c.WarningLevel = fForm->selection(IdWarningLevel);
  c.HexOutput = fForm->selection(IdHexOutput);
  c.ErrorFile = fForm->isChecked(IdErrorFile);
  c.ListFile = fForm->isChecked(IdListFile);
  c.CrossReferenceFile = fForm->isChecked(IdCrossReferenceFile);
  c.ObjectFile = fForm->isChecked(IdObjectFile);
  c.CaseSensitive = fForm->isChecked(IdCaseSensitive);
  c.EnhancedMode = fForm->isChecked(IdEnhancedMode);
  c.MacroExpansion = fForm->selection(IdMacroExpansion);
  c.Processor = fForm->text(IdProcessor);
  c.TabSize = fForm->value(IdTabSize);
  c.ExtraOptions = fForm->text(IdExtraOptions);
  return c;
}

void TFormMain::ShowChoices(const WindowChoices& c) {
  fForm->setText(IdSourceFile, c.SourceFile);
  fForm->setSelection(IdDefaultRadix, c.Radix);
  fForm->setSelection(IdWarningLevel, c.WarningLevel);
  fForm->setSelection(IdHexOutput, c.HexOutput);
  fForm->setChecked(IdErrorFile, c.ErrorFile);
  fForm->setChecked(IdListFile, c.ListFile);
  fForm->setChecked(IdCrossReferenceFile, c.CrossReferenceFile);
  fForm->setChecked(IdObjectFile, c.ObjectFile);
  fForm->setChecked(IdCaseSensitive, c.CaseSensitive);
  fForm->setChecked(IdEnhancedMode, c.EnhancedMode);
  fForm->setSelection(IdMacroExpansion, c.MacroExpansion);
  fForm->setText(IdProcessor, c.Processor);
  fForm->setValue(IdTabSize, c.TabSize);
  fForm->setText(IdExtraOptions, c.ExtraOptions);
  // Checking the box by program greys the group as a click would.
  ObjectFileClick();
}

bool TFormMain::SaveSettingsChecked() const { return fForm->isChecked(IdSaveSettings); }

void TFormMain::WriteSettings() {
  WindowSettings settings;
  // The window's top-left position is saved with the choices, so the next ReadSettings moves the
  // window back there instead of centring it.
  settings.Choices = Choices();
  platform::ui::Point at = fForm->position();
  settings.Top = at.y;
  settings.Left = at.x;
  std::string error;
  if (!brevik::WriteSettings(fSettingsPath, settings, error))
    ErrorBox("Couldn't save the settings: " + error);
}

void TFormMain::AssembleClick() {
  // Only an empty name is caught here, and it produces a message box with nothing run. Any
  // non-empty text, even the name of a file that does not exist, goes on to the shell.
  if (fForm->text(IdSourceFile).empty()) {
    ErrorBox(kMustSelectFileText);
    return;
  }
  // The choices are turned into one option string. The source name is passed to the shell
  // separately as well.
  fShell.RunAssembly(BuildOptionString(Choices()), fForm->text(IdSourceFile));
}

void TFormMain::BrowseClick() {
  FileDialogSpec dialog;
  dialog.filters = {{"Assembly Source (*.asm)", "*.asm"}, {"All Files (*.*)", "*.*"}};
  dialog.initialFile = "*.asm";
  // The dialog is owned by this form and lists .asm files first. A cancelled dialog returns no
  // value and leaves the field as it was; a chosen path replaces the whole field.
  std::optional<std::string> chosen = fUi.services().openFile(fForm.get(), dialog);
  if (chosen) fForm->setText(IdSourceFile, *chosen);
}

void TFormMain::ProcessorExit() {
  // ChooseProcessor is given the list, the selected index and the typed text, and returns the item
  // to show, with Illegal set when it refused the text.
  ProcessorChoice choice =
      ChooseProcessor(fProcessors, fForm->selection(IdProcessor), fForm->text(IdProcessor));
  if (choice.Illegal) ErrorBox(kIllegalProcessorText);
  // The error box, if any, comes first. In every case the combo is then reset to the chosen item
  // and that item's exact name from fProcessors, so typed text never stays in the field after
  // focus leaves it.
  fForm->setSelection(IdProcessor, choice.Item);
  fForm->setText(IdProcessor, fProcessors[size_t(choice.Item)]);
}

void TFormMain::ObjectFileClick() {
  // Greys the Hex Output group while Object File is checked and turns it black otherwise.
  Colour colour = fForm->isChecked(IdObjectFile) ? colours::grey : colours::black;
  // An unchanged colour is not set again: a set colour overrides the desktop's look.
  if (fForm->textColour(IdHexOutput) != colour) fForm->setTextColour(IdHexOutput, colour);
}

void TFormMain::onEvent(FormEvent& e) {
  // Clicks are matched by control id. Losing focus matters only for the processor combo. Closing
  // the window by its frame does the same as Exit, and every other event kind is ignored.
  switch (e.kind) {
    case FormEventKind::Clicked:
      if (e.id == IdAssemble) AssembleClick();
      if (e.id == IdBrowse) BrowseClick();
      if (e.id == IdExit) fShell.Shutdown();
      // Help opens the shell's help dialog modally with no page given, so it reopens on whatever
      // tab was last selected. This call returns only once the dialog is closed.
      if (e.id == IdHelp) fShell.Help().ShowModal();
      if (e.id == IdObjectFile) ObjectFileClick();
      break;
    case FormEventKind::LostFocus:
      if (e.id == IdProcessor) ProcessorExit();
      break;
    case FormEventKind::Close:
      fShell.Shutdown();
      break;
    default:
      break;
  }
}

}  // namespace brevik
