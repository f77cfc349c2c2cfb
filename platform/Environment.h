// The process environment as the assembler sees it.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The value of an environment variable, or nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// The directory of the running program, with a trailing separator ("" when unknown).
std::string programDirectory();

}  // namespace platform
