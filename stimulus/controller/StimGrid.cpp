// The grid of asynchronous stimuli: its rows and row codes, the packet files
// of "File Message" rows, its editing and navigation rules and its Fire
// buttons.
#include "stimulus/controller/StimGrid.h"

#include <algorithm>

#include "platform/Path.h"
#include "stimulus/controller/AsyncStimulus.h"
#include "stimulus/controller/ControllerTexts.h"

namespace ravelin {

using namespace platform::ui;

namespace {

// Widths by column index. The Fire column's entry is never read: the constructor sets that column
// to twice the width the grid already gives it.
constexpr int kColumnTwips[kColumnCount] = {0, 900, 1200, 700, 600, 1600};
const char* const kTitles[kColumnCount] = {"Fire", "Pin / SFR", "Action", "Width", "Units", "Comments / Message"};

// Choices for the packet file dialog in BrowsePacketFile: text files first, then any file.
const FileFilter kPacketFilters[] = {{"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}};

// Puts `value` in place of the first "%s" of `format`. The one format passed here holds exactly
// one.
std::string Format(const char* format, const std::string& value) {
  std::string out = format;
  out.replace(out.find("%s"), 2, value);
  return out;
}

}  // namespace

// Every grid event goes through OnGridEvent, and a refused entry is shown in an error box. Row 0
// holds the titles and column 0 holds the Fire buttons; both are fixed. The name and comment
// columns get their lists later, from SetNameList and BeforeEdit.
StimGrid::StimGrid(StimGridShell& shell, Form& window) : fShell(shell), fWindow(window) {
  Grid& g = grid();
  g.setHandler([this](GridEvent& e) { OnGridEvent(e); });
  g.setRefusalHandler([this](const std::string& text) { fShell.Message(text, BoxIcon::Error); });
  g.setCols(kColumnCount);
  g.setRows(kInitialRows);
  g.setFixedRows(1);
  g.setFixedCols(1);  // the Fire column: never edited, and Tab wraps to the names
  for (int c = 0; c < kColumnCount; ++c) {
    g.setColWidth(c, c == ColFire ? 2 * g.colWidth(ColFire) : kColumnTwips[c]);
    g.setText(0, c, kTitles[c]);
  }
  g.setColumnList(ColAction, kPinActionList);
  g.setColumnList(ColUnits, kUnitList);
  g.setText(1, ColComment, "Opt Edit");
  // The tip helper is created after the grid is set up and attached to the same window. Its column
  // tips are one '|'-separated string.
  fTips = std::make_unique<GridTipHelper>();
  fTips->Attach(window);
  fTips->Enable();
  fTips->SetColumnTips("Fire Button|EMPTY_TIP|EMPTY_TIP|decimal|");
}

// The tips and the packet files go before the window that holds the rows.
StimGrid::~StimGrid() {
  // The handlers are dropped first so that no grid event reaches this object while its tips and
  // packet files are destroyed.
  grid().setHandler({});
  grid().setRefusalHandler({});
  fTips.reset();
  fPacketFiles.clear();
}

// The grid is looked up in the window by IdGrid on each call; it is not held here.
Grid& StimGrid::grid() { return fWindow.grid(IdGrid); }
const Grid& StimGrid::grid() const { return fWindow.grid(IdGrid); }

// Rows outside the grid read as empty. This is what stops NamedRowCount's scan when every row has
// a name.
std::string StimGrid::Cell(int row, int col) const {
  const Grid& g = grid();
  if (row < 0 || row >= g.rows()) return {};
  return g.text(row, col);
}

void StimGrid::SetCell(int row, int col, const std::string& text) { grid().setText(row, col, text); }

RowCells StimGrid::Row(int row) const {
  return {Cell(row, ColName), Cell(row, ColAction), Cell(row, ColWidth), Cell(row, ColUnits), Cell(row, ColComment)};
}

// The code is the grid's per-row data. The title row and rows past the end read as
// RowCodeNotReady. A code above 0 is what makes a row's Fire button show and fire.
int StimGrid::RowCode(int row) const {
  if (row < 1 || row >= grid().rows()) return RowCodeNotReady;
  return static_cast<int>(grid().rowData(row));
}

int StimGrid::NamedRowCount() const {
  // Counts from row 1 down to the first empty name, so names below a gap are not counted. With
  // names in rows 1, 2 and 4 the result is 2.
  int r = 1;
  while (!Cell(r, ColName).empty()) ++r;
  return r - 1;
}

std::vector<RowCells> StimGrid::NamedRows() const {
  // One RowCells for each row NamedRowCount counts, in grid order from row 1.
  std::vector<RowCells> rows;
  const int named = NamedRowCount();
  for (int r = 1; r <= named; ++r) rows.push_back(Row(r));
  return rows;
}

// The comment cell's data holds a handle into fPacketFiles. A handle of 0, or one no longer in the
// map, gives nullptr.
PacketFile* StimGrid::RowPacketFile(int row) const {
  if (row < 1 || row >= grid().rows()) return nullptr;
  auto it = fPacketFiles.find(grid().cellData(row, ColComment));
  return it == fPacketFiles.end() ? nullptr : it->second.get();
}

void StimGrid::SetNameList(const std::string& list) { grid().setColumnList(ColName, list); }

void StimGrid::SetRowCount(int rows) { grid().setRows(rows); }

void StimGrid::OnTipTimer(int timerId) {
  if (fTips) fTips->OnTimer(timerId);
}

void StimGrid::Refresh() { grid().refresh(); }

// --- packet files and row codes --------------------------------------------------------------

void StimGrid::ClosePacketFile(int row) {
  // A handle of 0 means the row holds no file. Erasing the map entry destroys the PacketFile.
  // Zeroing the cell keeps a later lookup from finding a handle that is gone.
  Grid& g = grid();
  const int64_t handle = g.cellData(row, ColComment);
  if (handle != 0) {
    fPacketFiles.erase(handle);
    g.setCellData(row, ColComment, 0);
  }
}

// Any file the row held is closed first, so a row never keeps two handles. A file is opened only
// from a path that is neither empty nor the placeholder. Its handle comes from a counter that
// starts at 1 and is never reused, so 0 keeps meaning "no file". An empty or placeholder path
// leaves the row not ready with no message; a path that fails to open also shows an error box.
// Both return false.
bool StimGrid::SetRowFile(int row, int code, const std::string& path) {
  if (row < 1 || row >= grid().rows()) return false;
  Grid& g = grid();
  ClosePacketFile(row);
  if (code != RowCodeFileMessage) {
    g.setRowData(row, code);
    return true;
  }
  if (!path.empty() && path != kFilePlaceholder) {
    if (std::unique_ptr<PacketFile> file = PacketFile::open(fShell.ResolvePath(path))) {
      const int64_t handle = fNextHandle++;
      fPacketFiles[handle] = std::move(file);
      g.setCellData(row, ColComment, handle);
      g.setRowData(row, RowCodeFileMessage);
      return true;
    }
    fShell.Message(Format("Failed to open file %s", path), BoxIcon::Error);
  }
  g.setRowData(row, RowCodeNotReady);
  return false;
}

RowProblem StimGrid::ValidateRow(int row) {
  // CheckRow finds the problem from the cells alone. A box is shown only when the problem names a
  // column and carries a text. The caller puts the cursor on that column.
  const RowProblem p = CheckRow(Row(row));
  if (p.column != 0 && !p.message.empty()) fShell.Message(p.message, BoxIcon::Error);
  return p;
}

void StimGrid::GrowAfterEdit(int row) {
  Grid& g = grid();
  // Adds kGrowBy rows once fewer than three rows remain below `row`. With 20 rows, editing row 17
  // (rows 18 and 19 below it) grows the grid, and row 16 does not.
  if (row >= 1 && row + 4 > g.rows()) g.setRows(g.rows() + kGrowBy);
}

void StimGrid::SetRowCells(int row, const RowCells& c) {
  // The comment cell is left to the callers, which decide from the action whether its text belongs
  // in the cell.
  SetCell(row, ColName, c.name);
  SetCell(row, ColAction, c.action);
  SetCell(row, ColWidth, c.width);
  SetCell(row, ColUnits, c.units);
}

void StimGrid::AddRow(const RowCells& row, int& place) {
  // The row goes to the first one without a name: all rows above `place` have one.
  const int r = place > 0 ? place : NamedRowCount() + 1;
  while (r >= grid().rows()) grid().setRows(grid().rows() + kGrowBy);
  // Example: rows 1 to 3 named and `place` 0 puts the row in row 4. If row 5 is empty, `place`
  // leaves as 5, where the next call writes.
  SetRowCells(r, row);
  SetCell(r, ColComment, row.comment);
  // The program's own cell changes raise no edit events: the code follows from the content.
  SetRowFile(r, PinRowCode(row), {});
  GrowAfterEdit(r);
  // Steps past any named rows from `r` down, so the next call of the same import lands on the next
  // empty row.
  for (place = r; !Cell(place, ColName).empty();) ++place;
}

// --- the scenario's rows -----------------------------------------------------------------------

void StimGrid::LoadRows(const std::vector<RowCells>& rows, const std::string* projectDir) {
  // The update object lives for the whole load, across all the rows it writes.
  GridUpdate batch(grid());
  int r = 1;
  for (const RowCells& row : rows) {
    while (r >= grid().rows()) grid().setRows(grid().rows() + kGrowBy);
    SetRowCells(r, row);
    const std::string& t = row.comment;
    int code = PinRowCode(row);
    // A code of -1 skips the final SetRowFile call. A file row's code comes only from opening its
    // packet file here, and a row with no real path gets no code from this load.
    if (row.action == kFileMessage) {
      code = -1;
      if (!t.empty() && t != kFilePlaceholder) {
        // Only a path stored relative to the project is joined to it; a full path stays.
        const bool absolute = platform::isSeparator(t[0]) || (t.size() > 1 && t[1] == ':');
        std::string packet = t;
        // Example: "pk/a.txt" with project folder "/p" is opened from "/p/pk/a.txt", and the cell
        // shows "pk/a.txt". "C:\\a.txt" or "/a.txt" is opened as it stands.
        if (projectDir && !absolute) packet = *projectDir + "/" + t;
        SetRowFile(r, RowCodeFileMessage, packet);
        SetCell(r, ColComment, t);
      }
    } else if (row.action == kDirectMessage) {
      code = RowCodeNotReady;
      if (!t.empty() && t != kDirectPlaceholder) {
        code = RowCodeDirectMessage;
        SetCell(r, ColComment, t);
      }
    } else if (!IsPlaceholder(t)) {
      SetCell(r, ColComment, t);
    }
    // Every row except a "File Message" row gets its code here.
    if (code >= 0) SetRowFile(r, code, {});
    ++r;
    // `r` already points past the row just written, so the grid grows around that row.
    GrowAfterEdit(r - 1);
  }
}

void StimGrid::DeleteCurrentRow() {
  Grid& g = grid();
  const int r = g.currentRow();
  if (r < 1 || r >= g.rows()) return;
  // Deleting an unnamed row does not count as a change to the scenario.
  if (!Cell(r, ColName).empty()) fShell.SetModified();
  // The row's packet file is closed before removal, since its handle lives in a cell that removal
  // discards.
  SetRowFile(r, RowCodeNotReady, {});
  const int rows = g.rows();
  g.removeRow(r);
  // The row count is put back after the removal, so the grid keeps its size.
  g.setRows(rows);
  // The marker moves up with the rows below the deleted one, and is dropped when it was the
  // deleted row.
  if (fMarkerRow > r) --fMarkerRow;
  else if (fMarkerRow == r) fMarkerRow = -1;
}

void StimGrid::Clear() {
  const int named = NamedRowCount();
  // Files of the named rows are closed first. fPacketFiles.clear() then drops any file still held
  // by a row below a gap in the names.
  for (int r = 1; r <= named; ++r) SetRowFile(r, RowCodeNotReady, {});
  grid().clearData();
  fPacketFiles.clear();
  fMarkerRow = -1;
  fPressed = false;
}

// --- firing ----------------------------------------------------------------------------------------

void StimGrid::FireRow(int row) {
  const RowCells cells = Row(row);
  if (cells.name.empty()) return;  // a row without a name has nothing to send
  // RowProcess builds the process text from the cells, the row code and the packet file, and the
  // shell hands it to the simulator.
  fShell.SendAsyncStimulus(RowProcess(cells, RowCode(row), RowPacketFile(row)));
}

// --- grid events ------------------------------------------------------------------------------------

void StimGrid::OnGridEvent(GridEvent& e) {
  switch (e.kind) {
    case GridEventKind::BeforeEdit:
      // The row is saved before each edit, so that AfterUserEdit's result can be compared with it
      // and an edit that changes nothing does not mark the scenario modified.
      fRowBeforeEdit = Row(e.row);
      BeforeEdit(e);
      break;
    case GridEventKind::AfterEdit: AfterEdit(e.row, e.col); break;
    case GridEventKind::AfterUserEdit:
      AfterUserEdit(e.row, e.col);
      if (Row(e.row) != fRowBeforeEdit) fShell.SetModified();
      break;
    case GridEventKind::BeforeRowColChange: BeforeRowColChange(e); break;
    case GridEventKind::ListChosen:
      if (e.col == ColName || e.col == ColAction) {
        Grid& g = grid();
        // The list's key for the chosen entry is written, not the shown entry. It also goes into
        // an editor still open, so the editor's text does not overwrite the key.
        const std::string key = g.listKey(g.listIndex());
        SetCell(e.row, e.col, key);
        if (g.isEditing()) g.setEditText(key);
      }
      break;
    case GridEventKind::CellButtonClick:
      // Space or Return on a Fire button fires its row as a click does.
      if (e.col == ColFire && e.row >= 1 && !Cell(e.row, ColAction).empty() && RowCode(e.row) > 0) FireRow(e.row);
      // The comment cell's button opens the packet file dialog only on a "File Message" row whose
      // comment cell is not empty.
      if (e.col == ColComment && Cell(e.row, ColAction) == kFileMessage && !Cell(e.row, ColComment).empty())
        BrowsePacketFile(e.row);
      break;
    case GridEventKind::DrawCell:
      // Every Fire cell below the title row is drawn as a push button. It shows ">" while pressed
      // or when its row can fire, and no caption otherwise.
      if (e.col == ColFire && e.row >= 1) {
        e.paint.ownerDrawn = true;
        e.paint.pushButton = true;
        if (fPressed && e.row == fPressedRow) {
          e.paint.pushed = true;
          e.paint.caption = ">";
        } else {
          e.paint.caption = RowCode(e.row) > 0 ? ">" : "";
        }
      }
      break;
    case GridEventKind::MouseMove:
    case GridEventKind::MouseDown:
    case GridEventKind::MouseUp: MouseEvent(e); break;
    default: break;  // 17, 22, 23 are not needed; 10 has no state of this grid to guard
  }
}

void StimGrid::BeforeEdit(GridEvent& e) {
  Grid& g = grid();
  const int r = e.row, c = e.col;
  // An edit started with the pointer on the Fire title is refused. An edit started with the
  // pointer on a named row's Fire cell goes ahead without any of the adjustments below, and leaves
  // fEditColumn as it was.
  if (g.mouseRow() == 0 && g.mouseCol() == ColFire) {
    e.cancel = true;
    return;
  }
  const std::string name = Cell(r, ColName), action = Cell(r, ColAction);
  if (g.mouseCol() == ColFire && !name.empty()) return;
  switch (c) {
    case ColName:
      // The pin list's first entry is offered for a row that has an action but lost its name.
      if (name.empty() && !action.empty()) g.setEditText(fShell.FirstPin());
      break;
    case ColAction:
      if (name.empty()) {
        e.cancel = true;
        return;
      }
      // The action list follows the name: register actions for an SFR name, pin actions otherwise.
      g.setEditList(fShell.IsSfrName(name) ? kRegisterActionList : kPinActionList);
      break;
    case ColWidth:
    case ColUnits:
      // Width and units are editable only on a named row with a pulse action. They start at "1"
      // and "cyc" when empty.
      if (name.empty() || action.empty() || !IsPulseAction(action)) {
        e.cancel = true;
        return;
      }
      if (Cell(r, ColUnits).empty()) SetCell(r, ColUnits, "cyc");
      if (c == ColWidth && Cell(r, ColWidth).empty()) SetCell(r, ColWidth, "1");
      break;
    case ColComment:
      if (name.empty() || action.empty()) {
        e.cancel = true;
        return;
      }
      // A file message on an SFR row gets the "..." list, and every other comment edit gets none.
      // A direct message placeholder is cleared so that the user types into an empty cell.
      if (fShell.IsSfrName(name) && action == kFileMessage) {
        g.setEditList("...");
      } else {
        g.setEditList("");
        if (Cell(r, ColComment) == kDirectPlaceholder) SetCell(r, ColComment, "");
      }
      break;
    default:
      break;
  }
  fEditColumn = c;
}

void StimGrid::AfterUserEdit(int r, int c) {
  if (c == ColName) {
    // No name holds a blank: blanks typed into the cell (a Space) leave it as
    // empty as it looks, and a row without a name is never ready.
    std::string name = Cell(r, ColName);
    // Example: " A 1" becomes "A1". The cell is rewritten only when a blank was removed.
    std::erase_if(name, [](char ch) { return ch == ' ' || ch == '\t'; });
    if (name != Cell(r, ColName)) SetCell(r, ColName, name);
  }
  const RowCells row = Row(r);
  if (c == ColName) {
    // The next edit of the action may skip its own list (the pointer resting
    // on a Fire button): the new name's list is in force from here on.
    grid().setColumnList(ColAction, fShell.IsSfrName(row.name) ? kRegisterActionList : kPinActionList);
    // An empty name clears the whole row. An SFR name keeps its comment and clears the rest. A pin
    // name keeps its cells only if the row already had a pin action code; otherwise it clears
    // them. Every clearing branch leaves the row not ready.
    if (row.name.empty()) {
      for (int col : {ColAction, ColWidth, ColUnits, ColComment}) SetCell(r, col, "");
      SetRowFile(r, RowCodeNotReady, {});
    } else if (fShell.IsSfrName(row.name)) {
      for (int col : {ColAction, ColWidth, ColUnits}) SetCell(r, col, "");
      SetRowFile(r, RowCodeNotReady, {});
    } else if (RowCode(r) != RowCodePinAction) {
      for (int col : {ColAction, ColWidth, ColUnits, ColComment}) SetCell(r, col, "");
      SetRowFile(r, RowCodeNotReady, {});
    }
  } else if (c == ColAction) {
    // A pulse action gets width "1" and units "cyc"; any other action empties them. Message
    // actions get their placeholder comment.
    const bool pulse = IsPulseAction(row.action);
    SetCell(r, ColWidth, pulse ? "1" : "");
    SetCell(r, ColUnits, pulse ? "cyc" : "");
    if (row.action == kFileMessage) SetCell(r, ColComment, kFilePlaceholder);
    else if (row.action == kDirectMessage) SetCell(r, ColComment, kDirectPlaceholder);
    // A message row is ready once its comment is: not from this edit.
    SetRowFile(r, PinRowCode(Row(r)), {});
  } else if ((c == ColWidth || c == ColUnits) && IsPulseAction(row.action)) {
    // A width or units edit of a pulse row recomputes its code from the new cells.
    SetRowFile(r, PinRowCode(Row(r)), {});
  }
}

void StimGrid::AfterEdit(int r, int c) {
  // AfterEdit runs on every finished edit: it grows the grid, then enforces the width's digits.
  // For example, "2x" becomes "0" and "25" stays.
  GrowAfterEdit(r);
  if (c == ColWidth) {
    const std::string w = Cell(r, ColWidth);
    if (!w.empty() && !AllDigits(w)) SetCell(r, ColWidth, "0");
  }
  // For a direct message row the code follows the comment: an empty comment is not ready, and any
  // text is ready.
  if (c == ColComment && Cell(r, ColAction) == kDirectMessage)
    SetRowFile(r, Cell(r, ColComment).empty() ? RowCodeNotReady : RowCodeDirectMessage, {});
}

void StimGrid::BeforeRowColChange(GridEvent& e) {
  Grid& g = grid();
  const int r = e.row, c = e.col, nr = e.newRow, nc = e.newCol;
  // Moves that start in the title row are not checked.
  if (r < 1) return;
  // Row 0 counts as named, so `named(nr - 1)` holds for row 1 and the first row is always
  // reachable.
  auto named = [&](int row) { return row == 0 || !Cell(row, ColName).empty(); };
  // Leaving an empty comment cell of a message row puts its placeholder back, so the cell never
  // looks empty.
  if (c == ColComment && Cell(r, ColComment).empty()) {
    const std::string action = Cell(r, ColAction);
    if (action == kDirectMessage) SetCell(r, ColComment, kDirectPlaceholder);
    else if (action == kFileMessage) SetCell(r, ColComment, kFilePlaceholder);
  }
  // The row after the last named row at or above `from` (row 1 when none is).
  auto firstEmptyFrom = [&](int from) {
    // Example: with rows 1 to 3 named, `firstEmptyFrom(7)` is 4, and `firstEmptyFrom(2)` is 3
    // because row 2 is the last named row at or above 2.
    int last = 0;
    for (int row = std::min(from, g.rows() - 1); row >= 1; --row)
      if (named(row)) {
        last = row;
        break;
      }
    return last + 1;
  };
  auto redirect = [&](int target) {
    // The marker always records the target. The move is cancelled and re-aimed only when it was
    // headed elsewhere.
    fMarkerRow = target;
    if (target == nr) return;  // already where it has to go
    g.select(target, nc);
    e.cancel = true;
  };
  if (named(r) && nr != r) {
    // Leaving a named row validates it first. On a problem the cursor goes to the problem's
    // column, unless the move heads for the marker row.
    const RowProblem p = ValidateRow(r);
    if (p.column != 0 && nr != fMarkerRow) {
      g.select(r, p.column);
      e.cancel = true;
      return;
    }
    // Named rows stay together from row 1 down: a move past the first empty
    // row lands on it.
    if (nr == fMarkerRow || named(nr - 1) || named(nr)) return;
    redirect(firstEmptyFrom(nr));
    return;
  }
  // The row just below the named rows becomes the marker when it is entered.
  if (nr != r && named(nr - 1)) {
    if (nr != fMarkerRow) fMarkerRow = nr;
    return;
  }
  // Here a named row is moving within itself, which needs no check.
  if (named(r)) return;
  // Tab from the comment of an unnamed row, onward to the next row's name, leaves the grid for the
  // delete button instead of wrapping.
  if (c == ColComment && nc == ColName && nr == r + 1) {
    fWindow.setFocus(IdDeleteRowButton);
    e.cancel = true;
    return;
  }
  if (nr != fMarkerRow) redirect(firstEmptyFrom(r));
}

void StimGrid::BrowsePacketFile(int row) {
  FileDialogSpec d;
  d.filters.assign(std::begin(kPacketFilters), std::end(kPacketFilters));
  d.defaultExt = "txt";
  d.mustExist = true;
  d.hideReadOnly = true;
  d.noChangeDir = true;
  const std::string cell = Cell(row, ColComment);
  // The dialog starts at the file the cell names, unless the cell holds the placeholder. It starts
  // in the project folder when there is one.
  if (cell != kFilePlaceholder) d.initialFile = cell;
  std::string dir;
  const bool haveProject = fShell.GetProjectDirectory(dir);
  if (haveProject) d.initialDir = dir;
  const std::optional<std::string> path = fShell.ui().services().openFile(&fWindow, d);
  // A cancelled dialog changes nothing.
  if (!path) return;
  std::string shown = *path;
  // Inside the project folder the path is kept relative to it (at a folder boundary only).
  if (haveProject && !dir.empty()) {
    std::string base = dir;
    while (base.size() > 1 && platform::isSeparator(base.back())) base.pop_back();
    // Example: folder "/p/" becomes base "/p". "/p/pk/a.txt" is shown as "pk/a.txt", while
    // "/pq/a.txt" stays whole because the character after "/p" is not a separator.
    if (path->size() > base.size() + 1 && path->compare(0, base.size(), base) == 0 &&
        platform::isSeparator((*path)[base.size()]))
      shown = path->substr(base.size() + 1);
  }
  SetCell(row, ColComment, shown);
  fShell.SetModified();
  // The file is opened from the full chosen path, even when the cell shows it relative.
  SetRowFile(row, RowCodeFileMessage, *path);
}

void StimGrid::MouseEvent(GridEvent& e) {
  Grid& g = grid();
  // A Fire cell counts for the pointer once its row has a name; a press also needs an action.
  const bool fireCell = e.col == ColFire && e.row >= 1 && !Cell(e.row, ColName).empty();
  const bool ready = fireCell && !Cell(e.row, ColAction).empty();
  if (e.kind == GridEventKind::MouseMove) {
    // Tips are relayed only when the pointer changes column, which also re-enables them after a
    // press.
    if (e.col != fLastMouseCol) {
      fTips->Enable();  // a press switched the tips off until the pointer changes column
      fTips->RelayCellMouse(GridTipHelper::MouseMove, e.shift, e.x, e.y, e.row, e.col);
      fLastMouseCol = e.col;
    }
    g.setPointerStyle(fireCell ? 1 : 0);
    return;
  }
  if (e.kind == GridEventKind::MouseDown) {
    fTips->RelayCellMouse(GridTipHelper::LeftDown, e.shift, e.x, e.y, e.row, e.col);
    fTips->Disable();
    if (ready) {
      fPressed = true;
      fPressedRow = e.row;
      g.refresh();
    }
    return;
  }
  // Any event reaching this point is a MouseUp. The pressed state is cleared whatever happens. A
  // row fires only if the press and the release were on the same ready row and its code is above
  // 0.
  const bool wasPressed = fPressed;
  fPressed = false;
  if (ready && wasPressed && e.row == fPressedRow && RowCode(e.row) > 0) FireRow(e.row);
  g.refresh();
}

// Closes an editor still open through the grid, so its text reaches the cell before the rows are
// read.
void StimGrid::FinishOpenEdit() { grid().finishUserEdit(); }

}  // namespace ravelin
