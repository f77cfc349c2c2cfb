// The component shell: identity, the environment's interfaces, the device, the
// name lists, the scenario commands and prompts, and the project storage.
#include "stimulus/controller/StimCtrlDlg.h"

#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/com/OleString.h"
#include "platform/com/TaskMemory.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/controller/KeyHook.h"
#include "stimulus/controller/ScenarioText.h"
#include "stimulus/shared/ModuleVersion.h"
#include "stimulus/shared/StimFileKinds.h"
#include "stimulus/shared/StorageStreamHeader.h"

namespace ravelin {

using com::ComPtr;
using namespace platform::ui;

namespace {

// The scenario text in the project storage is read whole; a stream that
// announces more than this is refused rather than allocated.
constexpr size_t kMaxScenarioBytes = 64u << 20;

const FileFilter kScenarioFilters[] = {{"Stimulus Scenario Files (*.stc)", "*.stc"},
                                       {"All Files (*.*)", "*.*"}};

// The name list of one kind: every name followed by "|"; empty when the call fails.
std::string NameList(IStimCtrl* stim, StimNameKind kind) {
  std::string list;
  if (!stim) return list;
  ComPtr<IEnumStimSignals> names;
  if (FAILED(stim->GetStimNames(kind, names.put())) || !names) return list;
  names->Reset();
  for (;;) {
    IStimSignal* item = nullptr;
    ULONG fetched = 0;
    if (FAILED(names->Next(1, &item, &fetched)) || fetched == 0 || !item) {
      if (item) item->Release();
      break;
    }
    LPOLESTR name = nullptr;
    if (SUCCEEDED(item->Name(&name))) list += com::toUtf8(com::takeTaskString(name)) + "|";
    else CoTaskMemFree(name);
    item->Release();
  }
  return list;
}

}  // namespace

StimCtrlDlg::StimCtrlDlg(com::ServerModule* module)
    : ComponentShell(module, {CLSID_StimCtrlDlg, kCaption, ControllerDialogSpec}), fImporter(static_cast<ImportContext&>(*this)), fCaption(kCaption) {}

StimCtrlDlg::~StimCtrlDlg() {
  if (fWindow) {
    UnregisterHookedDialog(fWindow.get());
    fGrid.reset();
    fWindow.reset();
  }
}

Ui& StimCtrlDlg::ui() { return *current(); }

BoxAnswer StimCtrlDlg::Message(const std::string& text, BoxIcon icon, BoxButtons buttons) {
  if (!current()) return buttons == BoxButtons::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
  MessageBoxSpec box{.text = text, .caption = kCaption, .icon = icon, .buttons = buttons};
  return ui().services().messageBox(fWindow.get(), box);
}

// --- IStimCtrlDlg --------------------------------------------------------------------

HRESULT StimCtrlDlg::Initialize(IUnknown* host, IStimCtrl* stimCtrl) {
  fStimCtrl = stimCtrl;
  fHost = host;
  if (!fAttachedSclPath.empty()) AttachSclFile(fAttachedSclPath);
  BuildSignalLists();
  ApplyLists();
  ShowScenarioCaption(kUntitled);
  return S_OK;
}

HRESULT StimCtrlDlg::Close() {
  if (fWindow) UnregisterHookedDialog(fWindow.get());
  fClosing = true;
  return CloseToolWindow();
}

HRESULT StimCtrlDlg::FetchDevice(ComPtr<IDeviceInfo>& device) {
  if (HRESULT hr = FetchHostDevice(fDevice, kNoDeviceText, kNoDeviceError); FAILED(hr)) return hr;
  device = fDevice;
  return S_OK;
}

HRESULT StimCtrlDlg::UpdateDevice() {
  ComPtr<IDeviceInfo> device;
  if (HRESULT hr = FetchDevice(device); FAILED(hr)) return hr;
  LPOLESTR wide = nullptr;
  const HRESULT hr = device->GetName(&wide);
  if (SUCCEEDED(hr) && wide) {
    const std::string name = com::toUtf8(com::takeTaskString(wide));
    if (!fDeviceName.empty() && fDeviceName != name) {
      OnDeviceChanged();
    }
    fDeviceName = name;
  } else {
    CoTaskMemFree(wide);
  }
  return hr;
}

HRESULT StimCtrlDlg::SetScenarioMode(uint32_t) { return E_NOTIMPL; }

HRESULT StimCtrlDlg::SetScenarioModeParam(uint32_t mode, IUnknown* param) { return RunMode(mode, param); }

void StimCtrlDlg::ModeNew() {
  ResetScenario();
  if (fGrid) fGrid->SetRowCount(kInitialRows);
}

// --- the device and the name lists ------------------------------------------------------

void StimCtrlDlg::BuildSignalLists() {
  const std::string pins = NameList(fStimCtrl.get(), 8);
  fFirstPin = pins.substr(0, pins.find('|'));
  fRegisterList = NameList(fStimCtrl.get(), 4);
  fPinAndRegisterList = pins + fRegisterList;
}

void StimCtrlDlg::ApplyLists() {
  if (fGrid) fGrid->SetNameList(fPinAndRegisterList);
}

bool StimCtrlDlg::IsSfrName(const std::string& name) const {
  return !name.empty() && (fRegisterList + "|").find(name + "|") != std::string::npos;
}

void StimCtrlDlg::OnDeviceChanged() {
  if (HasScenarioContent()) {
    // The device has changed already and cannot be refused: whatever the save
    // did (a failure shows its own message), the old device's rows go.
    // Only No gives the rows up: a box closed without an answer saves them, as Yes does.
    if (Message("Device has changed and Stimulus Controller will be reset. Do you want to save the "
                "current scenario?",
                BoxIcon::Question, BoxButtons::YesNo) != BoxAnswer::No)
      SaveScenarioAs();
  } else {
    Message("Device has changed and Stimulus Controller will be reset.", BoxIcon::Information);
  }
  ResetScenario();
  BuildSignalLists();
  ApplyLists();
  // The keyboard was in the host's Device box, or wherever the boxes gave it
  // back: the rows for the new device are typed at once, from row 1, as after New.
  if (fWindow) fWindow->setFocus(IdGrid);
}

// --- IHostedComponent, IHostedWindow ------------------------------------------------------

HRESULT StimCtrlDlg::RefreshDevice() {
  ComPtr<IDeviceInfo> device;
  if (HRESULT hr = FetchDevice(device); FAILED(hr)) return hr;
  uint32_t value = 0;
  if (SUCCEEDED(device->GetProperty(DevicePropertyController, &value))) {
    fDeviceProperty67 = value;
    fProperty67Known = true;
  }
  if (fWindow && fProperty67Known && fDeviceProperty67 == 4) fWindow->setEnabled(IdImportButton, false);
  UpdateDevice();
  return S_OK;
}

HRESULT StimCtrlDlg::ReleaseHost() {
  fHost.reset();
  fDevice.reset();
  return S_OK;
}

HRESULT StimCtrlDlg::QueryClose() {
  if (!fClosing && !fSavedByEnvironment && AskSaveScenario(false) == BoxAnswer::Cancel) return E_FAIL;
  ResetScenario();
  fClosing = false;
  fSavedByEnvironment = false;
  return S_OK;
}

HRESULT StimCtrlDlg::GetPlacement(WINDOWPLACEMENT* placement) {
  if (!placement) return E_POINTER;
  if (!fParent) return E_FAIL;
  *placement = WINDOWPLACEMENT{};
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->showCmd = 1;
  const Point at = fParent->position();
  const Rect client = fParent->screenRect();
  placement->rcNormalPosition = {at.x, at.y, at.x + client.w, at.y + client.h};
  return S_OK;
}

// --- persistence ----------------------------------------------------------------------------

HRESULT StimCtrlDlg::IsDirty() {
  fSavedByEnvironment = true;
  return fModified ? S_OK : S_FALSE;
}

HRESULT StimCtrlDlg::InitNew(IStorage* storage) {
  if (HRESULT hr = TakeStorage(storage); FAILED(hr)) return hr;
  fClosing = false;
  fSavedByEnvironment = false;
  fModified = true;
  return S_OK;
}

HRESULT StimCtrlDlg::Load(IStorage* storage) {
  // A refused call changes nothing: the storage is taken before the reset.
  if (HRESULT hr = TakeStorage(storage); FAILED(hr)) return hr;
  ResetScenario();
  fClosing = false;
  fSavedByEnvironment = false;
  ComPtr<IStream> stream;
  if (SUCCEEDED(storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()))) {
    StorageStreamHeader header;
    std::string text;
    if (FAILED(ReadStorageStream(stream.get(), kRavelinStreamVersion, kMaxScenarioBytes, header, text)))
      text.clear();
    stream.reset();
    if (!fWindow) {
      fPendingScenario = text;
    } else if (!ReadScenario(text)) {
      return E_FAIL;
    }
  }
  fModified = false;
  return S_OK;
}

