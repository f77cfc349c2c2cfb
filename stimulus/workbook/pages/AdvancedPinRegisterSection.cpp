// The Advanced Pin / Register page in the workbook file: its section
// "## ADVPINREGACTIONS", and the older "## STIMULUS" section of workbooks up
// to v1.10.00, converted into triggers and conditions.
//
//   ## ADVPINREGACTIONS
//   <signal column titles>   --
//   <per trigger row: Enable state (1 checked), cells 1 to the last signal>   --
//   &   --
//   <per conditions row: cells 0 to 7>   --
//   &
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "stimulus/shared/TextLines.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/pages/AdvancedPinRegisterPage.h"

namespace quillet {

using namespace platform::ui;

namespace {

int KindIndex(const std::string& kind) {
  if (kind == "SFR") return KindSfr;
  if (kind == "Bit") return KindBit;
  if (kind == "Pin") return KindPin;
  return KindAny;
}

// The time units of the older section by index.
constexpr const char* kOldUnits[] = {"cyc", "fs", "ps", "ns", "us", "ms", "sec", "min", "hr"};

// A time of the older section: the 32-bit number its writer kept, so a longer
// text stops at the nearest one, as a 32-bit strtol does.
int32_t OldTime(const std::string& text) {
  return int32_t(std::clamp<long long>(std::strtoll(text.c_str(), nullptr, 10), INT32_MIN, INT32_MAX));
}

}  // namespace

void AdvancedPinRegisterPage::SaveSection(platform::TextWriter& out) const {
  if (!fEnabled || !window()) return;
  const Grid& trig = triggers();
  const Grid& cond = conditions();
  WriteTextLine(out, kAdvPinRegActionsTag);
  for (int c = TrigFirstSignal; c < fSignalEnd; ++c) WriteTextLine(out, trig.text(0, c));
  WriteTextLine(out, "--");
  const int lastTrigger = LastTriggerRow();
  for (int r = 1; r <= lastTrigger; ++r) {
    WriteTextLine(out, trig.text(r, TrigEnable));
    for (int c = TrigCondition; c < fSignalEnd; ++c) WriteTextLine(out, trig.text(r, c));
    WriteTextLine(out, "--");
  }
  WriteTextLine(out, "&");
  WriteTextLine(out, "--");
  const int lastCondition = LastUsedConditionRow();
  for (int r = 1; r <= lastCondition; ++r) {
    for (int c = 0; c < kConditionColumns; ++c) WriteTextLine(out, cond.text(r, c));
    WriteTextLine(out, "--");
  }
  WriteTextLine(out, "&");
}

void AdvancedPinRegisterPage::LoadSection(platform::TextLineReader& in, const std::string& formatVersion) {
  if (!fEnabled || !window()) return;
  if (formatVersion <= "v1.10.00") return ConvertStimulusSection(in);
  if (formatVersion > "v1.40.00") return;
  std::string line;
  do {
    if (!ReadTextLine(in, line)) return;
  } while (line != kAdvPinRegActionsTag);
  ClearGrids();

  Grid& trig = triggers();
  Grid& cond = conditions();
  // Whatever was read stays when the file ends early.
  auto finish = [this] { FinishLoading(); };

  while (true) {
    if (!ReadTextLine(in, line)) return finish();
    if (line == "--") break;
    AddSignalColumn(line);
  }

  for (int row = 1;; ++row) {
    if (!ReadTextLine(in, line)) return finish();
    if (line == "&") break;
    AddRowsFor(trig, row);
    trig.insertRow("", row);
    trig.setText(row, TrigEnable, std::atoi(line.c_str()) == 1 ? "1" : "0");
    fHighestTrigger = row;
    for (int c = TrigCondition;; ++c) {
      if (!ReadTextLine(in, line)) return finish();
      if (line == "--") break;
      if (c < fSignalEnd) trig.setText(row, c, line);
    }
    if (trig.text(row, TrigType) == "1x") {
      trig.setCellBackground(row, TrigDelay, CellBackground::Second);
      trig.setCellBackground(row, TrigUnit, CellBackground::Second);
    }
  }
  if (!ReadTextLine(in, line)) return finish();  // the "--" after the triggers

  for (int row = 1;; ++row) {
    if (!ReadTextLine(in, line)) return finish();
    if (line == "&") break;
    NoteConditionName(line);
    AppendCondition(line);
    AddRowsFor(cond, row);
    cond.insertRow(line, row);
    PaintNameColumn(row);
    fHighestCondition = row;
    for (int c = CondKind;; ++c) {
      if (!ReadTextLine(in, line)) return finish();
      if (line == "--") break;
      if (c >= kConditionColumns) continue;
      cond.setText(row, c, line);
      if (c == CondKind) cond.setRowData(row, KindIndex(line));
    }
  }
  EnsurePreparedRows();
  finish();
}

void AdvancedPinRegisterPage::FinishLoading() {
  triggers().setColumnList(TrigCondition, fConditionList);
  SetTriggerTips();
}

void AdvancedPinRegisterPage::ConvertStimulusSection(platform::TextLineReader& in) {
  std::string line;
  do {
    if (!ReadTextLine(in, line)) return;
  } while (line != kOldStimulusTag);
  ClearGrids();
  // Names of processes made by an earlier generation must not number the steps.
  fProcessCounts.clear();
  std::vector<std::vector<OldStep>> groups;
  if (ReadOldSignalLists(in) && ReadOldStepGroups(in, groups) && ConvertOldGroups(in, groups)) {
    PaintNameColumn(1);
    EnsurePreparedRows();
  }
  FinishLoading();
}

// Signal lists: a name and an unused line per signal, "--" after each list,
// "&" after the last.
bool AdvancedPinRegisterPage::ReadOldSignalLists(platform::TextLineReader& in) {
  const Grid& trig = triggers();
  std::string line;
  while (true) {
    if (!ReadTextLine(in, line)) return false;
    if (line == "--") {
      if (!ReadTextLine(in, line)) return false;
      if (line == "&") return true;
    }
    const std::string name = line;
    if (!ReadTextLine(in, line)) return false;
    bool known = false;
    for (int c = TrigFirstSignal; c < fSignalEnd; ++c) known = known || trig.text(0, c) == name;
    if (!known) AddSignalColumn(name);
  }
}

// Groups of timed steps, "&" after each group's last step and "--" after the
// last group; the steps are numbered from 1 across the groups.
bool AdvancedPinRegisterPage::ReadOldStepGroups(platform::TextLineReader& in,
                                                std::vector<std::vector<OldStep>>& groups) {
  std::string line;
  int row = 1;
  while (true) {
    if (!ReadTextLine(in, line)) return false;
    if (line == "--") return true;
    std::vector<OldStep>& steps = groups.emplace_back();
    while (true) {
      const OldStep step{row++, OldTime(line)};
      PrepareTriggerRow(step.row);
      triggers().setText(step.row, TrigCondition, std::to_string(step.row));
      steps.push_back(step);
      if (!ReadOldAssignments(in, step.row) || !ReadTextLine(in, line)) return false;
      if (line == "&") break;
    }
  }
}

// A step's assignments up to "--": `signal <= value`, the value without
// blanks or quotes around it, into the signal's column of trigger row `row`.
bool AdvancedPinRegisterPage::ReadOldAssignments(platform::TextLineReader& in, int row) {
  Grid& trig = triggers();
  std::string line;
  while (ReadTextLine(in, line)) {
    if (line == "--") return true;
    const size_t arrow = line.find("<=");
    std::string signal = line.substr(0, arrow);
    signal.erase(signal.find_last_not_of(" \t") + 1);
    std::string value;
    if (arrow != std::string::npos) {
      value = line.substr(arrow + 2);
      const char* strip = " \t\"'";
      const size_t from = value.find_first_not_of(strip);
      value = from == std::string::npos
                  ? std::string()
                  : value.substr(from, value.find_last_not_of(strip) - from + 1);
    }
    for (int c = TrigFirstSignal; c < fSignalEnd; ++c)
      if (trig.text(0, c) == signal) {
        trig.setText(row, c, value);
        break;
      }
  }
  return false;
}

// One header of five lines per group, in the order of the groups; "&" ends them early.
bool AdvancedPinRegisterPage::ConvertOldGroups(platform::TextLineReader& in,
                                               const std::vector<std::vector<OldStep>>& groups) {
  std::string line;
  for (const std::vector<OldStep>& steps : groups) {
    do {
      if (!ReadTextLine(in, line)) return false;
    } while (line == "--");
    if (line == "&") return true;
    OldGroupHeader header;
    header.name = line;
    if (!ReadTextLine(in, header.condition) || !ReadTextLine(in, header.repeat) ||
        !ReadTextLine(in, header.comment) || !ReadTextLine(in, header.unitIndex))
      return false;
    AddOldGroupConditions(steps, header);
  }
  return true;
}

namespace {

// The condition of an older group ("NAME == VALUE" and the like) as the cells
// of a condition row; a name the simulator does not know leaves "Any".
struct OldCondition {
  std::string kind = "Any", signal, compare, value;
};

OldCondition ParseOldCondition(SignalServices& signals, const std::string& condition) {
  OldCondition out;
  const size_t blank = condition.find(' ');
  if (blank == std::string::npos) return out;
  uint32_t type = 0, width = 0;
  const std::string name = condition.substr(0, blank);
  if (signals.GetSfrFieldType(name, type, width)) {
    if (type == 7) out.kind = "Pin";
    else if (type >= 100 && type <= 102) out.kind = "Bit";
    else if (type == 120 || type == 121) out.kind = "SFR";
  }
  if (out.kind != "Any") {
    out.signal = name;
    out.compare = Trim(condition.substr(blank + 1, 2));
    if (out.compare == "==") out.compare = "=";
    out.value = blank + 4 < condition.size() ? condition.substr(blank + 4) : std::string();
  }
  return out;
}

}  // namespace

// Each step of a group gets a condition of its own, named after the group, and
// fires once or, for a repeating group, again after the rest of the group's
// time and the period.
void AdvancedPinRegisterPage::AddOldGroupConditions(const std::vector<OldStep>& steps,
                                                    const OldGroupHeader& header) {
  Grid& trig = triggers();
  Grid& cond = conditions();
  const long index = std::strtol(header.unitIndex.c_str(), nullptr, 10);
  const std::string unit =
      index >= 0 && index < static_cast<long>(std::size(kOldUnits)) ? kOldUnits[index] : "cyc";
  const OldCondition condition = ParseOldCondition(shell().signals(), header.condition);
  const bool continuous = header.repeat != "No" && header.repeat.find(' ') != std::string::npos;
  const int64_t period = OldTime(header.repeat);
  const int64_t lastTime = steps.empty() ? 0 : steps.back().time;

  for (const OldStep& step : steps) {
    const std::string stepName = MakeProcessName(header.name);
    AppendCondition(stepName);
    AddRowsFor(cond, step.row);
    trig.setText(step.row, TrigCondition, stepName);
    if (continuous) {
      trig.setText(step.row, TrigType, "Cont");
      // Three 32-bit times cannot overflow 64 bits; the delay is a 32-bit time again.
      const int64_t delay = period + lastTime - step.time;
      trig.setText(step.row, TrigDelay, std::to_string(std::clamp<int64_t>(delay, INT32_MIN, INT32_MAX)));
      trig.setText(step.row, TrigUnit, unit);
    } else {
      trig.setText(step.row, TrigType, "1x");
      trig.setCellBackground(step.row, TrigDelay, CellBackground::Second);
      trig.setCellBackground(step.row, TrigUnit, CellBackground::Second);
    }
    const std::string cells[kConditionColumns] = {
        stepName, condition.kind, condition.signal, condition.compare, condition.value,
        std::to_string(step.time), unit, header.comment};
    for (int c = 0; c < kConditionColumns; ++c) cond.setText(step.row, c, cells[c]);
    cond.setRowData(step.row, KindIndex(condition.kind));
    fHighestCondition = step.row;
  }
}

}  // namespace quillet
