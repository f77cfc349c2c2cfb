// The import of older stimulus files (".sti", ".ssti", ".psti", ".fsti") into
// SCL and the merge of one SCL file into another. Everything goes through one
// output sink: the first piece opens the target (a new file beside the old
// one, or the attached SCL file cut before its "end testbench;"), the last
// call closes the testbench. The target is written to a temporary file and
// renamed over the old one only when it is complete.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Services.h"
#include "stimulus/controller/RowRules.h"
#include "stimulus/shared/OldStimulus.h"

namespace platform {
class OutputFile;
}

namespace ravelin {

// What the import needs of the controller (or of a batch run).
class ImportContext {
 public:
  virtual ~ImportContext() = default;
  // A message box captioned "Stimulus Controller" (owner: over the dialog or none).
  virtual void ImportMessage(const std::string& text, platform::ui::BoxIcon icon, bool withOwner) = 0;
  virtual std::string AttachedSclPath() = 0;
  virtual void SetAttachedSclPath(const std::string& path) = 0;
  virtual std::string DeviceName() = 0;
  // A new SCL file would replace an existing one: true allows it.
  virtual bool ConfirmReplace(const std::string& path) = 0;
  // An asynchronous entry of a ".psti" file becomes a grid row (false: no grid).
  // `place` carries the row for the next entry from one call to the next within
  // one conversion, which nothing else interrupts; 0 before the first call.
  virtual bool AddAsyncRow(const RowCells& row, int& place) = 0;
};

using oldstim::IsSclFile;
using oldstim::OldStimulusKind;
using oldstim::OldStimulusKindOf;

class StimulusImporter {
 public:
  explicit StimulusImporter(ImportContext& context);
  ~StimulusImporter();

  // Converts an older stimulus file; false when it is none or the conversion failed
  // (after its own message, if any).
  bool ConvertOldStimulus(const std::string& path);
  // Merges the testbench of an SCL file into the attached one.
  bool MergeSclFile(const std::string& path);
  // The failure message `format` (with "%s" for `path`) of the last conversion or
  // merge, with the system's reason after it when the SCL file could not be written.
  std::string FailureText(const char* format, const std::string& path) const;
  // The run's list of files refused the last conversion's or merge's SCL file
  // (SinkError() says why).
  bool SinkRefused() const { return fSinkRefused; }
  // Why the last conversion's or merge's SCL file was not written ("" when
  // nothing failed there), and that file as the person knows it.
  const std::string& SinkError() const { return fSinkError; }
  const std::string& SinkFile() const { return fSinkFile; }

  // Limits of the older formats that have a message of their own.
  static constexpr size_t kMaxColumns = 320;
  static constexpr size_t kMaxCycles = 10000;

 private:
  bool ConvertSti(const std::string& source, const std::string& ext);
  bool ConvertSsti(const std::string& source, const std::string& ext);
  bool ConvertPsti(const std::string& source, const std::string& ext);
  bool ConvertFsti(const std::string& source, const std::string& ext);
  // Step 2 writes text; any other step closes. False when the target cannot be written.
  bool WriteMergedScl(const std::string& source, const std::string& ext, const std::string& text, int step);
  bool OpenSink(const std::string& source, const std::string& ext);
  bool CloseSink();
  std::string Preamble(const std::string& newPath, const std::string& ext);
  bool Read(const std::string& path, std::string& text, const char* failureFormat);
  void Warn(const std::string& text, platform::ui::BoxIcon icon = platform::ui::BoxIcon::Warning,
            bool withOwner = true);

  ImportContext& fContext;
  std::unique_ptr<platform::OutputFile> fSink;
  bool fSinkFailed = false;
  bool fSinkRefused = false;
  std::string fSinkError;  // the system's reason when the target could not be written
  std::string fSinkFile;
};

}  // namespace ravelin
