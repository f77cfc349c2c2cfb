// The first tab: timed pin and register actions. Each data row of the action
// table holds a time and, per chosen signal column, the value to drive then;
// the whole table may repeat after a pause. Every row with a time becomes one
// SCL process; the table is the workbook section "## PINREGACTIONS".
//
// Action table (grid 524): row 0 the titles ("Time", one signal name per
// column, then the add column "Click here to Add Signals"), row 1 the notes
// ("(dec)", "(bin)" or "(hex)"), data rows from row 2. The time unit is the
// one-cell grid 545; check box 547 and edit 243 hold the repeat.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "platform/ui/Grid.h"
#include "stimulus/shared/GridTipHelper.h"
#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

enum PinRegisterActionsId {
  IdActionTable = 524,
  IdUnitGrid = 545,
  IdRepeatCheck = 547,
  IdRepeatEdit = 243,
};

inline constexpr const char* kAddSignalsTitle = "Click here to Add Signals";
inline constexpr const char* kTimeUnitList =
    "cyc\tInstruction Cycles|h:m:s\tHours:Minutes:Seconds|ms\tmilliseconds|us\tmicroseconds|"
    "ns\tnanoseconds";
inline constexpr const char* kPinRegActionsTag = "## PINREGACTIONS";

class PinRegisterActionsPage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1217;
  static constexpr PageIndex kIndex = PagePinRegisterActions;
  static constexpr int kFirstDataRow = 2;
  static platform::ui::FormSpec Dialog();

  explicit PinRegisterActionsPage(WorkbookShell& shell);

  bool DeleteSelectedRow() override;
  void HideCellTip() override;
  bool IsModified() const override;
  void ResetPage() override;
  bool WriteScl(platform::TextWriter& out, int level) override;
  void SaveSection(platform::TextWriter& out) const override;
  void LoadSection(platform::TextLineReader& in, const std::string& formatVersion) override;

  // The index of the add column (the number of signal columns + 1).
  int addColumn() const { return fAddCol; }
  const std::string& unit() const { return fUnit; }
  bool repeat() const { return fRepeat; }
  // The column tips of the table ("decimal|" then "binary|" or "hex|" per signal).
  const std::string& columnTips() const { return fColumnTips; }
  GridTipHelper* tips() const { return fTips.get(); }

 protected:
  void OnWindowCreated() override;
  void OnWindowDestroying() override { fTips.reset(); }

 private:
  platform::ui::Grid& table() const;
  platform::ui::Grid& unitGrid() const;
  void SetUpLayout();
  void MinimumRows(int n);
  int UsedRows() const;
  void OnTableEvent(platform::ui::GridEvent& e);
  void OnUnitEvent(platform::ui::GridEvent& e);
  void OnFormEvent(platform::ui::FormEvent& e);
  void AfterTableEdit(int row, int col);
  // A time text as the unit wants it: h:m:s, or a decimal number.
  void NormalizeTime(std::string& text) const;
  void ChangeUnit(const std::string& unit);
  void NormalizeRepeatInterval();
  void SetRepeat(bool on);
  void PickSignals();
  // Makes the column `col` a signal column for `name` (title, key, note).
  void MakeSignalColumn(int col, const std::string& name, bool binary);
  void MakeAddColumn(int col);
  void RebuildColumnTips();

  bool fInitialised = false;
  bool fRepeat = false;
  std::string fUnit;
  int fAddCol = 1;
  std::string fColumnTips;
  std::unique_ptr<GridTipHelper> fTips;
};

}  // namespace quillet
