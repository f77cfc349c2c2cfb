// The harness of the workbook's tests, for the shell's tests and the pages':
//   FakeStimCtrl   the simulator, answering names from a table per name kind
//   FakeHost       the environment: device, project, symbols, caption, tool window
//                  (handing out stimhost's own device, project and symbol objects)
//   WorkbookHarness a headless window layer, a host form with a tab control, and
//                  a QuilletDlg set up the way the environment does it
//                  (SetHost, SetCloseCallback, window, Initialize, RefreshDevice)
//
//   class MyPageTest : public quillet::test::WorkbookTest {};
//   TEST_F(MyPageTest, X) {
//     stim().setNames(8, {{"RB0", 1}, {"RB1", 1}});   // before start()
//     start();
//     auto& page = dlg().clockStimulus();
//     platform::ui::headless::FormDriver user(*page.window());
//     ...
//     ui().script().answerBox(BoxAnswer::Yes);
//   }
// WorkbookTest ends each test with the host released, the window destroyed and
// every object and task-allocated string gone (it checks both counts).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"
#include "platform/ui/headless/HeadlessUi.h"
#include "stimulus/host/HostObjects.h"
#include "stimulus/shared/HostObjectBase.h"
#include "stimulus/shared/StimInterfaces.h"
#include "stimulus/workbook/QuilletDlg.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/WorkbookFormat.h"
#include "tests/support/TestKit.h"

namespace quillet::test {

struct FakeName {
  std::string name;
  uint32_t width = 8;
};

class FakeStimCtrl final : public com::Object<FakeStimCtrl, IStimCtrl> {
 public:
  // Names of a kind; a kind without names answers with an empty enumeration,
  // a kind marked failing refuses GetStimNames.
  void setNames(StimNameKind kind, std::vector<FakeName> names) { fNames[kind] = std::move(names); }
  void failKind(StimNameKind kind) { fFailing.insert(kind); }
  void setReserved(std::set<std::string> words) { fReserved = std::move(words); }
  // GetSFRFieldType answers these; other names fail.
  void setFieldType(const std::string& name, uint32_t type, uint32_t width) {
    fFieldTypes[name] = {type, width};
  }
  // GetSFRName answers these addresses.
  void setRegisterName(uint32_t address, const std::string& name) { fRegisters[address] = name; }
  int getStimNamesCalls() const { return fCalls; }

  HRESULT GetStimNames(StimNameKind kind, IEnumStimSignals** names) override;
  HRESULT AttachSCL(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT DetachSCL() override { return E_NOTIMPL; }
  HRESULT AppendSCL(LPCOLESTR) override { return E_NOTIMPL; }
  HRESULT IsSCLReservedWord(LPCOLESTR token, BOOL* isReserved) override;
  HRESULT IsPinOrSFR(LPCOLESTR, BOOL*) override { return E_NOTIMPL; }
  HRESULT GetSFRFieldType(LPCOLESTR name, uint32_t* type, uint32_t* width) override;
  HRESULT GetSFRType(LPCOLESTR, uint32_t*) override { return E_NOTIMPL; }
  HRESULT GetSFRName(uint32_t address, LPOLESTR* name) override;

 private:
  std::map<StimNameKind, std::vector<FakeName>> fNames;
  std::set<StimNameKind> fFailing;
  std::set<std::string> fReserved;
  std::map<std::string, std::pair<uint32_t, uint32_t>> fFieldTypes;
  std::map<uint32_t, std::string> fRegisters;
  int fCalls = 0;
};

using FakeSymbol = stimhost::ProgramSymbol;

struct FakeDevice {
  std::string name = "KM1044";
  std::map<uint32_t, uint32_t> properties = {{4, 0x20}, {5, 0x7F}, {6, 0}, {91, 0x00},
                                             {92, 0x1F}, {93, 1}};
};

class FakeHost final : public HostObjectBase<FakeHost> {
 public:
  // --- what the test sets ---
  std::optional<FakeDevice> device = FakeDevice{};  // nothing: GetDevice fails
  std::optional<std::string> projectDirectory;     // nothing: no project open
  std::vector<FakeSymbol> symbols;
  bool offersSymbols = true;
  // The component whose window CloseToolWindow destroys (not a reference).
  IComponentWindow* componentWindow = nullptr;

