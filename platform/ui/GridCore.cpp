#include "platform/ui/GridCore.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform::ui {

namespace {

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

bool sameBlind(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Whether `hay` holds `needle` (whole or in part), compared without copying either.
bool cellMatches(std::string_view hay, std::string_view needle, bool caseSensitive, bool wholeCell) {
  if (wholeCell) {
    if (hay.size() != needle.size()) return false;
    return caseSensitive ? hay == needle : std::equal(hay.begin(), hay.end(), needle.begin(), sameBlind);
  }
  if (caseSensitive) return hay.find(needle) != std::string_view::npos;
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), sameBlind) != hay.end();
}

bool textMeansChecked(const std::string& text) {
  std::string t = lower(text);
  return t == "1" || t == "-1" || t == "true";
}

}  // namespace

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

GridCore::GridCore() {
  cols_.resize(2);
  rows_.assign(2, makeRow());
}

GridCore::Row GridCore::makeRow() const {
  Row r;
  r.cells.resize(cols_.size());
  return r;
}

void GridCore::checkRow(int row) const {
  if (row < 0 || row >= rows())
    throw UiError("grid row " + std::to_string(row) + " out of range (" + std::to_string(rows()) + " rows)");
}

void GridCore::checkCol(int col) const {
  if (col < 0 || col >= cols())
    throw UiError("grid column " + std::to_string(col) + " out of range (" + std::to_string(cols()) + " columns)");
}

void GridCore::checkCell(int row, int col) const {
  checkRow(row);
  checkCol(col);
}

void GridCore::clampCurrent() {
  if (editing_ && (editRow_ >= rows() || editCol_ >= cols())) closeEditor();
  curRow_ = std::min(curRow_, rows() - 1);
  curCol_ = std::min(curCol_, cols() - 1);
  if (rows() > 0 && curRow_ < 0) curRow_ = 0;
  if (cols() > 0 && curCol_ < 0) curCol_ = 0;
}

void GridCore::setRows(int n) {
  if (n < 0) throw UiError("negative grid row count");
  rows_.resize(static_cast<size_t>(n), makeRow());
  fixedRows_ = std::min(fixedRows_, n);
  clampCurrent();
  shapeChanged();
}

void GridCore::setCols(int n) {
  if (n < 0) throw UiError("negative grid column count");
  cols_.resize(static_cast<size_t>(n));
  for (Row& r : rows_) r.cells.resize(static_cast<size_t>(n));
  fixedCols_ = std::min(fixedCols_, n);
  clampCurrent();
  shapeChanged();
}

void GridCore::setFixedRows(int n) {
  if (n < 0 || n > rows()) throw UiError("fixed rows " + std::to_string(n) + " out of range");
  fixedRows_ = n;
  shapeChanged();
}

void GridCore::setFixedCols(int n) {
  if (n < 0 || n > cols()) throw UiError("fixed columns " + std::to_string(n) + " out of range");
  fixedCols_ = n;
  shapeChanged();
}

void GridCore::insertRow(const std::string& text, int index) {
  if (index < 0 || index > rows()) throw UiError("grid row " + std::to_string(index) + " out of range for insertion");
  Row r = makeRow();
  size_t start = 0;
  for (size_t c = 0; c < r.cells.size() && start <= text.size(); ++c) {
    size_t tab = text.find('\t', start);
    if (tab == std::string::npos) tab = text.size();
    std::string cell = text.substr(start, tab - start);
    if (cols_[c].type == ColumnType::CheckBox && index >= fixedRows_)
      r.cells[c].checked = textMeansChecked(cell);
    else
      r.cells[c].text = cell;
    start = tab + 1;
  }
  rows_.insert(rows_.begin() + index, std::move(r));
  if (editing_ && editRow_ >= index) ++editRow_;
  shapeChanged();
}

void GridCore::removeRow(int row) {
  checkRow(row);
  if (editing_ && editRow_ == row) closeEditor();
  if (editing_ && editRow_ > row) --editRow_;
  rows_.erase(rows_.begin() + row);
  fixedRows_ = std::min(fixedRows_, rows());
  clampCurrent();
  shapeChanged();
}

