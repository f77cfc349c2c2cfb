/*
 * Implements the workbook component's COM entry points and commands: the environment calls
 * Initialize, the IPersistStorage methods, host events and batch entries, and these all lead into
 * a few workbook operations (ResetWorkbook, OpenIntoPages, SaveWorkbook, LoadWorkbook,
 * GenerateSclFile). The five pages sit in fPages and are reached through ForEachPage in tab order,
 * so the workbook file's sections and the SCL output follow that order. Pages exist only from
 * Initialize on, so a project Load that arrives earlier is parked in fPendingLoad and fPendingPath
 * and opened by Initialize once the device is known. The save, load and generate paths share
 * fWorkbookPath, fPathDerived and fSclPath. fAskOnClose decides whether Exit, OK, QueryClose and
 * ReleaseHost still offer to save.
 */
#include "stimulus/workbook/QuilletDlg.h"

#include <utility>

#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "platform/com/OleString.h"
#include "platform/com/TaskMemory.h"
#include "stimulus/shared/HelpTopic.h"
#include "stimulus/shared/ModuleVersion.h"
#include "stimulus/shared/StimFileKinds.h"
#include "stimulus/shared/StorageStreamHeader.h"
#include "stimulus/workbook/SclFrame.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/WorkbookFormat.h"

