#include "platform/Environment.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform {

std::optional<std::string> environmentVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string programDirectory() {
  std::string path;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
  if (n > 0 && size_t(n) < sizeof self) {
    path.assign(self, size_t(n));
  } else {
    // Without /proc: the name the program was started by, which the kernel
    // keeps in its auxiliary vector; a relative one is relative to the folder
    // it started in, which the programs have not left when they ask.
    const auto* started = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
    char real[PATH_MAX];
    if (!started || !::realpath(started, real)) return "";
    path = real;
  }
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash) + "/";
}

void replaceProcess(const std::string& program, char* const argv[]) {
  ::execv(program.c_str(), argv);
}

bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace platform
