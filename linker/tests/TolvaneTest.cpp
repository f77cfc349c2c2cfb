// The real program on small command lines and fixtures: standard output and status.
#include <gtest/gtest.h>

#include <filesystem>

#include "linker/tests/LinkFixture.h"
#include "tests/support/TestKit.h"

namespace {

using linktest::banner;
using Files = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* name;
  Files files;
  std::vector<std::string> args;
  std::string out;  // after the banner and notice lines, which quiet runs do not print
  int status;
};

void check(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::TempDir dir;
    for (const auto& [path, text] : c.files) {
      std::filesystem::path full = dir.file(path);
      std::filesystem::create_directories(full.parent_path());
      testkit::writeFile(full.string(), text);
    }
    auto r = testkit::run(testkit::toolPath("tolvane"), c.args, dir.path());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "");
  }
}

TEST(TolvaneCommandLine, Table) {
  const std::string help =
      testkit::readFile(testkit::sourcePath("linker/tests/expected/help.txt"));
  const Files empty{{"t.lkr", ""}};
  check({
      {"NoArguments", {}, {}, banner() + help, 1},
      {"QuietAlone", {}, {"/q"}, "", 1},
      {"OutputWithoutValue", {}, {"/o"},
       banner() + "Error - -o switch requires <filename>\nErrors    : 1\n\n", 1},
      {"OutputNamedLikeASwitch", empty, {"/o", "/m", "t.lkr", "x.o"},
       banner() + "Error - could not find file 'x.o'.\nErrors    : 1\n\n", 1},
      {"HexWithXVerbose", empty, {"-v", "/a", "INHX32", "/x", "t.lkr"},
       banner() +
           "Warning - '/a' command line option ignored with '/x'\n"
           "Error - no input object files specified.\nErrors    : 1\nWarnings  : 1\n\n",
       1},
      {"HexWithX", empty, {"/a", "INHX32", "/x", "t.lkr"},
       banner() + "Error - no input object files specified.\nErrors    : 1\n\n", 1},
      {"QuietLink", empty, {"t.lkr", "-q"}, "", 1},
      // Only the switch itself silences the banner; as a switch "-quiet" is "/q".
      {"QuietPrescanIsExact", empty, {"t.lkr", "-quiet"}, banner(), 1},
      {"ClientRefusal", {{"t.lkr", "CODEPAGE NAME=p START=0 END=0xFF\nCODEPAGE NAME=q START=0xFF END=0x1FF\n"}},
       {"t.lkr"},
       banner() + "Error - memory 'q' overlaps memory 'p' \nErrors    : 1\n\n", 1},
  });
}

// A command file is read a line at a time: one without line ends ends at its
// first line over 1023 characters.
TEST(TolvaneCommandLine, CommandFileWithoutLineEnds) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("one.lkr"), "FILES a.o " + std::string(4u << 20, 'x'));
  auto r = testkit::run(testkit::toolPath("tolvane"), {"one.lkr"}, dir.path());
  EXPECT_EQ(r.out, banner() + "Error - Line longer than 1023 characters in './one.lkr:1'\nErrors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
}

// A map file that cannot be written is one failure, told once, though the link
// would also have written its partial map there had it failed earlier.
TEST(TolvaneMapFile, AFullDeviceIsOneError) {
  ASSERT_TRUE(std::filesystem::exists("/dev/full")) << "the failed write is made on /dev/full";
  linktest::Fixture f;
  f.object("a.o", linktest::module(linktest::kKM310, 0, {{"code", linktest::kCode, 2}}, {}));
  f.text("t.lkr", "FILES a.o\nCODEPAGE NAME=page START=0 END=0x7FF\n");
  f.build();
  auto r = testkit::run(testkit::toolPath("tolvane"), {"t.lkr", "/o", "b.cof", "/m", "/dev/full"},
                        f.dir().path());
  EXPECT_EQ(r.out, banner() + "Error - Could not write map file '/dev/full': No space left on device.\n"
                              "Errors    : 1\n\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
