// The parts of Services that touch the real system, shared by both back ends.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Services.h"

namespace platform::ui::system {

std::vector<DirEntry> listDirectory(const std::string& path);
std::string currentDirectory();
bool setCurrentDirectory(const std::string& path);
// Starts xdg-open with the path as its one argument (no shell), its output
// discarded, without waiting; false with the reason in `why` when it cannot be
// started. Its end in failure is reported as `report` says, by reapViewers.
bool openWithViewer(const std::string& path, std::string& why, const ViewerReport& report = {});
// Reaps the viewers that have ended; the boxes that report those that failed.
// `running` tells whether some still run (to be asked again a little later).
std::vector<MessageBoxSpec> reapViewers(bool& running);
// The file that shows topic `context` of a help file or folder, "" when none.
std::string helpTopicFile(const std::string& helpFile, int context);
// That file handed to openWithViewer; false with the reason when there is none
// or it cannot be handed over.
bool showHelpTopic(const std::string& helpFile, int context, std::string& why, const ViewerReport& report = {});

}  // namespace platform::ui::system
