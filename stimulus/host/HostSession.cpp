#include "stimulus/host/HostSession.h"

#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <vector>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/Path.h"
#include "platform/Text.h"
#include "platform/com/FolderStorage.h"
#include "platform/com/OleString.h"

namespace stimhost {

namespace ui = platform::ui;

namespace {

constexpr int kMargin = 8;
constexpr int kDeviceHeight = 28;
constexpr int kDeviceRows = 12;
constexpr int kLogHeight = 160;
constexpr int kTabChrome = 36;  // the tab row above the page and the frame around it

// Whether the component's RefreshDevice carries a device change through
// (reset and new name lists), so that the host must not re-create it.
bool followsDeviceItself(ComponentKind kind) { return kind == ComponentKind::Controller; }

// The rows of the device list in the order of the frame's sorted device list,
// sorted when the program is built rather than in every run.
constexpr auto kDevicesByName = [] {
  std::array<uint16_t, kDeviceListSize> order{};
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint16_t>(i);
  // Equal names keep their rows' order, as the list's own (stable) sort keeps them.
  std::sort(order.begin(), order.end(), [](uint16_t a, uint16_t b) {
    const std::string_view x = kDeviceList[a].name, y = kDeviceList[b].name;
    return x < y || (x == y && a < b);
  });
  return order;
}();

// The names of the frame's device list, in its order.
std::vector<std::string> deviceNames() {
  std::vector<std::string> names;
  names.reserve(kDevicesByName.size());
  for (uint16_t row : kDevicesByName) names.push_back(kDeviceList[row].name);
  return names;
}

}  // namespace

std::string projectStorageFolder(const std::string& project, ComponentKind kind) {
  return project + "/.korvid/" + (kind == ComponentKind::Workbook ? "Quillet" : "Ravelin");
}

HostSession::HostSession(HostModel& model, ui::Ui& ui, ComponentKind kind)
    : fModel(model), fUi(ui), fKind(kind) {}

HostSession::~HostSession() {
  // Reached on the way out of a run that ran out of memory, too: the component's
  // own release may ask for memory again, and that second failure must not end
  // the program before it says why it stopped.
  try {
    release();
  } catch (const std::bad_alloc&) {
  }
}

bool HostSession::create(const std::string& modulePath, std::string& error) {
  fModulePath = modulePath;
  const CLSID& clsid = fKind == ComponentKind::Workbook ? CLSID_QuilletDlg : CLSID_StimCtrlDlg;
  std::string registered;
  HRESULT hr = com::createRegisteredInstance(clsid, IUnknown::iid, fComponent.putVoid(), &registered);
  if (FAILED(hr) && !registered.empty()) {
    // The registry names a module that does not serve: another would not be the one asked for.
    error = registered;
    return false;
  }
  if (FAILED(hr)) {
    // Not registered: the module beside us.
    hr = fModule.load(modulePath);
    if (FAILED(hr)) {
      error = "cannot load the component module " + modulePath + ": " + fModule.error();
      return false;
    }
    hr = fModule.createInstance(clsid, IUnknown::iid, fComponent.putVoid());
    if (FAILED(hr)) {
      error = modulePath + " does not create the component's class";
      return false;
    }
  }
  if (FAILED(fComponent.as(fHosted)) || FAILED(fComponent.as(fWindow)) ||
      FAILED(fComponent.as(fControl))) {
    error = "the component lacks the interfaces a host needs";
    release();
    return false;
  }
  fComponent.as(fPersist);  // optional: without it the project keeps nothing
  return true;
}

ui::MenuSpec HostSession::fileMenu() {
  return {"&File",
          {{FrameNew, "&New", "Ctrl+N"},
           {FrameOpen, "&Open...", "Ctrl+O"},
           {FrameSave, "&Save", "Ctrl+S"},
           {FrameSaveProject, "Save &Project"},
           {},
           {FrameExit, "E&xit"},
           {FrameClose, "&Close", "Ctrl+Q"}}};
}

void HostSession::buildFrame() {
  int32_t width = 560, height = 380;
  fControl->GetControlSize(&width, &height);
  const int tabsWidth = width + 8;
  const int tabsHeight = height + kTabChrome;
  ui::FormSpec decl;
  decl.units = ui::Units::Pixels;
  decl.title = "stimhost";
  decl.style = ui::FormCaption | ui::FormSysMenu | ui::FormMinimizeBox;
  decl.menus = {fileMenu()};
  decl.width = tabsWidth + 2 * kMargin;
  const int statusTop = kMargin + tabsHeight + kMargin;
  const int logTop = statusTop + kDeviceHeight + kMargin;
  decl.height = logTop + kLogHeight + kMargin;
  decl.controls.push_back({.id = FrameTabs, .kind = ui::ControlKind::TabControl,
                           .rect = {kMargin, kMargin, tabsWidth, tabsHeight}});
  ui::ControlSpec device{.id = FrameDevice, .kind = ui::ControlKind::ComboEdit,
                         .rect = {kMargin + 60, statusTop, 160, kDeviceHeight}, .style = ui::StyleSorted,
                         .dropDownRows = kDeviceRows};
  if (fDeviceListAtOnce) {
    device.items = deviceNames();
    fDeviceListFilled = true;
  }
  decl.controls.push_back({.kind = ui::ControlKind::StaticText, .text = "Device:",
                           .rect = {kMargin, statusTop + 4, 56, 20}});
  decl.controls.push_back(std::move(device));
  decl.controls.push_back({.id = FrameProject, .kind = ui::ControlKind::StaticText,
                           .rect = {kMargin + 240, statusTop + 4, tabsWidth - 240, 20}});
  decl.controls.push_back({.id = FrameLog, .kind = ui::ControlKind::RichText,
                           .rect = {kMargin, logTop, tabsWidth, kLogHeight},
                           .style = ui::StyleReadOnly | ui::StyleVScroll | ui::StyleBorder});
  // Without a device the first thing to do is to choose one.
  if (!fModel.device()) decl.initialFocus = FrameDevice;
  fFrame = fUi.createForm(std::move(decl));
  fFrame->setHandler([this](ui::FormEvent& e) { onFrameEvent(e); });
  fFrame->setFontFace(FrameLog, "Courier New");
  showDevice();
  fFrame->setText(FrameProject, "Project: " + fModel.project().value_or("(none)"));
}

ui::Form& HostSession::frame() {
  if (fFrame && !fDeviceListFilled) fillDeviceList();
  return *fFrame;
}

void HostSession::fillDeviceList() {
  // Each name at its place: the list holds the order it is declared with.
  int index = 0;
  for (const std::string& name : deviceNames()) fFrame->insertItem(FrameDevice, index++, name);
  fDeviceListFilled = true;
  showDevice();
}

void HostSession::attachLog() {
  fModel.log().setListener([this](const std::string& entry) {
    if (!fFrame) return;
    fFrame->setTextSelection(FrameLog, 1 << 30, 1 << 30);
    fFrame->replaceTextSelection(FrameLog, entry + "\n");
    fFrame->scrollCaretIntoView(FrameLog);
  });
}

void HostSession::showDevice() {
  fTyped.clear();
  if (!fFrame) return;
  if (fModel.device() && !fDeviceListFilled) return;  // selected when the list is filled
  if (fModel.device())
    fFrame->setSelection(FrameDevice, fFrame->findItem(FrameDevice, fModel.device()->name(), true));
  else
    fFrame->setText(FrameDevice, "");
}

bool HostSession::openStorage(bool load, std::string& error) {
  fStorage.reset();
  if (!fModel.project() || !fPersist) return true;
  const std::string folder = projectStorageFolder(*fModel.project(), fKind);
  const bool existed = platform::directoryExists(folder);
  com::FolderStorage* storage = nullptr;
  if (FAILED(com::FolderStorage::open(folder, true, &storage))) {
    error = "cannot open the project storage " + folder;
    return false;
  }
  fStorage.attach(storage);
  // An existing project is loaded; a new one, or a fresh component, starts empty.
  HRESULT hr = existed && load ? fPersist->Load(fStorage.get()) : fPersist->InitNew(fStorage.get());
  (void)hr;  // a workbook path that no longer loads is the component's to report
  return true;
}

bool HostSession::start(std::string& error) { return startComponent(true, error); }

bool HostSession::startComponent(bool loadProject, std::string& error) {
  fStimCtrl = new SimStimCtrl(fModel.device() ? &fModel.device()->signals() : nullptr, fModel.log());
  fHost = new Host(fModel, this);
  fCallback = new CloseCallback([this] {
    fWindowDestroyed = true;
    ++fCloseCallbacks;
  });
  if (!fFrame) buildFrame();
  attachLog();
  fFrame->setEnabled(FrameTabs, true);
  fHosted->SetHost(static_cast<IToolWindowHost*>(fHost.get()));
  if (fKind == ComponentKind::Workbook) {
    com::ComPtr<IQuilletDlg> dlg;
    if (FAILED(fComponent.as(dlg))) return error = "not a workbook component", false;
    dlg->SetCloseCallback(fCallback.get());
    if (FAILED(fControl->CreateControlWindow(fFrame.get(), FrameTabs)))
      return error = "the component could not create its window", false;
    dlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStimCtrl.get());
  } else {
    com::ComPtr<IStimCtrlDlg> dlg;
    if (FAILED(fComponent.as(dlg))) return error = "not a controller component", false;
    dlg->SetCloseCallback(fCallback.get());
    if (FAILED(fControl->CreateControlWindow(fFrame.get(), FrameTabs)))
      return error = "the component could not create its window", false;
    dlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStimCtrl.get());
  }
  refreshDevice();
  // The project's storage last, once the component knows its device: what it
  // keeps there (a workbook path, a scenario) is checked against the device.
  if (!openStorage(loadProject, error)) return false;
  LPOLESTR title = nullptr;
  if (SUCCEEDED(fHosted->GetTitle(&title))) {
    fTitle = com::toUtf8(com::takeTaskString(title));
    showTitle();
  }
  return true;
}

