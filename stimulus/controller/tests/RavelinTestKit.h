// Fakes of the simulator and the environment for the controller's tests, and
// a fixture that hosts the component headless the way the environment does.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/tests/ComAudit.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/controller/StimCtrlDlg.h"
#include "stimulus/shared/HostObjectBase.h"
#include "tests/support/TestKit.h"

namespace ravelin::testing {

// The simulator: name lists for kinds 8 (pins) and 4 (registers), and a record
// of every SCL call.
class FakeStimCtrl final : public com::Object<FakeStimCtrl, IStimCtrl> {
 public:
  std::vector<std::string> pins{"RB0", "RB1", "RB2"};
  std::vector<std::string> registers{"TXREG", "ADRES"};
  std::vector<std::string> appended;  // AppendSCL texts
  std::vector<std::string> attached;  // AttachSCL paths
  int detachCount = 0;
  bool failAttach = false, failDetach = false, failAppend = false, failNames = false;

  HRESULT GetStimNames(StimNameKind kind, IEnumStimSignals** names) override;
  HRESULT AttachSCL(LPCOLESTR file) override;
  HRESULT DetachSCL() override;
  HRESULT AppendSCL(LPCOLESTR text) override;
  HRESULT IsSCLReservedWord(LPCOLESTR, BOOL*) override { return E_NOTIMPL; }
  HRESULT IsPinOrSFR(LPCOLESTR, BOOL*) override { return E_NOTIMPL; }
  HRESULT GetSFRFieldType(LPCOLESTR, uint32_t*, uint32_t*) override { return E_NOTIMPL; }
  HRESULT GetSFRType(LPCOLESTR, uint32_t*) override { return E_NOTIMPL; }
  HRESULT GetSFRName(uint32_t, LPOLESTR*) override { return E_NOTIMPL; }
};

class FakeDevice final : public com::Object<FakeDevice, IDeviceInfo> {
 public:
  std::string name = "KM1044";
  uint32_t property67 = 0;
  HRESULT Slot3() override { return E_NOTIMPL; }
  HRESULT GetName(LPOLESTR* out) override;
  HRESULT Slot5() override { return E_NOTIMPL; }
  HRESULT GetProperty(DevicePropertyId id, uint32_t* value) override;
};

class FakeProject final : public com::Object<FakeProject, IProjectInfo> {
 public:
  bool open = false;
  std::string directory;
  HRESULT IsOpen() override { return open ? S_OK : S_FALSE; }
  HRESULT Slot4() override { return E_NOTIMPL; }
  HRESULT Slot5() override { return E_NOTIMPL; }
  HRESULT Slot6() override { return E_NOTIMPL; }
  HRESULT GetDirectory(LPOLESTR* out) override;
};

// The environment: device, project, captions, and the tool window manager
// whose CloseToolWindow runs `onClose` (the host destroying the window).
class FakeHost final : public HostObjectBase<FakeHost> {
 public:
  com::ComPtr<FakeDevice> device;
  com::ComPtr<FakeProject> project;
  bool noDevice = false;
  std::vector<std::string> captions;
  int closeCount = 0;
  std::function<void()> onClose;

  HRESULT GetDevice(IDeviceInfo** out) override;
  HRESULT GetProject(IProjectInfo** out) override;
  HRESULT SetCaption(IHostedWindow*, LPCOLESTR caption) override;
  HRESULT CloseToolWindow(IHostedWindow*) override;
};

class CountingCallback final : public com::Object<CountingCallback, ICallback> {
 public:
  int calls = 0;
  HRESULT DoCallback(IUnknown* param) override {
    if (!param) ++calls;
    return S_OK;
  }
};

// The controller hosted headless: created, given host and simulator, its
// window made in a host form's tab, the device made known.
class RavelinTest : public com::ComAuditTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rebuilds the component (for lifecycle tests); the window is created when asked.
  void Create(bool withWindow = true);
  void Destroy();

  StimCtrlDlg& dlg() { return *fDlg.get(); }
  platform::ui::Grid& grid() { return fDlg->ControlForm()->grid(IdGrid); }
  platform::ui::headless::GridDriver user() { return platform::ui::headless::GridDriver(grid()); }
  platform::ui::headless::FormDriver form() { return platform::ui::headless::FormDriver(*fDlg->ControlForm()); }
  platform::ui::headless::Script& script() { return fUi.script(); }
  // Texts of the message boxes shown so far.
  std::vector<std::string> boxes();
  // Plays a person filling row r: name, action from the lists, then optional cells.
  void EnterPinRow(int r, const std::string& name, const std::string& action);
  std::string file(const std::string& name) const { return fTemp.file(name); }

  platform::ui::headless::HeadlessUi fUi;
  std::unique_ptr<platform::ui::Form> fHostForm;
  com::ComPtr<FakeStimCtrl> fStim;
  com::ComPtr<FakeHost> fHost;
  com::ComPtr<CountingCallback> fCallback;
  com::ComPtr<StimCtrlDlg> fDlg;
  testkit::TempDir fTemp;
};

}  // namespace ravelin::testing
