// Every input of the fuzz corpus, crashers included, through the fuzz entry
// points without libFuzzer: each ends normally (status 0) or through a fatal
// report (status 1), and nothing reaches standard error.
#include <filesystem>

#include "tests/support/TestKit.h"

namespace {

TEST(FuzzCorpusReplay, EveryInputEndsCleanly) {
  int replayed = 0;
  for (const char* kind : {"coff", "archive"}) {
    auto dir = testkit::sourcePath(std::string("objfile/fuzz/corpus/") + kind);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      testkit::TempDir scratch;
      auto r = testkit::run(testkit::testProgramPath("objfile_replay"),
                            {kind, entry.path().string()}, scratch.path(),
                            {{"TMPDIR", scratch.path()}});
      EXPECT_TRUE(r.status == 0 || r.status == 1) << entry.path() << " status " << r.status;
      EXPECT_EQ(r.err, "") << entry.path();
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 4);
}

}  // namespace
