// Fuzz entry of pellam: an input that the object-file reader accepts is
// converted in each hex format, and once restricted to address ranges, as the
// program does it, the files written in the scratch folder. A fatal report
// ends only the run it happens in.
#include <cstddef>
#include <cstdint>

#include "hexconv/PellamRun.h"
#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzScratch.h"

void fuzzPellam(const uint8_t* data, size_t size) {
  Error::quiet(true);
  PellamOptions options;
  options.path = fuzz::scratchFolder() + "/fuzz.out";
  if (!fuzz::storeFile(options.path, data, size)) return;
  const AddrRangeList ranges = {AddrRange(0, 0x1F), AddrRange(0x7FE, 0x1000),
                                AddrRange(0xFFFFFF00u, 0xFFFFFFFFu)};
  const struct {
    Hex::HexFormat format;
    bool ranged;
  } runs[] = {{Hex::INHX32, false}, {Hex::INHX8M, false}, {Hex::INHX8S, false}, {Hex::INHX32, true}};
  for (const auto& run : runs) {
    options.format = run.format;
    options.ranges = run.ranged ? ranges : AddrRangeList();
    try {
      runPellam(options);
    } catch (const Error::Terminated&) {
    }
  }
}
