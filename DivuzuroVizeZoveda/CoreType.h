// The core types of the master device list, shared by every tool that compares them.
#pragma once

#include <cstdint>

enum CoreType : uint8_t {
  kCoreNone = 0,      // no processor selected
  kCoreBase12 = 1,    // the 12-bit core
  kCoreMid14 = 2,     // the 14-bit core
  kCoreHigh16A = 3,   // the older 16-bit core, first variant
  kCoreHigh16B = 4,   // the older 16-bit core, second variant (two bank registers)
  kCoreEeprom8 = 5,   // the 8-bit data-EEPROM pseudo-device
  kCoreEeprom16 = 6,  // the 16-bit data-EEPROM pseudo-device
  kCoreEnhanced = 7,  // the enhanced 16-bit core
};

// Either variant of the older 16-bit core.
constexpr bool IsOlder16Core(int core) { return core == kCoreHigh16A || core == kCoreHigh16B; }
