// An output that replaces a file keeps what the person set on that file: its
// mode, and its owner and group where the system allows. A file the person may
// not write is refused with the system's reason, as opening it for writing
// would be, and stays as it was. The rules are one table, run through a console
// tool (pellam's hex file) and a stimhost save (--generate), by the test's own
// user and, where that is root, also by a user who is not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "tests/e2e/SuiteCommand.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

using e2e::Command;

// Who runs the programs, and whose files the table's "another owner" rows hold.
struct Person {
  std::string name;
  uid_t uid;
  gid_t gid;
  std::vector<std::string> runAs;  // what runs a program as this person (empty: the test itself)
  std::optional<std::pair<uid_t, gid_t>> other;  // someone else, where this test can give them a file
};

enum class Shape {
  newFile,      // no file under the output's name
  plain,        // a file
  hardLink,     // a file with a second name
  lockedLink,   // a link to a file in a folder the person may not write
};

struct Rule {
  const char* name;
  Shape shape;
  mode_t mode;              // of the file before the run
  bool otherOwner;          // the file belongs to someone else
  bool refusedUnlessRoot;   // opening it for writing fails, except as root
};

const Rule kRules[] = {
    {"mode 0600", Shape::plain, 0600, false, false},
    {"mode 0444", Shape::plain, 0444, false, true},
    {"mode 0755", Shape::plain, 0755, false, false},
    {"mode 0640", Shape::plain, 0640, false, false},
    {"another owner's 0644", Shape::plain, 0644, true, true},
    {"another owner's 0666", Shape::plain, 0666, true, false},
    // Renamed over: the other name keeps the old text.
    {"a hard link", Shape::hardLink, 0644, false, false},
    {"a link into a locked folder", Shape::lockedLink, 0644, false, false},
    {"a new file", Shape::newFile, 0, false, false},
};

struct Tool {
  const char* name;
  std::string input;  // copied into each case's folder
  Command command;
  std::string output;
};

const std::string kOld = "OLD\n";

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= dirs.size();) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

Person testUser() {
  Person me{geteuid() == 0 ? "root" : "the test's user", geteuid(), getegid(), {}, std::nullopt};
  if (geteuid() == 0) {
    if (const passwd* nobody = ::getpwnam("nobody")) me.other = std::make_pair(nobody->pw_uid, nobody->pw_gid);
  }
  return me;
}

// A user who is not root, run through setpriv, for a test that runs as root;
// empty with the reason in `why` where none can be had.
std::optional<Person> userWhoIsNotRoot(std::string& why) {
  if (geteuid() != 0) {
    why = "only root runs a program as another user; the table ran as this user, who is not root";
    return std::nullopt;
  }
  const passwd* nobody = ::getpwnam("nobody");
  const std::string setpriv = findProgram("setpriv");
  if (!nobody || setpriv.empty()) {
    why = "no user 'nobody' or no setpriv to run a program as another user";
    return std::nullopt;
  }
  const std::string uid = std::to_string(nobody->pw_uid), gid = std::to_string(nobody->pw_gid);
  return Person{"nobody", nobody->pw_uid, nobody->pw_gid,
                {setpriv, "--reuid=" + uid, "--regid=" + gid, "--clear-groups", "--"},
                std::make_pair(uid_t(0), gid_t(0))};
}

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class ReplacedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::writeFile(fBuilt.file("prog.asm"), "        processor mid14\nprog    code\n        nop\n        end\n");
    testkit::writeFile(fBuilt.file("t.lkr"), "CODEPAGE NAME=page START=0 END=0x7FF\n");
    for (const Command& step : {Command{"brevikwin", {"prog.asm", "/o=prog.o", "/q"}},
                                Command{"tolvane", {"t.lkr", "prog.o", "/o", "a.cof"}}}) {
      testkit::RunResult r = e2e::runIn(fBuilt, step);
      ASSERT_EQ(r.status, 0) << step.tool << r.out << r.err;
    }
    testkit::writeFile(fBuilt.file("blink.sbs"), testkit::readFile(testkit::sourcePath("examples/blink/blink.sbs")));
  }

  std::vector<Tool> Tools() const {
    return {
        {"pellam", "a.cof", {"pellam", {"a.cof"}}, "a.hex"},
        {"stimhost --generate", "blink.sbs",
         {"stimhost", {"--device", "KM535T", "--open", "blink.sbs", "--generate", "out.scl", "quillet"}},
         "out.scl"},
    };
  }

  // A folder of `person`'s own that holds the tool's input.
  void Prepare(const testkit::TempDir& dir, const Person& person, const Tool& tool) {
    ASSERT_EQ(::chown(dir.path().c_str(), person.uid, person.gid), 0);
    fs::copy_file(fBuilt.file(tool.input), dir.file(tool.input));
  }

  testkit::RunResult Run(const testkit::TempDir& dir, const Person& person, const Command& c) {
    std::vector<std::string> args = person.runAs;
    args.push_back(testkit::toolPath(c.tool));
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string program = args.front();
    args.erase(args.begin());
    return e2e::runIn(dir, program, args);
  }

  // The output's bytes when written as a new file.
  std::string Reference(const Tool& tool) {
    testkit::TempDir dir;
    Prepare(dir, testUser(), tool);
    testkit::RunResult r = Run(dir, testUser(), tool.command);
    EXPECT_EQ(r.status, 0) << tool.name << r.out << r.err;
    return testkit::readFile(dir.file(tool.output));
  }

  void RunTable(const Person& person) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const bool root = person.uid == 0;
    for (const Tool& tool : Tools()) {
      const std::string expected = Reference(tool);
      ASSERT_FALSE(expected.empty()) << tool.name;
      for (const Rule& rule : kRules) {
        if (rule.otherOwner && !person.other) continue;  // only root gives a file to someone else
        const std::string what = person.name + ", " + tool.name + ", " + rule.name;
        testkit::TempDir dir;
        Prepare(dir, person, tool);
        const std::string out = dir.file(tool.output);
        // The file the output's name leads to.
        const std::string file = rule.shape == Shape::lockedLink ? dir.file("locked/" + tool.output) : out;
        const uid_t owner = rule.otherOwner ? person.other->first : person.uid;
        const gid_t group = rule.otherOwner ? person.other->second : person.gid;
        if (rule.shape != Shape::newFile) {
          if (rule.shape == Shape::lockedLink) {
            fs::create_directory(dir.file("locked"));
            ASSERT_EQ(::chown(dir.file("locked").c_str(), person.uid, person.gid), 0);
            fs::create_symlink("locked/" + tool.output, out);
          }
          testkit::writeFile(file, kOld);
          ASSERT_EQ(::chown(file.c_str(), owner, group), 0) << what;
          ASSERT_EQ(::chmod(file.c_str(), rule.mode), 0) << what;
          if (rule.shape == Shape::hardLink) {
            ASSERT_EQ(::link(file.c_str(), dir.file("second").c_str()), 0);
          }
          if (rule.shape == Shape::lockedLink) {
            ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
          }
        }
        const std::set<std::string> before = namesIn(dir.path());

        testkit::RunResult r = Run(dir, person, tool.command);

        const bool refused = rule.refusedUnlessRoot && !root;
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << what << r.out << r.err;
        if (refused) {
          EXPECT_EQ(r.status, 1) << what << r.out << r.err;
          EXPECT_NE((r.out + r.err).find("Permission denied"), std::string::npos) << what << r.out << r.err;
          EXPECT_EQ(testkit::readFile(file), kOld) << what;
        } else {
          EXPECT_EQ(r.status, 0) << what << r.out << r.err;
          EXPECT_EQ(testkit::readFile(file), expected) << what;
        }
        const bool ownerKept = !rule.otherOwner || refused || root;
        EXPECT_EQ(st.st_mode & 07777, rule.shape == Shape::newFile ? 0666 & ~mask : rule.mode) << what;
        EXPECT_EQ(st.st_uid, ownerKept ? owner : person.uid) << what;
        EXPECT_EQ(st.st_gid, ownerKept ? group : person.gid) << what;
        if (rule.shape == Shape::hardLink) {
          EXPECT_EQ(testkit::readFile(dir.file("second")), kOld) << what;
        }
        if (rule.shape == Shape::lockedLink) {
          EXPECT_TRUE(fs::is_symlink(out)) << what;
          EXPECT_EQ(namesIn(dir.file("locked")), std::set<std::string>{tool.output}) << what;
          ::chmod(dir.file("locked").c_str(), 0755);
        }
        // Nothing left beside the output.
        std::set<std::string> after = before;
        after.insert(tool.output);
        EXPECT_EQ(namesIn(dir.path()), after) << what;
      }
    }
  }

  testkit::TempDir fBuilt;  // the inputs, made once
};