void HostSession::refreshDevice() {
  if (fHosted && fModel.device()) fHosted->RefreshDevice();
}

HRESULT HostSession::mode(uint32_t mode, const std::string& file) {
  com::ComPtr<FileNameSource> source;
  if (mode == 2) source = new FileNameSource(file);
  IUnknown* param = source ? static_cast<IFileNameSource*>(source.get()) : nullptr;
  if (fKind == ComponentKind::Workbook) {
    com::ComPtr<IQuilletDlg> dlg;
    if (FAILED(fComponent.as(dlg))) return E_NOINTERFACE;
    return dlg->SetWorkbookModeParam(mode, param);
  }
  com::ComPtr<IStimCtrlDlg> dlg;
  if (FAILED(fComponent.as(dlg))) return E_NOINTERFACE;
  return dlg->SetScenarioModeParam(mode, param);
}

namespace {

// One of the component's batch commands on a path.
template <typename Command>
HRESULT batchCommand(const com::ComPtr<IUnknown>& component, const std::string& path, Command command) {
  com::ComPtr<IComponentBatch> batch;
  if (FAILED(component.as(batch))) return E_NOINTERFACE;
  return command(*batch.get(), com::toUtf16(path).c_str());
}

}  // namespace

HRESULT HostSession::saveAs(const std::string& path) {
  return batchCommand(fComponent, path, [](IComponentBatch& b, LPCOLESTR p) { return b.SaveAs(p); });
}

