// The SCL processes of the Advanced Pin / Register page: one per enabled trigger.
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "stimulus/shared/Scl.h"
#include "stimulus/shared/TimeText.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/pages/AdvancedPinRegisterPage.h"
#include "stimulus/workbook/pages/SignalLiteral.h"

namespace quillet {

using namespace platform::ui;

namespace {

// An amount and a workbook unit as SCL writes them: "h:m:s" in seconds.
void SclTime(std::string& amount, std::string& unit) {
  if (unit == "h:m:s") {
    ParseTimeText(amount);
    unit = "sec";
  } else {
    unit = std::string(scl::SclUnit(unit));
  }
}

// The rows of each condition name, in grid order.
std::unordered_map<std::string, std::vector<int>> ConditionRows(const Grid& cond, int nameCol) {
  std::unordered_map<std::string, std::vector<int>> rows;
  for (int r = 1; r < cond.rows(); ++r) rows[cond.text(r, nameCol)].push_back(r);
  return rows;
}

}  // namespace

bool AdvancedPinRegisterPage::WriteScl(platform::TextWriter& out, int level) {
  // Nothing is written, and false is returned, while the page is disabled or has no window.
  if (!fEnabled || !window()) return false;
  // Counts are cleared so that each generation numbers process names afresh: the first trigger on
  // a condition gets the plain name, the next gets name_2.
  fProcessCounts.clear();
  const Grid& trig = triggers();
  const Grid& cond = conditions();
  SignalServices& signals = shell().signals();
  const int body = level + 1;
  const int last = LastTriggerRow();
  const std::unordered_map<std::string, std::vector<int>> conditionRows = ConditionRows(cond, CondName);
  for (int r = 1; r <= last; ++r) {
    const std::string name = trig.text(r, TrigCondition);
    const std::string type = trig.text(r, TrigType);
    // Only checked triggers that name a condition become processes; an Enable cell of anything but
    // "1" counts as unchecked.
    if (name.empty() || trig.text(r, TrigEnable) != "1") continue;
    const std::string process = MakeProcessName(name);
    const auto found = conditionRows.find(name);
    // The first grid row carrying the name supplies the wait, delay and report; c stays -1 when no
    // conditions row has that name, and the process then only assigns and re-arms.
    const int c = found == conditionRows.end() ? -1 : found->second.front();
    const std::string comment = c > 0 ? cond.text(c, CondComment) : std::string();
    // The comment line is the condition's: that of its first used row.
    if (found != conditionRows.end())
      for (int u : found->second)
        if (IsUsedConditionRow(u)) {
          if (!cond.text(u, CondComment).empty()) scl::SclComment(out, level, cond.text(u, CondComment));
          break;
        }
    scl::SclProcessHead(out, level, process);
    scl::SclProcessBegin(out, level);

    if (c > 0) {
      const std::string kind = cond.text(c, CondKind);
      // A blank or "Any" kind writes no wait-until, so the process goes straight on to its delay
      // and assignments.
      if (!kind.empty() && kind != "Any") {
        std::string signal = cond.text(c, CondSignal);
        std::string compare = cond.text(c, CondCompare);
        // The grid shows "=", but SCL compares with "==".
        if (compare == "=") compare = "==";
        const std::string value = Trim(cond.text(c, CondValue));
        std::string literal;
        // A program address is compared by its label's name.
        if (signal == "PC" && signals.IsProgramLabel(value)) literal = value;
        else FormatSfrLiteral(signals, signal, value, literal);
        scl::SclWaitUntil(out, body, signal + " " + compare + " " + literal);
      }
      std::string amount = cond.text(c, CondWait);
      std::string unit = cond.text(c, CondUnit);
      // strtol reads only the leading number, so for example "10" writes a wait, while an empty,
      // "0" or negative amount writes none.
      if (!amount.empty() && !unit.empty() && std::strtol(amount.c_str(), nullptr, 10) > 0) {
        SclTime(amount, unit);
        scl::SclWaitFor(out, body, amount, unit);
      }
      if (!comment.empty()) scl::SclReport(out, body, scl::DoubleQuotes(comment));
    }

    // Signal columns run from TrigFirstSignal up to the click column at fSignalEnd, and header row
    // 0 holds each signal's name; a blank or "X" cell leaves that signal unassigned.
    for (int col = TrigFirstSignal; col < fSignalEnd; ++col) {
      const std::string value = Trim(trig.text(r, col));
      if (value.empty() || value == "X") continue;
      std::string signal = trig.text(0, col);
      std::string literal;
      FormatSfrLiteral(signals, signal, value, literal);
      scl::SclAssign(out, body, signal, literal);
    }

    // Any type other than "Cont" ends in wait forever, so the process acts once.
    if (type != "Cont") {
      scl::SclWaitForever(out, body);
    } else {
      std::string delay = Trim(trig.text(r, TrigDelay));
      std::string unit = trig.text(r, TrigUnit);
      // A blank delay counts as 0 and a blank unit as cycles, and a delay of "0" writes no
      // wait-for.
      if (delay.empty()) delay = "0";
      if (unit.empty()) unit = "cyc";
      if (unit == "h:m:s") SclTime(delay, unit);
      else {
        unit = std::string(scl::SclUnit(unit));
        SignalServices::IsDecimalText(delay);
      }
      if (delay != "0") scl::SclWaitFor(out, body, delay, unit);
    }
    scl::SclProcessEnd(out, level, process);
  }
  // True also when no row was enabled and no process was written.
  return true;
}

}  // namespace quillet
