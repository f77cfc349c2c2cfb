// The grid's state and the user's actions on it, shared by both back ends so
// that a cell edit raises the same events in the same order in a window and
// in a test. Back ends derive from it; component logic uses Grid only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Grid.h"

namespace platform::ui {

class GridCore : public Grid {
 public:
  GridCore();

  void setHandler(GridHandler handler) override { fHandler = std::move(handler); }
  void setRefusalHandler(GridRefusalHandler handler) override { fRefusalHandler = std::move(handler); }

  int rows() const final { return static_cast<int>(fRows.size()); }
  void setRows(int n) override;
  int cols() const final { return static_cast<int>(fCols.size()); }
  void setCols(int n) override;
  int fixedRows() const override { return fFixedRows; }
  void setFixedRows(int n) override;
  int fixedCols() const override { return fFixedCols; }
  void setFixedCols(int n) override;
  void insertRow(const std::string& text, int index) override;
  void removeRow(int row) override;
  void moveColumn(int col, int newPos) override;
  void clearData() override;

  std::string text(int row, int col) const override;
  void setText(int row, int col, const std::string& text) override;
  int64_t rowData(int row) const override;
  void setRowData(int row, int64_t data) override;
  int64_t cellData(int row, int col) const override;
  void setCellData(int row, int col, int64_t data) override;
  void setCellBackground(int row, int col, CellBackground background) override;
  CellBackground cellBackground(int row, int col) const override;
  void setSecondBackColour(Colour colour) override;
  Colour secondBackColour() const { return fSecondBack; }
  int find(const std::string& text, int startRow, int col, bool caseSensitive, bool wholeCell) const override;

  void setColWidth(int col, int twips) override;
  int colWidth(int col) const override;
  void setColAlignment(int col, Align align) override;
  Align colAlignment(int col) const;
  void setColKey(int col, const std::string& key) override;
  std::string colKey(int col) const override;
  int colOfKey(const std::string& key) const override;
  void setColumnType(int col, ColumnType type) override;
  ColumnType columnType(int col) const override;
  void setColumnList(int col, const std::string& list) override;
  std::string columnList(int col) const override;
  void setColumnListOpen(int col, bool open) override;
  bool columnListOpen(int col) const override;

  void setChecked(int row, int col, bool checked) override;
  bool isChecked(int row, int col) const override;
  bool isCheckCell(int row, int col) const;  // a check-box column below the fixed rows

  int currentRow() const override { return fCurRow; }
  int currentCol() const override { return fCurCol; }
  void setCurrentCol(int col) override;
  void select(int row, int col) override;
  void clearSelection() override {
    fSelected = false;
    changed(kCurrent);
  }
  bool hasSelection() const { return fSelected; }
  bool isEditing() const override { return fEditing; }
  bool finishUserEdit() override { return fEditing && userEndEdit(); }
  int editRow() const { return fEditRow; }
  int editCol() const { return fEditCol; }
  void setEditList(const std::string& list) override;
  std::string editList() const override;
  void setEditText(const std::string& text) override;
  std::string editText() const override { return fEditText; }
  int listIndex() const override { return fListIndex; }
  void setListIndex(int index) override { fListIndex = index; }
  int listCount() const override;
  std::string listKey(int index) const override;

  int mouseRow() const override { return fMouseRow; }
  int mouseCol() const override { return fMouseCol; }
  void hitTest(int x, int y, int& row, int& col) const override;
  void setPointerStyle(int style) override { fPointerStyle = style; pointerStyleChanged(); }
  int pointerStyle() const override { return fPointerStyle; }
  void refresh() override { changed(kCells); }
  void beginUpdate() override { ++fUpdateDepth; }
  void endUpdate() override;

