/*
 * Named switches live in one process-wide map, with a count of those at a nonzero level; reading a
 * switch skips the map search while that count is zero.
 */
#include "objfile/UtDebug.h"

std::map<std::string, int, std::less<>>& Debug::switches() {
  static std::map<std::string, int, std::less<>> cSwitch;
  return cSwitch;
}

int& Debug::switchesOn() {
  static int count = 0;
  return count;
}

Debug::Debug(std::string_view name) {
  if (switchesOn() == 0) return;
  auto it = switches().find(name);
  fOn = it != switches().end() && it->second != 0;
}

Debug::Debug(std::string_view name, int level) : fOn(level != 0) {
  int& stored = switches()[std::string(name)];
  // Adds the change in nonzero-ness, so 0 to 3 adds 1, 3 to 0 takes 1 and 3 to 5 adds nothing.
  switchesOn() += (level != 0) - (stored != 0);
  stored = level;
}

void Debug::cleanup() {
  switches().clear();
  switchesOn() = 0;
}
