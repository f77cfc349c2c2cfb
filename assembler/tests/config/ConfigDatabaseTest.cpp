// The configuration-settings database against its stated shape and the master
// device list: counts, limits, names, and the rows the directive's cases rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "DivuzuroVizeZoveda/mgprocList.h"
#include "assembler/ConfigDatabase.h"
#include "platform/Text.h"

namespace brevik {
namespace {

// This is every setting name allowed in any table. A table that uses a new name fails until the
// name is added here and the count in NameListsHoldTheirCounts is raised.
const std::set<std::string> kSettingNames = {
    "ADDRBW", "BBSIZ", "BOR", "BOREN", "BORV", "BW", "CCP2MUX", "CCP2MX", "CP", "CP0", "CP1",
    "CP2", "CP3", "CP4", "CP5", "CP6", "CP7", "CPB", "CPD", "CPUDIV", "DATABW", "DEBUG",
    "EASHFT", "EBTR", "EBTR0", "EBTR1", "EBTR2", "EBTR3", "EBTR4", "EBTR5", "EBTR6", "EBTR7",
    "EBTRB", "ECCPMX", "ENICPORT", "ETHLED", "EXCLKMX", "FCMEM", "FCMEN", "FCMENB", "FLTAMX",
    "FOSC", "FOSC2", "FSCM", "HPOL", "ICPORT", "ICPRT", "IESO", "IESOB", "LPOL", "LPT1OSC",
    "LVP", "MCLRE", "MODE", "OSC", "OSCS", "PBAD", "PBADEN", "PLLDIV", "PM", "PWM4MX", "PWMPIN",
    "PWRT", "PWRTEN", "SSPMX", "STVR", "STVREN", "T1OSCMX", "USBDIV", "VREGEN", "WAIT", "WDPS",
    "WDT", "WDTEN", "WDTPS", "WINEN", "WRT0", "WRT1", "WRT2", "WRT3", "WRT4", "WRT5", "WRT6",
    "WRT7", "WRTB", "WRTC", "WRTD", "XINST"};

// This is every value name allowed in any table; numeric values are stored as text too.
const std::set<std::string> kValueNames = {
    "0", "1", "2", "3", "4", "5", "6", "8", "10", "12", "16", "20", "21", "25", "27", "28", "32",
    "42", "43", "45", "46", "64", "128", "256", "512", "1024", "2048", "4096", "8192", "16384",
    "32768", "ADDR12BIT", "ADDR16BIT", "ADDR20BIT", "ADDR8BIT", "ALTERNATE", "ANA", "B3",
    "BB1K", "BB256", "BB2K", "BB4K", "BB512", "BB8K", "BOACTIVE", "BOHW", "C1", "DATA16BIT",
    "DATA8BIT", "DEFAULT", "DIG", "EC", "ECIO", "ECIO6", "ECIOPLL", "ECIOSWPLL", "ECIO_EC",
    "ECPLL", "ECPLLIO_EC", "ECPLL_EC", "EC_EC", "EM", "ERC", "ERC1", "HIGH", "HS", "HSPLL",
    "HSPLL_HS", "HSSWPLL", "INTIO1", "INTIO2", "INTIO67", "INTIO7", "INTOSCIO_EC", "INTOSC_EC",
    "INTOSC_HS", "INTOSC_XT", "IRC", "IRCIO", "IRCIO67", "IRCIO7", "LOW", "LP", "MC", "MM", "MP",
    "MPB", "NOSLP", "OFF", "ON", "ON_ACTIVE", "OSC1_PLL2", "OSC2_PLL3", "OSC3_PLL4", "OSC4_PLL6",
    "PORTB", "PORTBE", "PORTC", "PORTE", "PORTH", "RA5", "RA7", "RB3", "RB5", "RC", "RC1", "RC2",
    "RC3", "RC7", "RCIO", "RCIO6", "RD0", "RD1", "RD4", "RD5", "RE7", "SBORDIS", "SBORENCTRL",
    "SOFT", "XM12", "XM16", "XM20", "XT", "XTPLL_XT", "XT_XT"};

// The name must be 1 to 255 characters with no lower-case letter; digits and underscores pass.
bool UpperName(const std::string& name) {
  return !name.empty() && name.size() <= 255 &&
         std::none_of(name.begin(), name.end(), [](char c) { return std::islower(uint8_t(c)); });
}

TEST(ConfigDatabase, NameListsHoldTheirCounts) {
  EXPECT_EQ(kSettingNames.size(), 88u);
  EXPECT_EQ(kValueNames.size(), 125u);
}

// The 127 keys share 125 tables, so some tables serve more than one key. Each key must be unique,
// and the number of distinct Table indices must equal the number of tables.
TEST(ConfigDatabase, KeysAndTables) {
  EXPECT_EQ(ConfigDeviceKeys().size(), 127u);
  EXPECT_EQ(ConfigTables().size(), 125u);
  std::set<std::string> keys;
  std::set<size_t> used;
  for (const ConfigDeviceKey& k : ConfigDeviceKeys()) {
    EXPECT_TRUE(keys.insert(k.Key).second) << k.Key;
    used.insert(k.Table);
  }
  EXPECT_EQ(used.size(), ConfigTables().size());
}

// Every key names an enhanced-core device of the master list, and every device
// that only CONFIG can configure has a table.
TEST(ConfigDatabase, KeysFollowTheDeviceList) {
  // Master-list rows of core type 7 are keyed by their upper-cased name so they compare with the
  // device part of each key.
  std::map<std::string, const DeviceListRow*> enhanced;
  for (const DeviceListRow& row : kDeviceList) {
    if (row.coreType != 7) continue;
    enhanced[platform::upperCase(row.name)] = &row;
  }
  std::set<std::string> named;
  for (const ConfigDeviceKey& k : ConfigDeviceKeys()) {
    // Each key must be "Varo" followed by a device name; the name is everything after those four
    // letters.
    ASSERT_EQ(k.Key.rfind("Varo", 0), 0u) << k.Key;
    std::string device = k.Key.substr(4);
    EXPECT_TRUE(enhanced.count(device)) << k.Key;
    EXPECT_NE(device, "ENH16");
    named.insert(device);
  }
  // This counts master-list rows of core type 7 that carry the configOnly flag. Each of them must
  // have a key.
  int configOnly = 0;
  for (const auto& [name, row] : enhanced) {
    if (!row->configOnly) continue;
    ++configOnly;
    EXPECT_TRUE(named.count(name)) << name;
  }
  EXPECT_EQ(configOnly, 19);
  EXPECT_FALSE(named.count("KE2120A"));  // the directive's case of a device without a table
}

TEST(ConfigDatabase, RowsSettingsAndValuesWithinLimits) {
  int area = 0, programMemory = 0;
  for (const ConfigByteTable& table : ConfigTables()) {
    ASSERT_GE(table.size(), 4u);
    ASSERT_LE(table.size(), 12u);
    // The first row fixes the base of the table. The base must lie in 0x300000..0x30000F or have
    // 0xFF8 as its low 12 bits; any other base fails.
    uint32_t base = table.front().Address;
    if (base >= 0x300000 && base < 0x300010) ++area;
    else if ((base & 0xFFF) == 0xFF8) ++programMemory;
    else ADD_FAILURE() << std::hex << base;
    for (size_t i = 0; i < table.size(); ++i) {
      const ConfigByteRow& row = table[i];
      // Within a table, addresses rise strictly and stay less than 16 above the base. In
      // 0xFF8-based tables the low 12 bits stay at or below 0xFFD, which allows at most six bytes.
      if (i > 0) {
        EXPECT_GT(row.Address, table[i - 1].Address);
      }
      EXPECT_LT(row.Address - base, 16u);
      if ((base & 0xFFF) == 0xFF8) {
        EXPECT_LE(row.Address & 0xFFF, 0xFFDu);
      }
      EXPECT_LE(row.Default, 0xFFu);
      EXPECT_LE(row.Settings.size(), 8u);
      // masks collects the bits of the settings already seen in this byte. Each new mask must be
      // nonzero, fit in eight bits and share no bit with masks.
      uint32_t masks = 0;
      for (const ConfigSettingEntry& s : row.Settings) {
        EXPECT_TRUE(UpperName(s.Name) && kSettingNames.count(s.Name)) << s.Name;
        EXPECT_NE(s.Mask, 0u);
        EXPECT_EQ(s.Mask & ~0xFFu, 0u);
        EXPECT_EQ(masks & s.Mask, 0u) << s.Name;  // settings of a byte never overlap
        masks |= s.Mask;
        EXPECT_GE(s.Values.size(), 1u);
        EXPECT_LE(s.Values.size(), 16u);
        for (const ConfigValueEntry& v : s.Values) {
          EXPECT_TRUE(UpperName(v.Name) && kValueNames.count(v.Name)) << v.Name;
          // A value may set only bits inside its setting's mask.
          EXPECT_EQ(v.Bits & ~s.Mask, 0u) << s.Name << "=" << v.Name;
        }
      }
    }
  }
  // 101 + 24 = 125, the table count, so every table is one of the two kinds.
  EXPECT_EQ(area, 101);
  EXPECT_EQ(programMemory, 24);
}

// The first byte of KE500A: default 0x27, FOSC over 0x07 with HS = 0x02, OSCS over 0x20.
TEST(ConfigDatabase, RowsTheDirectiveCasesUse) {
  // ConfigDirectiveTest's expected bytes, such as 0x22 for FOSC=HS, depend on this default and
  // these masks.
  const ConfigByteTable* table = FindConfigTable("VaroKE500A");
  ASSERT_NE(table, nullptr);
  const ConfigByteRow& first = table->front();
  EXPECT_EQ(first.Address, 0x300001u);
  EXPECT_EQ(first.Default, 0x27u);
  ASSERT_EQ(first.Settings.size(), 2u);
  EXPECT_EQ(first.Settings[0].Name, "FOSC");
  EXPECT_EQ(first.Settings[0].Mask, 0x07u);
  EXPECT_EQ(first.Settings[1].Name, "OSCS");
  EXPECT_EQ(first.Settings[1].Mask, 0x20u);
  bool hs = false;
  for (const ConfigValueEntry& v : first.Settings[0].Values) hs = hs || (v.Name == "HS" && v.Bits == 2);
  EXPECT_TRUE(hs);
  // Neither the device without a table nor the generic name has a table.
  EXPECT_EQ(FindConfigTable("VaroKE2120A"), nullptr);
  EXPECT_EQ(FindConfigTable("VaroENH16"), nullptr);
  // This device's table starts at 0xFFF8 instead of the 0x300000 area.
  const ConfigByteTable* programMemory = FindConfigTable("VaroKE2516L");
  ASSERT_NE(programMemory, nullptr);
  EXPECT_EQ(programMemory->front().Address, 0xFFF8u);
}

}  // namespace
}  // namespace brevik
