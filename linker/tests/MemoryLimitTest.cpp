// tolvane under an address-space limit: a fill over gigabytes cannot be made in
// memory, and the link must fail with a report, not abort. (Sanitizer builds
// reserve more address space than any such limit allows: they leave this out.)
#include <gtest/gtest.h>

#include "linker/tests/LinkFixture.h"

namespace {

using namespace linktest;

TEST(LinkDriver, OutOfMemoryIsAnError) {
  Fixture f;
  f.object("a.o", module(kKM310, 0, {{"code", kCode, 2}}, {}));
  // 2^30 locations of two bytes to fill: 2 GB, under a limit of 1 GB.
  f.text("t.lkr", "FILES a.o\nCODEPAGE NAME=page START=0 END=0x3FFFFFFF FILL=0\n");
  f.build();
  auto r = testkit::run("/bin/sh",
                        {"-c", "ulimit -v 1000000; exec \"$0\" \"$@\"", testkit::toolPath("tolvane"),
                         "t.lkr", "/o", "b.cof"},
                        f.dir().path());
  EXPECT_EQ(r.out, banner() + "Error - out of memory.\nErrors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(testkit::exists(f.dir().file("b.cof")));
}

}  // namespace
