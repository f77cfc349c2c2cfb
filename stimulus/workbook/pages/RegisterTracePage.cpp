/*
 * Sets up the register-trace page on RegisterAccessPage. Traits gives columns without Wrap, RowPc
 * as the other trigger code, files that need not exist, and duplicate checks made only from the
 * Reg/Var column. Dialog gives the one-grid form. The page limits a row's trigger to what the
 * register's slots allow, both in the list offered before editing and in the correction
 * ApplyTriggerRule makes.
 */
#include "stimulus/workbook/pages/RegisterTracePage.h"

#include "stimulus/workbook/SignalServices.h"

namespace quillet {

using namespace platform::ui;

namespace {

// Name-list slots the trace page asks: registers of the injection page, those
// traced on demand, those traced at a PC value, and any traced register.
constexpr int kInjectionSlot = 2, kDemandSlot = 3, kPcSlot = 4, kRegisterSlot = 5;

}  // namespace

// Built once, on the first call; with no Wrap column, wrapCol is -1, and Format and Comments sit
// one column lower than on the injection page.
const RegisterPageTraits& RegisterTracePage::Traits() {
  static const RegisterPageTraits traits{
      .page = PageRegisterTrace,
      .gridId = kGridId,
      .minimumRows = 14,
      .columns = {{"Label", 850, "", false},
                  {"Reg / Var", 900, "", false},
                  {"Trigger", 800, "Demand|PC = ", false},
                  {"PC Value", 800, "", true},
                  {"Width", 550, "", true},
                  {"Trace Filename", 1600, "...", false},
                  {"Format", 650, kFormatList, false},
                  {"Comments", 1500, "", false}},
      .fileCol = ColFile,
      .formatCol = ColFormat,
      .commentsCol = ColComments,
      .wrapCol = -1,
      .regVarListSlot = kRegVarTraceSlot,
      .registerSlot = kRegisterSlot,
      .columnTips = "EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|hex|",
      .sectionTag = "## RESPONSEFILE",
      .savedColumns = {ColLabel, ColRegVar, ColTrigger, ColPcValue, ColWidth, ColFile, ColFormat,
                       ColComments},
      .layouts = {{"v1.10.00",
                   {RowLine::RegVar, RowLine::File, RowLine::Format, RowLine::TriggerLine}},
                  {"v1.30.00",
                   {RowLine::RegVar, RowLine::Trigger, RowLine::PcValue, RowLine::File,
                    RowLine::Format, RowLine::Comments}},
                  {"v1.40.00",
                   {RowLine::RegVar, RowLine::Trigger, RowLine::PcValue, RowLine::Width,
                    RowLine::File, RowLine::Format, RowLine::Comments}}},
      .otherTriggerCode = RowPc,
      .duplicateMessage = "This reg/var is already being used.",
      .duplicateOnlyFromRegVar = true,
      .duplicateMovesToRegVar = false,
      .duplicateBlocksNewRow = false,
      .fileMustExist = false,
      .keywordPcRegister = "triggerout",
      .keywordPcOther = "triggerout_gpr",
      .keywordDemand = "accessout",
      .defaultComment = "Register Trace",
      .wrapArgument = false,
  };
  return traits;
}

FormSpec RegisterTracePage::Dialog() {
  FormSpec decl{.title = "Register Trace", .width = 360, .height = 180, .style = 0};
  decl.controls = {{.id = kGridId, .kind = ControlKind::Grid, .rect = {7, 7, 346, 166}}};
  decl.initialFocus = kGridId;
  return decl;
}

RegisterTracePage::RegisterTracePage(WorkbookShell& shell)
    : RegisterAccessPage(shell, &Dialog, Traits()) {}

// The two steps never both fire, since the first needs the name in slot 3 and the second needs it
// outside. Example: a register only in slot 3 with trigger PC = becomes Demand. A variable in
// neither slot 3 nor slot 4 with trigger Demand becomes PC =. Any other case keeps its trigger.
void RegisterTracePage::ApplyTriggerRule(int row, const std::string& name,
                                         const std::string& trigger) {
  const bool s2 = InSlot(name, kInjectionSlot), s3 = InSlot(name, kDemandSlot);
  const bool s4 = InSlot(name, kPcSlot), v = IsVariable(name);
  // Both steps test the trigger given.
  if (s3 && !s4 && trigger == kTriggerPc) SetTrigger(row, kTriggerDemand, RowDemand);
  if (!s3 && (s4 || v || !s2) && trigger == kTriggerDemand) SetTrigger(row, kTriggerPc, RowPc);
}

// A name in both trace slots gets both entries. A non-variable name in neither slot leaves the
// Trigger list as it was last set.
void RegisterTracePage::BeforeTriggerEdit(int, const std::string& name) {
  if (InSlot(name, kDemandSlot))
    grid().setColumnList(ColTrigger, InSlot(name, kPcSlot) ? "Demand|PC = " : "Demand");
  else if (InSlot(name, kPcSlot) || IsVariable(name))
    grid().setColumnList(ColTrigger, "PC = ");
}

}  // namespace quillet
