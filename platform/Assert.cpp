/*
 * Flushes standard output, reports the failed expression with its file and line on standard error,
 * then aborts.
 */
#include "Assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void assertFailed(const char* expr, const char* file, int line) {
  std::fflush(stdout);
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace platform
