/*
 * Holds the state of a grid control and plays out a person's actions on it. Rows create their
 * cells only when one is first set, and columns carry width, alignment, key, type and list.
 * Setters check their indices, change the state and then call changed(). changed() collects Change
 * bits during beginUpdate/endUpdate and passes them to the back end's hooks. The user* methods
 * send GridEvents to the handler in a fixed order and stop when the handler sets cancel. fEditing
 * is cleared only by closeEditor, which shape changes call when the edited cell would become
 * invalid.
 */
#include "platform/ui/GridCore.h"

#include <algorithm>
#include <string_view>

#include "platform/Text.h"

namespace platform::ui {

namespace {

// Whether `hay` holds `needle` (whole or in part), compared without copying either.
bool cellMatches(std::string_view hay, std::string_view needle, bool caseSensitive, bool wholeCell) {
  // A whole-cell match needs equal lengths, so different sizes fail before any character is
  // compared.
  if (wholeCell) {
    if (hay.size() != needle.size()) return false;
    return caseSensitive ? hay == needle : equalIgnoringCase(hay, needle);
  }
  // An empty needle matches every cell here and on the next line, because both searches find an
  // empty range at the start.
  if (caseSensitive) return hay.find(needle) != std::string_view::npos;
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), sameLetter) != hay.end();
}

// Blanks alone empty a cell as no text does.
bool isBlank(const std::string& text) {
  // An empty string counts as blank as well, since find_first_not_of then returns npos.
  return text.find_first_not_of(" \t") == std::string::npos;
}

// Lowercased first, so "TRUE" and "True" tick as "true" does; anything else, including "0",
// "false" and "", leaves the box unticked.
bool textMeansChecked(const std::string& text) {
  std::string t = lowerCase(text);
  return t == "1" || t == "-1" || t == "true";
}

}  // namespace

// The first pass prefers a key equal to the typed text, ignoring case. Only then does the first
// key or description that begins with it win. With keys "AB" and "A", typing "a" gives index 1.
// Empty typed text matches nothing.
int typedEntry(const std::vector<ListEntry>& entries, const std::string& typed) {
  if (typed.empty()) return -1;
  auto begins = [&](const std::string& text) { return startsIgnoringCase(text, typed); };
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key.size() == typed.size() && begins(entries[i].key)) return static_cast<int>(i);
  for (size_t i = 0; i < entries.size(); ++i)
    if (begins(entries[i].key) || begins(entries[i].description)) return static_cast<int>(i);
  return -1;
}

std::string refusedEntryText(const std::string& typed) {
  return "\"" + typed + "\" is not in the list of this cell.";
}

// Items are separated by '|' and split at their first tab into key and description. Empty items
// are skipped. Looping while start <= size also reads the item after the last bar. "A|B\tBee||"
// gives {A,""} and {B,"Bee"}.
std::vector<ListEntry> parseGridList(const std::string& list) {
  std::vector<ListEntry> entries;
  size_t start = 0;
  while (start <= list.size()) {
    size_t bar = list.find('|', start);
    if (bar == std::string::npos) bar = list.size();
    std::string item = list.substr(start, bar - start);
    if (!item.empty()) {
      size_t tab = item.find('\t');
      if (tab == std::string::npos)
        entries.push_back({item, ""});
      else
        entries.push_back({item.substr(0, tab), item.substr(tab + 1)});
    }
    start = bar + 1;
  }
  return entries;
}

// Two rows with one fixed, so the initial fCurRow of 1 is the first data row.
GridCore::GridCore() {
  fCols.resize(2);
  fRows.resize(2);
}

// Pending bits are cleared before any hook runs, so a hook that calls changed() again starts a new
// round. A shape change replaces the header and cell hooks. For example, setText then setRows
// inside one update end in a single shapeChanged.
void GridCore::changed(unsigned what) {
  fPending |= what;
  if (fUpdateDepth > 0) return;
  const unsigned now = fPending;
  fPending = 0;
  if (now & kShape) {
    shapeChanged();
  } else {
    if (now & kHeaders) headersChanged();
    if (now & kCells) cellsChanged();
  }
  if (now & kCurrent) currentChanged();
}

