// The CONFIG directive: setting=value items compose the configuration bytes of the
// selected device from the settings database. Pass 1 applies every item, so each
// byte holds its final value before pass 2 emits it: in absolute mode all bytes at
// the first CONFIG of pass 2, in object mode each byte in a one-byte absolute
// section at the first directive that names one of its settings.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/CodWriter.h"
#include "assembler/Config.h"
#include "assembler/ConfigDatabase.h"
#include "assembler/Diagnostics.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/Emit.h"
#include "assembler/Lister.h"
#include "assembler/NewTypes.h"
#include "assembler/ObjFile.h"
#include "assembler/ToolBox.h"
#include "objfile/Coff.h"
#include "platform/Assert.h"
#include "platform/Path.h"

namespace brevik {

namespace {

// The number of configuration-byte slots. A byte's slot is its address minus ConfigBase, and
// BuildConfigSettingLists asserts that every row of the table falls within these 16 slots.
constexpr size_t kSlots = 16;

// One setting's current bits within its byte. Assigned marks the setting as already chosen in the
// current pass, so that choosing it a second time is refused.
struct ConfigSettingNode {
  std::string Name;  // "" for the bits that no setting controls
  uint32_t Bits = 0;
  bool Assigned = false;
};

// The per-run state of CONFIG, which ResetConfigSettings replaces wholesale. MarksToClear,
// BytesToEmit and OpenedToClear are one-shot latches: each fires once, at its first use in pass 2.
struct ConfigState {
  bool TableLookedUp = false;
  const ConfigByteTable* Table = nullptr;  // nullptr after the lookup: NoConfigTable
  uint32_t ConfigBase = 0;
  std::array<std::vector<ConfigSettingNode>, kSlots> SettingLists;
  // Per slot, whether object mode has already opened that byte's one-byte section in this pass.
  // The flags are cleared at the first CONFIG of pass 2 so that pass 2 opens the same sections
  // again.
  std::array<bool, kSlots> SectionOpened{};
  bool MarksToClear = true;     // at the first setting of pass 2
  bool BytesToEmit = true;      // absolute mode, at the first CONFIG of pass 2
  bool OpenedToClear = true;    // at the first CONFIG of pass 2
  // Nothing clears this before the next reset, so after any failed item an empty item is no longer
  // reported.
  bool ItemFailed = false;
  std::string ObjectBaseName;
};

ConfigState State;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

void ReportConfigError(const std::string& detail) { ReportError(176, detail); }

// Each row becomes one node per setting, holding the row default under that setting's mask, plus a
// trailing unnamed node for the default bits that no mask covers. Example: default 0xFF with masks
// 0x0F and 0x30 gives nodes 0x0F, 0x30 and 0xC0, and their OR rebuilds 0xFF.
void BuildConfigSettingLists() {
  for (auto& list : State.SettingLists) list.clear();
  for (const ConfigByteRow& row : *State.Table) {
    uint32_t slot = row.Address - State.ConfigBase;
    KV_ASSERT(slot < kSlots);
    uint32_t controlled = 0;
    auto& list = State.SettingLists[slot];
    for (const ConfigSettingEntry& s : row.Settings) {
      list.push_back({s.Name, row.Default & s.Mask, false});
      controlled |= s.Mask;
    }
    list.push_back({"", row.Default & ~controlled & 0xFF, false});
  }
}

// Returns -1 for a slot with no row, which lets callers skip addresses the device lacks. Otherwise
// the byte is the OR of its nodes.
int32_t ConfigByteValue(size_t slot) {
  const auto& list = State.SettingLists[slot];
  if (list.empty()) return -1;
  uint32_t value = 0;
  for (const ConfigSettingNode& node : list) value |= node.Bits;
  return int32_t(value);
}

bool ApplyConfigSetting(const std::string& itemText, uint32_t& address) {
  // Pass 1's marks would make every pass-2 item look like a second definition, so they are cleared
  // once here. The bits stay as pass 1 left them.
  if (!Run.InPassOne && State.MarksToClear) {
    State.MarksToClear = false;
    for (auto& list : State.SettingLists)
      for (ConfigSettingNode& node : list) node.Assigned = false;
  }
  std::string item = platform::upperCase(itemText);
  size_t equals = item.find('=');
  std::string name = item.substr(0, equals);
  if (name.empty()) {
    ReportError(128, "configuration byte setting is missing");
    return false;
  }
  std::string value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
  // The error does not stop the item: the empty value still goes through the value lookup below.
  if (equals != std::string::npos && value.empty())
    ReportError(128, "value for configuration byte setting " + Quoted(name));
  // The first setting whose name matches decides. Its row's address is handed back, and the caller
  // moves the location counter there and, in object mode, opens the byte's section.
  for (const ConfigByteRow& row : *State.Table) {
    for (const ConfigSettingEntry& setting : row.Settings) {
      if (setting.Name != name) continue;
      address = row.Address;
      const ConfigValueEntry* choice = nullptr;
      for (const ConfigValueEntry& v : setting.Values)
        if (v.Name == value) choice = &v;
      if (!choice) {
        ReportConfigError("value " + Quoted(value) + " not valid for setting " + Quoted(name));
        return false;
      }
      // The choice's bits are masked so that a value cannot alter bits that belong to other
      // settings. Example: mask 0x30 and value bits 0xF0 leave 0x30 in the node.
      for (ConfigSettingNode& node : State.SettingLists[address - State.ConfigBase]) {
        if (node.Name != name) continue;
        if (node.Assigned) {
          ReportConfigError("multiple definitions found for setting " + Quoted(name));
          return false;
        }
        node.Bits = choice->Bits & setting.Mask;
        node.Assigned = true;
      }
      return true;
    }
  }
  ReportConfigError("setting " + Quoted(name) + " not found for the processor " +
                    Run.Processor.ProcessorName);
  return false;
}

// Stores one configuration byte at LocationCounter with the stores' limits relaxed.
void EmitConfigurationByte(int32_t value) {
  SetConfigStoreActive(true);
  EmitListedByte(uint8_t(value));
  SetConfigStoreActive(false);
}

// Opens each slot's section once per pass. The location counter is set to the statement's location
// before CloseSection, so the section being closed ends where the statement began. Pass 1 only
// opens and closes the section; pass 2 writes the value that pass 1 completed. The name is the
// address text from Hex8 without its first two characters, followed by the object base name.
void OpenConfigByteSection(uint32_t address, uint32_t statementLocation) {
  size_t slot = address - State.ConfigBase;
  if (State.SectionOpened[slot]) return;
  Pass.LocationCounter = statementLocation;
  CloseSection();
  Pass.LocationCounter = address;
  std::string name = ".config_" + Hex8(address).substr(2) + "_" + State.ObjectBaseName;
  OpenSection(name, address, STYP_ABS | STYP_ROMDATA, false);
  if (!Run.InPassOne) EmitConfigurationByte(ConfigByteValue(slot));
  CloseSection();
  CurrentSection.Flags = 0;
  State.SectionOpened[slot] = true;
}

// The table is looked up only in pass 1 and kept for pass 2. A missing or empty table leaves Table
// null, which DirConfig reports at every directive. ConfigBase is taken from the first row because
// the rows ascend by address.
void LookUpConfigTable() {
  State.TableLookedUp = true;
  State.Table = FindConfigTable("Varo" + platform::upperCase(Run.Processor.ProcessorName));
  if (!State.Table || State.Table->empty()) {
    State.Table = nullptr;
    return;
  }
  State.ConfigBase = State.Table->front().Address;
  BuildConfigSettingLists();
  if (Options.ObjectMode)
    State.ObjectBaseName = platform::upperCase(platform::fileNameOf(Options.ObjectFileName).substr(0, kMaxName));
}

// Absolute mode: every configuration byte of the device, with its final value.
void EmitAllConfigBytes() {
  bool first = true;
  for (size_t slot = 0; slot < kSlots; ++slot) {
    int32_t value = ConfigByteValue(slot);
    if (value < 0) continue;
    Pass.LocationCounter = State.ConfigBase + uint32_t(slot);
    // The location is listed only once, for the first byte the device has.
    if (first) ListLocation();
    first = false;
    EmitConfigurationByte(value);
  }
}

// Takes the items in order; false when one failed or was malformed.
void ApplyItems(const std::string& operands, uint32_t statementLocation) {
  // Splitting on commas keeps the text after the last comma, so "A=1," ends with an empty item.
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = operands.find(',', start)) != std::string::npos; start = comma + 1)
    items.push_back(operands.substr(start, comma - start));
  items.push_back(operands.substr(start));
  for (size_t i = 0; i < items.size(); ++i) {
    std::string item = TrimBlanks(items[i]);
    if (item.empty()) {
      // An empty item stops the rest of the list. It is reported only when the list has more than
      // one item, so a CONFIG with no operands does nothing at all.
      if (items.size() > 1 && !State.ItemFailed)
        ReportConfigError("missing setting=value pair in parameter list");
      return;
    }
    if (item.find('=') == std::string::npos) {
      ReportConfigError("missing " + Quoted("=") + " in parameter " + Quoted(item));
      return;
    }
    // Blanks and tabs are removed from inside the item, so "FOSC = HS" and "FOSC=HS" match alike.
    std::string packed;
    for (char c : item)
      if (c != ' ' && c != '\t') packed += c;
    uint32_t address = 0;
    if (!ApplyConfigSetting(packed, address)) {
      State.ItemFailed = true;
      return;
    }
    Pass.LocationCounter = address;
    if (Options.ObjectMode) OpenConfigByteSection(address, statementLocation);
  }
}

}  // namespace

