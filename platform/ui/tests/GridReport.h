// A grid read for a test's waits and messages. A cell the grid does not have
// (yet) makes the grid throw, and a wait or a failure message that read it
// would end the test with that throw instead of saying what it expected and
// what the grid held; these say what is there instead.
#pragma once

#include <string>

#include "platform/ui/Grid.h"

namespace platform::ui::testkit {

inline bool hasCell(const Grid& g, int row, int col) {
  return row >= 0 && row < g.rows() && col >= 0 && col < g.cols();
}

// The cell's text; "" for a cell the grid does not have.
inline std::string cellText(const Grid& g, int row, int col) { return hasCell(g, row, col) ? g.text(row, col) : ""; }

// For a message: the cell's text in quotes, or why there is none.
inline std::string cellReport(const Grid& g, int row, int col) {
  if (hasCell(g, row, col)) return "\"" + g.text(row, col) + "\"";
  return "no cell " + std::to_string(row) + "," + std::to_string(col) + " (the grid has " + std::to_string(g.rows()) +
         " rows of " + std::to_string(g.cols()) + " columns)";
}

// For a message: every cell of a row, quoted, separated by blanks.
inline std::string rowReport(const Grid& g, int row) {
  if (row < 0 || row >= g.rows()) return cellReport(g, row, 0);
  std::string cells;
  for (int col = 0; col < g.cols(); ++col) cells += (col ? " " : "") + cellReport(g, row, col);
  return cells;
}

}  // namespace platform::ui::testkit
