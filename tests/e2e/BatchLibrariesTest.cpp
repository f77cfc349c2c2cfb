// Runs without a window load no window library: the batch uses of stimhost and
// vesperine, watched through the dynamic loader's own report of what it loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

struct Case {
  const char* program;
  std::vector<std::string> args;  // "@" stands for the test's folder
  const char* loaded;             // a module the run must load ("" for none): the report works
};

const Case kCases[] = {
    {"stimhost", {"--help"}, ""},
    {"stimhost", {"--device", "KM535T", "--generate", "@/out.scl", "quillet"}, "Quillet.so"},
    {"stimhost", {"--device", "KM535T", "--save", "@/w.sbs", "quillet"}, "Quillet.so"},
    {"stimhost", {"--device", "KM535T", "--import", "@/a.sti", "--overwrite", "ravelin"}, "Ravelin.so"},
    {"vesperine", {"--list"}, ""},
    {"vesperine", {"--show", "@/a.sti"}, ""},
};

const char* const kWindowLibraries[] = {"libwx_", "libgtk", "libgdk", "libX11", "-window.so"};

TEST(BatchLibraries, BatchRunsLoadNoWindowLibrary) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("a.sti"), "CYCLE RB0\n1 1\n");
  for (const Case& c : kCases) {
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(testkit::replaceAll(a, "@", dir.path()));
    SCOPED_TRACE(std::string(c.program) + " " + args.front());
    testkit::RunResult r = testkit::run(testkit::toolPath(c.program), args, dir.path(),
                                        {{"LD_DEBUG", "files"},
                                         {"KORVID_REGISTRY", dir.file("registry")},
                                         {"XDG_CONFIG_HOME", dir.path()},
                                         {"DISPLAY", ":99"}});
    EXPECT_NE(r.err.find("calling init"), std::string::npos) << "no report of the loader";
    if (*c.loaded) {
      EXPECT_NE(r.err.find(c.loaded), std::string::npos) << r.err.substr(0, 2000);
    }
    for (const char* library : kWindowLibraries) {
      EXPECT_EQ(r.err.find(library), std::string::npos) << library << " loaded";
    }
  }
}

}  // namespace
