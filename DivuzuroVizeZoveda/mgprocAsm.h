// The assembler's processor table: every row of the master device list, in list
// order, with the columns the assembler selects a processor by. Header only: the
// assembler compiles the rows in and links nothing of the device database.
//
// 340 rows: the 324 database devices, 10 enhanced-core devices the assembler alone
// knows (not listed), the generic rows BASE12, MID14, HIGH16 and ENH16 (each with
// the processor code of one device of its family) and EEPROM8 and EEPROM16 (0x1FFF).
#pragma once

#include <array>
#include <cstdint>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/Text.h"

struct ProcessorEntry {
  char name[9];                   // upper case, at most 8 characters, NUL-terminated
  uint8_t listed;                 // 1: offered in the window's processor list
  uint32_t processorCode;         // 16-bit value
  uint8_t coreType;               // a CoreType, 1 to 7
  uint32_t highestProgramAddress;  // words for cores 1 to 4, bytes for core 7
  uint32_t bankRegisterLimit;
  uint8_t bankCount;
  uint32_t dataEepromLimit;
  uint8_t accessBankLimit;
  uint8_t extendedCapable;
  uint8_t configAddressOperand;
  uint8_t configOnly;
};

inline constexpr size_t kProcessorCount = kDeviceListSize;

inline constexpr std::array<ProcessorEntry, kProcessorCount> kProcessorTable = [] {
  std::array<ProcessorEntry, kProcessorCount> out{};
  for (size_t i = 0; i < kProcessorCount; ++i) {
    const DeviceListRow& r = kDeviceList[i];
    ProcessorEntry& e = out[i];
    for (size_t k = 0; k < 8 && r.name[k] != '\0'; ++k) {
      e.name[k] = platform::upperChar(r.name[k]);
    }
    e.listed = r.listed;
    e.processorCode = r.processorCode;
    e.coreType = r.coreType;
    e.highestProgramAddress = r.highestProgramAddress;
    e.bankRegisterLimit = r.bankRegisterLimit;
    e.bankCount = r.bankCount;
    e.dataEepromLimit = r.dataEepromLimit;
    e.accessBankLimit = r.accessBankLimit;
    e.extendedCapable = r.extendedCapable;
    e.configAddressOperand = r.configAddressOperand;
    e.configOnly = r.configOnly;
  }
  return out;
}();

static_assert(kProcessorCount == 340, "the assembler knows 340 processors");
