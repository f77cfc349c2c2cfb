#include "assembler/Mapper.h"
#include "assembler/tests/tables/InProcess.h"

namespace brevik {
namespace {

using Diags = std::vector<std::string>;
const std::string k118 = "Error[118] Overwriting previous address contents";
const std::string k219 = "Warning[219] Invalid RAM location specified.";
const std::string k228 = "Warning[228] Invalid ROM location specified.";

class MapperTest : public InProcessTest {};

TEST_F(MapperTest, SecondStoreToAByteReportsTheWordAddress) {
  brevik::Run.CoreType = kCoreMid14;
  MarkProgramByte(0x20);
  MarkProgramByte(0x21);
  EXPECT_EQ(TakeDiagnostics(), Diags{});
  MarkProgramByte(0x20);
  MarkProgramByte(0x21);
  EXPECT_EQ(TakeDiagnostics(), (Diags{k118 + " (0010)", k118 + " (0010)"}));
  EXPECT_TRUE(IsAddressUsed(0x21));
}

TEST_F(MapperTest, EnhancedCoreReportsTheByteAddress) {
  brevik::Run.CoreType = kCoreEnhanced;
  MarkProgramByte(0x10021);
  MarkProgramByte(0x0021);  // only the low 16 bits count
  EXPECT_EQ(TakeDiagnostics(), Diags{k118 + " (0021)"});
}

TEST_F(MapperTest, NextUsedAddressPassesOverEmptyStretches) {
  EXPECT_EQ(NextUsedAddress(0), 0x10000u);
  for (uint32_t a : {0x3u, 0x40u, 0x47u, 0x1FFFu, 0xFFFFu}) MarkProgramByte(a);
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0x3},        {0x3, 0x3},       {0x4, 0x40},     {0x41, 0x47},
      {0x48, 0x1FFF},  {0x2000, 0xFFFF}, {0xFFFF, 0xFFFF}, {0xFFC0, 0xFFFF}};
  for (const auto& [from, next] : cases) EXPECT_EQ(NextUsedAddress(from), next) << from;
}

// Past the last address marked there is none, however far a search starts; a
// clear empties every byte a mark reached.
TEST_F(MapperTest, NextUsedAddressEndsAtTheLastMark) {
  for (uint32_t a : {0x3u, 0x47u, 0x8000u}) MarkProgramByte(a);
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0x4, 0x47}, {0x48, 0x8000}, {0x8000, 0x8000}, {0x8001, 0x10000}, {0x8040, 0x10000}, {0xFFFF, 0x10000}};
  for (const auto& [from, next] : cases) EXPECT_EQ(NextUsedAddress(from), next) << from;
  ClearProgramMap();
  EXPECT_FALSE(IsAddressUsed(0x8000));
  EXPECT_EQ(NextUsedAddress(0), 0x10000u);
  MarkProgramByte(0x10);
  EXPECT_EQ(NextUsedAddress(0x11), 0x10000u);
  EXPECT_FALSE(IsSpanUsed(0x7FF8, 0x100));
}

TEST_F(MapperTest, GroupsOfEightAddresses) {
  EXPECT_TRUE(IsMapByteEmpty(0x100));
  MarkProgramByte(0x105);
  EXPECT_FALSE(IsAddressUsed(0x104));
  EXPECT_TRUE(IsAddressUsed(0x105));
  EXPECT_FALSE(IsMapByteEmpty(0x100));
  EXPECT_FALSE(IsMapByteFull(0x107));
  // A count below 8 still examines the group that holds the start.
  EXPECT_TRUE(IsSpanUsed(0x100, 1));
  EXPECT_FALSE(IsSpanUsed(0x0F8, 8));
  EXPECT_TRUE(IsSpanUsed(0x0F8, 16));
  for (uint32_t a = 0x100; a < 0x108; ++a) MarkProgramByte(a);
  EXPECT_TRUE(IsMapByteFull(0x100));
  EXPECT_FALSE(IsSpanUsed(0xFFF8, 0x1000));  // stops at the end of the map
  ClearProgramMap();
  EXPECT_FALSE(IsSpanUsed(0, 0x10000));
}

TEST_F(MapperTest, RamChecksOnlyAfterMaxRam) {
  CheckRamAddress(0x07);
  CheckRamAddress(0x5000);
  EXPECT_EQ(TakeDiagnostics(), Diags{});
  Pass.MaxRamAddress = 0xFF;
  SetAllRamValid();
  MarkRamInvalid(0x07);
  MarkRamInvalid(-1);     // outside the map: nothing happens
  MarkRamInvalid(5000);
  CheckRamAddress(0x08);
  CheckRamAddress(0xFF);
  EXPECT_EQ(TakeDiagnostics(), Diags{});
  CheckRamAddress(0x07);
  CheckRamAddress(0x100);
  CheckRamAddress(0x10007);  // low 16 bits
  EXPECT_EQ(TakeDiagnostics(), (Diags{k219, k219, k219}));
}

TEST_F(MapperTest, RomLimitAndBadRanges) {
  Pass.MaxRomAddress = 0x7FF;
  CheckRomAddress(0x7FF);
  CheckRomAddress(0x800);
  EXPECT_EQ(TakeDiagnostics(), Diags{k228});
  AddBadRomRange(0x100, 0x1FF);
  AddBadRomRange(0x140, 0x160);
  CheckRomAddress(0x150);  // two ranges hold it: one warning
  CheckRomAddress(0x0FF);
  CheckRomAddress(0x1FF);
  EXPECT_EQ(TakeDiagnostics(), (Diags{k228, k228}));
  // The ranges stay in force when the limit is reset (the start of pass 2).
  Pass.MaxRomAddress = -1;
  CheckRomAddress(0x100);
  CheckRomAddress(0x900);
  EXPECT_EQ(TakeDiagnostics(), Diags{k228});
  ClearBadRomRanges();
  CheckRomAddress(0x150);
  EXPECT_EQ(TakeDiagnostics(), Diags{});
}

}  // namespace
}  // namespace brevik
