/*
 * Checks the assembler's processor table and how a processor is picked from it. The table tests
 * cover row counts per core, the values each column may take on each core, a name search that
 * returns the first row of a name, the generic and EEPROM rows, and agreement of names, codes and
 * families with the device database. The SelectProcessorTest cases run on InProcessTest, which
 * resets the assembler and opens a fresh error file before each case, so every selection starts
 * from a reset state and its diagnostics are read back with TakeDiagnostics. SelectProcessor
 * answers 1 for a selection made, 0 for a name no row holds and -1 for a refused one.
 */
#include <cstring>
#include <map>
#include <set>

#include "DivuzuroVizeZoveda/mginst.h"
#include "DivuzuroVizeZoveda/mgproc.h"
#include "assembler/CoreTables.h"
#include "assembler/DirectiveHandlers.h"
#include "assembler/ProcTable.h"
#include "assembler/SymTab.h"
#include "assembler/tests/tables/InProcess.h"
#include "platform/Text.h"

namespace brevik {
namespace {

// Generic rows borrow the code of a real device, so they are exempt from the name check against
// the database and form the allowed pairs of shared codes.
const std::set<std::string> kGeneric = {"BASE12", "MID14", "HIGH16", "ENH16"};
// Both EEPROM rows hold the same code, and the database comparison skips them.
const std::set<std::string> kEeprom = {"EEPROM8", "EEPROM16"};

// The family the device database must report for a core type.
InstSet FamilyOfCore(int core) {
  // Cores 3 and 4 both map to High16. Cores 5 and 6 fall to Enh16, but their only rows are the
  // EEPROM rows, which the one caller skips.
  switch (core) {
    case 1: return Base12;
    case 2: return Mid14;
    case 3:
    case 4: return High16;
    default: return Enh16;
  }
}

TEST(ProcTable, RowCounts) {
  auto table = ProcessorTable();
  // Adding or removing any row changes this total and the per-core maps below.
  ASSERT_EQ(table.size(), 340u);
  std::map<int, int> perCore, unlistedPerCore;
  for (const ProcessorEntry& row : table) {
    ++perCore[row.coreType];
    if (!row.listed) ++unlistedPerCore[row.coreType];
  }
  // The per-core counts must sum to the total: 51+133+1+11+1+1+142 = 340.
  EXPECT_EQ(perCore, (std::map<int, int>{{1, 51}, {2, 133}, {3, 1}, {4, 11}, {5, 1}, {6, 1}, {7, 142}}));
  // The 10 unlisted core-7 rows are the 10 assembler-only devices counted in
  // CodesAgreeWithTheDeviceDatabase.
  EXPECT_EQ(unlistedPerCore, (std::map<int, int>{{1, 2}, {2, 1}, {7, 10}}));
}

TEST(ProcTable, NamesAndColumnsWithinTheirRanges) {
  std::set<std::string> names;
  std::map<uint32_t, std::vector<std::string>> byCode;
  for (const ProcessorEntry& row : ProcessorTable()) {
    std::string name = row.name;
    // insert reports false for a name already seen, so every name must be unique.
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_GE(name.size(), 1u);
    EXPECT_LE(name.size(), 8u);
    // Only upper-case letters and digits are allowed, which is why a mixed-case key such as
    // "Mid14" finds no row.
    for (char c : name) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) << name;
    EXPECT_LE(row.processorCode, 0xFFFFu) << name;
    byCode[row.processorCode].push_back(name);
    const int core = row.coreType;
    // at() throws for a core type missing from these maps, so a row with a new core fails here
    // until its limits are listed.
    const std::map<int, std::set<uint32_t>> bankLimits = {
        {1, {0x1F}}, {2, {0x7F, 0x6F, 0x4F, 0x2F}}, {3, {0xFF}}, {4, {0xFF}}, {5, {0}}, {6, {0}}, {7, {0xFF}}};
    const std::map<int, std::set<uint32_t>> bankCounts = {
        {1, {1, 2, 4, 8}}, {2, {2, 4}}, {3, {4, 8, 9}}, {4, {4, 8, 9}}, {5, {0}}, {6, {0}}, {7, {16}}};
    EXPECT_EQ(bankLimits.at(core).count(row.bankRegisterLimit), 1u) << name;
    EXPECT_EQ(bankCounts.at(core).count(row.bankCount), 1u) << name;
    EXPECT_EQ(std::set<uint32_t>({0, 0x3F, 0x7F, 0xFF, 0x3FF, 0xFFF}).count(row.dataEepromLimit), 1u) << name;
    // Only core-7 rows may have an access bank limit or the extended and config-only flags set.
    if (core == 7) {
      EXPECT_TRUE(row.accessBankLimit == 0x5F || row.accessBankLimit == 0x7F) << name;
      EXPECT_EQ(row.configAddressOperand, 1) << name;
    } else {
      EXPECT_EQ(row.accessBankLimit, 0) << name;
      EXPECT_EQ(row.extendedCapable, 0) << name;
      EXPECT_EQ(row.configOnly, 0) << name;
    }
  }
  // Only a generic row borrowing its device's code, or the two EEPROM rows, share a code.
  for (const auto& [code, holders] : byCode) {
    if (holders.size() == 1) continue;
    ASSERT_EQ(holders.size(), 2u) << code;
    bool eeprom = kEeprom.count(holders[0]) && kEeprom.count(holders[1]);
    // The counts differ only when exactly one of the pair is a generic row.
    bool borrowed = kGeneric.count(holders[0]) != kGeneric.count(holders[1]);
    EXPECT_TRUE(eeprom || borrowed) << holders[0] << " " << holders[1];
  }
}

// The search is by name order: each name finds its first row, and a name that
// is no row's (one character more or less, a NUL inside) finds none.
TEST(ProcTable, EveryNameFindsItsFirstRowAndNoOtherNameFindsOne) {
  std::span<const ProcessorEntry> table = ProcessorTable();
  // This is a reference linear scan, compared against the real search for each key.
  auto firstNamed = [&](const std::string& name) -> const ProcessorEntry* {
    for (const ProcessorEntry& row : table)
      if (name == row.name) return &row;
    return nullptr;
  };
  for (const ProcessorEntry& row : table) {
    const std::string name = row.name;
    // The NUL is kept inside the std::string, so the key differs from every row name and the
    // search must compare the whole length. For a one-character name the shortened key is "",
    // which no row holds.
    for (const std::string& key : {name, name + "X", name.substr(0, name.size() - 1),
                                   name + std::string(1, '\0'), "A" + name})
      EXPECT_EQ(FindProcessor(key), firstNamed(key)) << key;
  }
  // The last row checks the upper end of the search.
  EXPECT_NE(FindProcessor(table.back().name), nullptr);
  EXPECT_EQ(FindProcessor(""), nullptr);
  // In ASCII '~' sorts after every upper-case letter and digit.
  EXPECT_EQ(FindProcessor("~"), nullptr);  // after every name
}

TEST(ProcTable, GenericAndEepromRows) {
  struct Expected {
    const char* name;
    int core;
  };
  for (const Expected& e : {Expected{"BASE12", 1}, {"MID14", 2}, {"HIGH16", 4}, {"ENH16", 7},
                            {"EEPROM8", 5}, {"EEPROM16", 6}}) {
    const ProcessorEntry* row = FindProcessor(e.name);
    ASSERT_NE(row, nullptr) << e.name;
    EXPECT_EQ(row->coreType, e.core) << e.name;
  }
  EXPECT_EQ(FindProcessor("ENH16")->highestProgramAddress, 0x1FFFFFu);
  for (const char* name : {"EEPROM8", "EEPROM16"}) {
    // This is the one pair of non-generic rows allowed to share a code.
    EXPECT_EQ(FindProcessor(name)->processorCode, 0x1FFFu);
    EXPECT_EQ(FindProcessor(name)->highestProgramAddress, 0x7Fu);
    EXPECT_EQ(FindProcessor(name)->bankRegisterLimit, 0u);
  }
  EXPECT_EQ(FindProcessor("Mid14"), nullptr);  // names are stored upper case
  EXPECT_TRUE(IsGenericProcessor(*FindProcessor("HIGH16")));
  EXPECT_FALSE(IsGenericProcessor(*FindProcessor("EEPROM8")));
}

// Every code the assembler writes for a device row or a generic row names a device
// of the same family in the device database, and a device the database holds
// carries the same name and code in both.
TEST(ProcTable, CodesAgreeWithTheDeviceDatabase) {
  int shared = 0, assemblerOnly = 0;
  for (const ProcessorEntry& row : ProcessorTable()) {
    std::string name = row.name;
    if (kEeprom.count(name)) continue;
    uint16_t code = uint16_t(row.processorCode);
    ProcId byName = 0;
    // A name the database knows must be a device row, not a generic one, and must carry the
    // database's code.
    if (convertDvsProcName(row.name, &byName)) {
      ++shared;
      EXPECT_FALSE(kGeneric.count(name)) << name;
      EXPECT_EQ(getDvsProcType(byName), code) << name;
    } else if (!kGeneric.count(name)) {
      // The enhanced devices that only the assembler knows; never listed.
      ++assemblerOnly;
      EXPECT_EQ(row.coreType, 7) << name;
      EXPECT_EQ(row.listed, 0) << name;
      EXPECT_EQ(isDvsProcTypeSupported(code), 0) << name;
      continue;
    }
    // Only shared device rows and generic rows get this far; each one's code must be supported and
    // must belong to the core's family.
    ASSERT_EQ(isDvsProcTypeSupported(code), 1) << name;
    ProcId id = convertDvsProcType(code);
    EXPECT_EQ(getInstSet(id), FamilyOfCore(row.coreType)) << name;
    // A generic row's name differs from that of the device whose code it borrows.
    if (!kGeneric.count(name)) {
      EXPECT_EQ(platform::upperCase(getDvsProcName(id)), name);
    }
  }
  // 324 shared + 10 assembler-only + 4 generic + 2 EEPROM rows = 340, the whole table.
  EXPECT_EQ(shared, 324);
  EXPECT_EQ(assemblerOnly, 10);
  // The code written for the generic enhanced processor in extended mode.
  ASSERT_EQ(isDvsProcTypeSupported(0x4620), 1);
  EXPECT_EQ(getInstSet(convertDvsProcType(0x4620)), Enh16);
}

class SelectProcessorTest : public InProcessTest {};

TEST_F(SelectProcessorTest, SelectsTheRowAndItsCore) {
  // A lower-case name is accepted; the stored name is upper case, and the symbol "__" plus that
  // name gets defined.
  EXPECT_EQ(SelectProcessor("kb132"), 1);
  EXPECT_EQ(brevik::Run.CoreType, 1);
  EXPECT_EQ(brevik::Run.Processor.ProcessorName, "KB132");
  EXPECT_EQ(brevik::Run.Processor.RomLimit, 0x1FF);
  EXPECT_EQ(brevik::Run.Processor.ProcessorRomLimit, 0x1FF);
  EXPECT_EQ(brevik::Run.Processor.BankLimit, 0x1F);
  EXPECT_EQ(brevik::Run.Processor.BankCount, 1);
  EXPECT_EQ(brevik::Run.Processor.EepromBase, 0x2100);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, 1);
  EXPECT_TRUE(brevik::Run.Symbols.Defined("__KB132"));
  // TRIS is found only in the 12-bit tables, so this shows that selecting a core-1 row installed
  // them.
  EXPECT_NE(FindInstruction("TRIS"), 0);
  EXPECT_TRUE(TakeDiagnostics().empty());
}

