// The example form in a real window: ui_example [screenshot.png]
// With a file name the window is captured there and the program ends.
#include <cstdio>

#include "platform/ui/examples/ExampleForm.h"
#include "platform/ui/wx/WxUi.h"

int main(int argc, char** argv) {
  platform::ui::wx::Toolkit toolkit(argc, argv);
  if (!toolkit.ok()) {
    std::fprintf(stderr, "ui_example: no display\n");
    return 1;
  }
  platform::ui::wx::WxUi ui;
  platform::ui::setCurrent(&ui);
  platform::ui::example::ExampleForm example(ui);
  example.form().show();
  if (argc > 1) return platform::ui::wx::saveScreenshot(example.form(), argv[1]) ? 0 : 1;
  return ui.runMainLoop();
}
