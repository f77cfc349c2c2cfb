// A small form written once against the window interfaces: it runs in the
// headless back end in tests and in a real window under the wx back end.
// Typing a name and pressing Add puts it into the list and a grid row.
#pragma once

#include <memory>

#include "platform/ui/Ui.h"

namespace platform::ui::example {

enum ExampleId {
  IdNameEdit = 101,
  IdAddButton = 102,
  IdNameList = 103,
  IdUpperCheck = 104,
  IdUnitCombo = 105,
  IdCountSpin = 106,
  IdGauge = 107,
  IdGrid = 108,
  IdStatus = 109,
  IdModeGroup = 110,
  IdClose = 2,
};

// Grid columns of the example.
enum ExampleCol { ColName = 0, ColOn = 1, ColUnit = 2 };

FormSpec exampleSpec();

class ExampleForm {
 public:
  explicit ExampleForm(Ui& ui);
  Form& form() { return *fForm; }
  int added() const { return fAdded; }

 private:
  void onEvent(FormEvent& e);
  void onGrid(GridEvent& e);
  void add();
  Ui& fUi;
  std::unique_ptr<Form> fForm;
  int fAdded = 0;
};

}  // namespace platform::ui::example