namespace quillet {

using com::ComPtr;
using namespace platform::ui;

namespace {

// Name of the one stream this component keeps in the project storage; Load opens and Save creates
// it, so both must use the same name.
constexpr const char16_t* kStreamName = u"QuilletStream";
// Module whose version text goes into both the workbook header and the SCL file header.
constexpr const char* kModuleName = "Quillet.dll";

// Help contexts of the tabs 0 to 4; 1300 when no tab is selected.
constexpr int kTabHelp[kPageCount] = {1301, 1302, 1304, 1305, 1306};
constexpr int kNoTabHelp = 1300;

// Filters for the workbook open and save dialogs, shared by LoadCommand and AskWorkbookFile
// through workbookDialog.
const FileFilter kWorkbookFilters[] = {{"SCL Generator Workbook Files (*.sbs)", "*.sbs"},
                                       {"All Files (*.*)", "*.*"}};
// Filters used only by GenerateCommand's save dialog.
const FileFilter kSclFilters[] = {{"SCL Files (*.scl)", "*.scl"}, {"All Files (*.*)", "*.*"}};

// Base workbook file dialog; each caller adds its own initialFile and initialDir, and the save
// path adds overwritePrompt.
FileDialogSpec workbookDialog() {
  FileDialogSpec d;
  d.filters.assign(std::begin(kWorkbookFilters), std::end(kWorkbookFilters));
  d.defaultExt = "sbs";
  d.hideReadOnly = true;
  return d;
}

// The device's name, "" when it gives none.
std::string NameOf(IDeviceInfo& device) {
  // Starts null so that, when GetName writes no string, the task-memory free below is given null
  // and does nothing.
  LPOLESTR wide = nullptr;
  // On success the string is handed to takeTaskString before conversion to UTF-8; on failure
  // anything left in wide is freed below and the name is empty.
  if (SUCCEEDED(device.GetName(&wide))) return com::toUtf8(com::takeTaskString(wide));
  CoTaskMemFree(wide);
  return {};
}

}  // namespace

// Dialog template in dialog units: a tab control fills the upper area and five buttons share the
// row at y 205, with ids from ShellId that OnWindowEvent dispatches on.
FormSpec ShellDialogSpec() {
  FormSpec decl{.title = "", .width = 380, .height = 230, .style = 0};
  decl.controls = {
      {.id = IdPageTabs, .kind = ControlKind::TabControl, .rect = {7, 7, 366, 190}},
      {.id = IdGenerateButton, .kind = ControlKind::PushButton,
       .text = "&Generate SCL From Workbook", .rect = {7, 205, 108, 14}},
      {.id = IdDeleteRowButton, .kind = ControlKind::PushButton, .text = "&Delete Row",
       .rect = {139, 205, 56, 14}},
      {.id = IdSaveButton, .kind = ControlKind::PushButton, .text = "&Save Workbook",
       .rect = {207, 205, 56, 14}},
      {.id = IdExitButton, .kind = ControlKind::PushButton, .text = "E&xit",
       .rect = {268, 205, 50, 14}, .style = StyleCancel},
      {.id = IdHelpButton, .kind = ControlKind::PushButton, .text = "&Help",
       .rect = {323, 205, 50, 14}},
  };
  return decl;
}

// ShellDialogSpec is passed as a function rather than called here; fSignals is built with this
// shell so the signal services can call back into it.
QuilletDlg::QuilletDlg(com::ServerModule* module)
    : ComponentShell(module, {CLSID_QuilletDlg, kComponentTitle, ShellDialogSpec}), fSignals(*this) {}

// The key filter is removed only while a window and a current Ui exist; page windows were created
// inside fWindow, so they are destroyed before it is released.
QuilletDlg::~QuilletDlg() {
  if (fWindow && current()) ui().keyFilters().remove(&fKeyFilter);
  DestroyPageWindows();
  fWindow.reset();
}

// --- IQuilletDlg ----------------------------------------------------------------

HRESULT QuilletDlg::Initialize(IUnknown* host, IStimCtrl* stimCtrl) {
  // The host and stim controller are stored before any list is built, because the list builders
  // and HostDeviceName read them.
  fStimCtrl = stimCtrl;
  fHost = host;
  fSignals.BuildStimNameLists();
  // Records which device the name lists belong to, so a later RefreshDevice rebuilds them only
  // when it names a different device.
  fListsDevice = HostDeviceName();
  fSignals.BuildSymbolLists();
  // Page windows are made at once if the shell's window already exists; otherwise WindowCreated
  // makes them.
  CreatePages();
  // The workbook's header must name the current device; the environment names
  // it only after Initialize, so a workbook pending from the project storage
  // would never match.
  if (fPendingLoad && fDeviceName.empty() && FAILED(RefreshDevice())) com::clearErrorInfo();
  // Selecting the first tab gives CurrentPage a page to return.
  if (fWindow && pagesExist()) {
    fWindow->setSelection(IdPageTabs, 0);
    fCurrentTab = 0;
  }
  // A path parked by an earlier Load is opened into freshly reset pages; an empty path also fails
  // here and leaves the workbook untitled.
  if (fPendingLoad) {
    ResetWorkbook();
    if (!OpenIntoPages(fPendingPath)) SetCaption(kUntitled);
  }
  // Whatever the pending load did, the pending state is cleared and the component starts out not
  // needing a project save.
  fPendingLoad = false;
  fRequiresSave = false;
  fPendingPath.clear();
  // A workbook made anew in a window already shown (the device changed) is
  // typed into at once, in its action table, as after New.
  KeyboardToShownPage();
  return S_OK;
}

HRESULT QuilletDlg::Close() { return CloseToolWindow(); }

// The mode without a parameter is not supported; SetWorkbookModeParam hands its mode to
// ComponentShell's RunMode, which calls the Mode steps declared in the header.
HRESULT QuilletDlg::SetWorkbookMode(uint32_t) { return E_NOTIMPL; }

HRESULT QuilletDlg::SetWorkbookModeParam(uint32_t mode, IUnknown* param) { return RunMode(mode, param); }

// --- IPersistStorage -----------------------------------------------------------

HRESULT QuilletDlg::IsDirty() {
  // Dirtiness comes from the pages' modified flags, and fRequiresSave is overwritten with it; S_OK
  // means dirty and S_FALSE means clean.
  fRequiresSave = IsWorkbookModified();
  return fRequiresSave ? S_OK : S_FALSE;
}

// A new project storage starts dirty, so the host saves it and the stream gets created.
HRESULT QuilletDlg::InitNew(IStorage* storage) {
  if (HRESULT hr = TakeStorage(storage); FAILED(hr)) return hr;
  fRequiresSave = true;
  return S_OK;
}

HRESULT QuilletDlg::Load(IStorage* storage) {
  if (HRESULT hr = TakeStorage(storage); FAILED(hr)) return hr;
  ComPtr<IStream> stream;
  // A missing stream means the project never stored a workbook: nothing is loaded, and it is not
  // an error.
  if (FAILED(storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                 stream.put())))
    return S_OK;
  StorageStreamHeader header;
  std::string path;
  // A stream that cannot be read as a header and a path of at most 260
  // characters holds no path.
  if (FAILED(ReadStorageStream(stream.get(), kQuilletStreamVersion, kPathCapacity, header, path)))
    path.clear();
  // With pages present the path is opened now, and a failure returns E_FAIL; before Initialize it
  // is parked for Initialize, even when it is empty.
  HRESULT result = S_OK;
  if (pagesExist()) {
    if (!OpenIntoPages(path)) {
      SetCaption(kUntitled);
      result = E_FAIL;
    }
  } else {
    fPendingLoad = true;
    fPendingPath = path;
  }
  // The stream was opened with STGM_SHARE_EXCLUSIVE, so it is released before returning.
  stream.reset();
  fRequiresSave = false;
  return result;
}

