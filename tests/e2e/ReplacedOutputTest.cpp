// An output that replaces a file keeps what the person set on that file: its
// mode, its owner and group where the system allows, its ACL and other extended
// attributes. A file the person may not write is refused with the system's
// reason, as opening it for writing would be, and stays as it was; one they may
// write in a folder that takes no new file, or whose owner and group a new file
// could not keep, is written in place. A link that another user planted in a
// sticky folder everyone may write, the output's own or one of its folders, is
// not followed. An output that
// is one of the run's inputs is refused before anything is written. The rules
// are tables, run through every program that writes a file, by the test's own
// user and, where that is root, also by a user who is not.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <map>
#include <pwd.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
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
  lockedFolder, // a file in a folder the person may not write
  stickyFolder, // a file in a sticky folder that everyone may write
  // A link in a sticky folder that everyone may write, to a file of the person's
  // elsewhere:
  plantedLink,      // someone else's, in the person's folder
  ownLink,          // the person's own, in someone else's folder
  folderOwnersLink, // someone else's, in their own folder
  // Someone else's link to a folder of the person's (sticky/e -> ../real), in a
  // sticky folder of the person's that everyone may write, leading to:
  plantedFolderLink,     // a file there
  plantedFolderLinkNew,  // a name no file has
};

// Whom the ACL the file is given lets write it besides its owner.
enum class Acl { none, userOne, runner };

struct Rule {
  const char* name;
  Shape shape;
  mode_t mode;              // of the file before the run
  bool otherOwner;          // the file belongs to someone else
  bool refusedUnlessRoot;   // opening it for writing fails, except as root
  Acl acl = Acl::none;      // the file has an ACL and a note
};

const Rule kRules[] = {
    {"mode 0600", Shape::plain, 0600, false, false},
    {"mode 0444", Shape::plain, 0444, false, true},
    {"mode 0755", Shape::plain, 0755, false, false},
    {"mode 0640", Shape::plain, 0640, false, false},
    {"another owner's 0644", Shape::plain, 0644, true, true},
    // Root gives the new file its owner; anyone else writes it in place.
    {"another owner's 0666", Shape::plain, 0666, true, false},
    // Renamed over: the other name keeps the old text.
    {"a hard link", Shape::hardLink, 0644, false, false},
    {"a link into a locked folder", Shape::lockedLink, 0644, false, false},
    {"a new file", Shape::newFile, 0, false, false},
    // Root may make a file anywhere and rename over anyone's: only a user who
    // is not root writes these in place.
    {"a file in a folder that takes no new file", Shape::lockedFolder, 0666, false, false},
    {"another owner's 0666 in a sticky folder", Shape::stickyFolder, 0666, true, false},
    {"mode 0640 with an ACL and a note", Shape::plain, 0640, false, false, Acl::userOne},
    {"another owner's 0640 that an ACL lets the person write", Shape::plain, 0640, true, false, Acl::runner},
    // Refused as the system refuses to follow it, whoever runs the tool.
    {"a link planted in a sticky folder by another user", Shape::plantedLink, 0600, false, false},
    {"a link of one's own in another's sticky folder", Shape::ownLink, 0600, false, false},
    {"a link of a sticky folder's owner", Shape::folderOwnersLink, 0600, false, false},
    {"a file through a folder link planted in a sticky folder by another user", Shape::plantedFolderLink, 0600, false,
     false},
    {"a new name through a folder link planted in a sticky folder by another user", Shape::plantedFolderLinkNew, 0,
     false, false},
};

bool linkInSticky(Shape shape) {
  return shape == Shape::plantedLink || shape == Shape::ownLink || shape == Shape::folderOwnersLink;
}

bool folderLink(Shape shape) { return shape == Shape::plantedFolderLink || shape == Shape::plantedFolderLinkNew; }

// No file has the output's name before the run.
bool newName(Shape shape) { return shape == Shape::newFile || shape == Shape::plantedFolderLinkNew; }

bool writtenInPlaceUnlessRoot(const Rule& rule) {
  return rule.shape == Shape::lockedLink || rule.shape == Shape::lockedFolder || rule.shape == Shape::stickyFolder ||
         rule.otherOwner;
}

// The folder of the case's folder that holds the output ("" the case's folder itself).
std::string outputFolder(Shape shape) {
  if (shape == Shape::lockedFolder) return "locked/";
  if (folderLink(shape)) return "sticky/e/";
  return shape == Shape::stickyFolder || linkInSticky(shape) ? "sticky/" : "";
}

// A program that writes a file. In `args`, "{dir}" stands for the output's
// folder; an input named there is reached through a link in that folder.
struct Tool {
  const char* name;
  std::vector<std::string> inputs;  // copied into each case's folder
  std::string program;
  std::vector<std::string> args;
  std::string output;  // its file name
};

