// Named trace switches that guard debug dumps; all are off in a normal run.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

class Debug {
 public:
  explicit Debug(std::string_view name);          // the switch's level as it is now
  Debug(std::string_view name, int level);        // sets the switch's level
  explicit operator bool() const { return fOn; }
  static void cleanup();

 private:
  bool fOn = false;
  static std::map<std::string, int, std::less<>>& switches();
  // Switches at a level other than 0: while there is none, asking costs no search
  // (the dumps are asked for in the inner loops of a link).
  static int& switchesOn();
};