HRESULT QuilletDlg::Save(IStorage* storage, BOOL) {
  if (!storage) return E_POINTER;
  ComPtr<IStream> stream;
  HRESULT hr = storage->CreateStream(kStreamName, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                     0, 0, stream.put());
  // A project save that cannot keep the path says so; the workbook stays to be saved.
  if (FAILED(hr)) return hr;
  // The project save offers an untitled workbook a file once; closing still asks.
  if (fWorkbookPath.empty() && fAskOnClose && !fAskedOnProjectSave) {
    // The flag is set before asking, so later project saves skip the offer even if the person
    // declined it.
    fAskedOnProjectSave = true;
    AskSaveWorkbook(false);
  }
  // Whatever path is current after the prompt is stored, possibly empty; Load reads an empty path
  // back as no workbook.
  hr = WriteStorageStream(stream.get(), kQuilletStreamVersion, fWorkbookPath);
  if (SUCCEEDED(hr)) hr = stream->Commit(0);
  stream.reset();
  if (FAILED(hr)) return hr;
  // The dirty flag clears only once both the write and the commit succeeded.
  fRequiresSave = false;
  return S_OK;
}

// --- IHostEventSink, IHostedComponent, IHostedWindow -------------------------

HRESULT QuilletDlg::OnEvent(IUnknown*, HostEventType type, intptr_t) {
  // Both symbol events rebuild the shared symbol lists first, then each page refreshes its own
  // lists from them.
  if (type == HostEventSymbolsChanged || type == HostEventSymbolsReloaded) {
    fSignals.BuildSymbolLists();
    ForEachPage([](WorkbookPage& page) { page.RefreshSymbolLists(); });
  }
  return S_OK;
}

void QuilletDlg::HostArriving(IUnknown* host) {
  ComPtr<IHostEventSource> source;
  // The previous source is unadvised before the new one is advised, so events come from one source
  // at a time; if the query fails, the old source stays.
  if (SUCCEEDED(host->QueryInterface(IHostEventSource::iid, source.putVoid())) && source) {
    if (fEventSource) fEventSource->Unadvise(this, 0);
    fEventSource = source;
    fEventSource->Advise(this, 0);
  }
}

HRESULT QuilletDlg::RefreshDevice() {
  ComPtr<IDeviceInfo> device;
  // With no device this returns kNoDeviceError, and the bounds, lists and device name all stay as
  // they were.
  if (HRESULT hr = FetchHostDevice(device, u"SCL Generator - No device", kNoDeviceError); FAILED(hr))
    return hr;
  // A property the device cannot report reads as 0.
  auto property = [&](DevicePropertyId id) {
    uint32_t value = 0;
    if (FAILED(device->GetProperty(id, &value))) value = 0;
    return value;
  };
  DeviceBounds b;
  b.registerValueKind = property(DevicePropertyRegisterValue);
  b.registerValueText = std::to_string(b.registerValueKind);
  property(DevicePropertyUnused6);
  b.dataLow = property(DevicePropertyDataLow);
  b.dataHigh = property(DevicePropertyDataHigh);
  b.registerLow = property(DevicePropertyRegisterLow);
  b.registerHigh = property(DevicePropertyRegisterHigh);
  // The hex widths are derived from the upper bounds alone.
  b.dataDigits = HexDigitCount(b.dataHigh);
  b.registerDigits = HexDigitCount(b.registerHigh);
  fSignals.SetDeviceBounds(b);
  const std::string name = NameOf(*device.get());
  // The simulator's names are the new device's now (the prompt's reset lists
  // them); a first name that is the device the lists were taken from keeps them.
  if (name != fListsDevice) {
    fSignals.DeviceChanged();
    fListsDevice = name;
  }
  // The prompt comes up only when a device was already known and the new name differs; fDeviceName
  // is updated after it, so the prompt still sees the old name.
  if (!fDeviceName.empty() && fDeviceName != name) DeviceChangePrompt();
  fDeviceName = name;
  return S_OK;
}

