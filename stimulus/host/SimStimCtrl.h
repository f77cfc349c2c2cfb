// The simulator stand-in: answers the components' questions about pins and
// registers from the current device's signals, and records the SCL they hand
// over (attach, detach, append) in a log that the window shows and that can
// go to a file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/OutputFile.h"
#include "platform/RunFiles.h"
#include "platform/com/Unknown.h"
#include "stimulus/host/SignalTable.h"
#include "stimulus/shared/StimInterfaces.h"

namespace stimhost {

class SclLog {
 public:
  // Appends one entry; with a file set, the entry reaches it at once.
  void add(const std::string& entry);
  // The log also goes to `path` (`shown` as the person named it; `path` when
  // empty), written as it grows: made new under its name or written in place,
  // each entry written through as it is added, so that a reader sees it at
  // once and a run that ends early leaves all it logged. False when the file
  // may not be written (writeError says why).
  bool setFile(const std::string& path, const std::string& shown = "");
  // Closes the file; false when an entry did not reach it (writeError says
  // why). True without a file.
  bool finish();
  // When `file` is the log's file, no more entries go to it; what it holds stays.
  void stopIfFile(const platform::FileIdentity& file);
  const std::string& file() const { return fFile; }
  // The system's reason for the first entry that did not reach the file ("" when all did).
  const std::string& writeError() const { return fWriteError; }
  const std::vector<std::string>& entries() const { return fEntries; }
  // Told of every entry (the window shows them).
  void setListener(std::function<void(const std::string&)> listener) { fListener = std::move(listener); }

 private:
  std::vector<std::string> fEntries;
  std::string fFile;
  std::string fShown;
  std::unique_ptr<platform::OutputFile> fOut;
  std::string fWriteError;
  std::function<void(const std::string&)> fListener;
};

class SimStimCtrl final : public com::Object<SimStimCtrl, IStimCtrl> {
 public:
  // `signals` is the current device's table; it must outlive the object or be
  // replaced through setSignals before it goes.
  SimStimCtrl(const SignalTable* signals, SclLog& log) : fSignals(signals), fLog(log) {}
  void setSignals(const SignalTable* signals);

  HRESULT GetStimNames(StimNameKind kind, IEnumStimSignals** names) override;
  HRESULT AttachSCL(LPCOLESTR sclFile) override;
  HRESULT DetachSCL() override;
  HRESULT AppendSCL(LPCOLESTR sclText) override;
  HRESULT IsSCLReservedWord(LPCOLESTR token, BOOL* isReserved) override;
  HRESULT IsPinOrSFR(LPCOLESTR token, BOOL* isPinOrSfr) override;
  HRESULT GetSFRFieldType(LPCOLESTR name, uint32_t* type, uint32_t* width) override;
  HRESULT GetSFRType(LPCOLESTR name, uint32_t* type) override;
  HRESULT GetSFRName(uint32_t address, LPOLESTR* name) override;

 private:
  const SignalTable* fSignals;
  SclLog& fLog;
  // The signal object of each entry of the table that a list has named so far.
  std::vector<com::ComPtr<IStimSignal>> fObjects;
  std::vector<const Signal*> fPicked;  // GetStimNames' choice; its buffer serves every call
};

}  // namespace stimhost
