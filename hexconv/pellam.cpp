// pellam: converts an executable object file to Intel HEX.
#include <cstdio>
#include <new>

#include "hexconv/CommandLine.h"
#include "hexconv/PellamRun.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"

int main(int argc, char** argv) {
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  if (!Error::isQuiet()) std::printf("%s\n%s\n", Version::coff2hex(), Version::notice());

  PellamOptions options;
  std::string message;
  if (!parseCommandLine(argc, argv, options, message)) {
    if (!Error::isQuiet()) std::fputs(message.c_str(), stdout);
    return 1;
  }
  Error::verbose(options.verbose);

  try {
    runPellam(options, [](bool ok) { Error::terminate(ok ? 0 : 1); });
  } catch (const std::bad_alloc&) {
    Error::outOfMemory();
  }
}
