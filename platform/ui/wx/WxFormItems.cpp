// Items of lists, combo boxes, radio groups and tab controls; values of spin
// edits and gauges; text panes.
#include <wx/radiobox.h>

#include "platform/Text.h"
#include "platform/ui/wx/GtkCalls.h"
#include "platform/ui/wx/WxFormParts.h"

namespace platform::ui::wx {

wxItemContainer* WxForm::items(int id) const {
  const Control& c = ctl(id);
  // Only list boxes and both combo kinds have a native item container; every other kind gives
  // null, so callers that get null go on to test for radio groups and tab controls themselves.
  if (c.decl.kind == ControlKind::ListBox) return static_cast<wxListBox*>(c.w);
  if (c.decl.kind == ControlKind::ComboList || c.decl.kind == ControlKind::ComboEdit) return static_cast<ComboWindow*>(c.w);
  return nullptr;
}

void WxForm::checkIndex(int id, int index) const {
  // The count comes from itemCount, which throws for a control that has no items before the range
  // is checked at all.
  if (index < 0 || index >= itemCount(id))
    throw UiError("item " + std::to_string(index) + " of control " + std::to_string(id) + " out of range");
}

void WxForm::clearItems(int id) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (auto* it = items(id)) {
    it->Clear();
    // Combo boxes keep each item's data in c.data at the same index as the native item, so the two
    // are emptied together; a list box keeps its data in the native items and loses it here with
    // them.
    c.data.clear();
  } else if (c.decl.kind == ControlKind::TabControl) {
    // Emptying a tab control deletes all its pages.
    static_cast<wxNotebook*>(c.w)->DeleteAllPages();
  } else {
    throw UiError("control " + std::to_string(id) + " has no items to clear");
  }
}

int WxForm::addItem(int id, const std::string& s, int64_t data) {
  Control& c = ctl(id);
  // A tab control's new item is a blank page, and the data value is dropped.
  if (c.decl.kind == ControlKind::TabControl) return addTab(id, s, nullptr);
  if (c.decl.style & StyleSorted) {
    // The native control sorts; find where it put the item.
    ProgramCall call(*this);
    wxItemContainer* it = items(id);
    if (!it) throw UiError("control " + std::to_string(id) + " has no items");
    // Append returns the index where the sorted control placed the item, which need not be the
    // end; the data goes in at that same index so it stays beside its item.
    int index = it->Append(wxs(s));
    // Laying out is deferred and merged, so many additions in a row cause a single layout.
    if (c.decl.kind != ControlKind::ListBox) contentChanged();
    // List boxes carry the data as the item's client data, and combos keep it in c.data.
    if (c.decl.kind == ControlKind::ListBox)
      it->SetClientData(index, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
    else
      c.data.insert(c.data.begin() + index, data);
    return index;
  }
  // Unsorted controls append, by inserting at an index equal to the current count.
  return insertItem(id, itemCount(id), s, data);
}

int WxForm::insertItem(int id, int index, const std::string& s, int64_t data) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  wxItemContainer* it = items(id);
  if (!it) throw UiError("control " + std::to_string(id) + " takes no items from the program");
  // The index may equal the count, which means append: with 3 items, index 3 is allowed and 4 is
  // not.
  if (index < 0 || index > itemCount(id)) throw UiError("item index out of range");
  // A sorted control ignores the requested index and lets addItem find the position.
  if (c.decl.style & StyleSorted) return addItem(id, s, data);
  int at = index == itemCount(id) ? it->Append(wxs(s)) : it->Insert(wxs(s), static_cast<unsigned>(index));
  if (c.decl.kind != ControlKind::ListBox) contentChanged();  // a wider item widens a combo box
  if (c.decl.kind == ControlKind::ListBox)
    it->SetClientData(at, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
  else
    c.data.insert(c.data.begin() + at, data);
  return at;
}

void WxForm::removeItem(int id, int index) {
  ProgramCall call(*this);
  // checkIndex throws for controls without items; a radio group passes it and then throws at the
  // null container below.
  checkIndex(id, index);
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::TabControl) {
    // RemovePage takes the page out of the notebook without destroying its window.
    static_cast<wxNotebook*>(c.w)->RemovePage(static_cast<size_t>(index));
    return;
  }
  wxItemContainer* it = items(id);
  if (!it) throw UiError("control " + std::to_string(id) + " has no removable items");
  it->Delete(static_cast<unsigned>(index));
  // A list box's data left with its native item; only a combo's separate c.data needs the matching
  // entry erased.
  if (c.decl.kind != ControlKind::ListBox) c.data.erase(c.data.begin() + index);
}

