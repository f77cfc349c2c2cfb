// One libFuzzer target; KV_FUZZ_ENTRY names the entry point it drives.
#include <csetjmp>

#include "objfile/fuzz/FuzzEntries.h"
#include "objfile/fuzz/FuzzExit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::jmp_buf landing;
  if (setjmp(landing) == 0) {
    setExitLanding(&landing);
    KV_FUZZ_ENTRY(data, size);
  }
  setExitLanding(nullptr);
  return 0;
}
