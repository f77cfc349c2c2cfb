// A source longer than 65,535 lines, the most a 16-bit line number names,
// assembled absolute and as a module linked and converted: no output shows
// code beside a source line other than its own. Lines past 65,535 have no
// number: brevikwin lists them without one and writes no line record for
// them in the object file, and records them in the COD file as listing lines
// without a source line; dorrit lists a source up to its line 65,535.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

constexpr unsigned kLines = 70000;

// The lines with code and the address of each: a run at the start, one
// across line 65,535 and one near the end.
std::map<unsigned, unsigned> CodeLines() {
  std::map<unsigned, unsigned> address;
  for (auto [first, last] : {std::pair(5u, 20u), std::pair(65530u, 65545u), std::pair(69990u, 69999u)})
    for (unsigned n = first; n <= last; ++n) address.emplace(n, unsigned(address.size()));
  return address;
}

// Line 1 names the device, line 2 places the code; every other line ends in
// "; L" and its number.
std::string LongSource(const std::string& placement) {
  const std::map<unsigned, unsigned> code = CodeLines();
  std::string text = "\tprocessor KM535T\n" + placement + "\n";
  for (unsigned n = 3; n <= kLines; ++n)
    text += (code.count(n) ? "\tmovlw\t" + std::to_string(n & 0xF) + "\t; L" : "; L") + std::to_string(n) + "\n";
  return text + "\tend\n";
}

// The line number a listing line's "; L" names, or 0.
unsigned NamedLine(const std::string& line) {
  const size_t at = line.find("; L");
  return at == std::string::npos ? 0 : unsigned(std::strtoul(line.c_str() + at + 3, nullptr, 10));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

testkit::RunResult Tool(const testkit::TempDir& dir, const std::string& tool, const std::vector<std::string>& args) {
  return testkit::run("/usr/bin/timeout", [&] {
    std::vector<std::string> all = {"120", testkit::toolPath(tool)};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }(), dir.path());
}

TEST(LongSource, NoCodeBesideAnotherSourceLine) {
  const std::map<unsigned, unsigned> code = CodeLines();
  testkit::TempDir dir;
  testkit::writeFile(dir.file("abs.asm"), LongSource("\torg\t0"));
  testkit::writeFile(dir.file("mod.asm"), LongSource("prog\tcode\t0"));
  testkit::writeFile(dir.file("program.lkr"), testkit::readFile(testkit::sourcePath("tests/e2e/mid14/program.lkr")));
  ASSERT_EQ(Tool(dir, "brevikwin", {"abs.asm", "/q"}).status, 0) << testkit::readFile(dir.file("abs.ERR"));
  ASSERT_EQ(Tool(dir, "brevikwin", {"mod.asm", "/o=mod.o", "/q"}).status, 0) << testkit::readFile(dir.file("mod.ERR"));
  testkit::RunResult linked = Tool(dir, "tolvane", {"program.lkr", "mod.o", "/o", "linked.out"});
  ASSERT_EQ(linked.status, 0) << linked.out;
  testkit::RunResult converted = Tool(dir, "dorrit", {"linked.out"});
  ASSERT_EQ(converted.status, 0) << converted.out;

  // brevikwin's listing: the line number in columns 23-27, none past 65,535;
  // code beside its own line.
  size_t codeLines = 0;
  for (const std::string& line : Lines(testkit::readFile(dir.file("abs.LST")))) {
    const unsigned n = NamedLine(line);
    if (n == 0 || line.size() < 28) continue;
    char number[12];
    std::snprintf(number, sizeof number, "%05u", n);
    EXPECT_EQ(line.substr(22, 5), n <= 65535 ? std::string(number) : std::string(5, ' ')) << line;
    if (line[0] == ' ') continue;
    ++codeLines;
    ASSERT_TRUE(code.count(n)) << line;
    EXPECT_EQ(std::strtoul(line.c_str(), nullptr, 16), code.at(n)) << line;
  }
  EXPECT_EQ(codeLines, code.size());

  // brevikwin's COD file: a record with code only for a numbered line, at its address.
  testkit::RunResult dump = testkit::run(KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), "dump", "abs.COD"},
                                         dir.path());
  ASSERT_EQ(dump.status, 0) << dump.err;
  size_t records = 0;
  for (const std::string& record : Lines(dump.out)) {
    std::istringstream r(record);
    std::string kind, flags;
    int range, file, line;
    unsigned address;
    if (!(r >> kind >> range >> file >> flags >> line >> std::hex >> address) || kind != "line") continue;
    const unsigned bits = unsigned(std::stoul(flags, nullptr, 16));
    if (bits & 0x12) continue;  // a heading, or a line without code
    ++records;
    const unsigned n = unsigned(line) & 0xFFFF;
    ASSERT_TRUE(code.count(n)) << record;
    EXPECT_EQ(address, code.at(n)) << record;
  }
  EXPECT_EQ(records, 22u);  // the code lines up to 65,535

  // dorrit's listing of the linked program: code beside its own line, up to 65,535.
  codeLines = 0;
  for (const std::string& line : Lines(testkit::readFile(dir.file("linked.lst")))) {
    const unsigned n = NamedLine(line);
    EXPECT_LE(n, 65535u) << line;
    if (n == 0 || line[0] == ' ') continue;
    ++codeLines;
    ASSERT_TRUE(code.count(n)) << line;
    EXPECT_EQ(std::strtoul(line.c_str(), nullptr, 16), code.at(n)) << line;
  }
  EXPECT_EQ(codeLines, 22u);
}

}  // namespace
