/*
 * Runs the stimulus importer with no window. BatchContext answers the importer's questions:
 * messages go to the caller's callback, an existing file is replaced only when overwrite is set,
 * and asynchronous rows are counted instead of added. ImportStimulusFile reports success only when
 * the conversion succeeds and an SCL path was attached through SetAttachedSclPath.
 */
#include "stimulus/controller/BatchImport.h"

#include "stimulus/controller/StimulusImport.h"

namespace ravelin {

namespace {

class BatchContext : public ImportContext {
 public:
  BatchContext(std::string device, bool overwrite, const std::function<void(const std::string&)>& messages)
      : fDevice(std::move(device)), fOverwrite(overwrite), fMessages(messages) {}

  void ImportMessage(const std::string& text, platform::ui::BoxIcon, bool) override { Say(text); }
  std::string AttachedSclPath() override { return fAttached; }
  void SetAttachedSclPath(const std::string& path) override { fAttached = path; }
  std::string DeviceName() override { return fDevice; }
  bool ConfirmReplace(const std::string& path) override {
    if (!fOverwrite) Say(path + " already exists; it is replaced only when asked to overwrite.");
    return fOverwrite;
  }
  // There is no grid to hold the row, so each one is counted in fSkipped and refused.
  bool AddAsyncRow(const RowCells&, int&) override {
    ++fSkipped;
    return false;
  }

  void Say(const std::string& text) {
    if (fMessages) fMessages(text);
  }

  std::string fDevice;
  bool fOverwrite;
  // Held by reference, so the context must not outlive the caller's callback; this holds because
  // the context lives only inside ImportStimulusFile.
  const std::function<void(const std::string&)>& fMessages;
  std::string fAttached;
  int fSkipped = 0;
};

}  // namespace

BatchImportResult ImportStimulusFile(const std::string& path, const std::string& device, bool overwrite,
                                     const std::function<void(const std::string&)>& messages) {
  BatchContext context(device, overwrite, messages);
  StimulusImporter importer(context);
  BatchImportResult result;
  // A conversion that returns true but attached no SCL file still counts as a failure.
  result.ok = importer.ConvertOldStimulus(path) && !context.fAttached.empty();
  result.sclPath = context.fAttached;
  result.skippedRows = context.fSkipped;
  if (!result.ok) context.Say(importer.FailureText("Failed to Import old stimulus file %s", path));
  return result;
}

}  // namespace ravelin