void GridCore::endUpdate() {
  // Only the outermost endUpdate flushes; changed(0) adds nothing and delivers what was held back.
  if (fUpdateDepth == 0) throw UiError("a grid update ended that did not begin");
  if (--fUpdateDepth == 0 && fPending != 0) changed(0);
}

// Made at compile time: reading an empty cell costs no guard of a local static.
const GridCore::Cell GridCore::kEmptyCell{};

// The row must already be checked. A column past the row's vector reads the shared empty cell, so
// reading never allocates.
const GridCore::Cell& GridCore::cellAt(int row, int col) const {
  const std::vector<Cell>& cells = fRows[row].cells;
  return static_cast<size_t>(col) < cells.size() ? cells[col] : kEmptyCell;
}

GridCore::Cell& GridCore::cellFor(int row, int col) {
  std::vector<Cell>& cells = fRows[row].cells;
  // Grows the row to cols() cells at once. References into this row are invalid after such a
  // resize.
  if (static_cast<size_t>(col) >= cells.size()) cells.resize(fCols.size());
  return cells[col];
}

void GridCore::throwBadRow(int row) const {
  throw UiError("grid row " + std::to_string(row) + " out of range (" + std::to_string(rows()) + " rows)");
}

void GridCore::throwBadCol(int col) const {
  throw UiError("grid column " + std::to_string(col) + " out of range (" + std::to_string(cols()) + " columns)");
}

// Clamps to the last row and column, then lifts the cursor to the first data cell when data rows
// or columns exist. With 3 rows, 1 fixed and fCurRow 5, it becomes 2. With no rows the current row
// is -1.
void GridCore::clampCurrent() {
  const int nRows = static_cast<int>(fRows.size()), nCols = static_cast<int>(fCols.size());
  // The editor closes, with no events, when its cell no longer exists.
  if (fEditing && (fEditRow >= nRows || fEditCol >= nCols)) closeEditor();
  fCurRow = std::min(fCurRow, nRows - 1);
  fCurCol = std::min(fCurCol, nCols - 1);
  // Header cells are never current: the first data cell is, once there is one.
  if (nRows > 0) fCurRow = std::max(fCurRow, nRows > fFixedRows ? fFixedRows : 0);
  if (nCols > 0) fCurCol = std::max(fCurCol, nCols > fFixedCols ? fFixedCols : 0);
}

void GridCore::setRows(int n) {
  if (n < 0) throw UiError("negative grid row count");
  fRows.resize(static_cast<size_t>(n));
  // Keeps fixed rows <= rows, the rule setFixedRows enforces.
  fFixedRows = std::min(fFixedRows, n);
  // A grid cut down to its headers starts again: the rows that come next are
  // typed from the first one, in its first cell.
  if (n <= fFixedRows) fCurCol = fFixedCols;
  clampCurrent();
  changed(kShape);
}

void GridCore::setCols(int n) {
  if (n < 0) throw UiError("negative grid column count");
  fCols.resize(static_cast<size_t>(n));
  for (Row& r : fRows)
    if (r.cells.size() > static_cast<size_t>(n)) r.cells.resize(static_cast<size_t>(n));
  fFixedCols = std::min(fFixedCols, n);
  clampCurrent();
  changed(kShape);
}

void GridCore::setFixedRows(int n) {
  if (n < 0 || n > rows()) throw UiError("fixed rows " + std::to_string(n) + " out of range");
  fFixedRows = n;
  clampCurrent();
  changed(kShape);
}

void GridCore::setFixedCols(int n) {
  if (n < 0 || n > cols()) throw UiError("fixed columns " + std::to_string(n) + " out of range");
  fFixedCols = n;
  clampCurrent();
  changed(kShape);
}

// The text is split at tabs, one field per column. Surplus fields are dropped and missing ones
// stay empty. Empty text leaves the row without cells. With 3 columns and column 1 a check box,
// "x\t1" gives "x", a tick and an empty cell.
void GridCore::insertRow(const std::string& text, int index) {
  if (index < 0 || index > rows()) throw UiError("grid row " + std::to_string(index) + " out of range for insertion");
  Row r;
  if (!text.empty()) r.cells.resize(fCols.size());
  size_t start = 0;
  for (size_t c = 0; c < r.cells.size() && start <= text.size(); ++c) {
    size_t tab = text.find('\t', start);
    if (tab == std::string::npos) tab = text.size();
    std::string cell = text.substr(start, tab - start);
    if (fCols[c].type == ColumnType::CheckBox && index >= fFixedRows)
      r.cells[c].checked = textMeansChecked(cell);
    else
      r.cells[c].text = cell;
    start = tab + 1;
  }
  fRows.insert(fRows.begin() + index, std::move(r));
  // The edited cell keeps its row when rows are inserted above it.
  if (fEditing && fEditRow >= index) ++fEditRow;
  changed(kShape);
}

