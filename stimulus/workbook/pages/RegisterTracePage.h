// The fifth tab: register values traced into files, on demand or when the
// program counter reaches a value. Its workbook section is tagged
// "## RESPONSEFILE". Built on RegisterAccessPage with the trace page's
// columns (no Wrap column, no Message trigger) and its two-step trigger rule.
#pragma once

#include <string>

#include "stimulus/workbook/pages/RegisterAccessPage.h"

namespace quillet {

class RegisterTracePage : public RegisterAccessPage {
 public:
  static constexpr int kDialogId = 1109;
  static constexpr int kGridId = 531;
  static constexpr PageIndex kIndex = PageRegisterTrace;
  enum : int { ColFile = 5, ColFormat = 6, ColComments = 7 };
  static platform::ui::FormSpec Dialog();
  static const RegisterPageTraits& Traits();

  explicit RegisterTracePage(WorkbookShell& shell);

  void ApplyTriggerRule(int row, const std::string& name, const std::string& trigger) override;

 protected:
  void BeforeTriggerEdit(int row, const std::string& name) override;
};

}  // namespace quillet
