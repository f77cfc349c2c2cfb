// Storages and streams in memory and in a folder: round trips, injected
// failures, truncated streams, and the promise that a failed save keeps the
// old bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "platform/com/FolderStorage.h"
#include "platform/com/MemoryStorage.h"
#include "platform/com/tests/ComAudit.h"
#include "tests/support/TestKit.h"

namespace {

using com::ComPtr;

// The result holds the string's bytes one for one, including any NUL bytes.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// This creates or replaces the stream `name`, writes all of `text` and commits. The first failing
// step's HRESULT is returned and the later steps are skipped.
HRESULT writeStream(IStorage* stg, const char16_t* name, const std::string& text) {
  ComPtr<IStream> s;
  HRESULT hr = stg->CreateStream(name, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                 s.put());
  if (FAILED(hr)) return hr;
  hr = com::writeAll(s.get(), text.data(), static_cast<ULONG>(text.size()));
  if (FAILED(hr)) return hr;
  return s->Commit(0);
}

// This opens the stream, asks how many bytes remain from the current position, and reads exactly
// that many. `text` is sized first so readExact fills it completely.
HRESULT readStream(IStorage* stg, const char16_t* name, std::string& text) {
  ComPtr<IStream> s;
  HRESULT hr = stg->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
  if (FAILED(hr)) return hr;
  uint64_t n = 0;
  hr = com::streamRemaining(s.get(), n);
  if (FAILED(hr)) return hr;
  text.assign(n, '\0');
  return com::readExact(s.get(), text.data(), static_cast<ULONG>(n));
}

using com::MemoryStorageTest;

TEST_F(MemoryStorageTest, RoundTripAndStat) {
  ASSERT_EQ(S_OK, writeStream(storage(), u"Ravelin", "scenario text"));
  std::string back;
  ASSERT_EQ(S_OK, readStream(storage(), u"Ravelin", back));
  EXPECT_EQ("scenario text", back);

  ComPtr<IStream> s;
  ASSERT_EQ(S_OK, storage()->OpenStream(u"Ravelin", nullptr, STGM_READ, 0, s.put()));
  STATSTG st;
  ASSERT_EQ(S_OK, s->Stat(&st, STATFLAG_DEFAULT));
  EXPECT_EQ(u"Ravelin", com::takeTaskString(st.pwcsName));
  // 13 is the length of "scenario text".
  EXPECT_EQ(13u, st.cbSize);
  EXPECT_EQ(static_cast<uint32_t>(STGTY_STREAM), st.type);
}

TEST_F(MemoryStorageTest, ReadNeverPassesTheEndOrTheBuffer) {
  storage()->setStreamBytes("QuilletStream", bytesOf("abcdef"));
  ComPtr<IStream> s;
  ASSERT_EQ(S_OK, storage()->OpenStream(u"QuilletStream", nullptr, STGM_READ, 0, s.put()));
  // The buffer is pre-filled with 'x', so any byte written beyond the requested count would show.
  char buf[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  ULONG got = 99;
  ASSERT_EQ(S_OK, s->Read(buf, 4, &got));
  EXPECT_EQ(4u, got);
  EXPECT_EQ('x', buf[4]);  // nothing beyond the caller's size
  // After 4 of the 6 bytes have been read, a read of 8 returns the 2 that are left and still gives
  // S_OK. At the end, a read gives 0 bytes, also with S_OK.
  ASSERT_EQ(S_OK, s->Read(buf, 8, &got));
  EXPECT_EQ(2u, got);      // only what is left
  ASSERT_EQ(S_OK, s->Read(buf, 8, &got));
  EXPECT_EQ(0u, got);
  // Past the end by seeking: still nothing.
  ASSERT_EQ(S_OK, s->Seek(100, STREAM_SEEK_SET, nullptr));
  ASSERT_EQ(S_OK, s->Read(buf, 8, &got));
  EXPECT_EQ(0u, got);
  EXPECT_EQ(STG_E_INVALIDFUNCTION, s->Seek(-1, STREAM_SEEK_SET, nullptr));
  // A request for more than is there fails whole and consumes nothing.
  ASSERT_EQ(S_OK, s->Seek(0, STREAM_SEEK_SET, nullptr));
  EXPECT_EQ(STG_E_READFAULT, com::readExact(s.get(), buf, 7));
  uint64_t left = 0;
  // After the failed exact read of 7, all 6 bytes still remain, so the position did not move.
  ASSERT_EQ(S_OK, com::streamRemaining(s.get(), left));
  EXPECT_EQ(6u, left);
}

TEST_F(MemoryStorageTest, CreateOpenRules) {
  ComPtr<IStream> s;
  EXPECT_EQ(STG_E_FILENOTFOUND, storage()->OpenStream(u"Missing", nullptr, STGM_READ, 0, s.put()));
  ASSERT_EQ(S_OK, writeStream(storage(), u"A", "1"));
  // Without STGM_CREATE, creating a name that already exists is refused.
  EXPECT_EQ(STG_E_FILEALREADYEXISTS, storage()->CreateStream(u"A", STGM_WRITE, 0, 0, s.put()));
  // Share-exclusive: a stream open once cannot be opened again.
  ComPtr<IStream> first;
  // The mode here does not include STGM_SHARE_EXCLUSIVE, yet the second open is still refused
  // while the first is held.
  ASSERT_EQ(S_OK, storage()->OpenStream(u"A", nullptr, STGM_READ, 0, first.put()));
  EXPECT_EQ(STG_E_ACCESSDENIED, storage()->OpenStream(u"A", nullptr, STGM_READ, 0, s.put()));
  first.reset();
  EXPECT_EQ(S_OK, storage()->OpenStream(u"A", nullptr, STGM_READ, 0, s.put()));
  ULONG n = 0;
  EXPECT_EQ(STG_E_ACCESSDENIED, s->Write("z", 1, &n));  // opened for reading
  s.reset();
  // The refused names are empty, contain a slash or backslash, are "..", start with a dot, or are
  // 32 characters long.
  for (const char16_t* bad : {u"", u"a/b", u"..", u".hidden", u"a\\b",
                              u"abcdefghijklmnopqrstuvwxyz012345"})
    EXPECT_EQ(STG_E_INVALIDNAME, storage()->CreateStream(bad, STGM_CREATE | STGM_WRITE, 0, 0,
                                                         s.put()));
  // A removed element cannot be removed again; the second call reports STG_E_FILENOTFOUND.
  EXPECT_EQ(S_OK, storage()->DestroyElement(u"A"));
  EXPECT_EQ(STG_E_FILENOTFOUND, storage()->DestroyElement(u"A"));
}

TEST_F(MemoryStorageTest, ReleaseWithoutCommitSavesACreatedStream) {
  {
    ComPtr<IStream> s;
    // The stream is released at the end of the block without a Commit, yet its bytes are stored.
    // The storage's Commit then has no pending failure to report.
    ASSERT_EQ(S_OK, storage()->CreateStream(u"Ravelin", STGM_CREATE | STGM_WRITE, 0, 0, s.put()));
    ASSERT_EQ(S_OK, com::writeAll(s.get(), "abc", 3));
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(storage()->streamBytes("Ravelin", bytes));
  EXPECT_EQ(bytesOf("abc"), bytes);
  EXPECT_EQ(S_OK, storage()->Commit(0));
}

// Injected failures: each is reported, and the stored bytes stay as they were.
TEST_F(MemoryStorageTest, InjectedFailuresKeepTheOldContents) {
  ASSERT_EQ(S_OK, writeStream(storage(), u"Ravelin", "old"));
  struct Case {
    const char* what;
    // Each case turns on one fault through a designated initializer, and the others stay off.
    com::StorageFaults faults;
  } cases[] = {
      {"create", {.create = true}},
      {"write", {.write = true}},
      {"commit", {.commit = true}},
  };
  for (const auto& c : cases) {
    storage()->setFaults(c.faults);
    EXPECT_TRUE(FAILED(writeStream(storage(), u"Ravelin", "new contents"))) << c.what;
    // The failure at release is also what the storage's next Commit returns.
    HRESULT pending = storage()->Commit(0);
    // With a create fault the stream is never made, so no failure happens at release, and the
    // pending Commit is not checked.
    if (!c.faults.create) {
      EXPECT_TRUE(FAILED(pending)) << c.what;
    }
    // A second Commit returns S_OK because a failure at release is reported only once.
    EXPECT_EQ(S_OK, storage()->Commit(0)) << c.what;
    storage()->setFaults({});
    std::string back;
    ASSERT_EQ(S_OK, readStream(storage(), u"Ravelin", back)) << c.what;
    EXPECT_EQ("old", back) << c.what;
  }
  // An open fault surfaces as STG_E_ACCESSDENIED and a read fault as STG_E_READFAULT, each through
  // readStream's first failing step.
  storage()->setFaults({.open = true});
  std::string back;
  EXPECT_EQ(STG_E_ACCESSDENIED, readStream(storage(), u"Ravelin", back));
  storage()->setFaults({.read = true});
  EXPECT_EQ(STG_E_READFAULT, readStream(storage(), u"Ravelin", back));
}

}  // namespace

namespace {

class FolderStorageTest : public com::ComAuditTest {
 protected:
  testkit::TempDir fDir;
  // The storage folder lies two levels below the temporary folder and does not exist until open is
  // asked to create it.
  std::string folder() const { return fDir.file("project/storage"); }
};

TEST_F(FolderStorageTest, StreamsAreFilesThatSurviveTheStorage) {
  {
    ComPtr<com::FolderStorage> stg;
    // open with false requires the folder to exist. With true it creates the folder, including the
    // missing project parent.
    EXPECT_EQ(STG_E_PATHNOTFOUND, com::FolderStorage::open(folder(), false, stg.put()));
    ASSERT_EQ(S_OK, com::FolderStorage::open(folder(), true, stg.put()));
    ASSERT_EQ(S_OK, writeStream(stg.get(), u"QuilletStream", "C:\\w\\a.sbs"));
    // The text is built with an explicit length of 3, so the NUL byte inside it is kept.
    ASSERT_EQ(S_OK, writeStream(stg.get(), u"Ravelin", std::string("a\0b", 3)));
  }
  // Each stream is a file of the same name in the folder, and the file still exists after the
  // storage is released.
  EXPECT_EQ("C:\\w\\a.sbs", testkit::readFile(folder() + "/QuilletStream"));
  ComPtr<com::FolderStorage> again;
  ASSERT_EQ(S_OK, com::FolderStorage::open(folder(), false, again.put()));
  std::string back;
  ASSERT_EQ(S_OK, readStream(again.get(), u"Ravelin", back));
  EXPECT_EQ(std::string("a\0b", 3), back);
  ASSERT_EQ(S_OK, again->DestroyElement(u"Ravelin"));
  EXPECT_FALSE(testkit::exists(folder() + "/Ravelin"));
  STATSTG st;
  ASSERT_EQ(S_OK, again->Stat(&st, STATFLAG_DEFAULT));
  // Stat on a folder storage reports the folder's last path component as its name.
  EXPECT_EQ(u"storage", com::takeTaskString(st.pwcsName));
}

TEST_F(FolderStorageTest, FailedSavesKeepTheOldFile) {
  ComPtr<com::FolderStorage> stg;
  ASSERT_EQ(S_OK, com::FolderStorage::open(folder(), true, stg.put()));
  ASSERT_EQ(S_OK, writeStream(stg.get(), u"Ravelin", "old"));
  // For both a write fault and a commit fault, the save fails and the storage's next Commit also
  // reports a failure. The file on disk still reads "old".
  for (com::StorageFaults f : {com::StorageFaults{.write = true}, com::StorageFaults{.commit = true}}) {
    stg->setFaults(f);
    EXPECT_TRUE(FAILED(writeStream(stg.get(), u"Ravelin", "new")));
    EXPECT_TRUE(FAILED(stg->Commit(0)));
    EXPECT_EQ("old", testkit::readFile(folder() + "/Ravelin"));
  }
  stg->setFaults({});
  // A real failure: the folder is gone when the stream is released.
  {
    ComPtr<IStream> s;
    ASSERT_EQ(S_OK, stg->CreateStream(u"Ravelin", STGM_CREATE | STGM_WRITE, 0, 0, s.put()));
    ASSERT_EQ(S_OK, com::writeAll(s.get(), "new", 3));
    // The folder is removed while the stream is still open, so the save at release fails. The
    // storage's next Commit returns STG_E_WRITEFAULT.
    std::filesystem::remove_all(folder());
  }
  EXPECT_EQ(STG_E_WRITEFAULT, stg->Commit(0));
  EXPECT_EQ(S_OK, stg->Commit(0));  // reported once
}

TEST_F(FolderStorageTest, TruncatedStreamIsRefusedByAnExactRead) {
  ComPtr<com::FolderStorage> stg;
  ASSERT_EQ(S_OK, com::FolderStorage::open(folder(), true, stg.put()));
  // The file is written directly, bypassing the storage, and holds 5 bytes.
  testkit::writeFile(folder() + "/Ravelin", "12345");
  ComPtr<IStream> s;
  ASSERT_EQ(S_OK, stg->OpenStream(u"Ravelin", nullptr, STGM_READ, 0, s.put()));
  char buf[16] = {};
  // An exact read of 6 fails and leaves the position at the start, so an exact read of 5 then
  // succeeds.
  EXPECT_EQ(STG_E_READFAULT, com::readExact(s.get(), buf, 6));
  EXPECT_EQ(S_OK, com::readExact(s.get(), buf, 5));
  // buf was zeroed and is 16 bytes long, so the 5 bytes read are followed by a terminating zero.
  EXPECT_EQ("12345", std::string(buf));
}

}  // namespace
