// One component hosted in a frame: stimhost's stand-in for the development
// environment's tool window. It loads the component, hands it the host and the
// simulator stand-in, keeps its project storage, and passes on the modes,
// device and project switches and symbol events that a person or a script asks
// for.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/com/InprocServer.h"
#include "platform/com/Storage.h"
#include "platform/ui/Ui.h"
#include "stimulus/host/HostObjects.h"
#include "stimulus/shared/ComponentWindow.h"
#include "stimulus/shared/StimComponents.h"

namespace stimhost {

enum class ComponentKind { Workbook, Controller };

// Control ids of the frame form; the commands are its File menu's items.
enum FrameId {
  FrameTabs = 100,
  FrameNew = 201,
  FrameOpen = 202,
  FrameSave = 203,
  FrameExit = 204,
  FrameSaveProject = 205,
  FrameClose = 206,
  FrameDevice = 210,
  FrameProject = 213,
  FrameLog = 220,
};

class HostSession final : public HostFrame {
 public:
  HostSession(HostModel& model, platform::ui::Ui& ui, ComponentKind kind);
  ~HostSession() override;

  // Creates the component: through the registry when its class is registered
  // (a registered module that does not create it fails), else from
  // `modulePath`. False with a message.
  bool create(const std::string& modulePath, std::string& error);
  // Opens the frame and starts the component the way the environment does:
  // SetHost, SetCloseCallback, the window, Initialize, the device, then the
  // project storage (Load or InitNew).
  bool start(std::string& error);

  // A mode of the component (0 new, 1 open dialog, 2 open `file`, 3 exit, 4 save).
  HRESULT mode(uint32_t mode, const std::string& file = {});
  HRESULT saveAs(const std::string& path);
  // The open and generate commands for a file named without a dialog.
  HRESULT openFile(const std::string& path);
  HRESULT generate(const std::string& path);
  HRESULT importFile(const std::string& path, bool overwrite);
  // Saves the project: IsDirty, then Save and SaveCompleted when dirty.
  HRESULT saveProject();
  bool switchDevice(const std::string& name, std::string& error);
  // Saves the open project's storage, then opens `directory` (or none).
  bool switchProject(const std::optional<std::string>& directory, std::string& error);
  bool reloadSymbols(const std::string& path, HostEventType type, std::string& error);

  // The environment closing the tool window: QueryClose (false when vetoed),
  // then ReleaseHost and the window's end.
  bool close();
  bool closed() const { return fClosed; }

  // For a run that shows its frame to no one (a batch run without a script):
  // the frame's list of every device is filled only when frame() is asked for.
  void fillDeviceListOnDemand() { fDeviceListAtOnce = false; }
  platform::ui::Form& frame();
  platform::ui::Form* componentForm();
  Host& host() { return *fHost.get(); }
  // How often the current component's close callback came (once per window).
  int closeCallbacks() const { return fCloseCallbacks; }
  ComponentKind kind() const { return fKind; }

  // HostFrame
  void setCaption(const std::string& caption) override;
  HRESULT closeToolWindow() override;
  void placement(WINDOWPLACEMENT& placement) override;

 private:
  // Load (or InitNew, when `load` is false or the storage is new) on the project's storage.
  bool openStorage(bool load, std::string& error);
  bool startComponent(bool loadProject, std::string& error);
  static platform::ui::MenuSpec fileMenu();
  void buildFrame();
  void fillDeviceList();
  void attachLog();
  void showDevice();  // the device in use in the Device box
  void onFrameEvent(platform::ui::FormEvent& event);
  void onCommand(int id);
  void onDeviceTyped();
  void takeTypedDevice();
  // A fresh component in the frame, the old one released; it starts empty.
  bool restart(std::string& error);
  bool restartOrSay();  // restart, its failure told in a box
  bool componentShown() const { return !fClosed && !fWindowDestroyed && fWindow; }
  void refreshDevice();
  void release();
  void showTitle();  // the component's title and its caption

  HostModel& fModel;
  platform::ui::Ui& fUi;
  ComponentKind fKind;
  com::ComponentModule fModule;
  com::ComPtr<IUnknown> fComponent;
  com::ComPtr<IHostedComponent> fHosted;
  com::ComPtr<IHostedWindow> fWindow;
  com::ComPtr<IComponentWindow> fControl;
  com::ComPtr<IPersistStorage> fPersist;
  com::ComPtr<IStorage> fStorage;
  com::ComPtr<Host> fHost;
  com::ComPtr<SimStimCtrl> fStimCtrl;
  com::ComPtr<CloseCallback> fCallback;
  std::unique_ptr<platform::ui::Form> fFrame;
  std::string fTitle;  // the component's own title (GetTitle)
  // The caption the component set last: a component made anew in the same
  // window (after a device change, after Exit) keeps it until it sets its own.
  std::string fCaption;
  std::string fModulePath;
  std::string fTyped;  // what the user typed into the Device box, without the completed rest
  bool fDeviceListAtOnce = true;
  bool fDeviceListFilled = false;
  bool fClosed = false;
  bool fWindowDestroyed = false;
  int fCloseCallbacks = 0;
};

// Folder of a component's project storage inside a project directory.
std::string projectStorageFolder(const std::string& project, ComponentKind kind);

}  // namespace stimhost
