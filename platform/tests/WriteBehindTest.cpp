// The pieces handed to a WriteBehind reach the file whole and in order, whether
// its thread or the caller wrote them, and a failed write fails the file.
#include <gtest/gtest.h>

#include <string>

#include "platform/OutputFile.h"
#include "platform/WriteBehind.h"
#include "tests/support/TestKit.h"

namespace {

TEST(WriteBehind, PiecesArriveInOrder) {
  testkit::TempDir d;
  // waiting 1: the caller writes as soon as two pieces wait; 64: the thread
  // writes nearly all of them.
  for (size_t waiting : {size_t(1), size_t(4), size_t(64)}) {
    platform::OutputFile file;
    ASSERT_TRUE(file.open(d.file("out.txt")));
    std::string expected;
    {
      platform::WriteBehind writer(file, waiting);
      std::string piece;
      for (int i = 0; i < 500; ++i) {
        piece += "piece " + std::to_string(i) + std::string(size_t(i % 7) * 300, char('a' + i % 26));
        if (i % 3 != 0) continue;  // some pieces gather several parts
        expected += piece;
        writer.put(piece);
        EXPECT_TRUE(piece.empty());
      }
      expected += piece;
      writer.put(piece);  // the parts gathered last
      std::string none;
      writer.put(none);
      writer.finish();
      writer.finish();  // once is enough; the destructor finishes again
    }
    ASSERT_TRUE(file.commit());
    std::string written = testkit::readFile(d.file("out.txt"));
    EXPECT_EQ(written.size(), expected.size()) << "waiting " << waiting;
    EXPECT_TRUE(written == expected) << "waiting " << waiting;
  }
}

TEST(WriteBehind, FailedWriteFailsTheFile) {
  testkit::TempDir d;
  platform::OutputFile file;
  ASSERT_TRUE(file.open(d.file("full.txt")));
  file.setSizeLimit(10);
  platform::WriteBehind writer(file);
  std::string piece = "0123456789";
  writer.put(piece);
  piece = "beyond the limit";
  writer.put(piece);
  writer.finish();
  EXPECT_TRUE(file.failed());
  EXPECT_FALSE(file.commit());
  EXPECT_EQ(testkit::readFile(d.file("full.txt")), "");
}

}  // namespace
