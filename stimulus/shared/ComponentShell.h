// ComponentShell: what the two stimulus components (the workbook and the
// controller) answer the environment alike: their identity and title, the
// error-info support of their dialog interface, the close callback, the
// storage hand-off, the tool-window slots that have nothing to do, the size of
// the dialog, and the calls that go to the host's tool-window interfaces.
// Each component derives from it with its dialog interface and any further
// interfaces of its own, and keeps its window, commands and persistence.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OutputFile.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleString.h"
#include "platform/com/Storage.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/Unknown.h"
#include "platform/ui/Ui.h"
#include "stimulus/shared/ComponentWindow.h"
#include "stimulus/shared/StimComponents.h"

struct ComponentIdentity {
  CLSID classId;
  const char* title;                   // the tool window's title
  platform::ui::FormSpec (*dialog)();  // the template of the component's dialog
};

// The file that an open command's parameter names (its IFileNameSource);
// nothing when it names none.
inline std::optional<std::string> FileNameOf(IUnknown* param) {
  com::ComPtr<IFileNameSource> source;
  if (!param || FAILED(param->QueryInterface(IFileNameSource::iid, source.putVoid()))) return std::nullopt;
  LPOLESTR wide = nullptr;
  if (FAILED(source->GetFileName(&wide))) {
    CoTaskMemFree(wide);
    return std::nullopt;
  }
  return com::toUtf8(com::takeTaskString(wide));
}

