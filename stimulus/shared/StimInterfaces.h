// The simulator's stimulus interface and the environment's host interfaces, as
// both components and the host see them. Slot numbers in the comments count
// from 0 (IUnknown's three first). Slots that nobody calls keep their place as
// `SlotN` so that every later slot stays where it belongs; an implementation
// answers E_NOTIMPL there. Strings handed out through an out-parameter come from
// the task allocator; the caller frees them with CoTaskMemFree.
#pragma once

#include <cstdint>

#include "platform/com/OleString.h"
#include "platform/com/Unknown.h"

// What the simulator is asked for in GetStimNames; the simulator decides what
// each value selects.
using StimNameKind = uint32_t;

// Property numbers of IDeviceInfo::GetProperty that the components read.
enum DevicePropertyId : uint32_t {
  DevicePropertyDataLow = 4,       // data address bounds
  DevicePropertyDataHigh = 5,
  DevicePropertyUnused6 = 6,
  DevicePropertyController = 67,   // read by the controller; 4 disables Import/Merge
  DevicePropertyRegisterLow = 91,  // register address bounds
  DevicePropertyRegisterHigh = 92,
  DevicePropertyRegisterValue = 93,
};

// Event types of IHostEventSink::OnEvent; 4 and 6 mean the program's symbols changed.
enum HostEventType : int32_t {
  HostEventSymbolsChanged = 4,
  HostEventSymbolsReloaded = 6,
};