Command commandIn(const Tool& tool, const std::string& folder) {
  Command c{tool.program, {}};
  for (std::string arg : tool.args) {
    const size_t at = arg.find("{dir}");
    if (at != std::string::npos) arg.replace(at, 5, folder);
    c.args.push_back(arg);
  }
  return c;
}

// User `uid` may read and write; the group only reads, under a mask of rw.
// The stored form: a version word, then tag, permissions and id per entry.
std::string aclGiving(uid_t uid) {
  std::string bytes("\x02\0\0\0", 4);
  const uint32_t none = 0xFFFFFFFFu;
  const uint32_t entries[][3] = {{0x01, 6, none}, {0x02, 6, uint32_t(uid)}, {0x04, 4, none}, {0x10, 6, none}, {0x20, 0, none}};
  for (const auto& e : entries) {
    const uint8_t entry[8] = {uint8_t(e[0]), 0, uint8_t(e[1]), 0, uint8_t(e[2]), uint8_t(e[2] >> 8),
                              uint8_t(e[2] >> 16), uint8_t(e[2] >> 24)};
    bytes.append(reinterpret_cast<const char*>(entry), sizeof entry);
  }
  return bytes;
}

// A file's extended attributes by name.
std::map<std::string, std::string> attributesOf(const std::string& file) {
  std::map<std::string, std::string> all;
  char names[4096];
  const ssize_t n = ::listxattr(file.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < n; at += ssize_t(std::strlen(names + at)) + 1) {
    char value[1024];
    const ssize_t size = ::getxattr(file.c_str(), names + at, value, sizeof value);
    all[names + at] = size < 0 ? "(unreadable)" : std::string(value, size_t(size));
  }
  return all;
}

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
    testkit::writeFile(fBuilt.file("steps.txt"), "save s.txt\n");
    testkit::writeFile(fBuilt.file("buttons.sti"), "CYCLE RB0 RB1 ;\n10 1 0 ; start\n");
    testkit::writeFile(fBuilt.file("km535t.signals"),
                       testkit::readFile(testkit::sourcePath("stimulus/host/signals/km535t.signals")));
    testkit::writeFile(fBuilt.file("main.asm"),
                       "        processor mid14\n        extern work\nmain    code\n        call work\n        end\n");
    testkit::writeFile(fBuilt.file("inc.asm"), "        processor mid14\n#include \"prog.lst\"\nlib     code\n"
                                               "work    return\n        global work\n        end\n");
    testkit::writeFile(fBuilt.file("old.lst"), "; the listing of an earlier run\n");
  }

  static std::vector<Tool> Tools() {
    const std::vector<std::string> workbook = {"--device", "KM535T", "--open", "blink.sbs"};
    auto stimhost = [&](const std::string& command, const std::string& file) {
      std::vector<std::string> args = workbook;
      args.insert(args.end(), {command, "{dir}" + file, "quillet"});
      return args;
    };
    return {
        {"brevikwin", {"prog.asm"}, "brevikwin", {"prog.asm", "/o", "/l={dir}prog.lst", "/e-"}, "prog.lst"},
        {"tolvane", {"t.lkr", "prog.o"}, "tolvane", {"t.lkr", "prog.o", "/o", "{dir}a.cof"}, "a.cof"},
        {"sarnic", {"prog.o"}, "sarnic", {"/c", "{dir}x.lib", "prog.o"}, "x.lib"},
        {"dorrit", {"a.cof"}, "dorrit", {"/d", "{dir}a.cof"}, "a.cod"},
        {"pellam", {"a.cof"}, "pellam", {"{dir}a.cof"}, "a.hex"},
        {"stimhost --generate", {"blink.sbs"}, "stimhost", stimhost("--generate", "out.scl"), "out.scl"},
        {"stimhost --save", {"blink.sbs"}, "stimhost", stimhost("--save", "saved.sbs"), "saved.sbs"},
    };
  }

  // A folder of `person`'s own that holds the tool's inputs, and `folder` (a
  // folder in it, or "") with links to those its command names there. Where
  // `planted`, `folder` leads through a link that someone else planted in a
  // sticky folder of the person's that everyone may write (sticky/e) to real/.
  void Prepare(const testkit::TempDir& dir, const Person& person, const Tool& tool, const std::string& folder,
               bool planted = false) {
    ASSERT_EQ(::chown(dir.path().c_str(), person.uid, person.gid), 0);
    for (const std::string& input : tool.inputs) fs::copy_file(fBuilt.file(input), dir.file(input));
    if (folder.empty()) return;
    const std::string held = planted ? "real/" : folder;
    fs::create_directories(dir.file(held));
    std::string up;  // from the folder back to the case's
    for (char c : held) up += c == '/' ? "../" : "";
    for (const std::string& input : tool.inputs)
      for (const std::string& arg : tool.args)
        if (arg == "{dir}" + input) {
          fs::create_symlink(up + input, dir.file(held + input));
          ASSERT_EQ(::lchown(dir.file(held + input).c_str(), person.uid, person.gid), 0);
        }
    if (!planted) return;
    fs::create_directory(dir.file("sticky"));
    fs::create_symlink("../real", dir.file("sticky/e"));
    ASSERT_EQ(::lchown(dir.file("sticky/e").c_str(), person.other->first, person.other->second), 0);
    for (const char* mine : {"real", "sticky"}) ASSERT_EQ(::chown(dir.file(mine).c_str(), person.uid, person.gid), 0);
    ASSERT_EQ(::chmod(dir.file("sticky").c_str(), 01777), 0);
  }

  testkit::RunResult Run(const testkit::TempDir& dir, const Person& person, const Command& c) {
    std::vector<std::string> args = person.runAs;
    args.push_back(c.tool.front() == '/' ? c.tool : testkit::toolPath(c.tool));
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string program = args.front();
    args.erase(args.begin());
    return e2e::runIn(dir, program, args);
  }

  // What the tool makes when its output is a new file in `folder`: the output's
  // bytes, and the names it leaves in the case's folder beside the inputs.
  struct Made {
    std::string bytes;
    std::set<std::string> beside;
  };
  Made Reference(const Tool& tool, const std::string& folder) {
    testkit::TempDir dir;
    Prepare(dir, testUser(), tool, folder);
    const std::set<std::string> before = namesIn(dir.path());
    testkit::RunResult r = Run(dir, testUser(), commandIn(tool, folder));
    EXPECT_EQ(r.status, 0) << tool.name << r.out << r.err;
    Made made{testkit::readFile(dir.file(folder + tool.output)), {}};
    for (const std::string& name : namesIn(dir.path()))
      if (!before.count(name) && name != tool.output) made.beside.insert(name);
    return made;
  }

  // Gives the file the rule's ACL and a note; false with the reason where the
  // file system refuses them.
  static bool GiveAcl(const std::string& file, uid_t uid, std::string& why) {
    const std::string acl = aclGiving(uid);
    if (::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0 &&
        ::setxattr(file.c_str(), "user.note", "keep", 4, 0) == 0)
      return true;
    why = std::string("this file system takes no ACL or extended attribute here: ") + std::strerror(errno);
    return false;
  }

  void RunTable(const Person& person) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const bool root = person.uid == 0;
    std::string aclRefused;
    for (const Tool& tool : Tools()) {
      std::map<std::string, Made> expected;
      for (const Rule& rule : kRules) {
        // Only root gives a file or a link to someone else.
        if ((rule.otherOwner || linkInSticky(rule.shape) || folderLink(rule.shape)) && !person.other) continue;
        if (rule.acl != Acl::none && !aclRefused.empty()) continue;
        const std::string what = person.name + ", " + tool.name + ", " + rule.name;
        const std::string folder = outputFolder(rule.shape);
        if (!expected.count(folder)) expected[folder] = Reference(tool, folder);
        const Made& made = expected[folder];
        ASSERT_FALSE(made.bytes.empty()) << what;
        testkit::TempDir dir;
        Prepare(dir, person, tool, folder, folderLink(rule.shape));
        const std::string out = dir.file(folder + tool.output);
        // The file the output's name leads to.
        const std::string file = rule.shape == Shape::lockedLink                       ? dir.file("locked/" + tool.output)
                                 : linkInSticky(rule.shape) || folderLink(rule.shape) ? dir.file("real/" + tool.output)
                                                                                       : out;
        const uid_t owner = rule.otherOwner ? person.other->first : person.uid;
        const gid_t group = rule.otherOwner ? person.other->second : person.gid;
        struct stat old = {};
        std::map<std::string, std::string> attributes;
        if (!newName(rule.shape)) {
          if (rule.shape == Shape::lockedLink) {
            fs::create_directory(dir.file("locked"));
            fs::create_symlink("locked/" + tool.output, out);
          }
          if (linkInSticky(rule.shape)) {
            fs::create_directory(dir.file("real"));
            ASSERT_EQ(::chown(dir.file("real").c_str(), person.uid, person.gid), 0);
            fs::create_symlink("../real/" + tool.output, out);
            const auto& [uid, gid] = rule.shape == Shape::ownLink ? std::make_pair(person.uid, person.gid) : *person.other;
            ASSERT_EQ(::lchown(out.c_str(), uid, gid), 0) << what;
          }
          testkit::writeFile(file, kOld);
          ASSERT_EQ(::chown(file.c_str(), owner, group), 0) << what;
          ASSERT_EQ(::chmod(file.c_str(), rule.mode), 0) << what;
          if (rule.acl != Acl::none && !GiveAcl(file, rule.acl == Acl::runner ? person.uid : 1, aclRefused)) continue;
          if (rule.shape == Shape::hardLink) {
            ASSERT_EQ(::link(file.c_str(), dir.file("second").c_str()), 0);
          }
          if (rule.shape == Shape::lockedLink || rule.shape == Shape::lockedFolder) {
            ASSERT_EQ(::chown(dir.file("locked").c_str(), person.uid, person.gid), 0);
            ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
          }
          if (rule.shape == Shape::stickyFolder || linkInSticky(rule.shape)) {
            const auto& [uid, gid] = rule.shape == Shape::stickyFolder ? std::make_pair(owner, group)
                                     : rule.shape == Shape::plantedLink ? std::make_pair(person.uid, person.gid)
                                                                        : *person.other;
            ASSERT_EQ(::chown(dir.file("sticky").c_str(), uid, gid), 0);
            ASSERT_EQ(::chmod(dir.file("sticky").c_str(), 01777), 0);
          }
          ASSERT_EQ(::stat(file.c_str(), &old), 0);
          attributes = attributesOf(file);
          EXPECT_EQ(attributes.size(), rule.acl != Acl::none ? 2u : 0u) << what;
        }
        const std::set<std::string> before = namesIn(dir.path());

        testkit::RunResult r = Run(dir, person, commandIn(tool, folder));

        const bool refused =
            (rule.refusedUnlessRoot && !root) || rule.shape == Shape::plantedLink || folderLink(rule.shape);
        if (rule.shape == Shape::plantedFolderLinkNew) {
          EXPECT_EQ(r.status, 1) << what << r.out << r.err;
          EXPECT_NE((r.out + r.err).find("Permission denied"), std::string::npos) << what << r.out << r.err;
          EXPECT_FALSE(testkit::exists(file)) << what;
          CheckLeftAlone(dir, tool, {"real"}, before, what);
          continue;
        }
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << what << r.out << r.err;
        if (refused) {
          EXPECT_EQ(r.status, 1) << what << r.out << r.err;
          EXPECT_NE((r.out + r.err).find("Permission denied"), std::string::npos) << what << r.out << r.err;
          EXPECT_EQ(testkit::readFile(file), kOld) << what;
        } else {
          EXPECT_EQ(r.status, 0) << what << r.out << r.err;
          EXPECT_EQ(testkit::readFile(file), made.bytes) << what;
        }
        EXPECT_EQ(st.st_mode & 07777, rule.shape == Shape::newFile ? 0666 & ~mask : old.st_mode & 07777) << what;
        EXPECT_EQ(st.st_uid, owner) << what;
        EXPECT_EQ(st.st_gid, group) << what;
        if (rule.shape != Shape::newFile) {
          EXPECT_EQ(attributesOf(file), attributes) << what;
          // Root replaces the file; anyone else writes it in place where it must.
          if (writtenInPlaceUnlessRoot(rule) && !refused) {
            EXPECT_EQ(st.st_ino == old.st_ino, !root) << what;
          }
        }
        if (rule.shape == Shape::hardLink) {
          EXPECT_EQ(testkit::readFile(dir.file("second")), kOld) << what;
        }
        if (rule.shape == Shape::lockedLink || linkInSticky(rule.shape)) {
          EXPECT_TRUE(fs::is_symlink(out)) << what;
        }
        std::vector<std::string> folders;  // the folders below the case's that the run may write
        if (!folder.empty()) folders.push_back(folder.substr(0, folder.size() - 1));
        if (rule.shape == Shape::lockedLink) folders = {"locked"};
        if (linkInSticky(rule.shape)) folders.push_back("real");
        if (folderLink(rule.shape)) folders = {"real"};
        // Nothing left beside the output but what the tool always makes.
        std::set<std::string> after = before;
        if (!refused) after.insert(made.beside.begin(), made.beside.end());
        if (folder.empty()) after.insert(tool.output);
        CheckLeftAlone(dir, tool, folders, after, what);
      }
    }
    if (!aclRefused.empty()) GTEST_SKIP() << "the ACL rows: " << aclRefused;
  }

  // Nothing in `folders` (below the case's) but the output and the links to
  // the inputs, and the case's own folder holds `names`; a planted folder link
  // is all its sticky folder holds.
  static void CheckLeftAlone(const testkit::TempDir& dir, const Tool& tool, const std::vector<std::string>& folders,
                             const std::set<std::string>& names, const std::string& what) {
    for (const std::string& held : folders) {
      std::set<std::string> inside = namesIn(dir.path() + "/" + held);
      inside.erase(tool.output);
      for (const std::string& input : tool.inputs) inside.erase(input);  // the links to them
      EXPECT_TRUE(inside.empty()) << what << ": left " << *inside.begin() << " in " << held;
      ::chmod(dir.file(held).c_str(), 0755);
    }
    EXPECT_EQ(namesIn(dir.path()), names) << what;
    if (fs::is_symlink(dir.file("sticky/e"))) {
      EXPECT_EQ(namesIn(dir.file("sticky")), std::set<std::string>{"e"}) << what;
    }
  }

  void RunClashes(const Person& person);

  testkit::TempDir fBuilt;  // the inputs, made once
};

