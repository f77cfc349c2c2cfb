// The files of a stimhost run, through the real program: no output lands on a
// file the run reads or writes otherwise, whatever asked for it (an option, a
// script step, a button, a question, a dialog's answer); a name the person
// gives means the file where they gave it; the SCL log grows as rows fire.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestKit.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class HostRunFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // p.cof: an executable, the program's symbols.
    testkit::writeFile(fDir.file("prog.asm"), "        processor mid14\nprog    code\nstart   nop\n        end\n");
    testkit::writeFile(fDir.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x7FF\n");
    ASSERT_EQ(0, run("brevikwin", {"prog.asm", "/o=prog.o", "/q"}).status);
    ASSERT_EQ(0, run("tolvane", {"t.lkr", "prog.o", "/o", "p.cof"}).status);
    for (const char* built : {"prog.asm", "prog.o", "t.lkr", "prog.ERR", "prog.LST"}) fs::remove(fDir.file(built));
    fs::copy_file(testkit::sourcePath("examples/blink/blink.sbs"), fDir.file("blink.sbs"));
    fs::copy_file(testkit::sourcePath("examples/blink/buttons.sti"), fDir.file("buttons.sti"));
  }
  testkit::RunResult run(const std::string& tool, const std::vector<std::string>& args) {
    return testkit::run(testkit::toolPath(tool), args, fDir.path(), environment());
  }
  testkit::RunResult stimhost(std::vector<std::string> args) {
    args.insert(args.begin(), {"--device", "KM535T"});
    return run("stimhost", args);
  }
  std::map<std::string, std::string> environment() {
    return {{"KORVID_REGISTRY", fDir.file("registry")}, {"XDG_CONFIG_HOME", fDir.path()},
            {"SOURCE_DATE_EPOCH", "1700000000"}, {"TZ", "UTC"}};
  }
  testkit::TempDir fDir;
};

// Every file under `dir` (links as what they lead to) and its bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink()) files[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (e.is_regular_file()) files[name] = testkit::readFile(e.path().string());
  }
  return files;
}

struct Clash {
  const char* what;
  std::vector<std::string> args;  // after the device; "--script s.txt" runs `script`
  const char* script;             // written to s.txt, or nullptr
  std::string told;               // a line of standard error, after "stimhost: "
  std::vector<std::string> made = {};  // files the run may leave besides those there before
};

const char* const kNewerWorkbook = "new.sbs";  // blink.sbs in a newer format

