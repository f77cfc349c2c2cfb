#include "stimulus/workbook/pages/ClockStimulusPage.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/Text.h"
#include "stimulus/workbook/SignalServices.h"
#include "stimulus/workbook/SignalText.h"
#include "stimulus/workbook/pages/ClockTexts.h"

namespace quillet {

namespace ui = platform::ui;
using ui::ControlKind;
using ui::ControlSpec;

namespace {

// Generated process names count on for as long as the component is loaded.
int gNameCounter = 0;

constexpr const char* kSetLow = "Set Low";
constexpr const char* kAbsolute = "absolute time";
constexpr const char* kFromStart = "from clock start";
constexpr size_t kCycleFieldLimit = 10;

struct ColumnDecl {
  const char* title;
  int width;
};
constexpr ColumnDecl kColumns[kClockColumns] = {
    {"Label", 900},       {"Pin", 950},   {"Initial", 700}, {"Low Cycles", 720},
    {"High Cycles", 720}, {"Begin", 750}, {"End", 750},     {"Comments", 1500},
};
constexpr const char* kColumnTips = "EMPTY_TIP|EMPTY_TIP|EMPTY_TIP|decimal|decimal|";

std::vector<std::string> SplitBars(const std::string& list) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= list.size()) {
    size_t bar = list.find('|', start);
    if (bar == std::string::npos) bar = list.size();
    if (bar > start) items.push_back(list.substr(start, bar - start));
    start = bar + 1;
  }
  return items;
}

// The group's controls: radios in order At Start/Never, PC, Cycle, Pin, then
// the address box, cycle field, pin list, level list (and the End group's mode list).
struct GroupIds {
  int radios[4];
  int address, cycles, pin, level, mode;
};
constexpr GroupIds kBeginIds = {{IdBeginAtStart, IdBeginPc, IdBeginCycle, IdBeginPin},
                                IdBeginAddress, IdBeginCycles, IdBeginPinList, IdBeginLevel, -1};
constexpr GroupIds kEndIds = {{IdEndNever, IdEndPc, IdEndCycle, IdEndPin},
                              IdEndAddress, IdEndCycles, IdEndPinList, IdEndLevel, IdEndCycleMode};
const GroupIds& IdsOf(bool endGroup) { return endGroup ? kEndIds : kBeginIds; }

// The group's boxes that hold a value (not its radio buttons).
bool IsGroupBox(const GroupIds& ids, int id) {
  return id == ids.address || id == ids.cycles || (ids.mode >= 0 && id == ids.mode) || id == ids.pin ||
         id == ids.level;
}

ControlSpec Label(const char* text, ui::Rect r) {
  return {.id = -1, .kind = ControlKind::StaticText, .text = text, .rect = r};
}

}  // namespace

ClockStimulusPage::ClockStimulusPage(WorkbookShell& shell, IStimCtrl* stimCtrl)
    : WorkbookPage(shell, &Dialog) {
  SetStimCtrl(stimCtrl);
}

ClockStimulusPage::~ClockStimulusPage() { OnWindowDestroying(); }

// The tooltip belongs to the window: it goes before it, and so do the handlers.
void ClockStimulusPage::OnWindowDestroying() {
  if (ui::Form* form = window()) {
    form->setHandler({});
    grid()->setHandler({});
  }
  fTips.reset();
}

int ClockStimulusPage::NameCounter() { return gNameCounter; }

