// QuilletDlg: the workbook component. It lives in a tab of the environment's
// tool window as dialog 1211 (a tab control with the five pages and a row of
// buttons), holds the connection to the environment and to the simulator's
// stimulus control, runs the workbook commands (new, load, save, generate,
// exit) with their prompts, and keeps the workbook's path in the
// environment's project storage.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/com/ErrorInfo.h"
#include "platform/com/Storage.h"
#include "platform/com/Unknown.h"
#include "stimulus/shared/ComponentShell.h"
#include "stimulus/shared/ComponentWindow.h"
#include "stimulus/shared/StimComponents.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/WorkbookShell.h"
#include "stimulus/workbook/pages/AdvancedPinRegisterPage.h"
#include "stimulus/workbook/pages/ClockStimulusPage.h"
#include "stimulus/workbook/pages/PinRegisterActionsPage.h"
#include "stimulus/workbook/pages/RegisterInjectionPage.h"
#include "stimulus/workbook/pages/RegisterTracePage.h"

namespace quillet {

// Controls of dialog 1211.
enum ShellId {
  IdPageTabs = 356,
  IdGenerateButton = 466,
  IdDeleteRowButton = 543,
  IdSaveButton = 468,
  IdExitButton = 2,
  IdHelpButton = 216,
  IdLoadCommand = 469,  // no button: workbook mode 1
};
inline constexpr int kShellDialogId = 1211;

// Workbook modes of SetWorkbookModeParam.
enum WorkbookMode : uint32_t { ModeLoadDialog = 1, ModeLoadFile = 2, ModeExit = 3, ModeSave = 4 };

inline constexpr const char* kUntitled = "[Untitled]";
inline constexpr const char* kComponentTitle = "SCL Workbook";
inline constexpr HRESULT kNoDeviceError = MakeHResult(0x85DD0068u);
inline constexpr size_t kPathCapacity = 260;  // a path buffer of 261 with its terminator

platform::ui::FormSpec ShellDialogSpec();

class QuilletDlg;

// Tab moves between the workbook's dialog and the page shown in it: from the
// tab control into the page, from the page's last control back to the
// dialog's buttons; Ctrl+PgDn, Ctrl+PgUp and Ctrl+Tab outside a grid change
// the page. Installed while the window exists.
class PageKeyFilter : public platform::ui::KeyFilter {
 public:
  explicit PageKeyFilter(QuilletDlg& dlg) : fDlg(dlg) {}
  bool filterKey(const platform::ui::KeyMessage& message) override;

