// Fuzz builds only. A fatal report ends a tool through exit(); under libFuzzer
// that would end the whole run, so inside a target exit() jumps back to it.
#include <csetjmp>
#include <dlfcn.h>

#include "objfile/fuzz/FuzzExit.h"

namespace {
std::jmp_buf* gLanding = nullptr;
}

void setExitLanding(std::jmp_buf* landing) { gLanding = landing; }

extern "C" [[noreturn]] void exit(int status) noexcept {
  if (gLanding) std::longjmp(*gLanding, 1);
  using ExitFn = void (*)(int);
  auto real = reinterpret_cast<ExitFn>(dlsym(RTLD_NEXT, "exit"));
  real(status);
  __builtin_unreachable();
}

// The same holds for the leak check at the end of the run.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Objects abandoned by a fatal report are not leaks of the code under test;
  // the sanitizer build of the corpus replay checks leaks on every other path.
  static char noLeaks[] = "-detect_leaks=0";
  static char* args[256];
  int n = 0;
  for (; n < *argc && n < 254; ++n) args[n] = (*argv)[n];
  args[n++] = noLeaks;
  args[n] = nullptr;
  *argc = n;
  *argv = args;
  return 0;
}
