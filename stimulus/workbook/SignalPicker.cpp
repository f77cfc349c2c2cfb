/*
 * Runs the modal picker that moves signals between a sorted list of available names, refilled from
 * the simulator for the chosen filter, and an ordered list of chosen ones. Run loads the caller's
 * signals into the chosen list before FillAvailable, so names already chosen are left out of the
 * available side. The form's handler then routes clicks, double-clicks and filter changes to the
 * methods that move items. Each item's datum packs width and class into one number that travels
 * with the item between lists. Only Accept unpacks it, and only Accept writes back to the caller's
 * vector.
 */
#include "stimulus/workbook/SignalPicker.h"

#include <algorithm>

#include "platform/com/OleString.h"

namespace quillet {

using namespace platform::ui;

namespace {

// At most this many items move in one Add or Remove.
constexpr size_t kMaxMoved = 100;

// Packs width and class into one item datum, so the class must fit in the low two bits. Width 8
// and class 1 give 33, which Accept reads back as 33 & 3 = 1 and 33 / 4 = 8.
int64_t itemValue(uint32_t width, int signalClass) {
  return static_cast<int64_t>(width) * 4 + signalClass;
}

struct KindOfClass {
  StimNameKind kind;
  int signalClass;
};

// Each filter maps to simulator name kinds and the class their names get. FilterAllSignals and any
// unknown selection take all three pairs.
std::vector<KindOfClass> kindsOfFilter(int filter) {
  switch (filter) {
    case FilterSfrAndBitfield:
      return {{15, 0}, {11, 1}};
    case FilterPinOnly:
      return {{8, 2}};
    default:
      return {{15, 0}, {11, 1}, {8, 2}};
  }
}

// Cuts a name to the same limit that EnumerateStimNames applies in FillAvailable, so a chosen name
// and its fresh listing compare equal in findItem.
std::string bounded(const std::string& name) {
  return name.size() > kPickerNameLimit ? name.substr(0, kPickerNameLimit) : name;
}

}  // namespace

FormSpec SignalPickerSpec() {
  FormSpec decl{.title = "Add/Remove Pin/Registers", .width = 321, .height = 156,
                .style = FormCaption | FormSysMenu | FormCentred};
  decl.controls = {
      {.kind = ControlKind::StaticText, .text = "Available Signals", .rect = {7, 7, 120, 8}},
      {.id = IdAvailableList, .kind = ControlKind::ListBox, .rect = {7, 18, 120, 112},
       .style = StyleSorted | StyleMultiSelect | StyleVScroll | StyleBorder},
      {.id = IdFilterCombo, .kind = ControlKind::ComboList, .rect = {7, 135, 120, 60},
       .items = {"SFR and Bitfield", "Pin Only", "All Signals"}},
      {.id = IdAddButton, .kind = ControlKind::PushButton, .text = "&Add        =>",
       .rect = {133, 40, 56, 14}},
      {.id = IdRemoveButton, .kind = ControlKind::PushButton, .text = "&Remove <=",
       .rect = {133, 60, 56, 14}},
      {.kind = ControlKind::StaticText, .text = "Selected Signal(s)", .rect = {195, 7, 120, 8}},
      {.id = IdSelectedList, .kind = ControlKind::ListBox, .rect = {195, 18, 120, 94},
       .style = StyleMultiSelect | StyleVScroll | StyleBorder},
      {.id = IdMoveUpButton, .kind = ControlKind::PushButton, .text = "Move &Up",
       .rect = {195, 115, 58, 14}},
      {.id = IdMoveDownButton, .kind = ControlKind::PushButton, .text = "Move &Down",
       .rect = {257, 115, 58, 14}},
      {.id = IdPickerOk, .kind = ControlKind::PushButton, .text = "&OK", .rect = {133, 100, 56, 14},
       .style = StyleDefault},
      {.id = IdPickerCancel, .kind = ControlKind::PushButton, .text = "&Cancel",
       .rect = {133, 118, 56, 14}, .style = StyleCancel},
      {.id = IdPickerHelp, .kind = ControlKind::PushButton, .text = "&Help",
       .rect = {133, 136, 56, 14}},
  };
  return decl;
}

// fSignals is set only for the dialog's lifetime, and Accept writes through it before the form
// ends. Any end code but Ok, including the Close event, reports Cancel and leaves the vector as it
// was.
BoxAnswer SignalPicker::Run(std::vector<PickedSignal>& signals) {
  fSignals = &signals;
  fForm = fShell.ui().createForm(SignalPickerSpec(), fShell.window());
  Form& f = *fForm;
  f.setSelection(IdFilterCombo, FilterAllSignals);
  for (const PickedSignal& s : signals)
    f.addItem(IdSelectedList, bounded(s.name), itemValue(s.width, s.signalClass));
  // This comes after the chosen list is filled because FillAvailable skips names found there.
  FillAvailable();
  f.setHandler([this](FormEvent& e) { OnEvent(e); });
  const int code = f.runModal();
  fForm.reset();
  fSignals = nullptr;
  return code == static_cast<int>(BoxAnswer::Ok) ? BoxAnswer::Ok : BoxAnswer::Cancel;
}

void SignalPicker::OnEvent(FormEvent& e) {
  switch (e.kind) {
    case FormEventKind::Clicked:
      switch (e.id) {
        case IdAddButton: AddSelected(); break;
        case IdRemoveButton: RemoveSelected(); break;
        case IdMoveUpButton: Move(-1); break;
        case IdMoveDownButton: Move(+1); break;
        case IdPickerOk: Accept(); break;
        case IdPickerCancel: fForm->endModal(static_cast<int>(BoxAnswer::Cancel)); break;
        case IdPickerHelp: fShell.ShowHelpTopic(kPickerHelpContext); break;
        default: break;
      }
      break;
    case FormEventKind::DoubleClicked:
      if (e.id == IdAvailableList) AddSelected();
      if (e.id == IdSelectedList) RemoveSelected();
      break;
    case FormEventKind::SelectionEnded:
      if (e.id == IdFilterCombo) FillAvailable();
      break;
    case FormEventKind::Help:
      fShell.ShowHelpTopic(kPickerHelpContext);
      break;
    case FormEventKind::Close:
      // Cancelling the default close keeps the form alive until endModal ends it with Cancel.
      e.cancel = true;
      fForm->endModal(static_cast<int>(BoxAnswer::Cancel));
      break;
    default:
      break;
  }
}

void SignalPicker::FillAvailable() {
  Form& f = *fForm;
  f.clearItems(IdAvailableList);
  for (const KindOfClass& k : kindsOfFilter(f.selection(IdFilterCombo))) {
    std::vector<uint32_t> widths;
    const auto names = EnumerateStimNames(fStimCtrl, k.kind, &widths, kPickerNameLimit);
    for (size_t i = 0; i < names.size(); ++i) {
      const int64_t value = itemValue(widths[i], k.signalClass);
      // A chosen name is not listed again. Instead its datum takes the width just read, so a
      // changed width still reaches Accept.
      const int chosen = f.findItem(IdSelectedList, names[i], true);
      if (chosen >= 0)
        f.setItemData(IdSelectedList, chosen, value);
      else
        f.addItem(IdAvailableList, names[i], value);
    }
  }
  // Selecting the first entry lets Add work at once, without a click.
  if (f.itemCount(IdAvailableList) > 0) f.setItemSelected(IdAvailableList, 0, true);
}

void SignalPicker::AddSelected() {
  Form& f = *fForm;
  std::vector<int> picked = f.selectedItems(IdAvailableList);
  // Beyond kMaxMoved the remaining selected names stay in the available list.
  if (picked.size() > kMaxMoved) picked.resize(kMaxMoved);
  // The chosen list is unsorted, so added names append in the order they stood on the left.
  for (int index : picked)
    f.addItem(IdSelectedList, f.itemText(IdAvailableList, index), f.itemData(IdAvailableList, index));
  // The indices come in list order; removing from the back keeps the indices still to be removed
  // valid.
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) f.removeItem(IdAvailableList, *it);
  // The entry after the added ones is chosen next: Alt+A again adds it.
  const int count = f.itemCount(IdAvailableList);
  f.setSelection(IdAvailableList, -1);
  // For example, adding items 3 and 4 out of 10 leaves 8, and index 3, formerly item 5, is
  // selected. The index is clamped to the last entry when the added ones ended the list.
  if (!picked.empty() && count > 0) f.setItemSelected(IdAvailableList, std::min(picked.front(), count - 1), true);
}