// The placement record of a tool window: 44 bytes, `length` set by the caller.
struct POINT {
  int32_t x = 0;
  int32_t y = 0;
};
struct RECT {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
struct WINDOWPLACEMENT {
  uint32_t length = 0;
  uint32_t flags = 0;
  uint32_t showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);

// --- The simulator -----------------------------------------------------------

// One signal of an enumeration.
struct IStimSignal : IUnknown {
  static constexpr IID iid = com::guid("{9ADE3A00-1C81-4367-B14C-680AA015EE22}");
  virtual HRESULT Name(LPOLESTR* name) = 0;     // 3: task-allocated
  virtual HRESULT BitLen(uint32_t* bits) = 0;   // 4
};

// Callers Reset, then Next(1, ...) until the fetched count is 0, releasing each
// element and finally the enumerator.
struct IEnumStimSignals : IUnknown {
  static constexpr IID iid = com::guid("{27B4C7DD-460C-4510-8465-3FB319E094E1}");
  virtual HRESULT Next(ULONG count, IStimSignal** items, ULONG* fetched) = 0;  // 3
  virtual HRESULT Skip(ULONG count) = 0;                                      // 4
  virtual HRESULT Reset() = 0;                                                // 5
  virtual HRESULT Clone(IEnumStimSignals** copy) = 0;                         // 6
};

// The simulator's stimulus control, handed to each component's Initialize.
struct IStimCtrl : IUnknown {
  static constexpr IID iid = com::guid("{65463AB4-0D56-11D7-B63C-0050DA647FA2}");
  virtual HRESULT GetStimNames(StimNameKind kind, IEnumStimSignals** names) = 0;  // 3
  virtual HRESULT AttachSCL(LPCOLESTR sclFile) = 0;                              // 4
  virtual HRESULT DetachSCL() = 0;                                               // 5
  virtual HRESULT AppendSCL(LPCOLESTR sclText) = 0;                              // 6
  virtual HRESULT IsSCLReservedWord(LPCOLESTR token, BOOL* isReserved) = 0;      // 7
  virtual HRESULT IsPinOrSFR(LPCOLESTR token, BOOL* isPinOrSfr) = 0;             // 8: never called
  // Success: a register, field or bit, with its type code (7 and 100 a bit, 101 a
  // field, else a whole register) and width; failure: no register or field.
  virtual HRESULT GetSFRFieldType(LPCOLESTR name, uint32_t* type, uint32_t* width) = 0;  // 9
  virtual HRESULT GetSFRType(LPCOLESTR name, uint32_t* type) = 0;                // 10: never called
  virtual HRESULT GetSFRName(uint32_t address, LPOLESTR* name) = 0;              // 11
};

// --- The environment ---------------------------------------------------------

// Called with nullptr when a component's window is destroyed.
struct ICallback : IUnknown {
  static constexpr IID iid = com::guid("{C58D2314-FFF9-4594-96FA-EA31C0F19AAD}");
  virtual HRESULT DoCallback(IUnknown* param) = 0;  // 3
};

struct IDeviceInfo : IUnknown {
  static constexpr IID iid = com::guid("{D22B3A9C-C8B1-450B-95FA-22D574BE75E1}");
  virtual HRESULT Slot3() = 0;
  virtual HRESULT GetName(LPOLESTR* name) = 0;                           // 4
  virtual HRESULT Slot5() = 0;
  virtual HRESULT GetProperty(DevicePropertyId id, uint32_t* value) = 0;  // 6
};

struct IProjectInfo : IUnknown {
  static constexpr IID iid = com::guid("{652866BB-34B1-44D0-8AFA-BFEE7727C433}");
  virtual HRESULT IsOpen() = 0;  // 3: S_OK when a project is open
  virtual HRESULT Slot4() = 0;
  virtual HRESULT Slot5() = 0;
  virtual HRESULT Slot6() = 0;
  virtual HRESULT GetDirectory(LPOLESTR* directory) = 0;  // 7
};

// One symbol of the program: flags byte, kind and name (sorted into labels and
// variables by the workbook).
struct ISymbolInfo : IUnknown {
  static constexpr IID iid = com::guid("{CF78DBB2-FFCC-489C-9781-31B1A1AB7295}");
  virtual HRESULT Slot3() = 0;
  virtual HRESULT GetFlags(uint8_t* flags) = 0;  // 4
  virtual HRESULT GetKind(int32_t* kind) = 0;    // 5
  virtual HRESULT GetName(LPOLESTR* name) = 0;   // 6
};

struct IEnumSymbols : IUnknown {
  static constexpr IID iid = com::guid("{73149FDA-16D1-4B76-B8DF-2BAFC27FA9E6}");
  virtual HRESULT Next(ULONG count, ISymbolInfo** items, ULONG* fetched) = 0;  // 3: S_OK while items remain
};

struct ISymbolTable : IUnknown {
  static constexpr IID iid = com::guid("{8B9ED680-87F5-4721-A7AE-2C1646D79038}");
  virtual HRESULT Slot3() = 0;
  virtual HRESULT Slot4() = 0;
  virtual HRESULT Slot5() = 0;
  virtual HRESULT Slot6() = 0;
  virtual HRESULT Slot7() = 0;
  virtual HRESULT Slot8() = 0;
  virtual HRESULT Slot9() = 0;
  virtual HRESULT Slot10() = 0;
  virtual HRESULT Slot11() = 0;
  virtual HRESULT Slot12() = 0;
  virtual HRESULT EnumSymbols(uint32_t reserved1, uint32_t reserved2,
                              IEnumSymbols** symbols) = 0;  // 13: called with (0, 0, out)
};

struct IHostedWindow;

// The environment's host object (pHost of Initialize).
struct IToolWindowHost : IUnknown {
  static constexpr IID iid = com::guid("{DC17FA21-6909-11D7-8509-006008368E4D}");
  virtual HRESULT GetDevice(IDeviceInfo** device) = 0;        // 3: failure = no device
  virtual HRESULT GetSymbolSource(ISymbolTable** symbols) = 0;  // 4
  virtual HRESULT Slot5() = 0;
  virtual HRESULT GetProject(IProjectInfo** project) = 0;     // 6
  virtual HRESULT Slot7() = 0;
  virtual HRESULT Slot8() = 0;
  virtual HRESULT Slot9() = 0;
  virtual HRESULT Slot10() = 0;
  virtual HRESULT Slot11() = 0;
  virtual HRESULT SetCaption(IHostedWindow* window, LPCOLESTR caption) = 0;  // 12
};

struct IToolWindowManager : IUnknown {
  static constexpr IID iid = com::guid("{09AF5DFE-C9A7-4BBE-A3E2-0856E786BE68}");
  virtual HRESULT Slot3() = 0;
  virtual HRESULT CloseToolWindow(IHostedWindow* window) = 0;  // 4
  virtual HRESULT GetToolWindowPlacement(IHostedWindow* window, WINDOWPLACEMENT* placement,
                                         uint32_t reserved) = 0;  // 5: reserved is 0
};

// The file of an open command (mode 2 of either component).
struct IFileNameSource : IUnknown {
  static constexpr IID iid = com::guid("{7FD262B9-FD00-4BD5-A8B2-6C825EC9BBA6}");
  virtual HRESULT GetFileName(LPOLESTR* fileName) = 0;  // 3
};

struct IHostEventSink;

struct IHostEventSource : IUnknown {
  static constexpr IID iid = com::guid("{16AD5CCD-CCA6-495B-94C7-590499417A35}");
  virtual HRESULT Advise(IHostEventSink* sink, uint32_t reserved) = 0;    // 3: reserved is 0
  virtual HRESULT Unadvise(IHostEventSink* sink, uint32_t reserved) = 0;  // 4
};

struct IHostEventSink : IUnknown {
  static constexpr IID iid = com::guid("{F4ADAC3E-7D4A-45CA-A4DB-E11A0C576005}");
  virtual HRESULT OnEvent(IUnknown* source, HostEventType type, intptr_t data) = 0;  // 3
};

// Told after each workbook save and each SCL file written (slot 8, argument 0).
struct IHostNotify : IUnknown {
  static constexpr IID iid = com::guid("{7E43D328-B1B9-4FAB-BF01-DD5ED5A28E60}");
  virtual HRESULT Slot3() = 0;
  virtual HRESULT Slot4() = 0;
  virtual HRESULT Slot5() = 0;
  virtual HRESULT Slot6() = 0;
  virtual HRESULT Slot7() = 0;
  virtual HRESULT FilesChanged(uint32_t reserved) = 0;  // 8: called with 0
};

// --- What the components implement for the environment -----------------------

struct IHostedComponent : IUnknown {
  static constexpr IID iid = com::guid("{CAEAA2BF-C591-4C36-8361-0DD891E79436}");
  virtual HRESULT GetTitle(LPOLESTR* title) = 0;  // 3: task-allocated
  virtual HRESULT SetHost(IUnknown* host) = 0;    // 4
  virtual HRESULT RefreshDevice() = 0;            // 5
  virtual HRESULT ReleaseHost() = 0;              // 6
  virtual HRESULT Slot7() = 0;                    // answers S_OK
};

struct IHostedWindow : IUnknown {
  static constexpr IID iid = com::guid("{EF44DA65-EEB3-11D3-9D8F-006008368E4D}");
  virtual HRESULT Slot3() = 0;                                // answers S_OK
  virtual HRESULT QueryClose() = 0;                           // 4: S_OK allows the close
  virtual HRESULT GetPlacement(WINDOWPLACEMENT* placement) = 0;  // 5
  virtual HRESULT Slot6(uint32_t* answer) = 0;                // answers 1; E_INVALIDARG for nullptr
  virtual HRESULT CloseWindow() = 0;                          // 7: closes the tool window
};
