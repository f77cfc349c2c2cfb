/*
 * Implements Form without a display. Each control is a Control record built from its ControlSpec
 * and kept in fControls at the same index as its id in fOrder, so lookups scan fOrder and the tab
 * order is the declaration order. Calls from the program change only these records and raise no
 * events; user actions, played through userFocus, dialogKey and the drivers, raise FormEvents
 * through the one handler. Sorted lists hold bulk-added items in pending until settle merges them,
 * before any read through listOf. A child form links to its parent's tab control or panel through
 * fParent and fHostId.
 */
#include "platform/ui/headless/HeadlessForm.h"

#include <algorithm>

#include "platform/Text.h"

namespace platform::ui::headless {

namespace {

// Dialog base units of the headless font: the average character box of an
// 8-point sans face at 96 dots per inch.
constexpr int baseX = 6, baseY = 13;

// Computes a*b/c rounded half away from zero, with the product in 64 bits so that large units
// cannot overflow int: mulDiv(7, 6, 4) = (42 + 2) / 4 = 11 and mulDiv(-7, 6, 4) = (-42 - 2) / 4 =
// -11.
int mulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// These are the kinds that own an item list; clearItems, addItem and the other list calls that
// check it throw UiError for any other kind.
bool hasItems(ControlKind k) {
  return k == ControlKind::ListBox || k == ControlKind::ComboList || k == ControlKind::ComboEdit ||
         k == ControlKind::RadioGroup || k == ControlKind::TabControl;
}

}  // namespace

// A Form from another back end is a misuse and is reported as UiError rather than followed as a
// null pointer.
HeadlessForm& headlessForm(Form& form) {
  auto* h = dynamic_cast<HeadlessForm*>(&form);
  if (!h) throw UiError("not a headless form");
  return *h;
}

HeadlessForm::HeadlessForm(HeadlessUi& ui, FormSpec decl, HeadlessForm* parent, int tabControlId)
    : fUi(ui), fSpec(std::move(decl)), fParent(parent), fHostId(tabControlId) {
  const size_t count = fSpec.controls.size();
  fControls.reserve(count);
  fOrder.reserve(count);
  for (ControlSpec& cs : fSpec.controls) {
    int id = cs.id;
    // An anonymous control at position 3 (the fourth declared) becomes -1003; negative ids are
    // skipped by the first-tab-stop search below.
    if (id == -1) id = -1000 - static_cast<int>(fOrder.size());  // anonymous labels and frames
    // find sees only the controls made so far, so a repeated id throws before the form registers
    // itself anywhere.
    if (find(id)) throw UiError("control id " + std::to_string(id) + " used twice");
    // The form's copy of the declaration is the control's; an anonymous control gets its id there.
    cs.id = id;
    Control& c = fControls.emplace_back(cs);  // made in place: fControls holds room for all
    // The items live in the control from here on: the host's device list is
    // copied once, not per copy of its declaration.
    c.items.reserve(cs.items.size());
    // The items are moved out of fSpec's copy, so from here on fSpec.controls holds no items and
    // only the Control's list is read.
    for (std::string& it : cs.items) c.items.push_back({std::move(it)});
    cs.items.clear();
    c.text = cs.text;
    c.enabled = !(cs.style & StyleDisabled);
    c.visible = !(cs.style & StyleHidden);
    c.checked = (cs.style & StyleChecked) != 0;
    c.face = fSpec.fontFace;
    c.minValue = cs.minValue;
    c.maxValue = cs.maxValue;
    // The value is kept inside the declared range. A RadioGroup selects the item its value names,
    // or none (-1) when the value names no item: with items {Plain, Quoted}, value 0 selects
    // Plain.
    c.value = std::clamp(cs.value, cs.minValue, cs.maxValue);
    if (cs.kind == ControlKind::RadioGroup) c.sel = cs.value >= 0 && cs.value < static_cast<int>(c.items.size()) ? cs.value : -1;
    if (cs.kind == ControlKind::Grid) {
      c.grid = std::make_unique<HeadlessGrid>();
      // The grid learns its height in pixels: a height of 66 dialog units becomes mulDiv(66, 13,
      // 8) = 107.
      c.grid->setHeightPx(toPixels(cs.rect).h);
    }
    if (cs.kind == ControlKind::ComboList || cs.kind == ControlKind::ComboEdit || cs.kind == ControlKind::ListBox) {
      const auto byText = [](const Item& a, const Item& b) { return a.text < b.text; };
      // A list declared in order (the host's device list) is only checked.
      if ((cs.style & StyleSorted) && !std::is_sorted(c.items.begin(), c.items.end(), byText))
        std::stable_sort(c.items.begin(), c.items.end(), byText);
      // A combo selects the last item equal to its declared text; ExampleForm's unit combo,
      // declared "cyc", starts on item 0.
      if (cs.kind != ControlKind::ListBox) {
        int i = 0;
        for (const Item& item : c.items) {
          if (item.text == cs.text) c.sel = i;
          ++i;
        }
      }
    }
    fOrder.push_back(id);
  }
  // A panel's child sits at the panel's origin and is shown at once. A tab page sits 4 by 24
  // pixels inside its tab control and stays hidden until showPage selects its tab.
  if (parent) {
    Control& host = parent->ctlOf(tabControlId, {ControlKind::TabControl, ControlKind::Panel}, "a tab control or panel");
    Rect r = parent->controlRect(tabControlId);
    if (host.decl.kind == ControlKind::Panel) {
      fPos = {r.x, r.y};
      fShown = true;  // shown with its parent
    } else {
      fPos = {r.x + 4, r.y + 24};
    }
  }
  // A declared initialFocus is taken as given, without checking that it names a focusable control.
  if (fSpec.initialFocus != -1) {
    fFocus = fSpec.initialFocus;
  } else {
    // The first tab stop, found without listing them all.
    for (size_t i = 0; i < fControls.size() && fFocus == -1; ++i) {
      const Control& c = fControls[i];
      if (fOrder[i] >= 0 && isTabStop({c.decl, c.enabled, c.visible})) fFocus = fOrder[i];
    }
  }
  fUi.fLive.push_back(this);  // last: a constructor that throws leaves nothing behind
}

HeadlessForm::~HeadlessForm() {
  std::erase(fUi.fLive, this);
  // Clearing the keyboard form means the Ui no longer points at a destroyed form.
  if (fUi.fKeyboard == this) fUi.fKeyboard = nullptr;
  // Killing its timers means the clock never fires a timer at this form after it is gone.
  fUi.clock().killAll(this);
  for (Control& c : fControls)
    for (HeadlessForm* p : c.pages)
      if (p) p->fParent = nullptr;  // a tab without a page holds nullptr
  // Its tab goes with it, as a toolkit's notebook removes the page's tab.
  if (fParent)
    for (Control& c : fParent->fControls)
      for (size_t i = 0; i < c.pages.size(); ++i) {
        // When a tab is removed, a selection after it moves down with it. A selection on it stays
        // on the same index, which now holds the next tab, or steps back if it was the last tab.
        // With three tabs and sel 2, removing tab 2 or tab 0 both leave sel 1; removing the only
        // tab leaves -1.
        if (c.pages[i] != this) continue;
        c.pages.erase(c.pages.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < c.items.size()) c.items.erase(c.items.begin() + static_cast<std::ptrdiff_t>(i));
        const int at = static_cast<int>(i);
        if (c.sel > at || c.sel >= static_cast<int>(c.items.size())) --c.sel;
        fParent->showPage(c);
        break;
      }
}

// The search is linear in the number of controls and returns nullptr when no control has that id.
HeadlessForm::Control* HeadlessForm::find(int id) const {
  for (size_t i = 0; i < fOrder.size(); ++i)
    if (fOrder[i] == id) return const_cast<Control*>(&fControls[i]);
  return nullptr;
}

void HeadlessForm::throwNoControl(int id) const {
  throw UiError("no control " + std::to_string(id) + " in form \"" + fSpec.title + "\"");
}

void HeadlessForm::throwNotA(int id, const char* what) const {
  throw UiError("control " + std::to_string(id) + " is not " + what);
}

// The index is checked against items only, so the callers settle pending items first, through
// listOf or settle.
void HeadlessForm::checkIndex(const Control& c, int index) const {
  if (index < 0 || index >= static_cast<int>(c.items.size()))
    throw UiError("item " + std::to_string(index) + " of control " + std::to_string(c.decl.id) + " out of range");
}

// With no handler, an event is dropped and its cancel stays false.
void HeadlessForm::raise(FormEvent& e) {
  if (fHandler) fHandler(e);
}

void HeadlessForm::show(bool visible) { fShown = visible; }

// A child counts as shown only while it and every form above it are shown: a selected tab page
// inside a hidden dialog reports false.
bool HeadlessForm::isShown() const {
  if (fParent) return fShown && fParent->isShown();
  return fShown;
}

// Modal forms take their scripted users from the front of the queue, in the order the forms open.
// The user plays the dialog through a FormDriver and must end it, with endModal or with close
// (code 2). The form is hidden again before the code is returned.
int HeadlessForm::runModal() {
  Script& s = fUi.script();
  if (s.fModal.empty()) throw UiError("modal form \"" + fSpec.title + "\" opened with no user scripted for it");
  auto user = std::move(s.fModal.front());
  s.fModal.pop_front();
  fShown = fModal = true;
  fModalEnded = false;
  FormDriver driver(*this);
  user(driver);
  fModal = false;
  fShown = false;
  if (!fModalEnded) throw UiError("modal form \"" + fSpec.title + "\" was not ended by its user");
  return fModalCode;
}

// This only records the code; runModal returns it once the scripted user function returns.
void HeadlessForm::endModal(int code) {
  fModalCode = code;
  fModalEnded = true;
}

// A handler can veto the close through cancel. Otherwise the form is hidden, a modal run ends with
// 2, its timers die, and Destroy is raised only the first time, however often close succeeds.
bool HeadlessForm::close() {
  FormEvent e{FormEventKind::Close};
  raise(e);
  if (e.cancel) return false;
  fShown = false;
  if (fModal) endModal(2);
  fUi.clock().killAll(this);
  if (!fDestroyed) {
    fDestroyed = true;
    FormEvent d{FormEventKind::Destroy};
    raise(d);
  }
  return true;
}

// Centring assumes a fixed 1280 by 1024 screen: a dialog of 200 by 80 units is 300 by 130 pixels
// and is placed at (490, 447).
void HeadlessForm::centre() {
  Rect r = toPixels({0, 0, fSpec.width, fSpec.height});
  fPos = {(1280 - r.w) / 2, (1024 - r.h) / 2};
}

// In pixel units the rectangle is returned unchanged. Otherwise x and widths scale by baseX/4 and
// y and heights by baseY/8, each rounded: {7, 7, 120, 14} becomes {11, 11, 180, 23}.
Rect headlessPixels(const FormSpec& decl, Rect u) {
  if (decl.units == Units::Pixels) return u;
  return {mulDiv(u.x, baseX, 4), mulDiv(u.y, baseY, 8), mulDiv(u.w, baseX, 4), mulDiv(u.h, baseY, 8)};
}

Rect HeadlessForm::toPixels(Rect u) const { return headlessPixels(fSpec, u); }

// A child's fPos is relative to its parent, so its screen position adds up the positions of every
// form above it.
Rect HeadlessForm::screenRect() const {
  Rect r = toPixels({0, 0, fSpec.width, fSpec.height});
  Point p = fPos;
  if (fParent) {
    Rect pr = fParent->screenRect();
    p = {pr.x + fPos.x, pr.y + fPos.y};
  }
  return {p.x, p.y, r.w, r.h};
}

// This is the declared rectangle in form-relative pixels; nothing in this back end moves or grows
// controls.
Rect HeadlessForm::controlRect(int id) const { return toPixels(ctl(id).decl.rect); }

void HeadlessForm::startTimer(int timerId, int ms) { fUi.clock().start(this, timerId, ms); }
void HeadlessForm::killTimer(int timerId) { fUi.clock().kill(this, timerId); }

// The lowest id of the controls of that name.
int HeadlessForm::idOf(const std::string& name) const {
  // The result is -1 when the name is empty or no control carries it.
  int found = -1;
  for (size_t i = 0; i < fOrder.size(); ++i)
    if (!name.empty() && fControls[i].decl.name == name && (found == -1 || fOrder[i] < found)) found = fOrder[i];
  return found;
}

// Bulk-added items are settled first so the match sees them. A ComboList keeps only the text of
// one of its items: any other text is cleared and leaves sel -1. A ComboEdit keeps any text. A
// RichText's selection goes back to the start.
void HeadlessForm::setText(int id, const std::string& text) {
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::Grid) throw UiError("a grid has no text of its own");
  c.text = text;
  if (c.decl.kind == ControlKind::ComboList || c.decl.kind == ControlKind::ComboEdit) {
    c.settle();
    c.sel = -1;
    for (size_t i = 0; i < c.items.size(); ++i)
      if (c.items[i].text == text) {
        c.sel = static_cast<int>(i);
        break;
      }
    if (c.decl.kind == ControlKind::ComboList && c.sel < 0) c.text.clear();
  }
  if (c.decl.kind == ControlKind::RichText) c.selFrom = c.selTo = 0;
}

