// The grid on wxGrid: GridCore keeps the cells and raises the events; a table
// shows them and the native grid's input is turned into GridCore's user actions.
#pragma once

#include <wx/grid.h>

#include <vector>

#include "platform/ui/GridCore.h"

namespace platform::ui::wx {

class CoreTable;

class WxGridControl : public GridCore {
 public:
  WxGridControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
  ~WxGridControl() override;
  wxGrid* window() const { return fGrid; }

  void hitTest(int x, int y, int& row, int& col) const override;
  Rect cellRectPx(int row, int col) const override;
  // The rows its scrolled window shows, the toolkit's own PgDn step.
  int pageRows() const override;

  // Pixels of a width in twips at the screen's resolution.
  int twipsToPixels(int twips) const;

 protected:
  void shapeChanged() override;
  void headersChanged() override;
  void cellsChanged() override;
  void currentChanged() override;
  void editorOpened() override;
  void editorClosed() override;
  void pointerStyleChanged() override;

 private:
  friend class CoreTable;
  friend class CoreEditor;
  void onEditorShown(wxGridEvent& e);
  void onSelectCell(wxGridEvent& e);
  void onEditorHidden(wxGridEvent& e);
  void onTab(wxGridEvent& e);
  void onKey(wxKeyEvent& e);
  void onFocus(wxFocusEvent& e);
  bool drawnButton(int r, int c);
  bool onDrawnButtonKey(int key, bool modified);
  bool onEditorStepKey(int key, bool modified);  // Down, Up, PgDn or PgUp in a cell's editor
  bool editorWindowHidden() const;  // an editor's window hidden and not yet gone
  void onMouse(wxMouseEvent& e);
  void onSize(wxSizeEvent& e);
  bool applyColumns();  // true when a column's width changed
  void applyFreeze();
  void freeze(int frozenRows, int frozenCols);
  void tellShape(int rows, int cols);
  void bindMouse(wxWindow* cells, bool on);
  std::vector<wxWindow*> cellWindows() const;
  int textWidth(int col) const;  // pixels the widest text of a column needs

  wxGrid* fGrid;
  CoreTable* fTable;
  bool fSyncing = false;     // the program moves the native cursor: its events are echoes
  bool fInUserMove = false;  // a native move is being decided by the handler
  bool fAfterDoubleClick = false;  // the next left release ends a double click
  int fKnownRows = 0, fKnownCols = 0;
};

// The cell window that shows (row, col): a frozen one for the header cells
// the grid keeps in view, else the scrolled one.
wxWindow* cellWindow(const wxGrid& grid, int row, int col);
// A point in the client pixels of `cells`, one of the grid's cell windows,
// on the plane of CellToRect, and back.
wxPoint windowToCellPlane(const wxGrid& grid, wxWindow* cells, wxPoint p);
wxPoint cellPlaneToWindow(const wxGrid& grid, wxWindow* cells, wxPoint p);

}  // namespace platform::ui::wx
