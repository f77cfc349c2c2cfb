// The device the host simulates: a row of the master device list, the
// properties the components ask for, and its signals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "stimulus/host/SignalTable.h"

struct DeviceListRow;

namespace stimhost {

// The properties of a device as a component is told them: what they are
// computed from, copied out of the model at one moment.
struct DeviceProperties {
  const DeviceListRow* row = nullptr;
  uint32_t lowestRegister = 0;   // of the signals table (0 without registers)
  uint32_t highestRegister = 0;
  // A property by its number; false for a number the host does not answer.
  bool get(uint32_t id, uint32_t& value) const;
};

class DeviceModel {
 public:
  // Looks the name up in the master device list, ignoring case; nullopt when
  // no row has that name. Its signals are the table made from the row, or
  // none when `madeSignals` is false (for a caller that loads a file instead).
  static std::optional<DeviceModel> byName(const std::string& name, bool madeSignals = true);

  const std::string& name() const { return cName; }
  const DeviceListRow& row() const { return *cRow; }
  DeviceProperties properties() const;
  bool property(uint32_t id, uint32_t& value) const { return properties().get(id, value); }

  SignalTable& signals() { return cSignals; }
  const SignalTable& signals() const { return cSignals; }

 private:
  std::string cName;
  const DeviceListRow* cRow = nullptr;
  SignalTable cSignals;
};

}  // namespace stimhost
