// dorrit end to end: executables made by the object-file test builder, outputs
// read back with the independent COD reader and compared with reviewed files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

#include "codconv/tests/CodTestSupport.h"

namespace {

using codtest::codtool;
using codtest::linesOf;

const std::string BANNER =
    "Dorrit 4.01, COFF to COD File Converter\nKorvid language tools for 8-bit controllers.\n";
const std::string USAGE =
    "Usage: dorrit [-n, /n <listingPageLength>] [-d, /d] [-q, /q] <coffFile>\n";
const std::string SUMMARY_OK = "Errors    : 0\n\n";

// Builds `fixture`.json of codconv/tests/data/exe into `out` in `dir`.
void buildExe(const testkit::TempDir& dir, const std::string& fixture, const std::string& out) {
  testkit::RunResult r = testkit::run(
      KV_PYTHON3,
      {testkit::sourcePath("tests/tools/cofftool.py"), "build",
       testkit::sourcePath("codconv/tests/data/" + fixture + ".json"), dir.file(out)},
      dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
}

void copyFixture(const testkit::TempDir& dir, const std::string& from, const std::string& to) {
  testkit::writeFile(dir.file(to), testkit::readFile(testkit::sourcePath("codconv/tests/data/" + from)));
}

testkit::RunResult dorrit(const testkit::TempDir& dir, const std::vector<std::string>& args) {
  return testkit::run(testkit::toolPath("dorrit"), args, dir.path());
}

// The listing dorrit makes of fixture exe/NAME, built as prog.o beside its source NAME.asm.
std::string listingOf(const testkit::TempDir& dir, const std::string& name) {
  buildExe(dir, "exe/" + name, "prog.o");
  copyFixture(dir, "exe/" + name + ".asm", name + ".asm");
  EXPECT_EQ(dorrit(dir, {"prog.o"}).status, 0);
  return testkit::readFile(dir.file("prog.lst"));
}

// ---- command line ----

struct CommandCase {
  std::vector<std::string> args;
  const char* fixture;  // built as a.out, or none
  std::string out;
  int status;
  bool cod;
  bool lst;
};

TEST(DorritCommandLine, Table) {
  const std::string warned = "Warning - no listing file generated: /n switch ignored\n";
  const CommandCase cases[] = {
      {{}, nullptr, BANNER + USAGE, 1, false, false},
      {{"-q"}, nullptr, "", 1, false, false},
      {{"-n"}, "exe/mid14", BANNER + USAGE, 1, false, false},
      {{"a.out", "-n"}, "exe/mid14", BANNER + USAGE, 1, false, false},
      {{"-n5", "a.out"}, "exe/mid14", BANNER + USAGE, 1, false, false},
      {{"a.out", "b.out", "-d"}, "exe/mid14", BANNER + USAGE, 1, false, false},
      {{"-n", "-d", "a.out"}, "exe/mid14", BANNER + SUMMARY_OK, 0, true, true},
      {{"-d", "-n", "5", "a.out"}, "exe/mid14", BANNER + SUMMARY_OK, 0, true, false},
      {{"-n", "5", "-d", "-v", "a.out"}, "exe/mid14",
       BANNER + warned + "Errors    : 0\nWarnings  : 1\n\n", 0, true, false},
      {{"-V", "/D", "a.out"}, "exe/mid14", BANNER + "Errors    : 0\nWarnings  : 0\n\n", 0, true, false},
      {{"-N", "x", "-q", "a.out"}, "exe/mid14", "", 0, true, true},
      {{"/Q", "a.out"}, "exe/mid14", "", 0, true, true},
      {{"-n", "-q", "a.out"}, "exe/mid14", "", 0, true, true},
      {{"missing.o"}, nullptr,
       BANNER + "Error - Could not open Coff file 'missing.o' for reading. No such file or directory.\nErrors    : 1\n\n", 1,
       false, false},
      // A folder opens for reading; it must be refused, not sized and read.
      {{"."}, nullptr,
       BANNER + "Error - Could not open Coff file '.' for reading. Is a directory.\nErrors    : 1\n\n", 1, false,
       false},
      {{"a.out"}, "exe/dataonly",
       BANNER + "Error - Coff file 'a.out' must contain at least one 'code' or 'romdata' "
                "section.\nErrors    : 1\n\n",
       1, false, false},
      {{"a.out"}, "exe/unknown",
       BANNER + "Error - Coff file 'a.out' is built for processor code 0x7777, which no "
                "supported device has.\nErrors    : 1\n\n",
       1, false, false},
      {{"a.out"}, "exe/noaux",
       BANNER + "Error - Coff file 'a.out' has a source-file symbol (entry 1) without its "
                "auxiliary entry.\nErrors    : 1\n\n",
       1, false, false},
      // A directory block for each 64 KB range up to 0x7fff0000: more blocks than
      // a COD file numbers, refused before they are made and before any listing.
      {{"a.out"}, "exe/farcode",
       BANNER + "Error - Coff file 'a.out' places section '.far' beyond the byte addresses a "
                "COD file can hold.\nErrors    : 1\n\n",
       1, false, false},
      // Met while listing: the run ends at once, and the listing begun goes too.
      {{"a.out"}, "exe/lostname",
       BANNER + "Error - Unable to find symbol name in string table.\nErrors    : 1\n\n", 1,
       false, false},
  };
  for (const CommandCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    testkit::TempDir dir;
    if (c.fixture) buildExe(dir, c.fixture, "a.out");
    testkit::RunResult r = dorrit(dir, c.args);
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(testkit::exists(dir.file("a.cod")), c.cod) << label;
    EXPECT_EQ(testkit::exists(dir.file("a.lst")), c.lst) << label;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      EXPECT_NE(entry.path().filename().string()[0], '.') << label << ": left " << entry.path();
  }
}

TEST(DorritCommandLine, OutputThatWouldReplaceTheInputIsRefused) {
  for (const char* name : {"prog.cod", "prog.lst", "PROG.cod"}) {
    testkit::TempDir dir;
    buildExe(dir, "exe/mid14", "prog.cod");
    if (std::string(name) != "prog.cod") std::filesystem::rename(dir.file("prog.cod"), dir.file(name));
    std::string before = testkit::readFile(dir.file(name));
    testkit::RunResult r = dorrit(dir, {name});
    std::string output = std::string(name).substr(0, 4) + (std::string(name) == "prog.lst" ? ".lst" : ".cod");
    EXPECT_EQ(r.out, BANNER + "Error - Output file '" + output + "' would replace the input file '" +
                         name + "'.\nErrors    : 1\n\n")
        << name;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(testkit::readFile(dir.file(name)), before);
  }
  testkit::TempDir dir;
  buildExe(dir, "exe/mid14", "prog.lst");
  EXPECT_EQ(dorrit(dir, {"-d", "prog.lst"}).status, 0);  // no listing: nothing replaces it
  EXPECT_TRUE(testkit::exists(dir.file("prog.cod")));
}

TEST(DorritCommandLine, AbsolutePathIsAnExecutableNotAnOption) {
  testkit::TempDir dir;
  buildExe(dir, "exe/mid14", "prog.o");
  testkit::RunResult r = dorrit(dir, {dir.file("prog.o")});
  EXPECT_EQ(r.out, BANNER + SUMMARY_OK);
  EXPECT_TRUE(testkit::exists(dir.file("prog.cod")));
  EXPECT_TRUE(testkit::exists(dir.file("prog.lst")));
}

// ---- COD contents ----

TEST(DorritCod, TwoRangesChainedWithTheirMaps) {
  testkit::TempDir dir;
  buildExe(dir, "exe/enh16", "prog.o");
  copyFixture(dir, "exe/wide.asm", "wide.asm");
  ASSERT_EQ(dorrit(dir, {"-q", "prog.o"}).status, 0);
  std::string dump = codtool("dump", dir.file("prog.cod"));
  std::vector<std::string> dirs = linesOf(dump, "directory");
  ASSERT_EQ(dirs.size(), 2u);
  EXPECT_NE(dirs[0].find(" HighAddr=0 NextDir=1 "), std::string::npos) << dirs[0];
  EXPECT_NE(dirs[0].find("Source=\"prog.cod\" Date=\"14Nov23\" Time=2213 Version=\"Dorrit 4.01\""),
            std::string::npos);
  EXPECT_NE(dirs[0].find(" Processor=\"KE500A\" "), std::string::npos);
  EXPECT_NE(dirs[1].find(" HighAddr=1 NextDir=0 "), std::string::npos) << dirs[1];
  EXPECT_NE(dirs[1].find("Source=\"\" Date=\"\" Time=0 Version=\"\""), std::string::npos);
  // Code blocks follow the two directories: range 0 slots 0, 1 and 127, range 1 slot 0.
  EXPECT_EQ(linesOf(dump, "index"),
            (std::vector<std::string>{"index 0 0:2 1:3 127:4", "index 1 0:5"}));
  EXPECT_EQ(linesOf(dump, "memory_map"),
            (std::vector<std::string>{"memory_map 0 0x0000 0x0003", "memory_map 0 0x0200 0x0201",
                                      "memory_map 0 0xfffe 0xffff", "memory_map 1 0x0000 0x0005"}));
  EXPECT_EQ(linesOf(dump, "symbol"),
            (std::vector<std::string>{"symbol \"start\" 46 0", "symbol \"a_label_of_1\" 46 9029",
                                      "symbol \"counter\" 47 256", "symbol \"message\" 46 512",
                                      "symbol \"end_mark\" 46 2"}));
  EXPECT_EQ(linesOf(dump, "long_symbol")[1], "long_symbol \"a_label_of_13\" 13 46 74565");
  EXPECT_EQ(linesOf(dump, "source_name"), std::vector<std::string>{"source_name \"wide.asm\""});
  // The word at 0x10000 has its line record in the second directory's list.
  std::vector<std::string> lines = linesOf(dump, "line 1");
  EXPECT_EQ(lines, std::vector<std::string>{"line 1 0 0x80 2 0x0000"});
  EXPECT_EQ(linesOf(dump, "code 1")[0].substr(0, 23), "code 1 0 5 050012000000");
}

TEST(DorritCod, WordDeviceMapsAnOddSectionToAWholeWord) {
  testkit::TempDir dir;
  buildExe(dir, "exe/mid14", "prog.o");
  ASSERT_EQ(dorrit(dir, {"-d", "prog.o"}).status, 0);
  std::string dump = codtool("dump", dir.file("prog.cod"));
  EXPECT_EQ(linesOf(dump, "memory_map"), std::vector<std::string>{"memory_map 0 0x0000 0x0003"});
  EXPECT_EQ(linesOf(dump, "line"), std::vector<std::string>{});
  EXPECT_NE(linesOf(dump, "directory")[0].find(" LineTab=0 LineEnd=0 "), std::string::npos);
}

TEST(DorritCod, LongExecutablePathKeepsItsWholeName) {
  testkit::TempDir dir;
  std::string sub = "a_rather_long_folder_name/another_long_folder_name";
  std::filesystem::create_directories(dir.file(sub));
  std::string exe = sub + "/program_with_a_long_name.o";
  ASSERT_GT(exe.size(), 63u);
  buildExe(dir, "exe/mid14", exe);
  ASSERT_EQ(dorrit(dir, {exe}).status, 0);
  std::string cod = sub + "/program_with_a_long_name.cod";
  EXPECT_TRUE(testkit::exists(dir.file(sub + "/program_with_a_long_name.lst")));
  std::string dump = codtool("dump", dir.file(cod));
  EXPECT_NE(dump.find("Source=\"" + cod.substr(0, 63) + "\" "), std::string::npos) << dump;
}

// Intel HEX records of type 00, 02 and 04 as a map from byte address to byte.
std::map<uint32_t, uint8_t> hexImage(const std::string& text) {
  std::map<uint32_t, uint8_t> image;
  std::istringstream in(text);
  std::string line;
  uint32_t base = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != ':') continue;
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16)); };
    uint8_t count = byteAt(0), type = byteAt(3);
    uint32_t offset = (byteAt(1) << 8) | byteAt(2);
    if (type == 0)
      for (uint8_t i = 0; i < count; ++i) image[base + offset + i] = byteAt(4 + i);
    else if (type == 2) base = ((byteAt(4) << 8) | byteAt(5)) << 4;
    else if (type == 4) base = ((byteAt(4) << 8) | byteAt(5)) << 16;
  }
  return image;
}