void GridCore::removeRow(int row) {
  checkRow(row);
  // The editor is closed before the erase; otherwise an edit below the removed row moves up with
  // it.
  if (fEditing && fEditRow == row) closeEditor();
  if (fEditing && fEditRow > row) --fEditRow;
  fRows.erase(fRows.begin() + row);
  fFixedRows = std::min(fFixedRows, rows());
  clampCurrent();
  changed(kShape);
}

// newPos is the index after the move, so moving column 0 to 2 in A B C gives B C A.
void GridCore::moveColumn(int col, int newPos) {
  checkCol(col);
  checkCol(newPos);
  if (col == newPos) return;
  // The editor closes first because its column index would no longer name its cell.
  if (fEditing) closeEditor();
  auto move = [&](auto& v) {
    auto item = std::move(v[col]);
    v.erase(v.begin() + col);
    v.insert(v.begin() + newPos, std::move(item));
  };
  move(fCols);
  for (Row& r : fRows) {
    if (r.cells.empty()) continue;
    // Rows with cells are padded to cols() before the move, so every cell travels with its column.
    r.cells.resize(fCols.size());
    move(r.cells);
  }
  changed(kShape);
}

void GridCore::clearData() {
  if (fEditing) closeEditor();
  // Data rows lose their cells and row data; header rows are kept.
  for (size_t r = static_cast<size_t>(fFixedRows); r < fRows.size(); ++r) fRows[r] = Row{};
  // An emptied grid is filled from its first row: the cursor waits there, in
  // the row's first cell, not where the old rows left it.
  fCurRow = fFixedRows;
  fCurCol = fFixedCols;
  clampCurrent();
  changed(kCells | kCurrent);
}

std::string GridCore::text(int row, int col) const {
  checkCell(row, col);
  const Cell& c = cellAt(row, col);
  // A check cell reports its tick as "1" or "0", whatever text it stores.
  if (isCheckCell(row, col)) return c.checked ? "1" : "0";
  return c.text;
}

void GridCore::setText(int row, int col, const std::string& text) {
  checkCell(row, col);
  Cell& c = cellFor(row, col);
  if (isCheckCell(row, col))
    c.checked = textMeansChecked(text);
  else
    c.text = text;
  // A header-row edit reports kHeaders so a back end can repaint only the headers.
  changed(row < fFixedRows ? kHeaders : kCells);
}

int64_t GridCore::rowData(int row) const {
  checkRow(row);
  return fRows[row].data;
}

void GridCore::setRowData(int row, int64_t data) {
  checkRow(row);
  fRows[row].data = data;
}

int64_t GridCore::cellData(int row, int col) const {
  checkCell(row, col);
  // Read through cellAt, so an unset cell gives 0 without allocating.
  return cellAt(row, col).data;
}

void GridCore::setCellData(int row, int col, int64_t data) {
  checkCell(row, col);
  cellFor(row, col).data = data;
}

void GridCore::setCellBackground(int row, int col, CellBackground background) {
  checkCell(row, col);
  std::vector<Cell>& cells = fRows[row].cells;
  // A page shades whole columns down to the last row, mostly rows that never
  // get a text: such a row gets its cells only as far as the shaded one.
  // A cell past the row's end is Normal already.
  if (static_cast<size_t>(col) >= cells.size()) {
    // Normal needs no storage; the change is still reported.
    if (background == CellBackground::Normal) return changed(kCells);
    // An empty row grows only to col + 1 cells. A shorter non-empty row is grown by cellFor to
    // cols().
    if (cells.empty()) cells.resize(static_cast<size_t>(col) + 1);
  }
  cellFor(row, col).background = background;
  changed(kCells);
}

CellBackground GridCore::cellBackground(int row, int col) const {
  checkCell(row, col);
  return cellAt(row, col).background;
}

void GridCore::setSecondBackColour(Colour colour) {
  fSecondBack = colour;
  changed(kCells);
}