HRESULT StimCtrlDlg::Save(IStorage* storage, BOOL) {
  if (!storage) return E_POINTER;
  ComPtr<IStream> stream;
  HRESULT hr = storage->CreateStream(kStreamName, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     stream.put());
  // A save that did not happen is reported and leaves the scenario unsaved,
  // so that closing still asks.
  if (FAILED(hr)) return hr;
  const std::string text = !fWindow && fPendingScenario ? *fPendingScenario : ScenarioText();
  hr = WriteStorageStream(stream.get(), kRavelinStreamVersion, text);
  if (SUCCEEDED(hr)) hr = stream->Commit(0);
  stream.reset();
  if (SUCCEEDED(hr)) hr = storage->Commit(0);
  if (FAILED(hr)) return hr;
  fModified = false;
  fSavedByEnvironment = true;
  return S_OK;
}

HRESULT StimCtrlDlg::Load(IStream* stream) { return stream ? S_OK : E_POINTER; }
HRESULT StimCtrlDlg::Save(IStream* stream, BOOL) { return stream ? S_OK : E_POINTER; }

HRESULT StimCtrlDlg::GetSizeMax(uint64_t* size) {
  if (!size) return E_POINTER;
  *size = 0;
  return S_OK;
}

// --- scenario text, files and commands --------------------------------------------------------

