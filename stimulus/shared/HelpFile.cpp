/*
 * Reads the help path from a local-machine registry value and returns false on a load or read
 * failure or on a value over 259 characters, leaving path unchanged in those cases.
 */
#include "stimulus/shared/HelpFile.h"

#include "platform/com/Registry.h"

bool ReadHelpFilePath(std::string& path) {
  com::Registry reg;
  if (FAILED(reg.load(com::Registry::defaultPath()))) return false;
  std::string value;
  if (FAILED(reg.getString(com::RegistryRoot::LocalMachine,
                           "SOFTWARE\\Tessaron\\Korvid IDE\\Help\\Debuggers", "Korvid SIM", value)))
    return false;
  if (value.size() > 259) return false;
  path = std::move(value);
  return true;
}
