#include "hexconv/PellamRun.h"

#include <memory>
#include <utility>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"

bool runPellam(const PellamOptions& options) {
  std::unique_ptr<Coff> coff = Coff::make(options.path, Coff::Contents::sections);
  if (!coff) return false;
  if (options.format == Hex::INHX8S && coff->cOptHdr.rom_width_bits == 8)
    Error::report(Error::ERROR, "main()", "split hex file format not supported for this family",
                  true);
  coff2hex converter;
  Hex* hex = converter.transform(std::move(*coff), options.ranges);
  return hex && hex->write(options.format);
}