HRESULT HostSession::openFile(const std::string& path) {
  return batchCommand(fComponent, path, [](IComponentBatch& b, LPCOLESTR p) { return b.OpenFile(p); });
}

HRESULT HostSession::generate(const std::string& path) {
  return batchCommand(fComponent, path, [](IComponentBatch& b, LPCOLESTR p) { return b.GenerateFile(p); });
}

HRESULT HostSession::importFile(const std::string& path, bool overwrite) {
  return batchCommand(fComponent, path,
                      [overwrite](IComponentBatch& b, LPCOLESTR p) { return b.ImportFile(p, overwrite ? 1 : 0); });
}

HRESULT HostSession::saveProject() {
  if (!fPersist || !fStorage) return S_FALSE;
  if (fPersist->IsDirty() != S_OK) return S_FALSE;
  HRESULT hr = fPersist->Save(fStorage.get(), 1);
  if (FAILED(hr)) return hr;
  fPersist->SaveCompleted(nullptr);
  return fStorage->Commit(0);
}

bool HostSession::switchDevice(const std::string& name, std::string& error) {
  // A component started without a device built empty lists and knows no device to change from.
  const bool hadDevice = fModel.device().has_value();
  if (!fModel.selectDevice(name, error)) return false;
  if (fStimCtrl) fStimCtrl->setSignals(&fModel.device()->signals());
  showDevice();
  if (!componentShown()) return true;  // the next component starts on it
  refreshDevice();
  // The controller follows the change itself (its RefreshDevice resets the
  // scenario and takes the new lists). The workbook builds its name lists only
  // in Initialize: after its own device-change prompt, a fresh one takes them.
  if (hadDevice && followsDeviceItself(fKind)) return true;
  if (fWindow->QueryClose() != S_OK) return true;  // the person kept the old one
  if (!restart(error)) return false;
  // What a person clicked and typed while the component was rebuilt waits in
  // the queue, aimed at the new component's controls.
  fFrame->layOutNow();
  return true;
}

