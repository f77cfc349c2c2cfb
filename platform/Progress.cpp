/*
 * Forwards each progress call to the one sink that setProgressSink copied in, skipping any
 * callback left empty, so calls made before any sink is installed do nothing.
 */
#include "platform/Progress.h"

namespace platform {

namespace {
ProgressSink gSink;
}

// A later call replaces all four callbacks at once, so any it leaves empty stop showing.
void setProgressSink(const ProgressSink& sink) { gSink = sink; }

void showOperation(const std::string& text) {
  if (gSink.showOperation) gSink.showOperation(text);
}

void showFileProgress(const std::string& file, int percent) {
  if (gSink.showFileProgress) gSink.showFileProgress(file, percent);
}

void showCounts(const ProgressCounts& counts) {
  if (gSink.showCounts) gSink.showCounts(counts);
}

void pumpMessages() {
  if (gSink.pumpMessages) gSink.pumpMessages();
}

}  // namespace platform