TEST_F(ReplacedOutput, KeepsWhatTheTestsUserSet) { RunTable(testUser()); }

// A new output is written without a name and linked in through /proc; without
// /proc it goes by a temporary name, and comes out the same: whole, with the
// mode of any new file, nothing left beside it. pellam (a console tool, which
// needs nothing of /proc to start) runs in a mount namespace of its own where
// /proc is taken away.
TEST_F(ReplacedOutput, NewOutputsWithoutProcComeOutTheSame) {
  if (const std::string why = testkit::whyNoRunWithoutProc(); !why.empty()) GTEST_SKIP() << why;

  const mode_t mask = ::umask(022);
  Tool tool;
  for (const Tool& t : Tools())
    if (std::string(t.name) == "pellam") tool = t;
  const Command command = commandIn(tool, "");
  const std::string expected = Reference(tool, "").bytes;
  testkit::TempDir dir;
  Prepare(dir, testUser(), tool, "");
  const testkit::RunResult r =
      e2e::runIn(dir, testkit::withoutProcProgram(), testkit::withoutProcArgs(testkit::toolPath(command.tool), command.args));
  ::umask(mask);
  EXPECT_EQ(r.status, 0) << tool.name << r.out << r.err;
  EXPECT_EQ(testkit::readFile(dir.file(tool.output)), expected) << tool.name;
  struct stat st;
  ASSERT_EQ(::stat(dir.file(tool.output).c_str(), &st), 0) << tool.name;
  EXPECT_EQ(st.st_mode & 07777, 0644u) << tool.name;
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{tool.inputs.front(), tool.output})) << tool.name;
}

