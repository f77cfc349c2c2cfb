// Where an output lands. Every link on its path, a folder's or the last
// name's, is followed only where the system's rule for links in shared folders
// would let a plain open follow it, and a pipe there opened only where the
// matching rule for pipes would, whatever the machine's setting, root
// included; a link of /proc leads to the open file it names; and the file
// opened is the one looked at, whatever another user puts under its name
// between the look and the open.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/OutputFile.h"
#include "platform/PathWalk.h"
#include "tests/support/TestKit.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Root acts as another user (`uid`, group `gid`) and back: the process
// keeps root as its real or saved user throughout.
void actAs(uid_t uid, gid_t gid) {
  // Through root: only root takes another group or becomes another user.
  if (::seteuid(0) != 0 || ::setegid(gid) != 0 || ::seteuid(uid) != 0) std::abort();
}

// The test's own process as another user, with no group of root's, until this ends.
class ActingAs {
 public:
  ActingAs(uid_t uid) {
    fGroups = ::getgroups(int(sizeof fGroup / sizeof *fGroup), fGroup);
    if (fGroups < 0 || ::setgroups(0, nullptr) != 0) std::abort();
    actAs(uid, uid);
  }
  ~ActingAs() {
    actAs(0, 0);
    if (::setgroups(size_t(fGroups), fGroup) != 0) std::abort();
  }
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;

 private:
  gid_t fGroup[64];
  int fGroups = 0;
};

// Who writes the outputs, and whose are the other files and links. Any user
// numbers serve: the rules look at numbers, not names.
struct Writer {
  const char* name;
  uid_t uid, other;
};
const Writer kWriters[] = {{"root", 0, 12345}, {"a user who is not root", 23456, 12345}};

enum class Who { writer, other };

struct LinkRule {
  const char* name;
  mode_t folderMode;
  Who folderOwner, linkOwner;
  bool followed;
};

const LinkRule kLinkRules[] = {
    {"another's links in a shared sticky folder", 01777, Who::writer, Who::other, false},
    {"one's own links there", 01777, Who::other, Who::writer, true},
    {"the folder owner's links there", 01777, Who::other, Who::other, true},
    {"another's links in a sticky folder others may not write", 01775, Who::writer, Who::other, true},
    {"another's links in a folder everyone may write, not sticky", 0777, Who::writer, Who::other, true},
};

// Names that lead through the folder's links: the name written, the link it
// meets in the shared folder, and the file it leads to.
struct Through {
  const char* name;
  const char* link;
  const char* file;
};

const Through kThrough[] = {
    {"shared/out.bin", "shared/out.bin", "real.bin"},    // the last name a link
    {"chain", "shared/out.bin", "real.bin"},             // the second hop of a chain
    {"shared/dir/t.bin", "shared/dir", "realdir/t.bin"},  // a folder's link
    {"shared/dir/new.bin", "shared/dir", "realdir/new.bin"},
    {"hop/t.bin", "shared/dir", "realdir/t.bin"},         // a folder's link met through another
};

