/*
 * Checks Error's counting, printing and exit behaviour by running error_probe in a child process
 * for each case and comparing its standard output and exit status. It also checks the quiet-flag
 * prescan on argument lists, the stream form of report, and the levels Debug switches keep by
 * name. Last come the fixed version texts.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "objfile/UtDebug.h"
#include "objfile/UtError.h"
#include "objfile/Version.h"
#include "tests/support/TestKit.h"

namespace {

struct ErrorCase {
  std::vector<std::string> args;
  std::string out;
  int status;
};

TEST(ErrorReport, CountsPrintsAndTerminates) {
  const ErrorCase cases[] = {
      {{"T0"}, "Errors    : 0\n\n", 0},
      {{"E:bad thing", "T1"}, "Error - bad thing\nErrors    : 1\n\n", 1},
      // A warning is counted but shown only in verbose mode.
      {{"W:careful", "T0"}, "Errors    : 0\n\n", 0},
      {{"-v", "W:careful", "E:x", "T1"},
       "Warning - careful\nError - x\nErrors    : 1\nWarnings  : 1\n\n", 1},
      {{"-v", "W:careful", "T0"}, "Warning - careful\nErrors    : 0\nWarnings  : 1\n\n", 0},
      // Quiet prints nothing at all but keeps the status.
      {{"-q", "E:x", "T3"}, "", 3},
      {{"-q", "-v", "W:x", "!E:fatal"}, "", 1},
      // A fatal report is counted before the summary.
      {{"E:a", "!E:b", "E:never"}, "Error - a\nError - b\nErrors    : 2\n\n", 1},
      {{"!W:hidden"}, "Errors    : 0\n\n", 1},
      {{"-v", "!W:shown"}, "Warning - shown\nErrors    : 0\nWarnings  : 1\n\n", 1},
      // Unknown types are neither counted nor printed, but fatal still ends the run.
      {{"-v", "X:odd", "T0"}, "Errors    : 0\nWarnings  : 0\n\n", 0},
      {{"!X:odd"}, "Errors    : 0\n\n", 1},
  };
  testkit::TempDir dir;
  // Each case needs its own process, because terminate and fatal reports end the program and
  // Error's state is process-wide.
  for (const auto& c : cases) {
    auto r = testkit::run(testkit::testProgramPath("error_probe"), c.args, dir.path());
    std::string label = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, c.out) << label;
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(r.err, "") << label;
  }
}

TEST(ErrorReport, QuietPreScan) {
  const char* a1[] = {"tool", "x.o", "/Q"};
  const char* a2[] = {"tool", "-qq", "/q-", "q"};
  const char* a3[] = {"tool", "-Q"};
  EXPECT_TRUE(Error::quietRequested(3, a1));
  // "-qq" and "/q-" have extra characters and "q" has no '-' or '/', so none of them counts.
  EXPECT_FALSE(Error::quietRequested(4, a2));
  EXPECT_TRUE(Error::quietRequested(2, a3));
  // With argc 1 only argv[0] is scanned, so "-Q" is never seen.
  EXPECT_FALSE(Error::quietRequested(1, a3));
}

TEST(ErrorReport, StreamFormStopsAtNulAndEmptiesStream) {
  Error::quiet(true);
  int before = Error::errors();
  std::ostringstream s;
  s << "text" << '\0' << "junk";
  // Quiet still counts the error. The text stops at the NUL byte and the stream is emptied
  // afterwards.
  Error::report(Error::ERROR, "t", s);
  EXPECT_EQ(Error::errors(), before + 1);
  EXPECT_EQ(s.str(), "");
  // Restores printing so later tests in this process still see output.
  Error::quiet(false);
}

TEST(DebugSwitches, LevelsAndCleanup) {
  // Clears switches left by earlier tests.
  Debug::cleanup();
  EXPECT_FALSE(static_cast<bool>(Debug("Never::mentioned")));
  Debug on("Coff::preWrite", 5);
  // Naming a switch without a level reads its current level instead of resetting it.
  EXPECT_TRUE(static_cast<bool>(Debug("Coff::preWrite")));  // name alone keeps level 5
  Debug off("Coff::preWrite", 0);
  EXPECT_FALSE(static_cast<bool>(Debug("Coff::preWrite")));
  Debug again("Linker::mapSections", 1);
  Debug::cleanup();
  EXPECT_FALSE(static_cast<bool>(Debug("Linker::mapSections")));
}

TEST(VersionTexts, Fixed) {
  EXPECT_EQ(Version::linker_stamp(), 40100);
  EXPECT_STREQ(Version::linker(), "Tolvane 4.01, Linker");
  EXPECT_STREQ(Version::librarian(), "Sarnic 4.01, Librarian");
  EXPECT_STREQ(Version::coff2cod_short(), "Dorrit 4.01");
  EXPECT_STREQ(Version::coff2cod(), "Dorrit 4.01, COFF to COD File Converter");
  EXPECT_STREQ(Version::coff2hex(), "Pellam 4.01, COFF to HEX File Converter");
  EXPECT_LE(std::string(Version::notice()).size(), 63u);
}

}  // namespace