// The generate button, a save button, the save question of a new workbook or
// of the exit, a save-as of a workbook that stays untitled: each asks a
// dialog, whose answer here names a file the run reads.
const Clash kClashes[] = {
    {"the generate button, answered with the symbols", {"--symbols", "p.cof", "--open", "blink.sbs", "quillet"},
     "file p.cof\nclick 466\n", "s.txt:2: Output file 'p.cof' would replace the input file 'p.cof'."},
    {"the generate button, answered with the script", {"--open", "blink.sbs", "quillet"},
     "file s.txt\nclick 466\n", "s.txt:2: Output file 's.txt' would replace the input file 's.txt'."},
    {"the controller's save button", {"--symbols", "p.cof", "ravelin"}, "file p.cof\nclick 220\n",
     "s.txt:2: Output file 'p.cof' would replace the input file 'p.cof'."},
    {"the save question of a new workbook", {"--symbols", "p.cof", "quillet"},
     "form Pin / Register Actions\ncell 524 2 0 5\nanswer yes\nfile p.cof\nmode 0\n",
     "s.txt:5: Output file 'p.cof' would replace the input file 'p.cof'."},
    {"the save question of the exit", {"--symbols", "p.cof", "quillet"},
     "form Pin / Register Actions\ncell 524 2 0 5\nanswer yes\nfile p.cof\nmode 3\n",
     "s.txt:5: Output file 'p.cof' would replace the input file 'p.cof'."},
    {"the save-as of a newer workbook, which stays untitled", {"quillet"},
     "mode 2 new.sbs\nform Pin / Register Actions\ncell 524 2 0 5\nfile new.sbs\nmode 4\n",
     "s.txt:5: Output file 'new.sbs' would replace the input file 'new.sbs'."},
    // The attached SCL file of the scenario s.stc (buttons.scl) is an input.
    {"a save over the attached file", {"--open", "s.stc", "--save", "buttons.scl", "ravelin"}, nullptr,
     "Output file 'buttons.scl' would replace the input file 'buttons.scl'."},
    {"the log written into the attached file", {"--scl-log", "buttons.scl", "--open", "s.stc", "ravelin"}, nullptr,
     "Input file 'buttons.scl' is the output file 'buttons.scl'."},
    // After the attach of sub/x.scl, a name the script gives still means the
    // file beside the script, not one in sub.
    {"a dialog's answer after an attach elsewhere", {"--symbols", "p.cof", "--import", "sub/x.sti", "ravelin"},
     "file p.cof\nclick 220\n", "s.txt:2: Output file 'p.cof' would replace the input file 'p.cof'.", {"sub/x.scl"}},
    {"a save step after an attach elsewhere", {"--symbols", "p.cof", "--import", "sub/x.sti", "ravelin"},
     "save p.cof\n", "s.txt:1: Output file 'p.cof' would replace the input file 'p.cof'.", {"sub/x.scl"}},
    // The files script steps read.
    {"a step's save over the file a step imported", {"ravelin"}, "import sub/x.sti\nsave sub/x.sti\n",
     "s.txt:2: Output file 'sub/x.sti' would replace the input file 'sub/x.sti'.", {"sub/x.scl"}},
    {"a step's generate over the symbols a step read", {"--open", "blink.sbs", "quillet"},
     "symbols p.cof\ngenerate p.cof\n", "s.txt:2: Output file 'p.cof' would replace the input file 'p.cof'."},
    // An import's own SCL file is checked before anything is written.
    {"an import whose SCL file is a link to it", {"--save", "s2.stc", "--import", "b.sti", "ravelin"}, nullptr,
     "Output file 'b.scl' would replace the input file 'b.sti'."},
    {"an import whose SCL file is the log", {"--scl-log", "buttons.scl", "--import", "buttons.sti", "ravelin"}, nullptr,
     "Output file 'buttons.scl' would replace the output file 'buttons.scl'."},
};

TEST_F(HostRunFiles, NoOutputLandsOnAFileTheRunReads) {
  // The scenario s.stc, with buttons.scl attached; older stimulus files in sub
  // and one whose SCL file's name is a link to it; a workbook of a newer format.
  ASSERT_EQ(0, stimhost({"--import", "buttons.sti", "--save", "s.stc", "ravelin"}).status);
  fs::create_directory(fDir.file("sub"));
  fs::copy_file(fDir.file("buttons.sti"), fDir.file("sub/x.sti"));
  fs::copy_file(fDir.file("buttons.sti"), fDir.file("b.sti"));
  fs::create_symlink("b.sti", fDir.file("b.scl"));
  testkit::writeFile(fDir.file(kNewerWorkbook),
                     testkit::replaceAll(testkit::readFile(fDir.file("blink.sbs")), "v1.40.00", "v1.90.00"));
  for (const Clash& c : kClashes) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    if (c.script) {
      testkit::writeFile(fDir.file("s.txt"), c.script);
      args.insert(args.end() - 1, {"--script", "s.txt"});
    }
    std::map<std::string, std::string> before = filesIn(fDir.path());
    const testkit::RunResult r = stimhost(args);
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("stimhost: " + c.told + "\n")) << r.err;
    std::map<std::string, std::string> after = filesIn(fDir.path());
    for (const std::string& made : c.made)
      if (!before.count(made)) after.erase(made), fs::remove(fDir.file(made));
    EXPECT_EQ(before, after);
  }
}