int WxForm::itemCount(int id) const {
  const Control& c = ctl(id);
  if (auto* it = items(id)) return static_cast<int>(it->GetCount());
  // Radio groups and tab controls have items but no item container, so they are counted directly.
  if (c.decl.kind == ControlKind::RadioGroup) return static_cast<int>(static_cast<wxRadioBox*>(c.w)->GetCount());
  if (c.decl.kind == ControlKind::TabControl) return static_cast<int>(static_cast<wxNotebook*>(c.w)->GetPageCount());
  throw UiError("control " + std::to_string(id) + " has no items");
}

std::string WxForm::itemText(int id, int index) const {
  checkIndex(id, index);
  const Control& c = ctl(id);
  if (auto* it = items(id)) return str(it->GetString(static_cast<unsigned>(index)));
  if (c.decl.kind == ControlKind::RadioGroup) return str(static_cast<wxRadioBox*>(c.w)->GetString(index));
  // Only a tab control reaches this point, because checkIndex has already thrown for controls that
  // have no items.
  return str(static_cast<wxNotebook*>(c.w)->GetPageText(static_cast<size_t>(index)));
}

void WxForm::setItemData(int id, int index, int64_t data) {
  checkIndex(id, index);
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::ListBox)
    items(id)->SetClientData(index, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
  else if (index < static_cast<int>(c.data.size()))
    c.data[index] = data;
  else
    throw UiError("control " + std::to_string(id) + " keeps no item data");
}

int64_t WxForm::itemData(int id, int index) const {
  checkIndex(id, index);
  const Control& c = ctl(id);
  if (c.decl.kind == ControlKind::ListBox)
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(items(id)->GetClientData(index)));
  if (index < static_cast<int>(c.data.size())) return c.data[index];
  throw UiError("control " + std::to_string(id) + " keeps no item data");
}

int WxForm::findItem(int id, const std::string& s, bool caseSensitive) const {
  int n = itemCount(id);
  // The search is linear and returns the first matching index, or -1 when nothing matches.
  for (int i = 0; i < n; ++i) {
    std::string t = itemText(id, i);
    if (caseSensitive ? t == s : equalIgnoringCase(t, s)) return i;
  }
  return -1;
}

int WxForm::selection(int id) const {
  const Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::ListBox: {
      auto* b = static_cast<wxListBox*>(c.w);
      // A single-selection list returns the toolkit's own answer, which is -1 when nothing is
      // selected.
      if (!(c.decl.style & StyleMultiSelect)) return b->GetSelection();
      wxArrayInt sel;
      b->GetSelections(sel);
      // A multi-selection list returns its first selected index, or -1 when none is selected.
      return sel.empty() ? -1 : sel[0];
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEdit:
      return static_cast<ComboWindow*>(c.w)->GetSelection();
    case ControlKind::RadioGroup:
      return static_cast<wxRadioBox*>(c.w)->GetSelection();
    case ControlKind::TabControl:
      return static_cast<wxNotebook*>(c.w)->GetSelection();
    default:
      throw UiError("control " + std::to_string(id) + " has no selection");
  }
}

