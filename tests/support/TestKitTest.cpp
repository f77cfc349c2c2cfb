// The test kit's own promises: a tool that hangs ends its test, named.
#include <gtest/gtest-spi.h>

#include "tests/support/TestKit.h"

namespace {

testkit::RunResult gHung;

TEST(Run, KillsAToolThatRunsPastItsDeadline) {
  testkit::TempDir dir;
  // The shell waits for a child of its own: both are ended.
  EXPECT_NONFATAL_FAILURE(
      gHung = testkit::run("/bin/sh", {"-c", "sleep 600 & wait"}, dir.path(), {}, std::chrono::seconds(1)),
      "/bin/sh was still running after 1 s and was killed");
  EXPECT_EQ(128 + 9, gHung.status);
  EXPECT_TRUE(gHung.timedOut);
}

TEST(Run, GivesAToolThatEndsItsStatus) {
  testkit::TempDir dir;
  const testkit::RunResult result = testkit::run("/bin/sh", {"-c", "echo out; exit 3"}, dir.path());
  EXPECT_EQ(3, result.status);
  EXPECT_EQ("out\n", result.out);
}

}  // namespace