TEST(DorritCod, CodeImageEqualsTheHexImage) {
  ASSERT_TRUE(testkit::exists(testkit::toolPath("pellam"))) << "pellam is built with the toolchain";
  for (const char* fixture : {"exe/hexsame", "exe/enh16"}) {
    testkit::TempDir dir;
    buildExe(dir, fixture, "prog.o");
    ASSERT_EQ(dorrit(dir, {"-d", "prog.o"}).status, 0);
    ASSERT_EQ(testkit::run(testkit::toolPath("pellam"), {"prog.o"}, dir.path()).status, 0);
    std::map<uint32_t, uint8_t> cod;
    std::istringstream in(codtool("image", dir.file("prog.cod")));
    std::string address, byte;
    while (in >> address >> byte)
      cod[static_cast<uint32_t>(std::stoul(address, nullptr, 16))] =
          static_cast<uint8_t>(std::stoul(byte, nullptr, 16));
    std::map<uint32_t, uint8_t> hex = hexImage(testkit::readFile(dir.file("prog.hex")));
    EXPECT_FALSE(cod.empty());
    EXPECT_EQ(cod, hex) << fixture;
  }
}

// ---- listing ----

// Each listing line and the COD line record that stands for it (record k + 1 for line k).
void expectRecordPerLine(const std::string& listing, const std::string& dump) {
  std::vector<std::string> records = linesOf(dump, "line 0");
  std::istringstream in(listing);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(records.size(), lines.size() + 1);
  EXPECT_EQ(records[0], "line 0 0 0x02 1 0x0000");
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    std::istringstream r(records[k + 1]);
    std::string word, range, file, flags, line, address;
    r >> word >> range >> file >> flags >> line >> address;
    bool body = l.size() > 43 && (l[0] == ' ' || std::isxdigit(static_cast<unsigned char>(l[0]))) &&
                l.rfind("Address", 0) != 0;
    if (!body) {
      EXPECT_EQ(flags, "0x02") << k << ": " << l;
    } else if (l[0] == ' ') {
      EXPECT_EQ(flags, "0x90") << k << ": " << l;
    } else {
      EXPECT_TRUE(flags == "0x80" || flags == "0x00") << k << ": " << l;
      EXPECT_EQ(flags == "0x80", l.size() > 44 && l[43] != ' ') << k << ": " << l;
      EXPECT_EQ(address, "0x" + l.substr(2, 4)) << k << ": " << l;
    }
  }
}