TEST_F(SelectProcessorTest, BrandPrefix) {
  // The brand prefix is stripped before the search, and the prefix on its own names no row.
  EXPECT_EQ(SelectProcessor("VaroKB132"), 1);
  EXPECT_EQ(brevik::Run.Processor.ProcessorName, "KB132");
  EXPECT_EQ(SelectProcessor("Varo"), 0);
  EXPECT_EQ(SelectProcessor("KB1320000"), 0);  // nine characters never match
}

TEST_F(SelectProcessorTest, SameCoreAgainWarnsAndReplaces) {
  ASSERT_EQ(SelectProcessor("KB132"), 1);
  // A second processor on the same core, or the same one named again, replaces the row and warns
  // 223 each time.
  EXPECT_EQ(SelectProcessor("KB237T"), 1);
  EXPECT_EQ(brevik::Run.Processor.RomLimit, 0x7FF);
  EXPECT_EQ(SelectProcessor("KB237T"), 1);
  EXPECT_EQ(TakeDiagnostics(), (std::vector<std::string>{"Warning[223] Redefining processor.",
                                                        "Warning[223] Redefining processor."}));
}

// A refused selection leaves everything as it was.
TEST_F(SelectProcessorTest, RefusedSelectionChangesNothing) {
  ASSERT_EQ(SelectProcessor("KB132"), 1);
  // This snapshot is compared field by field below.
  const ProcessorState before = brevik::Run.Processor;
  const int32_t sfr = brevik::Run.SfrAccessBase, access = brevik::Run.AccessBankLimit;
  // ENH16 is on core 7 while core 1 is selected, so it is refused with -1; an unknown name gives
  // 0.
  EXPECT_EQ(SelectProcessor("ENH16"), -1);
  EXPECT_EQ(SelectProcessor("NOSUCH"), 0);
  EXPECT_EQ(brevik::Run.CoreType, 1);
  EXPECT_EQ(brevik::Run.Processor.ProcessorName, before.ProcessorName);
  EXPECT_EQ(brevik::Run.Processor.RomLimit, before.RomLimit);
  EXPECT_EQ(brevik::Run.Processor.BankLimit, before.BankLimit);
  EXPECT_EQ(brevik::Run.Processor.BankCount, before.BankCount);
  EXPECT_EQ(brevik::Run.Processor.EepromBase, before.EepromBase);
  EXPECT_EQ(brevik::Run.Processor.ExtendedCapable, before.ExtendedCapable);
  EXPECT_EQ(brevik::Run.Processor.ConfigNeedsAddress, before.ConfigNeedsAddress);
  EXPECT_EQ(brevik::Run.Processor.GenericEnhanced, before.GenericEnhanced);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, before.AddressingMode);
  EXPECT_EQ(brevik::Run.SfrAccessBase, sfr);
  EXPECT_EQ(brevik::Run.AccessBankLimit, access);
  EXPECT_FALSE(brevik::Run.Symbols.Defined("__ENH16"));
  EXPECT_FALSE(brevik::Run.Symbols.Defined("__NOSUCH"));
  EXPECT_NE(FindInstruction("TRIS"), 0);  // still the 12-bit tables
}