// An output that names one of the run's inputs, in each way a name can lead to
// a file, or another output of the run: refused before anything is written, and
// the input stays as it was.
enum class Way { sameName, dotSlash, hardLink, symbolicLink, included, twoOutputs };

struct Clash {
  const char* tool;
  Way way;
  const char* input;  // a built file, stored in the case's folder as `stored`
  const char* stored;
  const char* second;  // the second name, a link of the way's kind to `stored` (none where empty)
  std::vector<std::string> args;
  std::string message;  // "{cwd}": the case's folder, as the program sees it
  std::vector<std::string> beside = {};  // more built files, copied under their own names
  std::vector<Command> before = {};  // run first in the case's folder, each to succeed
};

std::string refused(const std::string& output, const std::string& input) {
  return "Output file '" + output + "' would replace the input file '" + input + "'.";
}

std::string replacedOutput(const std::string& output, const std::string& earlier) {
  return "Output file '" + output + "' would replace the output file '" + earlier + "'.";
}

const std::vector<std::string> kWorkbook = {"--device", "KM535T", "--open", "b.sbs"};

// stimhost on KM535T with `args`.
std::vector<std::string> onKM535T(std::vector<std::string> args) {
  args.insert(args.begin(), {"--device", "KM535T"});
  return args;
}

