// A run of one of the suite's programs in a test's folder, which also holds the
// registry and the user settings the run may touch: what the end-to-end tests
// of whole commands share.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace e2e {

// A program of the suite by its name (or any program by its absolute path) and
// its arguments.
struct Command {
  std::string tool;
  std::vector<std::string> args;
};

// Runs `program` with `args` in `dir`.
inline testkit::RunResult runIn(const testkit::TempDir& dir, const std::string& program,
                                const std::vector<std::string>& args) {
  return testkit::run(program, args, dir.path(),
                      {{"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.path()}});
}

inline testkit::RunResult runIn(const testkit::TempDir& dir, const Command& c) {
  return runIn(dir, c.tool.front() == '/' ? c.tool : testkit::toolPath(c.tool), c.args);
}

}  // namespace e2e