std::string QuilletDlg::HostDeviceName() {
  ComPtr<IToolWindowHost> host = HostAs<IToolWindowHost>();
  ComPtr<IDeviceInfo> device;
  if (!host || FAILED(host->GetDevice(device.put())) || !device) return {};
  return NameOf(*device.get());
}

HRESULT QuilletDlg::ReleaseHost() {
  // Leaving the host offers a save without a Cancel button, then empties the pages and drops the
  // host before unadvising.
  if (fAskOnClose) AskSaveWorkbook(false);
  ResetWorkbook();
  fHost.reset();
  if (fEventSource) {
    // The member is emptied before Unadvise runs.
    ComPtr<IHostEventSource> source = std::move(fEventSource);
    source->Unadvise(this, 0);
  }
  return S_OK;
}

HRESULT QuilletDlg::QueryClose() {
  // After OK, Exit or a confirmed close has already asked, closing asks nothing more.
  if (!fAskOnClose) return S_OK;
  // S_FALSE refuses the close when the person cancels; any other answer lets it go ahead and turns
  // further asking off.
  if (AskSaveWorkbook(true) == BoxAnswer::Cancel) return S_FALSE;
  fAskOnClose = false;
  return S_OK;
}

HRESULT QuilletDlg::GetPlacement(WINDOWPLACEMENT* placement) {
  if (!placement) return E_POINTER;
  // length is filled in before anything else, as WINDOWPLACEMENT requires, even when no manager is
  // found.
  placement->length = sizeof(WINDOWPLACEMENT);
  ComPtr<IToolWindowManager> manager = HostAs<IToolWindowManager>();
  if (!manager) return E_FAIL;
  // The host finds the placement by this component's IHostedWindow pointer.
  return manager->GetToolWindowPlacement(static_cast<IHostedWindow*>(this), placement, 0);
}

// --- IComponentWindow ------------------------------------------------------------

void QuilletDlg::WindowCreated(Form&) {
  fWindow->setHandler([this](FormEvent& e) { OnWindowEvent(e); });
  ui().keyFilters().install(&fKeyFilter);
  // Pages made before the window get their child windows now, and the first tab is selected.
  if (pagesExist()) {
    CreatePageWindows();
    fWindow->setSelection(IdPageTabs, 0);
    fCurrentTab = 0;
  }
}

void QuilletDlg::WindowGoing() {
  ui().keyFilters().remove(&fKeyFilter);
  DestroyPageWindows();
  // -1 means no page is shown, so CurrentPage returns null until a window comes back.
  fCurrentTab = -1;
}

// --- IComponentBatch ------------------------------------------------------------

// The Save command once its dialog has chosen `path`; the workbook is written
// whatever it holds, so that a host's batch save always leaves a file.
HRESULT QuilletDlg::SaveAs(LPCOLESTR path) {
  // A null or empty path is refused before any conversion or dialog.
  if (!path || !*path) return E_INVALIDARG;
  if (!SaveWorkbook(com::toUtf8(com::oleView(path)))) return E_FAIL;
  ShowWorkbookCaption();
  return S_OK;
}

HRESULT QuilletDlg::OpenFile(LPCOLESTR path) {
  if (!path || !*path) return E_INVALIDARG;
  return OpenWorkbookFile(com::toUtf8(com::oleView(path))) ? S_OK : E_FAIL;
}

