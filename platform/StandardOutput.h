// Standard output, checked at the end of a run: output sent to a full disk or
// a device that refuses it makes a failed run, never a silent one.
#pragma once

#include <string>

namespace platform {

// Flushes standard output (std::cout, left in step with C's stdout, writes
// through it); true when everything written to it arrived, else false with the
// system's reason in `why`.
bool standardOutputWritten(std::string& why);

// The same, telling a failure on standard error as
// "<prefix>could not write the standard output: <reason>".
bool checkStandardOutput(const std::string& prefix);

}  // namespace platform