TEST(DorritListing, GoldenListingWithIncludeNolistAndPaging) {
  for (const char* pageLength : {"3", "-3"}) {
    testkit::TempDir dir;
    buildExe(dir, "listing/prog", "prog.o");
    copyFixture(dir, "listing/main.asm", "main.asm");
    copyFixture(dir, "listing/inc.inc", "inc.inc");
    testkit::RunResult r = dorrit(dir, {"-n", pageLength, "prog.o"});
    EXPECT_EQ(r.out, BANNER + SUMMARY_OK);
    ASSERT_EQ(r.status, 0);
    EXPECT_TRUE(testkit::sameAsExpected(dir.file("prog.lst"),
                                        "codconv/tests/data/listing/prog.lst.expected"));
    std::string dump = codtool("dump", dir.file("prog.cod"));
    EXPECT_EQ(linesOf(dump, "source_name"),
              (std::vector<std::string>{"source_name \"main.asm\"", "source_name \"inc.inc\""}));
    expectRecordPerLine(testkit::readFile(dir.file("prog.lst")), dump);
  }
}

TEST(DorritListing, WordsAreReadOnlyInsideTheirSection) {
  testkit::TempDir dir;
  std::string listing = listingOf(dir, "edges");
  std::string columns = std::string(24 + 1, ' ');
  // The last word of the section: its value, no next word; then addresses outside it.
  EXPECT_NE(listing.find("000010   ef34     GOTO      0x68           \tgoto 0x68"), std::string::npos);
  EXPECT_NE(listing.find("000012   f000     " + columns + "\tword2"), std::string::npos);
  EXPECT_NE(listing.find("000014            " + columns + "\tbeyond"), std::string::npos);
  EXPECT_NE(listing.find("\r\n000008            " + columns + std::string(81, ' ') + "\r\n"),
            std::string::npos);
}

