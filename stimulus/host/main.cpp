// stimhost: runs the stimulus workbook or the stimulus controller on Linux, in
// a window for people or in batch use for scripts and tests. This is the
// program's code, in the module that bin/stimhost runs (platform/ProgramModule.h).
#include <cstdio>
#include <new>

#include "platform/Environment.h"
#include "platform/ProgramModule.h"
#include "platform/StandardOutput.h"
#include "stimulus/host/StimHostApp.h"
#include "stimulus/host/WindowFace.h"

int KvProgramMain(int argc, char** argv) {
  using namespace stimhost;
  std::vector<std::string> args(argv + 1, argv + argc);
  HostOptions options;
  std::string error;
  if (!parseHostOptions(args, options, error)) {
    writeText(stderr, "stimhost: " + error + "\n" + hostUsage());
    return 1;
  }
  if (options.help) {
    writeText(stdout, hostUsage());
    return platform::checkStandardOutput("stimhost: ") ? 0 : 1;
  }
  const HostPaths paths = hostPaths();
  if (!options.actions.empty()) {
    int status = 1;
    try {
      status = runBatch(options, paths, stdout, stderr);
    } catch (const std::bad_alloc&) {
      // The outputs' temporary files went on the way out; older files stay.
      writeText(stderr, "stimhost: out of memory\n");
      return 1;
    }
    return platform::checkStandardOutput("stimhost: ") ? status : 1;
  }

  if (!platform::displayNamed()) {
    writeText(stderr, "stimhost: no display to open a window on; use the batch options\n" + hostUsage());
    return 1;
  }
  void* entry = platform::loadModuleEntry(paths.moduleDir + "/" + kWindowModule, kWindowEntry, error);
  if (!entry) {
    writeText(stderr, "stimhost: the window could not be loaded: " + error + "\n");
    return 1;
  }
  return reinterpret_cast<WindowEntry>(entry)(argv[0], options, paths);
}
