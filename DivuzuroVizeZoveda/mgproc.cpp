// Device database over the rows of the master device list that carry a device number.
#include "DivuzuroVizeZoveda/mgproc.h"

#include <array>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "platform/Assert.h"
#include "platform/Text.h"

namespace {

// The initializer of kDevices below counts the master-list rows with a nonzero device number and
// throws if the count differs. That throw makes the constant evaluation fail, so a changed list
// stops the build instead of leaving a short table.
constexpr size_t kDeviceCount = 324;

struct Device {
  ProcId id;
  const char* name;
  uint16_t code;
  InstSet family;
  uint32_t programLocations;
  uint16_t pages;
  uint32_t dataLocations;
  uint16_t banks;
  int16_t sfrLimit;
  uint8_t extended;
};

// Columns that every row of a family shares.
struct Family {
  uint16_t romWidth;
  uint16_t ramWidth;
  uint32_t locationsPerPage;
  uint32_t locationsPerBank;
  uint32_t maxRomAddr;
  uint32_t maxRamAddr;
  uint32_t bankShift;
  uint32_t bankMask;
};

// In each of the four rows, bankShift is log2 of locationsPerBank and bankMask is locationsPerBank
// minus one. For example, Mid14 has 128 = 1 << 7 and 0x7F, so an address splits exactly into a
// bank number and an offset.
constexpr Family kMid14Family{14, 8, 2048, 128, 0x1FFF, 0x1FF, 7, 0x7F};
constexpr Family kHigh16Family{16, 8, 8192, 256, 0xFFFF, 0xFFF, 8, 0xFF};
constexpr Family kBase12Family{12, 8, 512, 32, 0x7FF, 0x7F, 5, 0x1F};
// Enh16 counts program memory in 8-bit bytes. Its one page of 2097152 locations equals maxRomAddr
// + 1, so the whole space is a single page.
constexpr Family kEnh16Family{8, 8, 2097152, 256, 0x1FFFFF, 0xFFF, 8, 0xFF};

// The EEPROM pseudo-devices (cores 5 and 6) are no database rows.
constexpr InstSet familyOfCore(uint8_t coreType) {
  // Only the Base12, Mid14 and the two High16 core types are named. Every other core type,
  // including any value not listed, maps to Enh16.
  switch (coreType) {
    case kCoreBase12: return Base12;
    case kCoreMid14: return Mid14;
    case kCoreHigh16A:
    case kCoreHigh16B: return High16;
    default: return Enh16;
  }
}

// The database rows, in the order of the master list.
constexpr std::array<Device, kDeviceCount> kDevices = [] {
  std::array<Device, kDeviceCount> out{};
  size_t n = 0;
  for (const DeviceListRow& r : kDeviceList) {
    // Assembler-only rows carry device number 0 and are dropped. The others keep their master-list
    // order.
    if (r.procId == 0) continue;
    out[n++] = Device{r.procId, r.name, r.processorCode, familyOfCore(r.coreType),
                      r.programLocations, r.pages, r.dataLocations, r.banks, r.sfrLimit,
                      r.extendedCapable};
  }
  if (n != kDeviceCount) throw "the master list must hold 324 database rows";
  return out;
}();

// Linear scan of the 324 rows that returns the first match, or nullptr for an unknown number.
const Device* findDevice(ProcId id) {
  for (const Device& d : kDevices)
    if (d.id == id) return &d;
  return nullptr;
}

// If two rows shared a processor code, the one earlier in the master list would be the one found.
const Device* findByCode(uint16_t code) {
  for (const Device& d : kDevices)
    if (d.code == code) return &d;
  return nullptr;
}

// Same default as familyOfCore, so any family other than the first three reads the Enh16 columns.
const Family& familyOf(const Device& d) {
  switch (d.family) {
    case Mid14: return kMid14Family;
    case High16: return kHigh16Family;
    case Base12: return kBase12Family;
    default: return kEnh16Family;
  }
}

}  // namespace

