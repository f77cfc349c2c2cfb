// What the console tools ask of the run's list besides the writer's own check:
// outputs reserved before they open, a file read after it was opened as an
// output, and the outputs of one folder looked up at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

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

TEST(RunFiles, AnOutputReadAfterItOpenedIsAnInput) {
  testkit::TempDir d;
  testkit::writeFile(d.file("prog.lst"), "; an include");
  platform::RunScope run;
  platform::RunFiles& files = platform::runFiles();
  ASSERT_EQ(files.reserveOutput(d.file("prog.lst"), "prog.lst", "listing"), "");
  files.addInput(d.file("prog.lst"), "inc.lst");
  EXPECT_EQ(files.reserveOutput(d.file("prog.lst"), "prog.lst", "listing"), inputClash("prog.lst", "inc.lst"));
}

TEST(RunFiles, OutsideARunNothingIsReservedOrRefused) {
  testkit::TempDir d;
  platform::RunFiles& files = platform::runFiles();
  ASSERT_FALSE(files.inRun());
  EXPECT_EQ(files.reserveOutput(d.file("a.o"), "a.o", "one"), "");
  EXPECT_EQ(files.reserveOutput(d.file("a.o"), "a.o", "two"), "");
}

}  // namespace
