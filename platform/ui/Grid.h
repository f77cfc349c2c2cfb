// Grid: the table control of the stimulus components.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace platform::ui {

// Events of a grid. The values are the grid's event numbers that the
// component logic refers to; the mouse events carry negative numbers.
//
// Order of a user's edit of cell (r, c), as both back ends raise it:
//   [BeforeRowColChange -> (move) -> AfterRowColChange]  when (r, c) is not current
//   BeforeEdit (cancel) -> StartEdit (cancel) -> the in-place editor opens with
//   the cell's text (or the text set by setEditText during those two events)
//   -> ChangeEdit per change of the editor's text
//   -> for a list cell: ListChosen when an entry is chosen (listIndex/listKey tell which)
//   -> ValidateEdit (cancel: the edit is dropped, the cell keeps its text)
//   -> the editor's text goes into the cell -> AfterEdit -> AfterUserEdit.
// A check-box cell toggled by the user: BeforeEdit (cancel) -> toggled -> AfterEdit -> AfterUserEdit.
// A cell button (a cell whose list is "..."): CellButtonClick.
// A click: MouseDown -> [BeforeRowColChange -> AfterRowColChange] -> MouseUp.
enum class GridEventKind : int {
  BeforeRowColChange = 6,  // row, col -> newRow, newCol; cancel keeps the current cell
  AfterRowColChange = 7,   // row, col = the old cell; newRow, newCol = the current one
  BeforeSelChange = 10,    // the same arguments as BeforeRowColChange; cancel keeps the selection
  ChangeEdit = 17,         // row, col: the editor's text changed (editText)
  BeforeEdit = 21,         // row, col; cancel refuses the edit
  StartEdit = 22,          // row, col; cancel refuses the edit
  ValidateEdit = 23,       // row, col; cancel drops the edit
  AfterEdit = 24,          // row, col: the cell holds the new text
  DrawCell = 32,           // row, col; the handler may fill GridEvent::paint
  CellButtonClick = 34,    // row, col
  AfterUserEdit = 43,      // row, col: raised right after AfterEdit
  ListChosen = 50,         // row, col: an entry of the cell's list was chosen, the list closed
  MouseDown = -605,        // button, shift, x, y (client pixels of the grid)
  MouseMove = -606,
  MouseUp = -607,
};

// How a cell is painted when the handler of DrawCell takes it over.
struct CellPaint {
  bool ownerDrawn = false;   // false: the grid paints the cell as usual
  bool pushButton = false;   // draw a push button filling the cell
  bool pushed = false;       // ... drawn pressed
  std::string caption{};       // text in the button (or the cell)
};

struct GridEvent {
  GridEventKind kind{};
  int row = -1, col = -1;        // the cell (the old cell for row/column changes)
  int newRow = -1, newCol = -1;  // the new cell of row/column changes
  int button = 0, shift = 0;     // mouse events: MouseButton and Modifier bits
  int x = 0, y = 0;              // mouse events
  bool cancel = false;           // the handler sets it to veto (events that say cancel)
  CellPaint paint{};               // DrawCell: filled by the handler
};

using GridHandler = std::function<void(GridEvent&)>;

enum class Align { General, Left, Centre, Right };

enum class ColumnType { Text, CheckBox };

// What the grid's background colours a cell with.
enum class CellBackground { Normal, Second };

// One entry of a grid list (Grid::setColumnList): "key\tdescription" or a plain text.
struct ListEntry {
  std::string key;
  std::string description;
};
std::vector<ListEntry> parseGridList(const std::string& list);
// The entry that letters typed into a list cell choose, as a list box's
// type-ahead does: the one whose key they are (in any case), else the first
// whose key or description they begin; -1 when none or nothing was typed.
int typedEntry(const std::vector<ListEntry>& entries, const std::string& typed);
// What the person is told when a list cell refuses typed text.
std::string refusedEntryText(const std::string& typed);

// Told the text of a refusal (refusedEntryText): the component shows it where
// it reports other bad entries.
using GridRefusalHandler = std::function<void(const std::string& text)>;

// A table of text cells. Rows and columns count from 0; the first fixedRows()
// rows (1 by default: the title row) and fixedCols() columns are headers that
// the user cannot edit. Per-row data and per-cell data move with their row
// when rows are inserted or removed, and per-cell data and column keys move
// with their column. Calls from the program never raise events. A row or
// column out of range throws UiError.
class Grid {
 public:
  virtual ~Grid() = default;

  virtual void setHandler(GridHandler handler) = 0;
  // A list cell holds only an entry of its list: typed text that begins an
  // entry becomes that entry, and any other (but an empty text or blanks,
  // which empty the cell) is refused when the edit ends. The cell keeps its
  // text, no edit event follows, and this handler is told.
  virtual void setRefusalHandler(GridRefusalHandler handler) = 0;

