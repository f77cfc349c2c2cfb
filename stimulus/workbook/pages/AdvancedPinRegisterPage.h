// The second tab: named conditions and the triggers that fire on them.
//
// Conditions grid (542): each row a condition "COND<n>": wait until a pin, bit
// field or register compares with a value (or for any signal), optionally
// wait a further time, optionally report a comment. Its row data is the kind
// index (0 SFR, 1 Bit, 2 Pin, 3 Any).
// Trigger grid (540): each row names a condition and the values that the
// signal columns (5 up to the click column "Click here to Add Signals") take
// each time it is met, once ("1x") or again after a re-arm delay ("Cont").
// Every enabled trigger becomes one SCL process. The workbook section is
// "## ADVPINREGACTIONS"; workbooks up to v1.10.00 hold "## STIMULUS" instead,
// which is converted (AdvancedPinRegisterSection.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "platform/ui/Grid.h"
#include "stimulus/shared/GridTipHelper.h"
#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

enum AdvancedPinRegisterId {
  IdTriggerGrid = 540,
  IdConditionsGrid = 542,
};

// Trigger grid columns.
enum TriggerColumn {
  TrigEnable = 0,
  TrigCondition = 1,
  TrigType = 2,
  TrigDelay = 3,
  TrigUnit = 4,
  TrigFirstSignal = 5,
};

// Conditions grid columns.
enum ConditionColumn {
  CondName = 0,
  CondKind = 1,
  CondSignal = 2,
  CondCompare = 3,
  CondValue = 4,
  CondWait = 5,
  CondUnit = 6,
  CondComment = 7,
  kConditionColumns = 8,
};

// Kind indexes of a conditions row.
enum ConditionKind { KindSfr = 0, KindBit = 1, KindPin = 2, KindAny = 3 };

inline constexpr const char* kAdvPinRegActionsTag = "## ADVPINREGACTIONS";
inline constexpr const char* kOldStimulusTag = "## STIMULUS";

class AdvancedPinRegisterPage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1218;
  static constexpr PageIndex kIndex = PageAdvancedPinRegister;
  static platform::ui::FormSpec Dialog();

  explicit AdvancedPinRegisterPage(WorkbookShell& shell);

  bool DeleteSelectedRow() override;
  void HideCellTip() override;
  bool IsModified() const override;
  void ResetPage() override;
  void CollectSharedLabels(std::set<std::string>& labels) const override;
  bool WriteScl(platform::TextWriter& out, int level) override;
  void SaveSection(platform::TextWriter& out) const override;
  void LoadSection(platform::TextLineReader& in, const std::string& formatVersion) override;
  void RefreshSymbolLists() override;

  // A process name unique within one generation: the name, then name_2, name_3, ...
  std::string MakeProcessName(const std::string& name) const;
  // The next free "COND<n>" (never a label of another page).
  std::string MakeConditionName();
  // Keeps the numbering of new conditions ahead of a loaded "COND<n>".
  void NoteConditionName(const std::string& name);

  const std::string& conditionList() const { return fConditionList; }
  int signalEnd() const { return fSignalEnd; }
  int highestTriggerRow() const { return fHighestTrigger; }
  int highestConditionRow() const { return fHighestCondition; }
  // 0 trigger grid, 1 conditions grid, 2 none.
  int activeGrid() const { return fActiveGrid; }
  GridTipHelper* triggerTips() const { return fTriggerTips.get(); }
  GridTipHelper* conditionTips() const { return fConditionTips.get(); }

 protected:
  void OnWindowCreated() override;
  void OnWindowDestroying() override;

 private:
  platform::ui::Grid& triggers() const;
  platform::ui::Grid& conditions() const;

  // Grid set-up and rows.
  // Both grids emptied to `rows` rows (a load fills 13; a reset keeps 1 and
  // then makes 3, so it need not build the other ten).
  void ClearGrids(int rows = 13);
  void SetUpGrids();
  void PrepareTriggerRow(int row);
  void PrepareConditionRow(int row);
  void AddRowsFor(platform::ui::Grid& grid, int row);
  void PaintNameColumn(int fromRow);
  // Adds a name to the list only: a load hands the list to the grid once, at its end.
  void AppendCondition(const std::string& name);
  void SetConditionList(const std::string& list);
  void ShowConditionList();  // gives the list to the trigger grid's condition column
  void EnsurePreparedRows();
  int LastTriggerRow() const;
  int LastUsedConditionRow() const;
  bool IsUsedConditionRow(int row) const;
  int ConditionKindOf(int row) const;
  // A signal column at the click column's place; the click column follows it.
  void AddSignalColumn(const std::string& name);
  void MakeClickColumn(int col);

  // Events.
  void OnTriggerEvent(platform::ui::GridEvent& e);
  void OnConditionsEvent(platform::ui::GridEvent& e);
  void EnterRow(int grid, platform::ui::GridEvent& e);
  void BeforeTriggerEdit(platform::ui::GridEvent& e);
  void AfterTriggerEdit(int row, int col);
  void BeforeConditionEdit(platform::ui::GridEvent& e);
  void ConditionChosen(int row, int col);
  void AfterConditionEdit(int row, int col);
  void SetDelayText(platform::ui::Grid& grid, int row, int col, bool hms, bool atLeastOne);
  void PickSignals();
  void SetTriggerTips();
  void MouseOnTriggers(platform::ui::GridEvent& e);
  void MouseOnConditions(platform::ui::GridEvent& e);
  void OnFormEvent(platform::ui::FormEvent& e);

  // After a section was read, completely or up to an early end of the file.
  void FinishLoading();
  // The older "## STIMULUS" section, in the order of its parts; each step is
  // false when the file ends first.
  struct OldStep {
    int row;  // the trigger row and conditions row the step becomes
    int32_t time;
  };
  struct OldGroupHeader {
    std::string name, condition, repeat, comment, unitIndex;
  };
  void ConvertStimulusSection(platform::TextLineReader& in);
  bool ReadOldSignalLists(platform::TextLineReader& in);
  bool ReadOldStepGroups(platform::TextLineReader& in, std::vector<std::vector<OldStep>>& groups);
  bool ReadOldAssignments(platform::TextLineReader& in, int row);
  bool ConvertOldGroups(platform::TextLineReader& in, const std::vector<std::vector<OldStep>>& groups);
  void AddOldGroupConditions(const std::vector<OldStep>& steps, const OldGroupHeader& header);

  int fActiveGrid = 2;
  bool fEnabled = false;
  int fRemembered[2] = {-1, -1};
  int fSignalEnd = 0;
  int fHighestTrigger = 0;
  int fHighestCondition = 0;
  int fNextCondition = 1;
  std::string fConditionList;
  mutable std::map<std::string, int> fProcessCounts;
  std::unique_ptr<GridTipHelper> fTriggerTips;
  std::unique_ptr<GridTipHelper> fConditionTips;
};

}  // namespace quillet
