// The progress display of a long run. A console run has none: every call is a no-op
// until a window shell installs a sink.
#pragma once

#include <functional>
#include <string>

namespace platform {

struct ProgressSink {
  std::function<void(const std::string&)> showOperation;
  std::function<void(const std::string& file, int percent)> showFileProgress;
  std::function<void()> pumpMessages;
};

void setProgressSink(const ProgressSink& sink);
void showOperation(const std::string& text);
void showFileProgress(const std::string& file, int percent);
// Lets pending window messages through (repaint, Cancel).
void pumpMessages();

}  // namespace platform