// A link in a sticky folder that others may write is followed only where it
// belongs to the writer or to the folder's owner, at every hop of a chain of
// links and in every folder of the path, whatever the machine's own setting
// for such links: its folder's link planted by another user leads nowhere,
// to a file that is there or to a new one.
TEST(OutputPath, LinksInSharedStickyFoldersAreFollowedAsTheSystemWould) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a link to another user";
  for (const Writer& w : kWriters) {
    for (const LinkRule& rule : kLinkRules) {
      const auto uidOf = [&](Who who) { return who == Who::writer ? w.uid : w.other; };
      const std::string what = std::string(w.name) + ", " + rule.name;
      testkit::TempDir d;
      fs::create_directory(d.file("shared"));
      fs::create_directory(d.file("realdir"));
      testkit::writeFile(d.file("real.bin"), "old");
      testkit::writeFile(d.file("realdir/t.bin"), "old");
      fs::create_symlink("../real.bin", d.file("shared/out.bin"));
      fs::create_symlink("../realdir", d.file("shared/dir"));
      fs::create_symlink("shared/out.bin", d.file("chain"));
      fs::create_symlink("shared/dir", d.file("hop"));
      for (const char* name : {"", "/real.bin", "/realdir", "/realdir/t.bin", "/chain", "/hop"})
        ASSERT_EQ(::lchown((d.path() + name).c_str(), w.uid, w.uid), 0);
      for (const char* link : {"shared/out.bin", "shared/dir"})
        ASSERT_EQ(::lchown(d.file(link).c_str(), uidOf(rule.linkOwner), uidOf(rule.linkOwner)), 0);
      ASSERT_EQ(::chown(d.file("shared").c_str(), uidOf(rule.folderOwner), uidOf(rule.folderOwner)), 0);
      ASSERT_EQ(::chmod(d.file("shared").c_str(), rule.folderMode), 0);
      for (const Through& t : kThrough) {
        platform::OutputFile f;
        bool opened = false;
        {
          ActingAs writer(w.uid);
          opened = f.open(d.file(t.name));
          if (opened) {
            EXPECT_TRUE(f.write("new") && f.commit()) << what << ", " << t.name << ": " << f.error();
          }
        }
        EXPECT_EQ(opened, rule.followed) << what << ", " << t.name;
        if (opened) {
          EXPECT_EQ(testkit::readFile(d.file(t.file)), "new") << what << ", " << t.name;
          continue;
        }
        EXPECT_EQ(f.failureText("file 'x'"),
                  "Could not open file 'x' for writing. Permission denied: the link '" + d.file(t.link) +
                      "' is in a sticky folder that others may write, and belongs neither to you nor to the folder's "
                      "owner.")
            << what << ", " << t.name;
        if (std::string(t.file) == "realdir/new.bin")
          EXPECT_FALSE(testkit::exists(d.file(t.file))) << what;
        else
          EXPECT_EQ(testkit::readFile(d.file(t.file)), "old") << what;
      }
      EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"chain", "hop", "real.bin", "realdir", "shared"})) << what;
      EXPECT_EQ(namesIn(d.file("shared")), (std::set<std::string>{"dir", "out.bin"})) << what;
      const std::set<std::string> inRealdir =
          rule.followed ? std::set<std::string>{"new.bin", "t.bin"} : std::set<std::string>{"t.bin"};
      EXPECT_EQ(namesIn(d.file("realdir")), inRealdir) << what;
    }
  }
}

// ---- Looks from a folder held open ----

// A look at each name from a folder held open tells where writing it lands as
// a walk to each would: hard links one file, a link to a name not yet made
// that name, a device, a pipe or a folder no file of the run.
TEST(OutputPath, LooksFromAFolderHeldOpenLandWhereWalksWould) {
  testkit::TempDir d;
  fs::create_directory(d.file("sub"));
  testkit::writeFile(d.file("file.o"), "x");
  fs::create_hard_link(d.file("file.o"), d.file("hard.o"));
  fs::create_symlink("file.o", d.file("link.o"));
  fs::create_symlink("later.o", d.file("dangling.o"));
  fs::create_symlink("/dev/null", d.file("device.o"));
  ASSERT_EQ(::mkfifo(d.file("pipe.o").c_str(), 0600), 0);
  const std::vector<std::string> names = {"file.o", "hard.o", "link.o", "dangling.o", "later.o",
                                          "new.o",  "device.o", "pipe.o", "sub"};
  platform::PathWalk here;
  ASSERT_TRUE(here.walkFolder(d.path())) << here.error();
  std::vector<std::optional<platform::FileIdentity>> found;
  for (const std::string& name : names) found.push_back(here.landingOf(here.look(name)));
  for (size_t i = 0; i < names.size(); ++i) {
    platform::FileIdentity alone;
    const bool told = platform::identityOfOutput(d.file(names[i]), alone);
    EXPECT_EQ(found[i].has_value(), told) << names[i];
    if (told && found[i]) {
      EXPECT_TRUE(*found[i] == alone) << names[i];
    }
  }
  EXPECT_TRUE(found[0] && *found[0] == *found[1]);  // hard links
  EXPECT_TRUE(found[3] && *found[3] == *found[4]);  // a link to a name not yet made
  EXPECT_FALSE(found[6] || found[7] || found[8]);
}

