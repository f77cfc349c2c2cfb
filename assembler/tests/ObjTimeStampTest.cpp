// The object file's time stamp: the TZ grammar, and f_timdat of a module assembled
// by brevikwin with the clock fixed (SOURCE_DATE_EPOCH 1700000000, a November day,
// when no zone below keeps daylight saving time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/ObjFile.h"
#include "platform/ByteOrder.h"
#include "tests/support/TestKit.h"

namespace {

struct ZoneCase {
  const char* Entry;
  bool Valid;
  int32_t Offset;
};

TEST(ObjTimeStamp, ZoneEntryGrammar) {
  const std::vector<ZoneCase> cases = {
      {"TZ=EST5", true, 21600},       // (5 + 1) hours
      {"TZ=EST05EDT", true, 14400},   // daylight saving: (5 - 1) hours
      {"TZ=EST5EDT", false, 0},       // after one digit only a second digit may follow
      {"TZ=UTC", false, 0},           // too short
      {"TZ=", false, 0},
      {"tz=pst08", true, 32400},      // name and letters in any case
      {"TZ=CET-1", true, 0},          // (-1 + 1) hours
      {"TZ=CET-01CEST", false, 0},    // four letters after the digits
      {"TZ=CET-01EST", true, 0},      // daylight saving with hours not above 0: (h + 1)
      {"TZ=AB15", false, 0},          // two letters only
      {"TZ=ABC+12", true, 46800},
      {"TZ=ABC+1X", false, 0},
      {"TZ=ABC12XY", false, 0},       // two letters
      {"TZ=ABC12XYZW", false, 0},     // text after the three letters
      {"TZ=ABC-", false, 0},          // no digit
      {"XZ=ABC12", false, 0},
  };
  for (const ZoneCase& c : cases) {
    int32_t offset = -1;
    EXPECT_EQ(brevik::TimeZoneEntryOffset(c.Entry, offset), c.Valid) << c.Entry;
    if (c.Valid) {
      EXPECT_EQ(offset, c.Offset) << c.Entry;
    }
  }
}

uint32_t AssembledTimeStamp(const std::string& tz) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("m.asm"), "        processor mid14\n        end\n");
  testkit::RunResult run =
      testkit::run(testkit::toolPath("brevikwin"), {"m.asm", "/o"}, dir.path(), {{"TZ", tz}});
  EXPECT_EQ(run.status, 0) << run.out;
  std::vector<uint8_t> bytes = testkit::readBytes(dir.file("m.O"));
  if (bytes.size() < 8) {
    ADD_FAILURE() << "no object file for TZ=" << tz;
    return 0;
  }
  return platform::getLE32(bytes.data() + 4);
}

// The local time (five hours behind UTC in each of these zones on that day) plus
// the offset that the grammar gives.
TEST(ObjTimeStamp, HeaderTakesTheZoneOffset) {
  const uint32_t epoch = 1700000000;
  EXPECT_EQ(AssembledTimeStamp("EST5"), epoch - 18000 + 21600);
  EXPECT_EQ(AssembledTimeStamp("EST05EDT"), epoch - 18000 + 14400);
  EXPECT_EQ(AssembledTimeStamp("EST5EDT"), epoch - 18000 + 18000);
  EXPECT_EQ(AssembledTimeStamp(""), epoch + 18000);  // no valid TZ: UTC and 18000
}

}  // namespace