// Starts at startRow, including header rows when startRow is below fixedRows(). Returns the first
// matching row, or -1; a start past the last row gives -1.
int GridCore::find(const std::string& text, int startRow, int col, bool caseSensitive, bool wholeCell) const {
  checkCol(col);
  if (startRow < 0) throw UiError("grid find from a negative row");
  for (int r = startRow; r < rows(); ++r) {
    const Cell& c = cellAt(r, col);
    // Check cells are searched as "1" or "0", as text() reports them.
    const std::string_view hay = isCheckCell(r, col) ? (c.checked ? "1" : "0") : std::string_view(c.text);
    if (cellMatches(hay, text, caseSensitive, wholeCell)) return r;
  }
  return -1;
}

void GridCore::setColWidth(int col, int twips) {
  checkCol(col);
  // A negative width is stored as 0.
  fCols[col].widthTwips = std::max(0, twips);
  changed(kShape);
}

int GridCore::colWidth(int col) const {
  checkCol(col);
  return fCols[col].widthTwips;
}

void GridCore::setColAlignment(int col, Align align) {
  checkCol(col);
  fCols[col].align = align;
  changed(kCells);
}

Align GridCore::colAlignment(int col) const {
  checkCol(col);
  return fCols[col].align;
}

void GridCore::setColKey(int col, const std::string& key) {
  checkCol(col);
  fCols[col].key = key;
}

std::string GridCore::colKey(int col) const {
  checkCol(col);
  return fCols[col].key;
}

// An empty key never matches; when keys repeat, the lowest column wins.
int GridCore::colOfKey(const std::string& key) const {
  for (int c = 0; c < cols(); ++c)
    if (!key.empty() && fCols[c].key == key) return c;
  return -1;
}

void GridCore::setColumnType(int col, ColumnType type) {
  checkCol(col);
  if (fCols[col].type == type) return;
  // Cells keep their meaning across the change: "1"/"true" become a tick and back.
  for (size_t r = static_cast<size_t>(fFixedRows); r < fRows.size(); ++r) {
    Cell& c = cellFor(static_cast<int>(r), col);
    if (type == ColumnType::CheckBox) {
      c.checked = textMeansChecked(c.text);
      c.text.clear();
    } else {
      c.text = c.checked ? "1" : "0";
    }
  }
  fCols[col].type = type;
  changed(kCells);
}

ColumnType GridCore::columnType(int col) const {
  checkCol(col);
  return fCols[col].type;
}

void GridCore::setColumnList(int col, const std::string& list) {
  checkCol(col);
  fCols[col].list = list;
  changed(kCells);
}

std::string GridCore::columnList(int col) const {
  checkCol(col);
  return fCols[col].list;
}

void GridCore::setColumnListOpen(int col, bool open) {
  checkCol(col);
  fCols[col].listOpen = open;
}

bool GridCore::columnListOpen(int col) const {
  checkCol(col);
  return fCols[col].listOpen;
}

bool GridCore::isCheckCell(int row, int col) const {
  // No bounds check; callers check the cell first.
  return fCols[col].type == ColumnType::CheckBox && row >= fFixedRows;
}

void GridCore::setChecked(int row, int col, bool checked) {
  checkCell(row, col);
  if (!isCheckCell(row, col)) throw UiError("grid column " + std::to_string(col) + " has no check boxes");
  cellFor(row, col).checked = checked;
  changed(kCells);
}

bool GridCore::isChecked(int row, int col) const {
  checkCell(row, col);
  if (!isCheckCell(row, col)) throw UiError("grid column " + std::to_string(col) + " has no check boxes");
  return cellAt(row, col).checked;
}

void GridCore::setCurrentCol(int col) {
  checkCol(col);
  select(fCurRow, col);
}

// Raises no events. Leaving the edited cell closes the editor without ValidateEdit, so the typed
// text is lost.
void GridCore::select(int row, int col) {
  checkCell(row, col);
  if (fEditing && (row != fEditRow || col != fEditCol)) closeEditor();
  fCurRow = row;
  fCurCol = col;
  fSelected = true;
  changed(kCurrent);
}

// Replaces the column's list for the next or current edit, until closeEditor or the next
// userBeginEdit clears it.
void GridCore::setEditList(const std::string& list) {
  fEditList = list;
  fEditListSet = true;
}

