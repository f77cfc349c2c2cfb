/*
 * Gives the component the environment's side of the interface: Host answers each request with a
 * fresh object built from HostModel's current state (a DeviceInfo, a SymbolTable, a ProjectInfo),
 * taking one reference on it through fresh so that the caller holds and releases it. HostModel
 * chooses the device and its signals table and keeps the program's symbols; selectDevice must run
 * before GetDevice can succeed. Captions, closing and placement go on to the frame when there is
 * one, and sinks registered with Advise are told of symbol events.
 */
#include "stimulus/host/HostObjects.h"

#include <algorithm>

#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "platform/Text.h"
#include "platform/com/OleString.h"

namespace stimhost {

namespace {

// Takes one reference on the object and returns it, for handing out through an out-parameter the
// caller then releases.
template <class T>
T* fresh(T* object) {
  object->AddRef();
  return object;
}

// Holds its own copy of one program symbol, so it stays valid however the host's list changes
// afterwards.
class SymbolInfo final : public com::Object<SymbolInfo, ISymbolInfo> {
 public:
  explicit SymbolInfo(ProgramSymbol symbol) : fSymbol(std::move(symbol)) {}
  HRESULT Slot3() override { return E_NOTIMPL; }
  HRESULT GetFlags(uint8_t* flags) override {
    if (!flags) return E_POINTER;
    *flags = fSymbol.flags;
    return S_OK;
  }
  HRESULT GetKind(int32_t* kind) override {
    if (!kind) return E_POINTER;
    *kind = fSymbol.kind;
    return S_OK;
  }
  HRESULT GetName(LPOLESTR* name) override {
    if (!name) return E_POINTER;
    *name = com::taskStringFromUtf8(fSymbol.name);
    // A null string from taskStringFromUtf8 is reported as E_OUTOFMEMORY.
    return *name ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ProgramSymbol fSymbol;
};

class EnumSymbols final : public com::Object<EnumSymbols, IEnumSymbols> {
 public:
  explicit EnumSymbols(std::vector<ProgramSymbol> symbols) : fSymbols(std::move(symbols)) {}
  // Fills up to `count` items from where the last call stopped, each a new SymbolInfo carrying one
  // reference. S_OK only when all `count` were filled and count is above zero: with 5 symbols,
  // Next(3) gives 3 and S_OK, the next gives 2 and S_FALSE, and any later call gives 0 and
  // S_FALSE. `fetched` may be null.
  HRESULT Next(ULONG count, ISymbolInfo** items, ULONG* fetched) override {
    if (!items) return E_POINTER;
    ULONG done = 0;
    while (done < count && fPosition < fSymbols.size())
      items[done++] = fresh(new SymbolInfo(fSymbols[fPosition++]));
    if (fetched) *fetched = done;
    return done == count && done > 0 ? S_OK : S_FALSE;
  }

