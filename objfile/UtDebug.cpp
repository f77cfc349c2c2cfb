#include "objfile/UtDebug.h"

std::map<std::string, int>& Debug::switches() {
  static std::map<std::string, int> cSwitch;
  return cSwitch;
}

Debug::Debug(const std::string& name) : cName(name) { switches().emplace(name, 0); }

Debug::Debug(const std::string& name, int level) : cName(name) { switches()[name] = level; }

Debug::operator bool() const { return switches()[cName] != 0; }

void Debug::cleanup() { switches().clear(); }