std::vector<std::string> generate(const std::string& scl) {
  std::vector<std::string> args = kWorkbook;
  args.insert(args.end(), {"--generate", scl, "quillet"});
  return args;
}

// A program whose source includes the listing dorrit makes of it, built
// through a library: main.o calls what inc.asm defines.
const std::vector<std::string> kIncludesTheListing = {"main.asm", "inc.asm"};
const std::vector<Command> kBuildsProgOut = {
    {"brevikwin", {"main.asm", "/o=main.o", "/q"}},
    {"brevikwin", {"inc.asm", "/o=inc.o", "/q"}},
    {"sarnic", {"/c", "inc.lib", "inc.o"}},
    {"tolvane", {"t.lkr", "main.o", "./inc.lib", "/o", "prog.out", "/q"}},
};

// Two members that a link makes one file when extracted: b.o leads to a.o,
// there already or not yet.
std::vector<Command> membersLinked(bool there) {
  std::vector<Command> steps = {
      {"/bin/cp", {"prog.o", "a.o"}},
      {"/bin/cp", {"prog.o", "b.o"}},
      {"sarnic", {"/c", "ab.lib", "a.o", "b.o"}},
      {"/bin/rm", {"b.o"}},
      {"/bin/ln", {"-s", "a.o", "b.o"}},
  };
  if (!there) steps.insert(steps.end() - 1, Command{"/bin/rm", {"a.o"}});
  return steps;
}