// An output opened on such a look is written where an output opened by its
// name would be: a file there replaced, a link's file written through, a
// name not yet made made, a device written.
TEST(OutputPath, OutputsOpenedOnALookLandWhereOutputsByNameWould) {
  const struct {
    const char* name;
    const char* written;  // the file that then holds the output; "" for none
  } kCases[] = {
      {"file.o", "file.o"}, {"link.o", "file.o"}, {"dangling.o", "later.o"}, {"new.o", "new.o"}, {"device.o", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testkit::TempDir d;
    testkit::writeFile(d.file("file.o"), "old");
    fs::create_symlink("file.o", d.file("link.o"));
    fs::create_symlink("later.o", d.file("dangling.o"));
    fs::create_symlink("/dev/null", d.file("device.o"));
    platform::PathWalk here;
    ASSERT_TRUE(here.walkFolder(d.path())) << here.error();
    platform::OutputFile out;
    ASSERT_TRUE(out.open(d.file(c.name), here, here.look(c.name), "")) << out.error();
    EXPECT_TRUE(out.write("new") && out.commit()) << out.error();
    if (*c.written) {
      EXPECT_EQ(testkit::readFile(d.file(c.written)), "new");
    }
    EXPECT_EQ(fs::is_symlink(d.file(c.name)), std::string(c.name) != c.written);
  }
}

// ---- Pipes in shared folders ----

// A pipe in a sticky folder that others may write is held to the rule for
// links there: one planted by someone who is neither the writer nor the
// folder's owner is refused at the walk, before anything opens it (nobody
// reads it: an open would wait for ever), whatever the machine's setting.
TEST(OutputPath, PipesInSharedStickyFoldersAreOpenedAsTheSystemWould) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a pipe to another user";
  for (const Writer& w : kWriters) {
    for (const LinkRule& rule : kLinkRules) {
      const auto uidOf = [&](Who who) { return who == Who::writer ? w.uid : w.other; };
      const std::string what = std::string(w.name) + ", " + rule.name;
      testkit::TempDir d;
      ASSERT_EQ(::chmod(d.path().c_str(), 0755), 0);
      fs::create_directory(d.file("shared"));
      const std::string pipe = d.file("shared/out.bin");
      ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
      ASSERT_EQ(::chmod(pipe.c_str(), 0666), 0);
      ASSERT_EQ(::chown(pipe.c_str(), uidOf(rule.linkOwner), uidOf(rule.linkOwner)), 0);
      ASSERT_EQ(::chown(d.file("shared").c_str(), uidOf(rule.folderOwner), uidOf(rule.folderOwner)), 0);
      ASSERT_EQ(::chmod(d.file("shared").c_str(), rule.folderMode), 0);
      platform::PathWalk walk;
      bool walked = false;
      {
        ActingAs writer(w.uid);
        walked = walk.walk(pipe);
      }
      EXPECT_EQ(walked, rule.followed) << what;
      if (walked) {
        EXPECT_TRUE(walk.exists() && S_ISFIFO(walk.status().st_mode)) << what;
      } else {
        EXPECT_EQ(walk.error(), "Permission denied: the pipe '" + pipe +
                                    "' is in a sticky folder that others may write, and belongs neither to you nor "
                                    "to the folder's owner")
            << what;
      }
    }
  }
}

// ---- What another user puts under the name between the look and the open ----

enum class SwappedIn { link, pipe, device };

// When the other user acts: between the walk and its open, between a look
// from the folder and the output's open, or, for a new output, between its
// open and its commit (while the new file has no name).
enum class Between { walkAndOpen, lookAndOpen, openAndCommit };

struct Swap {
  const char* name;
  bool existing;   // another's file has the name when it is looked at
  SwappedIn what;  // what they put there instead
  Between when;
  const char* said;  // the walk's error, or the output's failure
};

const char kReplaced[] = "It was replaced while it was being opened";
const char kMadeMeanwhile[] = "File exists";
const char kNamedMeanwhile[] = "Could not replace file 'out': File exists.";
const char kOpenedReplaced[] = "Could not open file 'out' for writing. It was replaced while it was being opened.";

