// The test kit's own promises: a tool that hangs ends its test, named.
#include <gtest/gtest-spi.h>

#include "tests/support/TestKit.h"

namespace {

testkit::RunResult gHung;

TEST(Run, KillsAToolThatRunsPastItsDeadline) {
  testkit::TempDir dir;
  const int before = testkit::runSeconds;
  testkit::runSeconds = 1;
  // The shell waits for a child of its own: both are ended.
  EXPECT_NONFATAL_FAILURE(gHung = testkit::run("/bin/sh", {"-c", "sleep 600 & wait"}, dir.path()),
                          "/bin/sh ran past 1 s and was killed");
  testkit::runSeconds = before;
  EXPECT_EQ(128 + 9, gHung.status);
}

TEST(Run, GivesAToolThatEndsItsStatus) {
  testkit::TempDir dir;
  const testkit::RunResult result = testkit::run("/bin/sh", {"-c", "echo out; exit 3"}, dir.path());
  EXPECT_EQ(3, result.status);
  EXPECT_EQ("out\n", result.out);
}

}  // namespace