ui::FormSpec ClockStimulusPage::Dialog() {
  ui::FormSpec d{.title = "Clock Stimulus", .width = 360, .height = 181, .style = 0};
  const uint32_t off = ui::StyleDisabled;
  d.controls = {
      {.id = IdClockGrid, .kind = ControlKind::Grid, .rect = {7, 7, 346, 79}},
      {.id = -1, .kind = ControlKind::GroupBox, .text = "Begin", .rect = {7, 90, 160, 84}},
      {.id = IdBeginAtStart, .kind = ControlKind::RadioButton, .text = "At Start",
       .rect = {17, 104, 39, 10}, .style = ui::StyleGroupStart | ui::StyleChecked | off},
      {.id = IdBeginPc, .kind = ControlKind::RadioButton, .text = "PC", .rect = {17, 118, 23, 10},
       .style = off},
      {.id = IdBeginCycle, .kind = ControlKind::RadioButton, .text = "Cycle",
       .rect = {17, 135, 33, 10}, .style = off},
      {.id = IdBeginPin, .kind = ControlKind::RadioButton, .text = "Pin", .rect = {17, 152, 26, 10},
       .style = off},
      Label("=", {48, 118, 8, 8}),
      {.id = IdBeginAddress, .kind = ControlKind::ComboEdit, .rect = {59, 116, 69, 58},
       .style = ui::StyleSorted | off},
      Label("hex/label", {131, 118, 34, 8}),
      Label("=", {48, 136, 8, 8}),
      {.id = IdBeginCycles, .kind = ControlKind::Edit, .rect = {59, 134, 26, 12},
       .style = ui::StyleBorder | off},
      Label("dec", {88, 136, 14, 8}),
      Label("absolute time", {117, 136, 46, 8}),
      Label("=", {48, 153, 8, 8}),
      {.id = IdBeginPinList, .kind = ControlKind::ComboList, .rect = {59, 151, 48, 63},
       .style = ui::StyleSorted | off},
      Label("is", {110, 153, 8, 8}),
      {.id = IdBeginLevel, .kind = ControlKind::ComboList, .rect = {119, 150, 31, 66},
       .style = ui::StyleSorted | off},
      {.id = -1, .kind = ControlKind::GroupBox, .text = "End", .rect = {173, 90, 180, 84}},
      {.id = IdEndNever, .kind = ControlKind::RadioButton, .text = "Never",
       .rect = {183, 104, 35, 10}, .style = ui::StyleGroupStart | ui::StyleChecked | off},
      {.id = IdEndPc, .kind = ControlKind::RadioButton, .text = "PC", .rect = {183, 118, 25, 10},
       .style = off},
      {.id = IdEndCycle, .kind = ControlKind::RadioButton, .text = "Cycle",
       .rect = {183, 135, 33, 10}, .style = off},
      {.id = IdEndPin, .kind = ControlKind::RadioButton, .text = "Pin", .rect = {183, 152, 26, 10},
       .style = off},
      Label("=", {216, 118, 8, 8}),
      {.id = IdEndAddress, .kind = ControlKind::ComboEdit, .rect = {227, 116, 69, 58},
       .style = ui::StyleSorted | off},
      Label("hex/label", {299, 118, 34, 8}),
      Label("=", {216, 136, 8, 8}),
      {.id = IdEndCycles, .kind = ControlKind::Edit, .rect = {227, 134, 26, 12},
       .style = ui::StyleBorder | off},
      Label("dec", {256, 136, 14, 8}),
      {.id = IdEndCycleMode, .kind = ControlKind::ComboList, .rect = {271, 134, 75, 30},
       .style = off},
      Label("=", {216, 153, 8, 8}),
      {.id = IdEndPinList, .kind = ControlKind::ComboList, .rect = {227, 151, 48, 71},
       .style = ui::StyleSorted | off},
      Label("is", {280, 153, 8, 8}),
      {.id = IdEndLevel, .kind = ControlKind::ComboList, .rect = {293, 150, 35, 74},
       .style = ui::StyleSorted | off},
  };
  return d;
}

ui::Grid* ClockStimulusPage::grid() const {
  ui::Form* form = window();
  return form ? &form->grid(IdClockGrid) : nullptr;
}

// --- setting up --------------------------------------------------------------------

void ClockStimulusPage::OnWindowCreated() {
  ui::Form& form = *window();
  ui::Grid& g = *grid();
  g.setRows(8);
  g.setCols(kClockColumns);
  g.setFixedRows(1);
  g.setFixedCols(0);
  for (int c = 0; c < kClockColumns; ++c) {
    g.setText(0, c, kColumns[c].title);
    g.setColWidth(c, kColumns[c].width);
  }
  // One list of the simulator's pins serves the grid's column and the groups.
  const std::vector<std::string>& pins = shell().signals().ClockPins();
  std::string pinList;
  for (const std::string& name : pins) pinList.append(name).append(1, '|');
  g.setColumnList(ClockPin, pinList);
  g.setColumnList(ClockInitial, "Low|High");
  g.setHandler([this](ui::GridEvent& e) { OnGridEvent(e); });
  form.setHandler([this](ui::FormEvent& e) { OnFormEvent(e); });
  fTips = std::make_unique<GridTipHelper>();
  fTips->Attach(form);
  fTips->SetColumnTips(kColumnTips);
  fFixedListsFilled = false;
  fPinListsMade = 0;
  PrepareGroups();
  fEnabled = true;
}

