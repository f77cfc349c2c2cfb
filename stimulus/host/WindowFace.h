// stimhost's window, in a module of its own (<bin>/../lib/korvid) that the
// program loads only when a window is asked for: batch runs load no window
// toolkit.
#pragma once

#include "stimulus/host/StimHostApp.h"

namespace stimhost {

inline constexpr const char* kWindowModule = "stimhost-window.so";
inline constexpr const char* kWindowEntry = "StimhostRunWindow";

// Opens the component's window and runs it until it closes; the program's exit
// status. `program` is argv[0], the only argument the toolkit sees.
using WindowEntry = int (*)(char* program, const HostOptions& options, const HostPaths& paths);

}  // namespace stimhost
