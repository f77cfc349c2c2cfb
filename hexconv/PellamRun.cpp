#include "hexconv/PellamRun.h"

#include <memory>
#include <utility>
#include <vector>

#include "objfile/CoffFile.h"
#include "objfile/UtError.h"
#include "platform/OutputFile.h"

namespace {

// False, with the error told, when a file to be written is the executable read
// or another file written (the two halves of a split hex file, through a link).
bool spareTheInput(const Hex& hex, Hex::HexFormat format, const std::string& input) {
  std::vector<std::string> written;
  for (const std::string& name : hex.fileNames(format)) {
    std::string clash = platform::replacesInput(name, {input});
    if (clash.empty()) clash = platform::replacesOutput(name, written);
    written.push_back(name);
    if (clash.empty()) continue;
    Error::report(Error::ERROR, "main()", clash);
    return false;
  }
  return true;
}

}  // namespace

bool runPellam(const PellamOptions& options, void (*end)(bool ok)) {
  std::unique_ptr<Coff> coff = Coff::make(options.path, Coff::Contents::sections);
  if (coff && options.format == Hex::INHX8S && coff->cOptHdr.rom_width_bits == 8)
    Error::report(Error::ERROR, "main()", "split hex file format not supported for this family",
                  true);
  coff2hex converter;
  Hex* hex = coff ? converter.transform(std::move(*coff), options.ranges) : nullptr;
  const bool ok = hex && spareTheInput(*hex, options.format, options.path) && hex->write(options.format);
  if (end) end(ok);
  return ok;
}
