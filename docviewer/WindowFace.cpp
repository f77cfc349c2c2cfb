// The module vesperine-window.so: the viewer's window on the wxWidgets back end.
#include "docviewer/WindowFace.h"

#include <cstdio>
#include <type_traits>

#include "docviewer/ViewerDialog.h"
#include "platform/ui/wx/WxUi.h"

extern "C" __attribute__((visibility("default"))) int VesperineRunWindow(char* program,
                                                                        const char* startFolder) {
  // The toolkit sees no arguments: the viewer's own are not its business.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {program, nullptr};
  platform::ui::wx::Toolkit toolkit(toolkitArgc, toolkitArgv);
  if (!toolkit.ok()) {
    std::fprintf(stderr, "vesperine: no display; --list and --show work without one\n");
    return 1;
  }
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  return docviewer::runViewer(ui, startFolder);
}

// The entry's type is the one the program calls it through.
static_assert(std::is_same_v<decltype(&VesperineRunWindow), docviewer::WindowEntry>);
