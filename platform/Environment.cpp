#include "platform/Environment.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace platform {

std::optional<std::string> environmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string programDirectory() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return "";
  return self.parent_path().string() + "/";
}

void replaceProcess(const std::string& program, char* const argv[]) {
  ::execv(program.c_str(), argv);
}

}  // namespace platform
