// The progress display of a long run. A console run has none: every call is a no-op
// until a window shell installs a sink.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The counts of a run as the progress window shows them.
struct ProgressCounts {
  int errors = 0;
  int warningsReported = 0;
  int lines = 0;
  int messagesSuppressed = 0;
  int messagesReported = 0;
  int warningsSuppressed = 0;
};

struct ProgressSink {
  std::function<void(const std::string&)> showOperation;
  std::function<void(const std::string& file, int percent)> showFileProgress;
  std::function<void(const ProgressCounts&)> showCounts;
  std::function<void()> pumpMessages;
};

void setProgressSink(const ProgressSink& sink);
void showOperation(const std::string& text);
void showFileProgress(const std::string& file, int percent);
void showCounts(const ProgressCounts& counts);
// Lets pending window messages through (repaint, Cancel).
void pumpMessages();

}  // namespace platform
