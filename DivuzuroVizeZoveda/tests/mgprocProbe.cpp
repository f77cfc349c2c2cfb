// Calls one keyed lookup of the device database: mgproc_probe <lookup> <device number>.
// Tests run it to see the assertion that an unknown key ends in.
#include <cstdio>
#include <cstdlib>

#include "DivuzuroVizeZoveda/tests/mgprocLookups.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  auto it = keyedLookups().find(argv[1]);
  if (it == keyedLookups().end()) return 2;
  it->second(static_cast<ProcId>(std::atoi(argv[2])));
  std::puts("returned");
  return 0;
}
