// The identities of the two stimulus components and the interfaces by which the
// environment drives them, shared by the components and the host.
#pragma once

#include "stimulus/shared/StimInterfaces.h"

// The workbook.
inline constexpr CLSID CLSID_QuilletDlg = com::guid("{405B2D7A-6544-4D42-85DB-0D128009656F}");
inline constexpr GUID LIBID_QUILLETLib = com::guid("{982B7B03-0D51-11D7-B63C-0050DA647FA2}");

// The workbook's driving interface. The trailing numbers are vtable slots counted from 0, with
// IUnknown taking 0 to 2.
struct IQuilletDlg : IUnknown {
  static constexpr IID iid = com::guid("{9A69B0E9-F31B-4712-B5AD-967BDF646452}");
  virtual HRESULT Initialize(IUnknown* host, IStimCtrl* stimCtrl) = 0;   // 3
  virtual HRESULT Close() = 0;                                          // 4
  // The callback's DoCallback is called with nullptr when the workbook's window is destroyed.
  virtual HRESULT SetCloseCallback(ICallback* callback) = 0;            // 5
  virtual HRESULT SetWorkbookMode(uint32_t mode) = 0;                   // 6: E_NOTIMPL
  // Since SetWorkbookMode answers E_NOTIMPL, modes go through this call, and mode 2, an open
  // command, takes its file from an IFileNameSource.
  virtual HRESULT SetWorkbookModeParam(uint32_t mode, IUnknown* param) = 0;  // 7
};

// The controller.
inline constexpr CLSID CLSID_StimCtrlDlg = com::guid("{65463AB3-0D56-11D7-B63C-0050DA647FA2}");
inline constexpr GUID LIBID_RAVELINLib = com::guid("{3E01E3D0-0D51-11D7-B63C-0050DA647FA2}");

// The controller's driving interface. Its first three slots match IQuilletDlg's, then UpdateDevice
// takes slot 6 and shifts the mode calls to 7 and 8.
struct IStimCtrlDlg : IUnknown {
  static constexpr IID iid = com::guid("{65463AB2-0D56-11D7-B63C-0050DA647FA2}");
  virtual HRESULT Initialize(IUnknown* host, IStimCtrl* stimCtrl) = 0;   // 3
  virtual HRESULT Close() = 0;                                          // 4
  virtual HRESULT SetCloseCallback(ICallback* callback) = 0;            // 5
  virtual HRESULT UpdateDevice() = 0;                                   // 6
  virtual HRESULT SetScenarioMode(uint32_t mode) = 0;                   // 7: E_NOTIMPL
  virtual HRESULT SetScenarioModeParam(uint32_t mode, IUnknown* param) = 0;  // 8
};
