/*
 * The headless back end's shared machinery: a clock that fires form timers only when a test
 * advances it, message boxes and file dialogs that take their answers from scripted queues or
 * fallbacks and record each one shown, a window-less tooltip and form factory, and drivers that
 * act as a person at a grid or a form. The form driver changes a control's state through the
 * form's own setters, then raises the event a real control would send, so handlers see the new
 * state when the event arrives. Boxes and file dialogs build a keyboard seat on the ui's own
 * keyboard pointer and live-form list for the length of the call.
 */
#include "platform/ui/headless/HeadlessUi.h"

#include <algorithm>

#include "platform/ui/BoxKeyboard.h"
#include "platform/ui/SystemServices.h"
#include "platform/ui/headless/HeadlessForm.h"

namespace platform::ui::headless {

// --- clock ---

void ManualClock::start(HeadlessForm* form, int id, int ms) {
  // Restarting an id replaces its entry, so a form never holds two timers of one id; a period
  // under 1 ms becomes 1 so advance() always moves forward. Example: start(f, 3, 0) at fNow 50
  // gives period 1, due 51.
  kill(form, id);
  fTimers.push_back({form, id, std::max(1, ms), fNow + std::max(1, ms)});
}

// Removes only the entry matching both form and id; an unknown pair changes nothing.
void ManualClock::kill(HeadlessForm* form, int id) {
  std::erase_if(fTimers, [&](const Entry& e) { return e.form == form && e.id == id; });
}

// Drops every timer the form started, whatever its id.
void ManualClock::killAll(HeadlessForm* form) {
  std::erase_if(fTimers, [&](const Entry& e) { return e.form == form; });
}

bool ManualClock::running(const HeadlessForm* form, int id) const {
  return std::any_of(fTimers.begin(), fTimers.end(), [&](const Entry& e) { return e.form == form && e.id == id; });
}

// Fires each timer once per period that falls within the span, in due order. Example: one timer of
// period 10 due at 10, advance(25) from 0 fires at 10 and 20, leaves it due at 30 and fNow at 25.
// A negative span counts as zero.
void ManualClock::advance(int64_t ms) {
  int64_t target = fNow + std::max<int64_t>(0, ms);
  for (;;) {
    // The earliest due timer; ties go in the order they were started.
    auto next = std::min_element(fTimers.begin(), fTimers.end(),
                                 [](const Entry& a, const Entry& b) { return a.due < b.due; });
    if (next == fTimers.end() || next->due > target) break;
    // While the handler runs, the clock reads the timer's due time, so a timer started from the
    // handler counts from that moment.
    fNow = next->due;
    next->due += next->period;
    HeadlessForm* form = next->form;
    FormEvent e{FormEventKind::Timer};
    e.timerId = next->id;
    // Requeue at the back so timers due at the same moment take turns.
    Entry moved = *next;
    fTimers.erase(next);
    fTimers.push_back(moved);
    // Raised only after the entry is requeued and the iterator dropped, so a handler may kill,
    // restart or start timers; each pass searches fTimers afresh.
    form->raise(e);
  }
  // The clock ends on the target even when the last firing came earlier.
  fNow = target;
}

// --- script and services ---

void Script::clearRecords() {
  // Only the records are emptied; scripted answers still queued stay for later boxes and dialogs.
  fBoxes.clear();
  fFiles.clear();
  fHelp.clear();
  fViewed.clear();
}

namespace {

// The headless keyboard as the box rule sees it. A box here is no window, so
// it takes the keyboard itself: while it is up no form of ours has it, and
// nothing but the rule gives it back.
class HeadlessSeat : public KeyboardSeat {
 public:
  // Both are references into the ui, so boxTakes clears the ui's own keyboard pointer and lives()
  // sees forms made or destroyed while the box is up.
  HeadlessSeat(HeadlessForm*& keyboard, const std::vector<HeadlessForm*>& live) : fKeyboard(keyboard), fLive(live) {}
  // With no form holding the keyboard, the control is -1.
  KeyboardPlace keyboard() const override { return {fKeyboard, fKeyboard ? fKeyboard->focusedControl() : -1}; }
  bool lives(const Form* form) const override {
    return std::find(fLive.begin(), fLive.end(), form) != fLive.end();
  }
  void boxTakes() override { fKeyboard = nullptr; }

