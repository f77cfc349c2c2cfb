// dorrit: an executable object file to a COD file and an absolute listing.
#include <cstdio>
#include <new>

#include "codconv/src/DorritCommandLine.h"
#include "codconv/src/DorritRun.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"

int main(int argc, char** argv) {
  // Quiet is settled before the banner and before parsing, so "-q" also silences the usage line.
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  if (!Error::isQuiet()) std::printf("%s\n%s\n", Version::coff2cod(), Version::notice());

  DorritCommand command;
  if (!parseDorritCommandLine(argc, argv, command)) {
    if (!Error::isQuiet()) std::printf("%s\n", DORRIT_USAGE);
    return 1;
  }
  if (command.verbose) Error::verbose(true);
  // A page length given with -d is not an error: the run goes on after this warning.
  if (command.noListing && command.pageLengthGiven)
    Error::report(Error::WARNING, "main()", "no listing file generated: /n switch ignored");

  try {
    // The callback hands Error::terminate 0 for success or 1 while the run's tables are still
    // alive.
    runDorrit(command, [](bool ok) { Error::terminate(ok ? 0 : 1); });
  } catch (const std::bad_alloc&) {
    Error::outOfMemory();
  }
}
