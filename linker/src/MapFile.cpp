// Stand-in until the map writer lands: nothing reaches it while the executable
// phases are stand-ins too.
#include "linker/src/MapFile.h"

#include "objfile/UtError.h"

bool MapFile::write(const std::string& name, const Coff&, uint32_t) {
  Error::report(Error::ERROR, "MapFile::write()",
                "Could not open map file '" + name + "' for writing.");
  return false;
}
