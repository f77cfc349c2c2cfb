// StimCtrlDlg: the stimulus controller component. Its window is dialog 105:
// the attached SCL file with Attach, Detach and Import/Merge, and the grid of
// asynchronous stimuli whose rows fire as SCL through the simulator's
// AppendSCL. It keeps its scenario (the attached file and the rows) in ".stc"
// files and in the environment's project storage.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/ErrorInfo.h"
#include "platform/com/Storage.h"
#include "platform/com/Unknown.h"
#include "platform/ui/Ui.h"
#include "stimulus/controller/ControllerTexts.h"
#include "stimulus/controller/PacketFile.h"
#include "stimulus/controller/RowRules.h"
#include "stimulus/controller/StimGrid.h"
#include "stimulus/controller/StimulusImport.h"
#include "stimulus/shared/ComponentShell.h"
#include "stimulus/shared/ComponentWindow.h"
#include "stimulus/shared/GridTipHelper.h"
#include "stimulus/shared/StimComponents.h"

namespace ravelin {

platform::ui::FormSpec ControllerDialogSpec();

// ComponentShell answers the rest of the environment's calls; the grid of
// asynchronous stimuli (StimGrid) lives while the window does.
class StimCtrlDlg final : public ComponentShell<StimCtrlDlg, IStimCtrlDlg, IPersistStreamInit>,
                          private ImportContext,
                          private StimGridShell {
 public:
  explicit StimCtrlDlg(com::ServerModule* module = nullptr);
  ~StimCtrlDlg();

  // IStimCtrlDlg
  HRESULT Initialize(IUnknown* host, IStimCtrl* stimCtrl) override;
  HRESULT Close() override;
  HRESULT UpdateDevice() override;
  HRESULT SetScenarioMode(uint32_t mode) override;
  HRESULT SetScenarioModeParam(uint32_t mode, IUnknown* param) override;
  // IPersistStorage
  HRESULT IsDirty() override;
  HRESULT InitNew(IStorage* storage) override;
  HRESULT Load(IStorage* storage) override;
  HRESULT Save(IStorage* storage, BOOL sameAsLoad) override;
  // IPersistStreamInit: IsDirty and GetClassID as above; the control keeps no
  // properties of its own in a stream, so the rest has nothing to do.
  HRESULT Load(IStream* stream) override;
  HRESULT Save(IStream* stream, BOOL clearDirty) override;
  HRESULT GetSizeMax(uint64_t* size) override;
  HRESULT InitNew() override { return S_OK; }
  // IHostedComponent
  HRESULT RefreshDevice() override;
  HRESULT ReleaseHost() override;
  // IHostedWindow
  HRESULT QueryClose() override;
  HRESULT GetPlacement(WINDOWPLACEMENT* placement) override;
  // IComponentBatch
  HRESULT SaveAs(LPCOLESTR path) override;
  HRESULT ImportFile(LPCOLESTR path, BOOL overwrite) override;
  HRESULT OpenFile(LPCOLESTR path) override;
  HRESULT GenerateFile(LPCOLESTR) override { return E_NOTIMPL; }

  // --- the shell's operations (the commands, prompts and scenario files) ---
  void SaveCommand();
  void OpenCommand();
  // False when the user keeps the scenario that holds content.
  bool MayResetScenario();
  // Scenario mode 2: false when the scenario was kept or the file did not load.
  bool OpenScenarioFile(const std::optional<std::string>& path);
  void ExitCommand();
  platform::ui::BoxAnswer AskSaveScenario(bool withCancel);
  void ResetScenario();
  bool HasScenarioContent();
  bool IsSfrName(const std::string& name) const override;
  bool SaveScenarioFile(const std::string& path);
  bool LoadScenarioFile(const std::string& path);
  void AttachSclFile(const std::string& path);
  void DetachSclFile();

  // The grid of asynchronous stimuli; only while the window exists.
  StimGrid& stimuli() { return *fGrid; }

  const std::string& deviceName() const { return fDeviceName; }
  const std::string& scenarioPath() const { return fScenarioPath; }
  const std::string& attachedSclPath() const { return fAttachedSclPath; }
  const std::string& caption() const { return fCaption; }
  const std::string& workingDirectory() const { return fWorkingDirectory; }
  bool modified() const { return fModified; }
  bool closingFlag() const { return fClosing; }
  bool savedByEnvironment() const { return fSavedByEnvironment; }
  uint32_t deviceProperty67() const { return fDeviceProperty67; }
  const std::string& pinAndRegisterList() const { return fPinAndRegisterList; }

 private:
  // ImportContext
  void ImportMessage(const std::string& text, platform::ui::BoxIcon icon, bool withOwner) override;
  std::string AttachedSclPath() override { return fAttachedSclPath; }
  void SetAttachedSclPath(const std::string& path) override { fAttachedSclPath = path; }
  std::string DeviceName() override { return fDeviceName; }
  bool ConfirmReplace(const std::string& path) override;
  bool AddAsyncRow(const RowCells& row, int& place) override;
  // StimGridShell
  std::string ResolvePath(const std::string& path) override;
  platform::ui::Ui& ui() override;
  platform::ui::BoxAnswer Message(const std::string& text, platform::ui::BoxIcon icon,
                                  platform::ui::BoxButtons buttons = platform::ui::BoxButtons::Ok) override;
  const std::string& FirstPin() const override { return fFirstPin; }
  bool GetProjectDirectory(std::string& directory) override;
  void SendAsyncStimulus(const std::string& process) override;
  // Also after the environment's save: a close then asks again.
  void SetModified() override {
    fModified = true;
    fSavedByEnvironment = false;
  }

  // ComponentShell's mode steps (RunMode).
  friend ComponentShell;
  bool ModeMayReset() { return MayResetScenario(); }
  void ModeReset() { ResetScenario(); }
  void ModeOpenDialog() { OpenCommand(); }
  void ModeOpenFile(const std::optional<std::string>& path) { OpenScenarioFile(path); }
  void ModeNew();
  // ComponentShell's window steps.
  void WindowCreated(platform::ui::Form& parent);
  void WindowGoing();

  HRESULT FetchDevice(com::ComPtr<IDeviceInfo>& device);
  void OnDeviceChanged();
  void BuildSignalLists();
  void ApplyLists();
  void ShowScenarioCaption(const std::string& text);
  std::optional<std::string> AskScenarioFile(bool save);
  bool SaveScenarioAs();
  std::string ScenarioText();
  // Checks the header (with its message) and reads the scenario; `path`, when given,
  // becomes the scenario path once the header passed.
  bool ReadScenario(const std::string& text, const std::string* path = nullptr);
  void SetupWindow();
  void OnWindowEvent(platform::ui::FormEvent& e);
  void EnableButtons(bool attached);
  // The open dialog of the Attach and Import/Merge buttons.
  template <size_t N>
  std::optional<std::string> AskSclSource(const platform::ui::FileFilter (&filters)[N]);
  void AttachCommand();
  void ImportCommand();
  // The box of an import that failed, `format` with "%s" for `path`; a
  // failure to write its SCL file is told to the host too.
  void ImportFailed(const char* format, const std::string& path);

  com::ComPtr<IDeviceInfo> fDevice;
  com::ComPtr<IStimCtrl> fStimCtrl;

  platform::ui::Form* fParent = nullptr;
  std::unique_ptr<StimGrid> fGrid;
  StimulusImporter fImporter;

  uint32_t fDeviceProperty67 = 4;
  bool fProperty67Known = false;
  std::string fCaption;
  bool fModified = false;
  bool fLoadedInPart = false;  // the last file read ended before its end mark
  bool fClosing = false;
  bool fSavedByEnvironment = false;
  std::string fDeviceName;
  std::string fScenarioPath;
  std::string fAttachedSclPath;
  std::string fFirstPin;
  std::string fPinAndRegisterList;
  std::string fRegisterList;
  // The folder of the attached SCL file, the component's current folder:
  // the relative names its own files hold (the attached file a scenario
  // names, a row's packet file) resolve against it. Names a person gives,
  // through a dialog or the host's commands, mean the file where they were
  // given, and the process's current directory is left alone.
  std::string fWorkingDirectory;
  // Scenario text read from the project storage before the window existed.
  std::optional<std::string> fPendingScenario;

  // Set while a batch import runs: the answer to "replace the existing file?".
  std::optional<bool> fBatchOverwrite;
};

}  // namespace ravelin