std::string GridCore::listInForce(int row, int col) const {
  // With no editor open, the edit list applies to any cell. This lets a BeforeEdit or StartEdit
  // handler set the list for the cell about to open.
  if (fEditListSet && (!fEditing || (row == fEditRow && col == fEditCol))) return fEditList;
  return fCols[col].list;
}

std::string GridCore::editList() const {
  int c = fEditing ? fEditCol : fCurCol;
  int r = fEditing ? fEditRow : fCurRow;
  // With no valid column, only an explicitly set edit list is reported.
  if (c < 0 || c >= cols()) return fEditListSet ? fEditList : "";
  return listInForce(r, c);
}

void GridCore::setEditText(const std::string& text) {
  fEditText = text;
  fEditTextSet = true;
  // While no editor is open, the text waits for userBeginEdit, which uses it in place of the
  // cell's text.
  if (fEditing) editorOpened();  // the open editor shows the new text
}

// The list is parsed again on each call.
int GridCore::listCount() const { return static_cast<int>(parseGridList(editList()).size()); }

std::string GridCore::listKey(int index) const {
  auto entries = parseGridList(editList());
  if (index < 0 || index >= static_cast<int>(entries.size())) return "";
  return entries[index].key;
}

Rect GridCore::cellRectPx(int row, int col) const {
  checkCell(row, col);
  int x = 0;
  // Twips are divided by 15 (1440 per inch at 96 pixels), truncated per column. With default
  // widths, cell (2,1) is {64, 36, 64, 18}.
  for (int c = 0; c < col; ++c) x += fCols[c].widthTwips / 15;
  return {x, row * rowHeightPx, fCols[col].widthTwips / 15, rowHeightPx};
}

// A linear scan over every cell; a point outside all cells leaves -1, -1. The break ends the
// column loop, and row >= 0 ends the row loop.
void GridCore::hitTest(int x, int y, int& row, int& col) const {
  row = col = -1;
  for (int r = 0; r < rows() && row < 0; ++r)
    for (int c = 0; c < cols(); ++c)
      if (cellRectPx(r, c).contains(x, y)) {
        row = r;
        col = c;
        break;
      }
}

GridEvent GridCore::event(GridEventKind kind, int row, int col) const {
  GridEvent e{kind};
  e.row = row;
  e.col = col;
  return e;
}

// Raises no events and writes nothing back to the cell.
void GridCore::closeEditor() {
  fEditing = false;
  fEditRow = fEditCol = -1;
  fEditListSet = false;
  fEditList.clear();
  fEditTextSet = false;
  editorClosed();
}

bool GridCore::userMoveTo(int row, int col) {
  checkCell(row, col);
  // Leaving an open edit ends it through userEndEdit, with validation and saving; a refusal blocks
  // the move.
  if (fEditing && (row != fEditRow || col != fEditCol) && !userEndEdit()) return false;
  // Moving onto the current cell only reselects it and raises no events.
  if (row == fCurRow && col == fCurCol) {
    fSelected = true;
    return true;
  }
  GridEvent before = event(GridEventKind::BeforeRowColChange, fCurRow, fCurCol);
  before.newRow = row;
  before.newCol = col;
  raise(before);
  if (before.cancel) return false;
  // BeforeSelChange reuses the same cells with cancel reset, so a veto of the first event is not
  // carried over.
  GridEvent sel = before;
  sel.kind = GridEventKind::BeforeSelChange;
  sel.cancel = false;
  raise(sel);
  if (sel.cancel) return false;
  int oldRow = fCurRow, oldCol = fCurCol;
  fCurRow = row;
  fCurCol = col;
  fSelected = true;
  changed(kCurrent);
  // AfterRowColChange reports the old cell in row/col and the new one in newRow/newCol.
  GridEvent after = event(GridEventKind::AfterRowColChange, oldRow, oldCol);
  after.newRow = row;
  after.newCol = col;
  raise(after);
  return true;
}

bool GridCore::userHome(bool firstRow) {
  const int row = firstRow ? fFixedRows : fCurRow;
  // False when the target row is not a data row or no data column exists.
  if (row < fFixedRows || row >= rows() || fFixedCols >= cols()) return false;
  // A header column drawn as push buttons is the row's first cell: the keys
  // reach its button (a row's Fire button), and Right goes on from there.
  int col = 0;
  while (col < fFixedCols && !paintOf(row, col).pushButton) ++col;
  return userMoveTo(row, col);
}

