// brevikwin run as a program: the option string, output names, message boxes,
// diagnostics in the error and list files, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/Text.h"
#include "tests/support/TestKit.h"

namespace {

// A minimal source that the option rows expect to assemble with status 0. Most rows use it, so the
// options alone decide the outcome.
const char kCleanSource[] = "        processor mid14\n        end\n";

// Keeps the run's directory next to its result, so Normalized can find the produced files and
// replace that path in them.
struct Assembled {
  testkit::RunResult Result;
  std::string Dir;
};

// Assembles in a fresh directory; "$DIR" in an argument stands for that directory.
Assembled Assemble(testkit::TempDir& dir, const std::map<std::string, std::string>& files,
                   std::vector<std::string> args) {
  // Each file is written before the run. A name with folders, such as "d.x/prog.asm", gets its
  // folders created first.
  for (const auto& [name, text] : files) {
    std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
    testkit::writeFile(dir.file(name), text);
  }
  // The placeholder is replaced in every argument. This lets a row such as AbsoluteSourcePath name
  // its source by absolute path, although the table is built before the directory exists.
  for (std::string& a : args) a = testkit::replaceAll(a, "$DIR", dir.path());
  // The tool runs with the fresh directory as its working directory. Relative names in the
  // arguments, and in the Present and Absent lists, therefore resolve there.
  return {testkit::run(testkit::toolPath("brevikwin"), args, dir.path()), dir.path()};
}

// A produced text file with the run's directory written as <DIR>.
std::string Normalized(const Assembled& run, const std::string& name) {
  // The directory is matched in upper case, the form the tool writes it in its files. A path
  // written in any other case is left as it is.
  return testkit::replaceAll(testkit::readFile(run.Dir + "/" + name), platform::upperCase(run.Dir), "<DIR>");
}

// One row of the option table: the files to create, the arguments, the exact standard output and
// exit status, and the file names that must or must not exist afterwards.
struct OptionCase {
  const char* Name;
  std::map<std::string, std::string> Files;
  std::vector<std::string> Args;
  std::string Stdout;
  int Status;
  std::vector<std::string> Present;
  std::vector<std::string> Absent;
  std::string ListHas;  // a line that the list file must hold
};

// Each row's Name becomes its test name through the instantiation's name generator. Names must
// therefore be unique and usable as identifiers.
std::vector<OptionCase> OptionCases() {
  const std::map<std::string, std::string> clean = {{"prog.asm", kCleanSource}};
  // Every rejected option prints this heading and then the option in quotes. The rows append the
  // quoted option and the closing period, as in Error in parameter "/eX".
  const std::string paramError = "Error\nError in parameter ";
  // The CaseOff rows show order mattering: /c- before /dabc lists the symbol as ABC, while /c-
  // after it keeps abc. SixthDefineAborts checks that a sixth /d stops the run before any list or
  // error file is made.
  return {
      {"ErrorFileOn", clean, {"prog.asm", "/e"}, "", 0, {"prog.ERR", "prog.LST"}, {}, ""},
      // The COD file is kept in absolute mode only: an object-mode run, with errors
      // or without, leaves no file of its name, an older one included.
      {"ObjectModeRemovesAnOlderCodFile", {{"prog.asm", kCleanSource}, {"prog.COD", "older"}},
       {"prog.asm", "/o"}, "", 0, {"prog.O", "prog.ERR"}, {"prog.COD"}, ""},
      {"ObjectModeWithErrorsRemovesAnOlderCodFile",
       {{"prog.asm", "        processor mid14\n        bogus x\n        end\n"}, {"prog.COD", "older"}},
       {"prog.asm", "/o"}, "", 1, {"prog.ERR"}, {"prog.COD", "prog.O"}, ""},
      {"ErrorFileOff", clean, {"prog.asm", "/e-"}, "", 0, {"prog.LST"}, {"prog.ERR"}, ""},
      {"ErrorFileOneCharacter", clean, {"prog.asm", "/eX"}, paramError + "\"/eX\".\n", 1, {},
       {"prog.ERR", "prog.LST"}, ""},
      {"ErrorFileNamed", clean, {"prog.asm", "/e=my.err"}, "", 0, {"my.err"}, {"prog.ERR"}, ""},
      {"ListFileNamedInQuotes", clean, {"prog.asm", "/l\"my list.txt\""}, "", 0, {"my list.txt"},
       {"prog.LST"}, ""},
      {"QuotedSourceWithBlank", {{"my prog.asm", kCleanSource}}, {"\"my prog.asm\""}, "", 0,
       {"my prog.LST", "my prog.ERR"}, {}, ""},
      {"SourceArgumentWithBlank", {{"my prog.asm", kCleanSource}}, {"my prog.asm"}, "", 0,
       {"my prog.LST"}, {}, ""},
      {"DefineWithEmptyValue", clean, {"prog.asm", "/dX="}, paramError + "\"/dX=\".\n", 1, {},
       {"prog.LST"}, ""},
      {"DefineNotASymbol", clean, {"prog.asm", "/d1X=2"}, paramError + "\"/d1X=2\".\n", 1, {},
       {"prog.LST"}, ""},
      {"SixthDefineAborts", clean, {"prog.asm", "/dA", "/dB", "/dC", "/dD", "/dE", "/dF"}, "", 1,
       {}, {"prog.LST", "prog.ERR"}, ""},
      {"CaseOffBeforeDefine", clean, {"prog.asm", "/c-", "/dabc"}, "", 0, {"prog.LST"}, {},
       "ABC                               "},
      {"CaseOffAfterDefine", {{"prog.asm", "        PROCESSOR MID14\n        END\n"}},
       {"prog.asm", "/dabc", "/c-"}, "", 0, {"prog.LST"}, {}, "abc                               "},
      {"WarningLevelThree", clean, {"prog.asm", "/w3"}, paramError + "\"/w3\".\n", 1, {}, {}, ""},
      {"WarningLevelNegative", clean, {"prog.asm", "/w-1"}, paramError + "\"/w-1\".\n", 1, {}, {}, ""},
      {"WarningLevelWithEquals", clean, {"prog.asm", "/w=2"}, "", 0, {"prog.LST"}, {}, ""},
      {"RadixB", clean, {"prog.asm", "/rB"}, paramError + "\"/rB\".\n", 1, {}, {}, ""},
      {"RadixHexadecimal", clean, {"prog.asm", "/rhexadecimal", "/ro"}, "", 0, {"prog.LST"}, {}, ""},
      {"UnknownOption", clean, {"prog.asm", "/k"}, paramError + "\"/k\".\n", 1, {}, {}, ""},
      {"LoneSlash", clean, {"prog.asm", "/"}, paramError + "\"/\".\n", 1, {}, {}, ""},
      {"HexFormatUnknown", clean, {"prog.asm", "/aINHX99"}, paramError + "\"/aINHX99\".\n", 1, {},
       {}, ""},
      {"RefusedExtension", {{"x.lst", kCleanSource}}, {"x.lst"},
       "Error\nIllegal source file name \"x.lst\".\n", 1, {}, {"x.ERR"}, ""},
      {"AbsoluteSourcePath", clean, {"$DIR/prog.asm"}, "", 0, {"prog.LST", "prog.ERR"}, {}, ""},
      {"NoSourceName", clean, {"/e"}, "Error\nParameter Error.  No source file specified.\n", 1, {},
       {}, ""},
      {"TwoDotsInTheName", {{"prog.old.asm", kCleanSource}}, {"prog.old.asm"}, "", 0,
       {"prog.old.LST", "prog.old.ERR"}, {"prog.LST"}, ""},
      // The hex file takes its format's extension whatever dots the name holds.
      {"DottedNameHexFile", {{"prog.v2.asm", kCleanSource}}, {"prog.v2.asm"}, "", 0,
       {"prog.v2.HEX", "prog.v2.LST", "prog.v2.ERR", "prog.v2.COD"}, {"prog.v2"}, ""},
      {"DottedNameSplitHexFiles", {{"a.b.c.asm", kCleanSource}}, {"a.b.c.asm", "/aINHX8S"}, "", 0,
       {"a.b.c.HXL", "a.b.c.HXH"}, {"a.b.c", "a.b.c.HEX"}, ""},
      {"DottedFolderHexFile", {{"d.x/prog.asm", kCleanSource}}, {"d.x/prog.asm"}, "", 0,
       {"d.x/prog.HEX"}, {"d.x/prog"}, ""},
      {"DottedFolderAndNameSplitHexFiles", {{"d.x/p.v2.asm", kCleanSource}},
       {"d.x/p.v2.asm", "/aINHX8S"}, "", 0, {"d.x/p.v2.HXL", "d.x/p.v2.HXH"}, {"d.x/p.v2"}, ""},
      // Either INHX8S file failing fails the run.
      {"SplitHighFileUnwritable", {{"p.asm", kCleanSource}, {"p.HXH/keep", ""}}, {"p.asm", "/aINHX8S"},
       "Error\nCouldn't open hex file \"p.HXH\". Is a directory.\n", 1, {"p.HXL"}, {}, ""},
      {"NoExtensionReadsAsm", {{"x.asm", kCleanSource}}, {"x"}, "", 0, {"x.LST"}, {}, ""},
      {"MissingSource", {}, {"nothere.asm"}, "Error\nDOS Error: File not found.\n", 1, {},
       {"nothere.LST", "nothere.ERR"}, ""},
      {"ErrorFileCon", clean, {"prog.asm", "/eCON"}, "", 0, {"prog.LST"}, {"CON", "prog.ERR"}, ""},
      {"EnvTokensIgnored", clean, {"ENV:X=1", "prog.asm"}, "", 0, {"prog.LST"}, {}, ""},
      {"ContradictingExtendedMode", clean, {"prog.asm", "/y", "/y-"},
       "Warning\nWarning: extended mode is not in effect -- previous setting overriden\n", 0,
       {"prog.LST"}, {}, ""},
  };
}

// Lets googletest print a failing parameter by its row name instead of a byte dump of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.Name; }

class OptionTable : public ::testing::TestWithParam<OptionCase> {};

// Runs one row: standard output and status are compared first, then each listed name is checked
// for presence or absence in the run directory.
TEST_P(OptionTable, Run) {
  const OptionCase& c = GetParam();
  testkit::TempDir dir;
  Assembled run = Assemble(dir, c.Files, c.Args);
  EXPECT_EQ(run.Result.out, c.Stdout);
  EXPECT_EQ(run.Result.status, c.Status);
  for (const std::string& name : c.Present) EXPECT_TRUE(testkit::exists(dir.file(name))) << name;
  for (const std::string& name : c.Absent) EXPECT_FALSE(testkit::exists(dir.file(name))) << name;
  // Only rows that set ListHas read prog.LST, so such rows must name their source prog.asm. The
  // search starts after a line break, so ListHas must be the start of a list line.
  if (!c.ListHas.empty()) {
    std::string list = testkit::readFile(dir.file("prog.LST"));
    EXPECT_NE(list.find("\n" + c.ListHas), std::string::npos) << list;
  }
}

// The table is built once when the suite is registered; the lambda names each instance by its row.
INSTANTIATE_TEST_SUITE_P(Brevikwin, OptionTable, ::testing::ValuesIn(OptionCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Brevikwin, NoArgumentsShowsTheOptionsAndFails) {
  testkit::TempDir dir;
  // Without a display: a display would open the window instead.
  testkit::RunResult r = testkit::run(testkit::toolPath("brevikwin"), {}, dir.path(),
                                      {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(r.status, 1);
  // rfind from position 0 checks only that the output begins with the usage heading, leaving the
  // remaining option lines free to change.
  EXPECT_EQ(r.out.rfind("Usage: brevikwin", 0), 0u);
}

// The source mixes lines that draw diagnostics with errorlevel lines and a label after end. The
// expected files under assembler/tests/data fix the exact reports.
const char kDiagSource[] =
    "        errorlevel -302\n"
    "  lab   equ 5             ; label after column 1\n"
    "V       equ HIGH 0x12345\n"
    "W       equ undefined\n"
    "        errorlevel -311\n"
    "        end\n"
    "after   equ 1\n";

// The source is assembled in object mode. Both reports are normalized and written beside the run,
// so sameAsExpected compares files against the stored expectations.
TEST(Brevikwin, DiagnosticsInErrorAndListFiles) {
  testkit::TempDir dir;
  Assembled run = Assemble(dir, {{"diag.asm", kDiagSource}}, {"diag.asm", "/o"});
  EXPECT_EQ(run.Result.status, 1);
  EXPECT_EQ(run.Result.out, "");
  testkit::writeFile(dir.file("diag.err.n"), Normalized(run, "diag.ERR"));
  testkit::writeFile(dir.file("diag.lst.n"), Normalized(run, "diag.LST"));
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("diag.err.n"), "assembler/tests/data/diag.err"));
  EXPECT_TRUE(testkit::sameAsExpected(dir.file("diag.lst.n"), "assembler/tests/data/diag.lst"));
}

// The warning and message summary lines that the list file must hold at one level, and whether
// Message 311 must reach the error file.
struct LevelCase {
  std::vector<std::string> Args;
  std::string Warnings;
  std::string Messages;
  bool MessageInErrorFile;
};

TEST(Brevikwin, WarningLevelFilters) {
  // Without /w, one warning and one message are reported. /w1 suppresses the message, and /w2
  // suppresses the warning as well; each summary still adds up to one.
  const LevelCase cases[] = {
      {{"diag.asm", "/o"}, "Warnings :     1 reported,     0 suppressed",
       "Messages :     1 reported,     0 suppressed", true},
      {{"diag.asm", "/o", "/w1"}, "Warnings :     1 reported,     0 suppressed",
       "Messages :     0 reported,     1 suppressed", false},
      {{"diag.asm", "/o", "/w2"}, "Warnings :     0 reported,     1 suppressed",
       "Messages :     0 reported,     1 suppressed", false},
  };
  // Each level runs in its own directory, so one run's files cannot satisfy the checks of the
  // next. The last argument names the level in a failure.
  for (const LevelCase& c : cases) {
    testkit::TempDir dir;
    Assembled run = Assemble(dir, {{"diag.asm", kDiagSource}}, c.Args);
    std::string list = testkit::readFile(dir.file("diag.LST"));
    EXPECT_NE(list.find(c.Warnings), std::string::npos) << c.Args.back();
    EXPECT_NE(list.find(c.Messages), std::string::npos) << c.Args.back();
    std::string errors = testkit::readFile(dir.file("diag.ERR"));
    EXPECT_EQ(errors.find("Message[311]") != std::string::npos, c.MessageInErrorFile);
  }
}

// All three runs share one directory. A source with nothing wrong but a missing end still fails,
// and its list file carries Error 129.
TEST(Brevikwin, ExitStatus) {
  testkit::TempDir dir;
  EXPECT_EQ(Assemble(dir, {{"ok.asm", kCleanSource}}, {"ok.asm"}).Result.status, 0);
  EXPECT_EQ(Assemble(dir, {{"bad.asm", "        processor mid14\nX equ Y\n        end\n"}},
                     {"bad.asm"}).Result.status, 1);
  EXPECT_EQ(Assemble(dir, {{"noend.asm", "        processor mid14\n"}}, {"noend.asm"})
                .Result.status, 1);
  std::string list = testkit::readFile(dir.file("noend.LST"));
  EXPECT_NE(list.find("Error[129]  : Expected (END)"), std::string::npos);
}

// The list file's folder does not exist. The run must fail with the open failure on standard
// output and leave no error file behind.
TEST(Brevikwin, UnwritableListFileFailsTheRun) {
  testkit::TempDir dir;
  Assembled run = Assemble(dir, {{"prog.asm", kCleanSource}}, {"prog.asm", "/l=nodir/prog.lst"});
  EXPECT_EQ(run.Result.status, 1);
  EXPECT_NE(run.Result.out.find("Couldn't open listing file \"nodir/prog.lst\". No such file or directory.\n"), std::string::npos);
  EXPECT_FALSE(testkit::exists(dir.file("prog.ERR")));
}

// A source too large to hold (a sparse file claims any size) is a source that
// cannot be read, as a missing one is: the same report and status, not an
// allocation failure. Sanitizer builds leave the large one out: their allocators
// end the process instead of failing the request.
TEST(Brevikwin, SourceTooLargeToHoldIsReportedAsAMissingOne) {
  testkit::TempDir dir;
  const Assembled missing = Assemble(dir, {}, {"missing.asm", "/q"});
  EXPECT_EQ(missing.Result.status, 1);
  EXPECT_EQ(missing.Result.out, "Error\nDOS Error: File not found.\n");
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  testkit::HugeFile huge(dir, "huge.asm");
  // HugeFile leaves its path empty where the file system refuses a sparse file of that size; the
  // test is then skipped rather than failed.
  if (huge.path().empty()) GTEST_SKIP() << "no file system here holds a sparse file of a terabyte";
  const Assembled large = Assemble(dir, {}, {huge.path(), "/q"});
  // Status and text must both match the missing-file run, so any other report for the large source
  // fails here.
  EXPECT_EQ(large.Result.status, missing.Result.status);
  EXPECT_EQ(large.Result.out, missing.Result.out);
#endif
}

// A pipe is no source: opening it to find out must not wait for a writer.
TEST(Brevikwin, SourcePipeIsReportedAsAMissingOne) {
  testkit::TempDir dir;
  // The fifo is never opened for writing by anyone, so a run that waited for a writer would never
  // finish.
  ASSERT_EQ(::mkfifo(dir.file("pipe.asm").c_str(), 0600), 0);
  const Assembled pipe = Assemble(dir, {}, {"pipe.asm", "/q"});
  EXPECT_EQ(pipe.Result.status, 1);
  EXPECT_EQ(pipe.Result.out, "Error\nDOS Error: File not found.\n");
}

// An include file that is there but cannot be opened says why, as the other
// open failures do: here no file descriptor is left for it. Each include of a
// chain stays open while the next is read; the limit that first leaves none
// for an include is looked for, since the outputs take some before.
TEST(Brevikwin, IncludeFileThatCannotBeOpenedSaysWhy) {
  testkit::TempDir dir;
  std::map<std::string, std::string> files = {
      {"prog.asm", "        processor mid14\n        include \"i1.inc\"\n        end\n"}};
  // prog.asm includes i1.inc, and each of i1 to i4 includes the next, so five includes are open at
  // once when i5.inc is read.
  for (int i = 1; i < 5; ++i)
    files["i" + std::to_string(i) + ".inc"] = "        include \"i" + std::to_string(i + 1) + ".inc\"\n";
  files["i5.inc"] = "        nop\n";
  Assemble(dir, files, {"prog.asm", "/q"});
  // Without a limit the error file must be empty, so a later report can only come from the
  // descriptor limit.
  ASSERT_EQ(testkit::readFile(dir.file("prog.ERR")), "");
  std::string reported;
  // Limits from 4 upward are tried in turn. The first run whose error file names an include ends
  // the search; lower limits fail earlier, on the outputs.
  for (int limit = 4; limit <= 16 && reported.empty(); ++limit) {
    std::filesystem::remove(dir.file("prog.ERR"));
    const testkit::RunResult r = testkit::run(
        "/usr/bin/prlimit",
        {"--nofile=" + std::to_string(limit), testkit::toolPath("brevikwin"), "prog.asm", "/q"}, dir.path());
    // At a limit too low to open the error file no file is left, and that counts as no report.
    const std::string errors = testkit::exists(dir.file("prog.ERR")) ? testkit::readFile(dir.file("prog.ERR")) : "";
    if (errors.find("(Include File") == std::string::npos) continue;
    EXPECT_EQ(r.status, 1) << limit;
    reported = errors;
  }
  ASSERT_FALSE(reported.empty()) << "no limit left an include without a file descriptor";
  // The expected text ends in a carriage return and line feed, the line ending the error file
  // uses.
  EXPECT_NE(reported.find(".inc\": Too many open files)\r\n"), std::string::npos) << reported;
}

// Three runs cover the cross-reference file, a rejected option, and object mode with list and
// error files off. Afterwards only the sources and the named outputs may remain.
TEST(Brevikwin, NoTemporaryFilesAreLeft) {
  testkit::TempDir dir;
  Assemble(dir, {{"prog.asm", kCleanSource}}, {"prog.asm", "/x"});
  Assemble(dir, {{"bad.asm", "X equ Y\n"}}, {"bad.asm", "/eX"});
  Assemble(dir, {{"obj.asm", kCleanSource}}, {"obj.asm", "/o", "/l-", "/e-"});
  // ls -A lists names that begin with a dot too, so hidden leftovers are caught.
  std::string listing = testkit::run("/bin/ls", {"-A", dir.path()}, dir.path()).out;
  const std::vector<std::string> allowed = {"bad.asm",  "prog.asm", "prog.ERR", "prog.LST", "prog.XRF",
                                            "prog.COD", "prog.HEX", "obj.asm",  "obj.O"};
  size_t start = 0;
  // Each name in the listing ends with a line break; the loop takes the text between breaks.
  for (size_t end; (end = listing.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string name = listing.substr(start, end - start);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << name;
  }
}

}  // namespace
