// stimhost: runs the stimulus workbook or the stimulus controller on Linux, in
// a window for people or in batch use for scripts and tests.
#include <cstdlib>
#include <iostream>

#include "platform/StandardOutput.h"
#include "platform/ui/wx/WxUi.h"
#include "stimulus/host/StimHostApp.h"

int main(int argc, char** argv) {
  using namespace stimhost;
  std::vector<std::string> args(argv + 1, argv + argc);
  HostOptions options;
  std::string error;
  if (!parseHostOptions(args, options, error)) {
    std::cerr << "stimhost: " << error << "\n" << hostUsage();
    return 1;
  }
  if (options.help) {
    std::cout << hostUsage();
    return platform::checkStandardOutput("stimhost: ") ? 0 : 1;
  }
  const HostPaths paths = hostPaths();
  if (!options.actions.empty()) {
    const int status = runBatch(options, paths, std::cout, std::cerr);
    return platform::checkStandardOutput("stimhost: ") ? status : 1;
  }

  auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
  };
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
    std::cerr << "stimhost: no display to open a window on; use the batch options\n" << hostUsage();
    return 1;
  }
  // The toolkit sees none of our arguments.
  int toolkitArgc = 1;
  platform::ui::wx::Toolkit toolkit(toolkitArgc, argv);
  if (!toolkit.ok()) {
    std::cerr << "stimhost: the window system could not be started\n";
    return 1;
  }
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  int status = 1;
  {
    HostModel model(paths.dataDir, options.signals);
    HostSession session(model, ui, options.component);
    if (!setUpModel(options, model, error) ||
        !session.create(modulePath(paths, options.component), error) || !session.start(error)) {
      std::cerr << "stimhost: " << error << "\n";
    } else {
      session.frame().show();
      status = ui.runMainLoop();
      session.close();
    }
    if (!sclLogWritten(model, std::cerr)) status = 1;
  }
  platform::ui::setCurrent(nullptr);
  return status;
}