// Two members of one name, from two folders.
const std::vector<Command> kMembersOfOneName = {
    {"/bin/mkdir", {"d1", "d2"}},
    {"/bin/cp", {"prog.o", "d1/u.o"}},
    {"/bin/cp", {"prog.o", "d2/u.o"}},
    {"sarnic", {"/c", "uu.lib", "d1/u.o", "d2/u.o"}},
};

// sarnic takes a library only by ".lib" and an object only by ".o": one name
// is never both, but a link makes them one file.
const Clash kClashes[] = {
    {"brevikwin", Way::sameName, "prog.asm", "m.asm", "", {"m.asm", "/l=m.asm"}, refused("m.asm", "{cwd}/m.asm")},
    {"brevikwin", Way::dotSlash, "prog.asm", "m.asm", "", {"m.asm", "/e=./m.asm"}, refused("./m.asm", "{cwd}/m.asm")},
    {"brevikwin", Way::hardLink, "prog.asm", "m.asm", "m.o", {"m.asm", "/o=m.o"}, refused("m.o", "{cwd}/m.asm")},
    {"brevikwin", Way::symbolicLink, "prog.asm", "m.asm", "m.lst", {"m.asm", "/l=m.lst"}, refused("m.lst", "{cwd}/m.asm")},
    {"tolvane", Way::sameName, "prog.o", "m.o", "", {"t.lkr", "m.o", "/o", "m.o"}, refused("m.o", "./m.o")},
    {"tolvane", Way::dotSlash, "prog.o", "m.o", "", {"t.lkr", "m.o", "/m", "./m.o"}, refused("./m.o", "./m.o")},
    {"tolvane", Way::hardLink, "prog.o", "m.o", "a.out", {"t.lkr", "m.o", "/o", "a.out"}, refused("a.out", "./m.o")},
    {"tolvane", Way::symbolicLink, "t.lkr", "t.lkr", "m.map", {"t.lkr", "prog.o", "/m", "m.map"}, refused("m.map", "./t.lkr")},
    {"sarnic", Way::dotSlash, "prog.o", "m.o", "m.lib", {"/c", "./m.lib", "m.o"}, refused("./m.lib", "m.o")},
    {"sarnic", Way::hardLink, "prog.o", "m.o", "m.lib", {"/c", "m.lib", "m.o"}, refused("m.lib", "m.o")},
    {"sarnic", Way::symbolicLink, "prog.o", "m.o", "m.lib", {"/r", "m.lib", "m.o"}, refused("m.lib", "m.o")},
    {"dorrit", Way::sameName, "a.cof", "p.cod", "", {"p.cod"}, refused("p.cod", "p.cod")},
    {"dorrit", Way::dotSlash, "a.cof", "p.cod", "", {"./p.cod"}, refused("./p.cod", "./p.cod")},
    {"dorrit", Way::hardLink, "a.cof", "p.cof", "p.cod", {"p.cof"}, refused("p.cod", "p.cof")},
    {"dorrit", Way::symbolicLink, "a.cof", "p.cof", "p.lst", {"p.cof"}, refused("p.lst", "p.cof")},
    {"pellam", Way::sameName, "a.cof", "p.hex", "", {"p.hex"}, refused("p.hex", "p.hex")},
    {"pellam", Way::dotSlash, "a.cof", "p.hex", "", {"./p.hex"}, refused("./p.hex", "./p.hex")},
    {"pellam", Way::hardLink, "a.cof", "p.cof", "p.hex", {"p.cof"}, refused("p.hex", "p.cof")},
    {"pellam", Way::symbolicLink, "a.cof", "p.cof", "p.hex", {"p.cof"}, refused("p.hex", "p.cof")},
    {"stimhost", Way::sameName, "blink.sbs", "b.sbs", "", generate("b.sbs"), refused("b.sbs", "b.sbs")},
    {"stimhost", Way::dotSlash, "blink.sbs", "b.sbs", "", generate("./b.sbs"), refused("./b.sbs", "b.sbs")},
    {"stimhost", Way::hardLink, "blink.sbs", "b.sbs", "b.scl", generate("b.scl"), refused("b.scl", "b.sbs")},
    {"stimhost", Way::symbolicLink, "blink.sbs", "b.sbs", "b.scl", generate("b.scl"), refused("b.scl", "b.sbs")},
    // Every file stimhost reads (blink.sbs is in every case's folder), and
    // every file it writes, the SCL log and an import's own SCL file among them.
    {"stimhost", Way::hardLink, "a.cof", "p.cof", "p.scl",
     onKM535T({"--symbols", "p.cof", "--open", "blink.sbs", "--generate", "p.scl", "quillet"}), refused("p.scl", "p.cof")},
    {"stimhost", Way::sameName, "a.cof", "p.cof", "", onKM535T({"--symbols", "p.cof", "--save", "p.cof", "quillet"}),
     refused("p.cof", "p.cof")},
    {"stimhost", Way::symbolicLink, "a.cof", "p.cof", "p.stc", onKM535T({"--symbols", "p.cof", "--save", "p.stc", "ravelin"}),
     refused("p.stc", "p.cof")},
    {"stimhost", Way::dotSlash, "a.cof", "p.cof", "",
     onKM535T({"--symbols", "p.cof", "--scl-log", "./p.cof", "--open", "blink.sbs", "quillet"}), refused("./p.cof", "p.cof")},
    {"stimhost", Way::sameName, "steps.txt", "s.txt", "", onKM535T({"--scl-log", "s.txt", "--script", "s.txt", "quillet"}),
     refused("s.txt", "s.txt")},
    {"stimhost", Way::sameName, "steps.txt", "s.txt", "", onKM535T({"--script", "s.txt", "quillet"}),
     "s.txt:1: " + refused("s.txt", "s.txt")},
    {"stimhost", Way::symbolicLink, "blink.sbs", "b.sbs", "w.log", onKM535T({"--scl-log", "w.log", "--open", "b.sbs", "quillet"}),
     refused("w.log", "b.sbs")},
    {"stimhost", Way::hardLink, "km535t.signals", "k.signals", "k.sbs",
     onKM535T({"--signals", "k.signals", "--save", "k.sbs", "quillet"}), refused("k.sbs", "k.signals")},
    {"stimhost", Way::sameName, "buttons.sti", "b.sti", "", onKM535T({"--import", "b.sti", "--save", "b.sti", "ravelin"}),
     refused("b.sti", "b.sti")},
    {"stimhost", Way::symbolicLink, "buttons.sti", "b.sti", "b.scl", onKM535T({"--import", "b.sti", "--overwrite", "ravelin"}),
     refused("b.scl", "b.sti")},
    // Two outputs of one run on one file.
    {"stimhost", Way::sameName, "blink.sbs", "b.sbs", "",
     onKM535T({"--open", "b.sbs", "--scl-log", "x.scl", "--generate", "x.scl", "quillet"}), replacedOutput("x.scl", "x.scl")},
    {"stimhost", Way::dotSlash, "blink.sbs", "b.sbs", "",
     onKM535T({"--open", "b.sbs", "--generate", "a.out", "--save", "./a.out", "quillet"}), replacedOutput("./a.out", "a.out")},
    {"dorrit", Way::included, "old.lst", "prog.lst", "", {"prog.out"}, refused("prog.lst", "{cwd}/prog.lst"),
     kIncludesTheListing, kBuildsProgOut},
    // Each kind of input the console tools read as they go: an include, a
    // library found on the library path, a source reached through a link.
    // dorrit's sources and pellam's executable are read before the output
    // opens, which is where they are refused.
    {"brevikwin", Way::included, "old.lst", "prog.lst", "", {"inc.asm", "/o", "/x=prog.lst"},
     refused("prog.lst", "{cwd}/prog.lst"), {"inc.asm"}},
    {"tolvane", Way::dotSlash, "prog.o", "m.o", "", {"t.lkr", "m.o", "u.lib", "/l", "libs", "/m", "./libs/u.lib"},
     refused("./libs/u.lib", "libs/u.lib"), {}, {{"/bin/mkdir", {"libs"}}, {"sarnic", {"/c", "libs/u.lib", "m.o"}}}},
    {"dorrit", Way::symbolicLink, "old.lst", "p.lst", "", {"p.out"}, refused("p.lst", "{cwd}/prog.asm"), {"prog.asm"},
     {{"brevikwin", {"prog.asm", "/o=p.o", "/q"}},
      {"tolvane", {"t.lkr", "p.o", "/o", "p.out", "/q"}},
      {"/bin/rm", {"prog.asm"}},
      {"/bin/ln", {"-s", "p.lst", "prog.asm"}}}},
    {"brevikwin", Way::twoOutputs, "prog.asm", "m.asm", "", {"m.asm", "/l=m.X", "/x=m.X"}, replacedOutput("m.X", "m.X")},
    {"brevikwin", Way::twoOutputs, "prog.asm", "m.asm", "", {"m.asm", "/e=m.O", "/o"}, replacedOutput("m.O", "m.O")},
    {"brevikwin", Way::twoOutputs, "prog.asm", "m.asm", "", {"m.asm", "/l=m.COD"},
     replacedOutput("m.COD", "{cwd}/m.COD")},
    {"brevikwin", Way::twoOutputs, "prog.asm", "m.asm", "", {"m.asm", "/x=m.HEX"}, replacedOutput("m.HEX", "m.HEX")},
    {"tolvane", Way::twoOutputs, "prog.o", "m.o", "", {"t.lkr", "m.o", "/o", "same.out", "/m", "same.out"},
     replacedOutput("same.out", "same.out")},
    {"tolvane", Way::twoOutputs, "prog.o", "m.o", "", {"t.lkr", "m.o", "/o", "a.out", "/m", "m.map"},
     replacedOutput("m.map", "a.out"), {}, {{"/bin/ln", {"-s", "a.out", "m.map"}}}},
    {"sarnic", Way::twoOutputs, "prog.o", "prog.o", "", {"/x", "ab.lib"}, replacedOutput("b.o", "a.o"), {},
     membersLinked(false)},
    {"sarnic", Way::twoOutputs, "prog.o", "prog.o", "", {"/x", "ab.lib"}, replacedOutput("b.o", "a.o"), {},
     membersLinked(true)},
    {"sarnic", Way::twoOutputs, "prog.o", "prog.o", "", {"/x", "uu.lib"}, replacedOutput("u.o", "u.o"), {},
     kMembersOfOneName},
    {"dorrit", Way::twoOutputs, "a.cof", "p.cof", "", {"p.cof"}, replacedOutput("p.lst", "p.cod"), {},
     {{"/bin/ln", {"-s", "p.cod", "p.lst"}}}},
    {"pellam", Way::twoOutputs, "a.cof", "p.cof", "", {"/a", "INHX8S", "p.cof"}, replacedOutput("p.hxh", "p.hxl"), {},
     {{"/bin/ln", {"-s", "p.hxl", "p.hxh"}}}},
};