HRESULT QuilletDlg::GenerateFile(LPCOLESTR path) {
  if (!path || !*path) return E_INVALIDARG;
  // Batch generation of an unmodified workbook fails, and the "nothing to generate" message box
  // still appears.
  if (!HasSomethingToGenerate()) return E_FAIL;
  return GenerateSclFile(com::toUtf8(com::oleView(path))) ? S_OK : E_FAIL;
}

// --- WorkbookShell -----------------------------------------------------------------

Ui& QuilletDlg::ui() { return *current(); }

BoxAnswer QuilletDlg::Message(const std::string& text, BoxIcon icon, BoxButtons buttons) {
  MessageBoxSpec box{.text = text, .caption = kMessageCaption, .icon = icon, .buttons = buttons};
  // Every box is counted, so a caller can tell whether a step complained.
  ++fBoxesShown;
  return ui().services().messageBox(fWindow.get(), box);
}

bool QuilletDlg::IsLabelUsedElsewhere(const std::string& label, int askingPage) {
  if (!pagesExist()) return false;
  // askingPage is skipped, so a page's own labels never count as used elsewhere.
  for (int i = 0; i < kPageCount; ++i)
    if (i != askingPage && fPages[i]->IsLabelUsed(label, -1)) return true;
  return false;
}

void QuilletDlg::AddLabelsUsedElsewhere(int askingPage, std::unordered_set<std::string>& labels) {
  if (!pagesExist()) return;
  for (int i = 0; i < kPageCount; ++i)
    if (i != askingPage) fPages[i]->AddLabels(labels);
}

bool QuilletDlg::ShowHelpTopic(int context) {
  return ::ShowHelpTopic(ui().services(), context, kMessageCaption);
}

// --- pages and the window ------------------------------------------------------------

void QuilletDlg::CreatePages() {
  // Pages are made once; later calls return at once.
  if (pagesExist()) return;
  fPages[PagePinRegisterActions] = std::make_unique<PinRegisterActionsPage>(*this);
  fPages[PageAdvancedPinRegister] = std::make_unique<AdvancedPinRegisterPage>(*this);
  // Only the clock page takes the stim controller when it is constructed; every page also gets it
  // when its window is made.
  fPages[PageClockStimulus] = std::make_unique<ClockStimulusPage>(*this, fStimCtrl.get());
  fPages[PageRegisterInjection] = std::make_unique<RegisterInjectionPage>(*this);
  fPages[PageRegisterTrace] = std::make_unique<RegisterTracePage>(*this);
  if (fWindow) CreatePageWindows();
}

void QuilletDlg::CreatePageWindows() {
  // Tabs are added in fPages order, so a tab's index is its page index, which CurrentPage and
  // kTabHelp depend on.
  ForEachPage([this](WorkbookPage& page) {
    page.CreatePageWindow(*fWindow, IdPageTabs);
    page.SetStimCtrl(fStimCtrl.get());
    fWindow->addTab(IdPageTabs, page.title(), page.window());
  });
}

void QuilletDlg::DestroyPageWindows() {
  ForEachPage([](WorkbookPage& page) { page.DestroyPageWindow(); });
}

void QuilletDlg::OnWindowEvent(FormEvent& e) {
  switch (e.kind) {
    case FormEventKind::Clicked:
      switch (e.id) {
        case IdGenerateButton: GenerateCommand(); break;
        case IdDeleteRowButton: DeleteRowCommand(); break;
        case IdSaveButton: SaveCommand(); break;
        case IdExitButton: ExitCommand(); break;
        case IdHelpButton: HelpCommand(); break;
        default: break;
      }
      break;
    case FormEventKind::Help:
      HelpCommand();
      break;
    case FormEventKind::KeyDown:
      // Enter in the dialog is its OK command.
      if (e.key == KeyReturn) OkCommand();
      break;
    case FormEventKind::TabChanged:
      // The cell tip of the page being left is hidden before fCurrentTab moves to the new
      // selection.
      if (e.id == IdPageTabs && pagesExist()) {
        if (WorkbookPage* page = CurrentPage()) page->HideCellTip();
        fCurrentTab = fWindow->selection(IdPageTabs);
      }
      break;
    default:
      break;
  }
}