bool HostSession::switchProject(const std::optional<std::string>& directory, std::string& error) {
  if (fStorage) {
    HRESULT hr = saveProject();
    if (FAILED(hr)) {
      error = "the project could not be saved";
      return false;
    }
    fPersist->HandsOffStorage();
    fStorage.reset();
  }
  fModel.setProject(directory);
  if (fFrame) fFrame->setText(FrameProject, "Project: " + directory.value_or("(none)"));
  return openStorage(true, error);
}

bool HostSession::reloadSymbols(const std::string& path, HostEventType type, std::string& error) {
  if (!path.empty() && !fModel.loadSymbols(path, error)) return false;
  if (fHost) fHost->raiseSymbolEvent(type);
  return true;
}

ui::Form* HostSession::componentForm() { return fControl ? fControl->ControlForm() : nullptr; }

bool HostSession::close() {
  if (fClosed) return true;
  if (fWindow && fWindow->QueryClose() != S_OK) return false;
  release();
  return true;
}

void HostSession::release() {
  if (fClosed) return;
  fClosed = true;
  if (fHosted) fHosted->ReleaseHost();
  if (fControl && !fWindowDestroyed) fControl->DestroyControlWindow();
  if (fPersist && fStorage) fPersist->HandsOffStorage();
  fModel.log().setListener({});
  fStorage.reset();
  fPersist.reset();
  fControl.reset();
  fWindow.reset();
  fHosted.reset();
  fComponent.reset();
  fStimCtrl.reset();
  if (fHost) fHost->setFrame(nullptr);
  fHost.reset();
  fCallback.reset();
}

void HostSession::setCaption(const std::string& caption) {
  fCaption = caption;
  showTitle();
}

void HostSession::showTitle() {
  if (fFrame) fFrame->setTitle("stimhost - " + fTitle + (fCaption.empty() ? "" : " - " + fCaption));
}

