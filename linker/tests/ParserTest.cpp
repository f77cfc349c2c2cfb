/*
 * Runs the parser_probe program through the linker's command-line and command-file parser, and
 * compares its whole standard output and exit status with expected text. Each ProbeCase lists the
 * files to create, the arguments, the expected output and status, and an optional item the probe
 * must refuse. runProbe builds a fresh temporary directory for one case and runs the probe there,
 * and check runs a list of cases inside one gtest. Table-driven tests cover command-file lines,
 * tokens, attribute directives and switches. The last tests call Parser's static helpers and the
 * SectionDesc and StackDesc records directly, with no process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "linker/src/Parser.h"
#include "tests/support/TestKit.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One probe run: the files are written as (relative path, contents) pairs under the temporary
// directory before the probe starts, and out is compared with the probe's entire standard output.
struct ProbeCase {
  const char* name;
  Files files;
  std::vector<std::string> args;  // "$DIR" stands for the test's directory
  std::string out;
  // Exit status of the probe: 0 only when parsing reached the end and printed "parsed", 1 in every
  // failing case below.
  int status;
  // Empty means PROBE_REFUSE is left unset, so the probe accepts every call.
  std::string refuse = "";
};

// Trailer that every failing case expects after its one error message, which is why each failing
// case here reports exactly one error.
const std::string kFail = "Errors    : 1\n\n";

// Help text is kept in a file beside the tests; cases for no arguments, /?, /H and -h compare the
// full output with it, and all of them expect status 1.
std::string help() { return testkit::readFile(testkit::sourcePath("linker/tests/expected/help.txt")); }

testkit::RunResult runProbe(const ProbeCase& c) {
  testkit::TempDir dir;
  for (const auto& [path, text] : c.files) {
    std::filesystem::path full = dir.file(path);
    // Files like lkr/inc.lkr or dir/a.lkr need their subdirectory created before they can be
    // written.
    std::filesystem::create_directories(full.parent_path());
    testkit::writeFile(full.string(), text);
  }
  std::vector<std::string> args;
  for (auto arg : c.args) {
    // Only the first $DIR in an argument is replaced, which is enough for the single use in
    // AbsolutePathIsNoSwitch.
    if (auto p = arg.find("$DIR"); p != std::string::npos) arg.replace(p, 4, dir.path());
    args.push_back(arg);
  }
  std::map<std::string, std::string> env;
  if (!c.refuse.empty()) env["PROBE_REFUSE"] = c.refuse;
  return testkit::run(testkit::testProgramPath("parser_probe"), args, dir.path(), env);
}

// Runs every case even after a failure; SCOPED_TRACE adds the case name to any failed expectation,
// because many cases share one TEST.
void check(const std::vector<ProbeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = runProbe(c);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    // Errors and warnings are expected on standard output with the calls, so standard error must
    // stay empty.
    EXPECT_EQ(r.err, "");
  }
}

// Most cases need a single command file named t.lkr, which error messages then show as './t.lkr'.
Files one(const std::string& text) { return {{"t.lkr", text}}; }

// These cases show that LIBPATH and LKRPATH take one operand and must be followed by another
// directive, FILES stops at the first name that is neither object nor library, INCLUDE is looked
// up in the working directory and the /k or LKRPATH directories but not beside the including file,
// and /k only helps files named after it.
TEST(ParserCmdFile, LinesAndDirectives) {
  // 9 characters plus 1014 blanks gives 1023 characters, the longest line accepted; CrLfLines
  // shows that a trailing carriage return does not count toward it.
  std::string line1023 = "FILES c.o" + std::string(1014, ' ');
  // 2 plus 1022 gives 1024 characters, one over the limit; it fails even though the line is only a
  // comment.
  std::string line1024 = "//" + std::string(1022, 'x');
  check({
      {"TwoDirectivesOnOneLine",
       {{"t.lkr", "LIBPATH lib LKRPATH lkr\nINCLUDE inc.lkr\n"}, {"lkr/inc.lkr", "FILES in.o"}},
       {"t.lkr"},
       "AddLibPath(lib)\nAddObjectFile(in.o)\nparsed\n", 0},
      {"SecondOperandIsNoKeyword", one("LIBPATH a b\n"), {"t.lkr"},
       "AddLibPath(a)\nError - Unrecognized input in './t.lkr:1': b\n" + kFail, 1},
      {"FilesStopsAtTheFirstStranger", one("\n  FILES a.o b.lib c.txt\n"), {"t.lkr"},
       "AddObjectFile(a.o)\nAddLibraryFile(b.lib)\n"
       "Error - Illegal <filename> for FILES in './t.lkr:2'\n" + kFail, 1},
      {"FilesWithoutNames", one("FILES // none\n"), {"t.lkr"},
       "Error - Illegal <filename> for FILES in './t.lkr:1'\n" + kFail, 1},
      {"CommentCutsTheLine", one("FILES a.o // startup code\n// FILES b.o\n"), {"t.lkr"},
       "AddObjectFile(a.o)\nparsed\n", 0},
      {"QuotedDirectory", one("LIBPATH \"my dir;x\" LIBPATH \"//y\"\n"), {"t.lkr"},
       "AddLibPath(my dir)\nAddLibPath(x)\nError - Illegal <libpath> for LIBPATH in './t.lkr:1'\n" +
           kFail, 1},
      {"LkrPathWithEmptyElement", one("LKRPATH a;;b\n"), {"t.lkr"},
       "Error - Illegal <lkrpath> for LKRPATH in './t.lkr:1'\n" + kFail, 1},
      {"KeywordsAreUpperCase", one("codepage NAME=p START=0 END=1\n"), {"t.lkr"},
       "Error - Unrecognized input in './t.lkr:1': codepage\n" + kFail, 1},
      {"IncludesItself", one("FILES a.o\nINCLUDE t.lkr\n"), {"t.lkr"},
       "AddObjectFile(a.o)\nError - Multliple inclusion of linker command file './t.lkr' \n" + kFail,
       1},
      {"IncludesItselfThroughAnother",
       {{"a.lkr", "INCLUDE b.lkr\n"}, {"b.lkr", "INCLUDE a.lkr\n"}},
       {"a.lkr"},
       "Error - Multliple inclusion of linker command file './a.lkr' \n" + kFail, 1},
      {"NamedTwiceOnTheCommandLine", one(""), {"t.lkr", "t.lkr"},
       "Error - Multliple inclusion of linker command file './t.lkr' \n" + kFail, 1},
      {"IncludeWithoutName", one("INCLUDE\n"), {"t.lkr"},
       "Error - Illegal <filename> for INCLUDE in './t.lkr:1'\n" + kFail, 1},
      {"IncludeOfNoCommandFile", one("INCLUDE x.o\n"), {"t.lkr"},
       "Error - Illegal <filename> for INCLUDE in './t.lkr:1'\n" + kFail, 1},
      {"LongestLineIsRead", one(line1023 + "\nFILES d.o"), {"t.lkr"},
       "AddObjectFile(c.o)\nAddObjectFile(d.o)\nparsed\n", 0},
      {"LongerLineFailsTheLink", one("FILES a.o\n" + line1024 + "\nFILES b.o\n"), {"t.lkr"},
       "AddObjectFile(a.o)\nError - Line longer than 1023 characters in './t.lkr:2'\n" + kFail, 1},
      {"CrLfLines", one("LIBPATH a\r\n" + line1023 + "\r\nFILES x.o\r\n"), {"t.lkr"},
       "AddLibPath(a)\nAddObjectFile(c.o)\nAddObjectFile(x.o)\nparsed\n", 0},
      {"EmptyAndCommentOnlyFiles", {{"e.lkr", ""}, {"c.lkr", "// nothing\n\n   \t\n"}},
       {"e.lkr", "c.lkr"}, "parsed\n", 0},
      {"NotFound", {}, {"missing.lkr"},
       "Error - Could not find linker command file 'missing.lkr'.\n" + kFail, 1},
      {"DirectoryPartIsNotSearched", {{"lkr/sub/x.lkr", ""}}, {"/k", "lkr", "sub/x.lkr"},
       "Error - Could not find linker command file 'sub/x.lkr'.\n" + kFail, 1},
      {"FoundAfterK", {{"lkr/x.lkr", "FILES x.o"}}, {"/k", "lkr/", "x.lkr"},
       "AddObjectFile(x.o)\nparsed\n", 0},
      {"KOnlyAffectsLaterFiles", {{"lkr/x.lkr", ""}}, {"x.lkr", "/k", "lkr"},
       "Error - Could not find linker command file 'x.lkr'.\n" + kFail, 1},
      {"IncludeIsNotSearchedBesideItsFile",
       {{"dir/a.lkr", "INCLUDE b.lkr\n"}, {"dir/b.lkr", ""}},
       {"dir/a.lkr"},
       "Error - Could not find linker command file 'b.lkr'.\n" + kFail, 1},
      {"BackslashOpensAsSlash", {{"dir/a.lkr", "INCLUDE dir\\b.lkr\n"}, {"dir/b.lkr", "HEAP MINSIZE=7"}},
       {"dir\\a.lkr"}, "AddMinHeapSize(7)\nparsed\n", 0},
      {"ErrorNamesTheFileAsFound", {{"lkr/x.lkr", "\n\nBOGUS\n"}}, {"/klkr", "x.lkr"},
       "Error - Unrecognized input in 'lkr/x.lkr:3': BOGUS\n" + kFail, 1},
      {"ClientRefusal", one("FILES a.o b.o c.o\n"), {"t.lkr"},
       "AddObjectFile(a.o)\nAddObjectFile(b.o)\nError - refused b.o\n" + kFail, 1, "b.o"},
  });
}

// How a line is cut into words: any C white space separates, quotes group only
// the names that FILES, INCLUDE, LIBPATH and LKRPATH read.
TEST(ParserCmdFile, Tokens) {
  // Each row becomes a one-file case run as "t.lkr", so only the file text and the expected calls
  // differ.
  struct Row {
    const char* name;
    std::string text;  // the whole command file
    std::string out;   // then "parsed" when status is 0, the error count when 1
    int status;
  };
  // Shared by the rows where quotes, a missing key or a value with blanks make a SECTION line
  // invalid.
  const std::string section = "Error - Invalid attributes for SECTION in './t.lkr:1'\n";
  const Row rows[] = {
      {"TabsAndSeveralBlanks", "\tFILES\t a.o \t\tb.lib   \n",
       "AddObjectFile(a.o)\nAddLibraryFile(b.lib)\n", 0},
      {"VerticalTabFormFeedAndInnerCr", "FILES\va.o\fb.o\rc.o\n",
       "AddObjectFile(a.o)\nAddObjectFile(b.o)\nAddObjectFile(c.o)\n", 0},
      {"TrailingBlanksAfterAttributes", "HEAP MINSIZE=4   \t \n", "AddMinHeapSize(4)\n", 0},
      {"CommentRightAfterAName", "FILES a.o//b.o\n", "AddObjectFile(a.o)\n", 0},
      {"QuotedNameWithBlanks", "FILES \"my a.o\" b\"c d\".o\n",
       "AddObjectFile(my a.o)\nAddObjectFile(bc d.o)\n", 0},
      {"EmptyQuotesEndTheNames", "FILES a.o \"\" LIBPATH x\n",
       "AddObjectFile(a.o)\nAddLibPath(x)\n", 0},
      {"UnclosedQuoteFailsTheLink", "FILES a.o \"b.o LIBPATH x\nFILES c.o\n",
       "AddObjectFile(a.o)\nError - Illegal <filename> for FILES in './t.lkr:1'\n", 1},
      {"UnclosedQuoteInAnInclude", "INCLUDE \"x.lkr\n",
       "Error - Illegal <filename> for INCLUDE in './t.lkr:1'\n", 1},
      {"QuotedKeywordIsNoKeyword", "\"FILES\" a.o\n",
       "Error - Unrecognized input in './t.lkr:1': \"FILES\"\n", 1},
      {"QuotesDoNotGroupAttributes", "SECTION NAME=\"a b\" RAM=x\n", section, 1},
      {"ValueMayStartWithEquals", "SECTION NAME=a RAM==x\n",
       "AddSectionDesc(SectionDesc:  cName=a, cLoadMemory=, cRunMemory==x)\n", 0},
      {"WordWithoutKey", "SECTION =a RAM=x\n", section, 1},
      {"WordWithoutValue", "STACK SIZE=\n",
       "Error - Invalid attributes for STACK in './t.lkr:1'\n", 1},
  };
  std::vector<ProbeCase> cases;
  // Appends "parsed" for passing rows and the error-count trailer for failing ones, so a row holds
  // only the calls and any error line.
  for (const auto& r : rows)
    cases.push_back(
        {r.name, one(r.text), {"t.lkr"}, r.out + (r.status ? kFail : "parsed\n"), r.status});
  check(cases);
}

// The expected lines show that attribute order is free, a FILL value is stored as text, a RAM
// value keeps everything after its first '=' (x=y), and HEAP 0x20 reaches the client as decimal
// 32.
TEST(ParserCmdFile, AttributeDirectives) {
  // START and END keep only a leading number: abc and 0x read as 0, and 12K reads as 12, printed
  // as 0x0000000c.
  check({{"EveryDirective",
          one("CODEPAGE NAME=page0 START=0x0 END=0x7FF\n"
              "CODEPAGE START=0 END=0x1F NAME=vectors PROTECTED FILL=0x3FF\n"
              "CODEPAGE NAME=big START=0 END=3 FILL=0X1234\n"
              "CODEPAGE NAME=dec START=5 END=5 FILL=255\n"
              "DATABANK NAME=gpr0 START=abc END=12K PROTECTED\n"
              "SHAREBANK NAME=sh START=0x70 END=0x7F\n"
              "ACCESSBANK NAME=acc START=0x END=0x5F\n"
              "SECTION NAME=.code ROM=page0 RAM=gpr0\n"
              "SECTION RAM=x=y NAME=.udata\n"
              "STACK SIZE=0x40\n"
              "HEAP MINSIZE=0x20\n"),
          {"t.lkr"},
          "AddCodePage(name=page0 start=0x00000000 end=0x000007ff type=rom protected=0 hasFill=0 fill=)\n"
          "AddCodePage(name=vectors start=0x00000000 end=0x0000001f type=rom protected=1 hasFill=1 fill=0x03FF)\n"
          "AddCodePage(name=big start=0x00000000 end=0x00000003 type=rom protected=0 hasFill=1 fill=0X1234)\n"
          "AddCodePage(name=dec start=0x00000005 end=0x00000005 type=rom protected=0 hasFill=1 fill=255)\n"
          "AddDataBank(name=gpr0 start=0x00000000 end=0x0000000c type=ram protected=1 hasFill=0 fill=)\n"
          "AddShareBank(name=sh start=0x00000070 end=0x0000007f type=ram protected=0 hasFill=0 fill=)\n"
          "AddAccessBank(name=acc start=0x00000000 end=0x0000005f type=ram protected=0 hasFill=0 fill=)\n"
          "AddSectionDesc(SectionDesc:  cName=.code, cLoadMemory=page0, cRunMemory=gpr0)\n"
          "AddSectionDesc(SectionDesc:  cName=.udata, cLoadMemory=, cRunMemory=x=y)\n"
          "AddStackDesc(StackDesc:  cSize=0x00000040, cRunMemory=)\n"
          "AddMinHeapSize(32)\n"
          "parsed\n",
          0}});

  // Each line is a whole command file; the error names its directive and place.
  struct Bad {
    const char* line;
    const char* message;
  };
  // Each line must be rejected with one error. The first twenty fail the attribute check: a
  // missing required key, a repeated key or flag, an unknown key, FILL on a data bank, an empty
  // value, blanks around '=', a lowercase key, or a flag given a value. The last line passes that
  // check and fails the start-versus-end test instead.
  const Bad bad[] = {
      {"CODEPAGE NAME=page0 START=0x0", "Invalid attributes for CODEPAGE in './t.lkr:1'"},
      {"DATABANK NAME=a NAME=b START=0 END=1", "Invalid attributes for DATABANK in './t.lkr:1'"},
      {"SHAREBANK NAME=s START=0 END=1 SIZE=3", "Invalid attributes for SHAREBANK in './t.lkr:1'"},
      {"ACCESSBANK NAME=s START=0 END=1 PROTECTED PROTECTED",
       "Invalid attributes for ACCESSBANK in './t.lkr:1'"},
      {"DATABANK NAME=gpr0 START=0x20 END=0x7F FILL=0", "Invalid attributes for DATABANK in './t.lkr:1'"},
      {"CODEPAGE NAME= START=0 END=1", "Invalid attributes for CODEPAGE in './t.lkr:1'"},
      {"CODEPAGE NAME = x START=0 END=1", "Invalid attributes for CODEPAGE in './t.lkr:1'"},
      {"CODEPAGE name=x START=0 END=1", "Invalid attributes for CODEPAGE in './t.lkr:1'"},
      {"CODEPAGE NAME=x START=0 END=1 PROTECTED=1", "Invalid attributes for CODEPAGE in './t.lkr:1'"},
      {"CODEPAGE NAME=x START=0 END=1 FILL=1 FILL=2", "Invalid attributes for CODEPAGE in './t.lkr:1'"},
      {"SECTION NAME=.code", "Invalid attributes for SECTION in './t.lkr:1'"},
      {"SECTION NAME=a ROM=x ROM=y", "Invalid attributes for SECTION in './t.lkr:1'"},
      {"SECTION NAME=a RAM=x FOO=1", "Invalid attributes for SECTION in './t.lkr:1'"},
      {"SECTION NAME=a RAM=x PROTECTED", "Invalid attributes for SECTION in './t.lkr:1'"},
      {"STACK RAM=gpr0", "Invalid attributes for STACK in './t.lkr:1'"},
      {"STACK SIZE=1 SIZE=2", "Invalid attributes for STACK in './t.lkr:1'"},
      {"STACK SIZE=1 ROM=x", "Invalid attributes for STACK in './t.lkr:1'"},
      {"HEAP", "Invalid attributes for HEAP in './t.lkr:1'"},
      {"HEAP MINSIZE=1 MINSIZE=2", "Invalid attributes for HEAP in './t.lkr:1'"},
      {"HEAP MINSIZE=1 MAX", "Invalid attributes for HEAP in './t.lkr:1'"},
      {"CODEPAGE NAME=bad START=0x10 END=0xF", "region 'bad' starting location > ending location"},
  };
  std::vector<ProbeCase> cases;
  // The line itself serves as the case name and as the whole contents of t.lkr.
  for (const auto& b : bad)
    cases.push_back({b.line, one(b.line), {"t.lkr"}, "Error - " + std::string(b.message) + "\n" + kFail, 1});
  check(cases);
}

// Switch letters ignore case and may follow '/' or '-'. A value is taken either joined to the
// letter or from the next argument, even when that argument looks like a switch: "/o /m" outputs
// to /m. The unknown-switch message shows the switch lowercased.
TEST(ParserCommandLine, Switches) {
  // An argument starting with '/' that names an existing command file, as in
  // AbsolutePathIsNoSwitch, is read as a file, not a switch.
  std::string done = "parsed\n";
  check({
      {"NoArguments", {}, {}, help(), 1},
      {"QuietAlone", {}, {"/q"}, "", 1},
      {"OnlyObjectsAndLibraries", {}, {"a.o", "B.LIB"},
       "AddObjectFile(a.o)\nAddLibraryFile(B.LIB)\nError - linker command file required.\n" + kFail, 1},
      {"OutputWithoutValue", {}, {"/o"}, "Error - -o switch requires <filename>\n" + kFail, 1},
      {"ValueIsTheNextArgument", one(""), {"/o", "/m", "t.lkr", "x.o"},
       "AddOutputFile(/m)\nAddObjectFile(x.o)\n" + done, 0},
      {"ValueJoinedToTheLetter", one(""), {"/Ofile.out", "-mmap.txt", "t.lkr"},
       "AddOutputFile(file.out)\nAddMapFile(map.txt)\n" + done, 0},
      {"ValueWithoutFilePart", {}, {"/o", "dir\\"}, "Error - -o switch requires <filename>\n" + kFail, 1},
      {"MapWithoutValue", {}, {"-M"}, "Error - -m switch requires <filename>\n" + kFail, 1},
      {"HexFormatIsCaseSensitive", {}, {"/a", "inhx32"}, "Error - -a switch requires <hexformat>\n" + kFail, 1},
      {"HexFormat", one(""), {"/aINHX8S", "t.lkr"}, done, 0},
      {"PageLength", one(""), {"/n", "0", "t.lkr"}, done, 0},
      {"NegativePageLength", {}, {"/n", "-1"}, "Error - -n switch requires <length>\n" + kFail, 1},
      {"PageLengthWithLetter", {}, {"/n10x"}, "Error - -n switch requires <length>\n" + kFail, 1},
      {"LibPathTrailingSemicolon", one(""), {"/l", "a;", "t.lkr"}, "AddLibPath(a)\n" + done, 0},
      {"LibPathLeadingSemicolon", {}, {"/l;a"}, "Error - -l switch requires <pathlist>\n" + kFail, 1},
      {"LibPathEmptyElement", {}, {"/l", "a;;b"},
       "AddLibPath(a)\nError - -l switch requires <pathlist>\n" + kFail, 1},
      {"LkrPathWithoutValue", {}, {"-k"}, "Error - -k switch requires <pathlist>\n" + kFail, 1},
      {"UnknownSwitch", {}, {"/Z"}, "Error - unknown switch: /z\n" + kFail, 1},
      {"LoneDash", {}, {"-"}, "Error - unknown switch: -\n" + kFail, 1},
      {"QuestionMark", {}, {"/?"}, help(), 1},
      {"UpperH", one(""), {"t.lkr", "/H"}, help(), 1},
      {"HelpAfterACommandFile", one("FILES a.o"), {"t.lkr", "-h"}, "AddObjectFile(a.o)\n" + help(), 1},
      {"StrangeInput", {}, {"foo.c"}, "Error - unrecognized input: foo.c\n" + kFail, 1},
      {"OnlyTheExtension", {}, {".o"}, "Error - unrecognized input: .o\n" + kFail, 1},
      {"Strip", one(""), {"/s", "t.lkr"}, "AddStrip(1)\n" + done, 0},
      {"ListingSwitchesQuietlyAccepted", one(""), {"/d", "/x", "/a", "INHX32", "t.lkr"}, done, 0},
      {"HexWithXWarnsInVerbose", one(""), {"-v", "/a", "INHX32", "/x", "t.lkr"},
       "Warning - '/a' command line option ignored with '/x'\n" + done, 0},
      {"PageLengthWithWWarnsInVerbose", one(""), {"/w", "/n", "5", "/v", "t.lkr"},
       "Warning - '/n' command line option ignored with '/w'\n" + done, 0},
      {"AbsolutePathIsNoSwitch", one("FILES a.o"), {"$DIR/t.lkr"}, "AddObjectFile(a.o)\n" + done, 0},
      {"QuietHidesErrors", {}, {"foo.c", "-Q"}, "", 1},
  });
}

// Kinds are decided from the name alone: the extension is compared without regard to case, both
// '/' and '\\' separate directories, and an empty base name such as ".o" or "dir\\.o" is not a
// file of that kind.
TEST(ParserFileKinds, ByNameOnly) {
  EXPECT_TRUE(Parser::isObjectFile("MAIN.O"));
  EXPECT_TRUE(Parser::isObjectFile("x.o"));
  EXPECT_TRUE(Parser::isObjectFile("objs/x.o"));
  EXPECT_FALSE(Parser::isObjectFile(".o"));
  EXPECT_FALSE(Parser::isObjectFile("dir\\.o"));
  EXPECT_FALSE(Parser::isObjectFile("x.obj"));
  EXPECT_TRUE(Parser::isLibraryFile("a.LIB"));
  EXPECT_FALSE(Parser::isLibraryFile(".lib"));
  EXPECT_TRUE(Parser::isCmdFile("a.b.lkr"));
  EXPECT_FALSE(Parser::isCmdFile("x/.lkr"));
  EXPECT_FALSE(Parser::isFile("dir\\"));
  EXPECT_FALSE(Parser::isFile(""));
  EXPECT_TRUE(Parser::isFile("a"));
  EXPECT_FALSE(Parser::isDir(""));
  // isDir accepts any non-empty text; a directory that does not exist still passes.
  EXPECT_TRUE(Parser::isDir("no/such/dir"));
  // isNum accepts only plain decimal digits, leading zeros included; an empty string, a sign, a
  // letter or a point is refused.
  EXPECT_TRUE(Parser::isNum("0"));
  EXPECT_TRUE(Parser::isNum("0012"));
  for (const char* no : {"", "12a", "+5", "1.5"}) EXPECT_FALSE(Parser::isNum(no)) << no;
}

TEST(ParserRecords, CompareAndPrint) {
  // SectionDesc equality compares only the name, case included; memories are ignored. Ordering
  // also uses the name, and "A" sorts before "a".
  EXPECT_TRUE(SectionDesc("a", "p0", "") == SectionDesc("a", "", "b0"));
  EXPECT_FALSE(SectionDesc("a", "", "") == SectionDesc("A", "", ""));
  EXPECT_TRUE(SectionDesc("A", "", "") < SectionDesc("a", "", ""));
  std::ostringstream os;
  StackDesc(256, "gpr0").print(os);
  EXPECT_EQ(os.str(), "StackDesc:  cSize=0x00000100, cRunMemory=gpr0\n");
  // StackDesc equality compares only the size, so different run memories still match.
  EXPECT_TRUE(StackDesc(1, "a") == StackDesc(1, "b"));

  std::string line = "x // y // z";
  // Cutting starts at the first "//", so everything after it goes and the blank before it stays.
  Parser::eatComments(line);
  EXPECT_EQ(line, "x ");
}

// A FILL starting with 0x is zero-padded on the left to a multiple of four hex digits: 0x3FF
// becomes 0x03FF and 0x12345 becomes 0x00012345. A four-digit 0X value keeps its prefix, but 0X1
// comes back as 0x0001. Decimal values and a bare 0x are stored unchanged.
TEST(ParserDirectives, FillIsPaddedToWholeWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"0x3FF", "0x03FF"}, {"0x1", "0x0001"}, {"0x12345", "0x00012345"},
      {"0X1234", "0X1234"}, {"0X1", "0x0001"}, {"255", "255"}, {"0x", "0x"}};
  for (const auto& [written, stored] : cases) {
    // parseMemory receives the attribute text that follows the keyword on a line, with the file
    // name and line number for messages and the memory type.
    std::string text = std::string("NAME=p START=0 END=1 FILL=") + written + " ";
    std::string_view in(text);
    Memory m = Parser::parseMemory(in, "CODEPAGE", "t.lkr", 1, rom);
    EXPECT_EQ(m.getFill(), stored) << written;
    EXPECT_TRUE(m.hasFill());
  }
  // RAM may come before SIZE, and SIZE=0x40 is stored as 64.
  std::string_view stack("RAM=gpr0 SIZE=0x40");
  StackDesc s = Parser::parseStack(stack, "t.lkr", 1);
  EXPECT_EQ(s.getSize(), 64u);
  EXPECT_EQ(s.getRunMemory(), "gpr0");
}

}  // namespace
