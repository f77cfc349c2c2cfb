// dorrit: an executable object file to a COD file and an absolute listing.
#include <cstdio>

#include "codconv/src/Coff2Cod.h"
#include "codconv/src/DorritCommandLine.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"
#include "platform/Heap.h"

int main(int argc, char** argv) {
  // The executable's tables, the line map, the sources read ahead and the COD
  // image take some 12 MB for an executable of 2 MB naming 5000 sources, and
  // the readers keep room for 8 MB of sources.
  platform::reserveHeap(24u << 20);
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

  Coff2Cod converter;
  if (!command.noListing) converter.startReader();
  auto readSources = [&](const Coff& tables) {
    if (!command.noListing) converter.readSources(tables);
  };
  std::unique_ptr<Coff> coff = Coff::make(command.executable, Coff::Contents::all, readSources);
  if (!coff) {
    converter.stopReading();
    Error::terminate(1);
  }
  Cod* cod = converter.transform(*coff, command.pageLength, command.noListing);
  if (!cod || !cod->numberAndWrite()) Error::terminate(1);
  Error::terminate(0);
}
