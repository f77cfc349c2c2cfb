/*
 * Drives two grids. In the trigger grid, a row picks a condition by name and sets a type, a re-arm
 * delay and one value per chosen signal column. In the conditions grid, a row gets a COND name
 * from the page and tests a kind's signal against a value, with a wait. Grid events go to per-grid
 * handlers, which normalize cells through the shell's signal services and prepare rows ahead of
 * the user. fConditionList holds the condition names and feeds the trigger grid's condition list,
 * and it is re-shown after changes. Signal columns end at fSignalEnd, the click column that opens
 * the signal picker.
 */
#include "stimulus/workbook/pages/AdvancedPinRegisterPage.h"

#include <cstdlib>

#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/pages/PinRegisterActionsPage.h"
#include "stimulus/workbook/pages/PageTips.h"
#include "stimulus/workbook/pages/SignalLiteral.h"

namespace quillet {

using namespace platform::ui;

namespace {

constexpr const char* kTypeList = "Cont\tContinuous|1x\t One Time";
constexpr const char* kKindList = "SFR\tSFR|Bit\tBitfield|Pin\tPin|Any\tAny Signal";
constexpr const char* kCompareList = "=|!=|<=|>=|<|>";
constexpr const char* kHms = "h:m:s";
constexpr const char* kPc = "PC";
constexpr int kHmsIndex = 1;  // of the time-unit list
// The StimNameList slot of a condition kind's signals: 6 + kind.
constexpr int kConditionSlot = 6;

struct Column {
  const char* title;
  int width;
};
// Titles and widths by column number. SetUpGrids reads the first TrigFirstSignal entries.
constexpr Column kTriggerColumns[] = {
    {"Enable", 600}, {"Condition", 900}, {"Type", 500}, {"Re-Arm Delay", 900},
    {"Re-Arm Delay", 600}};
// Titles and widths by condition column. SetUpGrids reads kConditionColumns entries.
constexpr Column kConditionTitles[] = {
    {"Condition", 750}, {"When Changed", 600}, {"When Changed", 900}, {"When Changed", 500},
    {"When Changed", 900}, {"Wait", 900}, {"Wait", 600}, {"Comments", 900}};

// One '|'-ended tip key per fixed column. SetTriggerTips appends one for each signal column whose
// type is known.
constexpr const char* kTriggerColumnTips = "EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|decimal|EMPTY_TIP|";
constexpr const char* kConditionColumnTips =
    "EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|decimal|EMPTY_TIP|";
// The conditions grid's tips run on their own timers of the page.
constexpr int kConditionTipTimerBase = 10;

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// "|a|b|" as a grid list "a|b".
std::string GridListOf(const std::string& names) {
  // "|a|b|" gives "a|b"; an empty text or one made only of '|' gives an empty list.
  size_t from = names.find_first_not_of('|');
  if (from == std::string::npos) return {};
  size_t to = names.find_last_not_of('|');
  return names.substr(from, to - from + 1);
}

}  // namespace

AdvancedPinRegisterPage::AdvancedPinRegisterPage(WorkbookShell& shell)
    : WorkbookPage(shell, &Dialog) {}

FormSpec AdvancedPinRegisterPage::Dialog() {
  FormSpec decl{.title = "Advanced Pin / Register", .width = 360, .height = 180, .style = 0};
  decl.controls = {
      {.kind = ControlKind::GroupBox, .text = "Define Triggers", .rect = {7, 7, 347, 79}},
      {.id = IdTriggerGrid, .kind = ControlKind::Grid, .rect = {7, 19, 347, 64}},
      {.kind = ControlKind::GroupBox, .text = "Define Conditions", .rect = {7, 92, 347, 81}},
      {.id = IdConditionsGrid, .kind = ControlKind::Grid, .rect = {7, 106, 347, 67}},
  };
  return decl;
}

// Both grid accessors need a window; the operations test window() first.
Grid& AdvancedPinRegisterPage::triggers() const { return window()->grid(IdTriggerGrid); }
Grid& AdvancedPinRegisterPage::conditions() const { return window()->grid(IdConditionsGrid); }

void AdvancedPinRegisterPage::OnWindowCreated() {
  triggers().setHandler([this](GridEvent& e) { OnTriggerEvent(e); });
  conditions().setHandler([this](GridEvent& e) { OnConditionsEvent(e); });
  window()->setHandler([this](FormEvent& e) { OnFormEvent(e); });
  // The tip helpers exist only while the window does (OnWindowDestroying drops them), so later
  // code tests them for null. The condition helper gets its own timer id base.
  fTriggerTips = std::make_unique<GridTipHelper>();
  fTriggerTips->Attach(*window());
  fTriggerTips->SetColumnTips(kTriggerColumnTips);
  fConditionTips = std::make_unique<GridTipHelper>();
  fConditionTips->SetTimerIds(kConditionTipTimerBase);
  fConditionTips->Attach(*window());
  fConditionTips->SetColumnTips(kConditionColumnTips);
  fEnabled = true;
  // 2 means neither grid has been entered, so DeleteSelectedRow refuses until EnterRow sets 0 or
  // 1.
  fActiveGrid = 2;
  // -1 matches no row, so the first row move in each grid can be redirected.
  fRemembered[0] = fRemembered[1] = -1;
  // The grids show what a new workbook shows until the shell resets or loads.
  ResetPage();
}

void AdvancedPinRegisterPage::OnWindowDestroying() {
  fTriggerTips.reset();
  fConditionTips.reset();
}

// --- grid set-up and rows --------------------------------------------------------------

void AdvancedPinRegisterPage::ClearGrids(int rows) {
  Grid& trig = triggers();
  // Column keys are blanked first, so colOfKey finds none of the old signals.
  for (int c = 0; c < trig.cols(); ++c) trig.setColKey(c, "");
  trig.setRows(1);
  trig.setRows(rows);
  // Only the fixed columns and one click column remain; MakeClickColumn resets fSignalEnd to
  // TrigFirstSignal.
  trig.setCols(TrigFirstSignal + 1);
  MakeClickColumn(TrigFirstSignal);
  Grid& cond = conditions();
  cond.setRows(1);
  cond.setRows(rows);
  fHighestTrigger = 0;
  fHighestCondition = 0;
  // The condition list is emptied, and numbering restarts from COND1, skipping names used on other
  // pages.
  SetConditionList("");
  fNextCondition = 1;
  SetTriggerTips();
}

void AdvancedPinRegisterPage::SetUpGrids() {
  Grid& trig = triggers();
  trig.setFixedCols(0);
  trig.setFixedRows(1);
  for (int c = 0; c < TrigFirstSignal; ++c) {
    trig.setText(0, c, kTriggerColumns[c].title);
    trig.setColWidth(c, kTriggerColumns[c].width);
    trig.setColumnList(c, "");
    trig.setColAlignment(c, Align::Centre);
  }
  trig.setColumnType(TrigEnable, ColumnType::CheckBox);
  trig.setColumnList(TrigCondition, fConditionList);
  trig.setColumnList(TrigType, kTypeList);
  trig.setColumnList(TrigUnit, kTimeUnitList);
  trig.setColAlignment(TrigDelay, Align::Right);

  Grid& cond = conditions();
  cond.setCols(kConditionColumns);
  cond.setFixedCols(0);
  cond.setFixedRows(1);
  for (int c = 0; c < kConditionColumns; ++c) {
    cond.setText(0, c, kConditionTitles[c].title);
    cond.setColWidth(c, kConditionTitles[c].width);
    cond.setColumnList(c, "");
  }
  cond.setColumnList(CondKind, kKindList);
  cond.setColumnList(CondCompare, kCompareList);
  cond.setColumnList(CondUnit, kTimeUnitList);
  // A PC condition's value is a program label or a hexadecimal address.
  cond.setColumnListOpen(CondValue, true);
  cond.setColAlignment(CondValue, Align::Right);
  cond.setColAlignment(CondWait, Align::Right);
}

void AdvancedPinRegisterPage::MakeClickColumn(int col) {
  Grid& trig = triggers();
  // The grid grows to hold the column if needed. Signal columns lie in [TrigFirstSignal,
  // fSignalEnd).
  if (trig.cols() <= col) trig.setCols(col + 1);
  trig.setText(0, col, kAddSignalsTitle);
  trig.setColKey(col, "");
  trig.setColWidth(col, 900);
  // Its cells are buttons that open the signal picker.
  trig.setColumnList(col, "...");
  fSignalEnd = col;
}

// Turns the current click column into a signal column keyed by `name`, and makes the next column
// the click column.
void AdvancedPinRegisterPage::AddSignalColumn(const std::string& name) {
  Grid& trig = triggers();
  const int col = fSignalEnd;
  trig.setText(0, col, name);
  trig.setColKey(col, name);
  trig.setColumnList(col, "");
  trig.setColAlignment(col, Align::Right);
  MakeClickColumn(col + 1);
}

void AdvancedPinRegisterPage::AddRowsFor(Grid& grid, int row) {
  // The grid grows by 12 rows whenever fewer than 4 lie below `row`. With 3 rows, preparing row 1
  // (3 < 5) grows it to 15.
  if (grid.rows() < row + 4) grid.setRows(grid.rows() + 12);
}

void AdvancedPinRegisterPage::SetConditionList(const std::string& list) {
  // SetConditionList stores the list and shows it. AppendCondition only stores, so its caller
  // shows the list afterwards.
  fConditionList = list;
  ShowConditionList();
}

void AdvancedPinRegisterPage::ShowConditionList() {
  // Before the window exists the list is only stored; SetUpGrids installs it later.
  if (window()) triggers().setColumnList(TrigCondition, fConditionList);
}

void AdvancedPinRegisterPage::AppendCondition(const std::string& name) {
  if (!fConditionList.empty()) fConditionList += '|';
  fConditionList += name;
}

void AdvancedPinRegisterPage::PrepareTriggerRow(int row) {
  Grid& trig = triggers();
  AddRowsFor(trig, row);
  // Reaching a new highest trigger row re-shows the condition list in the grid.
  if (row > fHighestTrigger) {
    fHighestTrigger = row;
    ShowConditionList();
  }
  // A prepared trigger row starts enabled.
  trig.setChecked(row, TrigEnable, true);
}

void AdvancedPinRegisterPage::PrepareConditionRow(int row) {
  Grid& cond = conditions();
  AddRowsFor(cond, row);
  // Each row gets its name once, and the name is added to the trigger grid's list.
  if (cond.text(row, CondName).empty()) {
    const std::string name = MakeConditionName();
    cond.setText(row, CondName, name);
    AppendCondition(name);
    ShowConditionList();
  }
  if (row > fHighestCondition) {
    fHighestCondition = row;
    // A new highest row gets kind Any, unless the kind column is the current column.
    if (cond.currentCol() != CondKind) {
      cond.setText(row, CondKind, "Any");
      cond.setRowData(row, KindAny);
    }
  }
  PaintNameColumn(row);
}

void AdvancedPinRegisterPage::PaintNameColumn(int fromRow) {
  Grid& cond = conditions();
  // The names are made by the page, not typed.
  for (int r = fromRow; r < cond.rows(); ++r)
    cond.setCellBackground(r, CondName, CellBackground::Second);
}

std::string AdvancedPinRegisterPage::MakeConditionName() {
  std::string name;
  do {
    // Skipped numbers are used up too. With COND1 used on another page, the first name here is
    // COND2 and fNextCondition ends at 3.
    name = "COND" + std::to_string(fNextCondition++);
  } while (shell().IsLabelUsedElsewhere(name, kIndex));
  return name;
}

void AdvancedPinRegisterPage::NoteConditionName(const std::string& name) {
  const size_t at = name.find("COND");
  if (at == std::string::npos) return;
  // The number after the name's first four characters.
  const long number = name.size() > 4 ? std::strtol(name.c_str() + 4, nullptr, 10) : 0;
  // Keeps new names above any name loaded: "COND7" raises fNextCondition to 8. A name with no
  // digits after its fourth character reads as 0 and changes nothing.
  if (fNextCondition <= number) fNextCondition = static_cast<int>(number) + 1;
}

std::string AdvancedPinRegisterPage::MakeProcessName(const std::string& name) const {
  // The first use of a name returns it as is, and later uses add a count: "A", "A_2", "A_3". The
  // counts persist in a mutable map across calls.
  const int uses = ++fProcessCounts[name];
  return uses == 1 ? name : name + "_" + std::to_string(uses);
}

bool AdvancedPinRegisterPage::IsUsedConditionRow(int row) const {
  const Grid& cond = conditions();
  // A row counts as used when its kind is Any or when it has a value or a wait, so a fresh
  // prepared row (kind Any) is used.
  return cond.text(row, CondKind) == "Any" || !cond.text(row, CondValue).empty() ||
         !cond.text(row, CondWait).empty();
}

int AdvancedPinRegisterPage::LastUsedConditionRow() const {
  for (int r = conditions().rows() - 1; r > 0; --r)
    if (IsUsedConditionRow(r)) return r;
  return 0;  // the title row counts as used
}

int AdvancedPinRegisterPage::LastTriggerRow() const {
  const Grid& trig = triggers();
  for (int r = trig.rows() - 1; r > 0; --r)
    if (!trig.text(r, TrigCondition).empty()) return r;
  return 0;
}

int AdvancedPinRegisterPage::ConditionKindOf(int row) const {
  // The row data holds the kind's list index, set when a kind is chosen or KindAny is given to a
  // new row.
  return static_cast<int>(conditions().rowData(row));
}

void AdvancedPinRegisterPage::EnsurePreparedRows() {
  // Each grid gets at least one prepared row.
  if (LastTriggerRow() == 0) PrepareTriggerRow(1);
  if (LastUsedConditionRow() == 0) PrepareConditionRow(1);
}

// --- page operations -----------------------------------------------------------------------

void AdvancedPinRegisterPage::ResetPage() {
  if (!fEnabled || !window()) return;
  // The rows that the set-up would cut to 3 are new and empty already.
  ClearGrids(3);
  SetUpGrids();
  EnsurePreparedRows();
}

bool AdvancedPinRegisterPage::IsModified() const {
  if (!fEnabled || !window()) return false;
  // A reset page holds one prepared condition row at row 1. So the page has content when any
  // trigger names a condition or a condition row from 2 on is used.
  return LastTriggerRow() > 0 || LastUsedConditionRow() >= 2;
}

void AdvancedPinRegisterPage::HideCellTip() {
  if (fTriggerTips) fTriggerTips->HideTip();
  if (fConditionTips) fConditionTips->HideTip();
}

void AdvancedPinRegisterPage::OnFormEvent(FormEvent& e) {
  if (e.kind != FormEventKind::Timer || !fTriggerTips || !fConditionTips) return;
  // Each grid's tips show only while the pointer is over one of its columns.
  if (triggers().mouseCol() != -1) fTriggerTips->Enable();
  else fTriggerTips->Disable();
  if (conditions().mouseCol() != -1) fConditionTips->Enable();
  else fConditionTips->Disable();
  // Both helpers see every timer id.
  fTriggerTips->OnTimer(e.timerId);
  fConditionTips->OnTimer(e.timerId);
}

void AdvancedPinRegisterPage::SetTriggerTips() {
  if (!fTriggerTips) return;
  std::string tips = kTriggerColumnTips;
  for (int c = TrigFirstSignal; c < fSignalEnd; ++c) {
    bool known = false;
    const bool binary = IsBinarySignal(shell().signals(), triggers().text(0, c), &known);
    if (known) tips += binary ? "binary|" : "hex|";
  }
  fTriggerTips->SetColumnTips(tips);
}

void AdvancedPinRegisterPage::MouseOnTriggers(GridEvent& e) {
  Grid& trig = triggers();
  // Clicks and pointer styling act on the title cells of signal and click columns.
  const bool title = e.row == 0 && e.col >= TrigFirstSignal;
  if (e.kind == GridEventKind::MouseMove) {
    if (e.col >= 0 && fTriggerTips) {
      fTriggerTips->Enable();
      RelayGridMouse(*fTriggerTips, *window(), IdTriggerGrid, e);
    }
    trig.setPointerStyle(title ? 1 : 0);
    return;
  }
  if (fTriggerTips) {
    RelayGridMouse(*fTriggerTips, *window(), IdTriggerGrid, e);
    fTriggerTips->Disable();
  }
  trig.setPointerStyle(0);
  // A click on such a title opens the signal picker.
  if (title) PickSignals();
}

void AdvancedPinRegisterPage::MouseOnConditions(GridEvent& e) {
  if (!fConditionTips) return;
  if (e.kind == GridEventKind::MouseMove) {
    if (e.col < 0) return;
    // The value column's tip follows the row's kind and signal.
    std::string tip = "EMPTY_TIP|";
    if (e.row > 0 && e.col == CondValue) {
      const std::string kind = conditions().text(e.row, CondKind);
      uint32_t type = 0, width = 0;
      if (kind == "Bit" || kind == "Pin") {
        tip = "binary|";
      } else if (kind == "SFR" &&
                 shell().signals().GetSfrFieldType(conditions().text(e.row, CondSignal), type, width)) {
        // Types 7, 100 and 101 get the binary tip, and 102, 120 and 121 get the hex tip. Any other
        // type keeps the empty tip.
        if (type == 7 || type == 100 || type == 101) tip = "binary|";
        else if (type == 102 || type == 120 || type == 121) tip = "hex|";
      }
    }
    fConditionTips->SetColumnTip(tip, CondValue);
    fConditionTips->Enable();
    RelayGridMouse(*fConditionTips, *window(), IdConditionsGrid, e);
    return;
  }
  RelayGridMouse(*fConditionTips, *window(), IdConditionsGrid, e);
  fConditionTips->Disable();
}

bool AdvancedPinRegisterPage::DeleteSelectedRow() {
  if (!fEnabled || !window() || fActiveGrid > 1) return false;
  Grid& grid = fActiveGrid == 0 ? triggers() : conditions();
  const int row = grid.currentRow();
  // A title row or an out-of-range row counts as handled (true), and nothing is deleted.
  if (row <= 0 || row >= grid.rows()) return true;
  if (fActiveGrid == 1) {
    // The last prepared condition row is never deleted.
    if (fHighestCondition <= 1) return true;
    const std::string name = grid.text(row, CondName);
    if (!name.empty()) {
      // Exactly that entry, with one of the "|" beside it.
      const std::string wrapped = "|" + fConditionList + "|";
      const size_t at = wrapped.find("|" + name + "|");
      if (at != std::string::npos) {
        // Take the list "COND1|COND2|COND3", wrapped as "|COND1|COND2|COND3|". Removing COND2
        // leaves "|COND1" + "|COND3|", and GridListOf turns that into "COND1|COND3".
        std::string rest = wrapped.substr(0, at) + wrapped.substr(at + name.size() + 1);
        SetConditionList(GridListOf(rest));
      }
      Grid& trig = triggers();
      // Triggers that named the deleted condition are left with no condition.
      for (int r = 1; r < trig.rows(); ++r)
        if (trig.text(r, TrigCondition) == name) trig.setText(r, TrigCondition, "");
    }
    // Rows below the highest were never prepared; taking one out leaves the count.
    if (row <= fHighestCondition) --fHighestCondition;
  } else if (row <= fHighestTrigger) {
    --fHighestTrigger;
  }
  grid.removeRow(row);
  // An empty row goes in at the end, so the row count stays the same.
  grid.insertRow("", grid.rows());
  return true;
}

void AdvancedPinRegisterPage::CollectSharedLabels(std::set<std::string>& labels) const {
  if (!fEnabled || !window()) return;
  const Grid& cond = conditions();
  const int last = LastUsedConditionRow();
  for (int r = 1; r <= last; ++r) {
    const std::string value = cond.text(r, CondValue);
    // Only PC conditions whose value is a known program label give shared labels.
    if (cond.text(r, CondSignal) == kPc && shell().signals().IsProgramLabel(value))
      labels.insert(value);
  }
}

void AdvancedPinRegisterPage::RefreshSymbolLists() {
  if (!fEnabled || !window()) return;
  Grid& cond = conditions();
  const int last = LastUsedConditionRow();
  // Only rows up to the last used condition row are checked.
  for (int r = 1; r <= last; ++r) {
    if (cond.text(r, CondSignal) != kPc) continue;
    const std::string value = cond.text(r, CondValue);
    if (shell().signals().IsProgramLabel(value)) continue;
    // An address the user gave stays; only a label that is gone becomes 0.
    if (!value.empty() && value.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
      continue;
    cond.setText(r, CondValue, "0");
  }
}

// --- events ----------------------------------------------------------------------------------

void AdvancedPinRegisterPage::EnterRow(int gridIndex, GridEvent& e) {
  Grid& grid = gridIndex == 0 ? triggers() : conditions();
  // Entering one grid moves the other grid's selection to its title cell, and the entered grid
  // becomes the one DeleteSelectedRow acts on.
  if (fActiveGrid == 1 - gridIndex) (gridIndex == 0 ? conditions() : triggers()).select(0, 0);
  fActiveGrid = gridIndex;
  const int n = e.newRow, c = e.newCol;
  // No redirect happens when the row stays the same or the target row has text in column 1. Nor
  // does one happen for the row the last redirect chose, so a second move there goes through.
  if (n == e.row || !grid.text(n, 1).empty() || n == fRemembered[gridIndex]) return;
  // Rows are entered in order: the move goes to the last row in use first.
  int last = 0;
  for (int r = grid.rows() - 1; r >= 0; --r)
    if (!grid.text(r, 1).empty()) {
      last = r;
      break;
    }
  // R is the row after the last one with text in column 1. The move is cancelled and replaced by a
  // select of row R-1. For conditions, R is chosen instead when the cell left of the target column
  // in R has text. With rows 1–2 used, a click on row 6 goes to row 2.
  const int R = last + 1;
  fRemembered[gridIndex] = R;
  e.cancel = true;
  int target = R - 1;
  if (gridIndex == 1 && R < grid.rows() && c > 0 && !grid.text(R, c - 1).empty()) target = R;
  // The target is kept inside the grid.
  if (target >= grid.rows()) target = grid.rows() - 1;
  grid.select(target, c);
}

void AdvancedPinRegisterPage::OnTriggerEvent(GridEvent& e) {
  Grid& trig = triggers();
  switch (e.kind) {
    case GridEventKind::BeforeRowColChange:
      EnterRow(0, e);
      break;
    case GridEventKind::BeforeEdit:
      BeforeTriggerEdit(e);
      break;
    case GridEventKind::StartEdit:
      // Editing an empty delay or signal cell starts from "0".
      if (e.row > 0 && (e.col == TrigDelay || e.col > TrigUnit) &&
          trig.text(e.row, e.col).empty())
        trig.setText(e.row, e.col, "0");
      break;
    case GridEventKind::AfterEdit:
      AfterTriggerEdit(e.row, e.col);
      break;
    case GridEventKind::ListChosen:
      // Choosing a unit reformats the delay as h:m:s or as a decimal number.
      if (e.col == TrigUnit) SetDelayText(trig, e.row, TrigDelay, trig.listIndex() == kHmsIndex, false);
      break;
    case GridEventKind::CellButtonClick:
      if (e.col == fSignalEnd) PickSignals();
      break;
    case GridEventKind::MouseDown:
    case GridEventKind::MouseMove:
      MouseOnTriggers(e);
      break;
    default:
      break;
  }
}

void AdvancedPinRegisterPage::BeforeTriggerEdit(GridEvent& e) {
  Grid& trig = triggers();
  // One-time triggers take no delay or unit, the click column is never typed in, and the condition
  // list is refreshed before its dropdown opens.
  if ((e.col == TrigDelay || e.col == TrigUnit) && trig.text(e.row, TrigType) == "1x") {
    e.cancel = true;
  } else if (e.col == fSignalEnd) {
    e.cancel = true;
  } else if (e.col == TrigCondition) {
    trig.setColumnList(TrigCondition, fConditionList);
  }
}

// The delay or wait amount in `col` as its unit wants it: h:m:s text or a
// decimal number; a wait is at least 1, a delay at least 0.
void AdvancedPinRegisterPage::SetDelayText(Grid& grid, int row, int col, bool hms, bool atLeastOne) {
  std::string text = grid.text(row, col);
  NormalizeAmount(shell().signals(), text, hms, atLeastOne);
  grid.setText(row, col, text);
}

void AdvancedPinRegisterPage::AfterTriggerEdit(int row, int col) {
  Grid& trig = triggers();
  if (col == TrigCondition) PrepareTriggerRow(row);
  // A signal cell is rewritten only when NormalizeSfrValue reports that the value was not exact.
  if (row > 0 && col >= TrigFirstSignal && col < fSignalEnd) {
    const std::string name = trig.text(0, col);
    std::string value = trig.text(row, col);
    if (!name.empty() && !shell().signals().NormalizeSfrValue(name, value))
      trig.setText(row, col, value);
  }
  if (col == TrigType) {
    const std::string type = trig.text(row, TrigType);
    // A one-time trigger clears and greys its delay and unit. An empty type clears them. Any other
    // type fills a missing delay with "0" and a missing unit with "cyc".
    if (type == "1x") {
      trig.setText(row, TrigDelay, "");
      trig.setText(row, TrigUnit, "");
      trig.setCellBackground(row, TrigDelay, CellBackground::Second);
      trig.setCellBackground(row, TrigUnit, CellBackground::Second);
    } else {
      trig.setCellBackground(row, TrigDelay, CellBackground::Normal);
      trig.setCellBackground(row, TrigUnit, CellBackground::Normal);
      if (type.empty()) {
        trig.setText(row, TrigDelay, "");
        trig.setText(row, TrigUnit, "");
      } else {
        if (trig.text(row, TrigDelay).empty()) trig.setText(row, TrigDelay, "0");
        if (trig.text(row, TrigUnit).empty()) trig.setText(row, TrigUnit, "cyc");
      }
    }
  }
  if (col == TrigDelay) {
    // A colon in the delay switches the unit to h:m:s before the delay is formatted.
    if (Contains(trig.text(row, TrigDelay), ':')) trig.setText(row, TrigUnit, kHms);
    SetDelayText(trig, row, TrigDelay, trig.text(row, TrigUnit) == kHms, false);
  }
}

void AdvancedPinRegisterPage::OnConditionsEvent(GridEvent& e) {
  Grid& cond = conditions();
  switch (e.kind) {
    case GridEventKind::BeforeRowColChange:
      EnterRow(1, e);
      break;
    case GridEventKind::BeforeEdit:
      BeforeConditionEdit(e);
      break;
    case GridEventKind::StartEdit:
      if (e.row > 0 && e.col == CondValue && cond.text(e.row, e.col).empty())
        cond.setText(e.row, e.col, "0");
      break;
    case GridEventKind::ListChosen:
      ConditionChosen(e.row, e.col);
      break;
    case GridEventKind::AfterEdit:
      AfterConditionEdit(e.row, e.col);
      break;
    case GridEventKind::MouseDown:
    case GridEventKind::MouseMove:
      MouseOnConditions(e);
      break;
    default:
      break;
  }
}

void AdvancedPinRegisterPage::BeforeConditionEdit(GridEvent& e) {
  Grid& cond = conditions();
  const int r = e.row;
  const bool noKind = cond.text(r, CondKind).empty();
  const int kind = ConditionKindOf(r);
  switch (e.col) {
    case CondName:
      e.cancel = true;
      break;
    case CondSignal: {
      // The signal list comes from the slot of the row's kind. Without a kind, or with a kind
      // outside Sfr..Pin, the list is empty, so the cell is cleared and the edit refused.
      const std::string list =
          noKind || kind < KindSfr || kind > KindPin ? std::string()
                                                     : shell().signals().slot(kConditionSlot + kind).list;
      if (list.empty()) {
        cond.setText(r, CondSignal, "");
        e.cancel = true;
      } else {
        cond.setEditList(list);
      }
      break;
    }
    case CondCompare:
      // PC compares only with "=". A row with kind Any or no kind takes no comparison, and its
      // value is cleared.
      if (cond.text(r, CondSignal) == kPc) {
        cond.setText(r, CondCompare, "=");
        e.cancel = true;
      } else if (noKind || kind == KindAny) {
        cond.setText(r, CondValue, "");
        e.cancel = true;
      }
      break;
    case CondValue:
      if (noKind || kind == KindAny) {
        cond.setText(r, CondValue, "");
        e.cancel = true;
      } else if (cond.text(r, CondSignal) == kPc) {
        // A PC value offers the program labels as an open list, so an address can still be typed.
        cond.setEditList(GridListOf(shell().signals().programLabels()));
      }
      break;
    default:
      break;
  }
}

void AdvancedPinRegisterPage::ConditionChosen(int row, int col) {
  Grid& cond = conditions();
  if (col == CondKind) {
    int kind = cond.listIndex();
    // When no item is chosen, the row counts as Any.
    if (kind < 0) kind = KindAny;
    cond.setRowData(row, kind);
    if (kind == KindAny) {
      cond.setText(row, CondSignal, "");
      cond.setText(row, CondCompare, "");
      cond.setText(row, CondValue, "");
    } else {
      // A new kind takes its first signal, with "=" and a zero value in that signal's form.
      const std::string signal = shell().signals().slot(kConditionSlot + kind).first;
      std::string value = "0";
      shell().signals().NormalizeSfrValue(signal, value);
      cond.setText(row, CondSignal, signal);
      cond.setText(row, CondCompare, "=");
      cond.setText(row, CondValue, value);
    }
  } else if (col == CondUnit) {
    SetDelayText(cond, row, CondWait, cond.listIndex() == kHmsIndex, true);
  }
}

void AdvancedPinRegisterPage::AfterConditionEdit(int row, int col) {
  Grid& cond = conditions();
  if (col == CondWait) {
    if (Contains(cond.text(row, CondWait), ':')) cond.setText(row, CondUnit, kHms);
    SetDelayText(cond, row, CondWait, cond.text(row, CondUnit) == kHms, true);
    // A wait needs its unit: the list's first, as a new re-arm delay gets it.
    if (!cond.text(row, CondWait).empty() && cond.text(row, CondUnit).empty()) cond.setText(row, CondUnit, "cyc");
  }
  const std::string signal = cond.text(row, CondSignal);
  // A PC signal forces "=".
  if (col == CondSignal && signal == kPc) cond.setText(row, CondCompare, "=");
  if (row > 0 && (col == CondKind || col == CondSignal || col == CondValue)) {
    std::string value = cond.text(row, CondValue);
    // Values of other signals are normalized and rewritten only when not exact. PC values are
    // always clamped as data addresses.
    if (signal != kPc) {
      if (!shell().signals().NormalizeSfrValue(signal, value)) cond.setText(row, CondValue, value);
    } else {
      shell().signals().ClampDataAddress(value);
      cond.setText(row, CondValue, value);
    }
  }
  // Every edit prepares its row, so a row that has none gets its name here.
  PrepareConditionRow(row);
}

// --- signal columns ----------------------------------------------------------------------------

void AdvancedPinRegisterPage::PickSignals() {
  Grid& trig = triggers();
  std::vector<PickedSignal> signals;
  // The current signals go to the picker in column order. The picker may reorder, add or drop
  // them.
  for (int c = TrigFirstSignal; c < fSignalEnd; ++c) signals.push_back({trig.text(0, c), 0, 0});
  if (shell().signals().ShowSignalPicker(signals, stimCtrl()) != BoxAnswer::Ok) return;
  const int count = static_cast<int>(signals.size());
  for (int k = 0; k < count; ++k) {
    const std::string& name = signals[static_cast<size_t>(k)].name;
    int col = trig.colOfKey(name);
    if (col < TrigFirstSignal) {
      // The click column takes the new signal; the next one stands behind it.
      col = fSignalEnd;
      if (trig.cols() <= col + 1) trig.setCols(col + 2);
      trig.setText(0, col, name);
      trig.setColKey(col, name);
      trig.setColumnList(col, "");
      trig.setColAlignment(col, Align::Right);
      fSignalEnd = col + 1;
    }
    // Moving each chosen signal to position k in turn puts the columns in the picker's order and
    // pushes unchosen ones past `count`.
    if (col != TrigFirstSignal + k) trig.moveColumn(col, TrigFirstSignal + k);
  }
  // Signals no longer chosen go with their values; a new click column follows.
  trig.setCols(TrigFirstSignal + count);
  MakeClickColumn(TrigFirstSignal + count);
  // The tips are rebuilt for the new signal columns.
  SetTriggerTips();
}

}  // namespace quillet