void QuilletDlg::DeleteRowCommand() {
  if (WorkbookPage* page = CurrentPage()) page->DeleteSelectedRow();
}

void QuilletDlg::OkCommand() {
  if (AskSaveWorkbook(true) == BoxAnswer::Cancel) return;
  fAskOnClose = false;
  Close();
}

WorkbookPage* QuilletDlg::CurrentPage() {
  // Null before the pages exist and while no tab is shown (-1).
  if (!pagesExist() || fCurrentTab < 0 || fCurrentTab >= kPageCount) return nullptr;
  return fPages[fCurrentTab].get();
}

void QuilletDlg::HelpCommand() {
  // The tab is read from the control: tab 2 gives context 1304, and no selection or no window
  // gives 1300.
  const int tab = fWindow ? fWindow->selection(IdPageTabs) : -1;
  ShowHelpTopic(tab >= 0 && tab < kPageCount ? kTabHelp[tab] : kNoTabHelp);
}

// --- workbook state ------------------------------------------------------------------

bool QuilletDlg::IsWorkbookModified() {
  // || short-circuits, so once one page reports a change the later pages are not asked.
  bool modified = false;
  ForEachPage([&](WorkbookPage& page) { modified = modified || page.IsModified(); });
  return modified;
}

void QuilletDlg::ResetWorkbook() {
  // Besides the pages, a reset forgets the path and whether it was derived, and shows the untitled
  // caption.
  ForEachPage([](WorkbookPage& page) { page.ResetPage(); });
  fWorkbookPath.clear();
  fPathDerived = false;
  SetCaption(kUntitled);
}

void QuilletDlg::SetCaption(const std::string& text) {
  fCaption = text;
  ComPtr<IToolWindowHost> toolHost = HostAs<IToolWindowHost>();
  // fCaption is kept even without a tool-window host, so caption() reports it anyway.
  if (toolHost) toolHost->SetCaption(this, com::toUtf16(text).c_str());
}

void QuilletDlg::ShowWorkbookCaption() {
  SetCaption(fWorkbookPath.empty() ? kUntitled : ShortenCaptionPath(fWorkbookPath));
}

void QuilletDlg::NotifyFilesChanged() {
  // Runs after each successful save or generation: the host is told files changed, then the symbol
  // lists are rebuilt.
  if (ComPtr<IHostNotify> notify = HostAs<IHostNotify>()) notify->FilesChanged(0);
  fSignals.BuildSymbolLists();
}

// --- prompts ---------------------------------------------------------------------

std::optional<std::string> QuilletDlg::AskWorkbookFile(bool withInitialFolder) {
  FileDialogSpec d = workbookDialog();
  d.overwritePrompt = true;
  d.initialFile = fWorkbookPath;
  std::string folder;
  // withInitialFolder starts the dialog in the project directory when one is known.
  if (withInitialFolder && fSignals.GetProjectDirectory(folder)) d.initialDir = folder;
  return ui().services().saveFile(fWindow.get(), d);
}

bool QuilletDlg::SaveWorkbookAs(bool withInitialFolder) {
  const std::optional<std::string> path = AskWorkbookFile(withInitialFolder);
  // A cancelled dialog and a failed write both return false and leave the caption unchanged.
  if (!path || !SaveWorkbook(*path)) return false;
  ShowWorkbookCaption();
  return true;
}

// --- commands ----------------------------------------------------------------------

void QuilletDlg::SaveCommand() {
  // The host's Save takes no keyboard from an open cell editor: what it holds goes in too.
  if (!FinishOpenEdit()) return;
  if (!IsWorkbookModified()) {
    Message("Nothing to save. Please define something first.", BoxIcon::Information);
    return;
  }
  // A path the person chose is written again without a dialog; a derived path, or none, goes
  // through Save As, starting in the project folder.
  if (!fWorkbookPath.empty() && !fPathDerived) {
    SaveWorkbook(fWorkbookPath);
    return;
  }
  SaveWorkbookAs(true);
}