// A word listed again shows the text of its own place: a relative branch its
// own target, a two-word instruction the address its own second word
// completes, a word that is no instruction the same warning each time.
TEST(DorritListing, RepeatedWordsAreDisassembledWhereTheyStand) {
  testkit::TempDir dir;
  std::string listing = listingOf(dir, "repeats");
  for (const char* line : {"000000   d7ff     BRA       0x0            \tbra $",
                           "000002   d7ff     BRA       0x2            \tbra $",
                           "000004   ef34     GOTO      0x68           \tgoto 0x68",
                           "000008   ef34     GOTO      0x268          \tgoto 0x268",
                           "00000c   0e12     MOVLW     0x12           \tmovlw 0x12",
                           "00000e   0e12     MOVLW     0x12           \tmovlw 0x12",
                           "000010   0002     ??? Illegal Opcode       \tdw 2",
                           "000012   0002     ??? Illegal Opcode       \tdw 2"})
    EXPECT_NE(listing.find(line), std::string::npos) << line;
}

// A source file that is missing, or that is no regular file (a pipe would make
// the listing wait for a writer, a device read as empty or without end), is
// warned about and left out. Run under a time limit: a
// listing that waits on the pipe fails rather than hangs.
TEST(DorritListing, MissingOrIrregularSourceFileIsAWarning) {
  for (const std::string kind : {"missing", "pipe", "/dev/null", "/dev/zero"}) {
    testkit::TempDir dir;
    buildExe(dir, "listing/prog", "prog.o");
    copyFixture(dir, "listing/inc.inc", "inc.inc");
    if (kind == "pipe") ASSERT_EQ(mkfifo(dir.file("main.asm").c_str(), 0600), 0);
    else if (kind != "missing") std::filesystem::create_symlink(kind, dir.file("main.asm"));
    testkit::RunResult r =
        testkit::run("/usr/bin/timeout", {"60", testkit::toolPath("dorrit"), "-v", "prog.o"}, dir.path());
    EXPECT_EQ(r.out, BANNER +
                         "Warning - Could not open source file 'main.asm'.\nThis file will not be "
                         "present in the list file.\nErrors    : 0\nWarnings  : 1\n\n")
        << kind;
    EXPECT_EQ(r.status, 0) << kind;
    // The included file is listed on its own, from its first line up to its nolist mark.
    std::string listing = testkit::readFile(dir.file("prog.lst"));
    EXPECT_EQ(listing.find("main.asm"), std::string::npos) << kind;
    EXPECT_NE(listing.find("; included"), std::string::npos) << kind;
    EXPECT_NE(listing.find("00000a   0001     HALT"), std::string::npos) << kind;
    EXPECT_EQ(listing.find("\tnop"), std::string::npos) << kind;
  }
}

