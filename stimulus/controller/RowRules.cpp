/*
 * Rules for grid rows: exact-match predicates on action and placeholder texts, a capped decimal
 * reader, CheckRow, which finds the first problem of a named row, and PinRowCode, which decides
 * whether a pin row can fire.
 */
#include "stimulus/controller/RowRules.h"

#include "stimulus/controller/ControllerTexts.h"

namespace ravelin {

bool IsPulseAction(const std::string& action) { return action == kPulseHigh || action == kPulseLow; }

bool IsPinAction(const std::string& action) {
  return action == kSetHigh || action == kSetLow || action == kToggle || IsPulseAction(action);
}

bool IsPlaceholder(const std::string& text) {
  return text == kFilePlaceholder || text == kDirectPlaceholder;
}

bool IsEmptyOrPlaceholder(const std::string& text) { return text.empty() || IsPlaceholder(text); }

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

unsigned long DecimalValue(const std::string& text) {
  unsigned long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Capped instead of overflowing: "5000000000" gives 500000000 after nine digits, which exceeds
    // the limit, so the tenth digit yields 4000000000.
    v = v > 400000000ul ? 4000000000ul : v * 10 + static_cast<unsigned long>(c - '0');
  }
  return v;
}

RowProblem CheckRow(const RowCells& row) {
  // An unnamed row is never a problem, since it returns column 0.
  if (row.name.empty()) return {};
  // A missing action points at the Action column with an empty message.
  if (row.action.empty()) return {ColAction, ""};
  if (row.action == kFileMessage) {
    if (IsEmptyOrPlaceholder(row.comment))
      return {ColComment,
              "Data file must be specified in the Comments column for \"File Message\" Action."};
    return {};
  }
  if (row.action == kDirectMessage) {
    if (IsEmptyOrPlaceholder(row.comment))
      return {ColComment,
              "Message must be defined in the Comments column for \"Direct Message\" Action."};
    return {};
  }
  // Set, Toggle and any unknown action need nothing more.
  if (!IsPulseAction(row.action)) return {};
  if (row.width.empty()) return {ColWidth, "Width cannot be null."};
  // "0", "abc" and "0x" all read as 0 and are refused, while "12ab" reads as 12 and passes.
  if (DecimalValue(row.width) == 0) return {ColWidth, "Width cannot be 0."};
  if (row.units.empty()) return {ColUnits, "Unit must be selected."};
  return {};
}

int PinRowCode(const RowCells& row) {
  if (row.name.empty() || !IsPinAction(row.action)) return RowCodeNotReady;
  // Only checks that Width and Units are present; a zero Width still earns 100 here, unlike in
  // CheckRow.
  if (IsPulseAction(row.action) && (row.width.empty() || row.units.empty())) return RowCodeNotReady;
  return RowCodePinAction;
}

}  // namespace ravelin
