// tolvane under an address-space limit of 1 GB, for links that would need
// gigabytes: they must fail with a report, never abort or write a wrong fill.
// (Sanitizer builds reserve more address space than such a limit allows: they
// leave this out.)
#include <gtest/gtest.h>

#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;

// Links a.o (one code section) by t.lkr with `codePage` under the limit.
testkit::RunResult linkUnderLimit(Fixture& f, const std::string& codePage) {
  f.object("a.o", module(kKM310, 0, {{"code", kCode, 2}}, {}));
  f.text("t.lkr", "FILES a.o\n" + codePage + "\n");
  f.build();
  return testkit::run("/bin/sh",
                      {"-c", "ulimit -v 1000000; exec \"$0\" \"$@\"", testkit::toolPath("tolvane"),
                       "t.lkr", "/o", "b.cof"},
                      f.dir().path());
}

TEST(LinkDriver, OutOfMemoryIsAnError) {
  Fixture f;
  // 2^30 locations of two bytes to fill: 2 GB.
  auto r = linkUnderLimit(f, "CODEPAGE NAME=page START=0 END=0x3FFFFFFF FILL=0");
  EXPECT_EQ(r.out, banner() + "Error - out of memory.\nErrors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(testkit::exists(f.dir().file("b.cof")));
}

// A section's size has 32 bits: the free range after the table and the code
// (nearly 2^32 locations of two bytes) cannot be one fill section, and is
// refused before any of it is made.
TEST(LinkDriver, FillBeyondFourGigabytesIsRefused) {
  Fixture f;
  auto r = linkUnderLimit(f, "CODEPAGE NAME=page START=0 END=0xFFFFFFFF FILL=0x1234");
  EXPECT_EQ(r.out, banner() + "Error - unused locations of memory 'page' from 0x00000003 are more "
                              "than a FILL section can hold.\nErrors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(testkit::exists(f.dir().file("b.cof")));
}

}  // namespace