void ClockStimulusPage::FillAddressBoxes() {
  ui::Form& form = *window();
  const std::vector<std::string> labels = SplitBars(shell().signals().programLabels());
  for (int id : {IdBeginAddress, IdEndAddress}) {
    form.clearItems(id);
    form.addItems(id, labels);
  }
}

// ResetPage steps 2 and 3: lists filled, texts emptied, At Start and Never
// checked, everything disabled. A level list already filled, and a pin list
// already holding the same pins (a batch run resets the page three times),
// only lose their choice, as emptying and filling them again would.
void ClockStimulusPage::PrepareGroups() {
  ui::Form& form = *window();
  // The pins first: asking for them may ask the simulator again, which counts.
  const std::vector<std::string>& pins = shell().signals().ClockPins();
  const unsigned pinsMade = shell().signals().ClockPinsMade();
  const bool samePins = fPinListsMade == pinsMade && pinsMade != 0;
  for (bool endGroup : {false, true}) {
    const GroupIds& ids = IdsOf(endGroup);
    if (samePins) {
      // Asked by its text: its choice would sort the list's items in first.
      if (!form.text(ids.pin).empty()) form.setSelection(ids.pin, -1);
    } else {
      form.clearItems(ids.pin);
      form.addItems(ids.pin, pins);
    }
    if (!fFixedListsFilled) {
      form.addItem(ids.level, "Low");
      form.addItem(ids.level, "High");
    } else if (!form.text(ids.level).empty()) {
      form.setSelection(ids.level, -1);
    }
    form.setText(ids.cycles, "");
  }
  if (!fFixedListsFilled) {
    form.addItem(IdEndCycleMode, kAbsolute);
    form.addItem(IdEndCycleMode, kFromStart);
    fFixedListsFilled = true;
  }
  fPinListsMade = pinsMade;
  form.setSelection(IdEndCycleMode, 0);
  FillAddressBoxes();
  form.setText(IdBeginAddress, "");
  form.setText(IdEndAddress, "");
  form.setChecked(IdBeginAtStart, true);
  form.setChecked(IdEndNever, true);
  SetGroupState(false, GroupOff);
  SetGroupState(true, GroupOff);
}

void ClockStimulusPage::SetGroupState(bool endGroup, int state) {
  ui::Form& form = *window();
  const GroupIds& ids = IdsOf(endGroup);
  (endGroup ? fEndState : fBeginState) = state;
  if (state == GroupRadios) {
    for (int id : ids.radios) form.setEnabled(id, true);
    return;
  }
  if (state == GroupOff)
    for (int id : ids.radios) form.setEnabled(id, false);
  form.setEnabled(ids.address, state == GroupPc);
  form.setEnabled(ids.cycles, state == GroupCycle);
  if (ids.mode >= 0) form.setEnabled(ids.mode, state == GroupCycle);
  form.setEnabled(ids.pin, state == GroupPin);
  form.setEnabled(ids.level, state == GroupPin);
}

// --- rows ------------------------------------------------------------------------

bool ClockStimulusPage::HasPin(int row) const {
  ui::Grid* g = grid();
  return g && row >= 0 && row < g->rows() && !g->text(row, ClockPin).empty();
}

int ClockStimulusPage::LastPinRow() const {
  ui::Grid* g = grid();
  if (!g) return 0;
  for (int r = g->rows() - 1; r >= 1; --r)
    if (HasPin(r)) return r;
  return 0;
}

void ClockStimulusPage::EnsureRows(int row) {
  ui::Grid& g = *grid();
  if (g.rows() < row + 4) g.setRows(g.rows() + 10);
}

// --- the groups ------------------------------------------------------------------

