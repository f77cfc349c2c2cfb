// Fuzz entry of pellam: an input that the object-file reader accepts is
// converted in each hex format, and once restricted to address ranges, as the
// program does it, the files written in the scratch folder. A fatal report
// ends only the run it happens in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "hexconv/PellamRun.h"
#include "objfile/CoffFile.h"
#include "objfile/UtError.h"
#include "objfile/fuzz/FuzzScratch.h"

namespace {

// A section stored without contents claims up to 16 MB of zeros, which the
// program turns into hex in linear time; written four times over in a
// sanitizer build that takes seconds and teaches the fuzzer nothing.
constexpr uint64_t kMostProgramBytes = 1 << 20;

uint64_t programBytes(const std::string& path) {
  std::unique_ptr<Coff> coff = Coff::make(path, Coff::Contents::sections);
  uint64_t bytes = 0;
  if (coff)
    for (const auto& [name, data] : coff->cRawData) bytes += data.size();
  return bytes;
}

}  // namespace

void fuzzPellam(const uint8_t* data, size_t size) {
  Error::quiet(true);
  PellamOptions options;
  options.path = fuzz::scratchFolder() + "/fuzz.out";
  if (!fuzz::storeFile(options.path, data, size)) return;
  if (programBytes(options.path) > kMostProgramBytes) return;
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
