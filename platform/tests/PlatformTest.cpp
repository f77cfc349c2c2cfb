#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/OutputFile.h"
#include "platform/Path.h"
#include "tests/support/TestKit.h"

namespace {

TEST(ByteOrder, RoundTrips) {
  uint8_t b[4];
  platform::putLE32(b, 0x12345678);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(platform::getLE32(b), 0x12345678u);
  platform::putBE32(b, 0x12345678);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(platform::getBE32(b), 0x12345678u);
  platform::putLE16(b, 0xBEEF);
  EXPECT_EQ(platform::getLE16(b), 0xBEEF);
  platform::putBE16(b, 0xBEEF);
  EXPECT_EQ(b[0], 0xBE);
  EXPECT_EQ(platform::getBE16(b), 0xBEEF);
}

TEST(Clock, HonoursSourceDateEpoch) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(platform::now(), 1700000000);
  EXPECT_EQ(platform::ctimeText(1700000000), "Tue Nov 14 22:13:20 2023");
  setenv("SOURCE_DATE_EPOCH", "garbage", 1);
  EXPECT_GT(platform::now(), 1700000000);
  unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Paths, BothSeparators) {
  EXPECT_EQ(platform::directoryOf("a\\b/c.o"), "a\\b");
  EXPECT_EQ(platform::fileNameOf("a\\b/c.o"), "c.o");
  EXPECT_EQ(platform::toNativePath("a\\b\\c"), "a/b/c");
  testkit::TempDir d;
  EXPECT_TRUE(platform::looksLikeAbsolutePath(d.file("prog.asm")));
  EXPECT_FALSE(platform::looksLikeAbsolutePath("/e=/nonexistent-dir/x.err"));
  EXPECT_FALSE(platform::looksLikeAbsolutePath("/q"));
}

TEST(Paths, CaseInsensitiveLookupOnlyForUniqueMatch) {
  testkit::TempDir d;
  testkit::writeFile(d.file("Inc.H"), "x");
  EXPECT_EQ(platform::resolveExisting(d.file("inc.h")), d.file("Inc.H"));
  testkit::writeFile(d.file("INC.h"), "y");
  EXPECT_EQ(platform::resolveExisting(d.file("inc.h")), d.file("inc.h"));  // ambiguous
}

TEST(OutputFile, CommitReplacesAndDiscardKeepsOld) {
  testkit::TempDir d;
  std::string target = d.file("out.bin");
  testkit::writeFile(target, "old");
  {
    platform::OutputFile f;
    ASSERT_TRUE(f.open(target));
    ASSERT_TRUE(f.write("new data"));
    // Dropped without commit: the old file stays and no temporary is left.
  }
  EXPECT_EQ(testkit::readFile(target), "old");
  std::string err;
  ASSERT_TRUE(platform::writeWholeFile(target, "new", err));
  EXPECT_EQ(testkit::readFile(target), "new");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(d.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(OutputFile, FailuresAreReported) {
  std::string err;
  EXPECT_FALSE(platform::writeWholeFile("/nonexistent-dir/x", "x", err));
  EXPECT_FALSE(err.empty());
  if (getuid() != 0) {
    testkit::TempDir d;
    chmod(d.path().c_str(), 0500);
    EXPECT_FALSE(platform::writeWholeFile(d.file("x"), "x", err));
    chmod(d.path().c_str(), 0700);
  }
}

TEST(TempFile, UniqueAndRemoved) {
  std::string p1, p2;
  {
    platform::TempFile a, b;
    ASSERT_TRUE(a.create());
    ASSERT_TRUE(b.create());
    p1 = a.path();
    p2 = b.path();
    EXPECT_NE(p1, p2);
    EXPECT_TRUE(testkit::exists(p1));
  }
  EXPECT_FALSE(testkit::exists(p1));
  EXPECT_FALSE(testkit::exists(p2));
}

}  // namespace