 private:
  QuilletDlg& fDlg;
};

// ComponentShell answers the rest of the environment's calls.
class QuilletDlg final : public ComponentShell<QuilletDlg, IQuilletDlg, IHostEventSink>,
                         public WorkbookShell {
 public:
  explicit QuilletDlg(com::ServerModule* module = nullptr);
  ~QuilletDlg();
  friend class PageKeyFilter;

  // IQuilletDlg
  HRESULT Initialize(IUnknown* host, IStimCtrl* stimCtrl) override;
  HRESULT Close() override;
  HRESULT SetWorkbookMode(uint32_t mode) override;
  HRESULT SetWorkbookModeParam(uint32_t mode, IUnknown* param) override;
  // IPersistStorage
  HRESULT IsDirty() override;
  HRESULT InitNew(IStorage* storage) override;
  HRESULT Load(IStorage* storage) override;
  HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
  // IHostEventSink
  HRESULT OnEvent(IUnknown* source, HostEventType type, intptr_t data) override;
  // IHostedComponent
  HRESULT RefreshDevice() override;
  HRESULT ReleaseHost() override;
  // IHostedWindow
  HRESULT QueryClose() override;
  HRESULT GetPlacement(WINDOWPLACEMENT* placement) override;
  // IComponentBatch
  HRESULT SaveAs(LPCOLESTR path) override;
  HRESULT ImportFile(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
  HRESULT OpenFile(LPCOLESTR path) override;
  HRESULT GenerateFile(LPCOLESTR path) override;

  // WorkbookShell
  platform::ui::Ui& ui() override;
  platform::ui::Form* window() override { return fWindow.get(); }
  SignalServices& signals() override { return fSignals; }
  IStimCtrl* stimCtrl() override { return fStimCtrl.get(); }
  IUnknown* host() override { return fHost.get(); }
  platform::ui::BoxAnswer Message(
      const std::string& text, platform::ui::BoxIcon icon,
      platform::ui::BoxButtons buttons = platform::ui::BoxButtons::Ok) override;
  bool IsLabelUsedElsewhere(const std::string& label, int askingPage) override;
  void AddLabelsUsedElsewhere(int askingPage, std::unordered_set<std::string>& labels) override;
  bool ShowHelpTopic(int context) override;

  // The workbook commands and operations (also for the host's batch commands and tests).
  void SaveCommand();
  void LoadCommand();
  void GenerateCommand();
  void ExitCommand();
  // Workbook mode 2: false when the workbook was kept or the file did not load.
  bool OpenWorkbookFile(const std::optional<std::string>& path);
  // Loads `path` (none or empty: nothing), shows its caption when loaded and
  // hands the keyboard to the page shown; true when loaded.
  bool OpenIntoPages(const std::optional<std::string>& path);
  // False, with the message, when the workbook holds nothing to generate.
  bool HasSomethingToGenerate();
  bool SaveWorkbook(const std::string& path);
  bool LoadWorkbook(const std::string& path);
  bool GenerateSclFile(const std::string& path);
  void ResetWorkbook();
  bool IsWorkbookModified();
  platform::ui::BoxAnswer AskSaveWorkbook(bool withCancel);

  const std::string& workbookPath() const { return fWorkbookPath; }
  const std::string& sclPath() const { return fSclPath; }
  const std::string& formatVersion() const { return fFormatVersion; }
  const std::string& deviceName() const { return fDeviceName; }
  const std::string& caption() const { return fCaption; }
  int currentTab() const { return fCurrentTab; }
  bool pagesExist() const { return fPages[0] != nullptr; }

  PinRegisterActionsPage& pinRegisterActions() { return page<PinRegisterActionsPage>(); }
  AdvancedPinRegisterPage& advancedPinRegister() { return page<AdvancedPinRegisterPage>(); }
  ClockStimulusPage& clockStimulus() { return page<ClockStimulusPage>(); }
  RegisterInjectionPage& registerInjection() { return page<RegisterInjectionPage>(); }
  RegisterTracePage& registerTrace() { return page<RegisterTracePage>(); }

 private:
  template <class Page>
  Page& page() { return static_cast<Page&>(*fPages[Page::kIndex]); }
  // Calls `operation` on each page from `first` on, in tab order (the order of
  // the workbook file's sections and of the SCL file); nothing before the
  // pages exist.
  template <class Operation>
  void ForEachPage(Operation operation, int first = 0) {
    if (!pagesExist()) return;
    for (int i = first; i < kPageCount; ++i) operation(*fPages[i]);
  }
  void CreatePages();
  void CreatePageWindows();
  void DestroyPageWindows();
  void OnWindowEvent(platform::ui::FormEvent& e);
  void DeleteRowCommand();
  void StepPage(int step);
  // After the workbook is opened or emptied, the keyboard goes to the page shown.
  void KeyboardToShownPage();
  void OkCommand();
  WorkbookPage* CurrentPage();
  void HelpCommand();
  bool AskIfModified();
  bool FinishOpenEdit();
  // ComponentShell's mode steps (RunMode).
  friend ComponentShell;
  bool ModeMayReset() { return AskIfModified(); }
  void ModeReset() { ResetWorkbook(); }
  void ModeOpenDialog() { LoadCommand(); }
  void ModeOpenFile(const std::optional<std::string>& path) { OpenWorkbookFile(path); }
  void ModeNew() {
    ResetWorkbook();
    KeyboardToShownPage();
  }
  // ComponentShell's host and window steps.
  void HostArriving(IUnknown* host);
  void WindowCreated(platform::ui::Form& parent);
  void WindowGoing();
  void DeviceChangePrompt();
  std::optional<std::string> AskWorkbookFile(bool withInitialFolder);
  bool SaveWorkbookAs(bool withInitialFolder);
  void SetCaption(const std::string& text);
  void ShowWorkbookCaption();
  void NotifyFilesChanged();
  // The host's device name, "" when it has none (no error is reported).
  std::string HostDeviceName();

  SignalServices fSignals;
  com::ComPtr<IStimCtrl> fStimCtrl;
  com::ComPtr<IHostEventSource> fEventSource;

  std::array<std::unique_ptr<WorkbookPage>, kPageCount> fPages;
  int fCurrentTab = -1;
  PageKeyFilter fKeyFilter{*this};

  std::string fDeviceName;
  // The host's device when the name lists were taken ("" when it had none):
  // they are taken again when RefreshDevice names another.
  std::string fListsDevice;
  std::string fWorkbookPath;
  // The workbook path was derived from a generated SCL file: no workbook of
  // ours has been written there yet, so saving goes through the save dialog.
  bool fPathDerived = false;
  std::string fSclPath;
  std::string fFormatVersion;
  std::string fCaption;
  std::set<std::string> fSharedLabels;
  std::set<std::string> fSharedVariables;

  bool fRequiresSave = false;
  bool fPendingLoad = false;
  std::string fPendingPath;
  bool fAskOnClose = true;
  bool fAskedOnProjectSave = false;
  int fBoxesShown = 0;  // message boxes shown so far: did a step complain?
};

}  // namespace quillet