// Every regular file of a folder and its bytes.
std::map<std::string, std::string> filesIn(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                                                         : testkit::readFile(e.path().string());
  return files;
}

void ReplacedOutput::RunClashes(const Person& person) {
  for (const Clash& c : kClashes) {
    static const char* const kWays[] = {"the same name", "a ./ spelling", "a hard link", "a symbolic link",
                                        "an included file", "two outputs on one file"};
    const std::string what = person.name + ", " + c.tool + ", " + kWays[int(c.way)];
    testkit::TempDir dir;
    ASSERT_EQ(::chown(dir.path().c_str(), person.uid, person.gid), 0);
    for (const char* built : {"t.lkr", "prog.o", "blink.sbs"}) fs::copy_file(fBuilt.file(built), dir.file(built));
    fs::copy_file(fBuilt.file(c.input), dir.file(c.stored), fs::copy_options::overwrite_existing);
    if (c.way == Way::hardLink && *c.second) fs::create_hard_link(dir.file(c.stored), dir.file(c.second));
    if (c.way == Way::symbolicLink && *c.second) fs::create_symlink(c.stored, dir.file(c.second));
    if (c.way == Way::dotSlash && *c.second) fs::create_hard_link(dir.file(c.stored), dir.file(c.second));
    for (const std::string& built : c.beside) fs::copy_file(fBuilt.file(built), dir.file(built));
    for (const Command& step : c.before) {
      const testkit::RunResult r = Run(dir, person, step);
      ASSERT_EQ(r.status, 0) << what << ": " << step.tool << r.out << r.err;
    }
    const std::map<std::string, std::string> before = filesIn(dir.path());

    const testkit::RunResult r = Run(dir, person, Command{c.tool, c.args});

    std::string message = c.message;
    const size_t at = message.find("{cwd}");
    if (at != std::string::npos) message.replace(at, 5, fs::canonical(dir.path()).string());
    EXPECT_EQ(r.status, 1) << what << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(message), std::string::npos) << what << "\n" << message << "\n" << r.out << r.err;
    EXPECT_EQ(filesIn(dir.path()), before) << what;
  }
}

TEST_F(ReplacedOutput, NoOutputReplacesAnInput) { RunClashes(testUser()); }

TEST_F(ReplacedOutput, NoOutputReplacesAnInputOfAUserWhoIsNotRoot) {
  std::string why;
  std::optional<Person> person = userWhoIsNotRoot(why);
  if (!person) GTEST_SKIP() << why;
  RunClashes(*person);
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
