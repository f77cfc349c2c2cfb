// The workbook's two pin / register pages through the real host program in
// batch use: a workbook that fills both pages, opened and generated, gives the
// SCL file written by hand for it; saved again it is the same workbook.
#include <gtest/gtest.h>

#include "tests/support/TestKit.h"

namespace {

std::string data(const std::string& name) {
  return testkit::sourcePath("tests/e2e/workbook/" + name);
}

TEST(WorkbookRun, PinRegisterPagesGenerateTheGoldenScl) {
  testkit::TempDir dir;
  testkit::writeFile(dir.file("w.sbs"), testkit::readFile(data("pin-register-km535t.sbs")));
  const std::map<std::string, std::string> env = {
      {"SOURCE_DATE_EPOCH", "1120467903"}, {"TZ", "UTC"},
      {"KORVID_REGISTRY", dir.file("registry")}, {"XDG_CONFIG_HOME", dir.file("config")}};
  const auto r = testkit::run(testkit::toolPath("stimhost"),
                              {"--device", "KM535T", "--open", "w.sbs", "--generate", "out.scl",
                               "--save", "again.sbs", "quillet"},
                              dir.path(), env);
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_EQ(testkit::readFile(data("pin-register-km535t.scl")), testkit::readFile(dir.file("out.scl")));
  // The other pages' sections follow those of the pin / register pages.
  std::string again = testkit::readFile(dir.file("again.sbs"));
  for (const char* tag : {"## CLOCK", "## STIMULUSFILE", "## RESPONSEFILE"})
    again = again.substr(0, again.find(tag));
  EXPECT_EQ(testkit::readFile(dir.file("w.sbs")), again);
}

}  // namespace