std::string HeadlessForm::text(int id) const {
  const Control& c = ctl(id);
  // A SpinEdit reports its value in decimal; its text field is not read.
  if (c.decl.kind == ControlKind::SpinEdit) return std::to_string(c.value);
  if (c.decl.kind == ControlKind::Grid) throw UiError("a grid has no text of its own");
  return c.text;
}

// Focus set by the program raises no LostFocus or GotFocus event, but it still makes this form the
// keyboard form.
void HeadlessForm::setFocus(int id) {
  if (!takesFocus(ctl(id).decl.kind)) throw UiError("control " + std::to_string(id) + " takes no focus");
  fFocus = id;
  fUi.fKeyboard = this;
}

int HeadlessForm::textWidth(int id, const std::string& text) const {
  (void)ctl(id);
  // Every byte counts as baseX pixels wide, so "Name" measures 24; the id is only checked.
  return baseX * static_cast<int>(text.size());
}

int HeadlessForm::averageCharWidth(int id) const {
  (void)ctl(id);
  return baseX;
}

void HeadlessForm::setChecked(int id, bool checked) {
  Control& c = ctlOf(id, {ControlKind::CheckBox, ControlKind::RadioButton}, "a check box or radio button");
  // The walk goes back from the button to the start of its run: it stops at a StyleGroupStart
  // button or where the control before it is not a radio button. It then unchecks forward until a
  // control that is not a radio button or the next group start. Three radio buttons after a label,
  // none marked as a group start, form one group.
  if (c.decl.kind == ControlKind::RadioButton && checked) {
    // Uncheck the other buttons of the group: from the group's start to the next start.
    auto at = std::find(fOrder.begin(), fOrder.end(), id);
    auto first = at;
    while (first != fOrder.begin() && !(ctl(*first).decl.style & StyleGroupStart) &&
           ctl(*std::prev(first)).decl.kind == ControlKind::RadioButton)
      --first;
    for (auto it = first; it != fOrder.end(); ++it) {
      Control& o = ctl(*it);
      if (o.decl.kind != ControlKind::RadioButton || (it != first && (o.decl.style & StyleGroupStart))) break;
      o.checked = false;
    }
  }
  c.checked = checked;
}

