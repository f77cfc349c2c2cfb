#include "hexconv/PellamRun.h"

#include <memory>
#include <utility>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"
#include "platform/RunFiles.h"

// The hex files open once the executable is read, and both halves of a split
// file before either is written: where each opens it is checked against the
// executable and the other half.
bool runPellam(const PellamOptions& options, void (*end)(bool ok)) {
  platform::RunScope run;
  std::unique_ptr<Coff> coff = Coff::make(options.path, Coff::Contents::sections);
  if (coff && options.format == Hex::INHX8S && coff->cOptHdr.rom_width_bits == 8)
    Error::report(Error::ERROR, "main()", "split hex file format not supported for this family",
                  true);
  coff2hex converter;
  Hex* hex = coff ? converter.transform(std::move(*coff), options.ranges) : nullptr;
  const bool ok = hex && hex->write(options.format);
  if (end) end(ok);
  return ok;
}
