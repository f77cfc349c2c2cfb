// Dialog 105: the attached SCL file with its buttons, and the grid of
// asynchronous stimuli with its editing and navigation rules, row codes,
// packet files and Fire buttons.
#include <algorithm>

#include "platform/Path.h"
#include "platform/com/OleString.h"
#include "stimulus/controller/AsyncStimulus.h"
#include "stimulus/controller/KeyHook.h"
#include "stimulus/controller/ScenarioText.h"
#include "stimulus/controller/StimCtrlDlg.h"
#include "stimulus/shared/HelpTopic.h"

namespace ravelin {

using com::ComPtr;
using namespace platform::ui;

namespace {

constexpr int kColumnTwips[kColumnCount] = {0, 900, 1200, 700, 600, 1600};
const char* const kTitles[kColumnCount] = {"Fire", "Pin / SFR", "Action", "Width", "Units", "Comments / Message"};

const FileFilter kPacketFilters[] = {{"Text Files (*.txt)", "*.txt"}, {"All Files (*.*)", "*.*"}};
const FileFilter kAttachFilters[] = {{"SCL Files (*.scl)", "*.scl"},
                                     {"Old Stimulus Files (*.sti *.ssti *.psti *.fsti)",
                                      "*.sti; *.ssti; *.psti; *.fsti"},
                                     {"All Files (*.*)", "*.*"}};
const FileFilter kImportFilters[] = {{"Stimulus Files new(*.scl) old(*.sti *.ssti *.psti *.fsti)",
                                      "*.scl; *.sti; *.ssti; *.psti; *.fsti"}};

std::string Format(const char* format, const std::string& value) {
  std::string out = format;
  out.replace(out.find("%s"), 2, value);
  return out;
}

}  // namespace

FormSpec ControllerDialogSpec() {
  FormSpec decl{.title = "", .width = 352, .height = 231, .style = 0};
  decl.controls = {
      {.kind = ControlKind::GroupBox, .text = "Stimulus (SCL)  File", .rect = {7, 5, 337, 50}},
      {.id = IdSclPathBox, .kind = ControlKind::Edit, .rect = {18, 16, 299, 14},
       .style = StyleReadOnly | StyleBorder | StyleHScroll},
      {.id = IdAttachButton, .kind = ControlKind::PushButton, .text = "Attach ", .rect = {18, 35, 50, 14}},
      {.id = IdDetachButton, .kind = ControlKind::PushButton, .text = "Detach", .rect = {74, 35, 50, 14}},
      {.id = IdImportButton, .kind = ControlKind::PushButton, .text = "Import/Merge", .rect = {130, 35, 50, 14}},
      {.kind = ControlKind::GroupBox, .text = "Asynchronous Stimulus", .rect = {7, 62, 337, 143}},
      {.id = IdGrid, .kind = ControlKind::Grid, .rect = {14, 74, 324, 107}},
      {.id = IdDeleteRowButton, .kind = ControlKind::PushButton, .text = "Delete row", .rect = {285, 185, 50, 14}},
      {.id = IdSaveButton, .kind = ControlKind::PushButton, .text = "Save Scenario", .rect = {167, 210, 60, 14}},
      {.id = IdExitButton, .kind = ControlKind::PushButton, .text = "Exit", .rect = {231, 210, 50, 14}},
      {.id = IdHelpButton, .kind = ControlKind::PushButton, .text = "Help", .rect = {286, 210, 50, 14}},
  };
  decl.initialFocus = IdGrid;
  return decl;
}

Grid& StimCtrlDlg::grid() { return fWindow->grid(IdGrid); }

std::string StimCtrlDlg::Cell(int row, int col) const {
  Grid& g = fWindow->grid(IdGrid);
  if (row < 0 || row >= g.rows()) return {};
  return g.text(row, col);
}

void StimCtrlDlg::SetCell(int row, int col, const std::string& text) { grid().setText(row, col, text); }

RowCells StimCtrlDlg::Row(int row) const {
  if (!fWindow) return {};
  return {Cell(row, ColName), Cell(row, ColAction), Cell(row, ColWidth), Cell(row, ColUnits), Cell(row, ColComment)};
}

int StimCtrlDlg::RowCode(int row) const {
  if (!fWindow || row < 1 || row >= fWindow->grid(IdGrid).rows()) return RowCodeNotReady;
  return static_cast<int>(fWindow->grid(IdGrid).rowData(row));
}

int StimCtrlDlg::NamedRowCount() const {
  if (!fWindow) return 0;
  int r = 1;
  while (!Cell(r, ColName).empty()) ++r;
  return r - 1;
}

PacketFile* StimCtrlDlg::RowPacketFile(int row) const {
  if (!fWindow || row < 1 || row >= fWindow->grid(IdGrid).rows()) return nullptr;
  auto it = fPacketFiles.find(fWindow->grid(IdGrid).cellData(row, ColComment));
  return it == fPacketFiles.end() ? nullptr : it->second.get();
}

bool StimCtrlDlg::HasScenarioContent() {
  return !fAttachedSclPath.empty() || (fWindow && !Cell(1, ColName).empty());
}

// --- the window ------------------------------------------------------------------------------

HRESULT StimCtrlDlg::CreateControlWindow(Form* parent, int32_t tabControlId) {
  if (fWindow) return E_UNEXPECTED;
  if (!parent || !current()) return E_FAIL;
  fWindow = ui().createChildForm(ControllerDialogSpec(), *parent, tabControlId);
  fParent = parent;
  parent->addTab(tabControlId, kCaption, fWindow.get());
  SetupWindow();
  return S_OK;
}

void StimCtrlDlg::SetupWindow() {
  Form& w = *fWindow;
  w.setHandler([this](FormEvent& e) { OnWindowEvent(e); });
  RegisterHookedDialog(fWindow.get());
  Grid& g = grid();
  w.setFocus(IdGrid);
  g.setHandler([this](GridEvent& e) { OnGridEvent(e); });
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
  fTips = std::make_unique<GridTipHelper>();
  fTips->Attach(w);
  fTips->Enable();
  fTips->SetColumnTips("Fire Button|EMPTY_TIP|EMPTY_TIP|decimal|");
  EnableButtons(false);
  ApplyLists();
  if (fPendingScenario) {
    const std::string text = std::move(*fPendingScenario);
    fPendingScenario.reset();
    ReadScenario(text);
    fModified = false;
  }
}

HRESULT StimCtrlDlg::DestroyControlWindow() {
  if (!fWindow) return S_FALSE;
  // The callback may release this object: keep it alive to the end of the call.
  ComPtr<IStimCtrlDlg> self(this);
  fClosing = false;
  fSavedByEnvironment = false;
  fWindow->killTimer(kFocusTimerId);
  UnregisterHookedDialog(fWindow.get());
  fTips.reset();
  fPacketFiles.clear();  // the rows that held them go with the window
  fWindow.reset();
  fParent = nullptr;
  fMarkerRow = -1;
  fPressed = false;
  CallCloseCallback();
  return S_OK;
}

void StimCtrlDlg::OnWindowEvent(FormEvent& e) {
  switch (e.kind) {
    case FormEventKind::LostFocus:
      if (e.id == IdGrid) fWindow->startTimer(kFocusTimerId, kFocusTimerMs);
      break;
    case FormEventKind::Timer:
      if (e.timerId == kFocusTimerId) {
        fWindow->killTimer(kFocusTimerId);
        grid().refresh();
      } else {
        if (fTips) fTips->OnTimer(e.timerId);
      }
      break;
    case FormEventKind::Help:
      ShowHelpTopic(ui().services(), kHelpContext);
      break;
    case FormEventKind::Clicked:
      switch (e.id) {
        case IdHelpButton:
          ShowHelpTopic(ui().services(), kHelpContext);
          fWindow->setFocus(IdHelpButton);
          break;
        case IdAttachButton: AttachCommand(); break;
        case IdDetachButton:
          DetachSclFile();
          if (fWindow) fWindow->setFocus(IdDetachButton);
          break;
        case IdImportButton: ImportCommand(); break;
        case IdDeleteRowButton: DeleteRowCommand(); break;
        case IdSaveButton: SaveCommand(); break;
        case IdExitButton: ExitCommand(); break;
        case IdOpenCommand: OpenCommand(); break;
        default: break;
      }
      break;
    default:
      break;
  }
}

// --- packet files and row codes --------------------------------------------------------------

void StimCtrlDlg::ClosePacketFile(int row) {
  Grid& g = grid();
  const int64_t handle = g.cellData(row, ColComment);
  if (handle != 0) {
    fPacketFiles.erase(handle);
    g.setCellData(row, ColComment, 0);
  }
}

bool StimCtrlDlg::SetRowFile(int row, int code, const std::string& path) {
  if (!fWindow || row < 1 || row >= grid().rows()) return false;
  Grid& g = grid();
  ClosePacketFile(row);
  if (code != RowCodeFileMessage) {
    g.setRowData(row, code);
    return true;
  }
  if (!path.empty() && path != kFilePlaceholder) {
    if (std::unique_ptr<PacketFile> file = PacketFile::open(ResolvePath(path))) {
      const int64_t handle = fNextHandle++;
      fPacketFiles[handle] = std::move(file);
      g.setCellData(row, ColComment, handle);
      g.setRowData(row, RowCodeFileMessage);
      return true;
    }
    Message(Format("Failed to open file %s", path), BoxIcon::Error);
  }
  g.setRowData(row, RowCodeNotReady);
  return false;
}

RowProblem StimCtrlDlg::ValidateRow(int row) {
  const RowProblem p = CheckRow(Row(row));
  if (p.column != 0 && !p.message.empty()) Message(p.message, BoxIcon::Error);
  return p;
}

void StimCtrlDlg::GrowAfterEdit(int row) {
  Grid& g = grid();
  if (row >= 1 && row + 4 > g.rows()) g.setRows(g.rows() + kGrowBy);
}

void StimCtrlDlg::SetRowCells(int row, const RowCells& c) {
  SetCell(row, ColName, c.name);
  SetCell(row, ColAction, c.action);
  SetCell(row, ColWidth, c.width);
  SetCell(row, ColUnits, c.units);
}

bool StimCtrlDlg::AddAsyncRow(const RowCells& row, int& place) {
  if (!fWindow) return false;
  // The entry goes to the first row without a name: all rows above `place` have one.
  const int r = place > 0 ? place : NamedRowCount() + 1;
  while (r >= grid().rows()) grid().setRows(grid().rows() + kGrowBy);
  SetRowCells(r, row);
  SetCell(r, ColComment, row.comment);
  // The program's own cell changes raise no edit events: the code follows from the content.
  SetRowFile(r, PinRowCode(row), {});
  GrowAfterEdit(r);
  fModified = true;
  for (place = r; !Cell(place, ColName).empty();) ++place;
  return true;
}

// --- the scenario in the grid ------------------------------------------------------------------

bool StimCtrlDlg::ReadScenario(const std::string& text, const std::string* path) {
  const ScenarioContent c = ParseScenarioText(text, fDeviceName);
  if (c.header == ScenarioHeader::NotScenario) {
    Message("This file does not seem to be an Stimulus Scenario File.", BoxIcon::Error);
    return false;
  }
  if (c.header == ScenarioHeader::WrongDevice) {
    Message("The device in Stimulus Scenario File does not match the current device selected.", BoxIcon::Error);
    return false;
  }
  if (path) fScenarioPath = *path;
  if (!c.sclPath.empty()) {
    fAttachedSclPath = c.sclPath;
    if (fStimCtrl) AttachSclFile(c.sclPath);
  }
  if (!fWindow) return true;
  std::string projectDir;
  const bool haveProject = GetProjectDirectory(projectDir);
  int r = 1;
  for (const RowCells& row : c.rows) {
    while (r >= grid().rows()) grid().setRows(grid().rows() + kGrowBy);
    SetRowCells(r, row);
    const std::string& t = row.comment;
    int code = PinRowCode(row);
    if (row.action == kFileMessage) {
      code = -1;
      if (!t.empty() && t != kFilePlaceholder) {
        // Only a path stored relative to the project is joined to it; a full path stays.
        const bool absolute = platform::isSeparator(t[0]) || (t.size() > 1 && t[1] == ':');
        std::string packet = t;
        if (haveProject && !absolute) packet = projectDir + "/" + t;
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
    if (code >= 0) SetRowFile(r, code, {});
    ++r;
    GrowAfterEdit(r - 1);
  }
  return true;
}

// --- SCL file buttons --------------------------------------------------------------------------

void StimCtrlDlg::EnableButtons(bool attached) {
  if (!fWindow) return;
  fWindow->setEnabled(IdAttachButton, !attached);
  fWindow->setEnabled(IdDetachButton, attached);
  // A device whose property 67 is 4 keeps Import/Merge off even while a file is attached.
  fWindow->setEnabled(IdImportButton, attached && !(fProperty67Known && fDeviceProperty67 == 4));
}

void StimCtrlDlg::AttachSclFile(const std::string& path) {
  if (path.empty()) return;
  const std::string resolved = ResolvePath(path);
  fWorkingDirectory = platform::directoryOf(resolved);
  const std::u16string wide = com::toUtf16(platform::toNativePath(resolved));
  if (!fStimCtrl || FAILED(fStimCtrl->AttachSCL(wide.c_str()))) {
    fAttachedSclPath.clear();
    Message("Failed to attach SCL file.", BoxIcon::Error);
    return;
  }
  fAttachedSclPath = path;
  if (fWindow) fWindow->setText(IdSclPathBox, path);
  fModified = true;
  EnableButtons(true);
}

void StimCtrlDlg::DetachSclFile() {
  if (!fStimCtrl || FAILED(fStimCtrl->DetachSCL())) {
    Message("Failed to detach SCL file.", BoxIcon::Error);
    return;
  }
  fAttachedSclPath.clear();
  if (fWindow) fWindow->setText(IdSclPathBox, "");
  fModified = true;
  EnableButtons(false);
}

template <size_t N>
std::optional<std::string> StimCtrlDlg::AskSclSource(const FileFilter (&filters)[N]) {
  FileDialogSpec d;
  d.filters.assign(std::begin(filters), std::end(filters));
  d.defaultExt = "scl";
  d.mustExist = true;
  d.hideReadOnly = true;
  std::string dir;
  if (GetProjectDirectory(dir)) d.initialDir = dir;
  return ui().services().openFile(fWindow.get(), d);
}

void StimCtrlDlg::AttachCommand() {
  const std::optional<std::string> path = AskSclSource(kAttachFilters);
  if (path) {
    // The file's extension decides, not a text somewhere in its folders.
    if (OldStimulusKindOf(*path) != OldStimulusKind::None) {
      if (fImporter.ConvertOldStimulus(*path)) {
        const std::string converted = fAttachedSclPath;
        DetachSclFile();
        fAttachedSclPath = converted;
        AttachSclFile(converted);
      } else {
        Message(Format("Failed to Import old stimulus file %s", *path), BoxIcon::Error);
      }
    } else {
      AttachSclFile(*path);
    }
  }
  if (fWindow) fWindow->setFocus(IdAttachButton);
}

void StimCtrlDlg::ImportCommand() {
  const std::optional<std::string> path = AskSclSource(kImportFilters);
  if (path) {
    const std::string attached = fAttachedSclPath;
    DetachSclFile();
    fAttachedSclPath = attached;
    const bool done = OldStimulusKindOf(*path) != OldStimulusKind::None ? fImporter.ConvertOldStimulus(*path)
                                                                         : fImporter.MergeSclFile(*path);
    if (!done) Message(Format("Failed to Import stimulus file %s", *path), BoxIcon::Error);
    AttachSclFile(attached);
  }
  if (fWindow) fWindow->setFocus(IdImportButton);
}

void StimCtrlDlg::DeleteRowCommand() {
  Grid& g = grid();
  const int r = g.currentRow();
  if (r < 1 || r >= g.rows()) return;
  SetRowFile(r, RowCodeNotReady, {});
  const int rows = g.rows();
  g.removeRow(r);
  g.setRows(rows);
  if (fMarkerRow > r) --fMarkerRow;
  else if (fMarkerRow == r) fMarkerRow = -1;
}

void StimCtrlDlg::ResetScenario() {
  if (fWindow) {
    Grid& g = grid();
    const int named = NamedRowCount();
    for (int r = 1; r <= named; ++r) SetRowFile(r, RowCodeNotReady, {});
    g.clearData();
    fPacketFiles.clear();
    fMarkerRow = -1;
    fPressed = false;
  }
  const std::string attached = fWindow ? fWindow->text(IdSclPathBox) : fAttachedSclPath;
  if (!attached.empty()) DetachSclFile();
  fScenarioPath.clear();
  ShowScenarioCaption(kUntitled);
  fModified = false;
}

// --- firing ----------------------------------------------------------------------------------------

void StimCtrlDlg::FireRow(int row) {
  const RowCells cells = Row(row);
  const std::string process = RowProcess(cells, RowCode(row), RowPacketFile(row));
  const std::u16string text = com::toUtf16(AsyncTestbench(fDeviceName, process));
  if (!fStimCtrl || FAILED(fStimCtrl->AppendSCL(text.c_str())))
    Message("Failed to send asynchronous stimulus to simulator.", BoxIcon::Error);
}

// --- grid events ------------------------------------------------------------------------------------

void StimCtrlDlg::OnGridEvent(GridEvent& e) {
  switch (e.kind) {
    case GridEventKind::BeforeEdit: BeforeEdit(e); break;
    case GridEventKind::AfterEdit: AfterEdit(e.row, e.col); break;
    case GridEventKind::AfterUserEdit: AfterUserEdit(e.row, e.col); break;
    case GridEventKind::BeforeRowColChange: BeforeRowColChange(e); break;
    case GridEventKind::ListChosen:
      if (e.col == ColName || e.col == ColAction) {
        Grid& g = grid();
        const std::string key = g.listKey(g.listIndex());
        SetCell(e.row, e.col, key);
        if (g.isEditing()) g.setEditText(key);
      }
      break;
    case GridEventKind::CellButtonClick:
      if (e.col == ColComment && Cell(e.row, ColAction) == kFileMessage && !Cell(e.row, ColComment).empty())
        BrowsePacketFile(e.row);
      break;
    case GridEventKind::DrawCell:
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

void StimCtrlDlg::BeforeEdit(GridEvent& e) {
  Grid& g = grid();
  const int r = e.row, c = e.col;
  if (g.mouseRow() == 0 && g.mouseCol() == ColFire) {
    e.cancel = true;
    return;
  }
  const std::string name = Cell(r, ColName), action = Cell(r, ColAction);
  if (g.mouseCol() == ColFire && !name.empty()) return;
  switch (c) {
    case ColName:
      if (name.empty() && !action.empty()) g.setEditText(fFirstPin);
      break;
    case ColAction:
      if (name.empty()) {
        e.cancel = true;
        return;
      }
      g.setEditList(IsSfrName(name) ? kRegisterActionList : kPinActionList);
      break;
    case ColWidth:
    case ColUnits:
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
      if (IsSfrName(name) && action == kFileMessage) {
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

void StimCtrlDlg::AfterUserEdit(int r, int c) {
  const RowCells row = Row(r);
  if (c == ColName) {
    if (IsSfrName(row.name)) {
      for (int col : {ColAction, ColWidth, ColUnits}) SetCell(r, col, "");
      SetRowFile(r, RowCodeNotReady, {});
    } else if (RowCode(r) != RowCodePinAction) {
      for (int col : {ColAction, ColWidth, ColUnits, ColComment}) SetCell(r, col, "");
      SetRowFile(r, RowCodeNotReady, {});
    }
  } else if (c == ColAction) {
    if (IsPulseAction(row.action)) {
      SetCell(r, ColWidth, "1");
      SetCell(r, ColUnits, "cyc");
      SetRowFile(r, RowCodePinAction, {});
    } else {
      SetCell(r, ColWidth, "");
      SetCell(r, ColUnits, "");
      if (row.action == kFileMessage) {
        SetCell(r, ColComment, kFilePlaceholder);
        SetRowFile(r, RowCodeNotReady, {});
      } else if (row.action == kDirectMessage) {
        SetCell(r, ColComment, kDirectPlaceholder);
        SetRowFile(r, RowCodeNotReady, {});
      } else {
        SetRowFile(r, IsPinAction(row.action) ? RowCodePinAction : RowCodeNotReady, {});
      }
    }
  } else if ((c == ColWidth || c == ColUnits) && IsPulseAction(row.action)) {
    SetRowFile(r, !row.width.empty() && !row.units.empty() ? RowCodePinAction : RowCodeNotReady, {});
  }
}

void StimCtrlDlg::AfterEdit(int r, int c) {
  GrowAfterEdit(r);
  if (c == ColWidth) {
    const std::string w = Cell(r, ColWidth);
    if (!w.empty() && !AllDigits(w)) SetCell(r, ColWidth, "0");
  }
  if (c == ColComment && Cell(r, ColAction) == kDirectMessage)
    SetRowFile(r, Cell(r, ColComment).empty() ? RowCodeNotReady : RowCodeDirectMessage, {});
}

void StimCtrlDlg::BeforeRowColChange(GridEvent& e) {
  Grid& g = grid();
  const int r = e.row, c = e.col, nr = e.newRow, nc = e.newCol;
  if (r < 1) return;
  auto named = [&](int row) { return row == 0 || !Cell(row, ColName).empty(); };
  if (c == ColComment && Cell(r, ColComment).empty()) {
    const std::string action = Cell(r, ColAction);
    if (action == kDirectMessage) SetCell(r, ColComment, kDirectPlaceholder);
    else if (action == kFileMessage) SetCell(r, ColComment, kFilePlaceholder);
  }
  // The row after the last named row at or above `from` (row 1 when none is).
  auto firstEmptyFrom = [&](int from) {
    int last = 0;
    for (int row = std::min(from, g.rows() - 1); row >= 1; --row)
      if (named(row)) {
        last = row;
        break;
      }
    return last + 1;
  };
  auto redirect = [&](int target) {
    fMarkerRow = target;
    if (target == nr) return;  // already where it has to go
    g.select(target, nc);
    e.cancel = true;
  };
  if (named(r) && nr != r) {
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
  if (nr != r && named(nr - 1)) {
    if (nr != fMarkerRow) fMarkerRow = nr;
    return;
  }
  if (named(r)) return;
  if (c == ColComment && nc == ColName && nr == r + 1) {
    fWindow->setFocus(IdDeleteRowButton);
    e.cancel = true;
    return;
  }
  if (nr != fMarkerRow) redirect(firstEmptyFrom(r));
}

void StimCtrlDlg::BrowsePacketFile(int row) {
  FileDialogSpec d;
  d.filters.assign(std::begin(kPacketFilters), std::end(kPacketFilters));
  d.defaultExt = "txt";
  d.mustExist = true;
  d.hideReadOnly = true;
  d.noChangeDir = true;
  const std::string cell = Cell(row, ColComment);
  if (cell != kFilePlaceholder) d.initialFile = cell;
  std::string dir;
  const bool haveProject = GetProjectDirectory(dir);
  if (haveProject) d.initialDir = dir;
  const std::optional<std::string> path = ui().services().openFile(fWindow.get(), d);
  if (!path) return;
  std::string shown = *path;
  // Inside the project folder the path is kept relative to it (at a folder boundary only).
  if (haveProject && !dir.empty()) {
    std::string base = dir;
    while (base.size() > 1 && platform::isSeparator(base.back())) base.pop_back();
    if (path->size() > base.size() + 1 && path->compare(0, base.size(), base) == 0 &&
        platform::isSeparator((*path)[base.size()]))
      shown = path->substr(base.size() + 1);
  }
  SetCell(row, ColComment, shown);
  fModified = true;
  SetRowFile(row, RowCodeFileMessage, *path);
}

void StimCtrlDlg::MouseEvent(GridEvent& e) {
  Grid& g = grid();
  const bool fireCell = e.col == ColFire && e.row >= 1 && !Cell(e.row, ColName).empty();
  const bool ready = fireCell && !Cell(e.row, ColAction).empty();
  if (e.kind == GridEventKind::MouseMove) {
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
  const bool wasPressed = fPressed;
  fPressed = false;
  if (ready && wasPressed && e.row == fPressedRow && RowCode(e.row) > 0) FireRow(e.row);
  g.refresh();
}

}  // namespace ravelin
