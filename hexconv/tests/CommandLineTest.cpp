/*
 * Tests parseCommandLine through `parse`, which puts a program name in front of the arguments as
 * argv would hold it and keeps the success flag, the message and the filled options. The cases pin
 * the usage text, each refusal's message, the defaults of INHX32 with no ranges, the case rules
 * for switches and format names, the order of /r ranges, and arguments that look like options yet
 * are taken as the path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hexconv/CommandLine.h"

namespace {

struct Parsed {
  bool ok;
  std::string message;
  PellamOptions options;
};

// The vector is taken by value; argv's pointers point into its strings, which live until
// parseCommandLine has returned.
Parsed parse(std::vector<std::string> args) {
  args.insert(args.begin(), "pellam");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  Parsed p;
  p.ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options, p.message);
  return p;
}

// As a refusal, the usage text ends with one more newline than pellamUsage gives.
const std::string kUsage = std::string(pellamUsage()) + "\n";
const char kRange[] = "/r requires 0xBBBB-0xEEEE where 0xEEEE >= 0xBBBB\n";
const char kFormat[] = "-a switch requires {INHX32, INHX8S, INHX8M}\n";

TEST(PellamCommandLine, UsageTextIsFiveLines) {
  EXPECT_EQ(std::string(pellamUsage()),
            "Usage: pellam [/a <hexformat>] [/r 0xBBBB-0xEEEE]... [/q] <coffFile>\n"
            "   where, <hexformat> is {INHX32, INHX8S, INHX8M} \n"
            "          0xBBBB is the beginning program memory address of a range to include\n"
            "          0xEEEE is the ending program memory address of a range to include\n"
            "   If no /r option is present, all rom sections will be included.\n");
}

// A switch with nothing after it differs by switch: /r then gives the usage text, /a the format
// message; /q alone leaves no executable, so usage.
TEST(PellamCommandLine, Refusals) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{}, kUsage},
      {{"/q"}, kUsage},
      {{"a.o", "b.o"}, kUsage},
      {{"a.o", "/r"}, kUsage},
      {{"a.o", "/r", "0x10-"}, kRange},
      {{"a.o", "/r", "0x10"}, kRange},
      {{"a.o", "/r", "0x20-0x10"}, kRange},
      {{"a.o", "/r", "1-2-3"}, kRange},
      {{"a.o", "/a"}, kFormat},
      {{"a.o", "/a", ""}, kFormat},
      {{"a.o", "/a", "inhx8s"}, kFormat},
      {{"a.o", "-A", "INHX16"}, kFormat},
  };
  for (const auto& [args, message] : cases) {
    Parsed p = parse(args);
    EXPECT_FALSE(p.ok) << testing::PrintToString(args);
    EXPECT_EQ(p.message, message) << testing::PrintToString(args);
  }
}

TEST(PellamCommandLine, FormatsAndDefaults) {
  Parsed p = parse({"prog.o"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.options.format, Hex::INHX32);
  EXPECT_TRUE(p.options.ranges.empty());
  EXPECT_FALSE(p.options.verbose);
  EXPECT_EQ(p.options.path, "prog.o");

  // Switch letters take either prefix and either case, while format names must match exactly.
  const std::pair<std::vector<std::string>, Hex::HexFormat> cases[] = {
      {{"/A", "INHX8S", "prog.o"}, Hex::INHX8S},
      {{"-a", "INHX8M", "prog.o"}, Hex::INHX8M},
      {{"/a", "INHX8M", "/a", "INHX32", "prog.o"}, Hex::INHX32},  // the last one wins
  };
  for (const auto& [args, format] : cases) {
    Parsed c = parse(args);
    ASSERT_TRUE(c.ok) << c.message;
    EXPECT_EQ(c.options.format, format) << testing::PrintToString(args);
  }
}

TEST(PellamCommandLine, RangesInCommandOrder) {
  // "-0x20" gives the range 0 to 0x20 and "16" is read as decimal; switches may follow the path,
  // and /V and -Q are accepted in upper case.
  Parsed p = parse({"/R", "0x20-0x20", "-r", "-0x20", "prog.o", "/r", "16-0x1F", "/V", "-Q"});
  ASSERT_TRUE(p.ok) << p.message;
  EXPECT_TRUE(p.options.verbose);
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (const auto& r : p.options.ranges) got.emplace_back(r.cStart, r.cEnd);
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{0x20, 0x20}, {0, 0x20}, {16, 0x1F}}));
}

TEST(PellamCommandLine, OptionLikePaths) {
  // Option-like names that are no options are the executable, with their second
  // character lower-cased as options are.
  const std::pair<std::string, std::string> cases[] = {
      {"-Prog.o", "-prog.o"}, {"/X", "/x"}, {"-", "-"}, {"/rx", "/rx"}, {"-X.OUT", "-x.OUT"}};
  for (const auto& [given, path] : cases) {
    Parsed p = parse({given});
    ASSERT_TRUE(p.ok) << given;
    EXPECT_EQ(p.options.path, path);
  }
  Parsed p = parse({"/tmp/Prog.o", "/q"});  // an absolute path is no option
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.options.path, "/tmp/Prog.o");
}

}  // namespace
