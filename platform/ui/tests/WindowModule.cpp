// A component-like module for the dlopen test: it reaches the host's window
// layer through current() and makes a window with a grid.
#include <memory>

#include "platform/ui/Ui.h"

using namespace platform::ui;

namespace {
std::unique_ptr<Form> form;
}

extern "C" int kv_window_module_open() {
  Ui* ui = current();
  if (!ui) return -1;
  FormSpec decl{.title = "From a module", .width = 120, .height = 60};
  decl.controls = {{.id = 1, .kind = ControlKind::Grid, .rect = {4, 4, 112, 52}}};
  form = ui->createForm(decl);
  form->grid(1).setRows(7);
  form->show();
  return form->grid(1).rows();
}

extern "C" void kv_window_module_close() { form.reset(); }
