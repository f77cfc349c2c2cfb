// The fourth tab: files of values injected into registers, on demand, when
// the program counter reaches a value, or as packets read from a packet file
// ("Message"). Its workbook section is tagged "## STIMULUSFILE". Built on
// RegisterAccessPage with the injection page's columns (a Wrap column),
// its three-step trigger rule and its message-based process.
#pragma once

#include <string>

#include "platform/TextWriter.h"
#include "stimulus/workbook/pages/RegisterAccessPage.h"

namespace quillet {

class RegisterInjectionPage : public RegisterAccessPage {
 public:
  static constexpr int kDialogId = 1108;
  static constexpr int kGridId = 506;
  static constexpr PageIndex kIndex = PageRegisterInjection;
  enum : int { ColFile = 5, ColWrap = 6, ColFormat = 7, ColComments = 8 };
  static platform::ui::FormSpec Dialog();
  static const RegisterPageTraits& Traits();

  explicit RegisterInjectionPage(WorkbookShell& shell);

  void ApplyTriggerRule(int row, const std::string& name, const std::string& trigger) override;
  // One message-based process: reads the packet file line by line and hands
  // its packets to the register; two seeds drawn from the page's sequence.
  void WriteMessageInjectionProcess(platform::TextWriter& out, int level, const std::string& label,
                                    const std::string& reg, const std::string& file,
                                    const std::string& wrap, const std::string& comment);

 protected:
  void BeforeTriggerEdit(int row, const std::string& name) override;
  void BeforeOtherEdit(platform::ui::GridEvent& e) override;
  void WriteRowScl(platform::TextWriter& out, int level, const SclRow& row) override;
};

}  // namespace quillet
