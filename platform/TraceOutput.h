// A stream over standard output for trace dumps and print() functions. The
// standard streams and the locale they need are built only when a dump runs,
// so a normal run pays neither their start-up nor their memory.
#pragma once

#include <ostream>

namespace platform {

// Built on first call; writes straight through to C's stdout, so its text keeps
// its place among printf output, and a failed write shows in ferror(stdout).
std::ostream& traceOutput();

}  // namespace platform
