// The master device list (devices.def) as one constant table. The device database
// and the assembler's processor table are both built from these rows, so the tools
// can never disagree on a device.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DivuzuroVizeZoveda/CoreType.h"

// One row of devices.def, columns in file order.
struct DeviceListRow {
  // As the database holds it; the assembler upper-cases it. Held in the row
  // rather than pointed to: a table of pointers is relocated, page by page, at
  // every start of a position-independent program that holds it (stimhost).
  char name[12];
  int32_t procId;                 // 1 to 324, or 0 for a row the database does not hold
  uint16_t processorCode;
  uint8_t coreType;               // a CoreType
  uint32_t programLocations;
  uint16_t pages;
  uint32_t dataLocations;
  uint16_t banks;
  int16_t sfrLimit;               // highest special-register bank offset; -1 for none
  uint8_t listed;
  uint32_t highestProgramAddress;  // the assembler's columns from here on
  uint32_t bankRegisterLimit;
  uint8_t bankCount;
  uint32_t dataEepromLimit;
  uint8_t accessBankLimit;
  uint8_t extendedCapable;        // also the database's extended-mode column
  uint8_t configAddressOperand;
  uint8_t configOnly;
};

inline constexpr DeviceListRow kDeviceList[] = {
#define MGPROC_DEVICE(...) {__VA_ARGS__},
#include "DivuzuroVizeZoveda/devices.def"
#undef MGPROC_DEVICE
};

inline constexpr size_t kDeviceListSize = sizeof(kDeviceList) / sizeof(kDeviceList[0]);