void WxForm::setSelection(int id, int index) {
  ProgramCall call(*this);
  // An index of -1 clears the selection and skips the range check.
  if (index != -1) checkIndex(id, index);
  Control& c = ctl(id);
  switch (c.decl.kind) {
    case ControlKind::ListBox: {
      auto* b = static_cast<wxListBox*>(c.w);
      // A multi-selection list clears all of its chosen items for -1; a single-selection list
      // passes -1 on to SetSelection.
      if (index == -1 && (c.decl.style & StyleMultiSelect))
        b->DeselectAll();
      else
        b->SetSelection(index);
      keyboardFollowsSelection(c);
      break;
    }
    case ControlKind::ComboList:
    case ControlKind::ComboEdit: {
      auto* b = static_cast<ComboWindow*>(c.w);
      b->SetSelection(index);
      // Clearing a combo's selection also empties its text; ChangeValue does this without sending
      // a text-changed event.
      if (index == -1) b->ChangeValue("");
      break;
    }
    case ControlKind::RadioGroup:
      // Radio groups and tab controls leave their selection as it is when given -1.
      if (index >= 0) static_cast<wxRadioBox*>(c.w)->SetSelection(index);
      break;
    case ControlKind::TabControl:
      // ChangeSelection switches the page without sending page-changing events.
      if (index >= 0) static_cast<wxNotebook*>(c.w)->ChangeSelection(static_cast<size_t>(index));
      break;
    default:
      throw UiError("control " + std::to_string(id) + " has no selection");
  }
}

void WxForm::setItemSelected(int id, int index, bool selected) {
  ProgramCall call(*this);
  checkIndex(id, index);
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  auto* b = static_cast<wxListBox*>(c.w);
  if (selected) {
    b->SetSelection(index);
    // The keyboard cursor moves only when exactly one item ends up selected.
    keyboardFollowsSelection(c);
  } else {
    b->Deselect(index);
  }
}

// A list box whose one selected entry the program chose moves its keyboard
// cursor there: Down goes on from the entry the person sees chosen.
void WxForm::keyboardFollowsSelection(Control& c) {
  auto* b = static_cast<wxListBox*>(c.w);
  wxArrayInt chosen;
  // With zero items selected, or several, the keyboard cursor stays where it was.
  if (b->GetSelections(chosen) == 1) gtk::listCursorTo(b, chosen[0]);
}

bool WxForm::isItemSelected(int id, int index) const {
  checkIndex(id, index);
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  return static_cast<wxListBox*>(c.w)->IsSelected(index);
}

std::vector<int> WxForm::selectedItems(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  wxArrayInt sel;
  static_cast<wxListBox*>(c.w)->GetSelections(sel);
  return std::vector<int>(sel.begin(), sel.end());
}

void WxForm::setHorizontalExtent(int id, int pixels) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  // The native list scrolls as wide as its widest item by itself; the extent is kept for the logic.
  c.extent = pixels;
}

int WxForm::horizontalExtent(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::ListBox) throw UiError("control " + std::to_string(id) + " is not a list box");
  return c.extent;
}

void WxForm::setValue(int id, int v) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::SpinEdit) {
    auto* s = static_cast<wxSpinCtrl*>(c.w);
    // The value is clamped to the spin control's own range, so 150 becomes 100 when the range is 0
    // to 100.
    s->SetValue(std::clamp(v, s->GetMin(), s->GetMax()));
  } else if (c.decl.kind == ControlKind::Gauge) {
    // A gauge keeps its real value and range in decl, and the native gauge shows the offset from
    // the minimum. With a range of 10 to 60, a value of 35 shows as 25 out of 50, and a value of
    // 70 is clamped to 60 and shows as 50.
    c.decl.value = std::clamp(v, c.decl.minValue, c.decl.maxValue);
    static_cast<PaintedGauge*>(c.w)->SetValue(c.decl.value - c.decl.minValue);
  } else {
    throw UiError("control " + std::to_string(id) + " is not a spin edit or gauge");
  }
}

int WxForm::value(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind == ControlKind::SpinEdit) return static_cast<wxSpinCtrl*>(c.w)->GetValue();
  if (c.decl.kind == ControlKind::Gauge) return c.decl.value;
  throw UiError("control " + std::to_string(id) + " is not a spin edit or gauge");
}

