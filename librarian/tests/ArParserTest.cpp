/*
 * Tests the command-line reader and the Archiver's one-command store without running any command.
 * Each case puts "sarnic" in front of its arguments, has the parser read them into a fresh
 * Archiver, and compares the outcome, the message and the Archiver's printed state. A refused
 * command line must leave the Archiver in its constructed state. Death tests check that the usage
 * line and the help screen end the process with status 1. Other cases fix the help text's columns
 * and the naming rules for libraries, objects and plain member names.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "librarian/ArParser.h"
#include "librarian/Archiver.h"
#include "objfile/UtError.h"

namespace {

struct Read {
  ArParser::Outcome outcome;
  std::string message;
  std::string dump;  // the Archiver as the parser left it
};

// Builds an argv whose first entry is the program name. The pointers stay valid only while args
// lives, which covers the read call.
Read read(std::vector<std::string> args) {
  args.insert(args.begin(), "sarnic");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  Archiver archiver;
  ArParser parser;
  Read r;
  r.outcome = parser.read(static_cast<int>(argv.size()), argv.data(), archiver, r.message);
  std::ostringstream os;
  archiver.print(os);
  r.dump = os.str();
  // Resets quiet mode so that a "/q" read in one case does not silence the next.
  Error::quiet(false);
  return r;
}

// Mirrors Archiver::print. Each member is followed by one space, so members "a.o b.o " come from
// {"a.o", "b.o"}, and no members gives an empty field.
std::string dump(const char* cmd, const char* archive, const char* members, bool has) {
  return std::string("Archiver:\n  cCmd=") + cmd + "\n  cArchive=" + archive +
         "\n  cMembers=" + members + "\n  cHasCmd=" + (has ? "true" : "false") + "\n";
}

TEST(ArParser, AcceptsOneCommand) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/c", "x.lib", "a.o", "b.o"}, dump("cmdCreate", "x.lib", "a.o b.o ", true)},
      {{"/C", "x.lib"}, dump("cmdCreate", "x.lib", "", true)},
      {{"-t", "X.LIB", "A.O"}, dump("cmdList", "X.LIB", "A.O ", true)},
      {{"/q", "/D", "sub/x.lib", "Sub\\A.o"}, dump("cmdDelete", "sub/x.lib", "Sub\\A.o ", true)},
      {{"-r", "x.Lib", "a.o"}, dump("cmdReplace", "x.Lib", "a.o ", true)},
      {{"/x", "x.lib"}, dump("cmdExtract", "x.lib", "", true)},
  };
  for (const auto& [args, expected] : cases) {
    Read r = read(args);
    EXPECT_EQ(r.outcome, ArParser::accepted) << testing::PrintToString(args);
    EXPECT_EQ(r.dump, expected);
  }
}

// Every refusal expects the default dump, cmdCreate with nothing stored and cHasCmd false, because
// nothing reaches AddCommand.
TEST(ArParser, RefusesWhatIsNoCommand) {
  // After the library name, "/q" is taken as a member and fails the object-name check rather than
  // setting quiet mode.
  const std::tuple<std::vector<std::string>, ArParser::Outcome, std::string> cases[] = {
      {{}, ArParser::noCommand, ""},
      {{"/q"}, ArParser::noCommand, ""},
      {{"/h"}, ArParser::help, ""},
      {{"-H"}, ArParser::help, ""},
      {{"/?"}, ArParser::help, ""},
      {{"-?"}, ArParser::help, ""},  // no help switch, but an unknown argument
      {{"/q", "/z"}, ArParser::help, ""},
      {{"x.lib", "/c"}, ArParser::help, ""},
      {{"/cx", "x.lib"}, ArParser::help, ""},
      {{"/c"}, ArParser::usageError, "library filename is required"},
      {{"/c", ".lib"}, ArParser::usageError, "library filename is required"},
      {{"/c", "x.a"}, ArParser::usageError, "library filename is required"},
      {{"/c", "x.lib", ".o"}, ArParser::usageError, "invalid object filename"},
      {{"/c", "x.lib", "a.o", "/q"}, ArParser::usageError, "invalid object filename"},
      {{"/c", "x.lib", "a.obj"}, ArParser::usageError, "invalid object filename"},
  };
  for (const auto& [args, outcome, message] : cases) {
    Read r = read(args);
    EXPECT_EQ(r.outcome, outcome) << testing::PrintToString(args);
    EXPECT_EQ(r.message, message) << testing::PrintToString(args);
    EXPECT_EQ(r.dump, dump("cmdCreate", "", "", false));
  }
}

TEST(ArParser, FileKinds) {
  // Only the last extension counts, so "x.lib.o" is an object. A bare extension such as ".lib" or
  // "dir/.o" is neither kind, and "a.o/x" has its extension in a directory part.
  const std::tuple<const char*, bool, bool> cases[] = {
      // name, library, object
      {"x.lib", true, false},       {"dir/X.LiB", true, false}, {"a.b\\x.lib", true, false},
      {".lib", false, false},       {"dir/.lib", false, false}, {"x.lib.o", false, true},
      {"xlib", false, false},       {"a.o", false, true},       {"A.O", false, true},
      {"dir\\a.o", false, true},  {".o", false, false},       {"dir/.o", false, false},
      {"a.oo", false, false},       {"a.o/x", false, false},
  };
  for (const auto& [name, library, object] : cases) {
    EXPECT_EQ(ArParser::isArchiveFile(name), library) << name;
    EXPECT_EQ(ArParser::isObjectFile(name), object) << name;
  }
}

// A refusal without a reason prints the usage line (stdout joined to stderr
// so that the death test sees it).
class Refuses : public ArParserClient {
  bool AddCommand(Command, std::string, std::list<std::string>, std::string& error) override {
    error.clear();
    return false;
  }
};

TEST(ArParserDeathTest, UsageLineAndStatus) {
  ArParser parser;
  Refuses client;
  const char* const argv[] = {"sarnic", "/c", "x.lib"};
  // One refusal gives status 1 and an error count of 1. The usage line ends with a trailing space.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        parser.parse(3, argv, client);
      },
      testing::ExitedWithCode(1),
      "^Error - Usage:  sarnic \\[/q\\] /\\{ctdrx\\} LIBRARY \\[MEMBER\\.\\.\\.\\] \n"
      "Errors    : 1\n");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        parser.showHelp();
      },
      testing::ExitedWithCode(1), "^Syntax:   sarnic .*screen            \n\n$");
}

TEST(ArParser, HelpTextKeepsItsColumns) {
  std::istringstream in(ArParser::helpText());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Syntax:   sarnic [/q] /{ctdrxh} LIBRARY [MEMBER...]  ");
  int options = 0;
  while (std::getline(in, line)) {
    // Every option line after the syntax line is padded to exactly 45 characters, and there are
    // seven of them.
    EXPECT_EQ(line.size(), 45u) << line;
    ++options;
  }
  EXPECT_EQ(options, 7);
}

// run is false before any command is stored. The second AddCommand is refused with an emptied
// error text, and the dump still shows the first command.
TEST(Archiver, TakesOneCommandOnly) {
  Archiver archiver;
  std::string error = "x";
  EXPECT_FALSE(archiver.run());
  EXPECT_TRUE(archiver.AddCommand(ArParserClient::cmdList, "a.lib", {}, error));
  EXPECT_FALSE(archiver.AddCommand(ArParserClient::cmdCreate, "b.lib", {}, error));
  EXPECT_EQ(error, "");
  std::ostringstream os;
  archiver.print(os);
  EXPECT_EQ(os.str(), dump("cmdList", "a.lib", "", true));
}

TEST(Archiver, PlainMemberNames) {
  // Both slash kinds and a drive colon cut the name. "..", "." and a trailing slash leave no
  // usable name, while "a..o" is kept whole.
  const std::pair<const char*, const char*> cases[] = {
      {"a.o", "a.o"},       {"dir/a.o", "a.o"}, {"dir\\a.o", "a.o"}, {"..\\x.o", "x.o"},
      {"C:x.o", "x.o"},     {"C:\\d\\x.o", "x.o"}, {"..", ""},      {".", ""},
      {"", ""},             {"dir/", ""},        {"a..o", "a..o"},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(plainMemberName(name), plain) << name;
}

}  // namespace
