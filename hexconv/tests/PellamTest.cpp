// pellam end to end: executables built by the object-file test builder, the
// program's standard output and status, the files it writes compared with
// reviewed expected files, and every file read back by two independent readers
// (tests/tools/hextool.py and srecord's srec_cat) whose image must equal the
// executable's program bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "objfile/Version.h"
#include "tests/support/TestKit.h"

namespace {

// The two lines main prints unless quiet: the program's name and version, then the notice.
const std::string kBanner =
    std::string("Pellam 4.01, COFF to HEX File Converter\n") + Version::notice() + "\n";
// The parser's refusal as printed: the usage text plus one empty line.
const std::string kUsage =
    "Usage: pellam [/a <hexformat>] [/r 0xBBBB-0xEEEE]... [/q] <coffFile>\n"
    "   where, <hexformat> is {INHX32, INHX8S, INHX8M} \n"
    "          0xBBBB is the beginning program memory address of a range to include\n"
    "          0xEEEE is the ending program memory address of a range to include\n"
    "   If no /r option is present, all rom sections will be included.\n\n";
const std::string kRange = "/r requires 0xBBBB-0xEEEE where 0xEEEE >= 0xBBBB\n";
const std::string kFormat = "-a switch requires {INHX32, INHX8S, INHX8M}\n";
// Last lines of a run that ends with its error count; kFailed follows a single reported error.
const std::string kDone = "Errors    : 0\n\n";
const std::string kFailed = "Errors    : 1\n\n";

struct Output {
  std::string file;    // relative to the run's directory
  std::string golden;  // in hexconv/tests/data
};

// One run of pellam: its arguments, expected status and standard output, and the files it must
// leave.
struct Case {
  const char* what;
  const char* fixture;  // hexconv/tests/data/<fixture>.json, built as `input`
  std::vector<std::string> args;
  int status;
  std::string out;  // standard output; the banner comes first unless it starts with "!"
  std::vector<Output> outputs;
  std::vector<std::string> ranges = {};  // the /r ranges, for the readers
  // Where the fixture is built, relative to the run's directory, and the executable the readers
  // compare with.
  std::string input = "prog.o";
};

std::string data(const std::string& name) { return "hexconv/tests/data/" + name; }

// KV_PYTHON3 and KV_SREC_CAT are tool paths from the build; a failed lookup leaves NOTFOUND in
// them, which the asserts turn into a readable message.
testkit::RunResult python(const std::vector<std::string>& args, const std::string& cwd) {
  return testkit::run(KV_PYTHON3, args, cwd);
}

void buildFixture(const testkit::TempDir& dir, const std::string& fixture, const std::string& input) {
  ASSERT_EQ(std::string(KV_PYTHON3).find("NOTFOUND"), std::string::npos) << "python3 is missing";
  // Inputs such as sub/prog.o need their directory before cofftool.py builds the executable from
  // the JSON description.
  std::filesystem::create_directories(std::filesystem::path(dir.file(input)).parent_path());
  auto r = python({testkit::sourcePath("tests/tools/cofftool.py"), "build",
                   testkit::sourcePath(data(fixture + ".json")), dir.file(input)},
                  dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// Every file below the directory, relative to it: shows leftovers and temporary files.
std::vector<std::string> filesIn(const testkit::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
    if (e.is_regular_file())
      names.push_back(std::filesystem::relative(e.path(), dir.path()).string());
  std::sort(names.begin(), names.end());
  return names;
}

// From the last dot on, such as ".hxl"; every output name used here has one.
std::string extensionOf(const std::string& file) { return file.substr(file.rfind('.')); }

// The hex files as both readers see them must hold exactly the program bytes.
void readBack(const testkit::TempDir& dir, const Case& c) {
  // Refused runs write no files, so there is nothing to read back.
  if (c.outputs.empty()) return;
  std::vector<std::string> rangeArgs;
  for (const auto& r : c.ranges) {
    rangeArgs.push_back("--range");
    rangeArgs.push_back(r);
  }
  // A split pair is told from a single file by the first output's extension: .hxl rather than
  // .hex.
  const bool split = extensionOf(c.outputs[0].file) != ".hex";
  std::vector<std::string> files;
  for (const auto& o : c.outputs) files.push_back(o.file);
  if (split) {
    // In a void helper a failed ASSERT only returns from it, so the rest of the read-back is
    // skipped.
    ASSERT_EQ(files.size(), 2u);
  }

  // hextool.py compares the files with the executable's program bytes, limited to the same ranges
  // pellam was given.
  std::vector<std::string> own = {testkit::sourcePath("hexconv/tests/tools/hextool.py"), "compare",
                                  c.input, split ? "--split" : "--hex"};
  own.insert(own.end(), files.begin(), files.end());
  own.insert(own.end(), rangeArgs.begin(), rangeArgs.end());
  auto mine = python(own, dir.path());
  EXPECT_EQ(mine.status, 0) << c.what << ": hextool\n" << mine.out << mine.err;

  // srec_cat refuses a file without data; the end-record-only files are checked above.
  if (testkit::readFile(dir.file(files[0])) == ":00000001FF\r\n") return;
  ASSERT_EQ(std::string(KV_SREC_CAT).find("NOTFOUND"), std::string::npos)
      << "srec_cat is missing: install the srecord package";
  // srec_cat parses the records (and merges a split pair: low bytes first) into
  // a file of its own layout; the comparison then only reads back its image.
  std::vector<std::string> srec = {files[0], "-Intel"};
  // A split pair is merged by taking each file as every other byte: the low file at offset 0 of
  // each pair, the high one at offset 1.
  if (split) srec = {files[0], "-Intel", "-unsplit", "2", "0", files[1], "-Intel", "-unsplit", "2", "1"};
  srec.insert(srec.end(), {"-o", "srec.hex", "-Intel"});
  auto converted = testkit::run(KV_SREC_CAT, srec, dir.path());
  ASSERT_EQ(converted.status, 0) << c.what << ": srec_cat\n" << converted.out << converted.err;
  std::vector<std::string> check = {testkit::sourcePath("hexconv/tests/tools/hextool.py"),
                                    "compare", c.input, "--hex", "srec.hex", "--lenient"};
  check.insert(check.end(), rangeArgs.begin(), rangeArgs.end());
  auto theirs = python(check, dir.path());
  EXPECT_EQ(theirs.status, 0) << c.what << ": srec_cat's image\n" << theirs.out << theirs.err;
  // The converted file goes, so the directory again holds only what pellam wrote.
  std::filesystem::remove(dir.file("srec.hex"));
}

// Builds the fixture in a fresh directory, runs pellam there, then checks status, both output
// streams, each golden file, the full file list and the read-back.
void runCase(const Case& c) {
  SCOPED_TRACE(c.what);
  testkit::TempDir dir;
  buildFixture(dir, c.fixture, c.input);
  auto r = testkit::run(testkit::toolPath("pellam"), c.args, dir.path());
  EXPECT_EQ(r.status, c.status);
  // An expected output beginning with "!" is compared without the banner, as for quiet runs and
  // quiet usage.
  const std::string out = c.out.rfind("!", 0) == 0 ? c.out.substr(1) : kBanner + c.out;
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, "");

  // Paths are normalised so that "./-x.hex" matches the "-x.hex" that filesIn lists.
  std::vector<std::string> expected = {std::filesystem::path(c.input).lexically_normal().string()};
  for (const auto& o : c.outputs) {
    expected.push_back(std::filesystem::path(o.file).lexically_normal().string());
    EXPECT_TRUE(testkit::sameAsExpected(dir.file(o.file), data(o.golden))) << o.file;
  }
  std::sort(expected.begin(), expected.end());
  // Only the input and the expected outputs may remain: no temporary files and no extra outputs.
  EXPECT_EQ(filesIn(dir), expected);
  readBack(dir, c);
}

TEST(Pellam, ConvertsExecutables) {
  // For "-X.out" the program reads -x.out, lower-casing the second character as the parser does,
  // and writes -x.hex beside it; for "sub\\prog.o" it must find the input built at sub/prog.o and
  // write sub/prog.hex there. Both halves of the split "noprog" run match the single golden
  // noprog.hex.
  const Case cases[] = {
      {"20 bytes at 0x0008: a record of 8, then 12", "twenty", {"prog.o"}, 0, kDone,
       {{"prog.hex", "twenty.hex"}}},
      {"INHX8M writes no linear address records", "twenty", {"/a", "INHX8M", "prog.o"}, 0, kDone,
       {{"prog.hex", "twenty-inhx8m.hex"}}},
      {"INHX32 above 64 KB", "wide", {"prog.o"}, 0, kDone, {{"prog.hex", "wide.hex"}}},
      {"INHX8S takes word addresses below 128 KB", "wide", {"-A", "INHX8S", "prog.o"}, 0, kDone,
       {{"prog.hxl", "wide.hxl"}, {"prog.hxh", "wide.hxh"}}},
      {"INHX8S splits low and high bytes", "split", {"/a", "INHX8S", "prog.o"}, 0, kDone,
       {{"prog.hxl", "split.hxl"}, {"prog.hxh", "split.hxh"}}},
      {"/r selects one word", "oneword", {"/r", "0x101-0x101", "prog.o"}, 0, kDone,
       {{"prog.hex", "oneword-r101.hex"}}, {"0x101-0x101"}},
      {"two ranges", "words", {"/r", "0x10-0x1F", "prog.o", "/R", "0x40-0x4F"}, 0, kDone,
       {{"prog.hex", "words-tworanges.hex"}}, {"0x10-0x1F", "0x40-0x4F"}},
      {"romdata padded to whole words", "romdata", {"prog.o"}, 0, kDone,
       {{"prog.hex", "romdata.hex"}}},
      {"the pad byte goes with the last word", "romdata", {"/r", "0x11-0x11", "prog.o"}, 0, kDone,
       {{"prog.hex", "romdata-lastword.hex"}}, {"0x11-0x11"}},
      {"8-bit program memory: no pad byte", "romdata8", {"prog.o"}, 0, kDone,
       {{"prog.hex", "romdata8.hex"}}},
      {"no program data: only the end record", "noprog", {"prog.o"}, 0, kDone,
       {{"prog.hex", "noprog.hex"}}},
      {"no program data, split", "noprog", {"/a", "INHX8S", "prog.o"}, 0, kDone,
       {{"prog.hxl", "noprog.hex"}, {"prog.hxh", "noprog.hex"}}},
      {"the output lies beside the input", "twenty", {"sub/prog.o"}, 0, kDone,
       {{"sub/prog.hex", "twenty.hex"}}, {}, "sub/prog.o"},
      {"a backslash separates directories", "twenty", {"sub\\prog.o"}, 0, kDone,
       {{"sub/prog.hex", "twenty.hex"}}, {}, "sub/prog.o"},
      // "./" keeps the test's readers from taking the names as options.
      {"a path beginning with - is read with its second character lower-cased", "twenty",
       {"-X.out"}, 0, kDone, {{"./-x.hex", "twenty.hex"}}, {}, "./-x.out"},
      {"verbose adds the warning count", "twenty", {"/v", "prog.o"}, 0,
       "Errors    : 0\nWarnings  : 0\n\n", {{"prog.hex", "twenty.hex"}}},
      {"quiet prints nothing", "twenty", {"prog.o", "-Q"}, 0, "!", {{"prog.hex", "twenty.hex"}}},
  };
  for (const auto& c : cases) runCase(c);
}

TEST(Pellam, RefusesBadCommandLinesAndInputs) {
  // "ranges that select nothing" ends with status 1 yet an error count of 0: transform returns
  // null without a report, so nothing is written. INHX8S on 8-bit program memory is refused in
  // runPellam before any conversion.
  const Case cases[] = {
      {"no executable", "twenty", {}, 1, kUsage, {}},
      {"quiet usage", "twenty", {"/q"}, 1, "!", {}},
      {"two executables", "twenty", {"prog.o", "other.o"}, 1, kUsage, {}},
      {"/r without its value", "twenty", {"prog.o", "/r"}, 1, kUsage, {}},
      {"/r with one field", "twenty", {"/r", "0x10-", "prog.o"}, 1, kRange, {}},
      {"/r ending before it starts", "twenty", {"/r", "0x20-0x1F", "prog.o"}, 1, kRange, {}},
      {"format names are case-sensitive", "twenty", {"/a", "inhx8s", "prog.o"}, 1, kFormat, {}},
      {"/a without its value", "twenty", {"prog.o", "/a"}, 1, kFormat, {}},
      {"unreadable executable", "twenty", {"missing.o"}, 1,
       "Error - Could not open Coff file 'missing.o' for reading. No such file or directory.\n" + kFailed, {}},
      {"a folder as the executable", "twenty", {"."}, 1,
       "Error - Could not open Coff file '.' for reading. Is a directory.\n" + kFailed, {}},
      {"INHX8S on an 8-bit program memory", "romdata8", {"/a", "INHX8S", "prog.o"}, 1,
       "Error - split hex file format not supported for this family\n" + kFailed, {}},
      {"INHX8M refuses data at 0x10000", "wide", {"/a", "INHX8M", "prog.o"}, 1,
       "Error - Selected hex format does not support byte addresses above 64kb; use INHX32 "
       "format!\n" + kFailed, {}},
      {"ranges that select nothing", "oneword", {"/r", "0x1000-0x2000", "prog.o"}, 1, kDone, {}},
      {"a program word of 0 bits", "width0", {"prog.o"}, 1,
       "Error - Coff file 'prog.o' has a program memory width of 0 bits.\n" + kFailed, {}},
  };
  for (const auto& c : cases) runCase(c);
}

TEST(Pellam, FailureKeepsTheOldOutput) {
  testkit::TempDir dir;
  // The wide fixture holds data that INHX8M refuses, as a case above shows, so the write fails and
  // the earlier prog.hex must stay untouched.
  buildFixture(dir, "wide", "prog.o");
  testkit::writeFile(dir.file("prog.hex"), "old");
  auto r = testkit::run(testkit::toolPath("pellam"), {"/a", "INHX8M", "prog.o"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(testkit::readFile(dir.file("prog.hex")), "old");
  // No temporary file is left beside them.
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"prog.hex", "prog.o"}));
}

// A file-size limit of one block lets the messages through and makes the hex
// file's writes fail, as a full disk would.
TEST(Pellam, FailedWriteIsAnError) {
  testkit::TempDir dir;
  buildFixture(dir, "words", "prog.o");
  // trap '' XFSZ ignores the signal, so writes past the limit fail with an error instead of ending
  // the process; exec then runs pellam, passed as $0, with prog.o as its argument under the same
  // limit.
  auto r = testkit::run("/bin/sh",
                        {"-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
                         testkit::toolPath("pellam"), "prog.o"},
                        dir.path());
  EXPECT_EQ(r.status, 1);
  // The failed write is reported with the system's reason and counted as one error.
  EXPECT_EQ(r.out, kBanner + "Error - Could not write hex file 'prog.hex': File too large.\n" + kFailed);
  // No partial prog.hex and no temporary file is left.
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"prog.o"});
}

}  // namespace