void WxForm::setRange(int id, int minValue, int maxValue) {
  // A range where the maximum equals the minimum is accepted; a gauge then gets a native range of
  // 0.
  if (maxValue < minValue) throw UiError("empty range");
  Control& c = ctl(id);
  if (c.decl.kind == ControlKind::SpinEdit) {
    static_cast<wxSpinCtrl*>(c.w)->SetRange(minValue, maxValue);
  } else if (c.decl.kind == ControlKind::Gauge) {
    c.decl.minValue = minValue;
    c.decl.maxValue = maxValue;
    static_cast<PaintedGauge*>(c.w)->SetRange(maxValue - minValue);
    // The stored value is applied again so that it is clamped into the new range and shown at its
    // new offset. For example, a value of 35 with a new range of 40 to 90 becomes 40 and shows as
    // 0.
    setValue(id, c.decl.value);
  } else {
    throw UiError("control " + std::to_string(id) + " is not a spin edit or gauge");
  }
}

void WxForm::setGaugeColours(int id, Colour bar, Colour background) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::Gauge) throw UiError("control " + std::to_string(id) + " is not a gauge");
  static_cast<PaintedGauge*>(c.w)->SetColours(wxc(bar), wxc(background));
}

int WxForm::addTab(int id, const std::string& title, Form* page) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::TabControl) throw UiError("control " + std::to_string(id) + " is not a tab control");
  auto* book = static_cast<wxNotebook*>(c.w);
  wxWindow* w = nullptr;
  if (page) {
    w = wxForm(*page).window();
    // A supplied page must already be a child window of this tab control; otherwise a blank panel
    // is created in it.
    if (w->GetParent() != book) throw UiError("a tab page must be a child form of this tab control");
  } else {
    w = new wxPanel(book);
  }
  // Only the first page added to the control is selected.
  book->AddPage(w, wxs(title), book->GetPageCount() == 0);
  // The layout runs at once here rather than being deferred.
  layOut();  // the tab control holds the new page and shows its tab
  // The new page is the last one, so its index is the count minus one.
  return static_cast<int>(book->GetPageCount()) - 1;
}

void WxForm::replaceTextSelection(int id, const std::string& s) {
  ProgramCall call(*this);
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  auto* t = static_cast<wxTextCtrl*>(c.w);
  long from = 0, to = 0;
  t->GetSelection(&from, &to);
  // When nothing is selected, from equals to, so the text is inserted at the caret.
  t->Replace(from, to, wxs(s));
}

void WxForm::setTextSelection(int id, int from, int to) {
  Control& c = ctl(id);
  wxTextEntry* t = nullptr;
  if (c.decl.kind == ControlKind::RichText || c.decl.kind == ControlKind::Edit)
    t = static_cast<wxTextCtrl*>(c.w);
  else if (c.decl.kind == ControlKind::ComboEdit)
    t = static_cast<ComboWindow*>(c.w);
  else
    throw UiError("control " + std::to_string(id) + " is not a text pane or a combo edit");
  long last = t->GetLastPosition();
  // Both ends are clamped to the range 0 to the end of the text, and a negative end means the end
  // of the text. With 10 characters, (3, -1) selects 3 to 10, and (12, 20) becomes (10, 10).
  long f = std::clamp<long>(from, 0, last), e = to < 0 ? last : std::clamp<long>(to, 0, last);
  // Equal ends place the caret there instead of making an empty selection.
  if (f == e)
    t->SetInsertionPoint(f);
  else
    t->SetSelection(f, e);
}

int WxForm::caretPosition(int id) const {
  const Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  return static_cast<int>(static_cast<wxTextCtrl*>(c.w)->GetInsertionPoint());
}

void WxForm::scrollCaretIntoView(int id) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::RichText && c.decl.kind != ControlKind::Edit)
    throw UiError("control " + std::to_string(id) + " is not a text pane");
  auto* t = static_cast<wxTextCtrl*>(c.w);
  t->ShowPosition(t->GetInsertionPoint());
}

Grid& WxForm::grid(int id) {
  Control& c = ctl(id);
  if (c.decl.kind != ControlKind::Grid) throw UiError("control " + std::to_string(id) + " is not a grid");
  // The reference is to the grid object this control holds.
  return *c.grid;
}

}  // namespace platform::ui::wx