// The interfaces are listed in the components' order: ISupportErrorInfo,
// the dialog interface, IPersistStorage, `More...`, then the hosting ones.
template <class Derived, class DialogInterface, class... More>
class ComponentShell
    : public com::Object<Derived, ISupportErrorInfo, DialogInterface, IPersistStorage, More...,
                         IHostedComponent, IHostedWindow, IComponentWindow, IComponentBatch> {
  using Base = com::Object<Derived, ISupportErrorInfo, DialogInterface, IPersistStorage, More...,
                           IHostedComponent, IHostedWindow, IComponentWindow, IComponentBatch>;

 public:
  ComponentShell(com::ServerModule* module, const ComponentIdentity& identity)
      : Base(module), fIdentity(identity) {}

  void* queryExtra(const IID& iid) {
    if (iid == IPersist::iid) return static_cast<IPersist*>(static_cast<IPersistStorage*>(this));
    return nullptr;
  }

  // ISupportErrorInfo
  HRESULT InterfaceSupportsErrorInfo(const IID& iid) override {
    return iid == DialogInterface::iid ? S_OK : S_FALSE;
  }
  // The dialog interface
  HRESULT SetCloseCallback(ICallback* callback) override {
    fCloseCallback = callback;
    return S_OK;
  }
  // IPersistStorage
  HRESULT GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = fIdentity.classId;
    return S_OK;
  }
  HRESULT SaveCompleted(IStorage* newStorage) override {
    if (newStorage) {
      HandsOffStorage();
      static_cast<IPersistStorage*>(this)->Load(newStorage);
    }
    return S_OK;
  }
  HRESULT HandsOffStorage() override {
    fStorage.reset();
    return S_OK;
  }
  // IHostedComponent
  HRESULT GetTitle(LPOLESTR* title) override {
    if (!title) return E_POINTER;
    *title = com::taskStringFromUtf8(fIdentity.title);
    return *title ? S_OK : E_OUTOFMEMORY;
  }
  // The component's HostArriving(host) step comes before the host is kept.
  HRESULT SetHost(IUnknown* host) override {
    if (!host) return E_POINTER;
    static_cast<Derived*>(this)->HostArriving(host);
    return TakeToolWindowHost(host);
  }
  HRESULT Slot7() override { return S_OK; }
  // IHostedWindow
  HRESULT Slot3() override { return S_OK; }
  HRESULT Slot6(uint32_t* answer) override {
    if (!answer) return E_INVALIDARG;
    *answer = 1;
    return S_OK;
  }
  HRESULT CloseWindow() override { return this->Close(); }
  // IComponentWindow
  HRESULT GetControlSize(int32_t* width, int32_t* height) override {
    if (!width || !height) return E_POINTER;
    platform::ui::Ui* layer = platform::ui::current();
    if (!layer) return E_FAIL;
    const platform::ui::FormSpec decl = fIdentity.dialog();
    const platform::ui::Rect r = layer->toPixels(decl, {0, 0, decl.width, decl.height});
    *width = r.w;
    *height = r.h;
    return S_OK;
  }
  // The dialog in a new tab of the host's tab control, then the component's
  // WindowCreated(parent) step.
  HRESULT CreateControlWindow(platform::ui::Form* parent, int32_t tabControlId) override {
    if (fWindow) return E_UNEXPECTED;
    platform::ui::Ui* layer = platform::ui::current();
    if (!parent || !layer) return E_FAIL;
    fWindow = layer->createChildForm(fIdentity.dialog(), *parent, tabControlId);
    parent->addTab(tabControlId, fIdentity.title, fWindow.get());
    static_cast<Derived*>(this)->WindowCreated(*parent);
    return S_OK;
  }
  // The component's WindowGoing() step, the dialog's end, then the close callback.
  HRESULT DestroyControlWindow() override {
    if (!fWindow) return S_FALSE;
    // The callback may release this object: keep it alive to the end of the call.
    com::ComPtr<DialogInterface> self(this);
    static_cast<Derived*>(this)->WindowGoing();
    fWindow.reset();
    CallCloseCallback();
    return S_OK;
  }
  platform::ui::Form* ControlForm() override { return fWindow.get(); }

 protected:
  ~ComponentShell() = default;

  // The host as `I`, empty when there is no host or it lacks `I`.
  template <class I>
  com::ComPtr<I> HostAs() {
    com::ComPtr<I> out;
    if (fHost) fHost->QueryInterface(I::iid, out.putVoid());
    return out;
  }
  // Keeps the host's IToolWindowHost as the host (empty when it has none).
  HRESULT TakeToolWindowHost(IUnknown* host) {
    com::ComPtr<IToolWindowHost> toolHost;
    const HRESULT hr = host->QueryInterface(IToolWindowHost::iid, toolHost.putVoid());
    fHost.attach(toolHost.detach());
    return hr;
  }
  // Keeps the project storage that InitNew or Load hands over: refused (and
  // nothing kept) while one is held or when there is none.
  HRESULT TakeStorage(IStorage* storage) {
    if (fStorage) return CO_E_ALREADYINITIALIZED;
    if (!storage) return E_POINTER;
    fStorage = storage;
    return S_OK;
  }
  // Asks the host's window manager to close the tool window.
  HRESULT CloseToolWindow() {
    com::ComPtr<IToolWindowManager> manager = HostAs<IToolWindowManager>();
    if (!manager) return E_FAIL;
    return manager->CloseToolWindow(static_cast<IHostedWindow*>(this));
  }
  // The host's current device; without one, `error` with `noDeviceText` as
  // the error info and `device` empty.
  HRESULT FetchHostDevice(com::ComPtr<IDeviceInfo>& device, std::u16string_view noDeviceText,
                          HRESULT error) {
    device.reset();
    com::ComPtr<IToolWindowHost> host = HostAs<IToolWindowHost>();
    if (!host || FAILED(host->GetDevice(device.put())) || !device) {
      device.reset();
      return com::reportError(fIdentity.classId, IHostedComponent::iid, noDeviceText, error);
    }
    return S_OK;
  }
  // An output not written, told in the component's box `text` and to the host
  // in the error info, which fails whatever command or script step asked for
  // it (a button, a question's answer, a dialog's): kOutputRefused with
  // `refusal`, the sentence of the run's list of files, when that refused it;
  // else kOutputFailed with `file`, the output as the person named it.
  void OutputNotWritten(const std::string& text, const std::string& file, const std::string& refusal) {
    static_cast<Derived*>(this)->Message(text, platform::ui::BoxIcon::Error);
    com::reportError(fIdentity.classId, IComponentBatch::iid, com::toUtf16(refusal.empty() ? file : refusal),
                     refusal.empty() ? kOutputFailed : kOutputRefused);
  }
  // The same for `file`, named `path`: `text`, then the reason (a refusal of
  // the run's list of files is a sentence of its own).
  void OutputNotWritten(const std::string& text, const platform::OutputFile& file, const std::string& path) {
    const bool refused = file.failedStep() == platform::OutputFile::Step::clash;
    OutputNotWritten(refused ? text + " " + file.error() : file.withReason(text), path, refused ? file.error() : "");
  }
  // The window's end: the close callback, once per window, with nullptr.
  void CallCloseCallback() {
    if (com::ComPtr<ICallback> callback = fCloseCallback) callback->DoCallback(nullptr);
  }
  // The dialog interface's mode call (SetWorkbookModeParam,
  // SetScenarioModeParam): 1 the open dialog, 2 the file that `param` names,
  // 3 Exit, 4 Save, any other a new document; S_OK whatever the person
  // answered. The steps are the component's own:
  //   bool ModeMayReset()   false when the person keeps the document
  //   void ModeReset()      the document emptied before the open dialog
  //   void ModeOpenDialog(), ModeOpenFile(std::optional<std::string>), ExitCommand(), SaveCommand()
  //   void ModeNew()        the document emptied for new work
  HRESULT RunMode(uint32_t mode, IUnknown* param) {
    Derived& self = static_cast<Derived&>(*this);
    switch (mode) {
      case 1:
        if (!self.ModeMayReset()) break;
        self.ModeReset();
        self.ModeOpenDialog();
        break;
      case 2:
        self.ModeOpenFile(FileNameOf(param));
        break;
      case 3:
        self.ExitCommand();
        break;
      case 4:
        self.SaveCommand();
        break;
      default:
        if (!self.ModeMayReset()) break;
        self.ModeNew();
        break;
    }
    return S_OK;
  }

  // A component without more to do when the host arrives.
  void HostArriving(IUnknown*) {}

  com::ComPtr<IUnknown> fHost;
  com::ComPtr<ICallback> fCloseCallback;
  com::ComPtr<IStorage> fStorage;
  std::unique_ptr<platform::ui::Form> fWindow;  // the component's dialog, while it exists

 private:
  ComponentIdentity fIdentity;
};