const Swap kSwaps[] = {
    {"a link to the writer's own file, for another's file", true, SwappedIn::link, Between::walkAndOpen, kReplaced},
    {"a pipe nobody reads, for another's file", true, SwappedIn::pipe, Between::walkAndOpen, kReplaced},
    {"a device, for another's file", true, SwappedIn::device, Between::walkAndOpen, kReplaced},
    {"a link to the writer's own file, for a new name", false, SwappedIn::link, Between::walkAndOpen, kMadeMeanwhile},
    {"a pipe nobody reads, for a new name", false, SwappedIn::pipe, Between::walkAndOpen, kMadeMeanwhile},
    {"a link to the writer's own file, for another's file looked at", true, SwappedIn::link, Between::lookAndOpen,
     kOpenedReplaced},
    {"a device, for another's file looked at", true, SwappedIn::device, Between::lookAndOpen, kOpenedReplaced},
    {"a pipe nobody reads, for a new name looked at", false, SwappedIn::pipe, Between::lookAndOpen, kNamedMeanwhile},
    {"a link to the writer's own file, for a new output", false, SwappedIn::link, Between::openAndCommit,
     kNamedMeanwhile},
    {"a pipe nobody reads, for a new output", false, SwappedIn::pipe, Between::openAndCommit, kNamedMeanwhile},
};

struct SwapScene {
  std::string target;  // st/out in a sticky folder everyone may write
  uid_t writer, other;
  SwappedIn what;
};

