/*
 * Edits and emits timed pin and register actions. Column 0 of the table holds times in the unit of
 * the one-cell unit grid, and each following column holds one signal's values. The last column is
 * an add column of buttons that open the signal picker. Rows 0 and 1 hold each signal's name,
 * which is also its column key, and its radix. WriteScl makes one SCL process per row with a time,
 * the section methods save and load the table, and most page operations stop early until
 * OnWindowCreated sets fInitialised.
 */
#include "stimulus/workbook/pages/PinRegisterActionsPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Text.h"
#include "stimulus/shared/Scl.h"
#include "stimulus/shared/TextLines.h"
#include "stimulus/shared/TimeText.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/pages/PageTips.h"
#include "stimulus/workbook/pages/SignalLiteral.h"

namespace quillet {

using namespace platform::ui;

namespace {

// Written in place of the interval when repeating is off; LoadSection reads it back to turn
// repeating off.
constexpr const char* kNoRepeat = "No Repeat";
// Column tip segments, one per table column, joined end to end: with a binary then a hex signal
// the tips read "decimal|binary|hex|".
constexpr const char* kTimeTip = "decimal|";
constexpr const char* kBinaryTip = "binary|";
constexpr const char* kHexTip = "hex|";
// The unit for which times take the h:m:s paths of NormalizeAmount and ParseTimeText.
constexpr const char* kHms = "h:m:s";

// Decimal count of a time; strtoull stops at the first non-digit, so "12.5" gives 12 and text
// without leading digits gives 0.
uint64_t ReadCount(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

}  // namespace

PinRegisterActionsPage::PinRegisterActionsPage(WorkbookShell& shell)
    : WorkbookPage(shell, &Dialog) {}

FormSpec PinRegisterActionsPage::Dialog() {
  FormSpec decl{.title = "Pin / Register Actions", .width = 360, .height = 180, .style = 0};
  decl.controls = {
      {.id = IdUnitGrid, .kind = ControlKind::Grid, .rect = {7, 7, 79, 13}},
      {.id = IdRepeatCheck, .kind = ControlKind::CheckBox, .text = "Repeat after",
       .rect = {100, 8, 54, 10}},
      {.id = IdRepeatEdit, .kind = ControlKind::Edit, .text = "1", .rect = {156, 7, 36, 12},
       .style = StyleDisabled | StyleBorder},
      {.kind = ControlKind::StaticText, .text = "(decimal)", .rect = {196, 9, 40, 8}},
      {.id = IdActionTable, .kind = ControlKind::Grid, .rect = {7, 24, 346, 149}},
  };
  decl.initialFocus = IdActionTable;
  return decl;
}

Grid& PinRegisterActionsPage::table() const { return window()->grid(IdActionTable); }
Grid& PinRegisterActionsPage::unitGrid() const { return window()->grid(IdUnitGrid); }

// --- the window ---------------------------------------------------------------------

void PinRegisterActionsPage::OnWindowCreated() {
  Form& form = *window();
  form.setText(IdRepeatEdit, "1");
  form.setEnabled(IdRepeatEdit, false);
  form.setChecked(IdRepeatCheck, false);
  fRepeat = false;
  fUnit.clear();
  form.setFocus(IdActionTable);
  table().setHandler([this](GridEvent& e) { OnTableEvent(e); });
  unitGrid().setHandler([this](GridEvent& e) { OnUnitEvent(e); });
  form.setHandler([this](FormEvent& e) { OnFormEvent(e); });
  SetUpLayout();
  fInitialised = true;
  fTips = std::make_unique<GridTipHelper>();
  fTips->Attach(form);
  fTips->Enable();
  // Called after fTips exists, since it hands the column tips only to a helper that is already
  // made.
  RebuildColumnTips();
  MinimumRows(1);
}

void PinRegisterActionsPage::SetUpLayout() {
  // SetUpLayout resets the unit cell to "cyc" and fUnit with it; NormalizeTime and the repeat
  // interval read fUnit, not the cell.
  Grid& units = unitGrid();
  units.setFixedRows(0);
  units.setRows(1);
  units.setCols(2);
  units.setFixedCols(1);
  units.setText(0, 0, "Time Units");
  units.setColumnList(1, kTimeUnitList);
  units.setText(0, 1, "cyc");
  units.setColWidth(1, 760);
  fUnit = "cyc";

  // The table keeps its rows but is cut to two columns, the time and a fresh add column at 1,
  // which drops any signal columns.
  Grid& grid = table();
  if (grid.rows() < 2) grid.setRows(2);
  grid.setFixedRows(2);
  grid.setFixedCols(0);
  grid.setCols(2);
  grid.setText(0, 0, "Time");
  grid.setText(1, 0, "(dec)");
  grid.setColWidth(0, 700);
  grid.setColAlignment(0, Align::Right);
  MakeAddColumn(1);
}

void PinRegisterActionsPage::MakeAddColumn(int col) {
  Grid& grid = table();
  grid.setText(0, col, kAddSignalsTitle);
  grid.setText(1, col, "");
  grid.setColKey(col, "");
  grid.setColWidth(col, 900);
  // The add column's cells are buttons that open the signal picker.
  grid.setColumnList(col, "...");
  fAddCol = col;
}

void PinRegisterActionsPage::MakeSignalColumn(int col, const std::string& name, bool binary) {
  Grid& grid = table();
  grid.setText(0, col, name);
  // The key is the signal's name, so PickSignals finds an existing column through colOfKey.
  grid.setColKey(col, name);
  grid.setText(1, col, binary ? "(bin)" : "(hex)");
  grid.setColumnList(col, "");
  grid.setColAlignment(col, Align::Right);
}

void PinRegisterActionsPage::RebuildColumnTips() {
  fColumnTips = kTimeTip;
  for (int c = 1; c < fAddCol; ++c)
    fColumnTips += IsBinarySignal(shell().signals(), table().text(0, c)) ? kBinaryTip : kHexTip;
  if (fTips) fTips->SetColumnTips(fColumnTips);
}

void PinRegisterActionsPage::MinimumRows(int n) {
  Grid& grid = table();
  // Keeps at least four rows beyond row n, growing by twelve at a time: with 14 rows, n = 11 needs
  // 15, so the grid grows to 26.
  if (grid.rows() < n + 4) grid.setRows(grid.rows() + 12);
}

int PinRegisterActionsPage::UsedRows() const {
  const Grid& grid = table();
  // One past the last row with a time in column 0; the "(dec)" header keeps it at least 2, e.g.
  // times in rows 2 and 5 give 6.
  for (int r = grid.rows() - 1; r >= 0; --r)
    if (!grid.text(r, 0).empty()) return r + 1;
  return 1;
}

// --- events --------------------------------------------------------------------------

void PinRegisterActionsPage::OnTableEvent(GridEvent& e) {
  Grid& grid = table();
  switch (e.kind) {
    // Add-column cells are never edited as text; other cells get no drop-down list.
    case GridEventKind::BeforeEdit:
      if (e.col == fAddCol) e.cancel = true;
      else grid.setEditList("");
      break;
    case GridEventKind::StartEdit:
      if (e.row >= 1 && grid.text(e.row, e.col).empty()) grid.setText(e.row, e.col, "0");
      break;
    case GridEventKind::AfterEdit:
      AfterTableEdit(e.row, e.col);
      break;
    case GridEventKind::CellButtonClick:
      if (e.col == fAddCol) PickSignals();
      break;
    // A click hides the tips; a click on either header row of any column past the time column
    // opens the picker.
    case GridEventKind::MouseDown:
      if (fTips) {
        RelayGridMouse(*fTips, *window(), IdActionTable, e);
        fTips->Disable();
      }
      grid.setPointerStyle(0);
      if (e.row >= 0 && e.row <= 1 && e.col > 0) PickSignals();
      break;
    case GridEventKind::MouseMove:
      if (fTips && e.col >= 0) {
        fTips->Enable();
        RelayGridMouse(*fTips, *window(), IdActionTable, e);
      }
      grid.setPointerStyle(e.row >= 0 && e.row <= 1 && e.col > 0 ? 1 : 0);
      break;
    default:
      break;
  }
}

void PinRegisterActionsPage::AfterTableEdit(int row, int col) {
  MinimumRows(row);
  Grid& grid = table();
  if (col == 0) {
    std::string text = grid.text(row, 0);
    NormalizeTime(text);
    grid.setText(row, 0, text);
    return;
  }
  // Row 0 holds signal names, which are not values to normalize; the add column and unnamed
  // columns carry no signal.
  if (row == 0) return;
  const std::string name = grid.text(0, col);
  if (name.empty() || col == fAddCol) return;
  std::string value = grid.text(row, col);
  if (!shell().signals().NormalizeSfrValue(name, value)) grid.setText(row, col, value);
}

void PinRegisterActionsPage::NormalizeTime(std::string& text) const {
  NormalizeAmount(shell().signals(), text, fUnit == kHms, false);
}

void PinRegisterActionsPage::OnUnitEvent(GridEvent& e) {
  Grid& units = unitGrid();
  // Every time of the table is in this unit: the cell is never left without one.
  if (e.kind == GridEventKind::ValidateEdit &&
      units.editText().find_first_not_of(" \t") == std::string::npos) {
    e.cancel = true;
  } else if (e.kind == GridEventKind::AfterEdit && e.row == 0) {
    // A typed unit only updates fUnit; existing times are renormalized only when a unit is chosen
    // from the list.
    fUnit = units.text(0, 1);
  } else if (e.kind == GridEventKind::ListChosen) {
    // The chosen entry's key, not its shown text, names the unit; an empty key changes nothing.
    const std::string key = units.listKey(units.listIndex());
    if (!key.empty()) ChangeUnit(key);
  }
}

void PinRegisterActionsPage::ChangeUnit(const std::string& unit) {
  fUnit = unit;
  Grid& grid = table();
  const int used = UsedRows();
  // Every time is renormalized for the new unit, then the repeat interval too, so table and
  // interval share one unit.
  for (int r = kFirstDataRow; r < used; ++r) {
    std::string text = grid.text(r, 0);
    // A row without a time stays without one: it defines no action.
    if (text.empty()) continue;
    NormalizeTime(text);
    grid.setText(r, 0, text);
  }
  NormalizeRepeatInterval();
}

void PinRegisterActionsPage::NormalizeRepeatInterval() {
  std::string text = window()->text(IdRepeatEdit);
  NormalizeAmount(shell().signals(), text, fUnit == kHms, true);
  window()->setText(IdRepeatEdit, text);
}

void PinRegisterActionsPage::SetRepeat(bool on) {
  fRepeat = on;
  window()->setChecked(IdRepeatCheck, on);
  window()->setEnabled(IdRepeatEdit, on);
}

void PinRegisterActionsPage::OnFormEvent(FormEvent& e) {
  if (e.kind == FormEventKind::Clicked && e.id == IdRepeatCheck) {
    SetRepeat(window()->isChecked(IdRepeatCheck));
  } else if (e.kind == FormEventKind::LostFocus && e.id == IdRepeatEdit) {
    NormalizeRepeatInterval();
  } else if (e.kind == FormEventKind::Timer && fTips) {
    // Tips show only while the pointer is over a column of the table.
    if (table().mouseCol() != -1) fTips->Enable();
    else fTips->Disable();
    fTips->OnTimer(e.timerId);
  }
}

// --- signal columns ------------------------------------------------------------------

void PinRegisterActionsPage::PickSignals() {
  // The picker starts from the current signal columns in order, each with class 1 when binary and
  // 0 otherwise.
  Grid& grid = table();
  std::vector<PickedSignal> signals;
  for (int c = 1; c < fAddCol; ++c) {
    const std::string name = grid.text(0, c);
    if (name.empty() || name == kAddSignalsTitle) continue;
    signals.push_back({name, IsBinarySignal(shell().signals(), name) ? 1 : 0, 0});
  }
  if (shell().signals().ShowSignalPicker(signals, stimCtrl()) != BoxAnswer::Ok) return;
  const int k = static_cast<int>(signals.size());
  // Each picked signal p (counted from 1) ends in column p: an existing column is moved there, and
  // a new one first takes the add column's place.
  for (int p = 1; p <= k; ++p) {
    const PickedSignal& s = signals[static_cast<size_t>(p - 1)];
    int col = grid.colOfKey(s.name);
    if (col < 1 || col >= fAddCol) {
      // The add column becomes the signal's; a new add column follows it.
      col = fAddCol;
      MakeSignalColumn(col, s.name, s.signalClass != 0);
      grid.setCols(grid.cols() + 1);
      MakeAddColumn(grid.cols() - 1);
    }
    if (col != p) grid.moveColumn(col, p);
  }
  // Columns of signals no longer chosen go with their values.
  grid.moveColumn(grid.cols() - 1, k + 1);
  // Columns 0 to k+1 stay (the time, k signals and the add column); anything past them is cut.
  grid.setCols(k + 2);
  fAddCol = k + 1;
  RebuildColumnTips();
}

// --- page operations -------------------------------------------------------------------

bool PinRegisterActionsPage::DeleteSelectedRow() {
  if (!fInitialised || !window()) return false;
  Grid& grid = table();
  const int row = grid.currentRow();
  if (row < kFirstDataRow || row >= grid.rows()) return false;
  grid.removeRow(row);
  grid.insertRow("", grid.rows());
  return true;
}

void PinRegisterActionsPage::HideCellTip() {
  if (fTips) fTips->Disable();
}

// Only times count: a row whose column 0 is empty is no change, whatever its value cells hold.
bool PinRegisterActionsPage::IsModified() const {
  return fInitialised && window() && UsedRows() > kFirstDataRow;
}

void PinRegisterActionsPage::ResetPage() {
  if (!fInitialised || !window()) return;
  Grid& grid = table();
  for (int c = 0; c < grid.cols(); ++c) grid.setColumnList(c, "");
  grid.setRows(kFirstDataRow);
  SetUpLayout();
  // A new workbook does not repeat, whatever the last one did.
  window()->setText(IdRepeatEdit, "1");
  SetRepeat(false);
  RebuildColumnTips();
  MinimumRows(2);
}

bool PinRegisterActionsPage::WriteScl(platform::TextWriter& out, int level) {
  if (!fInitialised || !window()) return false;
  const Grid& grid = table();
  // Unit names are lower-cased; "cyc" becomes SCL's cycle unit, and h:m:s times are written in
  // seconds after ParseTimeText rewrites each.
  std::string unit = platform::lowerCase(unitGrid().text(0, 1));
  if (unit == "cyc") unit = std::string(scl::kUnitCycles);
  const bool hms = unit == kHms;
  if (hms) unit = std::string(scl::kUnitSeconds);

  struct Action {
    int row;
    std::string time;
  };
  std::vector<Action> actions;
  uint64_t maxTime = 0;
  const int used = UsedRows();
  // Rows without a time define no action; maxTime is the largest time as a decimal count, used by
  // the repeat wait.
  for (int r = kFirstDataRow; r < used; ++r) {
    std::string time = Trim(grid.text(r, 0));
    if (time.empty()) continue;
    if (hms) ParseTimeText(time);
    maxTime = std::max(maxTime, ReadCount(time));
    actions.push_back({r, time});
  }

  std::string interval;
  if (fRepeat) {
    interval = Trim(window()->text(IdRepeatEdit));
    if (interval.empty()) interval = "1";
    if (hms) ParseTimeText(interval);
    else SignalServices::IsDecimalText(interval);
  }

  SignalServices& signals = shell().signals();
  // One process per action row: wait the row's time, report it, assign each signal that has a
  // value, then wait.
  for (const Action& a : actions) {
    scl::SclProcessHead(out, level);
    scl::SclProcessBegin(out, level);
    const int body = level + 1;
    scl::SclWaitFor(out, body, a.time, unit);
    scl::SclReport(out, body, "Stimulus actions after " + a.time + " " + unit);
    for (int c = 1; c < fAddCol; ++c) {
      const std::string value = Trim(grid.text(a.row, c));
      // Empty cells and "X" leave the signal alone, as does a value FormatSfrLiteral cannot turn
      // into a literal.
      if (value.empty() || value == "X") continue;
      std::string name = grid.text(0, c);
      std::string literal;
      if (!FormatSfrLiteral(signals, name, value, literal)) continue;
      scl::SclAssign(out, body, name, literal);
    }
    if (fRepeat) {
      // Every row waits out the rest of the table and the pause, so the whole
      // table repeats every (interval + largest time).
      const uint64_t wait = ReadCount(interval) + maxTime - ReadCount(a.time);
      // E.g. interval 10 with times 5 and 20: the row at 5 waits 25, the row at 20 waits 10; a
      // wait of 0 writes nothing.
      if (wait != 0) scl::SclWaitFor(out, body, std::to_string(wait), unit);
    } else {
      scl::SclWaitForever(out, body);
    }
    scl::SclProcessEnd(out, level);
  }
  return true;
}

void PinRegisterActionsPage::SaveSection(platform::TextWriter& out) const {
  if (!fInitialised || !window()) return;
  const Grid& grid = table();
  // Layout: tag, unit, interval or "No Repeat", signal names, "--", then for each used row its
  // time, its values and "--", and finally "&".
  WriteTextLine(out, kPinRegActionsTag);
  WriteTextLine(out, unitGrid().text(0, 1));
  WriteTextLine(out, fRepeat ? window()->text(IdRepeatEdit) : kNoRepeat);
  // cols - 2 is the last signal column; the last column, the add column, is not saved.
  const int last = grid.cols() - 2;
  for (int c = 1; c <= last; ++c) WriteTextLine(out, grid.text(0, c));
  WriteTextLine(out, "--");
  const int used = UsedRows();
  for (int r = kFirstDataRow; r < used; ++r) {
    for (int c = 0; c <= last; ++c) WriteTextLine(out, grid.text(r, c));
    WriteTextLine(out, "--");
  }
  WriteTextLine(out, "&");
}

void PinRegisterActionsPage::LoadSection(platform::TextLineReader& in, const std::string& formatVersion) {
  if (!fInitialised || !window()) return;
  std::string line;
  // Lines before the section's tag are skipped; with no tag the page is left as it was.
  do {
    if (!ReadTextLine(in, line)) return;
  } while (line != kPinRegActionsTag);

  Grid& grid = table();
  for (int c = 0; c < grid.cols(); ++c) grid.setColumnList(c, "");
  grid.setRows(kFirstDataRow);
  MinimumRows(2);
  grid.setCols(1);
  fAddCol = 1;
  // The section ends here however it ends: the table keeps what was read and
  // gets its add column back, so signals can still be added.
  auto finish = [&] {
    grid.setCols(grid.cols() + 1);
    MakeAddColumn(grid.cols() - 1);
    RebuildColumnTips();
  };

  if (!ReadTextLine(in, line) || line == "&") return finish();
  unitGrid().setText(0, 1, line);
  fUnit = line;
  // The repeat line exists only when formatVersion compares after "v1.20.00" as a string; older
  // sections go from the unit straight to the names.
  if (formatVersion > "v1.20.00") {
    if (!ReadTextLine(in, line)) return finish();
    if (line == kNoRepeat) {
      SetRepeat(false);
    } else {
      SetRepeat(true);
      window()->setText(IdRepeatEdit, line);
    }
  }

  while (true) {
    if (!ReadTextLine(in, line)) return finish();
    if (line == "--") break;
    grid.setCols(grid.cols() + 1);
    MakeSignalColumn(grid.cols() - 1, line, IsBinarySignal(shell().signals(), line));
  }

  for (int row = kFirstDataRow;; ++row) {
    // A row's first line is its time; "&" or the end of input closes the section.
    if (!ReadTextLine(in, line) || line == "&") return finish();
    MinimumRows(row);
    grid.insertRow("", row);
    grid.setText(row, 0, line);
    for (int c = 1;; ++c) {
      if (!ReadTextLine(in, line)) return finish();
      if (line == "--") break;
      if (c < grid.cols()) grid.setText(row, c, line);
    }
  }
}

}  // namespace quillet
