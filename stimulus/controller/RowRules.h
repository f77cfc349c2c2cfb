// What a row of the asynchronous stimulus grid means, independent of the grid
// that shows it: its cells, whether it is complete, and what it lacks.
#pragma once

#include <string>

namespace ravelin {

struct RowCells {
  std::string name;     // pin or register
  std::string action;
  std::string width;
  std::string units;
  std::string comment;  // comment, message or packet-file path

  bool operator==(const RowCells&) const = default;
};

bool IsPinAction(const std::string& action);
bool IsPulseAction(const std::string& action);
// A cell that holds its row's placeholder counts as empty.
bool IsPlaceholder(const std::string& text);
bool IsEmptyOrPlaceholder(const std::string& text);

// The first problem of a named row: the offending column (2 to 5) and the
// message to show ("" for a missing action); column 0 when the row is valid.
struct RowProblem {
  int column = 0;
  std::string message;
};
RowProblem CheckRow(const RowCells& row);

// The code a complete pin row earns: 100 when its action is a pin action and,
// for a pulse, Width and Units are filled; else 0. Register rows get their
// codes from their message or packet file, not from this.
int PinRowCode(const RowCells& row);

// Width read as a decimal number the way the dialog reads it (digits only, a
// prefix of digits otherwise); 0 when there is none.
unsigned long DecimalValue(const std::string& text);

// True when the text is made of the digits 0 to 9 only (and is not empty).
bool AllDigits(const std::string& text);

}  // namespace ravelin
