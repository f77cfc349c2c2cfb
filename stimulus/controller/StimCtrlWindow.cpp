// Dialog 105 around the grid of asynchronous stimuli: the window, the
// attached SCL file with its buttons, and the scenario's rows handed to the
// grid.
#include "platform/Path.h"
#include "platform/com/OleString.h"
#include "stimulus/controller/AsyncStimulus.h"
#include "stimulus/controller/KeyHook.h"
#include "stimulus/controller/ScenarioText.h"
#include "stimulus/controller/StimCtrlDlg.h"
#include "stimulus/shared/HelpTopic.h"
#include "stimulus/shared/StimFileKinds.h"

namespace ravelin {

using com::ComPtr;
using namespace platform::ui;

namespace {

const FileFilter kAttachFilters[] = {{"SCL Files (*.scl)", "*.scl"},
                                     {"Old Stimulus Files (*.sti *.ssti *.psti *.fsti)",
                                      "*.sti; *.ssti; *.psti; *.fsti"},
                                     {"All Files (*.*)", "*.*"}};
const FileFilter kImportFilters[] = {{"Stimulus Files new(*.scl) old(*.sti *.ssti *.psti *.fsti)",
                                      "*.scl; *.sti; *.ssti; *.psti; *.fsti"}};

}  // namespace

// Builds the layout of dialog 105. Each control's id is the one OnWindowEvent switches on, and the
// group boxes carry no id because they raise no events.
FormSpec ControllerDialogSpec() {
  FormSpec decl{.title = "", .width = 352, .height = 231, .style = 0};
  decl.controls = {
      {.kind = ControlKind::GroupBox, .text = "Stimulus (SCL)  File", .rect = {7, 5, 337, 50}},
      {.id = IdSclPathBox, .kind = ControlKind::Edit, .rect = {18, 16, 299, 14},
       .style = StyleReadOnly | StyleBorder | StyleHScroll},
      {.id = IdAttachButton, .kind = ControlKind::PushButton, .text = "Attach ", .rect = {18, 35, 50, 14}},
      {.id = IdDetachButton, .kind = ControlKind::PushButton, .text = "Detach", .rect = {74, 35, 50, 14}},
      {.id = IdImportButton, .kind = ControlKind::PushButton, .text = "Import/Merge", .rect = {130, 35, 50, 14}},
      {.kind = ControlKind::GroupBox, .text = "Asynchronous Stimulus", .rect = {7, 62, 337, 143}},
      {.id = IdGrid, .kind = ControlKind::Grid, .rect = {14, 74, 324, 107}},
      {.id = IdDeleteRowButton, .kind = ControlKind::PushButton, .text = "Delete row", .rect = {285, 185, 50, 14}},
      {.id = IdSaveButton, .kind = ControlKind::PushButton, .text = "Save Scenario", .rect = {167, 210, 60, 14}},
      {.id = IdExitButton, .kind = ControlKind::PushButton, .text = "Exit", .rect = {231, 210, 50, 14}},
      {.id = IdHelpButton, .kind = ControlKind::PushButton, .text = "Help", .rect = {286, 210, 50, 14}},
  };
  // Focus starts on the grid, matching SetupWindow's setFocus(IdGrid).
  decl.initialFocus = IdGrid;
  return decl;
}

// Without a window fGrid is null, so only an attached file counts as content. Rows are counted
// through NamedRowCount, so rows without a name leave the scenario empty.
bool StimCtrlDlg::HasScenarioContent() {
  return !fAttachedSclPath.empty() || (fGrid && fGrid->NamedRowCount() > 0);
}

// --- the window ------------------------------------------------------------------------------

void StimCtrlDlg::WindowCreated(Form& parent) {
  // Kept until WindowGoing clears it.
  fParent = &parent;
  SetupWindow();
}

// The order matters. The handler is installed first so the form's events reach OnWindowEvent. The
// grid is created before ApplyLists and before the pending scenario is read, because ReadScenario
// loads rows only when fGrid exists. The buttons start in the detached state, and a scenario that
// names an SCL file enables Detach through AttachSclFile.
void StimCtrlDlg::SetupWindow() {
  Form& w = *fWindow;
  w.setHandler([this](FormEvent& e) { OnWindowEvent(e); });
  RegisterHookedDialog(fWindow.get());
  w.setFocus(IdGrid);
  fGrid = std::make_unique<StimGrid>(static_cast<StimGridShell&>(*this), w);
  EnableButtons(false);
  ApplyLists();
  // The pending text is moved out and reset before reading, so a later window does not read it
  // again.
  if (fPendingScenario) {
    const std::string text = std::move(*fPendingScenario);
    fPendingScenario.reset();
    ReadScenario(text);
    // Reading calls SetModified through AttachSclFile, so the flag is cleared here: text from
    // project storage is not a change by the user. fSavedByEnvironment stays as SetModified left
    // it.
    fModified = false;
  }
}

void StimCtrlDlg::WindowGoing() {
  fClosing = false;
  fSavedByEnvironment = false;
  // Killing the focus timer before fGrid is reset keeps a late Timer event from calling Refresh on
  // a grid that no longer exists.
  fWindow->killTimer(kFocusTimerId);
  UnregisterHookedDialog(fWindow.get());
  fGrid.reset();  // the rows and their packet files go with the window
  fParent = nullptr;
}

void StimCtrlDlg::OnWindowEvent(FormEvent& e) {
  switch (e.kind) {
    case FormEventKind::LostFocus:
      // The timer acts as a one-shot. A focus loss on the grid starts it, and the Timer case kills
      // it before refreshing. Any other timer id belongs to the grid's tips.
      if (e.id == IdGrid) fWindow->startTimer(kFocusTimerId, kFocusTimerMs);
      break;
    case FormEventKind::Timer:
      if (e.timerId == kFocusTimerId) {
        fWindow->killTimer(kFocusTimerId);
        fGrid->Refresh();
      } else {
        fGrid->OnTipTimer(e.timerId);
      }
      break;
    case FormEventKind::Help:
      // F1 and the Help button show the same topic.
      ShowHelpTopic(ui().services(), kHelpContext, kCaption);
      break;
    case FormEventKind::Clicked:
      switch (e.id) {
        case IdHelpButton:
          ShowHelpTopic(ui().services(), kHelpContext, kCaption);
          fWindow->setFocus(IdHelpButton);
          break;
        case IdAttachButton: AttachCommand(); break;
        case IdDetachButton:
          DetachSclFile();
          if (fWindow) fWindow->setFocus(IdDetachButton);
          break;
        case IdImportButton: ImportCommand(); break;
        case IdDeleteRowButton: fGrid->DeleteCurrentRow(); break;
        case IdSaveButton: SaveCommand(); break;
        case IdExitButton: ExitCommand(); break;
        // IdOpenCommand is not among the spec's controls, but a Clicked event carrying it still
        // runs OpenCommand.
        case IdOpenCommand: OpenCommand(); break;
        default: break;
      }
      break;
    default:
      break;
  }
}

// --- the scenario in the grid ------------------------------------------------------------------

bool StimCtrlDlg::ReadScenario(const std::string& text, const std::string* path) {
  // fDeviceName is handed over so the header can be checked against the current device.
  const ScenarioContent c = ParseScenarioText(text, fDeviceName);
  if (c.header == ScenarioHeader::NotScenario) {
    Message("This file does not seem to be an Stimulus Scenario File.", BoxIcon::Error);
    return false;
  }
  if (c.header == ScenarioHeader::WrongDevice) {
    Message("The device in Stimulus Scenario File does not match the current device selected.", BoxIcon::Error);
    return false;
  }
  // A file cut short keeps what was read, but not as that file: its name is
  // not taken, so that no save replaces it with less unasked.
  const bool cutShort = path && !c.complete;
  // Without a path, as for text from project storage, fScenarioPath is never changed.
  if (path && !cutShort) fScenarioPath = *path;
  // An empty SCL name leaves the current attachment as it is. Without fStimCtrl the resolved path
  // is stored but not attached, and the edit box is not updated.
  if (!c.sclPath.empty()) {
    // A relative name the file holds means the file in the component's current folder.
    fAttachedSclPath = ResolvePath(c.sclPath);
    if (fStimCtrl) AttachSclFile(fAttachedSclPath);
  }
  if (fGrid) {
    std::string projectDir;
    // The project directory is passed only when GetProjectDirectory succeeds; otherwise LoadRows
    // gets nullptr.
    fGrid->LoadRows(c.rows, GetProjectDirectory(projectDir) ? &projectDir : nullptr);
  }
  // The rows already loaded stay in the grid, yet the result is false. SetModified makes a close
  // ask to save, and the save has no scenario path to use.
  if (cutShort) {
    fLoadedInPart = true;
    Message("Stimulus Scenario file " + *path + " ends before its end mark \"&\"; only the rows before the cut "
            "were loaded.",
            BoxIcon::Error);
    SetModified();
    return false;
  }
  return true;
}

// --- SCL file buttons --------------------------------------------------------------------------

void StimCtrlDlg::EnableButtons(bool attached) {
  if (!fWindow) return;
  fWindow->setEnabled(IdAttachButton, !attached);
  fWindow->setEnabled(IdDetachButton, attached);
  // A device whose property 67 is 4 keeps Import/Merge off even while a file is attached.
  fWindow->setEnabled(IdImportButton, attached && !(fProperty67Known && fDeviceProperty67 == 4));
}

void StimCtrlDlg::AttachSclFile(const std::string& path) {
  if (path.empty()) return;
  // The working folder changes before the attach is tried, so it moves even when the attach fails.
  fWorkingDirectory = platform::directoryOf(path);
  const std::string native = platform::toNativePath(path);
  const std::u16string wide = com::toUtf16(native);
  // The path is converted to the native form and then to UTF-16 for the controller's call. On
  // failure the edit box and the buttons keep their previous state.
  if (!fStimCtrl || FAILED(fStimCtrl->AttachSCL(wide.c_str()))) {
    fAttachedSclPath.clear();
    Message("Failed to attach SCL file.", BoxIcon::Error);
    return;
  }
  fAttachedSclPath = path;
  if (fWindow) fWindow->setText(IdSclPathBox, path);
  // Marked modified even when the same file is attached again.
  SetModified();
  EnableButtons(true);
}

void StimCtrlDlg::DetachSclFile() {
  // A failed detach keeps the path, the edit box and the buttons unchanged.
  if (!fStimCtrl || FAILED(fStimCtrl->DetachSCL())) {
    Message("Failed to detach SCL file.", BoxIcon::Error);
    return;
  }
  fAttachedSclPath.clear();
  if (fWindow) fWindow->setText(IdSclPathBox, "");
  SetModified();
  EnableButtons(false);
}

template <size_t N>
std::optional<std::string> StimCtrlDlg::AskSclSource(const FileFilter (&filters)[N]) {
  FileDialogSpec d;
  d.filters.assign(std::begin(filters), std::end(filters));
  d.defaultExt = "scl";
  d.mustExist = true;
  d.hideReadOnly = true;
  std::string dir;
  if (GetProjectDirectory(dir)) d.initialDir = dir;
  // The dialog requires an existing file and opens in the project directory when one is known.
  return ui().services().openFile(fWindow.get(), d);
}

void StimCtrlDlg::AttachCommand() {
  const std::optional<std::string> path = AskSclSource(kAttachFilters);
  if (path) {
    // The file's extension decides, not a text somewhere in its folders.
    if (OldStimulusKindOf(*path) != OldStimulusKind::None) {
      // A successful conversion leaves the converted SCL name in fAttachedSclPath through
      // SetAttachedSclPath. It is copied here because DetachSclFile clears that field, then put
      // back and attached.
      if (fImporter.ConvertOldStimulus(*path)) {
        const std::string converted = fAttachedSclPath;
        DetachSclFile();
        fAttachedSclPath = converted;
        AttachSclFile(converted);
      } else {
        ImportFailed("Failed to Import old stimulus file %s", *path);
      }
    } else {
      AttachSclFile(*path);
    }
  }
  // Focus returns to the button whether or not a file was chosen.
  if (fWindow) fWindow->setFocus(IdAttachButton);
}

void StimCtrlDlg::ImportCommand() {
  const std::optional<std::string> path = AskSclSource(kImportFilters);
  if (path) {
    // The attached file is detached while the importer works. fAttachedSclPath is restored right
    // after the detach because the importer reads it through AttachedSclPath. The same path is
    // attached again afterwards, even when the import failed.
    const std::string attached = fAttachedSclPath;
    DetachSclFile();
    fAttachedSclPath = attached;
    const bool done = OldStimulusKindOf(*path) != OldStimulusKind::None ? fImporter.ConvertOldStimulus(*path)
                                                                         : fImporter.MergeSclFile(*path);
    if (!done) ImportFailed("Failed to Import stimulus file %s", *path);
    AttachSclFile(attached);
  }
  if (fWindow) fWindow->setFocus(IdImportButton);
}

void StimCtrlDlg::ResetScenario() {
  if (fGrid) fGrid->Clear();
  // With a window, the edit box decides whether anything is detached; otherwise the stored path
  // does.
  const std::string attached = fWindow ? fWindow->text(IdSclPathBox) : fAttachedSclPath;
  if (!attached.empty()) DetachSclFile();
  fScenarioPath.clear();
  ShowScenarioCaption(kUntitled);
  // Cleared last, because Clear and DetachSclFile mark the scenario modified.
  fModified = false;
}

// --- what the grid and an import reach of the dialog ----------------------------------------

bool StimCtrlDlg::AddAsyncRow(const RowCells& row, int& place) {
  // Without a window nothing is added and false tells the import so. `place` goes to the grid's
  // AddRow unchanged.
  if (!fGrid) return false;
  fGrid->AddRow(row, place);
  SetModified();
  return true;
}

void StimCtrlDlg::SendAsyncStimulus(const std::string& process) {
  // The process text is wrapped by AsyncTestbench for the current device, then sent as UTF-16
  // through AppendSCL. A missing controller gets the same message as a failed call.
  const std::u16string text = com::toUtf16(AsyncTestbench(fDeviceName, process));
  if (!fStimCtrl || FAILED(fStimCtrl->AppendSCL(text.c_str())))
    Message("Failed to send asynchronous stimulus to simulator.", BoxIcon::Error);
}

}  // namespace ravelin
