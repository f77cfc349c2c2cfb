// The third tab: clocks on pins. Each grid row is one clock: its pin, initial
// level, low and high half periods in instruction cycles, when it begins and
// when it ends. The Begin and End groups under the grid edit the begin and end
// cells of the current row. Every complete row becomes one SCL process; the
// grid is saved in the workbook section "## CLOCK".
//
// Process names: a row's label, or "clk_" and a number from a counter that
// belongs to the loaded component and is never reset, so that generating twice
// in one session gives new names. Names and their "_end" variables are kept
// whole however long the label is, and a generated name never takes a number
// whose name a label of the workbook already uses.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/TextLineReader.h"
#include "platform/TextWriter.h"
#include "stimulus/shared/GridTipHelper.h"
#include "stimulus/workbook/WorkbookPage.h"

namespace quillet {

// Controls of dialog 1214.
enum ClockId {
  IdClockGrid = 507,
  IdBeginAtStart = 481,
  IdBeginPc = 482,
  IdBeginCycle = 483,
  IdBeginPin = 484,
  IdBeginAddress = 515,
  IdBeginCycles = 255,
  IdBeginPinList = 485,
  IdBeginLevel = 532,
  IdEndNever = 488,
  IdEndPc = 489,
  IdEndCycle = 490,
  IdEndPin = 491,
  IdEndAddress = 523,
  IdEndCycles = 256,
  IdEndPinList = 492,
  IdEndLevel = 534,
  IdEndCycleMode = 544,
};

// Grid columns.
enum ClockColumn {
  ClockLabel = 0,
  ClockPin = 1,
  ClockInitial = 2,
  ClockLowCycles = 3,
  ClockHighCycles = 4,
  ClockBegin = 5,
  ClockEnd = 6,
  ClockComment = 7,
  kClockColumns = 8,
};

// What the controls of a group show and allow (0 all off, 1 At Start/Never,
// 2 radios on, 3 PC, 4 Cycle, 5 Pin).
enum GroupState { GroupOff = 0, GroupFixed = 1, GroupRadios = 2, GroupPc = 3, GroupCycle = 4, GroupPin = 5 };

inline constexpr const char* kClockSectionTag = "## CLOCK";

class ClockStimulusPage : public WorkbookPage {
 public:
  static constexpr int kDialogId = 1214;
  static constexpr PageIndex kIndex = PageClockStimulus;
  static platform::ui::FormSpec Dialog();

  ClockStimulusPage(WorkbookShell& shell, IStimCtrl* stimCtrl);
  ~ClockStimulusPage() override;

  bool DeleteSelectedRow() override;
  void HideCellTip() override;
  bool IsModified() const override;
  void ResetPage() override;
  // True when another row than `skipRow` (the title row included) holds the
  // label; the shell passes -1.
  bool IsLabelUsed(const std::string& label, int skipRow = -1) const override;
  void AddLabels(std::unordered_set<std::string>& labels) const override;
  void CollectSharedLabels(std::set<std::string>& labels) const override;
  bool WriteScl(platform::TextWriter& out, int level) override;
  void SaveSection(platform::TextWriter& out) const override;
  void LoadSection(platform::TextLineReader& in, const std::string& formatVersion) override;
  void RefreshSymbolLists() override;

  // The component's counter of generated process names: the number of the
  // last name given.
  static int NameCounter();

  // For tests: the group state last applied, the row and column the groups edit.
  int beginState() const { return fBeginState; }
  int endState() const { return fEndState; }
  int groupRow() const { return fGroupRow; }
  int groupColumn() const { return fGroupColumn; }
  int rememberedRow() const { return fRememberedRow; }
  GridTipHelper& tips() { return *fTips; }

 protected:
  void OnWindowCreated() override;
  void OnWindowDestroying() override;

 private:
  platform::ui::Grid* grid() const;
  bool HasPin(int row) const;
  int LastPinRow() const;
  // Calls visit(row, column, target) for each Begin/End cell of a pin row that
  // reads "PC = target".
  template <typename Visit>
  void ForEachPcTarget(Visit visit) const;
  void EnsureRows(int row);
  // The groups' pin lists hold the simulator's pin names (ClockPins).
  void PrepareGroups();
  void SetGroupState(bool endGroup, int state);
  void ShowInGroup(int column, const std::string& text);
  void SetCell(int column, const std::string& text);
  void CommitPc(bool endGroup);
  void CommitCycle(bool endGroup);
  void CommitPin(bool endGroup);
  void KeyboardToGroupCell(int column);
  void OnGridEvent(platform::ui::GridEvent& e);
  void OnFormEvent(platform::ui::FormEvent& e);
  void BeforeEdit(platform::ui::GridEvent& e);
  void BeforeRowChange(platform::ui::GridEvent& e);
  void AfterEdit(int row, int col);
  void FillAddressBoxes();
  // A name "clk_<n>" for a clock without a label, none of `used` (the
  // workbook's labels, gathered once per generation).
  std::string NextGeneratedName(const std::unordered_set<std::string>& used) const;

  bool fEnabled = false;
  std::unique_ptr<GridTipHelper> fTips;  // lives while the window does
  int fLastTipColumn = -1;
  int fRememberedRow = -1;
  int fLastColumn = -1;
  int fGroupRow = -1;
  int fGroupColumn = ClockBegin;
  int fBeginState = GroupOff, fEndState = GroupOff;
  // The groups' boxes whose text the person changed since they showed a cell.
  std::set<int> fTouched;
  // The level and mode lists, whose entries never change, hold them: they are
  // filled only by PrepareGroups, and emptied only with the window.
  bool fFixedListsFilled = false;
  // ClockPinsMade of the pins in the groups' pin lists (0: none yet); these
  // lists too are filled only by PrepareGroups and emptied only with the window.
  unsigned fPinListsMade = 0;
};

}  // namespace quillet
