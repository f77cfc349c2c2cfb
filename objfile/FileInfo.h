// A path split into directory, base name and extension. Both "/" and "\"
// separate directories; the extension follows the last "." of the last component.
#pragma once

#include <ostream>
#include <string>

class FileInfo {
 public:
  explicit FileInfo(const std::string& path);

  std::string path() const { return cPath; }
  std::string basename() const { return cBase; }
  std::string ext() const { return cExt; }
  std::string name() const { return cBase + cExt; }
  // Directory (when there is one), "/", name: only dumps show the form without a directory.
  std::string fullName() const;
  bool hasPath() const { return !cPath.empty(); }
  bool hasName() const { return !cBase.empty(); }
  bool pathExists() const;
  bool fileExists() const;
  void print(std::ostream& os) const;

 private:
  std::string cPath;
  std::string cBase;
  std::string cExt;
};
