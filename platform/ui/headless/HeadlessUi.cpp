#include "platform/ui/headless/HeadlessUi.h"

#include <algorithm>

#include "platform/ui/SystemServices.h"
#include "platform/ui/headless/HeadlessForm.h"

namespace platform::ui::headless {

// --- clock ---

void ManualClock::start(HeadlessForm* form, int id, int ms) {
  kill(form, id);
  timers_.push_back({form, id, std::max(1, ms), now_ + std::max(1, ms)});
}

void ManualClock::kill(HeadlessForm* form, int id) {
  std::erase_if(timers_, [&](const Entry& e) { return e.form == form && e.id == id; });
}

void ManualClock::killAll(HeadlessForm* form) {
  std::erase_if(timers_, [&](const Entry& e) { return e.form == form; });
}

bool ManualClock::running(const HeadlessForm* form, int id) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Entry& e) { return e.form == form && e.id == id; });
}

void ManualClock::advance(int64_t ms) {
  int64_t target = now_ + std::max<int64_t>(0, ms);
  for (;;) {
    // The earliest due timer; ties go in the order they were started.
    auto next = std::min_element(timers_.begin(), timers_.end(),
                                 [](const Entry& a, const Entry& b) { return a.due < b.due; });
    if (next == timers_.end() || next->due > target) break;
    now_ = next->due;
    next->due += next->period;
    HeadlessForm* form = next->form;
    FormEvent e{FormEventKind::Timer};
    e.timerId = next->id;
    // Requeue at the back so timers due at the same moment take turns.
    Entry moved = *next;
    timers_.erase(next);
    timers_.push_back(moved);
    form->raise(e);
  }
  now_ = target;
}

// --- script and services ---

void Script::clearRecords() {
  boxes_.clear();
  files_.clear();
  help_.clear();
  viewed_.clear();
}

BoxAnswer HeadlessServices::messageBox(const Form* owner, const MessageBoxSpec& decl) {
  BoxAnswer answer = BoxAnswer::Ok;
  if (!script_.boxAnswers_.empty()) {
    answer = script_.boxAnswers_.front();
    script_.boxAnswers_.pop_front();
  } else if (script_.boxFallback_) {
    answer = script_.boxFallback_(decl);
  } else if (decl.buttons != BoxButtons::Ok) {
    throw UiError("message box \"" + decl.text + "\" asks a question that no test answered");
  }
  script_.boxes_.push_back({decl, owner ? owner->title() : "", answer});
  return answer;
}

std::optional<std::string> HeadlessServices::fileDialog(bool save, const Form* owner, const FileDialogSpec& decl) {
  std::optional<std::string> answer;
  if (!script_.fileAnswers_.empty()) {
    answer = script_.fileAnswers_.front();
    script_.fileAnswers_.pop_front();
  } else if (script_.fileFallback_) {
    answer = script_.fileFallback_(save, decl);
  } else {
    throw UiError(std::string(save ? "save" : "open") + " dialog opened with no answer scripted");
  }
  script_.files_.push_back({save, decl, owner ? owner->title() : "", answer});
  return answer;
}

std::optional<std::string> HeadlessServices::openFile(const Form* owner, const FileDialogSpec& decl) {
  return fileDialog(false, owner, decl);
}

std::optional<std::string> HeadlessServices::saveFile(const Form* owner, const FileDialogSpec& decl) {
  return fileDialog(true, owner, decl);
}

bool HeadlessServices::showHelpTopic(const std::string& helpFile, int context, std::string& why) {
  script_.help_.push_back({helpFile, context});
  if (!script_.helpResult_) why = kScriptedRefusal;
  return script_.helpResult_;
}

bool HeadlessServices::openWithViewer(const std::string& path, std::string& why) {
  script_.viewed_.push_back(path);
  if (!script_.viewerResult_) why = kScriptedRefusal;
  return script_.viewerResult_;
}

std::vector<DirEntry> HeadlessServices::listDirectory(const std::string& path) { return system::listDirectory(path); }
std::string HeadlessServices::currentDirectory() { return system::currentDirectory(); }
bool HeadlessServices::setCurrentDirectory(const std::string& path) { return system::setCurrentDirectory(path); }

// --- tooltip ---

void HeadlessTooltip::show(const std::string& text, Point screenPos) {
  text_ = text;
  pos_ = screenPos;
  visible_ = true;
}

Point HeadlessTooltip::sizeFor(const std::string& text) const { return {6 * static_cast<int>(text.size()) + 8, 16}; }

// --- ui ---

HeadlessUi::HeadlessUi() : services_(script_, clock_) {}
HeadlessUi::~HeadlessUi() {
  if (current() == this) setCurrent(nullptr);
}

std::unique_ptr<Form> HeadlessUi::createForm(const FormSpec& decl, Form* /*owner*/) {
  return std::make_unique<HeadlessForm>(*this, decl, nullptr, -1);
}

std::unique_ptr<Form> HeadlessUi::createChildForm(const FormSpec& decl, Form& parent, int tabControlId) {
  return std::make_unique<HeadlessForm>(*this, decl, &headlessForm(parent), tabControlId);
}

