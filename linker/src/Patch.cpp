// Stand-in until relocation patching lands: a link that needs a relocation
// patched stops here rather than writing unpatched words.
#include "linker/src/Linker.h"

bool Linker::verifyRelocations(std::string& error) {
  for (const auto& module : cCoff)
    for (const auto& [name, entries] : module->cRelocs)
      if (!entries.empty()) {
        error = "relocation patching is not available in this build of the linker.";
        return false;
      }
  return true;
}

bool Linker::patchSections(std::string&) { return true; }
