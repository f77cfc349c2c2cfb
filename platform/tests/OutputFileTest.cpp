// The checked output writer: what a replacement keeps and leaves behind, how
// new files land, links, devices and failures; and scratch files.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

#include "platform/ByteOrder.h"
#include "platform/OutputFile.h"
#include "platform/RunFiles.h"
#include "platform/Path.h"
#include "tests/support/TestKit.h"

namespace {

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The descriptors open now.
std::set<int> openDescriptors() {
  std::set<int> fds;
  for (int fd = 0; fd < 1024; ++fd)
    if (::fcntl(fd, F_GETFD) != -1) fds.insert(fd);
  return fds;
}

// Empty where a descriptor was opened since `before` and every one of them is
// close-on-exec, else what is wrong.
std::string inheritedSince(const std::set<int>& before) {
  int opened = 0;
  for (int fd : openDescriptors()) {
    if (before.count(fd)) continue;
    ++opened;
    if ((::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) return "descriptor " + std::to_string(fd) + " is not close-on-exec";
  }
  return opened ? "" : "no descriptor opened";
}

// Replaces a file whose name, while the new file is written, goes to a folder
// that holds a file: no rename replaces that. Empty where the commit fails
// saying why and leaves nothing under any name, else what went wrong.
std::string commitWhoseRenameFails() {
  testkit::TempDir d;
  const std::string target = d.file("taken.bin");
  testkit::writeFile(target, "old");
  platform::OutputFile f;
  if (!f.open(target) || !f.write("new")) return "open and write: " + f.error();
  std::filesystem::remove(target);
  std::filesystem::create_directory(target);
  testkit::writeFile(target + "/inside", "kept");
  if (f.commit()) return "the commit succeeded";
  const std::string said = f.failureText("file 'taken.bin'");
  if (said != "Could not replace file 'taken.bin': Is a directory.") return "said: " + said;
  if (namesIn(d.path()) != std::set<std::string>{"taken.bin"}) return "left beside: " + *namesIn(d.path()).begin();
  if (namesIn(target) != std::set<std::string>{"inside"} || testkit::readFile(target + "/inside") != "kept")
    return "the folder changed";
  return "";
}

TEST(OutputFile, CommitReplacesAndDiscardKeepsOld) {
  testkit::TempDir d;
  std::string target = d.file("out.bin");
  testkit::writeFile(target, "old");
  {
    platform::OutputFile f;
    ASSERT_TRUE(f.open(target));
    ASSERT_TRUE(f.write("new data"));
    // Dropped without commit: the old file stays and no temporary is left.
  }
  EXPECT_EQ(testkit::readFile(target), "old");
  std::string err;
  ASSERT_TRUE(platform::writeWholeFile(target, "new", err));
  EXPECT_EQ(testkit::readFile(target), "new");
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(d.path())) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(commitWhoseRenameFails(), "");
}

// Replacing gives the target name a new file: another name of the old file keeps
// the old contents, and nothing else is left behind.
TEST(OutputFile, ReplacingLeavesOtherLinksAlone) {
  testkit::TempDir d;
  testkit::writeFile(d.file("out.bin"), "old");
  ASSERT_EQ(::link(d.file("out.bin").c_str(), d.file("second").c_str()), 0);
  std::string err;
  for (const char* text : {"new", "newer"}) {
    ASSERT_TRUE(platform::writeWholeFile(d.file("out.bin"), text, err)) << err;
    EXPECT_EQ(testkit::readFile(d.file("out.bin")), text);
    EXPECT_EQ(testkit::readFile(d.file("second")), "old");
    EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"out.bin", "second"}));
  }
}

// A replacement under way has no name of its own: until the commit the folder
// holds only the old file, and a run killed outright leaves nothing beside it.
TEST(OutputFile, ReplacementsUnderWayHaveNoName) {
  testkit::TempDir d;
  const std::string target = d.file("out.bin");
  testkit::writeFile(target, "old");
  {
    platform::OutputFile f;
    ASSERT_TRUE(f.open(target));
    ASSERT_TRUE(f.write("new"));
    EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"out.bin"});
    ASSERT_TRUE(f.commit()) << f.error();
  }
  EXPECT_EQ(testkit::readFile(target), "new");
  const pid_t child = ::fork();
  if (child == 0) {
    platform::OutputFile f;
    if (f.open(target) && f.write("cut short")) ::raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(testkit::readFile(target), "new");
  EXPECT_EQ(namesIn(d.path()), std::set<std::string>{"out.bin"});
}

