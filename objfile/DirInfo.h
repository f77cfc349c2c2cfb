// A directory name with an existence test; used to search directories.
#pragma once

#include <ostream>
#include <string>

class DirInfo {
 public:
  explicit DirInfo(const std::string& name) : cName(name) {}
  std::string name() const { return cName; }
  bool dirExists() const;
  void print(std::ostream& os) const;

 private:
  std::string cName;
};