  // --- what the component did ---
  std::vector<std::string> captions;
  int closeRequests = 0;
  int filesChanged = 0;
  int placements = 0;
  IHostEventSink* advised() const { return fSink.get(); }
  int advises = 0;
  int unadvises = 0;

  HRESULT GetDevice(IDeviceInfo** device) override;
  HRESULT GetSymbolSource(ISymbolTable** symbols) override;
  HRESULT GetProject(IProjectInfo** project) override;
  HRESULT SetCaption(IHostedWindow* window, LPCOLESTR caption) override;
  HRESULT CloseToolWindow(IHostedWindow* window) override;
  HRESULT GetToolWindowPlacement(IHostedWindow* window, WINDOWPLACEMENT* placement,
                                 uint32_t reserved) override;
  HRESULT Advise(IHostEventSink* sink, uint32_t reserved) override;
  HRESULT Unadvise(IHostEventSink* sink, uint32_t reserved) override;
  HRESULT FilesChanged(uint32_t reserved) override;

  // Raises a host event at the advised sink.
  void raise(HostEventType type);

 private:
  com::ComPtr<IHostEventSink> fSink;
};

// Counts the close callbacks.
class CountingCallback final : public com::Object<CountingCallback, ICallback> {
 public:
  int calls = 0;
  HRESULT DoCallback(IUnknown* param) override {
    ++calls;
    lastParam = param;
    return S_OK;
  }
  IUnknown* lastParam = reinterpret_cast<IUnknown*>(1);
};

// A file name handed to workbook mode 2.
using FakeFileNameSource = stimhost::FileNameSource;

// The audit, a headless window layer made current, a temporary folder and the
// fakes; start() builds the component the way the environment does.
class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // SetHost, SetCloseCallback, the window in the host's tab control,
  // Initialize and RefreshDevice; `withWindow` false leaves the window out.
  void start(bool withWindow = true);
  // The workbook reset, ReleaseHost, the window destroyed, the component
  // released (idempotent; TearDown runs it).
  void finish();

  platform::ui::headless::HeadlessUi& ui() { return *fUi; }
  platform::ui::headless::Script& script() { return fUi->script(); }
  FakeStimCtrl& stim() { return *fStim.get(); }
  FakeHost& host() { return *fHost.get(); }
  QuilletDlg& dlg() { return *fDlg.get(); }
  CountingCallback& callback() { return *fCallback.get(); }
  platform::ui::Form& hostForm() { return *fHostForm; }
  platform::ui::Form& shellWindow() { return *fDlg->window(); }
  std::string file(const std::string& name) const { return fTemp->file(name); }
  const std::string& folder() const { return fTemp->path(); }
  // The texts of the message boxes shown so far.
  std::vector<std::string> boxTexts() const;
  // Gives the workbook content as a user would: a time typed into the first
  // row of the Pin / Register Actions table; `false` empties that page again.
  void withContent(bool on = true);

  std::unique_ptr<platform::ui::headless::HeadlessUi> fUi;
  std::unique_ptr<platform::ui::Form> fHostForm;
  std::unique_ptr<testkit::TempDir> fTemp;
  com::ComPtr<FakeStimCtrl> fStim;
  com::ComPtr<FakeHost> fHost;
  com::ComPtr<CountingCallback> fCallback;
  com::ComPtr<QuilletDlg> fDlg;

 private:
  long fObjects = 0;
  long fBlocks = 0;
};

// The host form's tab control that holds the component's dialog.
inline constexpr int kHostTabs = 100;

// The clock of the files the workbook writes: 4 July 2005, 09:05:03 UTC.
inline constexpr const char* kEpoch = "1120467903";
inline void UseTheFixedClock() {
  setenv("SOURCE_DATE_EPOCH", kEpoch, 1);
  setenv("TZ", "UTC", 1);
  tzset();
}

}  // namespace quillet::test