 private:
  std::vector<ProgramSymbol> fSymbols;
  // Index of the next symbol to hand out; it only grows.
  size_t fPosition = 0;
};

}  // namespace

// --- the environment's objects ------------------------------------------------

HRESULT DeviceInfo::GetName(LPOLESTR* name) {
  if (!name) return E_POINTER;
  *name = com::taskStringFromUtf8(fName);
  return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT DeviceInfo::GetProperty(DevicePropertyId id, uint32_t* value) {
  if (!value) return E_POINTER;
  // E_INVALIDARG both when no property function was given and when the function does not answer
  // this id.
  return fProperty && fProperty(id, *value) ? S_OK : E_INVALIDARG;
}

HRESULT ProjectInfo::GetDirectory(LPOLESTR* directory) {
  if (!directory) return E_POINTER;
  *directory = nullptr;
  // The out-parameter is already null here, so a caller that ignores E_FAIL holds no stale
  // pointer.
  if (!fDirectory) return E_FAIL;
  *directory = com::taskStringFromUtf8(*fDirectory);
  return *directory ? S_OK : E_OUTOFMEMORY;
}

// Both filter arguments are ignored: every call enumerates a copy of all symbols from the first.
// The `class` keyword is needed because this member function's name hides the class EnumSymbols.
HRESULT SymbolTable::EnumSymbols(uint32_t, uint32_t, IEnumSymbols** symbols) {
  if (!symbols) return E_POINTER;
  *symbols = fresh(new class EnumSymbols(fSymbols));
  return S_OK;
}

// --- HostModel ---------------------------------------------------------------

bool HostModel::selectDevice(const std::string& name, std::string& error) {
  // No table is made here: it is either loaded from a file below or made from the row only when no
  // file is found.
  auto device = DeviceModel::byName(name, false);
  if (!device) {
    error = "unknown device " + platform::quotedForMessage(name);
    return false;
  }
  // A signals file named on the command line, else the device's own file in the
  // data folder, else the table made from the device's row (made only then: it
  // costs a batch run's start-up as much as reading the file).
  std::string file = fSignalsFile;
  if (file.empty()) {
    std::string own = fDataDir + "/signals/" + platform::lowerCase(device->name()) + ".signals";
    // The device's own file is taken only when it exists as a regular file; its name is the device
    // name in lower case.
    if (platform::isRegularFile(own)) file = own;
  }
  if (!file.empty()) {
    // On a failed load fDevice is left untouched, so the previously selected device stays in use.
    if (!device->signals().load(file, error)) return false;
    fSignalsSource = file;
  } else {
    device->signals() = SignalTable::forDevice(device->row());
    fSignalsSource = "generated";
  }
  fDevice = std::move(device);
  return true;
}

bool HostModel::loadSymbols(const std::string& path, std::string& error) {
  std::vector<ProgramSymbol> symbols;
  if (!readProgramSymbols(path, symbols, error)) return false;
  fSymbols = std::move(symbols);
  fSymbolsPath = path;
  return true;
}

// --- Host ----------------------------------------------------------------------

void Host::raiseSymbolEvent(HostEventType type) {
  // A sink may unadvise while it is told: walk a copy.
  auto sinks = fSinks;
  for (auto& sink : sinks) sink->OnEvent(static_cast<IToolWindowHost*>(this), type, 0);
}

HRESULT Host::GetDevice(IDeviceInfo** device) {
  if (!device) return E_POINTER;
  *device = nullptr;
  if (!fModel.device()) return E_FAIL;
  const DeviceModel& model = *fModel.device();
  *device = fresh(new DeviceInfo(model.name(), [properties = model.properties()](uint32_t id, uint32_t& value) {
    return properties.get(id, value);
  }));
  return S_OK;
}

HRESULT Host::GetSymbolSource(ISymbolTable** symbols) {
  if (!symbols) return E_POINTER;
  *symbols = fresh(new SymbolTable(fModel.symbols()));
  return S_OK;
}

HRESULT Host::GetProject(IProjectInfo** project) {
  if (!project) return E_POINTER;
  *project = fresh(new ProjectInfo(fModel.project()));
  return S_OK;
}

HRESULT Host::SetCaption(IHostedWindow*, LPCOLESTR caption) {
  // The caption is recorded even without a frame.
  fCaption = com::toUtf8(com::oleView(caption));
  if (fFrame) fFrame->setCaption(fCaption);
  return S_OK;
}

HRESULT Host::CloseToolWindow(IHostedWindow*) { return fFrame ? fFrame->closeToolWindow() : E_FAIL; }

HRESULT Host::GetToolWindowPlacement(IHostedWindow*, WINDOWPLACEMENT* placement, uint32_t) {
  if (!placement) return E_POINTER;
  // The caller must set `length` to the structure's size before calling.
  if (placement->length != sizeof(WINDOWPLACEMENT)) return E_INVALIDARG;
  if (!fFrame) return E_FAIL;
  fFrame->placement(*placement);
  return S_OK;
}

HRESULT Host::Advise(IHostEventSink* sink, uint32_t) {
  if (!sink) return E_POINTER;
  // A sink advised twice is listed twice and told twice; the cookie is ignored.
  fSinks.emplace_back(sink);
  return S_OK;
}

HRESULT Host::Unadvise(IHostEventSink* sink, uint32_t) {
  // Only the first matching entry is removed; an unknown sink gives E_INVALIDARG.
  auto it = std::find_if(fSinks.begin(), fSinks.end(), [&](auto& s) { return s.get() == sink; });
  if (it == fSinks.end()) return E_INVALIDARG;
  fSinks.erase(it);
  return S_OK;
}

HRESULT Host::FilesChanged(uint32_t) {
  // Only counts the notification; no other state changes.
  ++fNotifications;
  return S_OK;
}

// --- the small objects ---------------------------------------------------------

HRESULT FileNameSource::GetFileName(LPOLESTR* fileName) {
  if (!fileName) return E_POINTER;
  *fileName = com::taskStringFromUtf8(fPath);
  return *fileName ? S_OK : E_OUTOFMEMORY;
}

HRESULT CloseCallback::DoCallback(IUnknown*) {
  // Each call counts and runs fOnClose when one was given.
  ++fCalls;
  if (fOnClose) fOnClose();
  return S_OK;
}

}  // namespace stimhost
