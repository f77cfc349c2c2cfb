/*
 * Builds the help dialog and the About box. The help dialog is a tab control holding one child
 * form per page, each with a read-only multi-line text. The pages are made from kHelpPageNames and
 * kPageTexts index by index, and the texts are also kept as strings so PageText can return them.
 * The help dialog's About button runs the About box modally on top of it, and each dialog's OK
 * ends only its own modal loop.
 */
#include "assembler/window/HelpDialog.h"

#include "assembler/window/FormLayout.h"

namespace brevik {

using namespace platform::ui;

// The order of these names sets the tab order and must match kPageTexts entry for entry. kFaqPage,
// 6, is the index of the seventh and last name.
const std::vector<std::string> kHelpPageNames = {
    "Introduction", "Selecting a File", "Setting Options", "Extra Options", "Assemble", "Exit", "FAQ"};

namespace {

// The pages' wording, one text per page in tab order.
const char* const kPageTexts[] = {
    // Introduction
    "Brevik assembles one source file for the 8-bit microcontrollers of the Korvid "
    "environment. This window collects the source file name and the options of the "
    "assembly; Assemble then runs it and shows its progress and result.\n\n"
    "Everything set here can also be given on a command line: brevikwin with arguments "
    "assembles at once without this window. The toolchain's README and the release "
    "notes describe the assembler's language and its output files.",
    // Selecting a File
    "There are two ways to choose the source file.\n\n"
    "Type its name into the Source File Name field. Give the full path: the outputs "
    "are written next to the source, and a name without a folder is looked up in the "
    "folder the program was started from.\n\n"
    "Or press Browse... and pick the file in the file dialog.\n\n"
    "Starting the program with a source file as its argument (for example by dropping "
    "the file on it) assembles that file at once, with the options given on the "
    "command line.",
    // Setting Options
    "Radix, Warning Level, Hex Output, Macro Expansion and Processor left at \"Default\" "
    "keep what the source file itself says (its LIST and RADIX directives, its "
    "PROCESSOR and ERRORLEVEL settings). Any other choice overrides the source.\n\n"
    "Generated Files chooses the error, list, cross reference and object files. "
    "Case Sensitive makes symbols case-sensitive. Extended Mode turns on the extended "
    "instruction set of the devices that have one. Tab Size sets the tab stops of "
    "the list file.",
    // Extra Options
    "Extra Options takes further command-line options, added behind the ones the "
    "window builds; a later option overrides an earlier one.\n\n"
    "Examples:\n"
    "  /dDEBUG=1      defines DEBUG as 1 (at most five /d options)\n"
    "  /e=prog.txt    writes the error file under another name\n"
    "  /l=out.lst     writes the list file under another name\n"
    "  /aINHX16       selects a hex format the Hex Output group does not offer\n"
    "  /q             closes the status window by itself after the assembly",
    // Assemble
    "Assemble runs the assembly. The output files (hex, COD, list, error, cross "
    "reference or object file) are written next to the source file.\n\n"
    "The status window shows each pass, the file being read and the counts of "
    "errors, warnings, messages and lines. Cancel stops the assembly; its outputs "
    "are then discarded. The program ends when the status window is closed with OK.",
    // Exit
    "Exit ends the program without assembling.\n\n"
    "When \"Save Settings on Exit\" is checked, the current settings are saved when "
    "the program ends, after Exit or after an assembly, and are shown again the next "
    "time the window opens. They are kept in KORVID.INI in the korvid folder of your "
    "settings folder ($XDG_CONFIG_HOME, or ~/.config).",
    // FAQ
    "What does \"Assembler Error.\" mean?\n"
    "The assembly could not run: an option was refused, the source or an output file "
    "could not be opened, or a file could not be written. A message box said why.\n\n"
    "What is a parameter error?\n"
    "An option the assembler does not know, or a value it refuses, for example in "
    "the Extra Options field. The message names the option.\n\n"
    "Why is there no hex file?\n"
    "A hex file is written only when the assembly found no errors, and never when "
    "an object file is generated: the linker then builds the program.\n\n"
    "What causes most errors and messages?\n"
    "A missing PROCESSOR directive or Processor choice, a missing END, labels that "
    "are not in column 1 or instructions that are, and registers outside bank 0 "
    "used without selecting their bank (Message 302). The error and list files "
    "name the line of each.",
};

FormSpec HelpSpec(const std::string& logoFile) {
  // The dialog is 480 by 340 and centred. The tab control fills the top 464 by 284, and each page
  // form sits inside it. OK has initial focus and carries both the default and cancel styles.
  FormSpec s = PixelForm(ProgramCaption(), 480, 340, FormCaption | FormSysMenu | FormCentred, IdHelpOK);
  s.controls = {
      {.id = IdTabSet, .kind = ControlKind::TabControl, .rect = {8, 8, 464, 284}, .name = "TabSet"},
      {.id = IdHelpLogo, .kind = ControlKind::Picture, .text = logoFile, .rect = {8, 300, 36, 36}, .name = "Logo"},
      {.id = IdAbout, .kind = ControlKind::PushButton, .text = "&About", .rect = {288, 304, 88, 28},
       .name = "About"},
      {.id = IdHelpOK, .kind = ControlKind::PushButton, .text = "&OK", .rect = {384, 304, 88, 28},
       .style = StyleDefault | StyleCancel, .name = "OK"},
  };
  return s;
}

FormSpec PageSpec(const std::string& name) {
  // A page form has no style bits because it lives inside the tab control. Its edit fills the page
  // except for a 4-pixel margin on each side: 4 + 440 + 4 = 448 wide and 4 + 238 + 4 = 246 high.
  FormSpec s = PixelForm(name, 448, 246, 0, IdPageText);
  s.controls = {{.id = IdPageText, .kind = ControlKind::Edit, .rect = {4, 4, 440, 238},
                 .style = StyleMultiLine | StyleReadOnly | StyleVScroll | StyleBorder}};
  return s;
}

FormSpec AboutSpec(const std::string& logoFile) {
  FormSpec s = PixelForm(" About Brevik", 300, 170, FormCaption | FormSysMenu | FormCentred, IdAboutOK);
  s.controls = {
      {.id = IdProgramIcon, .kind = ControlKind::Picture, .text = logoFile, .rect = {16, 16, 48, 48},
       .name = "ProgramIcon"},
      {.id = IdProduct, .kind = ControlKind::StaticText, .text = "Brevik for Windows 9x",
       .rect = {80, 16, 204, 18}, .name = "ProductName"},
      {.id = IdVersion, .kind = ControlKind::StaticText, .text = "Version " + GetVersionText(),
       .rect = {80, 38, 204, 18}, .name = "Version"},
      {.id = IdMaker, .kind = ControlKind::StaticText, .text = kMakerName, .rect = {80, 60, 204, 18}},
      {.id = IdNotice, .kind = ControlKind::StaticText,
       .text = "Part of the Korvid development environment.", .rect = {80, 82, 204, 36}},
      {.id = IdAboutOK, .kind = ControlKind::PushButton, .text = "&OK", .rect = {106, 130, 88, 28},
       .style = StyleDefault | StyleCancel, .name = "OK"},
  };
  return s;
}

}  // namespace

TFormAbout::TFormAbout(Ui& ui, const std::string& logoFile) : fForm(ui.createForm(AboutSpec(logoFile))) {
  fForm->setHandler([this](FormEvent& e) {
    // OK ends the modal loop with 1. ShowModal discards runModal's result, so this value is never
    // read.
    if (e.kind == FormEventKind::Clicked && e.id == IdAboutOK) fForm->endModal(1);
  });
}

void TFormAbout::ShowModal() { fForm->runModal(); }

TFormHelpDlg::TFormHelpDlg(Ui& ui, TFormAbout& about, const std::string& logoFile)
    : fForm(ui.createForm(HelpSpec(logoFile))), fAbout(about) {
  // kPageTexts is read with the same index i, so kHelpPageNames must never have more entries than
  // kPageTexts has texts (seven).
  for (size_t i = 0; i < kHelpPageNames.size(); ++i) {
    // fPages owns each child form. Each page is made a child of the tab control before its tab is
    // added.
    fPages.push_back(ui.createChildForm(PageSpec(kHelpPageNames[i]), *fForm, IdTabSet));
    // The text is also kept as a std::string so PageText can return a reference that lives as long
    // as the dialog.
    fPageTexts.emplace_back(kPageTexts[i]);
    fPages.back()->setText(IdPageText, kPageTexts[i]);
    fForm->addTab(IdTabSet, kHelpPageNames[i], fPages.back().get());
  }
  // The dialog first opens on the Introduction page unless ShowModal is given another page.
  fForm->setSelection(IdTabSet, 0);
  fForm->setHandler([this](FormEvent& e) {
    if (e.kind != FormEventKind::Clicked) return;
    if (e.id == IdHelpOK) fForm->endModal(1);
    // fAbout is a reference, so the About box must outlive this dialog. Its modal loop runs inside
    // this dialog's own loop.
    if (e.id == IdAbout) fAbout.ShowModal();
  });
}

void TFormHelpDlg::ShowModal(int page) {
  // A negative page leaves whichever tab was selected before, including one the user picked during
  // an earlier showing.
  if (page >= 0) fForm->setSelection(IdTabSet, page);
  fForm->runModal();
}

}  // namespace brevik