  // --- shape ---
  virtual int rows() const = 0;
  virtual void setRows(int n) = 0;  // new rows are empty; cut rows lose their data
  virtual int cols() const = 0;
  virtual void setCols(int n) = 0;
  virtual int fixedRows() const = 0;
  virtual void setFixedRows(int n) = 0;
  virtual int fixedCols() const = 0;
  virtual void setFixedCols(int n) = 0;
  // Inserts a row at index (rows() appends); text holds the cells separated by tabs.
  virtual void insertRow(const std::string& text, int index) = 0;
  virtual void removeRow(int row) = 0;
  // Moves a column with its cells, data, key, width, list and type to position newPos.
  virtual void moveColumn(int col, int newPos) = 0;
  // Empties every cell below the fixed rows (text, check state, cell data and
  // row data); the shape stays.
  virtual void clearData() = 0;

  // --- cells ---
  // A check-box cell (a check-box column below the fixed rows) reads "1" or "0".
  virtual std::string text(int row, int col) const = 0;
  // A check-box cell takes "1", "-1" or "true" (any case) as checked, anything else as unchecked.
  virtual void setText(int row, int col, const std::string& text) = 0;
  virtual int64_t rowData(int row) const = 0;
  virtual void setRowData(int row, int64_t data) = 0;
  virtual int64_t cellData(int row, int col) const = 0;
  virtual void setCellData(int row, int col, int64_t data) = 0;
  virtual void setCellBackground(int row, int col, CellBackground background) = 0;
  virtual CellBackground cellBackground(int row, int col) const = 0;
  virtual void setSecondBackColour(Colour colour) = 0;
  // The first row from startRow on whose cell in col equals (wholeCell) or
  // contains text, -1 when none.
  virtual int find(const std::string& text, int startRow, int col, bool caseSensitive, bool wholeCell) const = 0;

  // --- columns ---
  virtual void setColWidth(int col, int twips) = 0;  // 1440 twips to the inch
  virtual int colWidth(int col) const = 0;
  virtual void setColAlignment(int col, Align align) = 0;
  virtual void setColKey(int col, const std::string& key) = 0;
  virtual std::string colKey(int col) const = 0;
  virtual int colOfKey(const std::string& key) const = 0;  // -1 when no column has it
  virtual void setColumnType(int col, ColumnType type) = 0;
  virtual ColumnType columnType(int col) const = 0;
  // The drop-down list of a column: entries separated by "|", each a plain
  // text or a key, a tab and a description (the cell takes the key). Empty:
  // free text. "..." makes the cells show a button (CellButtonClick) instead.
  virtual void setColumnList(int col, const std::string& list) = 0;
  virtual std::string columnList(int col) const = 0;
  // An open list only offers texts: the column's cells also take text that is
  // no entry of it (an address beside the names offered). Lists are closed
  // until opened; the setting stays with the column, whatever list is in force.
  virtual void setColumnListOpen(int col, bool open) = 0;
  virtual bool columnListOpen(int col) const = 0;

  // --- check-box cells ---
  virtual void setChecked(int row, int col, bool checked) = 0;
  virtual bool isChecked(int row, int col) const = 0;

  // --- current cell and editing ---
  virtual int currentRow() const = 0;
  virtual int currentCol() const = 0;
  virtual void setCurrentCol(int col) = 0;
  virtual void select(int row, int col) = 0;  // makes the cell current and selected
  virtual void clearSelection() = 0;          // the cell stays current; nothing is highlighted
  virtual bool isEditing() const = 0;
  // Ends the edit the user left open as their Return does, with its events
  // (ValidateEdit, AfterEdit, AfterUserEdit): for a command that must act on
  // what was typed. False when no edit was open or ValidateEdit dropped it.
  virtual bool finishUserEdit() = 0;
  // The list of the cell being edited (set during BeforeEdit or StartEdit):
  // the same form as setColumnList; empty means free text. Reset when the edit ends.
  virtual void setEditList(const std::string& list) = 0;
  virtual std::string editList() const = 0;  // the list in force for the edit: edit list, else column list
  virtual void setEditText(const std::string& text) = 0;  // the in-place editor's text
  virtual std::string editText() const = 0;
  // The list entry chosen last (ListChosen), -1 when none; the count and key
  // text of the entries of the list in force.
  virtual int listIndex() const = 0;
  virtual void setListIndex(int index) = 0;
  virtual int listCount() const = 0;
  virtual std::string listKey(int index) const = 0;  // "" when out of range

  // --- pointer ---
  virtual int mouseRow() const = 0;  // cell under the pointer, -1 outside the cells
  virtual int mouseCol() const = 0;
  virtual void hitTest(int x, int y, int& row, int& col) const = 0;  // -1, -1 outside
  virtual void setPointerStyle(int style) = 0;  // 0 normal, 1 a hand over active header cells
  virtual int pointerStyle() const = 0;
  virtual void refresh() = 0;  // repaint (owner-drawn cells ask DrawCell again)

  // --- updates ---
  // Between beginUpdate and endUpdate (they nest) the screen does not follow
  // each change: it catches up once, at the last endUpdate. A loader filling
  // many rows holds a GridUpdate.
  virtual void beginUpdate() = 0;
  virtual void endUpdate() = 0;
};

class GridUpdate {
 public:
  explicit GridUpdate(Grid& grid) : fGrid(grid) { fGrid.beginUpdate(); }
  ~GridUpdate() { fGrid.endUpdate(); }
  GridUpdate(const GridUpdate&) = delete;
  GridUpdate& operator=(const GridUpdate&) = delete;

 private:
  Grid& fGrid;
};

}  // namespace platform::ui
