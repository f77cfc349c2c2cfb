// pellam: converts an executable object file to Intel HEX.
#include <cstdio>
#include <utility>

#include "hexconv/CommandLine.h"
#include "hexconv/coff2hex.h"
#include "objfile/CoffFile.h"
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

  std::unique_ptr<Coff> coff = Coff::make(options.path, Coff::Contents::sections);
  if (!coff) Error::terminate(1);
  if (options.format == Hex::INHX8S && coff->cOptHdr.rom_width_bits == 8)
    Error::report(Error::ERROR, "main()", "split hex file format not supported for this family",
                  true);

  coff2hex converter;
  Hex* hex = converter.transform(std::move(*coff), options.ranges);
  if (!hex) Error::terminate(1);
  if (!hex->write(options.format)) Error::terminate(1);
  Error::terminate(0);
}