void GridCore::moveColumn(int col, int newPos) {
  checkCol(col);
  checkCol(newPos);
  if (col == newPos) return;
  if (editing_) closeEditor();
  auto move = [&](auto& v) {
    auto item = std::move(v[col]);
    v.erase(v.begin() + col);
    v.insert(v.begin() + newPos, std::move(item));
  };
  move(cols_);
  for (Row& r : rows_) move(r.cells);
  shapeChanged();
}

void GridCore::clearData() {
  if (editing_) closeEditor();
  for (size_t r = static_cast<size_t>(fixedRows_); r < rows_.size(); ++r) rows_[r] = makeRow();
  cellsChanged();
}

std::string GridCore::text(int row, int col) const {
  checkCell(row, col);
  const Cell& c = rows_[row].cells[col];
  if (isCheckCell(row, col)) return c.checked ? "1" : "0";
  return c.text;
}

void GridCore::setText(int row, int col, const std::string& text) {
  checkCell(row, col);
  Cell& c = rows_[row].cells[col];
  if (isCheckCell(row, col))
    c.checked = textMeansChecked(text);
  else
    c.text = text;
  cellsChanged();
}

int64_t GridCore::rowData(int row) const {
  checkRow(row);
  return rows_[row].data;
}

void GridCore::setRowData(int row, int64_t data) {
  checkRow(row);
  rows_[row].data = data;
}

int64_t GridCore::cellData(int row, int col) const {
  checkCell(row, col);
  return rows_[row].cells[col].data;
}

void GridCore::setCellData(int row, int col, int64_t data) {
  checkCell(row, col);
  rows_[row].cells[col].data = data;
}

void GridCore::setCellBackground(int row, int col, CellBackground background) {
  checkCell(row, col);
  rows_[row].cells[col].background = background;
  cellsChanged();
}

CellBackground GridCore::cellBackground(int row, int col) const {
  checkCell(row, col);
  return rows_[row].cells[col].background;
}

void GridCore::setSecondBackColour(Colour colour) {
  secondBack_ = colour;
  cellsChanged();
}

int GridCore::find(const std::string& text, int startRow, int col, bool caseSensitive, bool wholeCell) const {
  checkCol(col);
  if (startRow < 0) throw UiError("grid find from a negative row");
  for (int r = startRow; r < rows(); ++r) {
    const Cell& c = rows_[r].cells[col];
    const std::string_view hay = isCheckCell(r, col) ? (c.checked ? "1" : "0") : std::string_view(c.text);
    if (cellMatches(hay, text, caseSensitive, wholeCell)) return r;
  }
  return -1;
}

void GridCore::setColWidth(int col, int twips) {
  checkCol(col);
  cols_[col].widthTwips = std::max(0, twips);
  shapeChanged();
}

int GridCore::colWidth(int col) const {
  checkCol(col);
  return cols_[col].widthTwips;
}

void GridCore::setColAlignment(int col, Align align) {
  checkCol(col);
  cols_[col].align = align;
  cellsChanged();
}

Align GridCore::colAlignment(int col) const {
  checkCol(col);
  return cols_[col].align;
}

void GridCore::setColKey(int col, const std::string& key) {
  checkCol(col);
  cols_[col].key = key;
}

std::string GridCore::colKey(int col) const {
  checkCol(col);
  return cols_[col].key;
}

int GridCore::colOfKey(const std::string& key) const {
  for (int c = 0; c < cols(); ++c)
    if (!key.empty() && cols_[c].key == key) return c;
  return -1;
}

void GridCore::setColumnType(int col, ColumnType type) {
  checkCol(col);
  if (cols_[col].type == type) return;
  // Cells keep their meaning across the change: "1"/"true" become a tick and back.
  for (size_t r = static_cast<size_t>(fixedRows_); r < rows_.size(); ++r) {
    Cell& c = rows_[r].cells[col];
    if (type == ColumnType::CheckBox) {
      c.checked = textMeansChecked(c.text);
      c.text.clear();
    } else {
      c.text = c.checked ? "1" : "0";
    }
  }
  cols_[col].type = type;
  cellsChanged();
}

