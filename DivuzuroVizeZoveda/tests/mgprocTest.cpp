/*
 * Tests the device database lookups across device numbers 1 to 324, which the code-scan test
 * confirms is every supported device. The checks cover family assignment against the master list
 * rows, round trips of device codes and names, per-family memory geometry, the split of data
 * addresses into bank and offset, and the register classification. Unknown keys are checked twice:
 * in-process death tests see the assertion, and separate runs of the probe program read the
 * assertion's line number from standard error.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "DivuzuroVizeZoveda/mgproc.h"
#include "DivuzuroVizeZoveda/mgprocList.h"
#include "DivuzuroVizeZoveda/tests/mgprocLookups.h"
#include "platform/Text.h"
#include "tests/support/TestKit.h"

namespace {

// The first database device of a family whose special-register limit is `sfr`.
ProcId deviceWith(InstSet family, int sfr) {
  // Devices are scanned in number order, so the lowest-numbered device that matches wins.
  for (ProcId id = 1; id <= 324; ++id) {
    if (getInstSet(id) != family) continue;
    for (const DeviceListRow& r : kDeviceList)
      if (r.procId == id && r.sfrLimit == sfr) return id;
  }
  // When no device matches, the failure is recorded and device 1 is returned, so the calling test
  // keeps running.
  ADD_FAILURE() << "no device of family " << family << " with limit " << sfr;
  return 1;
}

// Enh16 rows are picked by a limit of -1; every other family is picked by a limit of 31.
ProcId firstOf(InstSet family) { return deviceWith(family, family == Enh16 ? -1 : 31); }

// Supplies the upper- and lower-case spellings for the check that name lookup ignores case.
std::string folded(const char* name, bool toUpper) {
  return toUpper ? platform::upperCase(name) : platform::lowerCase(name);
}

TEST(DeviceFamily, RunBoundaries) {
  // The devices on each side of a change of family, so a boundary that moves by one device fails
  // here.
  const std::map<ProcId, int32_t> edges = {
      {1, Mid14},    {2, Base12},   {13, Base12},  {14, Mid14},   {175, Base12},
      {176, Mid14},  {177, Mid14},  {178, High16}, {188, High16}, {189, Enh16},
      {319, Enh16},  {320, Base12}, {321, Base12}, {322, Mid14},  {324, Mid14}};
  for (const auto& [id, family] : edges) EXPECT_EQ(getInstSet(id), family) << "device " << id;

  // Tallies the devices of each family; the expected totals 132 + 11 + 50 + 131 add up to all 324
  // devices.
  std::map<int32_t, int> counts;
  for (ProcId id = 1; id <= 324; ++id) {
    ++counts[getInstSet(id)];
    // The family follows the core type of the device's row in the master list.
    const DeviceListRow* row = nullptr;
    // If more than one row carried the same device number, the last one would be the row checked.
    for (const DeviceListRow& r : kDeviceList)
      if (r.procId == id) row = &r;
    ASSERT_NE(row, nullptr) << "device " << id;
    InstSet expected = row->coreType == kCoreBase12 ? Base12
                       : row->coreType == kCoreMid14 ? Mid14
                       : IsOlder16Core(row->coreType) ? High16
                                                      : Enh16;
    EXPECT_EQ(getInstSet(id), expected) << "device " << id;
  }
  EXPECT_EQ(counts, (std::map<int32_t, int>{{Mid14, 132}, {High16, 11}, {Base12, 50}, {Enh16, 131}}));
}

TEST(DeviceIdentity, EveryDeviceRoundTripsThroughCodeAndName) {
  for (ProcId id = 1; id <= 324; ++id) {
    EXPECT_EQ(convertDvsProcType(getDvsProcType(id)), id);
    const char* name = getDvsProcName(id);
    // Compares pointers, not text, so the name must be the same stored string on every call.
    EXPECT_EQ(getDvsProcName(id), name);  // the same static text each time
    EXPECT_LE(std::strlen(name), 8u);
    for (const std::string& spelling : {std::string(name), folded(name, true), folded(name, false)}) {
      // The sentinel -7 exposes a lookup that reports success without writing the out value.
      ProcId found = -7;
      EXPECT_EQ(convertDvsProcName(spelling.c_str(), &found), 1) << spelling;
      EXPECT_EQ(found, id) << spelling;
    }
  }
}

TEST(DeviceIdentity, ExactlyTheDatabaseCodesAreSupported) {
  int supported = 0;
  // The loop variable is 32 bits wide; a 16-bit counter would wrap after 0xFFFF and the loop would
  // never end.
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    uint16_t c = static_cast<uint16_t>(code);
    if (!isDvsProcTypeSupported(c)) continue;
    ++supported;
    ProcId id = convertDvsProcType(c);
    EXPECT_GE(id, 1);
    EXPECT_LE(id, 324);
    EXPECT_EQ(getDvsProcType(id), c);
  }
  EXPECT_EQ(supported, 324);
  EXPECT_EQ(isDvsProcTypeSupported(0x0000), 0);
  EXPECT_EQ(isDvsProcTypeSupported(0xFFFF), 0);
  EXPECT_EQ(isDvsProcTypeSupported(0x1FFF), 0);  // the EEPROM pseudo-devices
  EXPECT_EQ(isDvsProcTypeSupported(0x0500), 1);
  // ASSERT rather than EXPECT, because converting an unsupported code aborts (see
  // UnsupportedCodesAbort).
  ASSERT_EQ(isDvsProcTypeSupported(0xF946), 1);
  EXPECT_EQ(getDvsProcType(convertDvsProcType(0xF946)), 0xF946);
}

TEST(DeviceIdentity, NamesThatMatchNoRowLeaveTheOutValue) {
  std::string name = getDvsProcName(200);
  const std::string misses[] = {"", name + " ", " " + name, name.substr(0, name.size() - 1),
                                name + "0", "KB12", "Base12", "EEPROM8"};
  for (const std::string& miss : misses) {
    // A name that misses must return 0 and leave the sentinel 777 unchanged.
    ProcId id = 777;
    EXPECT_EQ(convertDvsProcName(miss.c_str(), &id), 0) << '"' << miss << '"';
    EXPECT_EQ(id, 777);
  }
}

TEST(DeviceGeometry, FamilyColumns) {
  struct Want {
    uint16_t rom, ram;
    uint32_t perPage, perBank, maxRom, maxRam;
  };
  const std::map<int32_t, Want> want = {{Base12, {12, 8, 512, 32, 0x7FF, 0x7F}},
                                        {Mid14, {14, 8, 2048, 128, 0x1FFF, 0x1FF}},
                                        {High16, {16, 8, 8192, 256, 0xFFFF, 0xFFF}},
                                        {Enh16, {8, 8, 2097152, 256, 0x1FFFFF, 0xFFF}}};
  int aboveSixteenBits = 0;
  for (ProcId id = 1; id <= 324; ++id) {
    const Want& w = want.at(getInstSet(id));
    EXPECT_EQ(getRomWidth(id), w.rom);
    EXPECT_EQ(getRamWidth(id), w.ram);
    EXPECT_EQ(getLocationsPerPage(id), w.perPage);
    EXPECT_EQ(getLocationsPerBank(id), w.perBank);
    EXPECT_EQ(getMaxROMAddr(id), w.maxRom);
    EXPECT_EQ(getMaxRAMAddr(id), w.maxRam);
    // Only the Enh16 maximum exceeds 0xFFFF, so this count must equal the 131 Enh16 devices
    // counted in RunBoundaries.
    if (getMaxROMAddr(id) > 0xFFFF) ++aboveSixteenBits;
    EXPECT_LE(getMaxRAMAddr(id), 0xFFFFu);
  }
  EXPECT_EQ(aboveSixteenBits, 131);
}

TEST(DeviceGeometry, PagesAndBanksCoverTheMemory) {
  int extended = 0, withoutProgram = 0;
  for (ProcId id = 1; id <= 324; ++id) {
    uint32_t perPage = getLocationsPerPage(id), perBank = getLocationsPerBank(id);
    // Ceiling division: for example, 1000 locations at 512 per page give (1000 + 511) / 512 = 2
    // pages.
    EXPECT_EQ(getNumberOfPages(id), (getProgramLocations(id) + perPage - 1) / perPage);
    EXPECT_EQ(getNumberOfBanks(id), (getDataLocations(id) + perBank - 1) / perBank);
    // Exactly two devices have no program memory; both are Enh16 and have zero pages.
    if (getProgramLocations(id) == 0) {
      ++withoutProgram;
      EXPECT_EQ(getInstSet(id), Enh16);
      EXPECT_EQ(getNumberOfPages(id), 0);
      EXPECT_EQ(perPage, 2097152u);
    }
    if (supports_extended_mode(id)) {
      ++extended;
      EXPECT_EQ(getInstSet(id), Enh16);
    }
  }
  EXPECT_EQ(withoutProgram, 2);
  EXPECT_EQ(extended, 85);
}

TEST(DataBanks, AddressSplitAndRegisterRule) {
  struct Case {
    ProcId id;
    uint32_t address;
    uint16_t bank;
    uint32_t offset;
    int32_t gpr;
  };
  const ProcId mid31 = deviceWith(Mid14, 31), mid63 = deviceWith(Mid14, 63);
  const ProcId high = deviceWith(High16, 31), enh = firstOf(Enh16);
  const ProcId base6 = deviceWith(Base12, 6), base7 = deviceWith(Base12, 7);
  // The bank is the address divided by the locations per bank, kept to 16 bits, and the offset is
  // the remainder. For mid31, 0x1A5 / 128 gives bank 3, offset 0x25; 0x25 is above limit 31, so it
  // is general, but under limit 63 it is special. 0x12345678 >> 7 is 0x2468AC, which keeps 0x68AC.
  const Case cases[] = {
      {mid31, 0x1A5, 3, 0x25, 1},           {mid63, 0x1A5, 3, 0x25, 0},
      {high, 0x31F, 3, 0x1F, 0},            {high, 0x320, 3, 0x20, 1},
      {base6, 0x47, 2, 7, 1},               {base7, 0x47, 2, 7, 0},
      {enh, 0xF80, 15, 0x80, 1},            {enh, 0x000, 0, 0x00, 1},
      {enh, 0x0FF, 0, 0xFF, 1},             {mid31, 0x12345678, 0x68AC, 0x78, 1},
      {high, 0x12345678, 0x3456, 0x78, 1},  {enh, 0x12345678, 0x3456, 0x78, 1},
      {base6, 0x12345678, 0xA2B3, 0x18, 1}, {mid31, 0xFFFFFFFF, 0xFFFF, 0x7F, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "device " << c.id << " address " << std::hex << c.address);
    EXPECT_EQ(getDataBankNumber(c.id, c.address), c.bank);
    EXPECT_EQ(getDataBankOffset(c.id, c.address), c.offset);
    EXPECT_EQ(isGpr(c.id, c.address), c.gpr);
  }
}

TEST(DataBanks, FirstOffsetIsSpecialAndLastIsGeneralOnEveryRow) {
  for (ProcId id = 1; id <= 324; ++id) {
    // The mask works only because every per-bank count in the family table is a power of two.
    uint32_t mask = getLocationsPerBank(id) - 1;
    for (uint32_t bank = 0; bank < 4; ++bank) {
      uint32_t base = bank * getLocationsPerBank(id);
      // Offset 0 of every bank is special except on Enh16, and the last offset is always general.
      EXPECT_EQ(isGpr(id, base), getInstSet(id) == Enh16 ? 1 : 0) << id;
      EXPECT_EQ(isGpr(id, base + mask), 1) << id;
      EXPECT_EQ(getDataBankNumber(id, base + mask), bank);
    }
  }
}

// A regular expression: the dots are escaped, and any line number is accepted.
const char kAssertion[] =
    "Assertion failed: 0, file \\.\\./DivuzuroVizeZoveda/mgproc\\.cpp, line [0-9]+";

TEST(DeviceKeysDeathTest, UnknownDeviceNumbersAbort) {
  for (const auto& [name, lookup] : keyedLookups()) {
    // The numbers just below, just above and far below the valid range 1 to 324.
    for (ProcId id : {0, 325, -1}) {
      SCOPED_TRACE(name + " " + std::to_string(id));
      EXPECT_DEATH(lookup(id), kAssertion);
    }
  }
}

TEST(DeviceKeysDeathTest, UnsupportedCodesAbort) {
  for (uint16_t code : {0x0000, 0xFFFF, 0x1FFF, 0x04FF}) {
    SCOPED_TRACE(code);
    EXPECT_DEATH(convertDvsProcType(code), kAssertion);
  }
}

TEST(DeviceKeys, EachLookupAssertsOnItsOwnLine) {
  testkit::TempDir dir;
  std::set<std::string> lines;
  for (const auto& [name, lookup] : keyedLookups()) {
    // Device 0 aborts before the probe prints anything, hence the empty stdout and the exit status
    // 128 + SIGABRT.
    testkit::RunResult r = testkit::run(testkit::testProgramPath("mgproc_probe"), {name, "0"}, dir.path());
    EXPECT_EQ(r.status, 128 + SIGABRT) << name;
    EXPECT_EQ(r.out, "") << name;
    const std::string prefix = "Assertion failed: 0, file ../DivuzuroVizeZoveda/mgproc.cpp, line ";
    ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << name << ": " << r.err;
    lines.insert(r.err.substr(prefix.size()));
  }
  // Each lookup contributes one line number, so the set is as large as the lookup list only if
  // every assertion sits on a distinct line.
  EXPECT_EQ(lines.size(), keyedLookups().size());

  // A control run with a known device must return normally and print the probe's message.
  testkit::RunResult known = testkit::run(testkit::testProgramPath("mgproc_probe"), {"isGpr", "324"}, dir.path());
  EXPECT_EQ(known.status, 0);
  EXPECT_EQ(known.out, "returned\n");
}

}  // namespace
