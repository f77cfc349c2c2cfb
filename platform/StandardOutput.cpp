/*
 * Flushes standard output and checks its error flag; checkStandardOutput reports a failure on
 * standard error behind the caller's prefix.
 */
#include "StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

bool standardOutputWritten(std::string& why) {
  // Cleared first, so any nonzero errno read after the flush was set by it.
  errno = 0;
  const bool flushFailed = std::fflush(stdout) != 0;
  const int reason = errno;
  if (!flushFailed && !std::ferror(stdout)) return true;
  // A failure before the last flush left no reason behind.
  why = std::strerror(reason ? reason : EIO);
  return false;
}

bool checkStandardOutput(const std::string& prefix) {
  std::string why;
  if (standardOutputWritten(why)) return true;
  std::fprintf(stderr, "%scould not write the standard output: %s\n", prefix.c_str(), why.c_str());
  return false;
}

}  // namespace platform