// No program a run starts inherits a file the run is writing.
TEST(OutputFile, TemporariesAreCloseOnExec) {
  testkit::TempDir d;
  testkit::writeFile(d.file("old.bin"), "old");
  for (const char* name : {"old.bin", "new.bin"}) {
    const std::set<int> before = openDescriptors();
    platform::OutputFile f;
    ASSERT_TRUE(f.open(d.file(name))) << name;
    EXPECT_EQ(inheritedSince(before), "") << name;
  }
  const std::set<int> before = openDescriptors();
  platform::TempFile scratch;
  ASSERT_TRUE(scratch.create(d.path()));
  EXPECT_EQ(inheritedSince(before), "") << "a scratch file";
}

// A new file appears under its name only when whole, with the mode of any new
// file, and no other name is left behind. One made by someone else meanwhile is
// theirs: the output is refused with the reason, and their file stays.
TEST(OutputFile, NewFilesAppearWhole) {
  testkit::TempDir d;
  const mode_t mask = ::umask(022);
  for (bool madeMeanwhile : {false, true}) {
    const std::string target = d.file(madeMeanwhile ? "meanwhile.bin" : "new.bin");
    platform::OutputFile f;
    ASSERT_TRUE(f.open(target));
    ASSERT_TRUE(f.write("new data"));
    EXPECT_FALSE(testkit::exists(target));
    if (madeMeanwhile) {
      testkit::writeFile(target, "other");
      EXPECT_FALSE(f.commit());
      EXPECT_EQ(f.failureText("file 'meanwhile.bin'"), "Could not replace file 'meanwhile.bin': File exists.");
      EXPECT_EQ(testkit::readFile(target), "other");
      continue;
    }
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(testkit::readFile(target), "new data");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
  ::umask(mask);
  EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"meanwhile.bin", "new.bin"}));
}

// The checks of an output's landing, run in a process of its own where /proc
// is taken away, so that the file goes by a temporary name: a name made
// meanwhile by someone else stays theirs. The exit status counts the failures.
int outputsWithoutProc() {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::umount2("/proc", MNT_DETACH) != 0 || ::access("/proc/self/fd", F_OK) == 0)
    return 100;
  int failures = 0;
  auto check = [&](bool ok, const std::string& what) {
    if (!ok) std::fprintf(stderr, "failed: %s\n", what.c_str());
    failures += !ok;
  };
  testkit::TempDir d;
  const mode_t mask = ::umask(022);
  for (bool madeMeanwhile : {false, true}) {
    const std::string target = d.file(madeMeanwhile ? "meanwhile.bin" : "new.bin");
    platform::OutputFile f;
    check(f.open(target) && f.write("new data"), "open and write " + target);
    check(namesIn(d.path()).count(platform::fileNameOf(target)) == 0, "nothing under the name before the commit");
    if (madeMeanwhile) testkit::writeFile(target, "other");
    const bool committed = f.commit();
    check(committed != madeMeanwhile, "commit of " + target + ": " + f.error());
    if (madeMeanwhile) {
      check(f.failureText("file 'meanwhile.bin'") == "Could not replace file 'meanwhile.bin': File exists.",
            f.failureText("file 'meanwhile.bin'"));
      check(testkit::readFile(target) == "other", "their file kept");
      continue;
    }
    check(testkit::readFile(target) == "new data", "the new file whole");
    struct stat st;
    check(::stat(target.c_str(), &st) == 0 && (st.st_mode & 0777) == 0644, "mode of a new file");
  }
  ::umask(mask);
  // A replacement goes by a temporary name too, which no program started meanwhile inherits.
  testkit::writeFile(d.file("old.bin"), "old");
  {
    const std::set<int> before = openDescriptors();
    platform::OutputFile f;
    check(f.open(d.file("old.bin")) && f.write("replaced"), "open and write old.bin");
    const std::string inherited = inheritedSince(before);
    check(inherited.empty(), "the temporary file: " + inherited);
    check(f.commit(), "commit of old.bin: " + f.error());
  }
  check(testkit::readFile(d.file("old.bin")) == "replaced", "the replaced file whole");
  check(namesIn(d.path()) == std::set<std::string>{"meanwhile.bin", "new.bin", "old.bin"}, "nothing left beside");
  const std::string failedRename = commitWhoseRenameFails();
  check(failedRename.empty(), "a commit whose rename fails: " + failedRename);
  return failures;
}