bool GridCore::userLeaveButtonToType() {
  const int row = fCurRow, col = fCurCol;
  if (fEditing || row < fFixedRows || row >= rows() || col < 0 || col >= fFixedCols || fFixedCols >= cols() ||
      !paintOf(row, col).pushButton)
    return false;
  // The result is judged by where the cursor ends up, since a handler may move it elsewhere.
  userMoveTo(row, fFixedCols);
  return fCurCol >= fFixedCols;
}

bool GridCore::userEnd(bool lastRow) {
  const int row = lastRow ? rows() - 1 : fCurRow;
  if (row < fFixedRows || row >= rows() || fFixedCols >= cols()) return false;
  return userMoveTo(row, cols() - 1);
}

bool GridCore::userStepRow(int step) {
  // The target is clamped to the data rows. With 10 rows, 1 fixed, row 8 and step 5 it is row 9;
  // with row 2 and step -5 it is row 1.
  const int row = std::max(fFixedRows, std::min(fCurRow + step, rows() - 1));
  if (row != fCurRow && row < rows() && fCurCol >= 0 && fCurCol < cols()) return userMoveTo(row, fCurCol);
  // At an edge, or with no data rows, the edit ends in place.
  return !fEditing || userEndEdit();
}

// A height of 200 px gives 200 / 18 = 11 rows, minus 1 fixed, so 10.
int GridCore::pageRows() const { return std::max(1, fHeightPx / rowHeightPx - fFixedRows); }

bool GridCore::userBeginEdit(int row, int col) {
  checkCell(row, col);
  if (row < fFixedRows || col < fFixedCols) throw UiError("a fixed grid cell cannot be edited");
  if (fCols[col].type == ColumnType::CheckBox) throw UiError("a check-box cell is toggled, not edited");
  // Re-entering the edited cell raises nothing.
  if (fEditing && row == fEditRow && col == fEditCol) return true;
  if (!userMoveTo(row, col)) return false;
  if (fCurRow != row || fCurCol != col) return false;  // the handler moved elsewhere
  // Reset before BeforeEdit so that only what the handlers set during this edit applies. fEditing
  // is still false, so listInForce honours their list.
  fEditListSet = false;
  fEditTextSet = false;
  fTyped = false;
  fListIndex = -1;
  GridEvent before = event(GridEventKind::BeforeEdit, row, col);
  raise(before);
  if (before.cancel) {
    fEditListSet = false;
    return false;
  }
  GridEvent start = event(GridEventKind::StartEdit, row, col);
  raise(start);
  if (start.cancel) {
    fEditListSet = false;
    return false;
  }
  // Without text from a handler, the editor starts from the cell's stored text.
  if (!fEditTextSet) fEditText = cellAt(row, col).text;
  fEditing = true;
  fEditRow = row;
  fEditCol = col;
  editorOpened();
  return true;
}

void GridCore::userSetEditorText(const std::string& text) {
  if (!fEditing) throw UiError("no grid cell is being edited");
  fTyped = true;
  changeEditorText(text);
}

void GridCore::changeEditorText(const std::string& text) {
  fEditText = text;
  GridEvent e = event(GridEventKind::ChangeEdit, fEditRow, fEditCol);
  raise(e);
}

void GridCore::userChooseListEntry(int index) {
  if (!fEditing) throw UiError("no grid cell is being edited");
  auto entries = parseGridList(editList());
  if (index < 0 || index >= static_cast<int>(entries.size()))
    throw UiError("list entry " + std::to_string(index) + " out of range");
  // fTyped is cleared so that userEndEdit does not match the chosen key again.
  fListIndex = index;
  fTyped = false;
  int row = fEditRow, col = fEditCol;
  changeEditorText(entries[index].key);
  GridEvent e = event(GridEventKind::ListChosen, row, col);
  raise(e);
}