void SignalPicker::RemoveSelected() {
  Form& f = *fForm;
  std::vector<int> picked = f.selectedItems(IdSelectedList);
  if (picked.size() > kMaxMoved) picked.resize(kMaxMoved);
  const int filter = f.selection(IdFilterCombo);
  struct Item {
    std::string name;
    int64_t value;
  };
  std::vector<Item> removed;
  // Texts and data are copied before any removal, since each removal shifts the indices.
  for (int index : picked)
    removed.push_back({f.itemText(IdSelectedList, index), f.itemData(IdSelectedList, index)});
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) f.removeItem(IdSelectedList, *it);
  for (const Item& item : removed) {
    // A removed name goes back only if the current filter would list it, which under All Signals
    // is always. Otherwise the simulator's field-type answer decides: success counts as a register
    // or field, failure as a pin. Without a simulator under a narrower filter nothing goes back,
    // and the name reappears when FillAvailable runs again.
    bool back = filter == FilterAllSignals;
    if (!back && fStimCtrl) {
      uint32_t type = 0, width = 0;
      const bool isSfr =
          SUCCEEDED(fStimCtrl->GetSFRFieldType(com::toUtf16(item.name).c_str(), &type, &width));
      back = (filter == FilterPinOnly && !isSfr) || (filter == FilterSfrAndBitfield && isSfr);
    }
    if (back) f.addItem(IdAvailableList, item.name, item.value);
  }
}

void SignalPicker::Move(int step) {
  Form& f = *fForm;
  const std::vector<int> picked = f.selectedItems(IdSelectedList);
  if (picked.empty()) return;
  // Only the first selected item moves, and only by one place; a move past either end does
  // nothing.
  const int from = picked.front();
  const int to = from + step;
  if (to < 0 || to >= f.itemCount(IdSelectedList)) return;
  const std::string text = f.itemText(IdSelectedList, from);
  const int64_t value = f.itemData(IdSelectedList, from);
  f.removeItem(IdSelectedList, from);
  // Removing and then inserting at `to` swaps the item with its neighbour and keeps its datum.
  f.insertItem(IdSelectedList, to, text, value);
  f.setItemSelected(IdSelectedList, to, true);
}

void SignalPicker::Accept() {
  Form& f = *fForm;
  std::vector<PickedSignal> chosen;
  // The order of the chosen list becomes the order of the returned signals.
  for (int i = 0; i < f.itemCount(IdSelectedList); ++i) {
    const int64_t value = f.itemData(IdSelectedList, i);
    chosen.push_back({f.itemText(IdSelectedList, i), static_cast<int>(value & 3),
                      static_cast<uint32_t>(value / 4)});
  }
  *fSignals = std::move(chosen);
  // The caller's vector is replaced before endModal, so Run sees the new signals when it returns
  // Ok.
  fForm->endModal(static_cast<int>(BoxAnswer::Ok));
}

}  // namespace quillet
