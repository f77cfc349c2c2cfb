/*
 * Counts errors and warnings in static members and prints them to standard output unless quiet. It
 * ends a run with a summary and an exit status, through exit or, while throwing is on, a
 * Terminated exception.
 */
#include "objfile/UtError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/StandardOutput.h"

int Error::cErrors = 0;
int Error::cWarnings = 0;
bool Error::cVerbose = false;
bool Error::cQuiet = false;
bool Error::cThrowOnTerminate = false;

void Error::report(int type, const char* /*where*/, const std::string& message, bool fatal) {
  // A type other than ERROR or WARNING is neither counted nor printed, yet a fatal one still
  // terminates.
  if (type == WARNING) {
    ++cWarnings;
    // Warnings print only when verbose, but they are counted either way.
    if (!cQuiet && cVerbose) std::printf("Warning - %s\n", message.c_str());
  } else if (type == ERROR) {
    ++cErrors;
    if (!cQuiet) std::printf("Error - %s\n", message.c_str());
  }
  if (!cQuiet) std::fflush(stdout);
  if (fatal) terminate(1);
}

void Error::report(int type, const char* where, std::ostringstream& message, bool fatal) {
  std::string text = message.str();
  // Callers end the text with a NUL, as the stream form always expected.
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  // Clears the caller's stream so it can build the next message.
  message.str(std::string());
  report(type, where, text, fatal);
}

void Error::outOfMemory() {
  report(ERROR, "main()", "out of memory.");
  terminate(1);
}

void Error::terminate(int status) {
  if (!cQuiet) {
    std::fflush(stdout);
    std::printf("Errors    : %d\n", cErrors);
    if (cVerbose) std::printf("Warnings  : %d\n", cWarnings);
    std::printf("\n");
  }
  // A listing or report that never arrived is a failed run.
  if (!platform::checkStandardOutput("Error - ")) status = 1;
  // Thrown only after the summary and the output check, so the caught status matches what exit
  // would get.
  if (cThrowOnTerminate) throw Terminated{status};
  std::exit(status);
}

bool Error::quietRequested(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "-q") == 0 || std::strcmp(a, "/q") == 0 || std::strcmp(a, "-Q") == 0 ||
        std::strcmp(a, "/Q") == 0)
      return true;
  }
  return false;
}
