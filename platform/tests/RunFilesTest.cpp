// What the console tools ask of the run's list besides the writer's own check:
// outputs reserved before they open, a file read after it was opened as an
// output, and the outputs of one folder looked up at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/Path.h"
#include "platform/RunFiles.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

std::string inputClash(const std::string& output, const std::string& input) {
  return "Output file '" + output + "' would replace the input file '" + input + "'.";
}

std::string outputClash(const std::string& output, const std::string& earlier) {
  return "Output file '" + output + "' would replace the output file '" + earlier + "'.";
}

TEST(RunFiles, ReservedOutputsOpenUnderTheirKindAndMeetEachOther) {
  testkit::TempDir d;
  testkit::writeFile(d.file("old.lst"), "old");
  fs::create_symlink("old.lst", d.file("link.lst"));
  platform::RunScope run;
  platform::RunFiles& files = platform::runFiles();
  EXPECT_EQ(files.reserveOutput(d.file("old.lst"), "old.lst", "listing"), "");
  EXPECT_EQ(files.reserveOutput(d.file("new.cod"), "new.cod", "cod"), "");
  // Reserved again, or opened, under its own kind: it passes.
  EXPECT_EQ(files.reserveOutput(d.file("old.lst"), "old.lst", "listing"), "");
  EXPECT_EQ(files.clashOf(d.file("new.cod"), "new.cod", "cod"), "");
  // Another output on either file, by any name.
  EXPECT_EQ(files.reserveOutput(d.file("link.lst"), "link.lst", "error"), outputClash("link.lst", "old.lst"));
  EXPECT_EQ(files.reserveOutput(d.file("./new.cod"), "./new.cod", "hex"), outputClash("./new.cod", "new.cod"));
}

TEST(RunFiles, AnOutputReservedThenReadIsAnInput) {
  testkit::TempDir d;
  testkit::writeFile(d.file("prog.lst"), "; an include");
  platform::RunScope run;
  platform::RunFiles& files = platform::runFiles();
  ASSERT_EQ(files.reserveOutput(d.file("prog.lst"), "prog.lst", "listing"), "");
  std::string text;
  ASSERT_TRUE(platform::readTextFile(d.file("prog.lst"), text, {"inc.lst"}));
  EXPECT_EQ(files.reserveOutput(d.file("prog.lst"), "prog.lst", "listing"), inputClash("prog.lst", "inc.lst"));
}

TEST(RunFiles, OutsideARunNothingIsReservedOrRefused) {
  testkit::TempDir d;
  platform::RunFiles& files = platform::runFiles();
  ASSERT_FALSE(files.inRun());
  EXPECT_EQ(files.reserveOutput(d.file("a.o"), "a.o", "one"), "");
  EXPECT_EQ(files.reserveOutput(d.file("a.o"), "a.o", "two"), "");
}

// One reading of the folder tells what a look at each name would.
TEST(RunFiles, OutputsOfOneFolderLandWhereEachAloneWould) {
  testkit::TempDir d;
  fs::create_directory(d.file("sub"));
  testkit::writeFile(d.file("file.o"), "x");
  fs::create_hard_link(d.file("file.o"), d.file("hard.o"));
  fs::create_symlink("file.o", d.file("link.o"));
  fs::create_symlink("later.o", d.file("dangling.o"));
  fs::create_symlink("/dev/null", d.file("device.o"));
  ASSERT_EQ(::mkfifo(d.file("pipe.o").c_str(), 0600), 0);
  const std::vector<std::string> names = {"file.o", "hard.o", "link.o", "dangling.o", "later.o",
                                          "new.o", "device.o", "pipe.o", "sub", "file.o"};
  const std::vector<std::optional<platform::FileIdentity>> found = platform::identitiesOfOutputsIn(d.path(), names);
  ASSERT_EQ(found.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    platform::FileIdentity alone;
    const bool told = platform::identityOfOutput(d.file(names[i]), alone);
    EXPECT_EQ(found[i].has_value(), told) << names[i];
    if (told && found[i]) {
      EXPECT_TRUE(*found[i] == alone) << names[i];
    }
  }
  EXPECT_TRUE(*found[0] == *found[1]);  // hard links
  EXPECT_TRUE(*found[3] == *found[4]);  // a link to a name not yet made
}

}  // namespace