void ClockStimulusPage::ShowInGroup(int column, const std::string& text) {
  ui::Form& form = *window();
  const bool endGroup = column == ClockEnd;
  const GroupIds& ids = IdsOf(endGroup);
  for (int id : {ids.address, ids.cycles, ids.mode, ids.pin, ids.level}) fTouched.erase(id);
  SetGroupState(false, GroupRadios);
  SetGroupState(true, GroupRadios);
  switch (KindOf(text)) {
    case TextKind::Pc:
      form.setText(ids.address, text.substr(text.rfind(' ') + 1));
      form.setChecked(ids.radios[1], true);
      SetGroupState(endGroup, GroupPc);
      break;
    case TextKind::Cycle:
      form.setText(ids.cycles, text.substr(0, text.rfind(' ')));
      if (endGroup)
        form.setSelection(IdEndCycleMode, text.find('+') != std::string::npos ? 1 : 0);
      form.setChecked(ids.radios[2], true);
      SetGroupState(endGroup, GroupCycle);
      break;
    case TextKind::Pin:
      form.setSelection(ids.pin, form.findItem(ids.pin, text.substr(0, text.find(' ')), true));
      form.setSelection(ids.level, form.findItem(ids.level, text.substr(text.rfind(' ') + 1), true));
      form.setChecked(ids.radios[3], true);
      SetGroupState(endGroup, GroupPin);
      break;
    case TextKind::None:
      form.setChecked(ids.radios[0], true);
      SetGroupState(endGroup, GroupFixed);
      break;
  }
}

// The grid takes the keyboard back with its current cell on the cell the
// group wrote, so that the next key goes on from there.
void ClockStimulusPage::KeyboardToGroupCell(int column) {
  ui::Grid& g = *grid();
  if (fGroupRow >= g.fixedRows() && fGroupRow < g.rows()) g.select(fGroupRow, column);
  window()->setFocus(IdClockGrid);
}

void ClockStimulusPage::SetCell(int column, const std::string& text) {
  ui::Grid& g = *grid();
  if (fGroupRow >= g.fixedRows() && fGroupRow < g.rows()) g.setText(fGroupRow, column, text);
}

void ClockStimulusPage::CommitPc(bool endGroup) {
  ui::Form& form = *window();
  const GroupIds& ids = IdsOf(endGroup);
  const int sel = form.selection(ids.address);
  std::string text = sel >= 0 ? form.itemText(ids.address, sel) : form.text(ids.address);
  shell().signals().ClampDataAddress(text);
  form.setText(ids.address, text);
  if (!text.empty()) SetCell(endGroup ? ClockEnd : ClockBegin, std::string(kPcPrefix) + text);
}

void ClockStimulusPage::CommitCycle(bool endGroup) {
  ui::Form& form = *window();
  const GroupIds& ids = IdsOf(endGroup);
  std::string text = form.text(ids.cycles).substr(0, kCycleFieldLimit);
  if (text.empty()) return;
  std::string cell;
  if (IsDecimalText(text)) {
    cell = text + " cyc";
    if (endGroup && form.text(IdEndCycleMode) == kFromStart) cell += "+";
  } else {
    cell = "0 cyc";
  }
  SetCell(endGroup ? ClockEnd : ClockBegin, cell);
}

void ClockStimulusPage::CommitPin(bool endGroup) {
  ui::Form& form = *window();
  const GroupIds& ids = IdsOf(endGroup);
  std::string pin;
  if (int sel = form.selection(ids.pin); sel >= 0) {
    pin = form.itemText(ids.pin, sel);
  } else {
    pin = platform::upperCase(form.text(ids.pin));
  }
  const int levelSel = form.selection(ids.level);
  const std::string level = levelSel >= 0 ? form.itemText(ids.level, levelSel) : form.text(ids.level);
  if (!pin.empty() && !level.empty())
    SetCell(endGroup ? ClockEnd : ClockBegin, pin + std::string(kIs) + level);
}