void ResetConfigSettings() { State = ConfigState(); }

void DirConfig(const std::string&, const std::string& operands) {
  if (Run.Processor.GenericEnhanced)
    return ReportConfigError("directives must be used for a specific device");
  // Pass 2 sets this flag while DirConfigWord checks it, so __CONFIG and CONFIG in one source
  // raise error 177 in pass 2.
  if (!Run.InPassOne) NewConfigUsed = true;
  if (OldConfigUsed) return ReportError(177);
  // A CONFIG without a processor would otherwise vanish without a word.
  if (Run.CoreType == kCoreNone) return ReportError(131);
  if (Run.InPassOne && !State.TableLookedUp) LookUpConfigTable();
  if (!Run.InPassOne && State.OpenedToClear) {
    State.OpenedToClear = false;
    State.SectionOpened.fill(false);
  }
  if (!State.Table)
    return ReportConfigError("processor " + Quoted(Run.Processor.ProcessorName) +
                             " is invalid for CONFIG directive");
  uint32_t statementLocation = Pass.LocationCounter;
  ApplyItems(operands, statementLocation);
  // In absolute mode every byte is emitted at the first CONFIG of pass 2, using values that pass 1
  // has already completed. Later CONFIG directives in pass 2 only re-check their items.
  if (!Options.ObjectMode && !Run.InPassOne && State.BytesToEmit) {
    State.BytesToEmit = false;
    EmitAllConfigBytes();
  }
  // Restored because ApplyItems and the emitting steps move the location counter to configuration
  // addresses.
  Pass.LocationCounter = statementLocation;
}

}  // namespace brevik