std::string StimCtrlDlg::ScenarioText() {
  const std::vector<RowCells> rows = fGrid ? fGrid->NamedRows() : std::vector<RowCells>{};
  return BuildScenarioText(ModuleVersionText(kModuleFileName), fDeviceName, fAttachedSclPath, rows);
}

bool StimCtrlDlg::SaveScenarioFile(const std::string& path) {
  platform::OutputFile file;
  if (!file.open(platform::toNativePath(path), stimkinds::kDocument, path) || !file.write(ScenarioText()) ||
      !file.commit()) {
    OutputNotWritten("Error saving Stimulus Scenario file.", file, path);
    return false;
  }
  fScenarioPath = path;
  return true;
}

bool StimCtrlDlg::LoadScenarioFile(const std::string& path) {
  std::string text;
  const std::string native = platform::resolveExisting(platform::toNativePath(path));
  bool loaded = false;
  platform::FileIdentity read;
  if (!platform::readTextFile(native, text, {path, stimkinds::kDocument}, &read))
    Message("Error loading Stimulus Scenario file.", BoxIcon::Error);
  else loaded = ReadScenario(text, &path);
  // Only a scenario read whole becomes the open document, which a save may
  // put back under its name; what else was read stays as it is.
  if (!loaded) platform::runFiles().readAsPlain(read);
  // Whatever button or dialog asked for the file, the keyboard goes where the rows are typed.
  if (fWindow) fWindow->setFocus(IdGrid);
  return loaded;
}

