// The module stimhost-window.so: the host's window on the wxWidgets back end.
#include "stimulus/host/WindowFace.h"

#include <iostream>
#include <type_traits>

#include "platform/RunFiles.h"
#include "platform/com/Module.h"  // KV_COM_EXPORT
#include "platform/ui/wx/WxUi.h"

extern "C" KV_COM_EXPORT int StimhostRunWindow(char* program, const stimhost::HostOptions& options,
                                              const stimhost::HostPaths& paths) {
  using namespace stimhost;
  // The toolkit sees none of our arguments.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {program, nullptr};
  platform::ui::wx::Toolkit toolkit(toolkitArgc, toolkitArgv);
  if (!toolkit.ok()) {
    std::cerr << "stimhost: the window system could not be started\n";
    return 1;
  }
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  int status = 1;
  {
    // The window's whole life is one run: whatever a person saves, generates
    // or imports is checked against every file it read.
    platform::RunScope run;
    HostModel model(paths.dataDir, options.signals);
    HostSession session(model, ui, options.component);
    std::string error;
    if (!setUpModel(options, model, error) ||
        !session.create(modulePath(paths, options.component), error) || !session.start(error)) {
      std::cerr << "stimhost: " << error << "\n";
    } else {
      session.frame().show();
      status = ui.runMainLoop();
      session.close();
    }
    if (!sclLogWritten(model, stderr)) status = 1;
  }
  platform::ui::setCurrent(nullptr);
  return status;
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&StimhostRunWindow), stimhost::WindowEntry>);
