#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/Assert.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/Directory.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "tests/support/TestKit.h"

namespace {

TEST(AssertDeathTest, CannotHappenNamesTheModuleAndAborts) {
  EXPECT_DEATH(KV_CANNOT_HAPPEN("two ends met"),
               "Assertion failed: cannot happen: two ends met, file \\.\\./platform/tests/PlatformTest\\.cpp, line [0-9]+");
}

TEST(ByteOrder, RoundTrips) {
  uint8_t b[4];
  platform::putLE32(b, 0x12345678);
  EXPECT_EQ(b[0], 0x78);
  EXPECT_EQ(platform::getLE32(b), 0x12345678u);
  platform::putBE32(b, 0x12345678);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(platform::getBE32(b), 0x12345678u);
  platform::putLE16(b, 0xBEEF);
  EXPECT_EQ(platform::getLE16(b), 0xBEEF);
  platform::putBE16(b, 0xBEEF);
  EXPECT_EQ(b[0], 0xBE);
  EXPECT_EQ(platform::getBE16(b), 0xBEEF);
}

TEST(Clock, HonoursSourceDateEpoch) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(platform::now(), 1700000000);
  EXPECT_EQ(platform::ctimeText(1700000000), "Tue Nov 14 22:13:20 2023");
  setenv("SOURCE_DATE_EPOCH", "garbage", 1);
  EXPECT_GT(platform::now(), 1700000000);
  unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Paths, BothSeparators) {
  EXPECT_EQ(platform::directoryOf("a\\b/c.o"), "a\\b");
  EXPECT_EQ(platform::fileNameOf("a\\b/c.o"), "c.o");
  EXPECT_EQ(platform::toNativePath("a\\b\\c"), "a/b/c");
  testkit::TempDir d;
  EXPECT_TRUE(platform::looksLikeAbsolutePath(d.file("prog.asm")));
  EXPECT_FALSE(platform::looksLikeAbsolutePath("/e=/nonexistent-dir/x.err"));
  EXPECT_FALSE(platform::looksLikeAbsolutePath("/q"));
}

