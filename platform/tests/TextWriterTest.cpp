// Text written onto a checked file: what goes in comes out whole, pieces larger
// than the writer's piece included, and a failed write fails the writer and
// leaves the old file as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/OutputFile.h"
#include "platform/TextWriter.h"
#include "tests/support/TestKit.h"

namespace {

const std::string kLarge(200 * 1024, 'x');  // beyond the writer's piece

TEST(TextWriter, WritesWhatItIsGiven) {
  const struct {
    const char* name;
    std::string pieces[3];
  } cases[] = {
      {"nothing", {"", "", ""}},
      {"small pieces", {"a", "bc\r\n", std::string(70000, 'y')}},
      {"a large piece after a small one", {"head", kLarge, "tail"}},
      {"a piece larger than the room left", {std::string(60000, 'a'), std::string(10000, 'b'), "c"}},
  };
  testkit::TempDir d;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::OutputFile file;
    ASSERT_TRUE(file.open(d.file("out.txt")));
    platform::TextWriter out(file);
    std::string expected;
    for (const std::string& piece : c.pieces) {
      out << piece;
      expected += piece;
    }
    out << 42 << '\n';
    expected += "42\n";
    EXPECT_TRUE(out.finish());
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(expected, testkit::readFile(d.file("out.txt")));
  }
}

TEST(TextWriter, AFailedWriteFailsTheWriterAndKeepsTheOldFile) {
  testkit::TempDir d;
  for (size_t limit : {size_t(10), size_t(100 * 1024)}) {
    SCOPED_TRACE(limit);
    testkit::writeFile(d.file("out.txt"), "old");
    platform::OutputFile file;
    ASSERT_TRUE(file.open(d.file("out.txt")));
    file.setSizeLimit(limit);
    platform::TextWriter out(file);
    out << "head" << kLarge << "tail";
    EXPECT_FALSE(out.finish());
    EXPECT_FALSE(file.commit());
    EXPECT_EQ("old", testkit::readFile(d.file("out.txt")));
  }
  // A file that could not be opened takes no text either.
  platform::OutputFile closed;
  EXPECT_FALSE(closed.open(d.file("no-such-folder/out.txt")));
  platform::TextWriter out(closed);
  out << "text";
  EXPECT_FALSE(out.finish());
  EXPECT_FALSE(closed.commit());
}

TEST(TextWriter, WritesIntegersAsStreamsDid) {
  platform::TextWriter out;
  out << 0 << ' ' << -7 << ' ' << 2147483647 << ' ' << (-2147483647 - 1) << ' ' << 4294967295u << ' '
      << static_cast<long long>(INT64_MIN) << ' ' << UINT64_MAX << ' ' << size_t(12) << ' ' << true << 'x'
      << std::string("s") << std::string_view("v");
  EXPECT_EQ("0 -7 2147483647 -2147483648 4294967295 -9223372036854775808 18446744073709551615 12 1xsv",
            out.text());
  EXPECT_TRUE(out.finish());
  EXPECT_EQ("0 -7 2147483647 -2147483648 4294967295 -9223372036854775808 18446744073709551615 12 1xsv",
            out.take());
}

}  // namespace