bool GridCore::userEndEdit() {
  if (!fEditing) throw UiError("no grid cell is being edited");
  int row = fEditRow, col = fEditCol;
  // Typed text that begins an entry of the cell's list is that entry, however the edit ends.
  if (fTyped && editList() != "...") {
    const std::vector<ListEntry> entries = parseGridList(editList());
    const int typed = typedEntry(entries, fEditText);
    if (typed >= 0) userChooseListEntry(typed);
    else if (!entries.empty() && !isBlank(fEditText) && !fCols[col].listOpen) return refuseTypedText();
    if (!fEditing) return false;  // the handler closed the editor itself
  }
  // The text is read after ValidateEdit, so a handler's setEditText during it is what gets stored.
  GridEvent validate = event(GridEventKind::ValidateEdit, row, col);
  raise(validate);
  if (!fEditing) return false;  // the handler closed the editor itself
  std::string text = fEditText;
  // A vetoed validation still closes the editor, and the text is dropped.
  closeEditor();
  if (validate.cancel) return false;
  // Written straight into the cell; check cells never reach here, because userBeginEdit rejects
  // them.
  cellFor(row, col).text = text;
  changed(kCells);
  GridEvent after = event(GridEventKind::AfterEdit, row, col);
  raise(after);
  GridEvent user = event(GridEventKind::AfterUserEdit, row, col);
  raise(user);
  return true;
}

// Nothing is written to the cell. The refusal handler gets a message that quotes the typed text.
bool GridCore::refuseTypedText() {
  const std::string refused = fEditText;
  closeEditor();
  if (fRefusalHandler) fRefusalHandler(refusedEntryText(refused));
  return false;
}

void GridCore::userCancelEdit() {
  if (fEditing) closeEditor();
}

// Raises BeforeEdit but neither StartEdit nor ValidateEdit; only BeforeEdit can veto the toggle.
bool GridCore::userToggleCheck(int row, int col) {
  checkCell(row, col);
  if (fCols[col].type != ColumnType::CheckBox) throw UiError("grid column " + std::to_string(col) + " has no check boxes");
  if (row < fFixedRows || col < fFixedCols) throw UiError("a fixed grid cell cannot be edited");
  if (!userMoveTo(row, col) || fCurRow != row || fCurCol != col) return false;
  GridEvent before = event(GridEventKind::BeforeEdit, row, col);
  raise(before);
  if (before.cancel) return false;
  Cell& cell = cellFor(row, col);
  cell.checked = !cell.checked;
  changed(kCells);
  GridEvent after = event(GridEventKind::AfterEdit, row, col);
  raise(after);
  GridEvent user = event(GridEventKind::AfterUserEdit, row, col);
  raise(user);
  return true;
}

bool GridCore::showsButton(int row, int col) const {
  checkCell(row, col);
  return listInForce(row, col) == "...";
}

void GridCore::userPressCellButton(int row, int col) {
  if (!showsButton(row, col)) throw UiError("grid cell shows no button");
  if (fEditing && row == fEditRow && col == fEditCol) {
    // Editor text is discarded, not saved.
    closeEditor();  // the button replaces the editor; its text must not overwrite the button's result
  } else if (!userMoveTo(row, col) || fCurRow != row || fCurCol != col) {
    return;
  }
  GridEvent e = event(GridEventKind::CellButtonClick, row, col);
  raise(e);
}

void GridCore::userPressDrawnButton(int row, int col) {
  // Does not move the cursor; fixed cells can be pressed.
  if (!paintOf(row, col).pushButton) throw UiError("grid cell is not drawn as a button");
  GridEvent e = event(GridEventKind::CellButtonClick, row, col);
  raise(e);
}

void GridCore::userMouse(GridEventKind kind, int button, int shift, int x, int y) {
  if (kind != GridEventKind::MouseDown && kind != GridEventKind::MouseMove && kind != GridEventKind::MouseUp)
    throw UiError("not a mouse event");
  // The hit cell is kept for mouseRow() and mouseCol(), -1 outside every cell.
  hitTest(x, y, fMouseRow, fMouseCol);
  GridEvent e{kind};
  e.row = fMouseRow;
  e.col = fMouseCol;
  e.button = button;
  e.shift = shift;
  e.x = x;
  e.y = y;
  raise(e);
}

// Not const: the handler fills the paint during DrawCell, and the returned value is what it left.
CellPaint GridCore::paintOf(int row, int col) {
  checkCell(row, col);
  GridEvent e = event(GridEventKind::DrawCell, row, col);
  raise(e);
  return e.paint;
}

}  // namespace platform::ui