// A name given to stimhost, as an option, a script step or a dialog's answer,
// means the file in the folder stimhost started in, also once the controller
// has attached a file elsewhere (its own current folder): the scenario lands
// beside the script, and the file imported from sub stays as it was.
TEST_F(HostRunFiles, NamesMeanTheFileWhereTheyWereGiven) {
  fs::create_directory(fDir.file("sub"));
  const std::string imported = testkit::readFile(fDir.file("buttons.sti"));
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* script;
  } cases[] = {
      {"an option", {"--import", "sub/b.sti", "--save", "b.sti", "ravelin"}, nullptr},
      {"a script's save step", {"--import", "sub/b.sti", "ravelin"}, "save b.sti\n"},
      {"a dialog's answer", {"--import", "sub/b.sti", "ravelin"}, "file b.sti\nclick 220\n"},
      {"an open, then a save", {"--import", "sub/b.sti", "ravelin"}, "save b.sti\nmode 2 b.sti\nsave b.sti\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(fDir.file("b.sti"));
    fs::remove(fDir.file("sub/b.scl"));
    testkit::writeFile(fDir.file("sub/b.sti"), imported);
    std::vector<std::string> args = c.args;
    if (c.script) {
      testkit::writeFile(fDir.file("s.txt"), c.script);
      args.insert(args.end() - 1, {"--script", "s.txt"});
    }
    const testkit::RunResult r = stimhost(args);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(imported, testkit::readFile(fDir.file("sub/b.sti")));
    EXPECT_EQ(0u, testkit::readFile(fDir.file("b.sti")).find("## Stimulus Control File")) << "no scenario saved";
    EXPECT_FALSE(fs::exists(fDir.file("sub/sub")));
  }
}

// Saves and generates, by step or by button, in every order, over files the
// run made or replaced before: each replacement frees a file's number, which
// the next file made may take, and none of them is refused.
TEST_F(HostRunFiles, SavesAndGeneratesFollowTheFilesTheyMake) {
  const struct {
    const char* what;
    std::vector<std::string> args;  // after the device; the script is s.txt
    const char* script;
    std::vector<const char*> there = {};  // files there before, each an old copy of blink.sbs
  } cases[] = {
      {"save, generate, generate", {"--open", "w.sbs", "quillet"}, "save w.sbs\ngenerate a.scl\ngenerate a.scl\n"},
      {"generate over an old file, save new, save again", {"--open", "w.sbs", "quillet"},
       "generate a.scl\nsave n.sbs\nsave n.sbs\n", {"a.scl"}},
      {"generate, save, generate", {"--open", "w.sbs", "quillet"}, "generate a.scl\nsave w.sbs\ngenerate a.scl\n"},
      {"generate twice, save twice", {"--open", "w.sbs", "quillet"},
       "generate a.scl\ngenerate a.scl\nsave w.sbs\nsave w.sbs\n", {"a.scl"}},
      {"saves and generates under two names each", {"--open", "w.sbs", "quillet"},
       "save n.sbs\ngenerate a.scl\nsave w.sbs\ngenerate b.scl\nsave n.sbs\ngenerate a.scl\ngenerate b.scl\n"
       "save w.sbs\n",
       {"n.sbs", "b.scl"}},
      {"the Save button, then Generate twice", {"--open", "w.sbs", "quillet"},
       "click 468\nfile a.scl\nclick 466\nfile a.scl\nclick 466\n"},
      {"a scenario saved, then imported into and saved again", {"ravelin"},
       "save s.stc\nimport b.sti\nsave s.stc\nsave t.stc\nsave s.stc\n", {"s.stc"}},
  };
  const std::string workbook = testkit::readFile(fDir.file("blink.sbs"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"w.sbs", "n.sbs", "a.scl", "b.scl", "s.stc", "t.stc", "b.sti"}) fs::remove(fDir.file(name));
    testkit::writeFile(fDir.file("w.sbs"), workbook);
    fs::copy_file(fDir.file("buttons.sti"), fDir.file("b.sti"));
    for (const char* name : c.there) testkit::writeFile(fDir.file(name), workbook);
    testkit::writeFile(fDir.file("s.txt"), c.script);
    std::vector<std::string> args = c.args;
    args.insert(args.end() - 1, {"--script", "s.txt"});
    const testkit::RunResult r = stimhost(args);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("would replace")) << r.err;
  }
  EXPECT_EQ(0u, testkit::readFile(fDir.file("t.stc")).find("## Stimulus Control File")) << "no scenario saved";
}