Form* HeadlessUi::findForm(const std::string& title) const {
  for (auto it = live_.rbegin(); it != live_.rend(); ++it)
    if ((*it)->title() == title) return *it;
  return nullptr;
}

std::unique_ptr<Tooltip> HeadlessUi::createTooltip(Form& /*owner*/) { return std::make_unique<HeadlessTooltip>(); }

Rect HeadlessUi::toPixels(const FormSpec& decl, Rect formUnits) const { return headlessPixels(decl, formUnits); }

// --- grid driver ---

GridDriver::GridDriver(Grid& grid) : core_(dynamic_cast<GridCore&>(grid)) {}

bool GridDriver::moveTo(int row, int col) { return core_.userMoveTo(row, col); }

bool GridDriver::tab() {
  int r = core_.currentRow(), c = core_.currentCol() + 1;
  if (c >= core_.cols()) {
    c = core_.fixedCols();
    ++r;
  }
  if (r >= core_.rows()) return false;
  return core_.userMoveTo(r, c);
}

bool GridDriver::beginEdit(int row, int col) { return core_.userBeginEdit(row, col); }

void GridDriver::type(const std::string& text) {
  for (char ch : text) core_.userSetEditorText(core_.editText() + ch);
}

void GridDriver::clearEditor() { core_.userSetEditorText(""); }
bool GridDriver::endEdit() { return core_.userEndEdit(); }
void GridDriver::cancelEdit() { core_.userCancelEdit(); }

bool GridDriver::editCell(int row, int col, const std::string& text) {
  if (!beginEdit(row, col)) return false;
  if (!core_.editText().empty()) clearEditor();
  type(text);
  return endEdit();
}

bool GridDriver::chooseFromList(int row, int col, int index) {
  if (!beginEdit(row, col)) return false;
  core_.userChooseListEntry(index);
  if (!core_.isEditing()) return true;  // the handler ended the edit itself
  return endEdit();
}

bool GridDriver::chooseFromList(int row, int col, const std::string& key) {
  if (!beginEdit(row, col)) return false;
  auto entries = parseGridList(core_.editList());
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].key == key) {
      core_.userChooseListEntry(static_cast<int>(i));
      if (!core_.isEditing()) return true;
      return endEdit();
    }
  core_.userCancelEdit();
  throw UiError("the list of the cell holds no entry \"" + key + "\"");
}

bool GridDriver::toggleCheck(int row, int col) { return core_.userToggleCheck(row, col); }
void GridDriver::pressCellButton(int row, int col) { core_.userPressCellButton(row, col); }