 private:
  HeadlessForm*& fKeyboard;
  const std::vector<HeadlessForm*>& fLive;
};

}  // namespace

// Returns an empty string when the expectation holds, else a reason. With a part, the last box
// must contain it: boxes "Saved" then "Done" and part "Save" give the last box said "Done".
std::string Script::unlessShown(const char* part) const {
  if (part) {
    if (fBoxes.empty()) return "no box was shown";
    const std::string& text = fBoxes.back().decl.text;
    return text.find(part) == std::string::npos ? "the last box said \"" + text + "\"" : "";
  }
  // Without a part, any box at all fails (reported by the first), and at least one file dialog
  // must have been shown.
  if (!fBoxes.empty()) return "a box said \"" + fBoxes.front().decl.text + "\"";
  return fFiles.empty() ? "no file dialog was shown" : "";
}

// The answer comes from the queue, else the fallback, else Ok, but only for an Ok-only box; an
// unanswered question throws before anything is recorded. The record keeps the owner's title, or
// an empty one without an owner.
BoxAnswer HeadlessServices::messageBox(const Form* owner, const MessageBoxSpec& decl) {
  HeadlessSeat seat(fUi.fKeyboard, fUi.fLive);
  KeyboardBack back(seat);
  BoxAnswer answer = BoxAnswer::Ok;
  if (!fScript.fBoxAnswers.empty()) {
    answer = fScript.fBoxAnswers.front();
    fScript.fBoxAnswers.pop_front();
  } else if (fScript.fBoxFallback) {
    answer = fScript.fBoxFallback(decl);
  } else if (decl.buttons != BoxButtons::Ok) {
    throw UiError("message box \"" + decl.text + "\" asks a question that no test answered");
  }
  fScript.fBoxes.push_back({decl, owner ? owner->title() : "", answer});
  return answer;
}

// Same order as messageBox, but with no default: nothing scripted always throws. An empty optional
// from the queue or fallback is returned and recorded as it is.
std::optional<std::string> HeadlessServices::fileDialog(bool save, const Form* owner, const FileDialogSpec& decl) {
  HeadlessSeat seat(fUi.fKeyboard, fUi.fLive);
  KeyboardBack back(seat);
  std::optional<std::string> answer;
  if (!fScript.fFileAnswers.empty()) {
    answer = fScript.fFileAnswers.front();
    fScript.fFileAnswers.pop_front();
  } else if (fScript.fFileFallback) {
    answer = fScript.fFileFallback(save, decl);
  } else {
    throw UiError(std::string(save ? "save" : "open") + " dialog opened with no answer scripted");
  }
  fScript.fFiles.push_back({save, decl, owner ? owner->title() : "", answer});
  return answer;
}

std::optional<std::string> HeadlessServices::openFile(const Form* owner, const FileDialogSpec& decl) {
  return fileDialog(false, owner, decl);
}

std::optional<std::string> HeadlessServices::saveFile(const Form* owner, const FileDialogSpec& decl) {
  return fileDialog(true, owner, decl);
}

bool HeadlessServices::showHelpTopic(const std::string& helpFile, int context, std::string& why,
                                     const ViewerReport& report) {
  // The request is recorded whether or not it is refused.
  fScript.fHelp.push_back({helpFile, context});
  return started(fScript.fHelpResult, why, report);
}

bool HeadlessServices::openWithViewer(const std::string& path, std::string& why, const ViewerReport& report) {
  fScript.fViewed.push_back(path);
  return started(fScript.fViewerResult, why, report);
}

// A refusal sets why and shows nothing. A success with an end text scripted and a report caption
// shows an ownerless box through messageBox, so it uses up a queued box answer and is recorded
// like any other box.
bool HeadlessServices::started(bool ok, std::string& why, const ViewerReport& report) {
  if (!ok) why = kScriptedRefusal;
  if (ok && !fScript.fViewerEnd.empty() && !report.caption.empty()) messageBox(nullptr, report.box(fScript.fViewerEnd));
  return ok;
}

// These pass straight to the system layer, so tests see the real file system.
std::vector<DirEntry> HeadlessServices::listDirectory(const std::string& path) { return system::listDirectory(path); }
std::string HeadlessServices::currentDirectory() { return system::currentDirectory(); }
bool HeadlessServices::setCurrentDirectory(const std::string& path) { return system::setCurrentDirectory(path); }

// --- tooltip ---

void HeadlessTooltip::show(const std::string& text, Point screenPos) {
  fText = text;
  fPos = screenPos;
  fVisible = true;
}

// Six pixels per character plus 8, 16 high, matching the headless font's 6-pixel width: "abc"
// gives {26, 16}.
Point HeadlessTooltip::sizeFor(const std::string& text) const { return {6 * static_cast<int>(text.size()) + 8, 16}; }

// --- ui ---

HeadlessUi::HeadlessUi() : fServices(*this, fScript, fClock) {}
// The current ui is cleared only when it is this one.
HeadlessUi::~HeadlessUi() {
  if (current() == this) setCurrent(nullptr);
}

std::unique_ptr<Form> HeadlessUi::createForm(FormSpec decl, Form* /*owner*/) {
  // The owner is ignored; a top-level form has no parent and host id -1.
  return std::make_unique<HeadlessForm>(*this, std::move(decl), nullptr, -1);
}

std::unique_ptr<Form> HeadlessUi::createChildForm(FormSpec decl, Form& parent, int tabControlId) {
  // The parent must be a headless form, since headlessForm converts it.
  return std::make_unique<HeadlessForm>(*this, std::move(decl), &headlessForm(parent), tabControlId);
}

// Searching from the back of the live list, the last of several forms with one title wins.
Form* HeadlessUi::findForm(const std::string& title) const {
  for (auto it = fLive.rbegin(); it != fLive.rend(); ++it)
    if ((*it)->title() == title) return *it;
  return nullptr;
}

Form* HeadlessUi::keyboardForm() const { return fKeyboard; }

std::unique_ptr<Tooltip> HeadlessUi::createTooltip(Form& /*owner*/) { return std::make_unique<HeadlessTooltip>(); }

Rect HeadlessUi::toPixels(const FormSpec& decl, Rect formUnits) const { return headlessPixels(decl, formUnits); }

// --- grid driver ---

GridDriver::GridDriver(Grid& grid) : fCore(dynamic_cast<GridCore&>(grid)) {}

bool GridDriver::moveTo(int row, int col) { return fCore.userMoveTo(row, col); }

// Moves one column right, wrapping to the first non-fixed column of the next row. Example: 5
// columns, 1 fixed, at (2, 4) goes to (3, 1); past the last row it returns false without moving.
bool GridDriver::tab() {
  int r = fCore.currentRow(), c = fCore.currentCol() + 1;
  if (c >= fCore.cols()) {
    c = fCore.fixedCols();
    ++r;
  }
  if (r >= fCore.rows()) return false;
  return fCore.userMoveTo(r, c);
}

bool GridDriver::down() { return fCore.userStepRow(1); }
bool GridDriver::up() { return fCore.userStepRow(-1); }
// A page is pageRows rows, stepped like repeated down() or up() in one move.
bool GridDriver::pageDown() { return fCore.userStepRow(fCore.pageRows()); }
bool GridDriver::pageUp() { return fCore.userStepRow(-fCore.pageRows()); }

bool GridDriver::home(bool firstRow) { return fCore.userHome(firstRow); }
bool GridDriver::end(bool lastRow) { return fCore.userEnd(lastRow); }

bool GridDriver::beginEdit(int row, int col) { return fCore.userBeginEdit(row, col); }

void GridDriver::type(const std::string& text) {
  // One editor change per character, as keystrokes would give: "12" sets "1" then "12".
  for (char ch : text) fCore.userSetEditorText(fCore.editText() + ch);
}

void GridDriver::clearEditor() { fCore.userSetEditorText(""); }
bool GridDriver::endEdit() { return fCore.userEndEdit(); }

bool GridDriver::typeOnCell(const std::string& text) {
  fCore.userLeaveButtonToType();
  // A fixed column or a refused edit gives false and types nothing.
  if (fCore.currentCol() < fCore.fixedCols() || !beginEdit(fCore.currentRow(), fCore.currentCol())) return false;
  replaceEditorText(text);
  return true;
}
void GridDriver::cancelEdit() { fCore.userCancelEdit(); }

void GridDriver::replaceEditorText(const std::string& text) {
  // Clearing only non-empty text spares the grid a change to empty it already has.
  if (!fCore.editText().empty()) clearEditor();
  type(text);
}

bool GridDriver::editCell(int row, int col, const std::string& text) {
  if (!beginEdit(row, col)) return false;
  replaceEditorText(text);
  return endEdit();
}

bool GridDriver::chooseFromList(int row, int col, int index) {
  if (!beginEdit(row, col)) return false;
  fCore.userChooseListEntry(index);
  // When the handler has ended the edit itself, endEdit is skipped and the choice counts as done.
  if (!fCore.isEditing()) return true;  // the handler ended the edit itself
  return endEdit();
}

bool GridDriver::chooseFromList(int row, int col, const std::string& key) {
  if (!beginEdit(row, col)) return false;
  // Keys are matched against the entries parsed from the cell's list text; the first match is
  // chosen.
  auto entries = parseGridList(fCore.editList());
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key == key) {
      fCore.userChooseListEntry(static_cast<int>(i));
      if (!fCore.isEditing()) return true;
      return endEdit();
    }
  // The edit is cancelled before throwing, so the grid is not left editing.
  fCore.userCancelEdit();
  throw UiError("the list of the cell holds no entry \"" + key + "\"");
}

