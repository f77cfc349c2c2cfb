// One fuzz target (libFuzzer's, or the corpus replay's); KV_FUZZ_ENTRY names the
// entry point it drives. A fatal report unwinds back here, so every object of the
// input is freed.
#include <cstddef>
#include <cstdint>

#include "objfile/UtError.h"

void KV_FUZZ_ENTRY(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Error::throwOnTerminate(true);
  try {
    KV_FUZZ_ENTRY(data, size);
  } catch (const Error::Terminated&) {
  }
  return 0;
}
