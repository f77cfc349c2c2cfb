// bin/KV_PROGRAM (or lib/korvid/KV_PROGRAM): runs the program's code, the
// module beside the suite's libraries (ProgramModule.h). It maps none of those libraries, so it starts
// without /proc. It finds the module from its own folder, as every program
// finds its data, and the module, run in this process, takes that folder for
// its program's.
#include <cstdio>
#include <string>

#include "platform/Environment.h"
#include "platform/ProgramModule.h"

// The module's folder from the launcher's: lib/korvid from bin, unless the
// launcher lies beside its module.
#ifndef KV_MODULE_FOLDER
#define KV_MODULE_FOLDER "../lib/korvid/"
#endif

int main(int argc, char** argv) {
  const std::string bin = platform::programDirectory();
  std::string error = "the program's own folder is unknown";
  void* entry = nullptr;
  // Never a module found from the current folder: without its own folder, none.
  if (!bin.empty())
    entry = platform::loadModuleEntry(bin + KV_MODULE_FOLDER KV_PROGRAM "-main.so", platform::kProgramEntry, error);
  if (!entry) {
    // The status the system's loader gives a program whose libraries it cannot load.
    std::fprintf(stderr, KV_PROGRAM ": the program could not be loaded: %s\n", error.c_str());
    return 127;
  }
  return reinterpret_cast<decltype(&KvProgramMain)>(entry)(argc, argv);
}
