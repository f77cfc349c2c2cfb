// dorrit: an executable object file to a COD file and an absolute listing.
#include <cstdio>

#include "codconv/src/Coff2Cod.h"
#include "codconv/src/DorritCommandLine.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"

int main(int argc, char** argv) {
  if (Error::quietRequested(argc, argv)) Error::quiet(true);
  if (!Error::isQuiet()) std::printf("%s\n%s\n", Version::coff2cod(), Version::notice());

  DorritCommand command;
  if (!parseDorritCommandLine(argc, argv, command)) {
    if (!Error::isQuiet()) std::printf("%s\n", DORRIT_USAGE);
    return 1;
  }
  if (command.verbose) Error::verbose(true);
  if (command.noListing && command.pageLengthGiven)
    Error::report(Error::WARNING, "main()", "no listing file generated: /n switch ignored");

  std::unique_ptr<Coff> coff = Coff::make(command.executable);
  if (!coff) Error::terminate(1);
  Coff2Cod converter;
  Cod* cod = converter.transform(*coff, command.pageLength, command.noListing);
  if (!cod || !cod->numberAndWrite()) Error::terminate(1);
  Error::terminate(0);
}