Point GridDriver::centre(int row, int col) const {
  Rect r = core_.cellRectPx(row, col);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

void GridDriver::mouseMoveTo(int row, int col, int shift) {
  Point p = centre(row, col);
  core_.userMouse(GridEventKind::MouseMove, ButtonNone, shift, p.x, p.y);
}

void GridDriver::mouseDown(int row, int col, int button, int shift) {
  Point p = centre(row, col);
  core_.userMouse(GridEventKind::MouseDown, button, shift, p.x, p.y);
}

void GridDriver::mouseUp(int row, int col, int button, int shift) {
  Point p = centre(row, col);
  core_.userMouse(GridEventKind::MouseUp, button, shift, p.x, p.y);
}

void GridDriver::mouseAt(GridEventKind kind, int x, int y, int button, int shift) {
  core_.userMouse(kind, button, shift, x, y);
}

bool GridDriver::click(int row, int col) {
  mouseDown(row, col);
  bool moved = true;
  if (row >= core_.fixedRows() && col >= core_.fixedCols()) moved = core_.userMoveTo(row, col);
  mouseUp(row, col);
  return moved;
}

CellPaint GridDriver::paint(int row, int col) { return core_.paintOf(row, col); }

// --- form driver ---

FormDriver::FormDriver(Form& form) : form_(headlessForm(form)) {}

Form& FormDriver::form() { return form_; }

namespace {

void requireUsable(HeadlessForm& f, int id) {
  if (!f.isEnabled(id)) throw UiError("control " + std::to_string(id) + " is disabled");
  if (!f.isVisible(id)) throw UiError("control " + std::to_string(id) + " is hidden");
}

}  // namespace

void FormDriver::click(int id) {
  requireUsable(form_, id);
  ControlKind k = form_.kindOf(id);
  if (k != ControlKind::PushButton && k != ControlKind::CheckBox && k != ControlKind::RadioButton)
    throw UiError("control " + std::to_string(id) + " is not clicked");
  form_.userFocus(id);
  if (k == ControlKind::CheckBox) form_.setChecked(id, !form_.isChecked(id));
  if (k == ControlKind::RadioButton) form_.setChecked(id, true);
  FormEvent e{FormEventKind::Clicked, id};
  form_.raise(e);
}

void FormDriver::chooseMenu(int id) {
  bool found = false;
  for (const MenuSpec& m : form_.decl().menus)
    for (const MenuItemSpec& item : m.items) found = found || (item.id == id && id != -1);
  if (!found) throw UiError("no menu item " + std::to_string(id));
  FormEvent e{FormEventKind::Clicked, id};
  form_.raise(e);
}

void FormDriver::clickItem(int id, int index) {
  requireUsable(form_, id);
  if (form_.kindOf(id) != ControlKind::RadioGroup) throw UiError("control " + std::to_string(id) + " is not a radio group");
  form_.userFocus(id);
  form_.setSelection(id, index);
  FormEvent changed{FormEventKind::SelectionChanged, id};
  form_.raise(changed);
  FormEvent clicked{FormEventKind::Clicked, id};
  form_.raise(clicked);
}

void FormDriver::type(int id, const std::string& text) {
  requireUsable(form_, id);
  ControlKind k = form_.kindOf(id);
  if (k != ControlKind::Edit && k != ControlKind::ComboEdit && k != ControlKind::SpinEdit)
    throw UiError("control " + std::to_string(id) + " takes no typing");
  form_.userFocus(id);
  if (k == ControlKind::SpinEdit) {
    int v = form_.value(id);
    try {
      v = std::stoi(text);
    } catch (...) {
    }
    form_.setValue(id, v);
    FormEvent e{FormEventKind::ValueChanged, id};
    form_.raise(e);
    return;
  }
  form_.setText(id, text);
  FormEvent e{FormEventKind::TextChanged, id};
  form_.raise(e);
}

void FormDriver::select(int id, int index) {
  requireUsable(form_, id);
  ControlKind k = form_.kindOf(id);
  if (k != ControlKind::ListBox && k != ControlKind::ComboList && k != ControlKind::ComboEdit)
    throw UiError("control " + std::to_string(id) + " is not a list");
  form_.userFocus(id);
  if (k == ControlKind::ListBox)
    for (int i : form_.selectedItems(id)) form_.setItemSelected(id, i, false);
  form_.setSelection(id, index);
  if (k == ControlKind::ListBox) form_.setItemSelected(id, index, true);
  FormEvent changed{FormEventKind::SelectionChanged, id};
  form_.raise(changed);
  if (k != ControlKind::ListBox) {
    FormEvent ended{FormEventKind::SelectionEnded, id};
    form_.raise(ended);
  }
}

void FormDriver::toggleItem(int id, int index) {
  requireUsable(form_, id);
  form_.userFocus(id);
  form_.setItemSelected(id, index, !form_.isItemSelected(id, index));
  FormEvent changed{FormEventKind::SelectionChanged, id};
  form_.raise(changed);
}

void FormDriver::doubleClick(int id, int index) {
  select(id, index);
  FormEvent e{FormEventKind::DoubleClicked, id};
  form_.raise(e);
}

void FormDriver::selectTab(int id, int index) {
  requireUsable(form_, id);
  if (form_.kindOf(id) != ControlKind::TabControl) throw UiError("control " + std::to_string(id) + " is not a tab control");
  form_.userFocus(id);
  form_.setSelection(id, index);
  FormEvent e{FormEventKind::TabChanged, id};
  form_.raise(e);
}

void FormDriver::setSpin(int id, int value) {
  requireUsable(form_, id);
  if (form_.kindOf(id) != ControlKind::SpinEdit) throw UiError("control " + std::to_string(id) + " is not a spin edit");
  form_.userFocus(id);
  form_.setValue(id, value);
  FormEvent e{FormEventKind::ValueChanged, id};
  form_.raise(e);
}

void FormDriver::focus(int id) {
  requireUsable(form_, id);
  ControlKind k = form_.kindOf(id);
  if (k == ControlKind::StaticText || k == ControlKind::GroupBox || k == ControlKind::Gauge ||
      k == ControlKind::StatusPanel || k == ControlKind::Picture || k == ControlKind::Panel)
    throw UiError("control " + std::to_string(id) + " takes no focus");
  form_.userFocus(id);
}

bool FormDriver::pressKey(int key, int modifiers) {
  KeyMessage m{KeyPhase::Down, key, modifiers, &form_, form_.focusedControl()};
  if (form_.ui().keyFilters().dispatch(m)) return false;
  if (form_.dialogKey(key, modifiers)) return true;
  if (key == KeyF1) {
    FormEvent e{FormEventKind::Help};
    form_.raise(e);
    return true;
  }
  FormEvent e{FormEventKind::KeyDown, form_.focusedControl()};
  e.key = key;
  e.modifiers = modifiers;
  form_.raise(e);
  return true;
}

void FormDriver::hover(int id) {
  std::string hint;
  for (const ControlSpec& c : form_.decl().controls)
    if (c.id == id) hint = c.hint;
  if (!form_.hasControl(id)) throw UiError("no control " + std::to_string(id));
  if (form_.decl().hintPanelId != -1) form_.setText(form_.decl().hintPanelId, hint);
}

bool FormDriver::closeByUser() { return form_.close(); }

void FormDriver::timerFires(int timerId) {
  FormEvent e{FormEventKind::Timer};
  e.timerId = timerId;
  form_.raise(e);
}

bool FormDriver::timerRunning(int timerId) const { return form_.ui().clock().running(&form_, timerId); }

GridDriver FormDriver::grid(int id) { return GridDriver(form_.grid(id)); }

}  // namespace platform::ui::headless
