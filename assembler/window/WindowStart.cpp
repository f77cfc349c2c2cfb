#include "assembler/window/WindowStart.h"

#include "assembler/window/Shell.h"
#include "platform/ui/wx/WxUi.h"

namespace brevik {

bool RunWindowIfDisplay(int& argc, char** argv, int& status) {
  platform::ui::wx::Toolkit toolkit(argc, argv);
  if (!toolkit.ok()) return false;
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  status = RunWindowProgram(ui);
  platform::ui::setCurrent(nullptr);
  return true;
}

}  // namespace brevik
