// The environment's side of the component interfaces, as stimhost gives it:
// the host object (tool-window host and manager, event source, notifications),
// the device, the project, the program's symbols, the file of an open command
// and the close callback. The state they answer from is the HostModel.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/Unknown.h"
#include "stimulus/host/DeviceModel.h"
#include "stimulus/host/ProgramSymbols.h"
#include "stimulus/host/SimStimCtrl.h"
#include "stimulus/shared/HostObjectBase.h"
#include "stimulus/shared/StimInterfaces.h"

namespace stimhost {

// The device as the components see it: its name and the properties that
// `property` answers (E_INVALIDARG for a number it does not answer).
class DeviceInfo final : public com::Object<DeviceInfo, IDeviceInfo> {
 public:
  using PropertyLookup = std::function<bool(uint32_t id, uint32_t& value)>;
  DeviceInfo(std::string name, PropertyLookup property)
      : fName(std::move(name)), fProperty(std::move(property)) {}
  HRESULT Slot3() override { return E_NOTIMPL; }
  HRESULT GetName(LPOLESTR* name) override;
  HRESULT Slot5() override { return E_NOTIMPL; }
  HRESULT GetProperty(DevicePropertyId id, uint32_t* value) override;

 private:
  std::string fName;
  PropertyLookup fProperty;
};

// The project: open in `directory`, or none open.
class ProjectInfo final : public com::Object<ProjectInfo, IProjectInfo> {
 public:
  explicit ProjectInfo(std::optional<std::string> directory) : fDirectory(std::move(directory)) {}
  HRESULT IsOpen() override { return fDirectory ? S_OK : S_FALSE; }
  HRESULT Slot4() override { return E_NOTIMPL; }
  HRESULT Slot5() override { return E_NOTIMPL; }
  HRESULT Slot6() override { return E_NOTIMPL; }
  HRESULT GetDirectory(LPOLESTR* directory) override;

 private:
  std::optional<std::string> fDirectory;
};

// The program's symbols, enumerated in their order.
class SymbolTable final : public com::Object<SymbolTable, ISymbolTable> {
 public:
  explicit SymbolTable(std::vector<ProgramSymbol> symbols) : fSymbols(std::move(symbols)) {}
  HRESULT Slot3() override { return E_NOTIMPL; }
  HRESULT Slot4() override { return E_NOTIMPL; }
  HRESULT Slot5() override { return E_NOTIMPL; }
  HRESULT Slot6() override { return E_NOTIMPL; }
  HRESULT Slot7() override { return E_NOTIMPL; }
  HRESULT Slot8() override { return E_NOTIMPL; }
  HRESULT Slot9() override { return E_NOTIMPL; }
  HRESULT Slot10() override { return E_NOTIMPL; }
  HRESULT Slot11() override { return E_NOTIMPL; }
  HRESULT Slot12() override { return E_NOTIMPL; }
  HRESULT EnumSymbols(uint32_t, uint32_t, IEnumSymbols** symbols) override;

 private:
  std::vector<ProgramSymbol> fSymbols;
};

// What the host simulates: device, project and program; changes go through it.
class HostModel {
 public:
  // `dataDir` holds signals/<device>.signals files; `signalsFile`, when not
  // empty, is used for every device instead.
  HostModel(std::string dataDir, std::string signalsFile)
      : fDataDir(std::move(dataDir)), fSignalsFile(std::move(signalsFile)) {}

  // Selects a device of the master device list with its signals; false with a
  // message when the name is unknown or its signals file is malformed.
  bool selectDevice(const std::string& name, std::string& error);
  const std::optional<DeviceModel>& device() const { return fDevice; }
  // Where the current device's signals came from ("generated" for a made table).
  const std::string& signalsSource() const { return fSignalsSource; }

  void setProject(std::optional<std::string> directory) { fProject = std::move(directory); }
  const std::optional<std::string>& project() const { return fProject; }

  bool loadSymbols(const std::string& path, std::string& error);
  const std::vector<ProgramSymbol>& symbols() const { return fSymbols; }
  const std::string& symbolsPath() const { return fSymbolsPath; }

  SclLog& log() { return fLog; }

 private:
  std::string fDataDir, fSignalsFile;
  std::optional<DeviceModel> fDevice;
  std::string fSignalsSource;
  std::optional<std::string> fProject;
  std::vector<ProgramSymbol> fSymbols;
  std::string fSymbolsPath;
  SclLog fLog;
};

// The window around a component, as the host object needs it.
class HostFrame {
 public:
  virtual ~HostFrame() = default;
  virtual void setCaption(const std::string& caption) = 0;
  virtual HRESULT closeToolWindow() = 0;
  virtual void placement(WINDOWPLACEMENT& placement) = 0;
};

class Host final : public HostObjectBase<Host> {
 public:
  Host(HostModel& model, HostFrame* frame) : fModel(model), fFrame(frame) {}
  void setFrame(HostFrame* frame) { fFrame = frame; }

  // Tells every advised sink that the program's symbols changed (4) or were reloaded (6).
  void raiseSymbolEvent(HostEventType type);
  size_t sinkCount() const { return fSinks.size(); }
  int notifications() const { return fNotifications; }
  const std::string& caption() const { return fCaption; }

  // IToolWindowHost
  HRESULT GetDevice(IDeviceInfo** device) override;
  HRESULT GetSymbolSource(ISymbolTable** symbols) override;
  HRESULT GetProject(IProjectInfo** project) override;
  HRESULT SetCaption(IHostedWindow* window, LPCOLESTR caption) override;
  // IToolWindowManager
  HRESULT CloseToolWindow(IHostedWindow* window) override;
  HRESULT GetToolWindowPlacement(IHostedWindow* window, WINDOWPLACEMENT* placement,
                                 uint32_t reserved) override;
  // IHostEventSource
  HRESULT Advise(IHostEventSink* sink, uint32_t reserved) override;
  HRESULT Unadvise(IHostEventSink* sink, uint32_t reserved) override;
  // IHostNotify
  HRESULT FilesChanged(uint32_t reserved) override;

 private:
  HostModel& fModel;
  HostFrame* fFrame;
  std::vector<com::ComPtr<IHostEventSink>> fSinks;
  int fNotifications = 0;
  std::string fCaption;
};

// The file named to an open command (mode 2 of either component).
class FileNameSource final : public com::Object<FileNameSource, IFileNameSource> {
 public:
  explicit FileNameSource(std::string path) : fPath(std::move(path)) {}
  HRESULT GetFileName(LPOLESTR* fileName) override;

 private:
  std::string fPath;
};

// Called when a component's window goes; counts the calls.
class CloseCallback final : public com::Object<CloseCallback, ICallback> {
 public:
  explicit CloseCallback(std::function<void()> onClose = {}) : fOnClose(std::move(onClose)) {}
  HRESULT DoCallback(IUnknown* param) override;
  int calls() const { return fCalls; }

 private:
  std::function<void()> fOnClose;
  int fCalls = 0;
};

}  // namespace stimhost
