// Named trace switches that guard debug dumps; all are off in a normal run.
#pragma once

#include <map>
#include <string>

class Debug {
 public:
  explicit Debug(const std::string& name);        // enters the switch at level 0 if new
  Debug(const std::string& name, int level);      // sets the switch's level
  explicit operator bool() const;
  static void cleanup();

 private:
  std::string cName;
  static std::map<std::string, int>& switches();
};
