// The import of an older stimulus file without the component's window, for a
// host's batch command: the file becomes a new SCL file beside it.
#pragma once

#include <functional>
#include <string>

namespace ravelin {

struct BatchImportResult {
  bool ok = false;
  std::string sclPath;   // the SCL file written
  int skippedRows = 0;   // asynchronous ".psti" entries: grid rows, not SCL
};

// Converts `path` (".sti", ".ssti", ".psti", ".fsti") for `device` into the
// source path without its extension followed by ".scl". An existing file is
// replaced only when `overwrite` is true; otherwise the import fails with a
// message. Messages go to `messages`; a failed import adds "Failed to Import
// old stimulus file <path>".
BatchImportResult ImportStimulusFile(const std::string& path, const std::string& device, bool overwrite,
                                     const std::function<void(const std::string&)>& messages);

}  // namespace ravelin
