#include "stimulus/host/DeviceModel.h"

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/Text.h"

namespace stimhost {

namespace {

// Family code as the instruction-set model numbers them: 1 Mid14, 2 High16,
// 3 Base12, 4 Enh16; 0 for the data EEPROMs.
uint32_t familyCode(const DeviceListRow& row) {
  switch (row.coreType) {
    case 1: return 3;
    case 2: return 1;
    case 3: case 4: return 2;
    case 7: return 4;
    default: return 0;
  }
}

// A row's name is `name`, ignoring case. Two letters that differ by more
// than their case bit differ, so most rows are passed over at their first
// differing letter, without measuring them or folding a letter.
bool rowNamed(const char* rowName, const std::string& name) {
  size_t i = 0;
  for (; i < name.size(); ++i)
    if (rowName[i] == '\0' || ((rowName[i] ^ name[i]) & ~0x20) != 0) return false;
  return rowName[i] == '\0' && platform::equalIgnoringCase(name, rowName);
}

}  // namespace

std::optional<DeviceModel> DeviceModel::byName(const std::string& name, bool madeSignals) {
  for (const auto& row : kDeviceList) {
    if (!rowNamed(row.name, name)) continue;
    DeviceModel model;
    model.cName = row.name;
    model.cRow = &row;
    if (madeSignals) model.cSignals = SignalTable::forDevice(row);
    return model;
  }
  return std::nullopt;
}

DeviceProperties DeviceModel::properties() const {
  return {cRow, cSignals.lowestRegister().value_or(0), cSignals.highestRegister().value_or(0)};
}

// Properties, from the device's row:
//   4, 5   data addresses: 0 up to the last data location over all banks (the
//          enhanced core: 0xFFF, where its registers lie)
//   6      program locations
//   67     the family code (1 Mid14, 2 High16, 3 Base12, 4 Enh16); the older
//          stimulus files cannot describe the enhanced core
//   91, 92 register addresses: the lowest and highest register of the signals
//          table in use (0 and 0 when it has none)
//   93     1: registers hold 8 bits on every family of the list
bool DeviceProperties::get(uint32_t id, uint32_t& value) const {
  const DeviceListRow& r = *row;
  switch (id) {
    case 4:
      value = 0;
      return true;
    case 5:
      // The enhanced core's access bank reaches the registers at the top of 4 K.
      value = r.coreType == 7 ? 0xFFF : (r.dataLocations == 0 ? 0 : r.dataLocations - 1);
      return true;
    case 6:
      value = r.programLocations;
      return true;
    case 67:
      value = familyCode(r);
      return true;
    case 91:
      value = lowestRegister;
      return true;
    case 92:
      value = highestRegister;
      return true;
    case 93:
      value = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace stimhost
