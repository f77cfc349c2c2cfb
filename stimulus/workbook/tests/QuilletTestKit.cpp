/*
 * The fakes and fixture behind the workbook tests. FakeStimCtrl answers from tables the test
 * fills, and counts its GetStimNames calls. FakeHost hands out stimhost device, symbol and project
 * objects and records captions, close requests, placements and advise calls. WorkbookTest records
 * the live COM object and task allocation counts, makes a headless window layer current, and
 * points the registry and config folders into a temporary folder. The fixed order is SetUp, then
 * start, then finish, then TearDown, and TearDown checks that both counts are back where they
 * began.
 */
#include "stimulus/workbook/tests/QuilletTestKit.h"

#include "platform/com/OleString.h"
#include "platform/com/TaskMemory.h"

namespace quillet::test {

using com::ComPtr;

namespace {

// One named signal; Name gives a task-allocated copy of the name and reports E_OUTOFMEMORY when
// that allocation yields null.
class FakeSignal final : public com::Object<FakeSignal, IStimSignal> {
 public:
  explicit FakeSignal(FakeName n) : fName(std::move(n)) {}
  HRESULT Name(LPOLESTR* name) override {
    *name = com::taskStringFromUtf8(fName.name);
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT BitLen(uint32_t* bits) override {
    *bits = fName.width;
    return S_OK;
  }

 private:
  FakeName fName;
};

class FakeSignalEnum final : public com::Object<FakeSignalEnum, IEnumStimSignals> {
 public:
  explicit FakeSignalEnum(std::vector<FakeName> names) : fNames(std::move(names)) {}
  // Fills up to count slots from the current position, AddRef'ing each new signal before it goes
  // out. With 3 names and count 5, fetched is 3 and the result is S_FALSE; the next call fetches
  // 0.
  HRESULT Next(ULONG count, IStimSignal** items, ULONG* fetched) override {
    ULONG n = 0;
    while (n < count && fPos < fNames.size()) {
      items[n] = new FakeSignal(fNames[fPos++]);
      items[n]->AddRef();
      ++n;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    // Clamped at the end, so skipping past it leaves the enumerator exhausted and still returns
    // S_OK.
    fPos = std::min(fNames.size(), fPos + count);
    return S_OK;
  }
  HRESULT Reset() override {
    fPos = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumStimSignals**) override { return E_NOTIMPL; }

 private:
  std::vector<FakeName> fNames;
  size_t fPos = 0;
};

// The object is AddRef'd before it is stored, so the caller holds a reference it must release; the
// result is always S_OK.
template <class T>
HRESULT handOut(T* object, void** out) {
  object->AddRef();
  *out = object;
  return S_OK;
}

}  // namespace

// --- FakeStimCtrl -------------------------------------------------------------

HRESULT FakeStimCtrl::GetStimNames(StimNameKind kind, IEnumStimSignals** names) {
  // Counted before the failure check, so calls for failing kinds count too; clearing the output
  // first leaves it null on E_FAIL.
  ++fCalls;
  *names = nullptr;
  if (fFailing.count(kind)) return E_FAIL;
  auto it = fNames.find(kind);
  // A kind with no names still gets an enumerator, an empty one, rather than a failure.
  return handOut(new FakeSignalEnum(it == fNames.end() ? std::vector<FakeName>{} : it->second),
                 reinterpret_cast<void**>(names));
}

// Exact match of the UTF-8 token against the reserved set.
HRESULT FakeStimCtrl::IsSCLReservedWord(LPCOLESTR token, BOOL* isReserved) {
  *isReserved = fReserved.count(com::toUtf8(com::oleView(token))) ? 1 : 0;
  return S_OK;
}

HRESULT FakeStimCtrl::GetSFRFieldType(LPCOLESTR name, uint32_t* type, uint32_t* width) {
  auto it = fFieldTypes.find(com::toUtf8(com::oleView(name)));
  if (it == fFieldTypes.end()) return E_FAIL;
  *type = it->second.first;
  *width = it->second.second;
  return S_OK;
}

HRESULT FakeStimCtrl::GetSFRName(uint32_t address, LPOLESTR* name) {
  auto it = fRegisters.find(address);
  if (it == fRegisters.end()) return E_FAIL;
  *name = com::taskStringFromUtf8(it->second);
  return *name ? S_OK : E_OUTOFMEMORY;
}

// --- FakeHost -----------------------------------------------------------------------

HRESULT FakeHost::GetDevice(IDeviceInfo** out) {
  *out = nullptr;
  if (!device) return E_FAIL;
  // The map is captured by value, so the DeviceInfo keeps its own copy of the properties. For
  // example, id 5 gives 0x7F and an unknown id returns false.
  auto property = [properties = device->properties](uint32_t id, uint32_t& value) {
    auto it = properties.find(id);
    if (it == properties.end()) return false;
    value = it->second;
    return true;
  };
  return handOut(new stimhost::DeviceInfo(device->name, property), reinterpret_cast<void**>(out));
}

HRESULT FakeHost::GetSymbolSource(ISymbolTable** out) {
  *out = nullptr;
  if (!offersSymbols) return E_FAIL;
  return handOut(new stimhost::SymbolTable(symbols), reinterpret_cast<void**>(out));
}

HRESULT FakeHost::GetProject(IProjectInfo** out) {
  return handOut(new stimhost::ProjectInfo(projectDirectory), reinterpret_cast<void**>(out));
}

HRESULT FakeHost::SetCaption(IHostedWindow*, LPCOLESTR caption) {
  captions.push_back(com::toUtf8(com::oleView(caption)));
  return S_OK;
}

HRESULT FakeHost::CloseToolWindow(IHostedWindow*) {
  ++closeRequests;
  // Destroys the component's window the way a closing environment would.
  if (componentWindow) componentWindow->DestroyControlWindow();
  return S_OK;
}

HRESULT FakeHost::GetToolWindowPlacement(IHostedWindow*, WINDOWPLACEMENT* placement, uint32_t) {
  ++placements;
  // The caller must set length to sizeof(WINDOWPLACEMENT) first; otherwise the call is refused.
  if (placement->length != sizeof(WINDOWPLACEMENT)) return E_INVALIDARG;
  placement->showCmd = 1;
  return S_OK;
}

HRESULT FakeHost::Advise(IHostEventSink* sink, uint32_t) {
  ++advises;
  fSink = sink;
  return S_OK;
}

HRESULT FakeHost::Unadvise(IHostEventSink* sink, uint32_t) {
  ++unadvises;
  // Only the sink that was advised can be unadvised.
  if (fSink.get() != sink) return E_INVALIDARG;
  fSink.reset();
  return S_OK;
}

HRESULT FakeHost::FilesChanged(uint32_t) {
  ++filesChanged;
  return S_OK;
}

void FakeHost::raise(HostEventType type) {
  // The local ComPtr holds the sink for the call, so it stays alive even if OnEvent unadvises it.
  if (ComPtr<IHostEventSink> sink = fSink) sink->OnEvent(static_cast<IToolWindowHost*>(this), type, 0);
}

// --- WorkbookTest -------------------------------------------------------------------

void WorkbookTest::SetUp() {
  // Baselines are taken before anything is created, so that TearDown compares against them.
  fObjects = com::liveObjectCount();
  fBlocks = com::liveTaskAllocations();
  fUi = std::make_unique<platform::ui::headless::HeadlessUi>();
  platform::ui::setCurrent(fUi.get());
  fTemp = std::make_unique<testkit::TempDir>();
  // The registry and settings of the test stay in its own folder.
  setenv("KORVID_REGISTRY", fTemp->file("registry").c_str(), 1);
  setenv("XDG_CONFIG_HOME", fTemp->path().c_str(), 1);
  platform::ui::FormSpec hostDecl{.title = "Tool window", .width = 400, .height = 250};
  hostDecl.controls = {{.id = kHostTabs, .kind = platform::ui::ControlKind::TabControl,
                        .rect = {0, 0, 400, 250}}};
  fHostForm = fUi->createForm(hostDecl);
  fStim = new FakeStimCtrl;
  fHost = new FakeHost;
  fCallback = new CountingCallback;
  fDlg = new QuilletDlg;
}

void WorkbookTest::start(bool withWindow) {
  // The host is set before Initialize, and componentWindow is set so that CloseToolWindow can
  // reach the component.
  ASSERT_EQ(S_OK, fDlg->SetHost(static_cast<IToolWindowHost*>(fHost.get())));
  fHost->componentWindow = fDlg.get();
  ASSERT_EQ(S_OK, fDlg->SetCloseCallback(fCallback.get()));
  if (withWindow) {
    ASSERT_EQ(S_OK, fDlg->CreateControlWindow(fHostForm.get(), kHostTabs));
    fHostForm->show();
  }
  ASSERT_EQ(S_OK, fDlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStim.get()));
  // RefreshDevice runs only when a device is set, because GetDevice fails without one.
  if (fHost->device) {
    ASSERT_EQ(S_OK, fDlg->RefreshDevice());
  }
}

void WorkbookTest::finish() {
  if (!fDlg) return;
  // Content goes first, so that leaving asks nothing (tests of the prompts on
  // leaving call ReleaseHost themselves).
  fDlg->ResetWorkbook();
  fDlg->ReleaseHost();
  fDlg->DestroyControlWindow();
  // Cleared so that a later CloseToolWindow cannot reach the released component.
  if (fHost) fHost->componentWindow = nullptr;
  fDlg.reset();
}

void WorkbookTest::TearDown() {
  finish();
  fCallback.reset();
  fHost.reset();
  fStim.reset();
  fHostForm.reset();
  // The fakes and the component go before the UI is uncurrented and freed; the counts are checked
  // last, once everything is released.
  platform::ui::setCurrent(nullptr);
  fUi.reset();
  fTemp.reset();
  EXPECT_EQ(fObjects, com::liveObjectCount()) << "objects still alive: a reference was not released";
  EXPECT_EQ(fBlocks, com::liveTaskAllocations()) << "task memory not freed exactly once";
}

void WorkbookTest::withContent(bool on) {
  PinRegisterActionsPage& page = fDlg->pinRegisterActions();
  if (!on) {
    page.ResetPage();
    return;
  }
  platform::ui::headless::GridDriver user(page.window()->grid(IdActionTable));
  // A value typed into the first data row is enough to give the workbook content.
  ASSERT_TRUE(user.editCell(PinRegisterActionsPage::kFirstDataRow, 0, "10"));
}

std::vector<std::string> WorkbookTest::boxTexts() const {
  std::vector<std::string> out;
  for (const auto& b : fUi->script().boxes()) out.push_back(b.decl.text);
  return out;
}

}  // namespace quillet::test
