// Several assemblies in one process, one after another in different orders, write
// the same files as brevikwin run once per source: nothing of one assembly leaks
// into the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "assembler/Brevik.h"
#include "assembler/NewTypes.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* Name;
  std::map<std::string, std::string> Files;  // name -> contents
  std::vector<std::string> Args;             // source first, then options
};

std::string Fixture(const std::string& relative) {
  return testkit::readFile(testkit::sourcePath("assembler/tests/" + relative));
}

// Each case leaves state behind that a later one would see if a reset missed it:
// a selected core, the extended-mode notes of LIST PE=, the CBLOCK counter,
// sections and symbols, the hex format and file names, disabled messages.
std::vector<Case> Cases() {
  return {
      {"Absolute", {{"prog.asm", Fixture("absolute/prog.asm")}}, {"prog.asm", "/a=INHX8M", "/x"}},
      {"Object14", {{"sect.asm", Fixture("object/sections14.asm")}}, {"sect.asm", "/o"}},
      {"ObjectEnhanced", {{"enh.asm", Fixture("object/enhanced.asm")}}, {"enh.asm", "/o", "/y+"}},
      {"Extended", {{"ext.asm", Fixture("core16/extended.asm")}}, {"ext.asm", "/y+", "/a=INHX32"}},
      {"Listing", {{"lst.asm", Fixture("directives/listing.asm")}}, {"lst.asm"}},
      {"Macros", {{"mac.asm", Fixture("data/macros.asm")}}, {"mac.asm", "/x", "/m-"}},
      {"Passes", {{"pass.asm", Fixture("data/passes.asm")}}, {"pass.asm"}},
      {"TwoFiles",
       {{"two.asm", Fixture("data/twofiles.asm")}, {"twofiles.inc", Fixture("data/twofiles.inc")}},
       {"two.asm", "/x"}},
      {"NoProcessor", {{"bare.asm", "\tnop\n\tmovlw 1\n\tend\n"}}, {"bare.asm"}},
      {"ExtendedRefusedByOption",
       {{"peoff.asm", "\tlist pe=KE2276L\n\tnop\n\tend\n"}}, {"peoff.asm", "/y-"}},
      {"ExtendedByListing", {{"peon.asm", "\tlist pe=KE2276L\n\tnop\n\tend\n"}}, {"peon.asm"}},
      {"Cblock",
       {{"cb.asm", "\tprocessor mid14\n\terrorlevel -302\n\tcblock 0x20\n\ta, b:2\n\tendc\n"
                   "\tcblock\n\tc\n\tendc\n\tmovwf c\n\tend\n"}},
       {"cb.asm", "/a=INHX8S"}},
  };
}

using Outputs = std::map<std::string, std::string>;

// Every file in `dir` that is not one of the case's inputs, and removes it.
Outputs TakeOutputs(const std::string& dir, const Case& c) {
  Outputs outputs;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (c.Files.count(name)) continue;
    outputs[name] = testkit::readFile(entry.path().string());
    fs::remove(entry.path());
  }
  return outputs;
}

// The option string as brevikwin's main builds it: the program name, then the arguments.
std::string OptionString(const std::vector<std::string>& args) {
  std::string text = "brevikwin";
  for (const std::string& arg : args) text += " " + arg;
  return text;
}

TEST(RepeatedAssembly, ShuffledRunsInOneProcessMatchFreshProcesses) {
  // The same clock and zone as the fresh processes get from testkit::run.
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  setenv("TZ", "UTC", 1);
  tzset();
  const std::vector<Case> cases = Cases();
  std::vector<std::unique_ptr<testkit::TempDir>> dirs;
  std::vector<Outputs> fresh;
  std::vector<int> freshStatus;
  for (const Case& c : cases) {
    dirs.push_back(std::make_unique<testkit::TempDir>());
    for (const auto& [name, text] : c.Files) testkit::writeFile(dirs.back()->file(name), text);
    testkit::RunResult run = testkit::run(testkit::toolPath("brevikwin"), c.Args, dirs.back()->path());
    freshStatus.push_back(run.status);
    fresh.push_back(TakeOutputs(dirs.back()->path(), c));
    ASSERT_FALSE(fresh.back().empty()) << c.Name << ": " << run.out;
  }

  std::vector<size_t> order(cases.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<std::vector<size_t>> orders = {order, {order.rbegin(), order.rend()}};
  std::mt19937 random(42);
  for (int i = 0; i < 3; ++i) {
    std::shuffle(order.begin(), order.end(), random);
    orders.push_back(order);
  }

  const fs::path home = fs::current_path();
  brevik::Run.CommandLineMode = true;
  for (const std::vector<size_t>& sequence : orders) {
    std::string trail;
    for (size_t index : sequence) {
      const Case& c = cases[index];
      trail += std::string(trail.empty() ? "" : " -> ") + c.Name;
      fs::current_path(dirs[index]->path());
      brevik::AssembleGuarded(OptionString(c.Args), "");
      int status = brevik::Run.ExitStatus;
      fs::current_path(home);
      SCOPED_TRACE(trail);
      EXPECT_EQ(status, freshStatus[index]);
      Outputs outputs = TakeOutputs(dirs[index]->path(), c);
      std::vector<std::string> names, freshNames;
      for (const auto& entry : outputs) names.push_back(entry.first);
      for (const auto& entry : fresh[index]) freshNames.push_back(entry.first);
      ASSERT_EQ(names, freshNames);
      for (const auto& [name, bytes] : outputs)
        EXPECT_TRUE(bytes == fresh[index].at(name)) << name << " differs from a fresh process's";
    }
  }
}

// The window assembles in one process, again and again: each assembly is a run
// of its own, whose files are those it reads and writes, not an earlier one's.
TEST(RepeatedAssembly, EachAssemblyInOneProcessIsARunOfItsOwn) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  setenv("TZ", "UTC", 1);
  tzset();
  testkit::TempDir dir;
  const std::string include = Fixture("data/twofiles.inc");
  testkit::writeFile(dir.file("two.asm"), Fixture("data/twofiles.asm"));
  testkit::writeFile(dir.file("twofiles.inc"), include);
  testkit::writeFile(dir.file("bare.asm"), "\tprocessor mid14\n\tnop\n\tend\n");
  const fs::path home = fs::current_path();
  fs::current_path(dir.path());
  auto assemble = [](const std::string& options) {
    brevik::Run.CommandLineMode = true;
    brevik::AssembleGuarded(options, "");
    return brevik::Run.ExitStatus;
  };
  // The same files twice, the second time over the first one's outputs.
  const int first = assemble("brevikwin two.asm /x");
  const std::string listing = testkit::readFile(dir.file("two.LST"));
  const int second = assemble("brevikwin two.asm /x");
  // The include given as an output is refused; in the next assembly, which
  // does not read it, it is an output like any other.
  const int refused = assemble("brevikwin two.asm /x=twofiles.inc");
  const std::string kept = testkit::readFile(dir.file("twofiles.inc"));
  const int other = assemble("brevikwin bare.asm /l=twofiles.inc");
  fs::current_path(home);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(testkit::readFile(dir.file("two.LST")), listing);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(kept, include);
  EXPECT_EQ(other, 0);
  EXPECT_NE(testkit::readFile(dir.file("twofiles.inc")), include);
}

}  // namespace