std::optional<std::string> StimCtrlDlg::AskScenarioFile(bool save) {
  if (!current()) return std::nullopt;
  FileDialogSpec d;
  d.filters.assign(std::begin(kScenarioFilters), std::end(kScenarioFilters));
  d.defaultExt = "stc";
  d.hideReadOnly = true;
  std::string dir;
  if (GetProjectDirectory(dir)) d.initialDir = dir;
  if (save) {
    d.overwritePrompt = true;
    d.initialFile = fScenarioPath;
    return ui().services().saveFile(fWindow.get(), d);
  }
  return ui().services().openFile(fWindow.get(), d);
}

bool StimCtrlDlg::SaveScenarioAs() {
  const std::optional<std::string> path = AskScenarioFile(true);
  return path && SaveScenarioFile(*path);
}

BoxAnswer StimCtrlDlg::AskSaveScenario(bool withCancel) {
  if (fGrid) fGrid->FinishOpenEdit();
  if (!HasScenarioContent()) return BoxAnswer::Yes;
  const BoxAnswer a = Message("Do you want to save the current scenario?", BoxIcon::Question,
                              withCancel ? BoxButtons::YesNoCancel : BoxButtons::YesNo);
  if (a != BoxAnswer::Yes) return a;
  // A save that fails stops whatever asked (exit, close, reset): its message has been shown.
  if (!fScenarioPath.empty()) return SaveScenarioFile(fScenarioPath) ? BoxAnswer::Ok : BoxAnswer::Cancel;
  return SaveScenarioAs() ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

void StimCtrlDlg::SaveCommand() {
  // The keyboard stays where the person had it: on the Save button pressed,
  // in the grid that Ctrl+S came from, so that the next row goes in there.
  const int had = fWindow ? fWindow->focusedControl() : -1;
  // The host's Save takes no keyboard from an open cell editor: what it holds goes in too.
  if (fGrid) fGrid->FinishOpenEdit();
  if (!fScenarioPath.empty()) {
    if (SaveScenarioFile(fScenarioPath)) ShowScenarioCaption(fScenarioPath);
  } else if (SaveScenarioAs()) {
    ShowScenarioCaption(fScenarioPath);
  }
  if (fWindow && had != -1) fWindow->setFocus(had);
}

bool StimCtrlDlg::MayResetScenario() {
  return !HasScenarioContent() || AskSaveScenario(true) != BoxAnswer::Cancel;
}

bool StimCtrlDlg::OpenScenarioFile(const std::optional<std::string>& path) {
  if (!MayResetScenario()) return false;
  ResetScenario();
  if (!path || !LoadScenarioFile(*path)) return false;
  ShowScenarioCaption(*path);
  return true;
}

void StimCtrlDlg::OpenCommand() {
  if (HasScenarioContent() &&
      Message("Loading will overwrite existing scenario in this window. OK to proceed?", BoxIcon::Question,
              BoxButtons::OkCancel) != BoxAnswer::Ok)
    return;
  ResetScenario();
  const std::optional<std::string> path = AskScenarioFile(false);
  if (path && LoadScenarioFile(*path)) ShowScenarioCaption(*path);
}

void StimCtrlDlg::ExitCommand() {
  if (AskSaveScenario(true) == BoxAnswer::Cancel) return;
  ResetScenario();
  if (fWindow) UnregisterHookedDialog(fWindow.get());
  Close();
}

void StimCtrlDlg::ShowScenarioCaption(const std::string& text) {
  std::string shown = text;
  size_t first = std::string::npos, last = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i)
    if (platform::isSeparator(text[i])) {
      if (first == std::string::npos) first = i;
      last = i;
    }
  if (first != std::string::npos && last - first - 1 > 3)
    shown = text.substr(0, first + 1) + "..." + text.substr(last);
  fCaption = shown;
  ComPtr<IToolWindowHost> host = HostAs<IToolWindowHost>();
  if (host) host->SetCaption(static_cast<IHostedWindow*>(this), com::toUtf16(shown).c_str());
}

