// Texts of run-time failure codes shown when a failure escapes the assembly.
#pragma once

#include <cstdint>
#include <string>

namespace brevik {

std::string RunErrorText(uint16_t code);

}  // namespace brevik