TEST_F(ReplacedOutput, KeepsWhatTheTestsUserSet) { RunTable(testUser()); }

// A new output is written without a name and linked in through /proc; without
// /proc it goes by a temporary name, and comes out the same: whole, with the
// mode of any new file, nothing left beside it. pellam (a console tool, which
// needs nothing of /proc to start) runs in a mount namespace of its own where
// /proc is taken away.
TEST_F(ReplacedOutput, NewOutputsWithoutProcComeOutTheSame) {
  const std::string unshare = findProgram("unshare");
  if (geteuid() != 0 || unshare.empty()) GTEST_SKIP() << "only root takes /proc away, with unshare";
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "a sanitizer build's tools read their options and check leaks through /proc";
#endif
  const std::string withoutProc = "umount -l /proc && test ! -e /proc/self";
  testkit::TempDir probe;
  const testkit::RunResult can = e2e::runIn(probe, unshare, {"--mount", "--", "/bin/sh", "-c", withoutProc});
  if (can.status != 0) GTEST_SKIP() << "no mount namespace without /proc here: " << can.err;

  const mode_t mask = ::umask(022);
  const Tool tool = Tools().front();
  const std::string expected = Reference(tool);
  testkit::TempDir dir;
  Prepare(dir, testUser(), tool);
  std::vector<std::string> args = {"--mount", "--", "/bin/sh", "-c", withoutProc + " && exec \"$0\" \"$@\"",
                                   testkit::toolPath(tool.command.tool)};
  args.insert(args.end(), tool.command.args.begin(), tool.command.args.end());
  const testkit::RunResult r = e2e::runIn(dir, unshare, args);
  ::umask(mask);
  EXPECT_EQ(r.status, 0) << tool.name << r.out << r.err;
  EXPECT_EQ(testkit::readFile(dir.file(tool.output)), expected) << tool.name;
  struct stat st;
  ASSERT_EQ(::stat(dir.file(tool.output).c_str(), &st), 0) << tool.name;
  EXPECT_EQ(st.st_mode & 07777, 0644u) << tool.name;
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{tool.input, tool.output})) << tool.name;
}

// Root may write any file and give any file away: a user who is not root meets
// the refusals, a folder they may not write, and a file that must stay theirs.
TEST_F(ReplacedOutput, KeepsWhatAUserWhoIsNotRootSet) {
  std::string why;
  std::optional<Person> person = userWhoIsNotRoot(why);
  if (!person) GTEST_SKIP() << why;
  RunTable(*person);
}

}  // namespace
