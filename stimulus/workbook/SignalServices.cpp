/*
 * Supplies the name lists and cell checks that the workbook pages use, asking the simulator
 * through COM interfaces. VisitStimNames walks one kind of signal in batches. EnumerateStimNames
 * copies those names out, and FillSlot joins them into a slot's bar-separated list when slot()
 * first reads it. fBuilt marks the filled slots until BuildStimNameLists or DeviceChanged clears
 * it. Slots 10 and 11 are not asked of the simulator; they are composed from register slots 2 and
 * 5 and the program variables that BuildSymbolLists collects from the host. While a SameSignals
 * object lives, GetSfrFieldType caches the pins and each name's field type.
 */
#include "stimulus/workbook/SignalServices.h"

#include <iterator>

#include "platform/com/OleString.h"
#include "platform/com/TaskMemory.h"
#include "stimulus/shared/TimeText.h"
#include "stimulus/workbook/SignalPicker.h"
#include "stimulus/workbook/SignalText.h"

namespace quillet {

using com::ComPtr;
using platform::ui::BoxIcon;

namespace {

// The simulator's name kinds of slots 0 to 9.
constexpr StimNameKind kSlotKinds[10] = {0, 2, 5, 1, 3, 6, 17, 13, 9, 4};
// kPinTestKind lists the pins for GetSfrFieldType's pin test; kClockPinKind feeds ClockPins.
constexpr StimNameKind kPinTestKind = 7;
constexpr StimNameKind kClockPinKind = 8;
// Stands between the register names and the variables in slots 10 and 11.
constexpr std::string_view kListSeparator = "---------";

// Matches only whole entries because the program lists start and end with a bar, so "|ab|" is not
// found in "|xab|".
bool inBarList(const std::string& list, const std::string& name) {
  return list.find("|" + name + "|") != std::string::npos;
}

// Whether `name` is one of the "|"-separated entries of `list` (none at either end).
bool isListEntry(std::string_view list, std::string_view name) {
  // Each occurrence is checked for a bar or a list end on both sides. For example, in "pa|pab" the
  // name "ab" occurs at 4 after a 'p' and is rejected, while "pa" at 0 ends at a bar and is
  // accepted.
  for (size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
    const size_t end = at + name.size();
    if ((at == 0 || list[at - 1] == '|') && (end == list.size() || list[end] == '|')) return true;
  }
  return false;
}

}  // namespace

namespace {

// Calls `visit` (signal, name) for each signal of one kind in the simulator's
// order, the name a view of the simulator's wide string. Fetched a batch at a
// time: a list holds hundreds of names, each asked for at start-up.
template <class Visit>
void VisitStimNames(IStimCtrl* stimCtrl, StimNameKind kind, Visit visit) {
  // No simulator, a failed request or no enumerator means nothing is visited.
  if (!stimCtrl) return;
  ComPtr<IEnumStimSignals> signals;
  if (FAILED(stimCtrl->GetStimNames(kind, signals.put())) || !signals) return;
  signals->Reset();
  constexpr ULONG kBatch = 64;
  IStimSignal* batch[kBatch] = {};
  bool ended = false;  // at a missing signal: those after it are only released
  for (bool more = true; more;) {
    ULONG fetched = 0;
    const HRESULT hr = signals->Next(kBatch, batch, &fetched);
    if (FAILED(hr)) break;
    // A short batch or S_FALSE means the enumerator is done; only a full batch with S_OK asks
    // again.
    more = hr == S_OK && fetched == kBatch;
    for (ULONG k = 0; k < fetched; ++k) {
      ComPtr<IStimSignal> signal;
      // Every fetched pointer is attached, so it is released at scope end even when it is skipped.
      signal.attach(batch[k]);
      // A null entry stops the walk: it and the rest of its batch are only released, and no
      // further batch is fetched.
      if (!signal) ended = true;
      if (ended) {
        more = false;
        continue;
      }
      LPOLESTR wide = nullptr;
      const bool named = SUCCEEDED(signal->Name(&wide));
      // A name that cannot be read is still visited, as an empty view, so callers keep one entry
      // per signal.
      visit(*signal.get(), named ? com::oleView(wide) : std::u16string_view());
      CoTaskMemFree(wide);
    }
  }
}

}  // namespace

std::vector<std::string> EnumerateStimNames(IStimCtrl* stimCtrl, StimNameKind kind,
                                            std::vector<uint32_t>* widths, size_t limit) {
  std::vector<std::string> names;
  VisitStimNames(stimCtrl, kind, [&](IStimSignal& signal, std::u16string_view wide) {
    std::string& name = names.emplace_back();
    com::appendUtf8(name, wide);
    // A name longer than the receiving buffer is cut, never copied past it.
    if (limit != 0 && name.size() > limit) name.resize(limit);
    // widths stays aligned with names, one entry each, with 0 when BitLen fails.
    if (widths) {
      uint32_t bits = 0;
      if (FAILED(signal.BitLen(&bits))) bits = 0;
      widths->push_back(bits);
    }
  });
  return names;
}

void SignalServices::BuildStimNameLists() {
  // Dropping the symbol flag keeps slots 10 and 11 empty until BuildSymbolLists runs again.
  fSymbolsBuilt = false;
  DeviceChanged();
}

void SignalServices::DeviceChanged() {
  fBuilt.fill(false);
  fClockPinsKnown = false;
  fPins.clear();
  fPinsKnown = false;
}

const StimNameSlot& SignalServices::slot(int index) const {
  const size_t i = static_cast<size_t>(index);
  // at throws for an index outside 0 to 11; a negative index becomes a huge size_t and throws too.
  if (!fBuilt.at(i)) FillSlot(i);
  return fNames[i];
}

void SignalServices::FillSlot(size_t index) const {
  StimNameSlot& s = fNames[index];
  s = {};
  // The flag is set first, so that the early return below still leaves the slot counted as built,
  // and empty, until BuildSymbolLists clears the flag.
  fBuilt[index] = true;
  if (index == kRegVarInjectionSlot || index == kRegVarTraceSlot) {
    if (!fSymbolsBuilt) return;
    const StimNameSlot& registers = slot(index == kRegVarInjectionSlot ? 2 : 5);
    const bool anyVariable = fVariables != "|";
    // For example, registers "A|B" and variables "|v|" give "|A|B|---------|v|"; fVariables
    // supplies the trailing bar.
    s.list.reserve(1 + registers.list.size() + (anyVariable ? 1 + kListSeparator.size() + fVariables.size() : 0));
    s.list.append(1, '|').append(registers.list);
    if (anyVariable) {
      s.list.append(1, '|').append(kListSeparator).append(fVariables);
      // first is set only when variables are present. Without them the slot holds just the
      // register list and an empty first.
      s.first = registers.first;
    }
    return;
  }
  // Each name goes straight into the slot's list; the first is copied from there.
  size_t firstEnd = std::string::npos;
  VisitStimNames(fShell.stimCtrl(), kSlotKinds[index], [&](IStimSignal&, std::u16string_view wide) {
    if (firstEnd != std::string::npos) s.list += '|';
    com::appendUtf8(s.list, wide);
    if (firstEnd == std::string::npos) firstEnd = s.list.size();
  });
  if (firstEnd != std::string::npos) s.first.assign(s.list, 0, firstEnd);
}

const std::vector<std::string>& SignalServices::ClockPins() const {
  if (!fClockPinsKnown) {
    fClockPins = EnumerateStimNames(fShell.stimCtrl(), kClockPinKind);
    fClockPinsKnown = true;
    // Callers holding a list built from these pins compare this count to see whether to refill it.
    ++fClockPinsMade;
  }
  return fClockPins;
}

bool SignalServices::BuildSymbolLists() {
  IUnknown* host = fShell.host();
  // Without a host, the lists keep their old contents and slots 10 and 11 keep their state.
  if (!host) return false;
  // Both lists start and end with a bar, as inBarList needs. If any query in the chain below
  // fails, they are still reset to "|" and the call reports true.
  std::string labels = "|", variables = "|";
  ComPtr<IToolWindowHost> toolHost;
  ComPtr<ISymbolTable> table;
  ComPtr<IEnumSymbols> symbols;
  if (SUCCEEDED(host->QueryInterface(IToolWindowHost::iid, toolHost.putVoid())) &&
      SUCCEEDED(toolHost->GetSymbolSource(table.put())) && table &&
      SUCCEEDED(table->EnumSymbols(0, 0, symbols.put())) && symbols) {
    for (;;) {
      ComPtr<ISymbolInfo> symbol;
      ULONG fetched = 0;
      // Symbols come one at a time; anything other than S_OK with one symbol ends the walk.
      if (symbols->Next(1, symbol.put(), &fetched) != S_OK || fetched == 0 || !symbol) break;
      uint8_t flags = 0;
      int32_t kind = 0;
      LPOLESTR wide = nullptr;
      symbol->GetFlags(&flags);
      symbol->GetKind(&kind);
      // A symbol whose name cannot be read is skipped, and a symbol matching neither test below is
      // dropped.
      if (FAILED(symbol->GetName(&wide))) continue;
      const std::string name = com::toUtf8(com::takeTaskString(wide));
      if ((flags & 0xE0) == 0x40 || (flags & 0x1F) == 0x16 || kind == 6 || kind == 7) {
        labels += name + "|";
      } else if (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 14) {
        variables += name + "|";
      }
    }
  }
  fLabels = std::move(labels);
  fVariables = std::move(variables);
  fSymbolsBuilt = true;
  // Slots 10 and 11 are rebuilt on their next read, so they pick up the new variables.
  fBuilt[kRegVarInjectionSlot] = fBuilt[kRegVarTraceSlot] = false;
  return true;
}

bool SignalServices::ValidateLabel(std::string& label) {
  // Works on a copy, so a rejected label leaves the caller's text as it was. The warning about the
  // cut still shows even when the label is then rejected.
  std::string cut = label;
  if (CutLabelAtBadCharacter(cut)) fShell.Message(kLabelCharacterWarning, BoxIcon::Warning);
  LabelVerdict verdict = LabelVerdict::Ok;
  BOOL reserved = 0;
  // A reserved word is reported without the shape check; a failed simulator call falls through to
  // the shape check.
  if (IStimCtrl* ctrl = fShell.stimCtrl();
      ctrl && SUCCEEDED(ctrl->IsSCLReservedWord(com::toUtf16(cut).c_str(), &reserved)) && reserved)
    verdict = LabelVerdict::Reserved;
  else
    verdict = CheckLabelShape(cut);
  if (verdict != LabelVerdict::Ok) {
    fShell.Message(LabelMessage(verdict), BoxIcon::Error);
    return false;
  }
  label = std::move(cut);
  return true;
}

bool SignalServices::IsLabelUsedElsewhere(const std::string& label, int askingPage) {
  return fShell.IsLabelUsedElsewhere(label, askingPage);
}

bool SignalServices::IsProgramLabel(const std::string& name) const { return inBarList(fLabels, name); }

bool SignalServices::IsProgramVariable(const std::string& name) const {
  return inBarList(fVariables, name);
}

bool SignalServices::IsStimName(const std::string& name, int index) const {
  // The range is checked here because slot() would throw on it.
  if (index < 0 || index >= kStimNameSlots) return false;
  return isListEntry(slot(index).list, name);
}

bool SignalServices::NormalizeTimeText(std::string& text) const {
  if (text.empty()) return false;
  // Parsed on a copy, so text changes only on success.
  std::string seconds = text;
  if (!ParseTimeText(seconds)) return false;
  FormatSeconds(seconds);
  text = std::move(seconds);
  return true;
}

bool SignalServices::IsDecimalText(std::string& text) { return quillet::IsDecimalText(text); }

void SignalServices::FormatHexDigits(std::string& text, int digits) {
  quillet::FormatHexDigits(text, digits);
}

bool SignalServices::NormalizeSfrValue(const std::string& name, std::string& value) {
  value = Trim(value);
  if (value.empty()) return false;
  // An x is written back as "X" yet still reports false.
  if (value == "x" || value == "X") {
    value = "X";
    return false;
  }
  uint32_t type = 0, width = 0;
  if (!GetSfrFieldType(name, type, width)) return false;
  return NormalizeKnownSfrValue(type, width, fBounds.registerValueKind, value);
}

void SignalServices::PinToPortRegister(std::string& name, std::string& value) {
  quillet::PinToPortRegister(name, value);
}

bool SignalServices::GetSfrFieldType(const std::string& name, uint32_t& type, uint32_t& width) {
  IStimCtrl* ctrl = fShell.stimCtrl();
  if (!ctrl) return false;
  // Under SameSignals the pins are listed once, and every answer is cached per name, a failure
  // included, so each name is asked of the simulator at most once.
  if (fSameSignals > 0) {
    if (!fPinsKnown) {
      // Kept until the device changes. Only the names asked for go into the
      // table of field types: a device of 100,000 pins would fill it with every
      // pin, and a table of that size costs more per name than a small one.
      // Sized for every pin before the first goes in: growing it as they come
      // walks the whole table again at each step.
      std::vector<std::string> pins = EnumerateStimNames(ctrl, kPinTestKind);
      fPins.clear();
      fPins.reserve(pins.size());
      fPins.insert(std::make_move_iterator(pins.begin()), std::make_move_iterator(pins.end()));
      fPinsKnown = true;
    }
    auto known = fFieldTypes.find(name);
    if (known == fFieldTypes.end()) {
      FieldType asked{false, 0, 0};
      // A pin's name wins over a register of the same name; a name with a "."
      // is a register's field, never a pin.
      if (name.find('.') == std::string::npos && fPins.count(name) != 0)
        asked = {true, 7, 1};
      else
        asked.known = SUCCEEDED(ctrl->GetSFRFieldType(com::toUtf16(name).c_str(), &asked.type, &asked.width));
      known = fFieldTypes.emplace(name, asked).first;
    }
    // The outputs are written only for a known type; otherwise the caller's values stay as they
    // were.
    if (known->second.known) {
      type = known->second.type;
      width = known->second.width;
    }
    return known->second.known;
  }
  // Without SameSignals, the pins are listed anew on each call.
  if (name.find('.') == std::string::npos) {
    for (const std::string& pin : EnumerateStimNames(ctrl, kPinTestKind)) {
      if (pin == name) {
        type = 7;
        width = 1;
        return true;
      }
    }
  }
  return SUCCEEDED(ctrl->GetSFRFieldType(com::toUtf16(name).c_str(), &type, &width));
}

SignalServices::SameSignals::SameSignals(SignalServices& services) : fServices(services) {
  ++fServices.fSameSignals;
}

SignalServices::SameSignals::~SameSignals() {
  // Nested holders share the count, and only the last to end clears the type cache. The pin set
  // stays until DeviceChanged.
  if (--fServices.fSameSignals > 0) return;
  fServices.fFieldTypes.clear();
}

bool SignalServices::SfrNameFromAddress(const std::string& hexAddress, std::string& name) {
  IStimCtrl* ctrl = fShell.stimCtrl();
  if (!ctrl) return false;
  LPOLESTR wide = nullptr;
  // The string is freed even on failure, in case the simulator returned one.
  if (FAILED(ctrl->GetSFRName(ReadHex(hexAddress), &wide))) {
    CoTaskMemFree(wide);
    return false;
  }
  name = com::toUtf8(com::takeTaskString(wide));
  return true;
}

void SignalServices::ClampDataAddress(std::string& text) const {
  // A program label passes as it is, untrimmed; anything else is trimmed and clamped to the data
  // range.
  if (IsProgramLabel(text)) return;
  text = Trim(text);
  ClampHexText(text, fBounds.dataLow, fBounds.dataHigh);
}

void SignalServices::ClampSfrAddress(std::string& text, int listSlot, int nameSlot) {
  // A name already in listSlot is kept, and text with no hex digit becomes the first name of
  // nameSlot. Otherwise the clamped address is looked up. A name found in nameSlot replaces it, a
  // name outside that slot gives the slot's first name instead, and no name leaves the clamped
  // address.
  if (IsStimName(text, listSlot)) return;
  const std::string& fallback = slot(nameSlot).first;
  bool anyDigit = false;
  ReadHex(Trim(text), &anyDigit);
  if (!anyDigit) {
    text = fallback;
    return;
  }
  std::string address = Trim(text);
  ClampHexText(address, fBounds.registerLow, fBounds.registerHigh);
  std::string name;
  if (!SfrNameFromAddress(address, name)) {
    text = address;
    return;
  }
  text = IsStimName(name, nameSlot) ? name : fallback;
}

bool SignalServices::GetProjectDirectory(std::string& directory) {
  IUnknown* host = fShell.host();
  if (!host) return false;
  ComPtr<IToolWindowHost> toolHost;
  ComPtr<IProjectInfo> project;
  if (FAILED(host->QueryInterface(IToolWindowHost::iid, toolHost.putVoid())) ||
      FAILED(toolHost->GetProject(project.put())) || !project || project->IsOpen() != S_OK)
    return false;
  LPOLESTR wide = nullptr;
  if (FAILED(project->GetDirectory(&wide))) {
    CoTaskMemFree(wide);
    return false;
  }
  directory = com::toUtf8(com::takeTaskString(wide));
  return true;
}

platform::ui::BoxAnswer SignalServices::ShowSignalPicker(std::vector<PickedSignal>& signals,
                                                         IStimCtrl* stimCtrl) {
  // The picker lives only for this call, which blocks until the dialog ends.
  SignalPicker picker(fShell, stimCtrl);
  return picker.Run(signals);
}

}  // namespace quillet