// p.out, an executable with one word of code that names the sources `names`,
// in that order, each file on its own.
void buildNaming(const testkit::TempDir& dir, const std::vector<std::string>& names) {
  std::string symbols, strings;
  for (size_t i = 0; i < names.size(); ++i) {
    symbols += std::string(i ? ",\n" : "") + R"({"name": ".file", "sclass": 103, "aux": [{"kind": "file", "name": ")" +
               names[i] + R"(", "x_incline": 0}]}, {"name": ".eof", "sclass": 107})";
    strings += std::string(i ? ", " : "") + "\"" + names[i] + "\"";
  }
  testkit::writeFile(dir.file("many.json"),
                     R"({"flags": 2, "opt": {"proc_type": "0x8042", "rom_width_bits": 8, "ram_width_bits": 8},
                         "sections": [{"name": ".code", "flags": 32, "paddr": 0, "data": "0000"}],
                         "symbols": [)" + symbols + "],\n\"strings\": [" + strings + "]}");
  testkit::RunResult r =
      testkit::run(KV_PYTHON3, {testkit::sourcePath("tests/tools/cofftool.py"), "build", dir.file("many.json"),
                                dir.file("p.out")}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
}

// Line numbers are 16 bits: a source is listed up to its line 65,535 and read
// no further, whether it is long, never ends or is a sparse file of a
// terabyte; each is listed at once, in bounded memory (an address-space limit
// of 1 GB where the sanitizers do not reserve more), like a long ordinary
// file, and the limit is told.
TEST(DorritListing, SourceIsReadUpToTheLastLineANumberNames) {
  std::map<std::string, size_t> listed;  // lines of main.asm in the listing, by kind
  for (const std::string kind : {"long", "/proc/self/pagemap", "sparse"}) {
    testkit::TempDir dir;
    buildExe(dir, "listing/prog", "prog.o");
    copyFixture(dir, "listing/inc.inc", "inc.inc");
    std::unique_ptr<testkit::HugeFile> huge;
    if (kind == "long") {
      testkit::writeFile(dir.file("main.asm"), std::string(70000, '\n'));
    } else if (kind == "sparse") {
      huge = std::make_unique<testkit::HugeFile>(dir, "huge.asm");
      if (huge->path().empty()) continue;  // no file system here holds one
      std::filesystem::create_symlink(huge->path(), dir.file("main.asm"));
    } else {
      std::filesystem::create_symlink(kind, dir.file("main.asm"));
    }
    std::vector<std::string> command = {"60", testkit::toolPath("dorrit"), "-v", "prog.o"};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    command.insert(command.begin(), {"--as=1000000000", "/usr/bin/timeout"});
#endif
    testkit::RunResult r = testkit::run(command.size() > 4 ? "/usr/bin/prlimit" : "/usr/bin/timeout",
                                        command, dir.path());
    EXPECT_EQ(r.out, BANNER +
                         "Warning - Source file 'main.asm' has more than 65535 lines, the most a line number "
                         "holds.\nAny code on its later lines is listed at the end of the list file without its "
                         "source line.\nErrors    : 0\nWarnings  : 1\n\n")
        << kind;
    ASSERT_EQ(r.status, 0) << kind;
    std::istringstream listing(testkit::readFile(dir.file("prog.lst")));
    size_t lines = 0;
    for (std::string line; std::getline(listing, line);) lines += line.ends_with("main.asm\r");
    listed[kind] = lines;
    EXPECT_LE(lines, 65535u) << kind;
  }
  for (const auto& [kind, lines] : listed) EXPECT_EQ(lines, listed["long"]) << kind;
}