// A file the run has opened as an output, the SCL log above all (it opens
// before any step), is not read by a later step: the step is refused with its
// line, the run ends 1, and the file is as it was. Each reader of a step's
// file: the symbols, a workbook, a scenario, an older stimulus file, the
// project's stored state, and the components' registry.
TEST_F(HostRunFiles, NoFileTheRunWritesIsReadByIt) {
  // A scenario, a project with stored state, and the registry.
  ASSERT_EQ(0, stimhost({"--import", "buttons.sti", "--save", "s.stc", "ravelin"}).status);
  fs::create_directory(fDir.file("pj"));
  testkit::writeFile(fDir.file("keep.txt"), "cell 262 1 1 RB0\npick 262 1 2 Toggle\nsave-project\n");
  ASSERT_EQ(0, stimhost({"--project", "pj", "--script", "keep.txt", "ravelin"}).status);
  const std::string stored = "pj/.korvid/Ravelin/Ravelin";
  ASSERT_TRUE(fs::exists(fDir.file(stored)));
  for (const char* module : {"Quillet.so", "Ravelin.so"}) {
    const testkit::RunResult r = run("stimreg", {testkit::toolPath("../lib/korvid/") + module});
    ASSERT_EQ(0, r.status) << r.err;
  }
  ASSERT_TRUE(fs::exists(fDir.file("registry")));
  fs::copy_file(fDir.file("blink.sbs"), fDir.file("w4.sbs"));
  fs::copy_file(fDir.file("buttons.sti"), fDir.file("b2.sti"));
  const struct {
    const char* what;
    std::vector<std::string> args;  // after the device; the log and the script go before the last
    const char* log;                // the SCL log, the file the step reads
    const char* script;
    std::string told;
  } cases[] = {
      {"symbols", {"--open", "blink.sbs", "quillet"}, "p.cof", "symbols p.cof\n",
       "s.txt:1: Input file 'p.cof' is the output file 'p.cof'."},
      {"a workbook", {"quillet"}, "w4.sbs", "open w4.sbs\n", "s.txt:1: Input file 'w4.sbs' is the output file 'w4.sbs'."},
      {"a scenario", {"ravelin"}, "s.stc", "open s.stc\n", "s.txt:1: Input file 's.stc' is the output file 's.stc'."},
      {"an older stimulus file", {"ravelin"}, "b2.sti", "import b2.sti\n",
       "s.txt:1: Input file 'b2.sti' is the output file 'b2.sti'."},
      {"the project's state, read as the run starts", {"--project", "pj", "ravelin"}, "pj/.korvid/Ravelin/Ravelin",
       "reload\n", "Input file 'pj/.korvid/Ravelin/Ravelin' is the output file 'pj/.korvid/Ravelin/Ravelin'."},
      {"the project's state, opened by a step", {"ravelin"}, "pj/.korvid/Ravelin/Ravelin", "project pj\n",
       "s.txt:1: Input file 'pj/.korvid/Ravelin/Ravelin' is the output file 'pj/.korvid/Ravelin/Ravelin'."},
      {"the registry", {"--open", "blink.sbs", "quillet"}, "registry", "",
       "Input file '" + fDir.file("registry") + "' is the output file 'registry'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::writeFile(fDir.file("s.txt"), c.script);
    std::vector<std::string> args = c.args;
    args.insert(args.end() - 1, {"--scl-log", c.log, "--script", "s.txt"});
    const std::map<std::string, std::string> before = filesIn(fDir.path());
    const testkit::RunResult r = stimhost(args);
    EXPECT_EQ(1, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("stimhost: " + c.told + "\n")) << r.err;
    EXPECT_EQ(before, filesIn(fDir.path()));
  }
}

// A program of the test's own, its standard error a pipe that nothing reads
// until it has filled: the program waits there, still running, for as long as
// the test likes. Killed (and reaped) when this goes, unless reaped before.
class StalledChild {
 public:
  StalledChild(const std::vector<std::string>& argv, const std::string& dir) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    if (posix_spawn(&fPid, args[0], &actions, nullptr, args.data(), environ) != 0) fPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    fStderr = fds[0];
  }
  ~StalledChild() {
    if (fPid > 0) kill();
    if (fStderr >= 0) ::close(fStderr);
  }
  StalledChild(const StalledChild&) = delete;
  StalledChild& operator=(const StalledChild&) = delete;
  bool running() const { return fPid > 0 && ::waitpid(fPid, nullptr, WNOHANG) == 0; }
  // Killed outright; true when it was still running to be killed.
  bool kill() {
    ::kill(fPid, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(fPid, &status, 0) == fPid;
    fPid = -1;
    return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t fPid = -1;
  int fStderr = -1;
};

// The SCL log as it grows: each entry is in the file once it is logged, while
// the run goes on, and a run killed outright leaves all it logged. The run
// fires a row, then asks questions whose lines fill its standard error until
// it waits there.
TEST_F(HostRunFiles, TheSclLogHoldsEachEntryOnceLogged) {
  std::string script = "cell 262 1 1 RB0\npick 262 1 2 Toggle\nclickcell 262 1 0\n";
  for (int i = 0; i < 2000; ++i) script += "mode 1\n";
  testkit::writeFile(fDir.file("fire.txt"), script);
  std::vector<std::string> argv = {testkit::toolPath("stimhost"), "--device", "KM535T", "--scl-log", "fired.log",
                                   "--script", "fire.txt", "ravelin"};
  for (const auto& [name, value] : environment()) setenv(name.c_str(), value.c_str(), 1);
  StalledChild child(argv, fDir.path());
  const std::string fired = "RB0 <= not RB0;";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string log;
  while (log.find("end testbench;\r\n\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    log = testkit::readFile(fDir.file("fired.log"));
  }
  ASSERT_TRUE(child.running()) << "the run was to wait with its standard error full";
  EXPECT_NE(std::string::npos, log.find(fired)) << log;
  EXPECT_EQ(0u, log.find("AppendSCL\ntestbench for \"km535t\" is\r\n")) << log;
  ASSERT_TRUE(child.kill());
  EXPECT_EQ(log, testkit::readFile(fDir.file("fired.log")));
}

// The program `name` as the PATH finds it; "" when it finds none.
std::string onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return folder + "/" + name;
  return "";
}

// How many calls of the stat family (a file's status, by name or descriptor)
// a run of stimhost that opens a workbook and generates `files` SCL files
// makes, as strace counts them.
long statCallsToGenerate(const std::string& strace, const testkit::TempDir& dir, int files,
                         const std::map<std::string, std::string>& environment) {
  std::string script;
  for (int i = 0; i < files; ++i) script += "generate g" + std::to_string(i) + ".scl\n";
  testkit::writeFile(dir.file("generate.txt"), script);
  const std::string counts = dir.file("counts.txt");
  // A sanitizer build's leak check cannot run under ptrace; its other checks do.
  std::map<std::string, std::string> traced = environment;
  const char* asan = std::getenv("ASAN_OPTIONS");
  traced["ASAN_OPTIONS"] = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  const testkit::RunResult r =
      testkit::run(strace, {"-f", "-c", "-o", counts, "-e", "trace=%%stat", testkit::toolPath("stimhost"), "--device",
                            "KM535T", "--open", "blink.sbs", "--script", "generate.txt", "quillet"},
                   dir.path(), traced);
  EXPECT_EQ(0, r.status) << r.err;
  for (int i = 0; i < files; ++i) fs::remove(dir.file("g" + std::to_string(i) + ".scl"));
  // The last line: "100.00  <seconds>  <usecs/call>  <calls>  [<errors>]  total".
  std::stringstream lines(testkit::readFile(counts));
  std::string line, last;
  while (std::getline(lines, line))
    if (line.find("total") != std::string::npos) last = line;
  std::stringstream words(last);
  std::string percent, seconds, perCall;
  long calls = -1;
  words >> percent >> seconds >> perCall >> calls;
  return calls;
}

// The check of each output against the run's files costs a look-up of the
// file, however many files the run has met: the calls grow with the number of
// files generated, not with its square (a check that looks at every earlier
// output makes each file cost more than the one before).
TEST_F(HostRunFiles, TheChecksGrowWithTheNumberOfFiles) {
  const std::string strace = onPath("strace");
  if (strace.empty()) GTEST_SKIP() << "no strace to count the system calls (make deps installs it)";
  const long none = statCallsToGenerate(strace, fDir, 0, environment());
  const long few = statCallsToGenerate(strace, fDir, 100, environment());
  const long many = statCallsToGenerate(strace, fDir, 400, environment());
  ASSERT_GT(none, 0);
  ASSERT_GT(few, none);
  // 300 more files cost three times what 100 did, with room for a call or two more per file.
  EXPECT_LE(many - few, 4 * (few - none)) << none << " " << few << " " << many;
}

}  // namespace