void QuilletDlg::LoadCommand() {
  // Loading over a modified workbook needs an OK; Cancel leaves everything as it was. The pages
  // are not reset before the new file is read.
  if (IsWorkbookModified() &&
      Message("Loading will overwrite existing workbook. OK to proceed?", BoxIcon::Question,
              BoxButtons::OkCancel) == BoxAnswer::Cancel)
    return;
  FileDialogSpec d = workbookDialog();
  d.initialFile = fWorkbookPath;
  std::string folder;
  if (fSignals.GetProjectDirectory(folder)) d.initialDir = folder;
  // A cancelled open dialog gives no path, so OpenIntoPages only hands the keyboard to the page
  // shown.
  OpenIntoPages(ui().services().openFile(fWindow.get(), d));
}

bool QuilletDlg::OpenWorkbookFile(const std::optional<std::string>& path) {
  // When the person keeps the workbook, nothing is reset and false is returned.
  if (!AskIfModified()) return false;
  ResetWorkbook();
  return OpenIntoPages(path);
}

// Every open ends here, whatever came of it: a person goes on typing on the
// page shown.
bool QuilletDlg::OpenIntoPages(const std::optional<std::string>& path) {
  // A missing or empty path counts as not loaded, with no message, as after a cancelled dialog.
  const bool loaded = path && !path->empty() && LoadWorkbook(*path);
  if (loaded) ShowWorkbookCaption();
  KeyboardToShownPage();
  return loaded;
}

bool QuilletDlg::HasSomethingToGenerate() {
  // Content is judged by the modified flags alone: a workbook no page reports as changed counts as
  // empty.
  if (IsWorkbookModified()) return true;
  Message("Nothing to generate. Please define something first.", BoxIcon::Information);
  return false;
}

void QuilletDlg::GenerateCommand() {
  if (!HasSomethingToGenerate()) return;
  FileDialogSpec d;
  d.filters.assign(std::begin(kSclFilters), std::end(kSclFilters));
  d.defaultExt = "scl";
  // The dialog proposes the last SCL path, which a save, a load or an earlier generation set.
  d.initialFile = fSclPath;
  std::string folder;
  if (fSignals.GetProjectDirectory(folder)) d.initialDir = folder;
  d.overwritePrompt = true;
  d.hideReadOnly = true;
  const std::optional<std::string> path = ui().services().saveFile(fWindow.get(), d);
  if (path) GenerateSclFile(*path);
}

void QuilletDlg::ExitCommand() {
  // Unlike OkCommand, Exit also empties the workbook before it closes.
  if (AskSaveWorkbook(true) == BoxAnswer::Cancel) return;
  fAskOnClose = false;
  ResetWorkbook();
  Close();
}

// --- the workbook file ------------------------------------------------------------------

bool QuilletDlg::SaveWorkbook(const std::string& path) {
  SignalServices::SameSignals sameSignals(fSignals);
  // Written beside the old file and renamed over it: a failed save keeps the old workbook.
  platform::OutputFile file;
  // When it fails, so does every write.
  file.open(platform::toNativePath(path), stimkinds::kDocument, path);
  platform::TextWriter text(file);
  // The header records the module version and the device, which ReadWorkbookHeader checks on load.
  WriteWorkbookHeader(text, ModuleVersionText(kModuleName), fDeviceName);
  ForEachPage([&](WorkbookPage& page) { page.SaveSection(text); });
  // Both finish and commit must succeed; on failure fWorkbookPath and fSclPath keep their old
  // values.
  if (!text.finish() || !file.commit()) {
    OutputNotWritten("Error saving SCL Generator Workbook.", file, path);
    return false;
  }
  fWorkbookPath = path;
  fPathDerived = false;
  std::string scl;
  // The SCL path is proposed from the workbook's name: a.sbs gives a.scl.
  if (ReplaceExtension(path, ".scl", scl)) fSclPath = scl;
  NotifyFilesChanged();
  return true;
}