ColumnType GridCore::columnType(int col) const {
  checkCol(col);
  return cols_[col].type;
}

void GridCore::setColumnList(int col, const std::string& list) {
  checkCol(col);
  cols_[col].list = list;
  cellsChanged();
}

std::string GridCore::columnList(int col) const {
  checkCol(col);
  return cols_[col].list;
}

bool GridCore::isCheckCell(int row, int col) const {
  return cols_[col].type == ColumnType::CheckBox && row >= fixedRows_;
}

void GridCore::setChecked(int row, int col, bool checked) {
  checkCell(row, col);
  if (!isCheckCell(row, col)) throw UiError("grid column " + std::to_string(col) + " has no check boxes");
  rows_[row].cells[col].checked = checked;
  cellsChanged();
}

bool GridCore::isChecked(int row, int col) const {
  checkCell(row, col);
  if (!isCheckCell(row, col)) throw UiError("grid column " + std::to_string(col) + " has no check boxes");
  return rows_[row].cells[col].checked;
}

void GridCore::setCurrentCol(int col) {
  checkCol(col);
  select(curRow_, col);
}

void GridCore::select(int row, int col) {
  checkCell(row, col);
  if (editing_ && (row != editRow_ || col != editCol_)) closeEditor();
  curRow_ = row;
  curCol_ = col;
  selected_ = true;
  currentChanged();
}

void GridCore::setEditList(const std::string& list) {
  editList_ = list;
  editListSet_ = true;
}

std::string GridCore::listInForce(int row, int col) const {
  if (editListSet_ && (!editing_ || (row == editRow_ && col == editCol_))) return editList_;
  return cols_[col].list;
}

std::string GridCore::editList() const {
  int c = editing_ ? editCol_ : curCol_;
  int r = editing_ ? editRow_ : curRow_;
  if (c < 0 || c >= cols()) return editListSet_ ? editList_ : "";
  return listInForce(r, c);
}

void GridCore::setEditText(const std::string& text) {
  editText_ = text;
  editTextSet_ = true;
  if (editing_) editorOpened();  // the open editor shows the new text
}

int GridCore::listCount() const { return static_cast<int>(parseGridList(editList()).size()); }

std::string GridCore::listKey(int index) const {
  auto entries = parseGridList(editList());
  if (index < 0 || index >= static_cast<int>(entries.size())) return "";
  return entries[index].key;
}

Rect GridCore::cellRectPx(int row, int col) const {
  checkCell(row, col);
  int x = 0;
  for (int c = 0; c < col; ++c) x += cols_[c].widthTwips / 15;
  return {x, row * rowHeightPx, cols_[col].widthTwips / 15, rowHeightPx};
}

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

void GridCore::closeEditor() {
  editing_ = false;
  editRow_ = editCol_ = -1;
  editListSet_ = false;
  editList_.clear();
  editTextSet_ = false;
  editorClosed();
}

bool GridCore::userMoveTo(int row, int col) {
  checkCell(row, col);
  if (editing_ && (row != editRow_ || col != editCol_) && !userEndEdit()) return false;
  if (row == curRow_ && col == curCol_) {
    selected_ = true;
    return true;
  }
  GridEvent before = event(GridEventKind::BeforeRowColChange, curRow_, curCol_);
  before.newRow = row;
  before.newCol = col;
  raise(before);
  if (before.cancel) return false;
  GridEvent sel = before;
  sel.kind = GridEventKind::BeforeSelChange;
  sel.cancel = false;
  raise(sel);
  if (sel.cancel) return false;
  int oldRow = curRow_, oldCol = curCol_;
  curRow_ = row;
  curCol_ = col;
  selected_ = true;
  currentChanged();
  GridEvent after = event(GridEventKind::AfterRowColChange, oldRow, oldCol);
  after.newRow = row;
  after.newCol = col;
  raise(after);
  return true;
}