TEST_F(SelectProcessorTest, GenericEnhancedRow) {
  ASSERT_EQ(SelectProcessor("Enh16"), 1);
  EXPECT_EQ(brevik::Run.CoreType, 7);
  EXPECT_TRUE(brevik::Run.Processor.GenericEnhanced);
  EXPECT_TRUE(brevik::Run.Processor.ExtendedCapable);
  EXPECT_TRUE(brevik::Run.Processor.ConfigNeedsAddress);
  EXPECT_EQ(brevik::Run.Processor.EepromBase, 0xF00000);
  EXPECT_EQ(brevik::Run.AccessBankLimit, 0x5F);
  EXPECT_EQ(brevik::Run.SfrAccessBase, 0xF60);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, 2);
  EXPECT_TRUE(brevik::Run.Symbols.Defined("__ENH16"));
}

TEST_F(SelectProcessorTest, EepromRowHasNoInstructions) {
  ASSERT_EQ(SelectProcessor("EEPROM8"), 1);
  EXPECT_EQ(brevik::Run.CoreType, 5);
  EXPECT_EQ(brevik::Run.Processor.AddressingMode, 0);
  EXPECT_EQ(FindInstruction("NOP"), 0);
  EXPECT_EQ(FindPseudoInstruction("CLRC"), 0);
}