  // --- the user's actions; each raises the events documented in Grid.h ---
  // All check their cell and throw UiError when it is out of range.
  bool userMoveTo(int row, int col);           // false when vetoed
  // Home: the first cell of the current row that a person may enter (a
  // header cell drawn as a push button, else the first cell after the
  // headers); with `firstRow` (Ctrl+Home) that of the first row. False when vetoed.
  bool userHome(bool firstRow);
  // End: the current row's last cell, from any cell (a Fire button too); with
  // `lastRow` (Ctrl+End) that of the last row. False when vetoed.
  bool userEnd(bool lastRow);
  // A character typed on a row's header cell drawn as a push button (where
  // Home puts the cursor) is meant for the row's first cell: the cursor goes
  // there, as the row rules let it. True when the cursor is then on a cell
  // that can take the character; false elsewhere (nothing moved).
  bool userLeaveButtonToType();
  // Down (step 1), Up (-1) or a page key (pageRows() on or back): the cell
  // `step` rows on in the same column, or the first or last row that may be
  // current when that is nearer. An open edit ends first, keeping what was
  // typed, as Return and Tab end it; with no row to go to it ends in place.
  // False when the edit's end or the move was refused (the handler may have
  // put the cursor elsewhere).
  bool userStepRow(int step);
  // The rows PgDn and PgUp move: those the grid shows below its fixed rows,
  // at least one. Headless, the rows of rowHeightPx that the height given to
  // setHeightPx (the control's declared height) holds.
  virtual int pageRows() const;
  void setHeightPx(int px) { fHeightPx = px; }
  bool userBeginEdit(int row, int col);        // false when refused
  void userSetEditorText(const std::string& text);  // ChangeEdit
  void userChooseListEntry(int index);         // ChangeEdit, ListChosen
  // Typed text that begins an entry of the cell's list chooses that entry
  // first; other typed text in a closed list's cell is refused.
  bool userEndEdit();                          // false when refused or ValidateEdit vetoed
  void userCancelEdit();                       // no events
  bool userToggleCheck(int row, int col);
  void userPressCellButton(int row, int col);
  // Presses the current fixed cell drawn as a push button (DrawCell) from the
  // keyboard: CellButtonClick.
  void userPressDrawnButton(int row, int col);
  void userMouse(GridEventKind kind, int button, int shift, int x, int y);
  // True when the cell shows a button (its list in force is "...").
  bool showsButton(int row, int col) const;
  // Asks the handler how to paint a cell (DrawCell).
  CellPaint paintOf(int row, int col);

  // The cell's pixel rectangle in the grid's client area (headless geometry:
  // rows of rowHeightPx, columns of their width at 96 pixels to the inch).
  virtual Rect cellRectPx(int row, int col) const;
  static constexpr int rowHeightPx = 18;

 protected:
  // Hooks for a back end that mirrors the state on screen. Inside an update
  // they come once, at its end; a changed shape stands for changed headers and cells.
  virtual void shapeChanged() {}
  virtual void headersChanged() {}  // the text of a fixed row's cell
  virtual void cellsChanged() {}
  virtual void currentChanged() {}
  virtual void editorOpened() {}
  virtual void editorClosed() {}
  virtual void pointerStyleChanged() {}
  void raise(GridEvent& e) {
    if (fHandler) fHandler(e);
  }
  // Inline, with the message built out of line: they guard every cell access.
  void checkCell(int row, int col) const {
    checkRow(row);
    checkCol(col);
  }
  // The sizes are read directly, not through the virtual rows() and cols().
  void checkRow(int row) const {
    if (static_cast<size_t>(row) >= fRows.size()) [[unlikely]] throwBadRow(row);
  }
  void checkCol(int col) const {
    if (static_cast<size_t>(col) >= fCols.size()) [[unlikely]] throwBadCol(col);
  }

 private:
  // Largest members first: a large workbook holds millions of cells.
  struct Cell {
    std::string text;
    int64_t data = 0;
    CellBackground background = CellBackground::Normal;
    bool checked = false;
  };
  static_assert(sizeof(Cell) <= sizeof(std::string) + 16);
  // A row's cells are made when one of them is first set: the pages keep
  // dozens of empty rows below their data. A row has at most cols() cells;
  // those past its end are empty.
  struct Row {
    int64_t data = 0;
    std::vector<Cell> cells;
  };
  const Cell& cellAt(int row, int col) const;
  Cell& cellFor(int row, int col);
  // What a cell past its row's end holds.
  static const Cell kEmptyCell;
  struct Column {
    int widthTwips = 960;
    Align align = Align::General;
    std::string key;
    ColumnType type = ColumnType::Text;
    std::string list;
    bool listOpen = false;
  };
  [[noreturn]] void throwBadRow(int row) const;
  [[noreturn]] void throwBadCol(int col) const;
  enum Change : unsigned { kShape = 1, kHeaders = 2, kCells = 4, kCurrent = 8 };
  void changed(unsigned what);
  void clampCurrent();
  std::string listInForce(int row, int col) const;
  void closeEditor();
  bool refuseTypedText();  // closes the editor, tells the refusal handler; false
  void changeEditorText(const std::string& text);  // ChangeEdit
  GridEvent event(GridEventKind kind, int row, int col) const;

  GridHandler fHandler;
  GridRefusalHandler fRefusalHandler;
  std::vector<Row> fRows;
  std::vector<Column> fCols;
  int fFixedRows = 1, fFixedCols = 0;
  int fCurRow = 1, fCurCol = 0;
  bool fSelected = true;
  bool fEditing = false;
  int fEditRow = -1, fEditCol = -1;
  bool fEditListSet = false;
  std::string fEditList;
  std::string fEditText;
  bool fEditTextSet = false;
  bool fTyped = false;  // the editor's text was typed since it opened or an entry was chosen
  int fListIndex = -1;
  int fMouseRow = -1, fMouseCol = -1;
  int fPointerStyle = 0;
  int fUpdateDepth = 0;
  int fHeightPx = 0;  // headless geometry, for pageRows()
  unsigned fPending = 0;  // Change bits held back by an update
  Colour fSecondBack{192, 192, 192};
};

}  // namespace platform::ui
