/*
 * Tests Hex::write on images placed in temporary directories, with each expected file spelled out
 * record by record in Intel HEX. The cases cover the end record alone, records cut at 16-byte
 * boundaries, INHX32's extended linear address records, INHX8S's low and high files at word
 * addresses, the 64 KB and 128 KB limits of the 16-bit formats, part words, unopenable paths and
 * failed writes. `entries` checks that a failure leaves old files as they were and adds none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "hexconv/Hexfile.h"
#include "tests/support/TestKit.h"

namespace {

Data bytesOf(const std::vector<uint8_t>& bytes) {
  return Data(static_cast<uint32_t>(bytes.size()), reinterpret_cast<const char*>(bytes.data()));
}

// The files land in the temporary directory as prog plus the format's extension.
Hex imageAt(const testkit::TempDir& dir, std::vector<HexRange> ranges) {
  Hex hex;
  hex.cFileBaseName = dir.file("prog");
  hex.cRanges = std::move(ranges);
  return hex;
}

// Names in the directory: proves that no temporary file was left behind.
std::vector<std::string> entries(const testkit::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The Intel HEX end-of-file record: no data, record type 01.
const char* const kEnd = ":00000001FF\r\n";

TEST(HexWrite, EmptyImageHoldsOnlyTheEndRecord) {
  for (auto format : {Hex::INHX8M, Hex::INHX32}) {
    testkit::TempDir dir;
    Hex hex = imageAt(dir, {});
    ASSERT_TRUE(hex.write(format));
    EXPECT_EQ(testkit::readFile(dir.file("prog.hex")), kEnd);
  }
  testkit::TempDir dir;
  Hex hex = imageAt(dir, {});
  ASSERT_TRUE(hex.write(Hex::INHX8S));
  EXPECT_EQ(testkit::readFile(dir.file("prog.hxl")), kEnd);
  EXPECT_EQ(testkit::readFile(dir.file("prog.hxh")), kEnd);
}

// The range at 0x0008 is cut at 0x0010, so 8 bytes and then the other 12; INHX32 puts a linear
// address record of 0000 first.
TEST(HexWrite, RecordsEndAtSixteenByteBoundaries) {
  std::vector<uint8_t> twenty;
  for (uint8_t b = 1; b <= 20; ++b) twenty.push_back(b);
  const std::string records =
      ":080008000102030405060708CC\r\n"
      ":0C001000090A0B0C0D0E0F101112131436\r\n";
  {
    testkit::TempDir dir;
    Hex hex = imageAt(dir, {HexRange(0x0008, bytesOf(twenty))});
    ASSERT_TRUE(hex.write(Hex::INHX8M));
    EXPECT_EQ(testkit::readFile(dir.file("prog.hex")), records + kEnd);
  }
  testkit::TempDir dir;
  Hex hex = imageAt(dir, {HexRange(0x0008, bytesOf(twenty))});
  ASSERT_TRUE(hex.write(Hex::INHX32));
  EXPECT_EQ(testkit::readFile(dir.file("prog.hex")), ":020000040000FA\r\n" + records + kEnd);
}

// 0x10000 has the upper half 0001, so it needs a second linear address record, and its data then
// sits at offset 0000.
TEST(HexWrite, Inhx32WritesOneLinearAddressRecordPer64kArea) {
  testkit::TempDir dir;
  // Given out of order: the writer sorts by address.
  Hex hex = imageAt(dir, {HexRange(0x10000, bytesOf({0xCC})), HexRange(0x20, bytesOf({1, 2})),
                          HexRange(0x0000, bytesOf({0xAA, 0xBB}))});
  ASSERT_TRUE(hex.write(Hex::INHX32));
  EXPECT_EQ(testkit::readFile(dir.file("prog.hex")),
            ":020000040000FA\r\n"
            ":02000000AABB99\r\n"
            ":020020000102DB\r\n"
            ":020000040001F9\r\n"
            ":01000000CC33\r\n" +
                std::string(kEnd));
}

// Byte addresses are halved: 0x10 becomes word 0x0008 and 0x1FFFE word 0xFFFF; even bytes go to
// .hxl, odd bytes to .hxh.
TEST(HexWrite, Inhx8sSplitsLowAndHighBytesAtWordAddresses) {
  testkit::TempDir dir;
  Hex hex = imageAt(dir, {HexRange(0x1FFFE, bytesOf({0x5A, 0xA5})),
                          HexRange(0x10, bytesOf({0x11, 0x22, 0x33, 0x44}))});
  ASSERT_TRUE(hex.write(Hex::INHX8S));
  EXPECT_EQ(testkit::readFile(dir.file("prog.hxl")),
            ":020008001133B2\r\n:01FFFF005AA7\r\n" + std::string(kEnd));
  EXPECT_EQ(testkit::readFile(dir.file("prog.hxh")),
            ":02000800224490\r\n:01FFFF00A55C\r\n" + std::string(kEnd));
}

// 0x10000 is past 16-bit byte addresses for INHX8M, and 0x20000 past 16-bit word addresses for
// INHX8S. The write ends the death test's child with status 1, and the old prog.hex stays as it
// was with no other file beside it.
TEST(HexWrite, SixteenBitFormatsRefuseHigherAddressesAndLeaveNoFile) {
  struct Case {
    Hex::HexFormat format;
    uint32_t start;
  };
  for (const Case& c : {Case{Hex::INHX8M, 0x10000}, Case{Hex::INHX8S, 0x20000}}) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("prog.hex"), "old");
    Hex hex = imageAt(dir, {HexRange(0, bytesOf({1, 2})), HexRange(c.start, bytesOf({3, 4}))});
    EXPECT_EXIT(hex.write(c.format), testing::ExitedWithCode(1), "");
    EXPECT_EQ(testkit::readFile(dir.file("prog.hex")), "old");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"prog.hex"});
  }
}

TEST(HexWrite, Inhx8sRefusesPartWords) {
  // An odd length and an odd start each leave part of a word, and the refusal comes before any
  // file is created.
  for (const auto& range : {HexRange(0x10, bytesOf({1, 2, 3})), HexRange(0x11, bytesOf({1, 2}))}) {
    testkit::TempDir dir;
    Hex hex = imageAt(dir, {range});
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hex.write(Hex::INHX8S));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error - split hex file format needs whole words"), std::string::npos)
        << out;
    EXPECT_TRUE(entries(dir).empty());
  }
}

TEST(HexWrite, UnopenableFileIsAnError) {
  testkit::TempDir dir;
  Hex hex;
  hex.cFileBaseName = dir.file("missing/prog");
  for (auto format : {Hex::INHX32, Hex::INHX8S}) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hex.write(format));
    // For INHX8S the message names the .hxl file.
    std::string suffix = format == Hex::INHX8S ? ".hxl" : ".hex";
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error - Could not open hex file '" + dir.file("missing/prog") + suffix +
                  "' for writing. No such file or directory.\n");
  }
}

// A file-size limit of zero makes every write fail, as a full disk would.
void writeUnderZeroSizeLimit(Hex& hex, Hex::HexFormat format) {
  // Ignoring SIGXFSZ makes a write past the limit fail instead of ending the process; status 3
  // then tells a reported failure from success, and both settings stay inside the death test's
  // child.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{0, 0};
  setrlimit(RLIMIT_FSIZE, &limit);
  std::exit(hex.write(format) ? 0 : 3);
}

TEST(HexWrite, FailedWriteIsAnErrorAndLeavesNoFile) {
  for (auto format : {Hex::INHX32, Hex::INHX8S}) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("prog.hxl"), "old");
    Hex hex = imageAt(dir, {HexRange(0, bytesOf({1, 2}))});
    // An old prog.hxl survives the failed INHX8S write, and neither format leaves a new or
    // temporary file.
    EXPECT_EXIT(writeUnderZeroSizeLimit(hex, format), testing::ExitedWithCode(3), "");
    EXPECT_EQ(testkit::readFile(dir.file("prog.hxl")), "old");
    EXPECT_EQ(entries(dir), std::vector<std::string>{"prog.hxl"});
  }
}

}  // namespace