TEST_F(SelectProcessorTest, DirectiveAfterTheCommandLine) {
  ASSERT_EQ(SelectProcessor("KM334"), 1);
  // Once the processor came from the command line, naming it again with a prefix, or naming part
  // of it, is silent. A different name gives one warning 215 and keeps the core at 2.
  Options.ProcessorFromCommandLine = true;
  DirProcessor("", "varoKM334");
  DirProcessor("", "M33");   // a part of the name: no warning
  DirProcessor("", "KB132");
  EXPECT_EQ(brevik::Run.CoreType, 2);
  EXPECT_EQ(TakeDiagnostics(),
            std::vector<std::string>{"Warning[215] Processor superseded by command line.  Verify processor symbol."});
}

TEST_F(SelectProcessorTest, DirectiveReportsUnknownAndOtherCore) {
  // Three calls give four diagnostics: the unknown name is named in its error, and KB132 on
  // another core brings Error[130].
  DirProcessor("", "KM334");
  DirProcessor("", "KB132");
  DirProcessor("", "NOSUCH");
  EXPECT_EQ(TakeDiagnostics(), (std::vector<std::string>{"Warning[223] Redefining processor.",
                                                        "Error[130] Processor type previously defined",
                                                        "Warning[223] Redefining processor.",
                                                        "Error[132] Unknown processor (NOSUCH)"}));
}

}  // namespace
}  // namespace brevik
