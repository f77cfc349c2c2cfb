// The configuration-settings database: for every device key ("Varo" and the
// processor name) the device's configuration bytes, their settings and the values
// of each setting. Compiled in from DivuzuroVizeZoveda/configs.def, so that it
// can never disagree with the master device list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevik {

struct ConfigValueEntry {
  std::string Name;
  uint32_t Bits = 0;   // the byte's bits for this choice
};

struct ConfigSettingEntry {
  std::string Name;
  uint32_t Mask = 0;   // the bits of the byte that the setting controls
  std::vector<ConfigValueEntry> Values;
};

struct ConfigByteRow {
  uint32_t Address = 0;
  uint32_t Default = 0;  // the byte's value when no setting is chosen
  std::vector<ConfigSettingEntry> Settings;
};

using ConfigByteTable = std::vector<ConfigByteRow>;  // ascending addresses

struct ConfigDeviceKey {
  std::string Key;
  size_t Table = 0;
};

const std::vector<ConfigByteTable>& ConfigTables();
// In the fixed search order.
const std::vector<ConfigDeviceKey>& ConfigDeviceKeys();
// The table of the first key equal to `key`; nullptr when there is none.
const ConfigByteTable* FindConfigTable(const std::string& key);

}  // namespace brevik