bool GridCore::userBeginEdit(int row, int col) {
  checkCell(row, col);
  if (row < fixedRows_ || col < fixedCols_) throw UiError("a fixed grid cell cannot be edited");
  if (cols_[col].type == ColumnType::CheckBox) throw UiError("a check-box cell is toggled, not edited");
  if (editing_ && row == editRow_ && col == editCol_) return true;
  if (!userMoveTo(row, col)) return false;
  if (curRow_ != row || curCol_ != col) return false;  // the handler moved elsewhere
  editListSet_ = false;
  editTextSet_ = false;
  listIndex_ = -1;
  GridEvent before = event(GridEventKind::BeforeEdit, row, col);
  raise(before);
  if (before.cancel) {
    editListSet_ = false;
    return false;
  }
  GridEvent start = event(GridEventKind::StartEdit, row, col);
  raise(start);
  if (start.cancel) {
    editListSet_ = false;
    return false;
  }
  if (!editTextSet_) editText_ = rows_[row].cells[col].text;
  editing_ = true;
  editRow_ = row;
  editCol_ = col;
  editorOpened();
  return true;
}

void GridCore::userSetEditorText(const std::string& text) {
  if (!editing_) throw UiError("no grid cell is being edited");
  editText_ = text;
  GridEvent e = event(GridEventKind::ChangeEdit, editRow_, editCol_);
  raise(e);
}

void GridCore::userChooseListEntry(int index) {
  if (!editing_) throw UiError("no grid cell is being edited");
  auto entries = parseGridList(editList());
  if (index < 0 || index >= static_cast<int>(entries.size()))
    throw UiError("list entry " + std::to_string(index) + " out of range");
  listIndex_ = index;
  int row = editRow_, col = editCol_;
  userSetEditorText(entries[index].key);
  GridEvent e = event(GridEventKind::ListChosen, row, col);
  raise(e);
}

bool GridCore::userEndEdit() {
  if (!editing_) throw UiError("no grid cell is being edited");
  int row = editRow_, col = editCol_;
  GridEvent validate = event(GridEventKind::ValidateEdit, row, col);
  raise(validate);
  if (!editing_) return false;  // the handler closed the editor itself
  std::string text = editText_;
  closeEditor();
  if (validate.cancel) return false;
  rows_[row].cells[col].text = text;
  cellsChanged();
  GridEvent after = event(GridEventKind::AfterEdit, row, col);
  raise(after);
  GridEvent user = event(GridEventKind::AfterUserEdit, row, col);
  raise(user);
  return true;
}

void GridCore::userCancelEdit() {
  if (editing_) closeEditor();
}

bool GridCore::userToggleCheck(int row, int col) {
  checkCell(row, col);
  if (cols_[col].type != ColumnType::CheckBox) throw UiError("grid column " + std::to_string(col) + " has no check boxes");
  if (row < fixedRows_ || col < fixedCols_) throw UiError("a fixed grid cell cannot be edited");
  if (!userMoveTo(row, col) || curRow_ != row || curCol_ != col) return false;
  GridEvent before = event(GridEventKind::BeforeEdit, row, col);
  raise(before);
  if (before.cancel) return false;
  rows_[row].cells[col].checked = !rows_[row].cells[col].checked;
  cellsChanged();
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
  if (editing_ && row == editRow_ && col == editCol_) {
    closeEditor();  // the button replaces the editor; its text must not overwrite the button's result
  } else if (!userMoveTo(row, col) || curRow_ != row || curCol_ != col) {
    return;
  }
  GridEvent e = event(GridEventKind::CellButtonClick, row, col);
  raise(e);
}

void GridCore::userMouse(GridEventKind kind, int button, int shift, int x, int y) {
  if (kind != GridEventKind::MouseDown && kind != GridEventKind::MouseMove && kind != GridEventKind::MouseUp)
    throw UiError("not a mouse event");
  hitTest(x, y, mouseRow_, mouseCol_);
  GridEvent e{kind};
  e.row = mouseRow_;
  e.col = mouseCol_;
  e.button = button;
  e.shift = shift;
  e.x = x;
  e.y = y;
  raise(e);
}

CellPaint GridCore::paintOf(int row, int col) {
  checkCell(row, col);
  GridEvent e = event(GridEventKind::DrawCell, row, col);
  raise(e);
  return e.paint;
}

}  // namespace platform::ui
