// The environment's host object with every method answering E_NOTIMPL: stimhost's
// host and the fake hosts of the component tests derive from it and override only
// what they answer, so the unnamed slots are written once.
//
//   class MyHost final : public HostObjectBase<MyHost> {
//    public:
//     HRESULT GetDevice(IDeviceInfo** device) override;
//   };
#pragma once

#include "stimulus/shared/StimInterfaces.h"

template <class Derived>
class HostObjectBase : public com::Object<Derived, IToolWindowHost, IToolWindowManager,
                                          IHostEventSource, IHostNotify> {
 public:
  // IToolWindowHost
  HRESULT GetDevice(IDeviceInfo**) override { return E_NOTIMPL; }
  HRESULT GetSymbolSource(ISymbolTable**) override { return E_NOTIMPL; }
  HRESULT Slot5() override { return E_NOTIMPL; }
  HRESULT GetProject(IProjectInfo**) override { return E_NOTIMPL; }
  HRESULT Slot7() override { return E_NOTIMPL; }
  HRESULT Slot8() override { return E_NOTIMPL; }
  HRESULT Slot9() override { return E_NOTIMPL; }
  HRESULT Slot10() override { return E_NOTIMPL; }
  HRESULT Slot11() override { return E_NOTIMPL; }
  HRESULT SetCaption(IHostedWindow*, LPCOLESTR) override { return E_NOTIMPL; }
  // IToolWindowManager (its slot 3 and IHostNotify's slots 3 to 7 share the names
  // above, so one answer serves both)
  HRESULT Slot3() override { return E_NOTIMPL; }
  HRESULT CloseToolWindow(IHostedWindow*) override { return E_NOTIMPL; }
  HRESULT GetToolWindowPlacement(IHostedWindow*, WINDOWPLACEMENT*, uint32_t) override {
    return E_NOTIMPL;
  }
  // IHostEventSource
  HRESULT Advise(IHostEventSink*, uint32_t) override { return E_NOTIMPL; }
  HRESULT Unadvise(IHostEventSink*, uint32_t) override { return E_NOTIMPL; }
  // IHostNotify
  HRESULT Slot4() override { return E_NOTIMPL; }
  HRESULT Slot6() override { return E_NOTIMPL; }
  HRESULT FilesChanged(uint32_t) override { return E_NOTIMPL; }

 protected:
  ~HostObjectBase() = default;
};