// The COD file takes a line record for each listing line, and block numbers
// are 16 bits: an executable that lists too many lines is refused before any
// listing is written, older outputs left as they were. Cheapest that crosses:
// one source of 65,535 lines named 45 times (one it names 600 times that
// might be as long, but is empty, fits).
TEST(DorritListing, ListingTooLargeForTheCodFileIsRefusedBeforeItIsWritten) {
  struct Case {
    int names;
    std::string text;
    bool fits;
  } cases[] = {{45, std::string(65535, '\n'), false}, {600, "", true}};
  for (const Case& c : cases) {
    testkit::TempDir dir;
    testkit::writeFile(dir.file("s.asm"), c.text);
    buildNaming(dir, std::vector<std::string>(size_t(c.names), "s.asm"));
    testkit::writeFile(dir.file("p.lst"), "older listing");
    testkit::writeFile(dir.file("p.cod"), "older cod");
    testkit::RunResult r = testkit::run("/usr/bin/timeout", {"60", testkit::toolPath("dorrit"), "-v", "p.out"},
                                        dir.path());
    if (c.fits) {
      EXPECT_EQ(r.out, BANNER + "Errors    : 0\nWarnings  : 0\n\n") << c.names;
      EXPECT_EQ(r.status, 0) << c.names;
      EXPECT_NE(testkit::readFile(dir.file("p.lst")), "older listing") << c.names;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.names;
    EXPECT_TRUE(r.out.starts_with(BANNER + "Error - Cod file 'p.cod' would need 34")) << r.out;
    EXPECT_TRUE(r.out.ends_with(" blocks; block numbers reach 32767 at most.\nErrors    : 1\nWarnings  : 0\n\n"))
        << r.out;
    EXPECT_TRUE(testkit::readFile(dir.file("p.lst")) == "older listing");
    EXPECT_TRUE(testkit::readFile(dir.file("p.cod")) == "older cod");
  }
}

// An executable that names `count` sources s0000.asm..., each with a line of
// its own and the source number `missing` left out.
void buildManySources(const testkit::TempDir& dir, int count, int missing) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "s%04d.asm", i);
    names.push_back(name);
    if (i != missing) testkit::writeFile(dir.file(name), "; source " + std::to_string(i) + "\n\tnop\n");
  }
  buildNaming(dir, names);
}