void ClockStimulusPage::OnFormEvent(ui::FormEvent& e) {
  using K = ui::FormEventKind;
  if (e.kind == K::Timer) {
    ui::Grid& g = *grid();
    if (!fTips) return;
    if (g.mouseCol() >= 0)
      fTips->Enable();
    else
      fTips->Disable();
    fTips->OnTimer(e.timerId);
    return;
  }
  for (bool endGroup : {false, true}) {
    const GroupIds& ids = IdsOf(endGroup);
    const int column = endGroup ? ClockEnd : ClockBegin;
    if (e.kind == K::Clicked) {
      const auto radio = std::find(std::begin(ids.radios), std::end(ids.radios), e.id);
      if (radio == std::end(ids.radios)) continue;
      if (e.id == ids.radios[0]) {
        SetGroupState(endGroup, GroupFixed);
        SetCell(column, endGroup ? kNever : kAtStart);
      } else if (e.id == ids.radios[1]) {
        SetGroupState(endGroup, GroupPc);
        CommitPc(endGroup);
      } else if (e.id == ids.radios[2]) {
        SetGroupState(endGroup, GroupCycle);
        CommitCycle(endGroup);
      } else {
        SetGroupState(endGroup, GroupPin);
        CommitPin(endGroup);
      }
      KeyboardToGroupCell(column);
    } else if (e.kind == K::TextChanged || e.kind == K::SelectionChanged) {
      if (IsGroupBox(ids, e.id)) fTouched.insert(e.id);
    } else if (e.kind == K::LostFocus || e.kind == K::SelectionEnded) {
      // A box left as it showed its cell changes nothing: passing through
      // it with Tab must not rewrite (or clamp) what the row holds.
      if (!IsGroupBox(ids, e.id) || (fTouched.erase(e.id) == 0 && e.kind == K::LostFocus)) continue;
      // The keyboard stays where the person takes it: Tab on through the
      // group, or the next entry of a list chosen with the arrows.
      if (e.id == ids.address) CommitPc(endGroup);
      else if (e.id == ids.cycles || (ids.mode >= 0 && e.id == ids.mode)) CommitCycle(endGroup);
      else if (e.id == ids.pin || e.id == ids.level) CommitPin(endGroup);
    }
  }
}

// --- grid events --------------------------------------------------------------------

void ClockStimulusPage::OnGridEvent(ui::GridEvent& e) {
  using K = ui::GridEventKind;
  ui::Grid& g = *grid();
  switch (e.kind) {
    case K::BeforeRowColChange: BeforeRowChange(e); break;
    case K::BeforeEdit: BeforeEdit(e); break;
    case K::StartEdit:
      if (e.col == ClockBegin || e.col == ClockEnd) e.cancel = true;
      break;
    case K::AfterEdit: AfterEdit(e.row, e.col); break;
    case K::MouseMove:
      if (g.mouseCol() >= 0 && fTips) {
        fTips->Enable();
        fTips->RelayCellMouse(GridTipHelper::MouseMove, e.shift, e.x, e.y, g.mouseRow(), g.mouseCol());
        fLastTipColumn = g.mouseCol();
        const bool active = g.mouseCol() == ClockLabel && g.mouseRow() >= 1 && HasPin(g.mouseRow());
        g.setPointerStyle(active ? 1 : 0);
      }
      break;
    case K::MouseDown:
      if (!fTips) break;
      fTips->RelayCellMouse(GridTipHelper::LeftDown, e.shift, e.x, e.y, g.mouseRow(), g.mouseCol());
      fTips->Disable();
      break;
    default: break;
  }
}

