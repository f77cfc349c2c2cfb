// The console tools' diagnostics: counted reports on standard output and the
// closing summary with the exit status.
#pragma once

#include <sstream>
#include <string>

class Error {
 public:
  enum Type { ERROR = 0, WARNING = 1 };

  static void verbose(bool on) { cVerbose = on; }
  static void quiet(bool on) { cQuiet = on; }
  static bool isQuiet() { return cQuiet; }
  static bool isVerbose() { return cVerbose; }
  static int errors() { return cErrors; }
  static int warnings() { return cWarnings; }

  // `where` names the reporting operation and is never printed.
  static void report(int type, const char* where, const std::string& message, bool fatal = false);
  static void report(int type, const char* where, std::ostringstream& message, bool fatal = false);

  [[noreturn]] static void terminate(int status);
  // Memory ran out: one error with the tools' out-of-memory text, then terminate(1).
  // Each tool's main calls it once the work's objects (and with them any
  // temporary output files) are gone.
  [[noreturn]] static void outOfMemory();

  // What terminate() throws instead of ending the process while throwOnTerminate
  // is on: fuzz targets run a tool's code many times in one process, and a fatal
  // report must unwind back to them so that every object of the input is freed.
  struct Terminated {
    int status;
  };
  static void throwOnTerminate(bool on) { cThrowOnTerminate = on; }

  // True when any argument is exactly "-q", "/q", "-Q" or "/Q"; every tool asks
  // this before it prints anything.
  static bool quietRequested(int argc, const char* const* argv);

 private:
  static int cErrors;
  static int cWarnings;
  static bool cVerbose;
  static bool cQuiet;
  static bool cThrowOnTerminate;
};