bool GridDriver::toggleCheck(int row, int col) { return fCore.userToggleCheck(row, col); }
void GridDriver::pressCellButton(int row, int col) { fCore.userPressCellButton(row, col); }

Point GridDriver::centre(int row, int col) const {
  // Integer halves: a cell at x 10, width 25 gives x 22.
  Rect r = fCore.cellRectPx(row, col);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void GridDriver::mouseMoveTo(int row, int col, int shift) {
  Point p = centre(row, col);
  fCore.userMouse(GridEventKind::MouseMove, ButtonNone, shift, p.x, p.y);
}

void GridDriver::mouseDown(int row, int col, int button, int shift) {
  Point p = centre(row, col);
  fCore.userMouse(GridEventKind::MouseDown, button, shift, p.x, p.y);
}

void GridDriver::mouseUp(int row, int col, int button, int shift) {
  Point p = centre(row, col);
  fCore.userMouse(GridEventKind::MouseUp, button, shift, p.x, p.y);
}

void GridDriver::mouseAt(GridEventKind kind, int x, int y, int button, int shift) {
  fCore.userMouse(kind, button, shift, x, y);
}

// Down, move, up, as a mouse click would go. Fixed cells are not moved to and count as moved;
// otherwise the result is whether the grid accepted the move.
bool GridDriver::click(int row, int col) {
  mouseDown(row, col);
  bool moved = true;
  if (row >= fCore.fixedRows() && col >= fCore.fixedCols()) moved = fCore.userMoveTo(row, col);
  mouseUp(row, col);
  return moved;
}

CellPaint GridDriver::paint(int row, int col) { return fCore.paintOf(row, col); }

// --- form driver ---

FormDriver::FormDriver(Form& form) : fForm(headlessForm(form)) {}

Form& FormDriver::form() { return fForm; }

namespace {

void requireUsable(HeadlessForm& f, int id) {
  // Disabled is checked first, so a control both disabled and hidden is reported as disabled.
  if (!f.isEnabled(id)) throw UiError("control " + std::to_string(id) + " is disabled");
  if (!f.isVisible(id)) throw UiError("control " + std::to_string(id) + " is hidden");
}

}  // namespace

// Focus comes first, then the check change, then Clicked, so the handler reads the new state. A
// radio button is set, never toggled off.
void FormDriver::click(int id) {
  requireUsable(fForm, id);
  ControlKind k = fForm.kindOf(id);
  if (k != ControlKind::PushButton && k != ControlKind::CheckBox && k != ControlKind::RadioButton)
    throw UiError("control " + std::to_string(id) + " is not clicked");
  fForm.userFocus(id);
  if (k == ControlKind::CheckBox) fForm.setChecked(id, !fForm.isChecked(id));
  if (k == ControlKind::RadioButton) fForm.setChecked(id, true);
  FormEvent e{FormEventKind::Clicked, id};
  fForm.raise(e);
}

// Any item id in any declared menu counts; id -1 never matches, and no enabled state is checked.
void FormDriver::chooseMenu(int id) {
  bool found = false;
  for (const MenuSpec& m : fForm.decl().menus)
    for (const MenuItemSpec& item : m.items) found = found || (item.id == id && id != -1);
  if (!found) throw UiError("no menu item " + std::to_string(id));
  FormEvent e{FormEventKind::Clicked, id};
  fForm.raise(e);
}

// SelectionChanged is raised before Clicked.
void FormDriver::clickItem(int id, int index) {
  requireUsable(fForm, id);
  if (fForm.kindOf(id) != ControlKind::RadioGroup) throw UiError("control " + std::to_string(id) + " is not a radio group");
  fForm.userFocus(id);
  fForm.setSelection(id, index);
  FormEvent changed{FormEventKind::SelectionChanged, id};
  fForm.raise(changed);
  FormEvent clicked{FormEventKind::Clicked, id};
  fForm.raise(clicked);
}

// A spin edit parses a leading number, "12abc" giving 12; text that doesn't parse keeps the
// current value, yet ValueChanged is still raised. Other kinds have their whole text replaced,
// then one TextChanged.
void FormDriver::type(int id, const std::string& text) {
  requireUsable(fForm, id);
  ControlKind k = fForm.kindOf(id);
  if (k != ControlKind::Edit && k != ControlKind::ComboEdit && k != ControlKind::SpinEdit)
    throw UiError("control " + std::to_string(id) + " takes no typing");
  fForm.userFocus(id);
  if (k == ControlKind::SpinEdit) {
    int v = fForm.value(id);
    try {
      v = std::stoi(text);
    } catch (...) {
    }
    fForm.setValue(id, v);
    FormEvent e{FormEventKind::ValueChanged, id};
    fForm.raise(e);
    return;
  }
  fForm.setText(id, text);
  FormEvent e{FormEventKind::TextChanged, id};
  fForm.raise(e);
}

void FormDriver::select(int id, int index) {
  requireUsable(fForm, id);
  ControlKind k = fForm.kindOf(id);
  if (k != ControlKind::ListBox && k != ControlKind::ComboList && k != ControlKind::ComboEdit)
    throw UiError("control " + std::to_string(id) + " is not a list");
  fForm.userFocus(id);
  // A list box ends with only the chosen item selected; combos get SelectionEnded as well.
  if (k == ControlKind::ListBox)
    for (int i : fForm.selectedItems(id)) fForm.setItemSelected(id, i, false);
  fForm.setSelection(id, index);
  if (k == ControlKind::ListBox) fForm.setItemSelected(id, index, true);
  FormEvent changed{FormEventKind::SelectionChanged, id};
  fForm.raise(changed);
  if (k != ControlKind::ListBox) {
    FormEvent ended{FormEventKind::SelectionEnded, id};
    fForm.raise(ended);
  }
}

// Flips one item's selection; the kind is checked only as far as the form's item calls check it.
void FormDriver::toggleItem(int id, int index) {
  requireUsable(fForm, id);
  fForm.userFocus(id);
  fForm.setItemSelected(id, index, !fForm.isItemSelected(id, index));
  FormEvent changed{FormEventKind::SelectionChanged, id};
  fForm.raise(changed);
}

void FormDriver::doubleClick(int id, int index) {
  select(id, index);
  FormEvent e{FormEventKind::DoubleClicked, id};
  fForm.raise(e);
}

// Selecting a tab raises TabChanged, not SelectionChanged.
void FormDriver::selectTab(int id, int index) {
  requireUsable(fForm, id);
  if (fForm.kindOf(id) != ControlKind::TabControl) throw UiError("control " + std::to_string(id) + " is not a tab control");
  fForm.userFocus(id);
  fForm.setSelection(id, index);
  FormEvent e{FormEventKind::TabChanged, id};
  fForm.raise(e);
}

void FormDriver::setSpin(int id, int value) {
  requireUsable(fForm, id);
  if (fForm.kindOf(id) != ControlKind::SpinEdit) throw UiError("control " + std::to_string(id) + " is not a spin edit");
  fForm.userFocus(id);
  fForm.setValue(id, value);
  FormEvent e{FormEventKind::ValueChanged, id};
  fForm.raise(e);
}

void FormDriver::focus(int id) {
  requireUsable(fForm, id);
  ControlKind k = fForm.kindOf(id);
  // Kinds that show but take no input refuse focus.
  if (k == ControlKind::StaticText || k == ControlKind::GroupBox || k == ControlKind::Gauge ||
      k == ControlKind::StatusPanel || k == ControlKind::Picture || k == ControlKind::Panel)
    throw UiError("control " + std::to_string(id) + " takes no focus");
  fForm.userFocus(id);
}

// Key filters see the key first; a filter that takes it gives false and the form sees nothing.
// Otherwise dialog keys, then F1 as Help, then KeyDown to the focused control, each giving true.
bool FormDriver::pressKey(int key, int modifiers) {
  KeyMessage m{KeyPhase::Down, key, modifiers, &fForm, fForm.focusedControl()};
  if (fForm.ui().keyFilters().dispatch(m)) return false;
  if (fForm.dialogKey(key, modifiers)) return true;
  if (key == KeyF1) {
    FormEvent e{FormEventKind::Help};
    fForm.raise(e);
    return true;
  }
  FormEvent e{FormEventKind::KeyDown, fForm.focusedControl()};
  e.key = key;
  e.modifiers = modifiers;
  fForm.raise(e);
  return true;
}

void FormDriver::hover(int id) {
  std::string hint;
  // The hint of the last declared control with this id is taken; an empty hint clears the hint
  // panel when the form declares one.
  for (const ControlSpec& c : fForm.decl().controls)
    if (c.id == id) hint = c.hint;
  if (!fForm.hasControl(id)) throw UiError("no control " + std::to_string(id));
  if (fForm.decl().hintPanelId != -1) fForm.setText(fForm.decl().hintPanelId, hint);
}

// A person's close goes through the same close() as the program's and returns its answer.
bool FormDriver::closeByUser() { return fForm.close(); }

// Raises Timer directly, whether or not the clock runs that timer, and leaves the clock unchanged.
void FormDriver::timerFires(int timerId) {
  FormEvent e{FormEventKind::Timer};
  e.timerId = timerId;
  fForm.raise(e);
}

bool FormDriver::timerRunning(int timerId) const { return fForm.ui().clock().running(&fForm, timerId); }

GridDriver FormDriver::grid(int id) { return GridDriver(fForm.grid(id)); }

}  // namespace platform::ui::headless
