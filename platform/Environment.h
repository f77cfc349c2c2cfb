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

}  // namespace platform