TEST(OutputFileDeathTest, OutputsWithoutProcAppearWholeAndNewOnesReplaceNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "only root takes /proc away, in a mount namespace of its own";
  const pid_t probe = ::fork();
  if (probe == 0)
    _exit(::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                  ::umount2("/proc", MNT_DETACH) == 0
              ? 0
              : 1);
  int status = 0;
  ::waitpid(probe, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "no mount namespace without /proc here";
  // A process started afresh: this one may already know that /proc is there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(_exit(outputsWithoutProc()), ::testing::ExitedWithCode(0), "");
}

// An ACL in its stored form: a version word, then tag, permissions and id per entry.
std::string aclBytes(std::initializer_list<std::array<uint32_t, 3>> entries) {
  std::string bytes(4, '\0');
  platform::putLE32(reinterpret_cast<uint8_t*>(bytes.data()), 2);
  for (const auto& [tag, perm, id] : entries) {
    uint8_t entry[8];
    platform::putLE16(entry, uint16_t(tag));
    platform::putLE16(entry + 2, uint16_t(perm));
    platform::putLE32(entry + 4, id);
    bytes.append(reinterpret_cast<const char*>(entry), sizeof entry);
  }
  return bytes;
}

constexpr uint32_t kNoId = 0xFFFFFFFFu;
constexpr char kAccessAcl[] = "system.posix_acl_access";

// The value of an extended attribute, or "(none)".
std::string attribute(const std::string& file, const char* name) {
  char value[512];
  const ssize_t n = ::getxattr(file.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, size_t(n));
}

// A replaced file keeps its extended attributes, its ACL among them, and the
// mode whose group bits stand for the ACL's mask; an ACL that the folder
// passes on to new files is no part of a file that had none.
TEST(OutputFile, ReplacedFilesKeepTheirAttributes) {
  testkit::TempDir d;
  const std::string withAcl = d.file("acl.bin");
  testkit::writeFile(withAcl, "old");
  ASSERT_EQ(::chmod(withAcl.c_str(), 0640), 0);
  // Another user may read and write; the group only reads, under a mask of rw.
  const std::string acl = aclBytes({{0x01, 6, kNoId}, {0x02, 6, 1}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 0, kNoId}});
  if (::setxattr(withAcl.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0 ||
      ::setxattr(withAcl.c_str(), "user.note", "keep", 4, 0) != 0)
    GTEST_SKIP() << "this file system takes no ACL or extended attribute here: " << std::strerror(errno);
  struct stat before, after;
  ASSERT_EQ(::stat(withAcl.c_str(), &before), 0);
  ASSERT_EQ(before.st_mode & 07777, 0660u);
  const std::string storedAcl = attribute(withAcl, kAccessAcl);
  std::string err;
  ASSERT_TRUE(platform::writeWholeFile(withAcl, "new", err)) << err;
  ASSERT_EQ(::stat(withAcl.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file, given what the old one had
  EXPECT_EQ(after.st_mode & 07777, 0660u);
  EXPECT_EQ(attribute(withAcl, kAccessAcl), storedAcl);
  EXPECT_EQ(attribute(withAcl, "user.note"), "keep");

  std::filesystem::create_directory(d.file("shared"));
  const std::string plain = d.file("shared/plain.bin");
  testkit::writeFile(plain, "old");
  ASSERT_EQ(::chmod(plain.c_str(), 0644), 0);
  const std::string inherited = aclBytes({{0x01, 7, kNoId}, {0x02, 6, 1}, {0x04, 5, kNoId}, {0x10, 7, kNoId}, {0x20, 5, kNoId}});
  ASSERT_EQ(::setxattr(d.file("shared").c_str(), "system.posix_acl_default", inherited.data(), inherited.size(), 0), 0)
      << std::strerror(errno);
  ASSERT_TRUE(platform::writeWholeFile(plain, "new", err)) << err;
  EXPECT_EQ(attribute(plain, kAccessAcl), "(none)");
  ASSERT_EQ(::stat(plain.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0644u);
  EXPECT_EQ(namesIn(d.file("shared")), std::set<std::string>{"plain.bin"});
}

TEST(OutputFile, FailuresAreReported) {
  std::string err;
  EXPECT_FALSE(platform::writeWholeFile("/nonexistent-dir/x", "x", err));
  EXPECT_FALSE(err.empty());
  if (getuid() != 0) {
    testkit::TempDir d;
    chmod(d.path().c_str(), 0500);
    EXPECT_FALSE(platform::writeWholeFile(d.file("x"), "x", err));
    chmod(d.path().c_str(), 0700);
  }
}

// Names up to the file-name limit: the temporary name beside them must fit too.
TEST(OutputFile, LongNamesFit) {
  testkit::TempDir d;
  for (size_t length : {200u, 244u, 250u, 255u}) {
    std::string name(length - 4, 'n');
    name += ".out";
    std::string err;
    EXPECT_TRUE(platform::writeWholeFile(d.file(name), "x", err)) << length << ": " << err;
    EXPECT_EQ(testkit::readFile(d.file(name)), "x") << length;
  }
  EXPECT_EQ(namesIn(d.path()).size(), 4u);
}

// A target that is a symbolic link is written through: the link stays, the file
// it leads to (which may not exist yet) gets the new contents.
TEST(OutputFile, WritesThroughSymbolicLinks) {
  namespace fs = std::filesystem;
  testkit::TempDir d;
  fs::create_directory(d.file("real"));
  testkit::writeFile(d.file("real/t.bin"), "old");
  fs::create_symlink("real/t.bin", d.file("rel"));
  fs::create_symlink(d.file("rel"), d.file("abs"));  // a link to a link
  fs::create_symlink("real/new.bin", d.file("dangling"));
  std::string err;
  ASSERT_TRUE(platform::writeWholeFile(d.file("abs"), "through two links", err)) << err;
  EXPECT_EQ(testkit::readFile(d.file("real/t.bin")), "through two links");
  ASSERT_TRUE(platform::writeWholeFile(d.file("dangling"), "created", err)) << err;
  EXPECT_EQ(testkit::readFile(d.file("real/new.bin")), "created");
  for (const char* link : {"rel", "abs", "dangling"}) EXPECT_TRUE(fs::is_symlink(d.file(link))) << link;
  EXPECT_EQ(namesIn(d.file("real")), (std::set<std::string>{"t.bin", "new.bin"}));

  fs::create_symlink("loop2", d.file("loop1"));
  fs::create_symlink("loop1", d.file("loop2"));
  platform::OutputFile loop;
  EXPECT_FALSE(loop.open(d.file("loop1")));
  EXPECT_EQ(loop.failedStep(), platform::OutputFile::Step::open);
}

// Two outputs of one run that would write one file, however they are spelt;
// names that only look alike are two files.
TEST(OutputFile, OutputsThatLandOnOneFileAreTold) {
  namespace fs = std::filesystem;
  testkit::TempDir d;
  fs::create_directory(d.file("sub"));
  testkit::writeFile(d.file("old.bin"), "old");
  fs::create_hard_link(d.file("old.bin"), d.file("second.bin"));
  fs::create_symlink("sub/new.bin", d.file("dangling"));
  fs::create_symlink("old.bin", d.file("link"));
  struct Case {
    std::string output, earlier;
    bool clash;
  };
  const Case cases[] = {
      {d.file("new.bin"), d.file("new.bin"), true},
      {d.file("new.bin"), d.file("sub/../new.bin"), true},
      {d.file("sub/new.bin"), d.file("dangling"), true},
      {d.file("link"), d.file("second.bin"), true},
      {d.file("old.bin"), d.file("second.bin"), true},
      {d.file("new.bin"), d.file("NEW.bin"), false},
      {d.file("new.bin"), d.file("sub/new.bin"), false},
      {d.file("old.bin"), d.file("new.bin"), false},
      {"/dev/null", "/dev/null", false},
  };
  for (const Case& c : cases) {
    platform::RunFiles run;
    run.begin();
    EXPECT_EQ(run.reserveOutput(d.file("other.bin"), d.file("other.bin"), "a"), "");
    EXPECT_EQ(run.reserveOutput(c.earlier, c.earlier, "b"), "");
    const std::string told = run.clashOf(c.output, c.output, "c");
    if (c.clash)
      EXPECT_EQ(told, "Output file '" + c.output + "' would replace the output file '" + c.earlier + "'.")
          << c.output << " after " << c.earlier;
    else
      EXPECT_EQ(told, "") << c.output << " after " << c.earlier;
  }
}

// Each failure names its step and the system's reason; the old file stays.
TEST(OutputFile, FailureTextsNameTheCause) {
  testkit::TempDir d;
  std::filesystem::create_directory(d.file("dir"));
  platform::OutputFile intoDirectory;
  EXPECT_FALSE(intoDirectory.open(d.file("dir")));
  EXPECT_EQ(intoDirectory.failureText("file 'dir'"), "Could not open file 'dir' for writing. Is a directory.");
  EXPECT_EQ(intoDirectory.error(), "Is a directory");

  testkit::writeFile(d.file("full"), "old");
  platform::OutputFile full;
  ASSERT_TRUE(full.open(d.file("full")));
  full.setSizeLimit(4);
  EXPECT_TRUE(full.write("1234"));
  EXPECT_FALSE(full.write("5"));
  EXPECT_FALSE(full.commit());
  EXPECT_EQ(full.failureText("file 'full'"), "Could not write file 'full': File too large.");
  EXPECT_EQ(testkit::readFile(d.file("full")), "old");

  // A directory that appears after the open keeps its name.
  platform::OutputFile late;
  ASSERT_TRUE(late.open(d.file("late")));
  std::filesystem::create_directory(d.file("late"));
  EXPECT_TRUE(late.write("x"));
  EXPECT_FALSE(late.commit());
  EXPECT_EQ(late.failureText("file 'late'"), "Could not replace file 'late': File exists.");
  EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"dir", "full", "late"}));
}

// An output that is a device or a pipe takes the bytes itself: it is never
// renamed over, and a device that refuses them fails the write.
TEST(OutputFile, DevicesAndPipesAreWrittenDirectly) {
  namespace fs = std::filesystem;
  testkit::TempDir d;
  if (::mknod(d.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
      ::mknod(d.file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "device nodes cannot be made here: " << std::strerror(errno);
  // Never a link to the system's own /dev/null: without the mend it would be replaced.
  fs::create_symlink("null", d.file("link"));
  ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0666), 0);

  std::string piped;
  std::thread reader([&] { piped = testkit::readFile(d.file("pipe")); });
  for (const char* name : {"null", "link", "pipe"}) {
    platform::OutputFile out;
    ASSERT_TRUE(out.open(d.file(name))) << name << ": " << out.error();
    EXPECT_TRUE(out.write("bytes")) << name;
    EXPECT_TRUE(out.commit()) << name << ": " << out.error();
  }
  reader.join();
  EXPECT_EQ(piped, "bytes");

  platform::OutputFile full;
  ASSERT_TRUE(full.open(d.file("full")));
  full.write("bytes");
  EXPECT_FALSE(full.commit());
  EXPECT_EQ(full.failureText("file 'full'"), "Could not write file 'full': No space left on device.");

  EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"null", "full", "link", "pipe"}));
  EXPECT_TRUE(fs::is_character_file(d.file("null")));
  EXPECT_TRUE(fs::is_character_file(d.file("full")));
  EXPECT_TRUE(fs::is_symlink(d.file("link")));
  EXPECT_TRUE(fs::is_fifo(d.file("pipe")));
}

