/*
 * Coff fuzz target: an exit() while reading jumps back here, then the landing is cleared.
 */
#include <csetjmp>

#include "objfile/fuzz/FuzzEntries.h"
#include "objfile/fuzz/FuzzExit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::jmp_buf landing;
  if (setjmp(landing) == 0) {
    setExitLanding(&landing);
    fuzzCoffImage(data, size);
  }
  setExitLanding(nullptr);
  return 0;
}
