// A source longer than 65,535 lines, the most a 16-bit line number names,
// assembled absolute and as a module linked and converted: no output shows
// code beside a source line other than its own. Lines past 65,535 have no
// number: brevikwin lists them without one and writes no line record for
// them in the object file, and records them in the COD file as listing lines
// without a source line; dorrit lists a source up to its line 65,535, then the
// code of the later lines after every source, without a source line, and
// says so once.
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

// The line records of a COD file in `dir`, as the independent reader dumps them.
struct LineRecord {
  unsigned flags;
  int line;
  unsigned address;
};
std::vector<LineRecord> LineRecords(const testkit::TempDir& dir, const std::string& cod) {
  const testkit::RunResult dump =
      testkit::run(KV_PYTHON3, {testkit::sourcePath("tests/tools/codtool.py"), "dump", cod}, dir.path());
  EXPECT_EQ(dump.status, 0) << dump.err;
  std::vector<LineRecord> records;
  for (const std::string& record : Lines(dump.out)) {
    std::istringstream r(record);
    std::string kind, flags;
    int range, file, line;
    unsigned address;
    if ((r >> kind >> range >> file >> flags >> line >> std::hex >> address) && kind == "line")
      records.push_back({unsigned(std::stoul(flags, nullptr, 16)), line, address});
  }
  return records;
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
  testkit::writeFile(dir.file("mod2.asm"), LongSource("prog2\tcode\t0x400"));
  // Page 1 filled: the linker's fill has no line either, and is no module's code to list.
  std::string script = testkit::readFile(testkit::sourcePath("tests/e2e/mid14/program.lkr"));
  const std::string page1 = "END=0xBFF   PROTECTED";
  ASSERT_NE(script.find(page1), std::string::npos);
  script.replace(script.find(page1), page1.size(), page1 + " FILL=0x3FFF");
  testkit::writeFile(dir.file("program.lkr"), script);
  ASSERT_EQ(Tool(dir, "brevikwin", {"abs.asm", "/q"}).status, 0) << testkit::readFile(dir.file("abs.ERR"));
  ASSERT_EQ(Tool(dir, "brevikwin", {"mod.asm", "/o=mod.o", "/q"}).status, 0) << testkit::readFile(dir.file("mod.ERR"));
  ASSERT_EQ(Tool(dir, "brevikwin", {"mod2.asm", "/o=mod2.o", "/q"}).status, 0) << testkit::readFile(dir.file("mod2.ERR"));
  testkit::RunResult linked = Tool(dir, "tolvane", {"program.lkr", "mod.o", "mod2.o", "/o", "linked.out"});
  ASSERT_EQ(linked.status, 0) << linked.out;
  testkit::RunResult converted = Tool(dir, "dorrit", {"-v", "linked.out"});
  ASSERT_EQ(converted.status, 0) << converted.out;
  // Two sources run past the limit: it is told once.
  EXPECT_EQ(converted.out.find("Warning - "), converted.out.rfind("Warning - ")) << converted.out;
  EXPECT_NE(converted.out.find("/mod.asm' has more than 65535 lines"), std::string::npos)
      << converted.out;
  EXPECT_NE(converted.out.find("Errors    : 0\nWarnings  : 1\n"), std::string::npos) << converted.out;
  // The words of lines past 65,535, in address order: mod.o's, then mod2.o's.
  std::vector<unsigned> unnumbered;
  for (unsigned base : {0u, 0x400u})
    for (auto [n, address] : code)
      if (n > 65535) unnumbered.push_back(base + address);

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
  size_t records = 0;
  for (const LineRecord& record : LineRecords(dir, "abs.COD")) {
    if (record.flags & 0x12) continue;  // a heading, or a line without code
    ++records;
    const unsigned n = unsigned(record.line) & 0xFFFF;
    ASSERT_TRUE(code.count(n)) << record.line;
    EXPECT_EQ(record.address, code.at(n)) << record.line;
  }
  EXPECT_EQ(records, 22u);  // the code lines up to 65,535

  // dorrit's listing of the linked program: code beside its own line, up to
  // 65,535, then under a line that says what they are, the words of the later
  // lines, each alone on its line.
  codeLines = 0;
  std::vector<unsigned> listedAfter;
  bool after = false;
  for (const std::string& line : Lines(testkit::readFile(dir.file("linked.lst")))) {
    const unsigned n = NamedLine(line);
    EXPECT_LE(n, 65535u) << line;
    if (line.starts_with("Code without a line number")) after = true;
    const bool word = line.size() > 9 && line.substr(6, 3) == "   " &&
                      line.find_first_not_of("0123456789abcdef") == 6;
    if (after && word) {
      listedAfter.push_back(unsigned(std::strtoul(line.c_str(), nullptr, 16)));
      EXPECT_EQ(line.find_first_not_of(" \r", 42), std::string::npos) << line;  // no source, no file
    }
    if (n == 0 || line[0] == ' ') continue;
    ++codeLines;
    EXPECT_FALSE(after) << line;
    ASSERT_TRUE(code.count(n)) << line;
    EXPECT_EQ(std::strtoul(line.c_str(), nullptr, 16) % 0x400, code.at(n)) << line;
  }
  EXPECT_EQ(codeLines, 44u);  // the code lines up to 65,535 of both sources
  EXPECT_EQ(listedAfter, unnumbered);

  // dorrit's COD file records each of them as a listing line without a source line, at its address.
  std::vector<unsigned> recorded;
  for (const LineRecord& record : LineRecords(dir, "linked.cod"))
    if (record.line == 0 && (record.flags & 0x02)) recorded.push_back(record.address);
  EXPECT_EQ(recorded, unnumbered);
}

}  // namespace