// Whether an edit may start. The grid starts edits only on the user's
// action, so "editing starts" is letting it go ahead; a cell whose row lacks
// what it depends on is not edited.
void ClockStimulusPage::BeforeEdit(ui::GridEvent& e) {
  ui::Grid& g = *grid();
  const int r = e.row, c = e.col;
  if (g.mouseCol() == ClockLabel && g.mouseRow() == 0) {
    e.cancel = true;
    return;
  }
  const bool pin = HasPin(r);
  const bool initial = pin && !g.text(r, ClockInitial).empty();
  switch (c) {
    case ClockLabel:
      return;  // a label may come before its row's pin
    case ClockPin:
      fLastColumn = ClockPin;
      return;
    case ClockInitial:
      if (!pin) {
        e.cancel = true;
        return;
      }
      if (g.text(r, ClockInitial).empty()) g.setText(r, ClockInitial, kSetLow);
      fLastColumn = ClockInitial;
      return;
    case ClockLowCycles:
    case ClockHighCycles:
    case ClockComment:
      if (!initial) {
        e.cancel = true;
        return;
      }
      fLastColumn = c;
      return;
    case ClockBegin:
    case ClockEnd: {
      e.cancel = true;
      if (!pin) return;
      fLastColumn = c;
      fGroupColumn = c;
      fGroupRow = r;
      SetGroupState(false, GroupRadios);
      SetGroupState(true, GroupRadios);
      if (g.text(r, c).empty()) {
        g.setText(r, c, c == ClockBegin ? kAtStart : kNever);
        window()->setChecked(c == ClockBegin ? IdBeginAtStart : IdEndNever, true);
      }
      ShowInGroup(c, g.text(r, c));
      // The group's chosen button takes the keyboard, where the person goes
      // on choosing.
      for (int id : IdsOf(c == ClockEnd).radios)
        if (window()->isChecked(id)) window()->setFocus(id);
      return;
    }
    default: return;
  }
}

void ClockStimulusPage::BeforeRowChange(ui::GridEvent& e) {
  ui::Grid& g = *grid();
  const int o = e.row, n = e.newRow;
  int landRow = n;
  int firstEmpty = -1;
  if (HasPin(o))
    for (int c = ClockInitial; c <= ClockEnd; ++c)
      if (g.text(o, c).empty()) {
        firstEmpty = c;
        break;
      }
  if (n != o && HasPin(o) && firstEmpty >= 0 && n != fRememberedRow) {
    fRememberedRow = o;
    e.cancel = true;
    g.select(o, firstEmpty);
    landRow = o;
  } else if (!HasPin(o) || n == o) {
    if (n != o && n >= 1 && HasPin(n - 1)) {
      fRememberedRow = n;
      if (e.newCol != ClockPin) {
        e.cancel = true;
        g.select(n, ClockPin);
          }
    } else if (!HasPin(o) && n != fRememberedRow && o != 0) {
      int last = 0;
      for (int r = o; r >= 1; --r)
        if (HasPin(r)) {
          last = r;
          break;
        }
      fRememberedRow = last + 1;
      e.cancel = true;
      g.select(last + 1, ClockPin);
      landRow = last + 1;
      }
  }
  // The groups follow the row that is current after the move (a cancelled move
  // stays on its row: the groups must not edit the row that was refused).
  if (landRow != o) {
    if (g.text(landRow, ClockBegin).empty()) SetGroupState(false, GroupOff);
    if (g.text(landRow, ClockEnd).empty()) SetGroupState(true, GroupOff);
  }
  if (landRow < g.fixedRows()) return;
  if (!g.text(landRow, ClockBegin).empty()) {
    fGroupColumn = ClockBegin;
    fGroupRow = landRow;
    ShowInGroup(ClockBegin, g.text(landRow, ClockBegin));
    window()->setFocus(IdClockGrid);
  }
  if (!g.text(landRow, ClockEnd).empty()) {
    fGroupColumn = ClockEnd;
    fGroupRow = landRow;
    ShowInGroup(ClockEnd, g.text(landRow, ClockEnd));
    window()->setFocus(IdClockGrid);
  }
  if (g.text(landRow, ClockBegin).empty() && g.text(landRow, ClockEnd).empty()) fGroupRow = landRow;
}

