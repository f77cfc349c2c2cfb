/*
 * Tests whether the named directory exists after platform path resolution, and dumps the name and
 * result.
 */
#include "objfile/DirInfo.h"

#include "platform/Path.h"

bool DirInfo::dirExists() const {
  return platform::directoryExists(platform::resolveExisting(cName));
}

void DirInfo::print(std::ostream& os) const {
  os << "name()='" << cName << "' \n"
     << "dirExists()=" << dirExists() << "\n";
}
