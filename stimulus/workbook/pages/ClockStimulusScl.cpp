// The Clock Stimulus page's part of the testbench: one process per complete
// row that waits for the row's begin, then toggles the pin in half periods
// until the row's end.
#include "stimulus/shared/Scl.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/pages/ClockStimulusPage.h"
#include "stimulus/workbook/pages/ClockTexts.h"

namespace quillet {

namespace ui = platform::ui;

namespace {

// One row's texts, as the grid holds them.
struct ClockRow {
  std::string label, pin, begin, end, initial, low, high, comment;
};

// A begin or end text as the process waits for it.
struct ClockMoment {
  TextKind kind = TextKind::None;
  std::string cycles;     // a cycle text's count
  std::string condition;  // what holds at a PC or pin text's moment ("PC == main", "RB1 == '1'")
  bool fromStart = false;  // an end counted from the clock's start ("cyc+")
};

// The level a pin text waits for.
std::string PinLevel(std::string_view text) {
  return scl::SclBitLiteral(EndsWith(text, "High") ? '1' : '0');
}

// `text` with SCL's unit word; an end text's " cyc+" counts from the clock's start.
ClockMoment MomentOf(const SignalServices& signals, const std::string& text, bool endText) {
  ClockMoment moment;
  std::string scl = ReplaceUnit(text, " cyc", " ic");
  if (endText && KindOf(text) == TextKind::Cycle && EndsWith(text, " cyc+")) {
    scl = text.substr(0, text.size() - 5) + " ic";
    moment.fromStart = true;
  }
  moment.kind = KindOf(scl);
  switch (moment.kind) {
    case TextKind::Pc: {
      const std::string target = scl.substr(kPcPrefix.size());
      moment.condition =
          "PC == " + (signals.IsProgramLabel(target) ? target : scl::SclRegisterLiteral(target));
      break;
    }
    case TextKind::Cycle: moment.cycles = scl.substr(0, scl.rfind(' ')); break;
    case TextKind::Pin: moment.condition = scl.substr(0, scl.find(kIs)) + " == " + PinLevel(scl); break;
    case TextKind::None: break;
  }
  return moment;
}

// "<n>_end", the variable that holds a cycle end's moment.
std::string EndVariable(const std::string& process) { return process + "_end"; }

void WriteBegin(platform::TextWriter& out, int level, const ClockMoment& begin) {
  switch (begin.kind) {
    case TextKind::Pc:
    case TextKind::Pin: scl::SclWaitUntil(out, level, begin.condition); break;
    case TextKind::Cycle: scl::SclWaitFor(out, level, begin.cycles, scl::kUnitCycles); break;
    case TextKind::None: break;
  }
}

// The pin at `pinLevel` for `cycles`, cut short by the end, and the loop left there.
void WriteHalfPeriod(platform::TextWriter& out, int level, const std::string& pin, std::string_view pinLevel,
                     const std::string& cycles, const ClockMoment& end, const std::string& endVar) {
  scl::SclAssign(out, level, pin, pinLevel);
  switch (end.kind) {
    case TextKind::Pc:
    case TextKind::Pin:
      scl::SclWaitUntilFor(out, level, end.condition, cycles, scl::kUnitCycles);
      scl::SclExitWhen(out, level, end.condition);
      break;
    case TextKind::Cycle: {
      const std::string left = endVar + " - now()";
      scl::SclIf(out, level, left + " < " + cycles + " " + std::string(scl::kUnitCycles));
      scl::SclWaitForTime(out, level + 1, left);
      scl::SclElse(out, level);
      scl::SclWaitFor(out, level + 1, cycles, scl::kUnitCycles);
      scl::SclEndIf(out, level);
      scl::SclExitWhen(out, level, "now() >= " + endVar);
      break;
    }
    case TextKind::None: scl::SclWaitFor(out, level, cycles, scl::kUnitCycles); break;
  }
}

void WriteClockProcess(platform::TextWriter& out, int level, const std::string& process, const ClockRow& row,
                       const ClockMoment& begin, const ClockMoment& end) {
  const int body = level + 1;
  const std::string endVar = EndVariable(process);
  scl::SclProcessHead(out, level, process);
  if (end.kind == TextKind::Cycle) scl::SclVariable(out, body, endVar, "cycle");
  scl::SclProcessBegin(out, level);
  WriteBegin(out, body, begin);
  if (end.kind == TextKind::Cycle)
    scl::SclSetVariable(out, body, endVar,
                        end.cycles + " " + std::string(scl::kUnitCycles) + (end.fromStart ? " + now()" : ""));
  if (!row.comment.empty()) scl::SclReport(out, body, scl::DoubleQuotes(row.comment));
  scl::SclLoopBegin(out, body);
  const bool high = row.initial == "High";
  const std::string one = scl::SclBitLiteral('1'), zero = scl::SclBitLiteral('0');
  WriteHalfPeriod(out, body + 1, row.pin, high ? one : zero, high ? row.high : row.low, end, endVar);
  WriteHalfPeriod(out, body + 1, row.pin, high ? zero : one, high ? row.low : row.high, end, endVar);
  scl::SclLoopEnd(out, body);
  scl::SclAssign(out, body, row.pin, high ? zero : one);
  if (end.kind == TextKind::Cycle && !end.fromStart) scl::SclWaitForever(out, body);
  scl::SclProcessEnd(out, level, process);
}

}  // namespace

bool ClockStimulusPage::WriteScl(platform::TextWriter& out, int level) {
  ui::Grid* g = grid();
  if (!g) return false;
  const SignalServices& signals = shell().signals();
  const int last = LastPinRow();
  std::unordered_set<std::string> labels;  // the workbook's, once a clock needs a name
  bool labelsKnown = false;
  for (int r = 1; r <= last; ++r) {
    const ClockRow row{g->text(r, ClockLabel),      g->text(r, ClockPin),
                       g->text(r, ClockBegin),      g->text(r, ClockEnd),
                       g->text(r, ClockInitial),    g->text(r, ClockLowCycles),
                       g->text(r, ClockHighCycles), g->text(r, ClockComment)};
    const ClockMoment begin = MomentOf(signals, row.begin, false);
    const ClockMoment end = MomentOf(signals, row.end, true);
    if (row.pin.empty() || row.begin.empty() || row.end.empty() || row.initial.empty() ||
        row.low.empty() || row.high.empty())
      continue;
    if (!row.comment.empty()) scl::SclComment(out, level, row.comment);
    if (row.label.empty() && !labelsKnown) {
      AddLabels(labels);
      shell().AddLabelsUsedElsewhere(kIndex, labels);
      labelsKnown = true;
    }
    WriteClockProcess(out, level, row.label.empty() ? NextGeneratedName(labels) : row.label, row, begin,
                      end);
  }
  return true;
}

}  // namespace quillet