bool StimCtrlDlg::GetProjectDirectory(std::string& directory) {
  ComPtr<IToolWindowHost> host = HostAs<IToolWindowHost>();
  ComPtr<IProjectInfo> project;
  if (!host || FAILED(host->GetProject(project.put())) || !project) return false;
  if (project->IsOpen() != S_OK) return false;
  LPOLESTR wide = nullptr;
  if (project->GetDirectory(&wide) != S_OK) {
    CoTaskMemFree(wide);
    return false;
  }
  directory = com::toUtf8(com::takeTaskString(wide));
  return true;
}

std::string StimCtrlDlg::ResolvePath(const std::string& path) {
  const bool absolute = !path.empty() && (platform::isSeparator(path[0]) || (path.size() > 1 && path[1] == ':'));
  if (absolute || path.empty() || fWorkingDirectory.empty()) return path;
  return fWorkingDirectory + "/" + path;
}

// --- IComponentBatch -----------------------------------------------------------------------------

HRESULT StimCtrlDlg::SaveAs(LPCOLESTR path) {
  if (!path || !*path) return E_INVALIDARG;
  const std::string p = com::toUtf8(com::oleView(path));
  if (!SaveScenarioFile(p)) return E_FAIL;
  ShowScenarioCaption(p);
  return S_OK;
}

HRESULT StimCtrlDlg::OpenFile(LPCOLESTR path) {
  if (!path || !*path) return E_INVALIDARG;
  fLoadedInPart = false;
  if (OpenScenarioFile(com::toUtf8(com::oleView(path)))) return S_OK;
  return fLoadedInPart ? kOpenedInPart : E_FAIL;
}

// As Attach does with an older file when nothing is attached (the new SCL
// file is attached), as Import/Merge does when a file is attached.
HRESULT StimCtrlDlg::ImportFile(LPCOLESTR path, BOOL overwrite) {
  if (!path || !*path) return E_INVALIDARG;
  const std::string p = com::toUtf8(com::oleView(path));
  fBatchOverwrite = overwrite != 0;
  bool done = false;
  if (fAttachedSclPath.empty()) {
    done = OldStimulusKindOf(p) != OldStimulusKind::None && fImporter.ConvertOldStimulus(p);
    if (done) AttachSclFile(fAttachedSclPath);
    else ImportFailed("Failed to Import old stimulus file %s", p);
  } else {
    const std::string attached = fAttachedSclPath;
    DetachSclFile();
    fAttachedSclPath = attached;
    done = OldStimulusKindOf(p) != OldStimulusKind::None ? fImporter.ConvertOldStimulus(p) : fImporter.MergeSclFile(p);
    if (!done) ImportFailed("Failed to Import stimulus file %s", p);
    AttachSclFile(attached);
  }
  fBatchOverwrite.reset();
  return done ? S_OK : E_FAIL;
}

void StimCtrlDlg::ImportFailed(const char* format, const std::string& path) {
  const std::string text = fImporter.FailureText(format, path);
  if (fImporter.SinkError().empty()) Message(text, BoxIcon::Error);
  else OutputNotWritten(text, fImporter.SinkFile(), fImporter.SinkRefused() ? fImporter.SinkError() : "");
}

// --- ImportContext ---------------------------------------------------------------------------------

void StimCtrlDlg::ImportMessage(const std::string& text, BoxIcon icon, bool withOwner) {
  if (!current()) return;
  MessageBoxSpec box{.text = text, .caption = kCaption, .icon = icon};
  ui().services().messageBox(withOwner ? fWindow.get() : nullptr, box);
}

bool StimCtrlDlg::ConfirmReplace(const std::string& path) {
  if (fBatchOverwrite) {
    if (!*fBatchOverwrite)
      ImportMessage(path + " already exists; it is replaced only when asked to overwrite.", BoxIcon::Warning, true);
    return *fBatchOverwrite;
  }
  return Message(path + " already exists.\nDo you want to replace it?", BoxIcon::Question, BoxButtons::YesNo) ==
         BoxAnswer::Yes;
}

}  // namespace ravelin
