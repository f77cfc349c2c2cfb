// The process environment as the assembler sees it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// The directory of the running program, with a trailing separator ("" when unknown).
std::string programDirectory();

// Runs `program` in place of this process with `argv` (no shell); returns only
// when it could not be started.
void replaceProcess(const std::string& program, char* const argv[]);

// True when DISPLAY or WAYLAND_DISPLAY names a display to open windows on.
bool displayNamed();

// The function `entry` of the shared library `module`, which stays loaded for
// the rest of the process; nullptr with a message when either is missing.
// Programs load their window face this way, so that runs without a window
// never load the window toolkit.
void* loadModuleEntry(const std::string& module, const char* entry, std::string& error);

}  // namespace platform
