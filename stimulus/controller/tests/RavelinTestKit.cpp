/*
 * Implements the test fakes and the headless fixture for the stimulus controller. The fake
 * simulator gives out name lists as enumerators and records each SCL call. The fake host gives out
 * its device and project with an added reference, and records captions and closes. SetUp fixes the
 * clock and time zone, builds a host form holding one tab control, creates the fakes, and then
 * calls Create to wire them into a StimCtrlDlg. TearDown undoes this in reverse: it destroys the
 * dialog before it releases the host and the other fakes.
 */
#include "stimulus/controller/tests/RavelinTestKit.h"

#include <cstdlib>
#include <ctime>

#include "platform/com/TaskMemory.h"

namespace ravelin::testing {

using namespace platform::ui;

namespace {

class FakeSignal final : public com::Object<FakeSignal, IStimSignal> {
 public:
  explicit FakeSignal(std::string n) : fName(std::move(n)) {}
  HRESULT Name(LPOLESTR* name) override {
    *name = com::taskStringFromUtf8(fName);
    return S_OK;
  }
  HRESULT BitLen(uint32_t* bits) override {
    *bits = 1;
    return S_OK;
  }

 private:
  std::string fName;
};

class FakeEnum final : public com::Object<FakeEnum, IEnumStimSignals> {
 public:
  explicit FakeEnum(std::vector<std::string> names) : fNames(std::move(names)) {}
  // Returns at most one signal per call, whatever count is asked for. Once the list is used up it
  // returns S_FALSE with fetched set to 0. The caller owns the reference from AddRef.
  HRESULT Next(ULONG, IStimSignal** items, ULONG* fetched) override {
    *fetched = 0;
    *items = nullptr;
    if (fAt >= fNames.size()) return S_FALSE;
    auto* s = new FakeSignal(fNames[fAt++]);
    s->AddRef();
    *items = s;
    *fetched = 1;
    return S_OK;
  }
  HRESULT Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT Reset() override {
    fAt = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumStimSignals**) override { return E_NOTIMPL; }

 private:
  std::vector<std::string> fNames;
  size_t fAt = 0;
};

}  // namespace

HRESULT FakeStimCtrl::GetStimNames(StimNameKind kind, IEnumStimSignals** names) {
  *names = nullptr;
  if (failNames) return E_FAIL;
  // Any kind other than 8 or 4 gets an empty enumerator, whose first Next returns S_FALSE.
  auto* e = new FakeEnum(kind == 8 ? pins : kind == 4 ? registers : std::vector<std::string>{});
  e->AddRef();
  *names = e;
  return S_OK;
}

HRESULT FakeStimCtrl::AttachSCL(LPCOLESTR file) {
  if (failAttach) return E_FAIL;
  attached.push_back(com::toUtf8(com::oleView(file)));
  return S_OK;
}

HRESULT FakeStimCtrl::DetachSCL() {
  if (failDetach) return E_FAIL;
  ++detachCount;
  return S_OK;
}

HRESULT FakeStimCtrl::AppendSCL(LPCOLESTR text) {
  // The text is recorded even when failAppend makes the call fail, so tests still see what was
  // sent.
  appended.push_back(com::toUtf8(com::oleView(text)));
  return failAppend ? E_FAIL : S_OK;
}

HRESULT FakeDevice::GetName(LPOLESTR* out) {
  *out = com::taskStringFromUtf8(name);
  return S_OK;
}

HRESULT FakeDevice::GetProperty(DevicePropertyId id, uint32_t* value) {
  *value = id == DevicePropertyController ? property67 : 0;
  return S_OK;
}

HRESULT FakeProject::GetDirectory(LPOLESTR* out) {
  *out = com::taskStringFromUtf8(directory);
  return S_OK;
}

HRESULT FakeHost::GetDevice(IDeviceInfo** out) {
  *out = nullptr;
  // noDevice refuses the device even while one is set, so tests can simulate a host without one.
  if (noDevice || !device) return E_FAIL;
  *out = device.get();
  // The out pointer gets its own reference, while the ComPtr keeps the fake's reference.
  device->AddRef();
  return S_OK;
}

HRESULT FakeHost::GetProject(IProjectInfo** out) {
  *out = nullptr;
  if (!project) return E_FAIL;
  *out = project.get();
  project->AddRef();
  return S_OK;
}

HRESULT FakeHost::SetCaption(IHostedWindow*, LPCOLESTR caption) {
  captions.push_back(com::toUtf8(com::oleView(caption)));
  return S_OK;
}

HRESULT FakeHost::CloseToolWindow(IHostedWindow*) {
  ++closeCount;
  // Lets the fake act as the host destroying the window; Create points this at
  // DestroyControlWindow.
  if (onClose) onClose();
  return S_OK;
}

void RavelinTest::SetUp() {
  com::ComAuditTest::SetUp();
  // Dates written into files follow the one clock: 4 July 2005, 09:05:03 UTC.
  setenv("SOURCE_DATE_EPOCH", "1120467903", 1);
  // With TZ set to UTC and tzset called, local-time formatting gives the same result as UTC.
  setenv("TZ", "UTC", 1);
  tzset();
  setCurrent(&fUi);
  FormSpec host{.title = "host", .width = 400, .height = 300};
  host.controls = {{.id = 1, .kind = ControlKind::TabControl, .rect = {0, 0, 400, 300}}};
  fHostForm = fUi.createForm(host);
  fStim = new FakeStimCtrl;
  fHost = new FakeHost;
  fHost->device = new FakeDevice;
  fHost->project = new FakeProject;
  fCallback = new CountingCallback;
  // Create needs fStim, fHost and the host's device and project to exist already.
  Create();
}

void RavelinTest::Create(bool withWindow) {
  fDlg = new StimCtrlDlg;
  fDlg->SetHost(static_cast<IToolWindowHost*>(fHost.get()));
  fDlg->SetCloseCallback(fCallback.get());
  fDlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStim.get());
  if (withWindow) {
    // Id 1 is the tab control declared in the host form spec above.
    ASSERT_EQ(S_OK, fDlg->CreateControlWindow(fHostForm.get(), 1));
  }
  fDlg->UpdateDevice();
  // The lambda captures this, so TearDown clears it before the fixture goes away.
  fHost->onClose = [this] { fDlg->DestroyControlWindow(); };
}

void RavelinTest::Destroy() {
  // A second call does nothing, so lifecycle tests may call Destroy before TearDown does.
  if (!fDlg) return;
  fDlg->DestroyControlWindow();
  fDlg->ReleaseHost();
  fDlg.reset();
}

void RavelinTest::TearDown() {
  Destroy();
  fHost->onClose = nullptr;
  fHost.reset();
  fStim.reset();
  fCallback.reset();
  fHostForm.reset();
  setCurrent(nullptr);
  com::ComAuditTest::TearDown();
}

std::vector<std::string> RavelinTest::boxes() {
  std::vector<std::string> out;
  for (const auto& b : script().boxes()) out.push_back(b.decl.text);
  return out;
}

void RavelinTest::EnterPinRow(int r, const std::string& name, const std::string& action) {
  auto u = user();
  ASSERT_TRUE(u.editCell(r, ColName, name));
  ASSERT_TRUE(u.chooseFromList(r, ColAction, action));
}

}  // namespace ravelin::testing