// With few file descriptors, dorrit lists every source that exists or fails
// with the system's reason and writes nothing; it never leaves out a source
// that exists and calls that a success. The one source missing is warned
// about, in verbose mode only, either way.
TEST(DorritListing, FewDescriptorsListEverySourceOrFail) {
  testkit::TempDir dir;
  buildManySources(dir, 5000, 1234);
  const std::string missing = "Warning - Could not open source file 's1234.asm'.\nThis file will not be "
                              "present in the list file.\n";
  testkit::RunResult quiet = dorrit(dir, {"p.out"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, BANNER + SUMMARY_OK);
  testkit::RunResult plain = dorrit(dir, {"-v", "p.out"});
  ASSERT_EQ(plain.status, 0) << plain.out;
  EXPECT_EQ(plain.out, BANNER + missing + "Errors    : 0\nWarnings  : 1\n\n");
  const std::string listing = testkit::readFile(dir.file("p.lst"));
  const std::string cod = testkit::readFile(dir.file("p.cod"));
  EXPECT_NE(listing.find("; source 4999"), std::string::npos);
  EXPECT_EQ(listing.find("; source 1234"), std::string::npos);
  bool failed = false;  // some limit left a source without a descriptor
#if defined(__SANITIZE_ADDRESS__)
  failed = true;  // those limits fail the sanitizers first
#endif
  // Descriptors the test inherited are closed first, so that the limits that
  // fail the listing lie within the range tried.
  const std::string script = "for fd in 3 4 5 6 7 8 9; do eval \"exec $fd>&-\"; done; ulimit -n $1; "
                             "exec \"$0\" -v p.out";
  for (int limit = 4; limit <= 16; ++limit) {
    std::filesystem::remove(dir.file("p.lst"));
    std::filesystem::remove(dir.file("p.cod"));
    testkit::RunResult r = testkit::run(
        "/bin/sh", {"-c", script, testkit::toolPath("dorrit"), std::to_string(limit)}, dir.path());
    if (r.status == 127 && r.err.find("loading shared libraries") != std::string::npos)
      continue;  // too few for the program to start
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers check memory through a pipe of their own: with the
    // fewest descriptors they fail on their own account, before dorrit can.
    if (r.err.find("runtime error") != std::string::npos || r.err.find("Sanitizer") != std::string::npos)
      continue;
#endif
    if (r.status == 0) {
      EXPECT_EQ(r.out, plain.out) << limit;
      EXPECT_EQ(testkit::readFile(dir.file("p.lst")), listing) << limit;
      EXPECT_EQ(testkit::readFile(dir.file("p.cod")), cod) << limit;
      continue;
    }
    EXPECT_EQ(r.status, 1) << limit << r.out;
    EXPECT_EQ(r.out.find("Warning - "), std::string::npos) << limit << r.out;
    EXPECT_NE(r.out.find("Errors    : 1\n"), std::string::npos) << limit << r.out;
    EXPECT_FALSE(testkit::exists(dir.file("p.lst"))) << limit;
    EXPECT_FALSE(testkit::exists(dir.file("p.cod"))) << limit;
    const size_t source = r.out.find("Error - Could not open source file 's");
    if (source == std::string::npos) continue;  // no descriptor for the executable itself
    failed = true;
    EXPECT_NE(r.out.find(".asm'. Too many open files.\nErrors    : 1\n", source), std::string::npos)
        << limit << r.out;
  }
  EXPECT_TRUE(failed) << "no limit left the listing without a descriptor for a source";
}

// Outputs that cannot be written in full are errors, and leave no damaged file.
TEST(DorritListing, FailedWritesAreErrors) {
  const std::string script = "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"";
  {
    testkit::TempDir dir;
    buildExe(dir, "exe/enh16", "prog.o");
    testkit::RunResult r =
        testkit::run("/bin/sh", {"-c", script, testkit::toolPath("dorrit"), "-d", "prog.o"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Error - Could not write "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Cod file 'prog.cod'. File too large.\nErrors    : 1\n"), std::string::npos) << r.out;
    EXPECT_FALSE(testkit::exists(dir.file("prog.cod")));
  }
  {
    testkit::TempDir dir;
    buildExe(dir, "listing/prog", "prog.o");
    std::string big;
    for (int i = 0; i < 200; ++i) big += "; a comment line that makes the listing long\n";
    testkit::writeFile(dir.file("main.asm"), big);
    testkit::RunResult r = testkit::run(
        "/bin/sh", {"-c", script, testkit::toolPath("dorrit"), "-n", "1", "prog.o"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, BANNER + "Error - Could not write list file 'prog.lst'. File too large.\nErrors    : 1\n\n");
    EXPECT_FALSE(testkit::exists(dir.file("prog.lst")));
    EXPECT_FALSE(testkit::exists(dir.file("prog.cod")));
  }
}

}  // namespace