void ClockStimulusPage::AfterEdit(int r, int c) {
  ui::Grid& g = *grid();
  EnsureRows(r);
  // A row that gets its pin holds the begin and end its groups show checked
  // (At Start, Never): moving on with Tab, which opens neither cell, leaves
  // a row that is written like the one the person sees.
  if (c == ClockPin && r >= g.fixedRows() && HasPin(r)) {
    if (g.text(r, ClockBegin).empty()) g.setText(r, ClockBegin, kAtStart);
    if (g.text(r, ClockEnd).empty()) g.setText(r, ClockEnd, kNever);
    return;
  }
  if ((c == ClockLowCycles || c == ClockHighCycles) && r > 0 && !g.text(r, c).empty()) {
    std::string text = g.text(r, c);
    if (!IsDecimalText(text)) g.setText(r, c, "0");
    return;
  }
  if (c != ClockLabel || r < 1) return;
  std::string label = g.text(r, c);
  if (label.empty()) return;
  auto used = [&](const std::string& l) {
    return shell().IsLabelUsedElsewhere(l, kIndex) || IsLabelUsed(l, r);
  };
  if (used(label)) {
    shell().Message(kLabelInUse, ui::BoxIcon::Error);
    g.setText(r, c, "");
    return;
  }
  if (!shell().signals().ValidateLabel(label)) {
    g.setText(r, c, "");
    return;
  }
  // A label cut at a bad character may now equal another one.
  if (label != g.text(r, c) && used(label)) {
    shell().Message(kLabelInUse, ui::BoxIcon::Error);
    g.setText(r, c, "");
    return;
  }
  g.setText(r, c, label);
}

// --- page operations ------------------------------------------------------------------

bool ClockStimulusPage::DeleteSelectedRow() {
  ui::Grid* g = grid();
  if (!g) return true;
  const int r = g->currentRow();
  if (r >= g->fixedRows() && r < g->rows()) {
    g->removeRow(r);
    g->insertRow("", g->rows());
  }
  return true;
}

void ClockStimulusPage::HideCellTip() {
  if (fTips) fTips->HideTip();
}

bool ClockStimulusPage::IsModified() const { return fEnabled && LastPinRow() > 0; }

void ClockStimulusPage::ResetPage() {
  if (!grid()) return;
  grid()->clearData();
  PrepareGroups();
  fGroupRow = -1;
  fRememberedRow = -1;
  fLastColumn = -1;
}

// Every row but the skipped one counts, the title row too ("Label" is
// refused), so that no two rows can end up with one label.
bool ClockStimulusPage::IsLabelUsed(const std::string& label, int skipRow) const {
  ui::Grid* g = grid();
  if (!g) return false;
  for (int r = 0; r < g->rows(); ++r)
    if (r != skipRow && g->text(r, ClockLabel) == label) return true;
  return false;
}

void ClockStimulusPage::AddLabels(std::unordered_set<std::string>& labels) const {
  ui::Grid* g = grid();
  if (!g) return;
  for (int r = 0; r < g->rows(); ++r) labels.insert(g->text(r, ClockLabel));
}

template <typename Visit>
void ClockStimulusPage::ForEachPcTarget(Visit visit) const {
  ui::Grid* g = grid();
  if (!g) return;
  const int last = LastPinRow();
  for (int r = 1; r <= last; ++r)
    for (int c : {ClockBegin, ClockEnd}) {
      const std::string text = g->text(r, c);
      if (StartsWith(text, kPcPrefix)) visit(r, c, text.substr(kPcPrefix.size()));
    }
}

void ClockStimulusPage::CollectSharedLabels(std::set<std::string>& labels) const {
  ForEachPcTarget([&](int, int, const std::string& x) {
    if (shell().signals().IsProgramLabel(x)) labels.insert(x);
  });
}

// A "PC = " text whose part after it is neither a program label nor an
// address goes back to At Start (Begin) or Never (End). Hexadecimal addresses
// stay: they do not depend on the program's symbols.
void ClockStimulusPage::RefreshSymbolLists() {
  ui::Grid* g = grid();
  if (!g) return;
  FillAddressBoxes();
  ForEachPcTarget([&](int r, int c, const std::string& x) {
    bool hex = !x.empty();
    for (char ch : x) hex = hex && std::isxdigit(static_cast<unsigned char>(ch));
    if (shell().signals().IsProgramLabel(x) || hex) return;
    g->setText(r, c, c == ClockBegin ? kAtStart : kNever);
    if (r == fGroupRow) ShowInGroup(c, g->text(r, c));
  });
}

std::string ClockStimulusPage::NextGeneratedName(const std::unordered_set<std::string>& used) const {
  // A generated name never takes a label that the workbook already uses.
  for (;;) {
    std::string name = "clk_" + std::to_string(++gNameCounter);
    if (!used.count(name)) return name;
  }
}

}  // namespace quillet