bool HeadlessForm::isChecked(int id) const {
  return ctlOf(id, {ControlKind::CheckBox, ControlKind::RadioButton}, "a check box or radio button").checked;
}

// Pending items are cleared too, or a later settle would bring them back. A ComboList's text is
// cleared because it can only show an item; a ComboEdit keeps its text.
void HeadlessForm::clearItems(int id) {
  Control& c = ctl(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  c.items.clear();
  c.pending.clear();
  c.sel = -1;
  if (c.decl.kind == ControlKind::ComboList) c.text.clear();
}

// listOf merges pending items first, so the search sees them. In a sorted list with {alpha, Beta,
// delta}, adding "beta" lands at 2, after the equal "Beta". An unsorted list appends. The index of
// the new item is returned.
int HeadlessForm::addItem(int id, const std::string& text, int64_t data) {
  Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  auto at = c.items.end();
  // An equal item stays before the new one.
  if (c.decl.style & StyleSorted)
    at = std::upper_bound(c.items.begin(), c.items.end(), text,
                          [](const std::string& t, const Item& item) { return lessIgnoringCase(t, item.text); });
  return insertItem(id, static_cast<int>(at - c.items.begin()), text, data);
}

// A sorted list takes the new items sorted among themselves and merged in,
// both stably (the order that adding them one by one gives), when it is next read.
void HeadlessForm::addItems(int id, const std::vector<std::string>& texts) {
  Control& c = ctl(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  // An unsorted list appends at once; a sorted one parks the new items in pending until the next
  // read through listOf or settle.
  std::vector<Item>& to = (c.decl.style & StyleSorted) ? c.pending : c.items;
  // Made in place and then given their texts: a page fills its pin lists at
  // every reset.
  const size_t at = to.size();
  to.resize(at + texts.size());
  for (size_t i = 0; i < texts.size(); ++i) to[at + i].text = texts[i];
}

// Runs from const readers, so it changes only the lists and sel. A stable sort of pending followed
// by inplace_merge, which keeps old items ahead of equal new ones, gives the order that one
// addItem per text would.
void HeadlessForm::Control::settle() const {
  if (pending.empty()) return;
  const auto byText = [](const Item& a, const Item& b) { return lessIgnoringCase(a.text, b.text); };
  std::stable_sort(pending.begin(), pending.end(), byText);
  // The selected item moves down by the new items that sort before it.
  if (sel >= 0)
    sel += static_cast<int>(std::lower_bound(pending.begin(), pending.end(), items[sel], byText) - pending.begin());
  const auto old = static_cast<std::ptrdiff_t>(items.size());
  items.insert(items.end(), std::make_move_iterator(pending.begin()), std::make_move_iterator(pending.end()));
  pending.clear();
  std::inplace_merge(items.begin(), items.begin() + old, items.end(), byText);
}

// Every list read or write goes through here, so indexes always refer to the merged list.
HeadlessForm::Control& HeadlessForm::listOf(int id) {
  Control& c = ctl(id);
  c.settle();
  return c;
}

const HeadlessForm::Control& HeadlessForm::listOf(int id) const {
  const Control& c = ctl(id);
  c.settle();
  return c;
}

// The index may equal the count, which appends. The item goes exactly where asked, even in a
// sorted list, and the selection index follows its item.
int HeadlessForm::insertItem(int id, int index, const std::string& text, int64_t data) {
  Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  if (index < 0 || index > static_cast<int>(c.items.size())) throw UiError("item index out of range");
  c.items.insert(c.items.begin() + index, Item{text, data});
  if (c.sel >= index) ++c.sel;
  return index;
}

// Removing the selected item leaves no selection; a selection after it moves down by one, and
// per-item selected flags move with their items.
void HeadlessForm::removeItem(int id, int index) {
  Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  checkIndex(c, index);
  c.items.erase(c.items.begin() + index);
  if (c.sel == index) c.sel = -1;
  else if (c.sel > index) --c.sel;
}

int HeadlessForm::itemCount(int id) const {
  const Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  return static_cast<int>(c.items.size());
}

std::string HeadlessForm::itemText(int id, int index) const {
  const Control& c = listOf(id);
  checkIndex(c, index);
  return c.items[index].text;
}

void HeadlessForm::setItemData(int id, int index, int64_t data) {
  Control& c = listOf(id);
  checkIndex(c, index);
  c.items[index].data = data;
}

int64_t HeadlessForm::itemData(int id, int index) const {
  const Control& c = listOf(id);
  checkIndex(c, index);
  return c.items[index].data;
}

int HeadlessForm::findItem(int id, const std::string& text, bool caseSensitive) const {
  const Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no items");
  for (size_t i = 0; i < c.items.size(); ++i)
    if (caseSensitive ? c.items[i].text == text : equalIgnoringCase(c.items[i].text, text)) return static_cast<int>(i);
  return -1;
}

// A multi-select list box reports its first selected item from the per-item flags rather than sel.
int HeadlessForm::selection(int id) const {
  const Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no selection");
  if (c.decl.kind == ControlKind::ListBox && (c.decl.style & StyleMultiSelect)) {
    for (size_t i = 0; i < c.items.size(); ++i)
      if (c.items[i].selected) return static_cast<int>(i);
    return -1;
  }
  return c.sel;
}

// In a single-select list box only the index stays selected; a multi-select one adds it, and -1
// clears every flag. A combo shows the chosen item's text, or "" for -1. A tab control shows the
// chosen tab's page.
void HeadlessForm::setSelection(int id, int index) {
  Control& c = listOf(id);
  if (!hasItems(c.decl.kind)) throw UiError("control " + std::to_string(id) + " has no selection");
  if (index != -1) checkIndex(c, index);
  c.sel = index;
  if (c.decl.kind == ControlKind::ListBox) {
    bool multi = (c.decl.style & StyleMultiSelect) != 0;
    for (size_t i = 0; i < c.items.size(); ++i)
      if (static_cast<int>(i) == index)
        c.items[i].selected = true;
      else if (!multi || index == -1)
        c.items[i].selected = false;
  }
  if (c.decl.kind == ControlKind::ComboList || c.decl.kind == ControlKind::ComboEdit)
    c.text = index >= 0 ? c.items[index].text : "";
  if (c.decl.kind == ControlKind::TabControl) showPage(c);
}

// In a single-select list box, selecting picks the index, and deselecting clears the selection
// only when that index was selected. In a multi-select one only the flag changes, and sel follows
// the item last selected.
void HeadlessForm::setItemSelected(int id, int index, bool selected) {
  Control& c = ctlOf(id, {ControlKind::ListBox}, "a list box");
  c.settle();
  checkIndex(c, index);
  if (!(c.decl.style & StyleMultiSelect)) {
    setSelection(id, selected ? index : (c.sel == index ? -1 : c.sel));
    return;
  }
  c.items[index].selected = selected;
  if (selected) c.sel = index;
}

bool HeadlessForm::isItemSelected(int id, int index) const {
  const Control& c = ctlOf(id, {ControlKind::ListBox}, "a list box");
  c.settle();
  checkIndex(c, index);
  return c.items[index].selected;
}

std::vector<int> HeadlessForm::selectedItems(int id) const {
  const Control& c = ctlOf(id, {ControlKind::ListBox}, "a list box");
  c.settle();
  std::vector<int> out;
  for (size_t i = 0; i < c.items.size(); ++i)
    if (c.items[i].selected) out.push_back(static_cast<int>(i));
  return out;
}

// The extent is only stored, to be read back by horizontalExtent.
void HeadlessForm::setHorizontalExtent(int id, int pixels) {
  ctlOf(id, {ControlKind::ListBox}, "a list box").extent = pixels;
}

int HeadlessForm::horizontalExtent(int id) const { return ctlOf(id, {ControlKind::ListBox}, "a list box").extent; }

void HeadlessForm::setValue(int id, int value) {
  Control& c = ctlOf(id, {ControlKind::SpinEdit, ControlKind::Gauge}, "a spin edit or gauge");
  c.value = std::clamp(value, c.minValue, c.maxValue);
}

int HeadlessForm::value(int id) const {
  return ctlOf(id, {ControlKind::SpinEdit, ControlKind::Gauge}, "a spin edit or gauge").value;
}

// The current value is pulled into the new range: a value of 8 with the range set to 1..5 becomes
// 5.
void HeadlessForm::setRange(int id, int minValue, int maxValue) {
  Control& c = ctlOf(id, {ControlKind::SpinEdit, ControlKind::Gauge}, "a spin edit or gauge");
  if (maxValue < minValue) throw UiError("empty range");
  c.minValue = minValue;
  c.maxValue = maxValue;
  c.value = std::clamp(c.value, minValue, maxValue);
}

void HeadlessForm::setGaugeColours(int id, Colour bar, Colour background) {
  Control& c = ctlOf(id, {ControlKind::Gauge}, "a gauge");
  c.bar = bar;
  c.background = background;
}

// The page must be a child form created on this form; a null page gives a tab with no page. pages
// is padded to match items first, because tabs declared as items have no pages. The first tab
// added to an empty control is selected, and the new tab's index is returned.
int HeadlessForm::addTab(int id, const std::string& title, Form* page) {
  Control& c = ctlOf(id, {ControlKind::TabControl}, "a tab control");
  HeadlessForm* p = nullptr;
  if (page) {
    p = &headlessForm(*page);
    if (p->fParent != this) throw UiError("a tab page must be a child form of the tab control's form");
  }
  c.items.push_back({title});
  c.pages.resize(c.items.size() - 1);
  c.pages.push_back(p);
  if (c.sel < 0) c.sel = 0;
  showPage(c);
  return static_cast<int>(c.items.size()) - 1;
}

// Only the selected tab's page is shown and the others are hidden, by setting fShown directly,
// with no event.
void HeadlessForm::showPage(Control& tab) {
  for (size_t i = 0; i < tab.pages.size(); ++i)
    if (tab.pages[i]) tab.pages[i]->fShown = static_cast<int>(i) == tab.sel;
}

// The selection is clamped to the text and put in order, and the caret ends after the inserted
// text: "abcdef" with selection 4..1 replaced by "X" becomes "aXef" with the caret at 2.
void HeadlessForm::replaceTextSelection(int id, const std::string& text) {
  Control& c = ctlOf(id, {ControlKind::RichText, ControlKind::Edit}, "a text pane");
  size_t from = std::min<size_t>(c.selFrom, c.text.size()), to = std::min<size_t>(c.selTo, c.text.size());
  if (to < from) std::swap(from, to);
  c.text.replace(from, to - from, text);
  c.selFrom = c.selTo = static_cast<int>(from + text.size());
}

// Both ends are clamped to the text, and a negative end means the end of the text: (2, -1) on
// "hello" selects 2..5.
void HeadlessForm::setTextSelection(int id, int from, int to) {
  Control& c = ctlOf(id, {ControlKind::RichText, ControlKind::Edit, ControlKind::ComboEdit}, "a text pane or a combo edit");
  int n = static_cast<int>(c.text.size());
  c.selFrom = std::clamp(from, 0, n);
  c.selTo = to < 0 ? n : std::clamp(to, 0, n);
}

int HeadlessForm::caretPosition(int id) const {
  return ctlOf(id, {ControlKind::RichText, ControlKind::Edit}, "a text pane").selTo;
}

// The caret position is only recorded as scrolledTo.
void HeadlessForm::scrollCaretIntoView(int id) {
  Control& c = ctlOf(id, {ControlKind::RichText, ControlKind::Edit}, "a text pane");
  c.scrolledTo = c.selTo;
}

Grid& HeadlessForm::grid(int id) { return *ctlOf(id, {ControlKind::Grid}, "a grid").grid; }

// A user move of the focus raises LostFocus on the old control and then GotFocus on the new one.
// The form becomes the keyboard form even when the focus was already on id, in which case no event
// is raised.
void HeadlessForm::userFocus(int id) {
  fUi.fKeyboard = this;
  if (fFocus == id) return;
  if (const int old = fFocus; old != -1 && find(old)) {
    FormEvent lost{FormEventKind::LostFocus, old};
    raise(lost);
    // A handler that moves the focus as its control loses it has the last
    // word: the window system ends up where the handler put the focus.
    if (fFocus != old || fUi.fKeyboard != this) return;
  }
  fFocus = id;
  FormEvent got{FormEventKind::GotFocus, id};
  raise(got);
}

// This snapshot is the view of a control that the shared tab-stop and dialog-key logic works from.
ControlState HeadlessForm::state(int id) const {
  const Control& c = ctl(id);
  return {c.decl, c.enabled, c.visible, c.checked};
}

std::vector<int> HeadlessForm::tabStops() const {
  return tabStopsIn(fOrder, [this](int id) { return state(id); });
}

}  // namespace platform::ui::headless

namespace platform::ui::headless {

// Keys go to the shared runDialogKey with this form's order and focus. Its callbacks move the
// focus as the user would, with events, press a control by raising Clicked, and leave a tab page
// or panel at its ends through leavePage. Its result is returned as it stands.
bool HeadlessForm::dialogKey(int key, int modifiers) {
  return runDialogKey(
      key, modifiers, fOrder, fFocus, [this](int id) { return state(id); },
      [this](int id) { userFocus(id); },
      [this](int id) {
        FormEvent e{FormEventKind::Clicked, id};
        raise(e);
      },
      [this](bool backwards) { return leavePage(backwards); });
}

// As the wx back end's: the parent's stop past the page's tab control or
// panel, or (going back) that tab control's tabs.
bool HeadlessForm::leavePage(bool backwards) {
  // A top-level form has no page to leave, so the dialog-key logic handles the end of the tab
  // order itself.
  if (!fParent) return false;
  HeadlessForm& parent = *fParent;
  // Going back out of a tab page focuses its tab control, so the tabs come next.
  if (backwards && parent.kindOf(fHostId) == ControlKind::TabControl) {
    parent.userFocus(fHostId);
    return true;
  }
  const std::vector<int> stops = parent.tabStops();
  // Otherwise the parent's next stop past the host takes the focus. If there is none, the parent
  // leaves its own page, and at the top level the focus wraps to the parent's first or last stop.
  // This returns true even when the parent has no stop to take.
  if (const int next = stopPast(parent.fOrder, stops, fHostId, backwards); next != -1) parent.userFocus(next);
  else if (!parent.leavePage(backwards) && !stops.empty()) parent.userFocus(backwards ? stops.back() : stops.front());
  return true;
}

}  // namespace platform::ui::headless