bool QuilletDlg::LoadWorkbook(const std::string& path) {
  SignalServices::SameSignals sameSignals(fSignals);
  std::string bytes;
  platform::FileIdentity read;
  if (!platform::readTextFile(path, bytes, {path, stimkinds::kDocument}, &read)) {
    Message("Error loading SCL Generator Workbook.", BoxIcon::Error);
    return false;
  }
  platform::TextLineReader in(bytes);
  std::string format;
  // The header is checked against the current device name; any other result shows its message
  // before a single section is read.
  const HeaderResult header = ReadWorkbookHeader(in, fDeviceName, format);
  if (header != HeaderResult::Ok) {
    Message(HeaderMessage(header), BoxIcon::Error);
    return false;
  }
  fFormatVersion = format;
  bool untitled = false;
  auto load = [&](WorkbookPage& page) {
    // A GridsUpdate is held for the length of one page's load.
    WorkbookPage::GridsUpdate batch(page);
    page.LoadSection(in, format);
  };
  // Formats with a config section skip it and fill the pages from PageAdvancedPinRegister on, so
  // the first page keeps what it held; the other layout fills all five in order.
  switch (LayoutOfFormat(format)) {
    case SectionLayout::ConfigThenPages1To4:
      SkipConfigSection(in);
      ForEachPage(load, PageAdvancedPinRegister);
      break;
    case SectionLayout::Pages0To4:
      ForEachPage(load);
      break;
    case SectionLayout::Newer:
      // Saving it again would rewrite a newer workbook in this older format.
      Message("This SCL Generator Workbook File was written in a newer format; its contents "
              "were not read.",
              BoxIcon::Information);
      untitled = true;
      break;
  }
  // A newer-format file still returns true but stays untitled, so a later save asks for a name.
  fWorkbookPath = untitled ? "" : path;
  fPathDerived = false;
  // A workbook left untitled is no document a save may put back under its name.
  if (untitled) platform::runFiles().readAsPlain(read);
  std::string scl;
  // An SCL path is proposed from the file even when the workbook is left untitled.
  if (ReplaceExtension(path, ".scl", scl)) fSclPath = scl;
  return true;
}

// --- the SCL file ------------------------------------------------------------------------

bool QuilletDlg::GenerateSclFile(const std::string& path) {
  // The workbook read stays a workbook, and every other file of the run what
  // it is: the run's list refuses an SCL file that would take its place.
  const std::string native = platform::toNativePath(path);
  // A non-empty clash text both refuses the write and is shown as the reason.
  if (const std::string clash = platform::runFiles().clashOf(native, path, stimkinds::kScl); !clash.empty()) {
    OutputNotWritten(clash, path, clash);
    return false;
  }
  // The SCL path is kept before writing, so the next generation proposes it even if this write
  // fails.
  fSclPath = path;
  std::string workbook;
  // An untitled workbook takes the SCL file's name with .sbs (out.scl gives out.sbs), marked as
  // derived so SaveCommand still opens the dialog.
  if (fWorkbookPath.empty() && ReplaceExtension(path, ".sbs", workbook)) {
    fWorkbookPath = workbook;
    fPathDerived = true;
    ShowWorkbookCaption();
  }
  SignalServices::SameSignals sameSignals(fSignals);
  platform::OutputFile file;
  file.open(native, stimkinds::kScl, path);  // when it fails, so does every write
  platform::TextWriter text(file);
  WriteSclHeader(text, path, ModuleVersionText(kModuleName), platform::now());
  // The sets are cleared and refilled from all pages, so each shared label and variable appears
  // once in the configuration.
  fSharedLabels.clear();
  fSharedVariables.clear();
  ForEachPage([this](WorkbookPage& page) {
    page.CollectSharedLabels(fSharedLabels);
    page.CollectSharedVariables(fSharedVariables);
  });
  // The configuration is written before the testbench; inside it, each page writes its SCL in tab
  // order at the level WriteTestbench passes.
  WriteConfiguration(text, 0, fDeviceName, fSharedLabels, fSharedVariables);
  WriteTestbench(text, 0, fDeviceName, [this, &text](int level) {
    ForEachPage([&](WorkbookPage& page) { page.WriteScl(text, level); });
  });
  // On failure the file is not committed, and the SCL path stays remembered.
  if (!text.finish() || !file.commit()) {
    OutputNotWritten("Error writing to SCL file.", file, path);
    return false;
  }
  // The host is notified only after the file was committed.
  NotifyFilesChanged();
  return true;
}

}  // namespace quillet