HRESULT HostSession::closeToolWindow() {
  // The component asked to close its own window (Exit, Close): the environment
  // destroys it at once; the frame stays for the log.
  if (fControl && !fWindowDestroyed) fControl->DestroyControlWindow();
  fWindowDestroyed = true;
  if (fFrame) fFrame->setEnabled(FrameTabs, false);
  return S_OK;
}

void HostSession::placement(WINDOWPLACEMENT& placement) {
  if (!fFrame) return;
  ui::Rect r = fFrame->screenRect();
  placement.showCmd = 1;
  placement.rcNormalPosition.left = r.x;
  placement.rcNormalPosition.top = r.y;
  placement.rcNormalPosition.right = r.x + r.w;
  placement.rcNormalPosition.bottom = r.y + r.h;
}

bool HostSession::restart(std::string& error) {
  release();
  fClosed = false;
  fWindowDestroyed = false;
  fCloseCallbacks = 0;
  return create(fModulePath, error) && startComponent(false, error);
}

bool HostSession::restartOrSay() {
  std::string error;
  if (restart(error)) return true;
  fUi.services().messageBox(fFrame.get(), {.text = error, .caption = "stimhost", .icon = ui::BoxIcon::Error});
  return false;
}

void HostSession::onDeviceTyped() {
  // Typing ahead: the first device that starts with what was typed fills the
  // field, its unwritten rest selected so that the next letter replaces it.
  std::string typed = fFrame->text(FrameDevice);
  bool erasing = typed.size() <= fTyped.size();
  fTyped = typed;
  if (erasing || typed.empty()) return;
  for (int i = 0; i < fFrame->itemCount(FrameDevice); ++i) {
    std::string name = fFrame->itemText(FrameDevice, i);
    if (!platform::startsIgnoringCase(name, typed)) continue;
    fFrame->setSelection(FrameDevice, i);
    fFrame->setTextSelection(FrameDevice, static_cast<int>(typed.size()), -1);
    return;
  }
}

void HostSession::takeTypedDevice() {
  int index = fFrame->findItem(FrameDevice, fFrame->text(FrameDevice), false);
  std::string error;
  if (index < 0) {
    showDevice();  // not a device: the field shows the one in use again
  } else if (!fModel.device() || fModel.device()->name() != fFrame->itemText(FrameDevice, index)) {
    if (!switchDevice(fFrame->itemText(FrameDevice, index), error))
      fUi.services().messageBox(fFrame.get(), {.text = error, .caption = "stimhost", .icon = ui::BoxIcon::Error});
  }
  fTyped.clear();
}

void HostSession::onCommand(int id) {
  switch (id) {
    // After the component's Exit, New and Open start a fresh one, as
    // reopening the tool window does; Save and Exit have nothing to act on.
    case FrameNew:
      if (componentShown()) mode(0);
      else restartOrSay();
      break;
    case FrameOpen:
      if (componentShown() || restartOrSay()) mode(1);
      break;
    case FrameSave:
      if (componentShown()) mode(4);
      break;
    case FrameExit:
      if (componentShown()) mode(3);
      break;
    case FrameSaveProject:
      if (FAILED(saveProject()))
        fUi.services().messageBox(fFrame.get(), {.text = "The project could not be saved.",
                                                 .caption = "stimhost", .icon = ui::BoxIcon::Error});
      break;
    case FrameClose:
      if (close()) fUi.quit(0);
      break;
    default: break;
  }
}

void HostSession::onFrameEvent(ui::FormEvent& e) {
  using K = ui::FormEventKind;
  if (e.kind == K::Close) {
    if (!close()) e.cancel = true;
    else fUi.quit(0);
    return;
  }
  if (e.id == FrameDevice) {
    if (e.kind == K::TextChanged) onDeviceTyped();
    if (e.kind == K::SelectionEnded || e.kind == K::LostFocus || (e.kind == K::KeyDown && e.key == ui::KeyReturn))
      takeTypedDevice();
    return;
  }
  if (e.kind == K::Clicked && !fClosed) onCommand(e.id);
}

}  // namespace stimhost
