// A batch run whose output was not written ends with status 1 and the line of
// the script step that asked for it, whatever asked: a button, a question's
// answer, the save dialog of a button. The component's box says why, once;
// every file there before stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

class HostOutputFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(testkit::sourcePath("examples/blink/blink.sbs"), fDir.file("blink.sbs"));
    fs::copy_file(testkit::sourcePath("examples/blink/buttons.sti"), fDir.file("buttons.sti"));
    // Folders where the outputs would go: none of them can be written as a file.
    fs::create_directory(fDir.file("s.stc"));
    fs::create_directory(fDir.file("buttons.scl"));
  }
  testkit::RunResult stimhost(std::vector<std::string> args) {
    args.insert(args.begin(), {"--device", "KM535T"});
    return testkit::run(testkit::toolPath("stimhost"), args, fDir.path(),
                        {{"KORVID_REGISTRY", fDir.file("registry")}, {"XDG_CONFIG_HOME", fDir.path()},
                         {"SOURCE_DATE_EPOCH", "1700000000"}, {"TZ", "UTC"}});
  }
  // Every file and folder of the test's folder, with the bytes of each file.
  std::map<std::string, std::string> files() {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(fDir.path()))
      all[fs::relative(e.path(), fDir.path()).string()] = e.is_directory() ? "(folder)" : testkit::readFile(e.path());
    return all;
  }
  testkit::TempDir fDir;
};

struct FailedOutput {
  const char* what;
  std::vector<std::string> args;  // before the script
  const char* script;             // run as s.txt
  const char* box;                // the component's box, with its reason
  const char* told;               // stimhost's line, after "stimhost: "
};

const char* const kRow = "cell 262 1 1 RB0\npick 262 1 2 Toggle\n";

const FailedOutput kCases[] = {
    {"the generate button", {"--open", "blink.sbs", "quillet"}, "file nosuchdir/x.scl\nclick 466\n",
     "SCL Generator (error): Error writing to SCL file. No such file or directory.\n",
     "s.txt:2: nosuchdir/x.scl was not written\n"},
    {"the controller's save button", {"ravelin"}, "@ROW@file s.stc\nclick 220\n",
     "Stimulus Controller (error): Error saving Stimulus Scenario file. Is a directory.\n",
     "s.txt:4: s.stc was not written\n"},
    {"the controller's import button", {"ravelin"}, "file buttons.sti\nclick 213\n",
     "Stimulus Controller (error): Failed to Import old stimulus file buttons.sti: Is a directory\n",
     "s.txt:2: buttons.scl was not written\n"},
    {"the controller's question on a device change", {"ravelin"}, "@ROW@file blink.sbs/s.stc\ndevice KB237T\n",
     "Stimulus Controller (error): Error saving Stimulus Scenario file. Not a directory.\n",
     "s.txt:4: blink.sbs/s.stc was not written\n"},
    {"the controller's question on its exit", {"ravelin"}, "@ROW@answer yes\nfile nosuchdir/s.stc\nclick 253\n",
     "Stimulus Controller (error): Error saving Stimulus Scenario file. No such file or directory.\n",
     "s.txt:5: nosuchdir/s.stc was not written\n"},
    {"the workbook's question on a device change", {"--open", "blink.sbs", "quillet"},
     "file blink.sbs/w.sbs\ndevice KB237T\n",
     "SCL Generator (error): Error saving SCL Generator Workbook. Not a directory.\n",
     "s.txt:2: blink.sbs/w.sbs was not written\n"},
};

TEST_F(HostOutputFailure, FailsTheStepThatAskedForIt) {
  for (const FailedOutput& c : kCases) {
    SCOPED_TRACE(c.what);
    testkit::writeFile(fDir.file("s.txt"), testkit::replaceAll(c.script, "@ROW@", kRow));
    const std::map<std::string, std::string> before = files();
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--script", "s.txt"});
    const testkit::RunResult r = stimhost(args);
    EXPECT_EQ(1, r.status) << r.err;
    const size_t box = r.err.find(c.box);
    ASSERT_NE(std::string::npos, box) << r.err;
    EXPECT_EQ(box + std::string(c.box).size(), r.err.find(std::string("stimhost: ") + c.told)) << r.err;
    EXPECT_EQ(before, files());
  }
}

}  // namespace