// Made absolute and normal as std::filesystem does it by the text alone.
TEST(Paths, AbsoluteNormalPath) {
  for (const char* path : {"x.so", "./x.so", "a/b/../c.so", "a//b/./c", "/a//b/./c", "/../x", "/a/b/..",
                           "a/b/", "a/.", "a/..", "..", "../../q", "/", "/a/../..", "a/./../b/.//c/"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(std::filesystem::absolute(path).lexically_normal().string(), platform::absoluteNormalPath(path));
  }
}

TEST(Directories, MadeWithEveryMissingParent) {
  testkit::TempDir d;
  int error = -1;
  EXPECT_TRUE(platform::createDirectories(d.file("a/b/c"), error));
  EXPECT_EQ(0, error);
  EXPECT_TRUE(platform::directoryExists(d.file("a/b/c")));
  EXPECT_TRUE(platform::createDirectories(d.file("a/b/c/"), error));  // there already
  EXPECT_TRUE(platform::createDirectories(d.file("a\\b2\\c"), error));  // a backslash separates too
  EXPECT_TRUE(platform::directoryExists(d.file("a/b2/c")));
  testkit::writeFile(d.file("file"), "x");
  for (const char* folder : {"file", "file/sub", "file/sub/more"}) {
    SCOPED_TRACE(folder);
    EXPECT_FALSE(platform::createDirectories(d.file(folder), error));
    EXPECT_EQ(ENOTDIR, error);
  }
}

TEST(Paths, CaseInsensitiveLookupOnlyForUniqueMatch) {
  testkit::TempDir d;
  testkit::writeFile(d.file("Inc.H"), "x");
  EXPECT_EQ(platform::resolveExisting(d.file("inc.h")), d.file("Inc.H"));
  testkit::writeFile(d.file("INC.h"), "y");
  EXPECT_EQ(platform::resolveExisting(d.file("inc.h")), d.file("inc.h"));  // ambiguous
}

// A source is read whole, whatever its size, in a folder of its own or not
// (named with "/" or "\\"), and under a name that differs in letter case only
// where it alone matches.
// Anything but a regular file is refused: a device (which would read as empty,
// or never end), a folder and a pipe, on which no reader may wait. A failure
// to open says why: a file that does not exist, or no descriptor left.
TEST(ReadRegularFile, ReadsRegularFilesAndSaysWhyOthersFail) {
  testkit::TempDir d;
  testkit::writeFile(d.file("small"), "a few bytes");
  testkit::writeFile(d.file("big"), std::string(200000, 'b'));
  testkit::writeFile(d.file("empty"), "");
  testkit::writeFile(d.file("Upper.Asm"), "case");
  std::filesystem::create_directory(d.file("sub"));
  testkit::writeFile(d.file("sub/inner"), "in a folder of its own");
  ASSERT_EQ(mkfifo(d.file("pipe").c_str(), 0600), 0);
  const struct {
    std::string path;
    platform::ReadResult result;
    std::string text;
    int error;
  } cases[] = {
      {d.file("small"), platform::ReadResult::read, "a few bytes", 0},
      {d.file("big"), platform::ReadResult::read, std::string(200000, 'b'), 0},
      {d.file("empty"), platform::ReadResult::read, "", 0},
      {d.file("sub/inner"), platform::ReadResult::read, "in a folder of its own", 0},
      {d.file("sub/../small"), platform::ReadResult::read, "a few bytes", 0},
      {d.file("sub\\inner"), platform::ReadResult::read, "in a folder of its own", 0},
      {d.file("sub\\INNER"), platform::ReadResult::read, "in a folder of its own", 0},
      {d.file("upper.asm"), platform::ReadResult::read, "case", 0},
      {d.file("missing"), platform::ReadResult::failed, "", ENOENT},
      {d.file("sub/missing"), platform::ReadResult::failed, "", ENOENT},
      {d.file("."), platform::ReadResult::notRegular, "", 0},
      {"/dev/null", platform::ReadResult::notRegular, "", 0},
      {d.file("pipe"), platform::ReadResult::notRegular, "", 0},
  };
  for (const auto& c : cases) {
    std::string text = "old";
    int error = -1;
    EXPECT_EQ(platform::readRegularFile(c.path, text, SIZE_MAX, &error), c.result) << c.path;
    EXPECT_EQ(text, c.text) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
  // No descriptor left: the file exists, and the reason is the system's own.
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  const int lowest = ::dup(0);
  ASSERT_GE(lowest, 0);
  ::close(lowest);
  struct rlimit tight = old;
  tight.rlim_cur = rlim_t(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  std::string text = "old";
  int error = 0;
  const platform::ReadResult result = platform::readRegularFile(d.file("small"), text, SIZE_MAX, &error);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
  EXPECT_EQ(result, platform::ReadResult::failed);
  EXPECT_EQ(error, EMFILE);
  EXPECT_EQ(text, "");
}

// The components' text files are regular files of at most kMaxTextFileSize
// bytes: anything else is refused at once, before a byte is read (a device
// never ends, a pipe waits for its writer, a sparse file claims any size).
// The INI reader takes its files the same way.
TEST(TextFiles, OnlyRegularFilesThatFit) {
  testkit::TempDir d;
  ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0600), 0);
  testkit::writeFile(d.file("fits"), "[s]\nk=v\n");
  std::filesystem::copy_file(d.file("fits"), d.file("largest"));
  std::filesystem::resize_file(d.file("largest"), platform::kMaxTextFileSize);
  std::filesystem::copy_file(d.file("fits"), d.file("larger"));
  std::filesystem::resize_file(d.file("larger"), platform::kMaxTextFileSize + 1);
  const struct {
    std::string path;
    platform::ReadResult result;
  } cases[] = {
      {d.file("fits"), platform::ReadResult::read},
      {d.file("largest"), platform::ReadResult::read},
      {d.file("larger"), platform::ReadResult::tooLarge},
      {d.file("pipe"), platform::ReadResult::notRegular},
      {"/dev/zero", platform::ReadResult::notRegular},
      {d.file("missing"), platform::ReadResult::failed},
      // Sized 0, as the system's own files are, yet it reads on for hundreds of
      // gigabytes: no regular file, refused at its first read.
      {"/proc/self/pagemap", platform::ReadResult::notRegular},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "old";
    const auto result =
        platform::readRegularFile(c.path, text, platform::kMaxTextFileSize);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(platform::readTextFile(c.path, text), c.result == platform::ReadResult::read);
    if (c.result != platform::ReadResult::read) {
      EXPECT_EQ(text, "");
    }
    if (c.result == platform::ReadResult::notRegular) {
      EXPECT_EQ(platform::textFileFailure(c.path), "not a regular file");
    }
    if (c.path != d.file("largest")) {  // a profile of 64 MiB is read, but slowly
      const bool keys = !platform::readProfileSection(c.path, "s", 100).empty();
      EXPECT_EQ(keys, c.result == platform::ReadResult::read);
    }
  }
  // A settings file too large to read is not rewritten with one section only.
  std::string error;
  EXPECT_FALSE(platform::writeProfileSection(d.file("larger"), "s", {{"k", "w"}}, error));
  EXPECT_EQ(error, d.file("larger") + " is larger than a settings file can be");
  EXPECT_EQ(std::filesystem::file_size(d.file("larger")), platform::kMaxTextFileSize + 1);
}

// A file read into FileBytes (not cleared first) holds the file, at sizes about
// the piece a pipe is read in and beyond; a pipe is read to its end; a missing
// file or a folder fails.
TEST(FileBytes, HoldTheFile) {
  testkit::TempDir d;
  for (size_t size : {size_t(0), size_t(1), size_t(65535), size_t(65536), size_t(65537), size_t(5) << 20}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 + i / 4096);
    const std::string path = d.file("f" + std::to_string(size));
    testkit::writeFile(path, bytes);
    platform::FileBytes got(3, 'x');  // replaced, not added to
    ASSERT_TRUE(platform::readWholeFile(path, got)) << size;
    ASSERT_EQ(std::string(got.begin(), got.end()), bytes) << size;
  }
  ASSERT_EQ(mkfifo(d.file("pipe").c_str(), 0600), 0);
  const std::string sent(200000, 'p');
  std::thread writer([&] { testkit::writeFile(d.file("pipe"), sent); });
  platform::FileBytes piped;
  EXPECT_TRUE(platform::readWholeFile(d.file("pipe"), piped));
  writer.join();
  EXPECT_EQ(std::string(piped.begin(), piped.end()), sent);
  platform::FileBytes none;
  EXPECT_FALSE(platform::readWholeFile(d.file("missing"), none));
  EXPECT_FALSE(platform::readWholeFile(d.path(), none));
}

}  // namespace
