/*
 * Splits a path at its last separator into directory and file, then splits the file at its last
 * dot into base name and extension, which keeps the dot; existence tests resolve the rebuilt path
 * through the platform layer.
 */
#include "objfile/FileInfo.h"

#include "objfile/DirInfo.h"
#include "platform/Path.h"

FileInfo::FileInfo(const std::string& path) {
  auto sep = platform::lastSeparator(path);
  std::string file = path;
  if (sep != std::string::npos) {
    cPath = path.substr(0, sep);
    file = path.substr(sep + 1);
  }
  // For "a/lib.tar.gz" the base is "lib.tar" and the extension ".gz"; ".rc" gives an empty base,
  // so hasName fails.
  auto dot = file.rfind('.');
  if (dot == std::string::npos) {
    cBase = file;
  } else {
    cBase = file.substr(0, dot);
    cExt = file.substr(dot);
  }
}

std::string FileInfo::fullName() const {
  std::string out;
  if (hasPath()) out = cPath;
  return out + "/" + name();
}

bool FileInfo::pathExists() const { return hasPath() && DirInfo(cPath).dirExists(); }

bool FileInfo::fileExists() const {
  if (!hasName()) return false;
  return platform::fileExists(platform::resolveExisting(hasPath() ? fullName() : name()));
}

void FileInfo::print(std::ostream& os) const {
  os << "path()='" << path() << "' \n"
     << "name()='" << name() << "' \n"
     << "ext()='" << ext() << "' \n"
     << "fullName()='" << fullName() << "' \n"
     << "hasName()=" << hasName() << "\n"
     << "hasPath()=" << hasPath() << "\n"
     << "pathExists()=" << pathExists() << "\n"
     << "fileExists()=" << fileExists() << "\n";
}
