// Where a grid's cells lie in its windows: wxGrid splits its cells over up
// to four windows once rows or columns are frozen.
#include "platform/ui/wx/WxGrid.h"

#include <algorithm>

namespace platform::ui::wx {

wxWindow* cellWindow(const wxGrid& grid, int row, int col) {
  const bool frozenRow = row < grid.GetNumberFrozenRows(), frozenCol = col < grid.GetNumberFrozenCols();
  if (frozenRow && frozenCol) return grid.GetFrozenCornerGridWindow();
  if (frozenRow) return grid.GetFrozenRowGridWindow();
  if (frozenCol) return grid.GetFrozenColGridWindow();
  return grid.GetGridWindow();
}

// Each cell window scrolls its own way (frozen ones along one axis or none)
// and lies at its own place in the grid, which the toolkit's scrolled
// positions leave out.
wxPoint windowToCellPlane(const wxGrid& grid, wxWindow* cells, wxPoint p) {
  wxGridWindow* at = grid.DevicePosToGridWindow(cells->GetPosition());
  if (!at) return grid.CalcUnscrolledPosition(p);
  return grid.CalcGridWindowUnscrolledPosition(p + grid.GetGridWindowOffset(at), at);
}

wxPoint cellPlaneToWindow(const wxGrid& grid, wxWindow* cells, wxPoint p) {
  wxGridWindow* at = grid.DevicePosToGridWindow(cells->GetPosition());
  if (!at) return grid.CalcScrolledPosition(p);
  return grid.CalcGridWindowScrolledPosition(p, at) - grid.GetGridWindowOffset(at);
}

void WxGridControl::hitTest(int x, int y, int& row, int& col) const {
  wxGridCellCoords at = fGrid->XYToCell(x, y);
  row = at.GetRow();
  col = at.GetCol();
  if (row < 0 || col < 0) row = col = -1;
}

Rect WxGridControl::cellRectPx(int row, int col) const {
  checkCell(row, col);
  wxRect r = fGrid->CellToRect(row, col);
  return {r.x, r.y, r.width, r.height};
}

// The native grid's PgDn moves by the height of its scrolled window.
int WxGridControl::pageRows() const {
  const int rowPx = fGrid->GetDefaultRowSize();
  return rowPx > 0 ? std::max(1, fGrid->GetGridWindow()->GetClientSize().y / rowPx) : 1;
}

}  // namespace platform::ui::wx
