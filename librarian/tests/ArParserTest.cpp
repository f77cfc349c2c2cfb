#include <gtest/gtest.h>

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
  Error::quiet(false);
  return r;
}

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

TEST(ArParser, RefusesWhatIsNoCommand) {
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
  EXPECT_TRUE(ArParser::isArchiveFile("x.lib"));
  EXPECT_TRUE(ArParser::isArchiveFile("dir/X.LiB"));
  EXPECT_TRUE(ArParser::isArchiveFile("a.b\\x.lib"));
  EXPECT_FALSE(ArParser::isArchiveFile(".lib"));
  EXPECT_FALSE(ArParser::isArchiveFile("dir/.lib"));
  EXPECT_FALSE(ArParser::isArchiveFile("x.lib.o"));
  EXPECT_FALSE(ArParser::isArchiveFile("xlib"));
  EXPECT_TRUE(ArParser::isObjectFile("a.o"));
  EXPECT_TRUE(ArParser::isObjectFile("A.O"));
  EXPECT_TRUE(ArParser::isObjectFile("dir\\a.o"));
  EXPECT_FALSE(ArParser::isObjectFile(".o"));
  EXPECT_FALSE(ArParser::isObjectFile("dir/.o"));
  EXPECT_FALSE(ArParser::isObjectFile("a.oo"));
}

TEST(ArParser, HelpTextKeepsItsColumns) {
  std::istringstream in(ArParser::helpText());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Syntax:   sarnic [/q] /{ctdrxh} LIBRARY [MEMBER...]  ");
  int options = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.size(), 45u) << line;
    ++options;
  }
  EXPECT_EQ(options, 7);
}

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
  const std::pair<const char*, const char*> cases[] = {
      {"a.o", "a.o"},       {"dir/a.o", "a.o"}, {"dir\\a.o", "a.o"}, {"..\\x.o", "x.o"},
      {"C:x.o", "x.o"},     {"C:\\d\\x.o", "x.o"}, {"..", ""},      {".", ""},
      {"", ""},             {"dir/", ""},        {"a..o", "a..o"},
  };
  for (const auto& [name, plain] : cases) EXPECT_EQ(plainMemberName(name), plain) << name;
}

}  // namespace
