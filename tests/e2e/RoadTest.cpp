// One program per family travels the whole road: assembled absolute with ORG,
// and assembled as modules (one of them taken from a sarnic library), linked by
// tolvane with a command file and converted by pellam and dorrit. The linked
// image must equal the absolute one, read back by the independent readers.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

struct Family {
  const char* name;
  const char* folder;                     // under tests/e2e, holding absolute.asm and program.lkr
  std::vector<std::string> objects;       // modules linked as object files
  std::string libraryModule;              // module linked from a library
  const char* codeRange;                  // program locations of the code, for pellam /r
  unsigned long codeBytesEnd;             // COD byte addresses below this are code
  std::vector<std::string> sections;      // every section the map must name
};

void PrintTo(const Family& family, std::ostream* out) { *out << family.name; }

const std::vector<Family>& Families() {
  static const std::vector<Family> families = {
      // The 12-bit core has no IDATA; the linker still writes an empty .cinit table.
      {"Base12", "base12", {"main", "table"}, "far", "0x0-0x2FF", 0x600,
       {"rst", "main", "tables", "far2", ".cinit", "vars"}},
      {"Mid14", "mid14", {"main", "table"}, "far", "0x0-0xBFF", 0x1800,
       {"rst", "main", "tables", "far2", ".cinit", "init_i", "init", "vars"}},
      {"High16", "high16", {"main", "table"}, "far", "0x0-0x2FFF", 0x6000,
       {"rst", "main", "tables", "far2", ".cinit", "init_i", "init", "vars"}},
      {"Enh16", "enh16", {"main", "table"}, "far", "0x0-0x5FFF", 0x6000,
       {"rst", "main", "tables", "far2", ".cinit", "init_i", "init", "vars"}},
  };
  return families;
}

std::string Fixture(const Family& family, const std::string& name) {
  return testkit::readFile(
      testkit::sourcePath(std::string("tests/e2e/") + family.folder + "/" + name));
}

testkit::RunResult Tool(const testkit::TempDir& dir, const std::string& tool,
                        const std::vector<std::string>& args) {
  return testkit::run(testkit::toolPath(tool), args, dir.path());
}

std::string Python(const testkit::TempDir& dir, const std::string& script,
                   const std::vector<std::string>& args) {
  std::vector<std::string> all = {testkit::sourcePath(script)};
  all.insert(all.end(), args.begin(), args.end());
  testkit::RunResult run = testkit::run(KV_PYTHON3, all, dir.path());
  EXPECT_EQ(run.status, 0) << script << ": " << run.err;
  return run.out;
}

std::string HexImage(const testkit::TempDir& dir, const std::string& file) {
  return Python(dir, "hexconv/tests/tools/hextool.py", {"dump", file});
}

// The lines of codtool's image whose byte address lies below `end`.
std::string CodCodeImage(const testkit::TempDir& dir, const std::string& file,
                         unsigned long end) {
  std::istringstream lines(Python(dir, "tests/tools/codtool.py", {"image", file}));
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (std::stoul(line.substr(0, line.find(' ')), nullptr, 16) < end) kept += line + "\n";
  }
  return kept;
}

class Road : public ::testing::TestWithParam<Family> {};

TEST_P(Road, AbsoluteAndLinkedProgramsAgree) {
  const Family& family = GetParam();
  testkit::TempDir dir;
  std::vector<std::string> modules = family.objects;
  modules.push_back(family.libraryModule);
  for (const std::string& module : modules) {
    testkit::writeFile(dir.file(module + ".asm"), Fixture(family, module + ".asm"));
  }
  testkit::writeFile(dir.file("absolute.asm"), Fixture(family, "absolute.asm"));
  testkit::writeFile(dir.file("program.lkr"), Fixture(family, "program.lkr"));

  testkit::RunResult absolute = Tool(dir, "brevikwin", {"absolute.asm", "/q"});
  ASSERT_EQ(absolute.status, 0) << absolute.out << testkit::readFile(dir.file("absolute.ERR"));
  for (const std::string& module : modules) {
    testkit::RunResult object = Tool(dir, "brevikwin", {module + ".asm", "/o=" + module + ".o", "/q"});
    ASSERT_EQ(object.status, 0) << object.out << testkit::readFile(dir.file(module + ".ERR"));
  }
  testkit::RunResult archive = Tool(dir, "sarnic", {"/c", "modules.lib", family.libraryModule + ".o"});
  ASSERT_EQ(archive.status, 0) << archive.out;

  std::vector<std::string> link = {"program.lkr"};
  for (const std::string& module : family.objects) link.push_back(module + ".o");
  for (const char* arg : {"modules.lib", "/l", ".", "/o", "linked.out", "/m", "linked.map"}) {
    link.push_back(arg);
  }
  testkit::RunResult linked = Tool(dir, "tolvane", link);
  ASSERT_EQ(linked.status, 0) << linked.out;
  testkit::RunResult hex = Tool(dir, "pellam", {"/r", family.codeRange, "linked.out"});
  ASSERT_EQ(hex.status, 0) << hex.out;
  testkit::RunResult cod = Tool(dir, "dorrit", {"linked.out"});
  ASSERT_EQ(cod.status, 0) << cod.out;

  std::string absoluteHex = HexImage(dir, "absolute.HEX");
  EXPECT_FALSE(absoluteHex.empty());
  EXPECT_EQ(HexImage(dir, "linked.hex"), absoluteHex);
  std::string absoluteCod = CodCodeImage(dir, "absolute.COD", family.codeBytesEnd);
  EXPECT_FALSE(absoluteCod.empty());
  EXPECT_EQ(CodCodeImage(dir, "linked.cod", family.codeBytesEnd), absoluteCod);

  std::string map = testkit::readFile(dir.file("linked.map"));
  for (const std::string& section : family.sections) {
    EXPECT_NE(map.find(" " + section + " "), std::string::npos) << "map lacks " << section;
  }
}

INSTANTIATE_TEST_SUITE_P(Families, Road, ::testing::ValuesIn(Families()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
