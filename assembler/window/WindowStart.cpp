#include "assembler/window/WindowStart.h"

#include "assembler/window/Shell.h"
#include "platform/Environment.h"
#include "platform/ui/wx/WxUi.h"

namespace brevik {

bool RunWindowIfDisplay(int& argc, char** argv, int& status) {
  platform::ui::wx::Toolkit toolkit(argc, argv);
  if (!toolkit.ok()) return false;
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  // The window program lives in <prefix>/lib/korvid, its picture in <prefix>/share/korvid.
  WindowLook look{platform::programDirectory() + "../../share/korvid/brevik/brevik-logo.png"};
  status = RunWindowProgram(ui, look);
  platform::ui::setCurrent(nullptr);
  return true;
}

}  // namespace brevik
