// What stimhost does with the files a person hands it, through the real
// program: scripts whose steps outlive the forms they address, signals files
// that name no signal, and files whose bytes its messages echo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestKit.h"

namespace {

class HostInput : public ::testing::Test {
 protected:
  // The real stimhost on KM535T in the test's folder, with its own registry and settings.
  testkit::RunResult stimhost(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--device", "KM535T"};
    all.insert(all.end(), args.begin(), args.end());
    return testkit::run(testkit::toolPath("stimhost"), all, fDir.path(),
                        {{"KORVID_REGISTRY", fDir.file("registry")}, {"XDG_CONFIG_HOME", fDir.path()},
                         {"SOURCE_DATE_EPOCH", "1700000000"}, {"TZ", "UTC"}});
  }
  testkit::TempDir fDir;
};

// Standard error holds only printable text and line ends.
bool printable(const std::string& text) {
  for (char c : text)
    if (c != '\n' && (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)) return false;
  return true;
}

struct ScriptCase {
  const char* what;
  const char* script;
  int status;
  const char* told;  // a line of standard error, "" for none
};

// The picker is the modal form that a press on the first cell of the
// "Pin / Register Actions" grid opens; its button 2 cancels it.
const ScriptCase kScriptCases[] = {
    {"a step on a modal form addressed in its block, after it closed",
     "form Pin / Register Actions\nmodal\nform Add/Remove Pin/Registers\nclick 2\nend\npress 524 0 1\nclick 2\n", 1,
     "s.txt:7: the form \"Add/Remove Pin/Registers\" is no longer open\n"},
    {"steps that need no form go on after it closed",
     "form Pin / Register Actions\nmodal\nform Add/Remove Pin/Registers\nclick 2\nend\npress 524 0 1\n"
     "answer no\nform Pin / Register Actions\ncell 524 2 0 5\n",
     0, ""},
    // The modal form keeps the host's commands, which rebuild the component's
    // pages, from the user until it closes.
    {"the component's exit inside a modal block",
     "form Pin / Register Actions\nmodal\nform Add/Remove Pin/Registers\nmode 3\nclick 2\nend\npress 524 0 1\n", 1,
     "s.txt:4: \"mode\" cannot run while the modal form \"Add/Remove Pin/Registers\" is open\n"},
    {"a device change inside a modal block",
     "form Pin / Register Actions\nmodal\nform Add/Remove Pin/Registers\ndevice KM535T\nclick 2\nend\npress 524 0 1\n", 1,
     "s.txt:4: \"device\" cannot run while the modal form \"Add/Remove Pin/Registers\" is open\n"},
    {"a step on the modal form after its user ended it",
     "form Pin / Register Actions\nmodal\nclick 2\nclick 2\nend\npress 524 0 1\n", 1,
     "s.txt:4: the modal form \"Add/Remove Pin/Registers\" is closed\n"},
    {"a failed step inside a modal block",
     "form Pin / Register Actions\nmodal\nclick 99\nclick 2\nend\npress 524 0 1\n", 1,
     "s.txt:3: no control 99 in form \"Add/Remove Pin/Registers\"\n"},
    {"a modal block without its end",
     "form Pin / Register Actions\nmodal\nclick 2\npress 524 0 1\n", 1, "s.txt:2: \"modal\" has no \"end\"\n"},
    {"an end without a modal block", "end\n", 1, "s.txt:1: \"end\" without \"modal\"\n"},
    {"a modal block inside another",
     "form Pin / Register Actions\nmodal\nmodal\nclick 2\nend\nend\npress 524 0 1\n", 1,
     "s.txt:3: \"modal\" inside the modal block of line 2, which has no \"end\" before it\n"},
    {"a modal block that no form uses", "modal\nclick 2\nend\n", 1,
     "s.txt:1: no modal form opened for this block\n"},
    {"two modal blocks when one form opens",
     "form Pin / Register Actions\nmodal\nclick 2\nend\nmodal\nclick 2\nend\npress 524 0 1\n", 1,
     "s.txt:5: no modal form opened for this block\n"},
    {"a modal block that ends its form", "form Pin / Register Actions\nmodal\nclick 2\nend\npress 524 0 1\n", 0, ""},
    // "mode 4" saves under the file's own name; "save" names the file.
    {"a save without a file name", "save\n", 1, "s.txt:1: \"save\" needs a file name\n"},
    {"an open dialog given no file", "mode 1\n", 0, "an open dialog asked for a file; none given\n"},
    // A mode step that fails, or that no component has, fails the script.
    {"a mode that opens a missing workbook", "mode 2 missing.sbs\n", 1, "s.txt:1: mode 2 failed\n"},
    {"a save through mode 4 that fails",
     "answer no\nform Pin / Register Actions\ncell 524 2 0 5\nfile no/w.sbs\nmode 4\n", 1,
     "s.txt:5: no/w.sbs was not written\n"},
    {"a mode the components do not have", "mode 99\n", 1,
     "s.txt:1: no mode \"99\": 0 new, 1 open dialog, 2 open FILE, 3 exit, 4 save\n"},
    {"a mode without its number", "mode\n", 1, "s.txt:1: \"mode\" needs 1 argument\n"},
    // A step that names no file, or a folder that is not there, is refused:
    // none of them has a file of its own to stand for.
    {"an open without its file", "mode 2\n", 1, "s.txt:1: \"mode 2\" needs a file name\n"},
    {"symbols without their file", "symbols\n", 1, "s.txt:1: \"symbols\" needs a file name\n"},
    {"a project without its folder", "project\n", 1, "s.txt:1: \"project\" needs a folder, or none\n"},
    {"a project of an empty name", "project \"\"\n", 1, "s.txt:1: no such project directory: \"\"\n"},
    {"a click without its control", "click\n", 1, "s.txt:1: \"click\" needs 1 argument\n"},
    // Files the script reads and writes: refused before the first step.
    {"a save over the script itself", "save ./s.txt\n", 1,
     "s.txt:1: Output file './s.txt' would replace the input file 's.txt'.\n"},
    {"a generated file saved over",
     "answer no\nform Pin / Register Actions\ncell 524 2 0 5\ngenerate w.scl\nsave w.scl\n", 1,
     "s.txt:5: Output file 'w.scl' would replace the output file 'w.scl'.\n"},
    {"the save dialog's answer for the script itself",
     "answer no\nform Pin / Register Actions\ncell 524 2 0 5\nfile s.txt\nmode 4\n", 1,
     "s.txt:5: Output file 's.txt' would replace the input file 's.txt'.\n"},
    {"the workbook saved twice under its own name", "save w.sbs\nmode 0\nmode 2 w.sbs\nsave w.sbs\nsave w.sbs\n",
     0, ""},
};

TEST_F(HostInput, ScriptsFailAtTheStepThatFails) {
  for (const ScriptCase& c : kScriptCases) {
    SCOPED_TRACE(c.what);
    testkit::writeFile(fDir.file("s.txt"), c.script);
    const testkit::RunResult r = stimhost({"--script", "s.txt", "quillet"});
    EXPECT_EQ(c.status, r.status) << r.err;
    if (*c.told) EXPECT_NE(std::string::npos, r.err.find(std::string("stimhost: ") + c.told)) << r.err;
    else EXPECT_EQ("", r.err);
  }
}

// Started by its name through PATH, as the desktop entries start it, the
// program finds its modules and data beside itself, not beside that name.
TEST_F(HostInput, FindsItsModulesWhenStartedThroughPath) {
  const std::string bin = testkit::toolPath("stimhost").substr(0, testkit::toolPath("stimhost").rfind('/'));
  const testkit::RunResult r =
      testkit::run("/bin/sh", {"-c", "exec stimhost \"$@\"", "sh", "--device", "KM535T", "--save", "x.sbs", "quillet"},
                   fDir.path(), {{"PATH", bin + ":/usr/bin:/bin"}, {"KORVID_REGISTRY", fDir.file("registry")},
                                 {"XDG_CONFIG_HOME", fDir.path()}});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(testkit::exists(fDir.file("x.sbs")));
}

// A signals file that names no signal is refused before anything is made:
// the generated file would lack every statement of a pin or a register.
TEST_F(HostInput, SignalsFilesWithoutASignalAreRefused) {
  const char* const kEmpty[] = {"", "# KM535T\n", "# pins\n\n# registers\r\n   \t\n", "\n\n\n"};
  for (const char* text : kEmpty) {
    SCOPED_TRACE(text);
    const std::string signals = fDir.file("empty.signals");
    testkit::writeFile(signals, text);
    const testkit::RunResult r =
        stimhost({"--signals", signals, "--open", testkit::sourcePath("examples/blink/blink.sbs"), "--generate",
                  "e.scl", "quillet"});
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_EQ("stimhost: " + signals + ": holds no signal (pin, register or field)\n", r.err);
    EXPECT_FALSE(testkit::exists(fDir.file("e.scl")));
  }
}

struct EchoCase {
  const char* what;
  std::vector<std::string> args;  // "@" stands for the file
  const char* told;               // what standard error holds
};

// Each reader that tells what it read, handed bytes no terminal should get:
// a zero-filled file, and control codes that would clear the screen and
// retitle the window.
TEST_F(HostInput, MessagesQuoteWhatFilesHold) {
  const std::string kControls = "\x1B[2J\x1B]0;owned\x07";
  const std::string kZeros(2056, '\0');
  const EchoCase kCases[] = {
      {"a zero-filled signals file", {"--signals", "@", "--open", "x.sbs", "quillet"},
       "@: line 1: unknown entry \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\"...\n"},
      {"a zero-filled script", {"--script", "@", "quillet"},
       "@:1: unknown step \"\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\"...\n"},
  };
  for (const EchoCase& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string file = fDir.file("zeros");
    testkit::writeFile(file, kZeros);
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(a == "@" ? file : a);
    const testkit::RunResult r = stimhost(args);
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("stimhost: " + testkit::replaceAll(c.told, "@", file), r.err);
  }
  // Control codes in every place a message echoes: the signals file's entry
  // and address, and each script step that tells what it was given.
  const std::string kSignals[] = {kControls + " X\n", "register X 0x" + kControls + "\n"};
  for (const std::string& text : kSignals) {
    testkit::writeFile(fDir.file("c.signals"), text);
    const testkit::RunResult r = stimhost({"--signals", "c.signals", "--open", "x.sbs", "quillet"});
    EXPECT_EQ(1, r.status);
    EXPECT_TRUE(printable(r.err)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("\\x1B[2J\\x1B]0;owned\\x07")) << r.err;
  }
  // A box of a component that names a file a list gave, and a step whose path
  // the script gave, are told with the codes written out too.
  testkit::writeFile(fDir.file("list.fsti"), "bad" + kControls + ".ssti\n");
  const std::string kSteps[] = {kControls, "form " + kControls, "click " + kControls, "key " + kControls,
                                "device " + kControls, "import list.fsti", "open " + kControls + ".sbs"};
  for (const std::string& step : kSteps) {
    SCOPED_TRACE(step);
    testkit::writeFile(fDir.file("c.txt"), step + "\n");
    const testkit::RunResult r = stimhost({"--script", "c.txt", step.starts_with("import") ? "ravelin" : "quillet"});
    EXPECT_EQ(1, r.status);
    EXPECT_TRUE(printable(r.err)) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("\\x1B[2J\\x1B]0;owned\\x07")) << r.err;
  }
}

}  // namespace
