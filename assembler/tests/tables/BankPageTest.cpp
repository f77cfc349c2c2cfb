// The bank and page selection words of every core, as the listing shows them.
#include <cstdio>
#include <ostream>
#include <string>

#include "assembler/BankPage.h"
#include "assembler/Mapper.h"
#include "assembler/tests/tables/InProcess.h"

namespace brevik {
namespace {

// Selects which emitter a case calls; PageW is the page selection with its last argument true.
enum Op { Bank, IndirectBank, Page, PageW };

// `core` is the core type number and also the index into Describe's name table (2 is Mid14, 7 is
// Enhanced). `words` lists the emitted words as the listing shows them, or "" for none.
struct Case {
  int core;
  Op op;
  int32_t address;
  int32_t count;  // banks or pages
  const char* words;
};

// Words as the listing shows them.
const Case kCases[] = {
    {1, Bank, 0x45, 4, "04A4 05C4"},
    {1, Bank, 0x60, 1, "05A4 05C4"},
    {1, IndirectBank, 0x45, 4, ""},
    {1, Page, 0x600, 4, "05A3 05C3"},
    {1, Page, 0x200, 2, "05A3"},
    {1, PageW, 0x200, 2, "05A3"},
    {2, Bank, 0x1A5, 4, "1683 1703"},
    {2, Bank, 0x1A5, 2, "1683"},
    {2, Bank, 0x07F, 4, "1283 1303"},
    {2, IndirectBank, 0x100, 4, "1783"},
    {2, IndirectBank, 0x0FF, 4, "1383"},
    {2, Page, 0xA00, 4, "158A 120A"},
    {2, Page, 0x1800, 4, "158A 160A"},
    {2, Page, 0x800, 2, "158A"},
    {2, PageW, 0xA00, 4, "300A 008A"},
    {3, Bank, 0x345, 8, "B803"},
    {3, IndirectBank, 0x345, 8, "B803"},
    {3, Page, 0x1234, 1, "B012 0103"},
    {3, PageW, 0x1234, 1, "B012 0103"},
    {4, Bank, 0x31F, 8, "B803"},
    {4, Bank, 0x320, 8, "BA30"},
    {4, IndirectBank, 0x31F, 8, "B803"},
    {4, IndirectBank, 0x320, 8, "BA30"},
    {7, Bank, 0x3F0, 16, "0103"},
    {7, IndirectBank, 0x3F0, 16, ""},
    {7, Page, 0x3F0, 1, ""},
    {5, Bank, 0x10, 0, ""},
    {6, Page, 0x10, 0, ""},
};

class BankPageTest : public InProcessTest, public ::testing::WithParamInterface<Case> {};

// RomLimit 0xFFFF keeps every page address of the table inside the device. With core 2, Bank 0x1A5
// emits "1683 1703" for four banks but only "1683" for two, and a count of 0 emits nothing.
TEST_P(BankPageTest, EmitsTheCoreWords) {
  const Case& c = GetParam();
  brevik::Run.CoreType = uint8_t(c.core);
  brevik::Run.Processor.RomLimit = 0xFFFF;
  switch (c.op) {
    case Bank: EmitBankSelect(c.address, c.count); break;
    case IndirectBank: EmitIndirectBankSelect(c.address); break;
    case Page: EmitPageSelect(c.address, c.count, false); break;
    case PageW: EmitPageSelect(c.address, c.count, true); break;
  }
  EXPECT_EQ(TakeWords(), c.words);
  EXPECT_TRUE(TakeDiagnostics().empty());
}

// "Mid14_Bank_1A5_of4": the core, the directive, the address and the bank or page count.
std::string Describe(const Case& c) {
  static const char* const kCores[] = {"None", "Base12", "Mid14", "High16A",
                                       "High16B", "Eeprom8", "Eeprom16", "Enhanced"};
  static const char* const kOps[] = {"Bank", "IndirectBank", "Page", "PageW"};
  char address[16];
  std::snprintf(address, sizeof address, "%X", unsigned(c.address));
  return std::string(kCores[c.core]) + "_" + kOps[c.op] + "_" + address + "_of" +
         std::to_string(c.count);
}

void PrintTo(const Case& c, std::ostream* out) { *out << Describe(c); }

std::string CaseName(const ::testing::TestParamInfo<Case>& info) { return Describe(info.param); }

INSTANTIATE_TEST_SUITE_P(Words, BankPageTest, ::testing::ValuesIn(kCases), CaseName);

class BankPageChecks : public InProcessTest {};

// With RomLimit 0xFFFF, this call emits "158A 160A". Here it reports error 126 and emits "118A
// 120A", because 0x1800 masked to 0x7FF leaves both page bits clear.
TEST_F(BankPageChecks, PageAddressBeyondTheDeviceIsMasked) {
  brevik::Run.CoreType = kCoreMid14;
  brevik::Run.Processor.RomLimit = 0x7FF;
  Pass.Radix = 1;
  EmitPageSelect(0x1800, 4, false);
  EXPECT_EQ(TakeWords(), "118A 120A");
  EXPECT_EQ(TakeDiagnostics(),
            std::vector<std::string>{"Error[126] Argument out of range (1800 not between 0000 and 07FF)"});
}

// 0x80 and 0x100 lie above MaxRamAddress 0x7F, so each draws warning 219, yet both selection words
// are still emitted.
TEST_F(BankPageChecks, BankAddressIsCheckedAgainstTheRamMap) {
  brevik::Run.CoreType = kCoreMid14;
  brevik::Run.Processor.RomLimit = 0x7FF;
  Pass.MaxRamAddress = 0x7F;
  SetAllRamValid();
  EmitBankSelect(0x80, 2);
  EmitIndirectBankSelect(0x100);
  EXPECT_EQ(TakeWords(), "1683 1783");
  EXPECT_EQ(TakeDiagnostics(), (std::vector<std::string>{"Warning[219] Invalid RAM location specified.",
                                                        "Warning[219] Invalid RAM location specified."}));
}

}  // namespace
}  // namespace brevik