// A pipe whose reader reads only once it is full takes the whole output: a
// write waits where the pipe is full, as a plain open's would, and never
// fails for want of room.
TEST(OutputFile, APipeThatFillsIsWaitedFor) {
  testkit::TempDir d;
  ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0666), 0);
  // Open before the writer, so that the writer's open finds its reader there.
  const int in = ::open(d.file("pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(in, 0) << std::strerror(errno);
  const int room = ::fcntl(in, F_GETPIPE_SZ);
  ASSERT_GT(room, 0) << std::strerror(errno);
  std::string piped;
  std::thread reader([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int held = 0; held < room && std::chrono::steady_clock::now() < deadline;) {
      if (::ioctl(in, FIONREAD, &held) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::fcntl(in, F_SETFL, 0);
    char buf[65536];
    for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;) piped.append(buf, size_t(n));
  });
  const std::string bytes(size_t(room) * 4, 'x');
  platform::OutputFile out;
  const bool opened = out.open(d.file("pipe"));
  EXPECT_TRUE(opened && out.write(bytes) && out.commit()) << out.error();
  out.discard();
  reader.join();
  ::close(in);
  EXPECT_EQ(piped.size(), bytes.size());
}

// A file written in place (a log here; also another's file the person may
// write) that a write fails after its first bytes is cut short: the message
// says so. A replacement that fails leaves the old file whole: no such sentence.
TEST(OutputFile, AWriteInPlaceThatFailsSaysTheFileIsIncomplete) {
  testkit::TempDir d;
  const std::string log = d.file("run.log");
  testkit::writeFile(log, "an older log");
  platform::OutputFile inPlace;
  ASSERT_TRUE(inPlace.openLog(log)) << inPlace.error();
  inPlace.setSizeLimit(8);
  EXPECT_TRUE(inPlace.write("entry 1\n"));
  EXPECT_FALSE(inPlace.write("entry 2\n"));
  EXPECT_FALSE(inPlace.commit());
  const std::string incomplete = " The file was written in place and is incomplete.";
  EXPECT_EQ(inPlace.failureText("log file 'run.log'"), "Could not write log file 'run.log': File too large." + incomplete);
  EXPECT_EQ(inPlace.withReason("Log file 'run.log' could not be written."),
            "Log file 'run.log' could not be written. File too large." + incomplete);
  EXPECT_EQ(testkit::readFile(log), "entry 1\n");

  testkit::writeFile(d.file("whole.bin"), "old");
  platform::OutputFile replacement;
  ASSERT_TRUE(replacement.open(d.file("whole.bin")));
  replacement.setSizeLimit(2);
  EXPECT_FALSE(replacement.write("new"));
  EXPECT_FALSE(replacement.commit());
  EXPECT_EQ(replacement.failureText("file 'whole.bin'"), "Could not write file 'whole.bin': File too large.");
  EXPECT_EQ(testkit::readFile(d.file("whole.bin")), "old");
}

// A log is the file itself, made under its name at once or written in place:
// a reader sees each entry as it is written, and a run killed outright leaves
// everything it logged.
TEST(OutputFile, LogsShowEachEntryAsItIsWritten) {
  testkit::TempDir d;
  for (bool existing : {false, true}) {
    const std::string log = d.file(existing ? "old.log" : "new.log");
    if (existing) testkit::writeFile(log, "an older log, longer than the new one");
    struct stat before = {}, after = {};
    if (existing) {
      ASSERT_EQ(::stat(log.c_str(), &before), 0);
    }
    platform::OutputFile f;
    ASSERT_TRUE(f.openLog(log)) << f.error();
    EXPECT_EQ(testkit::readFile(log), existing ? "an older log, longer than the new one" : "") << log;
    ASSERT_TRUE(f.write("one\n"));
    EXPECT_EQ(testkit::readFile(log), "one\n");
    ASSERT_TRUE(f.write("two\n"));
    EXPECT_EQ(testkit::readFile(log), "one\ntwo\n");
    ASSERT_TRUE(f.commit()) << f.error();
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    if (existing) {
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
  }
  const pid_t child = ::fork();
  if (child == 0) {
    platform::OutputFile f;
    if (f.openLog(d.file("killed.log")) && f.write("logged\n") && f.write("and logged\n")) ::raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  EXPECT_EQ(testkit::readFile(d.file("killed.log")), "logged\nand logged\n");
  EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"killed.log", "new.log", "old.log"}));
}

// A log's end cuts nothing: a log that logged nothing leaves the file it
// would have written in place as it was, where an output committed empty is empty.
TEST(OutputFile, ALogThatLoggedNothingLeavesTheFile) {
  testkit::TempDir d;
  for (bool log : {true, false}) {
    testkit::writeFile(d.file("f"), "as it was");
    platform::OutputFile f;
    ASSERT_TRUE(log ? f.openLog(d.file("f")) : f.open(d.file("f"))) << f.error();
    ASSERT_TRUE(f.commit()) << f.error();
    EXPECT_EQ(testkit::readFile(d.file("f")), log ? "as it was" : "") << log;
  }
}

TEST(TempFile, UniqueAndRemoved) {
  std::string p1, p2;
  {
    platform::TempFile a, b;
    ASSERT_TRUE(a.create());
    ASSERT_TRUE(b.create());
    p1 = a.path();
    p2 = b.path();
    EXPECT_NE(p1, p2);
    EXPECT_TRUE(testkit::exists(p1));
  }
  EXPECT_FALSE(testkit::exists(p1));
  EXPECT_FALSE(testkit::exists(p2));
}

}  // namespace