// A failure names the line of the lookup that got the unknown key.
#define DEVICE_OR_ASSERT(device, id)         \
  const Device* device = findDevice(id);     \
  if (device == nullptr) KV_ASSERT(0)

// One lookup per column; each asserts on the line of its own row below.
#define COLUMN_LOOKUP(type, function, column) \
  type function(ProcId id) {                  \
    DEVICE_OR_ASSERT(d, id);                  \
    return column;                            \
  }

// Per-family columns come from familyOf; the rest come straight from the row.
// supports_extended_mode widens the 0/1 byte to int32.
COLUMN_LOOKUP(InstSet, getInstSet, d->family)
COLUMN_LOOKUP(const char*, getDvsProcName, d->name)
COLUMN_LOOKUP(uint16_t, getDvsProcType, d->code)
COLUMN_LOOKUP(uint16_t, getRomWidth, familyOf(*d).romWidth)
COLUMN_LOOKUP(uint16_t, getRamWidth, familyOf(*d).ramWidth)
COLUMN_LOOKUP(uint16_t, getNumberOfPages, d->pages)
COLUMN_LOOKUP(uint32_t, getProgramLocations, d->programLocations)
COLUMN_LOOKUP(uint32_t, getLocationsPerPage, familyOf(*d).locationsPerPage)
COLUMN_LOOKUP(uint16_t, getNumberOfBanks, d->banks)
COLUMN_LOOKUP(uint32_t, getDataLocations, d->dataLocations)
COLUMN_LOOKUP(uint32_t, getLocationsPerBank, familyOf(*d).locationsPerBank)
COLUMN_LOOKUP(uint32_t, getMaxROMAddr, familyOf(*d).maxRomAddr)
COLUMN_LOOKUP(uint32_t, getMaxRAMAddr, familyOf(*d).maxRamAddr)
COLUMN_LOOKUP(int32_t, supports_extended_mode, d->extended)

ProcId convertDvsProcType(uint16_t processorCode) {
  const Device* d = findByCode(processorCode);
  if (d == nullptr) KV_ASSERT(0);
  return d->id;
}

int32_t isDvsProcTypeSupported(uint16_t processorCode) {
  // Uses the same scan as convertDvsProcType but turns a miss into 0 instead of an assertion.
  return findByCode(processorCode) != nullptr ? 1 : 0;
}

// Returns the first row in list order whose name matches; *id is written only on that match.
int32_t convertDvsProcName(const char* name, ProcId* id) {
  for (const Device& d : kDevices) {
    if (platform::equalIgnoringCase(name, d.name)) {
      *id = d.id;
      return 1;
    }
  }
  return 0;
}

uint16_t getDataBankNumber(ProcId id, uint32_t address) {
  DEVICE_OR_ASSERT(d, id);
  // Example: for Mid14, address 0x1A5 >> 7 gives bank 3 (and getDataBankOffset gives 0x25). The
  // shift does not check the result against the device's bank count.
  return static_cast<uint16_t>(address >> familyOf(*d).bankShift);
}

uint32_t getDataBankOffset(ProcId id, uint32_t address) {
  DEVICE_OR_ASSERT(d, id);
  return address & familyOf(*d).bankMask;
}

int32_t isGpr(ProcId id, uint32_t address) {
  DEVICE_OR_ASSERT(d, id);
  // For Enh16, every address counts as a general-purpose register whatever its sfrLimit.
  if (d->family == Enh16) return 1;
  uint32_t offset = address & familyOf(*d).bankMask;
  // The comparison is strict, so an offset equal to sfrLimit still counts as a special register.
  // For example, with mask 0x7F, address 0xA0 gives offset 0x20, which is general-purpose only if
  // sfrLimit is below 0x20.
  return offset > static_cast<uint32_t>(d->sfrLimit) ? 1 : 0;
}