// The other user takes the target's name for what the case puts there.
void swapIn(const SwapScene& scene) {
  actAs(0, 0);
  if (scene.what == SwappedIn::device) {
    ::unlink(scene.target.c_str());
    if (::mknod(scene.target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 || ::chmod(scene.target.c_str(), 0666) != 0)
      std::abort();
    if (::lchown(scene.target.c_str(), scene.other, scene.other) != 0) std::abort();
  } else {
    actAs(scene.other, scene.other);
    ::unlink(scene.target.c_str());
    const int made = scene.what == SwappedIn::link ? ::symlink("../mine.bin", scene.target.c_str())
                                                   : ::mkfifo(scene.target.c_str(), 0666);
    // Open to all, whatever the test's umask: the writer may open it.
    if (made != 0 || (scene.what == SwappedIn::pipe && ::chmod(scene.target.c_str(), 0666) != 0)) std::abort();
  }
  actAs(scene.writer, scene.writer);
}

// What the writer meets: the walk's error or "opened", or the output's failure or "written".
std::string writeSwapped(const SwapScene& scene, Between when) {
  if (when == Between::walkAndOpen) {
    platform::PathWalk walk;
    if (!walk.walk(scene.target)) return "walk: " + walk.error();
    swapIn(scene);
    const int fd = walk.openForWriting();
    if (fd < 0) return walk.error();
    ::close(fd);
    return "opened";
  }
  platform::PathWalk folder;  // lends its folder to the output, so it outlives it
  platform::OutputFile f;
  if (when == Between::lookAndOpen) {
    if (!folder.walkFolder(fs::path(scene.target).parent_path())) return "walk: " + folder.error();
    const platform::PathWalk::Look look = folder.look("out");
    swapIn(scene);
    if (!f.open(scene.target, folder, look, "")) return f.failureText("file 'out'");
  } else {
    if (!f.open(scene.target)) return f.failureText("file 'out'");
    swapIn(scene);
  }
  return f.write("written") && f.commit() ? "written" : f.failureText("file 'out'");
}

// Writes the scene's target as the writer, with the swap at the case's
// moment; what it met goes to `report`.
[[noreturn]] void writeAsWriter(const SwapScene& scene, Between when, int report) {
  ::alarm(60);  // far beyond any write: an open that waits is ended, and seen as such
  if (::setgroups(0, nullptr) != 0 || ::setresgid(scene.writer, scene.writer, 0) != 0 ||
      ::setresuid(scene.writer, scene.writer, 0) != 0)
    _exit(3);
  const std::string said = writeSwapped(scene, when);
  if (::write(report, said.data(), said.size()) != ssize_t(said.size())) _exit(4);
  _exit(0);
}

// What was checked is what is opened: a link, a pipe or a device that another
// user puts under the name between the walk and the open is refused (for a
// new name, it is a name made meanwhile: "File exists"), as is one put under
// a new output's name before it is given it; the writer's own file the link
// leads to stays as it was, and no open waits on the pipe.
TEST(OutputPath, WhatIsPutUnderTheNameBetweenTheLookAndTheOpenIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root plays the writer and another user";
  for (const Writer& w : kWriters) {
    for (const Swap& swap : kSwaps) {
      const std::string what = std::string(w.name) + ", " + swap.name;
      testkit::TempDir d;
      ASSERT_EQ(::chmod(d.path().c_str(), 0755), 0);
      fs::create_directory(d.file("st"));
      ASSERT_EQ(::chmod(d.file("st").c_str(), 01777), 0);
      testkit::writeFile(d.file("mine.bin"), "mine");
      ASSERT_EQ(::chown(d.file("mine.bin").c_str(), w.uid, w.uid), 0);
      const SwapScene scene{d.file("st/out"), w.uid, w.other, swap.what};
      if (swap.existing) {
        testkit::writeFile(scene.target, "theirs");
        ASSERT_EQ(::chown(scene.target.c_str(), w.other, w.other), 0);
        ASSERT_EQ(::chmod(scene.target.c_str(), 0666), 0);
      }
      int report[2];
      ASSERT_EQ(::pipe(report), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(report[0]);
        writeAsWriter(scene, swap.when, report[1]);
      }
      ::close(report[1]);
      std::string said;
      char buf[512];
      for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
      ::close(report[0]);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << what << ": the open waited";
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ": " << status;
      EXPECT_EQ(said, swap.said) << what;
      EXPECT_EQ(testkit::readFile(d.file("mine.bin")), "mine") << what;
      EXPECT_EQ(namesIn(d.file("st")), std::set<std::string>{"out"}) << what;
    }
  }
}

// ---- Links of /proc ----

// A link of /proc names an open file, not a path ("pipe:[123]"): /dev/stdout
// is the process's standard output, a pipe taking the bytes, a file written
// in place (the same file, not one renamed over it); and where it lands, told
// before it is opened, is that file, or no file of the run for a pipe.
TEST(OutputPath, StandardOutputIsWrittenThroughItsLink) {
  testkit::TempDir d;
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    for (bool toFile : {false, true}) {
      const std::string what = std::string(name) + (toFile ? " to a file" : " to a pipe");
      int pipeEnds[2];
      ASSERT_EQ(::pipe(pipeEnds), 0);
      const std::string file = d.file("stdout.txt");
      testkit::writeFile(file, "an older and longer text");
      struct stat before;
      ASSERT_EQ(::stat(file.c_str(), &before), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        ::alarm(60);
        const int out = toFile ? ::open(file.c_str(), O_WRONLY) : pipeEnds[1];
        if (out < 0 || ::dup2(out, 1) != 1) _exit(3);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        platform::FileIdentity at;
        const bool told = platform::identityOfOutput(name, at);
        struct stat given;
        if (::fstat(1, &given) != 0 || told != toFile ||
            (told && !(at == platform::FileIdentity{given.st_dev, given.st_ino, ""})))
          _exit(2);
        std::string error;
        _exit(platform::writeWholeFile(name, "written", error) ? 0 : 1);
      }
      ::close(pipeEnds[1]);
      std::string piped;
      char buf[64];
      for (ssize_t n; (n = ::read(pipeEnds[0], buf, sizeof buf)) > 0;) piped.append(buf, size_t(n));
      ::close(pipeEnds[0]);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << what << ": " << status << " (2: where it lands was told wrong)";
      EXPECT_EQ(piped, toFile ? "" : "written") << what;
      EXPECT_EQ(testkit::readFile(file), toFile ? "written" : "an older and longer text") << what;
      struct stat after;
      ASSERT_EQ(::stat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino) << what;
      EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"stdout.txt"}) << what;
    }
  }
}

}  // namespace
