/*
 * Drives the shared register grid page: the grid's columns come from the traits, and each grid
 * event is routed to a rule that keeps the Label, Reg / Var, Trigger, PC value, Width and file
 * cells consistent. fInitialised is set only once the window's grid is set up, and every operation
 * that can run without a window checks it first. fLastPrepared records the last row given
 * defaults, so moving below it prepares the next one. The section writer and reader share one text
 * format, a tag line, one line per saved cell, "--" after each row and "&" at the end. WriteScl
 * turns each row with a chosen file into one SCL process.
 */
#include "stimulus/workbook/pages/RegisterAccessPage.h"

#include "stimulus/shared/Scl.h"
#include "stimulus/shared/TextLines.h"
#include "stimulus/workbook/SignalServices.h"

namespace quillet {

using namespace platform::ui;

namespace {

constexpr const char* kFileDialogTextFilter = "Text Files (*.txt)";
constexpr const char* kFileDialogAllFilter = "All Files (*.*)";

}  // namespace

// The traits are kept as a reference, so the object passed in must outlive the page.
RegisterAccessPage::RegisterAccessPage(WorkbookShell& shell, DialogMaker dialog,
                                       const RegisterPageTraits& traits)
    : WorkbookPage(shell, dialog), fTraits(traits) {}

RegisterAccessPage::~RegisterAccessPage() = default;

Grid& RegisterAccessPage::grid() const { return window()->grid(fTraits.gridId); }

// --- the window ----------------------------------------------------------------------

void RegisterAccessPage::OnWindowCreated() {
  Form& form = *window();
  // Without the grid the page stays uninitialised, and every operation that checks fInitialised
  // then does nothing.
  if (!form.hasControl(fTraits.gridId)) return;
  form.setFocus(fTraits.gridId);
  grid().setHandler([this](GridEvent& e) { OnGridEvent(e); });
  form.setHandler([this](FormEvent& e) { OnFormEvent(e); });
  SetupGrid();
  fInitialised = true;
  // OnWindowDestroying drops the helper, so a window created again gets a new one here.
  if (!fTips) fTips = std::make_unique<GridTipHelper>();
  fTips->Attach(form);
  fTips->Enable();
  fTips->SetColumnTips(fTraits.columnTips);
}

void RegisterAccessPage::OnWindowDestroying() {
  fTips.reset();
  fInitialised = false;
  // A new window starts with no prepared row, so the first move into the data rows prepares row 1
  // again.
  fLastPrepared = 0;
}

void RegisterAccessPage::SetupGrid() {
  Grid& g = grid();
  g.setPointerStyle(0);
  g.setCols(static_cast<int>(fTraits.columns.size()));
  g.setFixedCols(0);
  g.setRows(fTraits.minimumRows);
  g.setFixedRows(1);
  for (size_t i = 0; i < fTraits.columns.size(); ++i) {
    const RegisterColumn& column = fTraits.columns[i];
    const int c = static_cast<int>(i);
    g.setColWidth(c, column.width);
    g.setText(0, c, column.title);
    // The Reg / Var list comes from the signal services' slot instead of the traits, so it shows
    // the registers known at setup time.
    g.setColumnList(c, c == ColRegVar ? RegisterColumnList() : column.list);
    // Register addresses and program variables stand beside the register
    // names, hexadecimal addresses beside the program's labels.
    g.setColumnListOpen(c, c == ColRegVar || c == ColPcValue);
    if (column.rightAligned) g.setColAlignment(c, Align::Right);
  }
}

std::string RegisterAccessPage::RegisterColumnList() const {
  return shell().signals().slot(fTraits.regVarListSlot).list;
}

void RegisterAccessPage::OnFormEvent(FormEvent& e) {
  if (e.kind != FormEventKind::Timer || !fTips) return;
  // Before initialisation there is no grid to ask, so -1 disables the tips.
  const int col = fInitialised ? grid().mouseCol() : -1;
  if (col != -1)
    fTips->Enable();
  else
    fTips->Disable();
  fTips->OnTimer(e.timerId);
}

void RegisterAccessPage::RelayMouse(GridEvent& e) {
  if (!fTips) return;
  const Grid& g = grid();
  if (e.kind == GridEventKind::MouseMove) {
    // A move outside any column is ignored; a move over a cell enables the tips and passes the
    // position on.
    if (g.mouseCol() == -1) return;
    fTips->Enable();
    fTips->RelayCellMouse(e.button, e.shift, e.x, e.y, g.mouseRow(), g.mouseCol());
    return;
  }
  // Any other mouse event, such as a press, is still passed on, but then hides the tip.
  fTips->RelayCellMouse(e.button, e.shift, e.x, e.y, g.mouseRow(), g.mouseCol());
  fTips->Disable();
}

// --- cells ---------------------------------------------------------------------------

std::string RegisterAccessPage::cell(int row, int col) const { return grid().text(row, col); }

void RegisterAccessPage::setCell(int row, int col, const std::string& text) {
  grid().setText(row, col, text);
}

int RegisterAccessPage::rowCode(int row) const { return static_cast<int>(grid().rowData(row)); }

void RegisterAccessPage::setRowCode(int row, int code) { grid().setRowData(row, code); }

void RegisterAccessPage::SetTrigger(int row, const char* trigger, int code) {
  setCell(row, ColTrigger, trigger);
  setRowCode(row, code);
  // Only a PC row keeps a PC value; Demand and Message rows have it emptied.
  if (code != RowPc) setCell(row, ColPcValue, "");
}

bool RegisterAccessPage::InSlot(const std::string& name, int slot) const {
  return shell().signals().IsStimName(name, slot);
}

bool RegisterAccessPage::IsVariable(const std::string& name) const {
  return shell().signals().IsProgramVariable(name);
}

const std::string& RegisterAccessPage::DefaultWidth() const {
  return shell().signals().bounds().registerValueText;
}

// Scans from the bottom for the last row whose file cell has any text, including the browse
// placeholder of a prepared row, and returns its index + 1. Example: files in rows 1 and 3 but not
// row 2 give 4, so row 2 still counts. Without a window, or without any file, the result is 1 (the
// title row only).
int RegisterAccessPage::CountUsedRows() const {
  if (!fInitialised) return 1;
  const Grid& g = grid();
  for (int r = g.rows() - 1; r >= 1; --r)
    if (!g.text(r, fTraits.fileCol).empty()) return r + 1;
  return 1;
}

std::vector<int> RegisterAccessPage::UsedRows() const {
  std::vector<int> rows;
  const int used = CountUsedRows();
  for (int r = 1; r < used; ++r) rows.push_back(r);
  return rows;
}

// Adds a row only when exactly one unused row is left. Example: used 3 in a 4-row grid gives 5
// rows; a grid that already has more spare rows is left as it is.
void RegisterAccessPage::EnsureSpareRow() {
  const int used = CountUsedRows();
  if (grid().rows() == used + 1) grid().setRows(used + 2);
}

// d is the first unused row. The placeholder written to its file cell makes it count as used from
// now on, so the next CountUsedRows returns d + 1.
void RegisterAccessPage::PrepareNewRow() {
  const int d = CountUsedRows();
  EnsureSpareRow();
  setRowCode(d, RowDemand);
  // The defaults in the order the page has always written them.
  setCell(d, ColLabel, kOptionalText);
  setCell(d, fTraits.commentsCol, kOptionalText);
  setCell(d, fTraits.fileCol, kBrowseText);
  setCell(d, ColTrigger, kTriggerDemand);
  setCell(d, ColWidth, DefaultWidth());
  setCell(d, fTraits.formatCol, "Hex");
  if (fTraits.wrapCol >= 0) setCell(d, fTraits.wrapCol, "Yes");
  setCell(d, ColRegVar, shell().signals().slot(fTraits.registerSlot).first);
  fLastPrepared = d;
}

// Another used row with the same Reg / Var clashes unless it is a PC row with a different PC value
// from this row's, or its file is still the browse placeholder.
bool RegisterAccessPage::IsRegisterUsedElsewhere(const std::string& name, int row) const {
  if (!fInitialised) return false;
  const std::string pc = cell(row, ColPcValue);
  for (int i : UsedRows()) {
    if (i == row || cell(i, ColRegVar) != name) continue;
    if (cell(i, ColTrigger) == kTriggerPc && cell(i, ColPcValue) != pc) continue;
    if (cell(i, fTraits.fileCol) == kBrowseText) continue;
    return true;
  }
  return false;
}

// --- grid events ---------------------------------------------------------------------

void RegisterAccessPage::OnGridEvent(GridEvent& e) {
  switch (e.kind) {
    case GridEventKind::BeforeEdit:
      BeforeEdit(e);
      break;
    case GridEventKind::ListChosen:
      ListChosen(e);
      break;
    case GridEventKind::AfterEdit:
      AfterEdit(e);
      break;
    case GridEventKind::BeforeRowColChange:
      BeforeMove(e);
      break;
    case GridEventKind::CellButtonClick:
      FileButton(e.row, e.col);
      break;
    case GridEventKind::MouseMove:
    case GridEventKind::MouseDown:
      RelayMouse(e);
      break;
    default:
      break;
  }
}

void RegisterAccessPage::BeforeEdit(GridEvent& e) {
  Grid& g = grid();
  const int r = e.row, c = e.col;
  // Label and comment are free text: no list, and the placeholder is cleared so typing starts from
  // an empty cell.
  if (c == ColLabel || c == fTraits.commentsCol) {
    g.setEditList("");
    if (cell(r, c) == kOptionalText) setCell(r, c, "");
    return;
  }
  if (c == ColTrigger) {
    BeforeTriggerEdit(r, cell(r, ColRegVar));
    return;
  }
  // Demand and Message rows have no PC value, so their edit is cancelled. PC rows offer the
  // program labels, where "|" means there are none and gives no list.
  if (c == ColPcValue) {
    const int k = rowCode(r);
    if (k == RowDemand || k == RowMessage) {
      g.setEditList("");
      e.cancel = true;
    } else if (k == RowPc) {
      const std::string& labels = shell().signals().programLabels();
      g.setEditList(labels == "|" ? "" : labels);
    }
    return;
  }
  if (c == ColWidth) {
    g.setEditList("");
    // The width of a register in the page's register slot cannot be edited.
    if (InSlot(cell(r, ColRegVar), fTraits.registerSlot)) e.cancel = true;
    return;
  }
  if (c == fTraits.fileCol) {
    g.setEditList("");
    return;
  }
  BeforeOtherEdit(e);
}

void RegisterAccessPage::ListChosen(GridEvent& e) {
  Grid& g = grid();
  const int r = e.row;
  if (e.col == ColTrigger) {
    const std::string chosen = g.listKey(g.listIndex());
    // Any key other than Demand or Message is taken as a PC trigger.
    const int code = chosen == kTriggerDemand ? RowDemand
                     : chosen == kTriggerMessage ? RowMessage
                                                 : RowPc;
    setRowCode(r, code);
    if (code != RowPc) setCell(r, ColPcValue, "");
    return;
  }
  if (e.col == ColRegVar) {
    std::string name = g.listKey(g.listIndex());
    // The separator cannot be chosen: the next entry is taken, wrapping to the first at the end of
    // the list.
    if (name == kRegVarSeparator) {
      int next = g.listIndex() + 1;
      if (next >= g.listCount()) next = 0;
      g.setListIndex(next);
      name = g.listKey(next);
      // The list shows the entry after the separator, so the cell takes it.
      g.setEditText(name);
    }
    ApplyTriggerRule(r, name, cell(r, ColTrigger));
  }
}

void RegisterAccessPage::AfterEdit(GridEvent& e) {
  SignalServices& signals = shell().signals();
  const int r = e.row, c = e.col;
  std::string text = cell(r, c);
  if (c == ColPcValue) {
    // Row 0 is the title row; an emptied PC value is left empty instead of clamped.
    if (r >= 1 && !text.empty()) {
      signals.ClampDataAddress(text);
      setCell(r, c, text);
    }
    return;
  }
  if (c == ColRegVar) {
    // The separator becomes the next list entry (the first when past the end). Other text is
    // clamped by the signal services, and an emptied cell takes the first entry of the list slot.
    if (text == kRegVarSeparator) {
      const auto entries = parseGridList(grid().columnList(ColRegVar));
      int next = grid().listIndex() + 1;
      if (next < 0 || next >= static_cast<int>(entries.size())) next = 0;
      text = entries.empty() ? std::string() : entries[static_cast<size_t>(next)].key;
    } else if (!text.empty()) {
      signals.ClampSfrAddress(text, fTraits.regVarListSlot, fTraits.registerSlot);
    } else {
      text = signals.slot(fTraits.regVarListSlot).first;
    }
    setCell(r, c, text);
    ApplyTriggerRule(r, text, cell(r, ColTrigger));
    return;
  }
  if (c == ColWidth) {
    if (!SignalServices::IsDecimalText(text)) setCell(r, c, text);
    // A width of 0 is replaced by the default register width.
    if (text == "0") setCell(r, c, DefaultWidth());
    return;
  }
  if (c == ColLabel) {
    // An emptied label is no label: the cell shows "(optional)" again when left.
    if (text.empty()) return;
    // A label used on another page, or on another row of this one, is refused and cleared.
    // Otherwise only a label the signal services accept is kept.
    if (shell().IsLabelUsedElsewhere(text, fTraits.page) || IsLabelUsed(text, r)) {
      shell().Message(kLabelInUse, BoxIcon::Error);
      setCell(r, c, "");
      return;
    }
    setCell(r, c, signals.ValidateLabel(text) ? text : std::string());
  }
}

void RegisterAccessPage::BeforeMove(GridEvent& e) {
  const int ro = e.row, co = e.col, rn = e.newRow, cn = e.newCol;
  // The file cell of the last prepared row is read before any change, so it decides below whether
  // another row may be prepared.
  const std::string f = cell(fLastPrepared, fTraits.fileCol);
  const int used = CountUsedRows();
  const std::string name = cell(ro, ColRegVar);
  // Only data rows are checked. With duplicateOnlyFromRegVar, only when the cursor leaves the Reg
  // / Var cell.
  const bool duplicate =
      ro > 0 && (!fTraits.duplicateOnlyFromRegVar || co == ColRegVar) &&
      IsRegisterUsedElsewhere(name, ro);
  if ((co == ColLabel || co == fTraits.commentsCol) && ro > 0 && cell(ro, co).empty())
    setCell(ro, co, kOptionalText);
  // Without duplicateOnlyFromRegVar a move into the Reg / Var cell is still allowed, so the
  // register can be changed there; any other move is refused with the message.
  if (duplicate && (fTraits.duplicateOnlyFromRegVar || cn != ColRegVar)) {
    const std::string text =
        fTraits.duplicateOnlyFromRegVar ? fTraits.duplicateMessage : name + fTraits.duplicateMessage;
    shell().Message(text, BoxIcon::Error);
    if (fTraits.duplicateMovesToRegVar) grid().setCurrentCol(ColRegVar);
    e.cancel = true;
    return;
  }
  // A new row is prepared only below the last prepared one, and only once that row's file is
  // chosen.
  if (rn > fLastPrepared && !(fTraits.duplicateBlocksNewRow && duplicate) && f != kBrowseText)
    PrepareNewRow();
  // used was counted before any row was prepared. Example: rows 1 and 2 have files, fLastPrepared
  // 2, used 3; moving to row 3 prepares it, and this move is still cancelled because 3 >= 3.
  if (rn >= used) e.cancel = true;
}

std::string PathInProject(const std::string& path, const std::string& projectDirectory) {
  const std::string& d = projectDirectory;
  // The path is returned unchanged for an empty directory, a path no longer than it, or a
  // different byte-for-byte prefix.
  if (d.empty() || path.size() <= d.size() || path.compare(0, d.size(), d) != 0) return path;
  // Only a whole directory name counts: /proj holds /proj/d.txt, not /project2/d.txt.
  if (d.back() == '/' || d.back() == '\\') return path.substr(d.size());
  const char next = path[d.size()];
  if (next != '/' && next != '\\') return path;
  return path.substr(d.size() + 1);
}

void RegisterAccessPage::FileButton(int row, int col) {
  if (col != fTraits.fileCol) return;
  const std::string text = cell(row, col);
  if (text.empty()) return;
  FileDialogSpec decl;
  decl.filters = {{kFileDialogTextFilter, "*.txt"}, {kFileDialogAllFilter, "*.*"}};
  decl.defaultExt = "txt";
  // The placeholder opens the dialog with no file name; a chosen path opens it on that file.
  decl.initialFile = text == kBrowseText ? std::string() : text;
  decl.mustExist = fTraits.fileMustExist;
  decl.noChangeDir = true;
  decl.hideReadOnly = true;
  std::string project;
  const bool hasProject = shell().signals().GetProjectDirectory(project);
  if (hasProject) decl.initialDir = project;
  const auto chosen = shell().ui().services().openFile(window(), decl);
  // A cancelled dialog leaves the cell unchanged.
  if (!chosen) return;
  setCell(row, col, hasProject ? PathInProject(*chosen, project) : *chosen);
}

// --- page operations -----------------------------------------------------------------

bool RegisterAccessPage::DeleteSelectedRow() {
  if (!fInitialised) return true;
  Grid& g = grid();
  const int r = g.currentRow();
  // Only data rows are removed, and only while a row has been prepared. The grid is then topped up
  // to minimumRows with an empty row at the end. The result is true in every case.
  if (r > 0 && fLastPrepared > 0) {
    g.removeRow(r);
    --fLastPrepared;
    if (g.rows() < fTraits.minimumRows) g.insertRow("", g.rows());
  }
  return true;
}

void RegisterAccessPage::HideCellTip() {
  if (fTips) fTips->Disable();
}

// A prepared row with only the browse placeholder already counts as a change.
bool RegisterAccessPage::IsModified() const { return fInitialised && CountUsedRows() > 1; }

void RegisterAccessPage::ResetPage() {
  if (!fInitialised) return;
  Grid& g = grid();
  // Every row below the title removed at once: the same grid as removing
  // row 1 that many times, without a change of shape for each row.
  if (g.rows() > 1) g.setRows(1);
  fLastPrepared = 0;
  g.setRows(fTraits.minimumRows);
}

bool RegisterAccessPage::IsLabelUsed(const std::string& label, int skipRow) const {
  if (!fInitialised) return false;
  // Data rows only (the title "Label" is no label), and past the skipped row:
  // a later row with the same label counts too.
  const Grid& g = grid();
  for (int start = 1;;) {
    const int found = g.find(label, start, ColLabel, true, true);
    if (found < 0) return false;
    // A hit on skipRow is passed over and the search goes on from the next row.
    if (found != skipRow) return true;
    start = found + 1;
  }
}

void RegisterAccessPage::AddLabels(std::unordered_set<std::string>& labels) const {
  if (!fInitialised) return;
  const Grid& g = grid();
  // Every row past the title is added, including empty rows and cells that still show the
  // placeholder.
  for (int r = 1; r < g.rows(); ++r) labels.insert(g.text(r, ColLabel));
}

void RegisterAccessPage::RefreshSymbolLists() {
  for (int r : UsedRows()) {
    std::string pc = cell(r, ColPcValue);
    // An empty PC value, as on Demand and Message rows, is clamped as "0", so those rows get that
    // value too.
    if (pc.empty()) pc = "0";
    shell().signals().ClampDataAddress(pc);
    setCell(r, ColPcValue, pc);
  }
}

void RegisterAccessPage::CollectSharedLabels(std::set<std::string>& labels) const {
  for (int r : UsedRows()) {
    const std::string pc = cell(r, ColPcValue);
    if (shell().signals().IsProgramLabel(pc)) labels.insert(pc);
  }
}

void RegisterAccessPage::CollectSharedVariables(std::set<std::string>& variables) const {
  for (int r : UsedRows()) {
    const std::string name = cell(r, ColRegVar);
    if (IsVariable(name)) variables.insert(name);
  }
}

// --- the workbook section ------------------------------------------------------------

void RegisterAccessPage::SaveSection(platform::TextWriter& out) const {
  WriteTextLine(out, fTraits.sectionTag);
  for (int r : UsedRows()) {
    // Rows whose file was never chosen are left out of the section.
    if (cell(r, fTraits.fileCol) == kBrowseText) continue;
    for (int c : fTraits.savedColumns) WriteTextLine(out, cell(r, c));
    WriteTextLine(out, "--");
  }
  WriteTextLine(out, "&");
}

void RegisterAccessPage::LoadSection(platform::TextLineReader& in, const std::string& formatVersion) {
  const RowLayout* layout = nullptr;
  for (const RowLayout& l : fTraits.layouts) {
    // Versions are compared as strings; the first layout in ascending order whose upToVersion is
    // not below the format wins. With no match nothing is read.
    if (formatVersion <= l.upToVersion) {
      layout = &l;
      break;
    }
  }
  if (!layout || !fInitialised) return;
  std::string line;
  do {
    // Input that ends before the tag leaves the page untouched.
    if (!ReadTextLine(in, line)) return;
  } while (line != fTraits.sectionTag);
  ResetPage();
  int d = 1;
  if (!ReadTextLine(in, line)) return;
  while (line != "&") {
    // The "--" after each row is skipped; the next line is the label of the next row.
    if (line == "--") {
      if (!ReadTextLine(in, line)) return;
      continue;
    }
    EnsureSpareRow();
    grid().insertRow("", d);
    setCell(d, ColLabel, line);
    // Input that ends inside a row stops the load there, with fLastPrepared still 0 from
    // ResetPage.
    if (!LoadRow(in, d, *layout)) return;
    ++d;
    if (!ReadTextLine(in, line)) return;
  }
  // The loaded rows count as prepared, so the next move below them prepares a new row.
  fLastPrepared = d - 1;
}

bool RegisterAccessPage::LoadRow(platform::TextLineReader& in, int row, const RowLayout& layout) {
  const auto codeOf = [this](const std::string& trigger) {
    if (trigger == kTriggerDemand) return static_cast<int>(RowDemand);
    if (trigger == kTriggerPc) return static_cast<int>(RowPc);
    return fTraits.otherTriggerCode;
  };
  const int messageSlot = 9;
  bool hasWidth = false;
  std::string line;
  for (RowLine what : layout.lines) {
    if (!ReadTextLine(in, line)) return false;
    switch (what) {
      case RowLine::RegVar:
        setCell(row, ColRegVar, line);
        break;
      case RowLine::Trigger:
        setCell(row, ColTrigger, line);
        setRowCode(row, codeOf(line));
        break;
      case RowLine::ConvertingTrigger: {
        const std::string name = cell(row, ColRegVar);
        // A Demand row of a name in slot 9 becomes a Message row, with a notice.
        if (line == kTriggerDemand && InSlot(name, messageSlot)) {
          shell().Message(name + " no longer supports \"On-demand\" style stimulus\n"
                                 "in the Register Injection tab. The trigger field has been\n"
                                 "modified to \"Message\" for you.\n\n"
                                 "Please make sure the data file is in packet format.\n"
                                 "For more information, please consult the documentation.",
                          BoxIcon::Information);
          setCell(row, ColTrigger, kTriggerMessage);
          setRowCode(row, RowMessage);
        } else {
          setCell(row, ColTrigger, line);
          // Any text other than Demand, including Message, gets the PC row code here.
          setRowCode(row, line == kTriggerDemand ? RowDemand : RowPc);
        }
        break;
      }
      case RowLine::PcValue:
        setCell(row, ColPcValue, line);
        break;
      case RowLine::Width:
        setCell(row, ColWidth, line);
        hasWidth = true;
        break;
      case RowLine::File:
        setCell(row, fTraits.fileCol, line);
        break;
      case RowLine::Format:
        setCell(row, fTraits.formatCol, line);
        break;
      case RowLine::ConvertingFormat:
        setCell(row, fTraits.formatCol,
                InSlot(cell(row, ColRegVar), messageSlot) ? std::string("Pkt") : line);
        break;
      case RowLine::Wrap:
        if (fTraits.wrapCol >= 0) setCell(row, fTraits.wrapCol, line);
        break;
      case RowLine::Comments:
        setCell(row, fTraits.commentsCol, line);
        break;
      case RowLine::TriggerLine:
        if (line == kTriggerDemand) {
          SetTrigger(row, kTriggerDemand, RowDemand);
        } else {
          // The PC value is the text after the last blank. Example: "PC = main" gives "main"; a
          // line without a blank gives an empty value.
          const size_t blank = line.rfind(' ');
          SetTrigger(row, kTriggerPc, RowPc);
          setCell(row, ColPcValue, blank == std::string::npos ? std::string() : line.substr(blank + 1));
        }
        break;
    }
  }
  // Layouts without a Width line get the default width.
  if (!hasWidth) setCell(row, ColWidth, DefaultWidth());
  return true;
}

// --- SCL -----------------------------------------------------------------------------

const char* SclFileMode(const std::string& format) {
  if (format == "Raw") return "binary_mode";
  if (format == "Hex") return "hex_mode";
  if (format == "SCL") return "formatted_mode";
  return "dec_mode";
}

bool RegisterAccessPage::WriteScl(platform::TextWriter& out, int level) {
  if (!fInitialised) return false;
  SignalServices& signals = shell().signals();
  for (int r : UsedRows()) {
    SclRow row;
    row.label = cell(r, ColLabel);
    if (row.label == kOptionalText) row.label.clear();
    row.comment = cell(r, fTraits.commentsCol);
    if (row.comment == kOptionalText) row.comment.clear();
    row.reg = cell(r, ColRegVar);
    row.sfr = InSlot(row.reg, fTraits.registerSlot);
    // A name that is neither a variable nor a register of the page is looked up as a register
    // address. A match is written by its register name and counts as a register; anything else is
    // written as a literal.
    if (!IsVariable(row.reg) && !row.sfr) {
      std::string name;
      if (signals.SfrNameFromAddress(row.reg, name)) {
        row.reg = name;
        row.sfr = true;
      } else {
        row.reg = scl::SclRegisterLiteral(row.reg);
      }
    }
    row.pc = cell(r, ColPcValue);
    if (row.pc.empty()) row.pc = "0";
    // An empty PC value is written as 0, and a value that is not a program label is written as a
    // literal.
    if (!signals.IsProgramLabel(row.pc)) row.pc = scl::SclRegisterLiteral(row.pc);
    row.width = cell(r, ColWidth);
    row.file = cell(r, fTraits.fileCol);
    row.format = cell(r, fTraits.formatCol);
    if (fTraits.wrapCol >= 0) row.wrap = cell(r, fTraits.wrapCol);
    row.trigger = cell(r, ColTrigger);
    // The row is built before this check, but rows without a chosen file write nothing.
    if (row.file == kBrowseText) continue;
    WriteRowScl(out, level, row);
  }
  return true;
}

void RegisterAccessPage::WriteRowScl(platform::TextWriter& out, int level, const SclRow& row) {
  WritePlainProcess(out, level, row);
}

void RegisterAccessPage::WritePlainProcess(platform::TextWriter& out, int level, const SclRow& row) const {
  scl::SclComment(out, level, row.comment.empty() ? fTraits.defaultComment : row.comment);
  scl::SclProcessHead(out, level, row.label);
  scl::SclProcessBegin(out, level);
  // demand looks for "Demand" anywhere in the trigger, while the keyword needs the exact PC text.
  // Example: a Message row gets keywordDemand, yet its PC value is still written, since "Message"
  // does not contain "Demand".
  const bool demand = row.trigger.find(kTriggerDemand) != std::string::npos;
  const char* keyword = row.trigger == kTriggerPc
                            ? (row.sfr ? fTraits.keywordPcRegister : fTraits.keywordPcOther)
                            : fTraits.keywordDemand;
  std::string statement = std::string(keyword) + "(\"" + row.file + "\", " +
                          SclFileMode(row.format) + ", " + row.reg;
  if (fTraits.wrapArgument) {
    statement += ", ";
    if (!demand) statement += row.pc + ", ";
    statement += row.wrap == "Yes" ? "true" : "false";
  } else if (!demand) {
    statement += ", " + row.pc;
  }
  // Registers of the page take no width argument. Example, no wrap argument, PC row, variable v:
  // keywordPcOther("d.txt", hex_mode, v, pc, width);
  if (!row.sfr) statement += ", " + row.width;
  statement += ");";
  scl::SclLine(out, level + 1, statement);
  scl::SclWaitForever(out, level + 1);
  scl::SclProcessEnd(out, level, row.label);
}

}  // namespace quillet
