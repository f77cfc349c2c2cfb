// How a host shows a component's window: the stand-in for activating a control
// in place. The host owns a form with a tab control; the component creates its
// dialog as that tab control's page (platform::ui::Ui::createChildForm and
// Form::addTab) and keeps it until the host asks it to destroy the window.
// Destroying it is the moment the component calls its close callback once,
// with nullptr (the window's end).
#pragma once

#include <cstdint>

#include "platform/com/OleString.h"
#include "platform/com/Unknown.h"

namespace platform::ui {
class Form;
}

struct IComponentWindow : IUnknown {
  static constexpr IID iid = com::guid("{5C8E4A7B-2D13-4F6E-9A0B-7E21C3D45F86}");
  // Creates the component's dialog inside `parent` as the page of its tab
  // control `tabControlId`; E_UNEXPECTED when a window exists already.
  virtual HRESULT CreateControlWindow(platform::ui::Form* parent, int32_t tabControlId) = 0;  // 3
  // Destroys the dialog (S_FALSE when there is none).
  virtual HRESULT DestroyControlWindow() = 0;  // 4
  // The dialog's size in pixels, as its template gives it.
  virtual HRESULT GetControlSize(int32_t* width, int32_t* height) = 0;  // 5
  // The dialog itself, for tests and for the host's scripted users; nullptr
  // when there is none. No reference is taken: valid until DestroyControlWindow.
  virtual platform::ui::Form* ControlForm() = 0;  // 6
};

// OpenFile's failure for a file that ended before its end: what was read
// stays, and the component's own message has said so, naming the file.
inline constexpr HRESULT kOpenedInPart = MakeHResult(0x80040300u);

// The code of the error info of an output that the run's list of files
// refused (it would land on a file the run reads, or writes otherwise),
// whatever asked for it: its description is the whole sentence.
inline constexpr HRESULT kOutputRefused = MakeHResult(0x80040301u);

// The code of the error info of an output that could not be written, whatever
// asked for it: its description is the file as the person named it (the
// component's box has told why).
inline constexpr HRESULT kOutputFailed = MakeHResult(0x80040302u);

// Commands a host runs without a person at the dialogs (batch use of stimhost).
struct IComponentBatch : IUnknown {
  static constexpr IID iid = com::guid("{2F7B9D31-6A4C-4E85-B1D2-93C0E8A5F714}");
  // Saves the workbook or scenario to `path` as the Save command does once its
  // file dialog has chosen that path; a failed save is returned as a failure.
  virtual HRESULT SaveAs(LPCOLESTR path) = 0;  // 3
  // The controller's import of an older stimulus file (E_NOTIMPL elsewhere);
  // an existing output is replaced only when `overwrite` is set.
  virtual HRESULT ImportFile(LPCOLESTR path, BOOL overwrite) = 0;  // 4
  // Opens `path` as the open command of the mode interface does; a file that
  // did not load is returned as a failure, one that loaded only in part as
  // kOpenedInPart.
  virtual HRESULT OpenFile(LPCOLESTR path) = 0;  // 5
  // The workbook's Generate command once its file dialog has chosen `path`
  // (E_NOTIMPL elsewhere); a failure when no file was written, for nothing to
  // generate as for a failed write.
  virtual HRESULT GenerateFile(LPCOLESTR path) = 0;  // 6
};
