#include "hexconv/PellamRun.h"

#include <memory>
#include <utility>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"

bool runPellam(const PellamOptions& options, void (*end)(bool ok)) {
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
