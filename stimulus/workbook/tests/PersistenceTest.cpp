// The workbook path in the environment's project storage: streams built byte by
// byte around the accepted header window, the order of Load and Initialize,
// Save with its prompt, and the result codes the environment sees.
#include <gtest/gtest.h>

#include "platform/com/MemoryStorage.h"
#include "stimulus/shared/StorageStreamHeader.h"
#include "stimulus/workbook/tests/QuilletTestKit.h"

namespace quillet::test {
namespace {

using com::ComPtr;
using platform::ui::BoxAnswer;
using platform::ui::BoxButtons;

std::vector<uint8_t> stream(int32_t version, int32_t length, const std::string& payload) {
  StorageStreamHeader h;
  h.filler = 0x12345678;
  h.version = version;
  h.length = length;
  std::vector<uint8_t> b(kStorageStreamHeaderSize);
  EncodeStreamHeader(h, b.data());
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

class Persistence : public WorkbookTest {
 protected:
  void SetUp() override {
    WorkbookTest::SetUp();
    fStorage.attach(com::MemoryStorage::create());
    testkit::writeFile(file("w.sbs"),
                       "## Quillet Setup File: Do not edit!!\r\n\r\n## VERSION: 1\r\n"
                       "## FORMAT:  v1.40.00\r\n## DEVICE:  KM1044\r\n\r\n");
  }
  void TearDown() override {
    fStorage.reset();
    WorkbookTest::TearDown();
  }
  ComPtr<com::MemoryStorage> fStorage;
};

TEST_F(Persistence, HeadersAroundTheAcceptedWindowBeforeInitialize) {
  const std::string path = file("w.sbs");
  const int32_t len = static_cast<int32_t>(path.size());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool pathTaken;
  };
  const Case cases[] = {
      {"workbook version", stream(65000, len, path), true},
      {"controller version", stream(62000, len, path), true},
      {"lowest accepted", stream(60001, len, path), true},
      {"highest accepted", stream(69999, len, path), true},
      {"below the window", stream(60000, len, path), false},
      {"above the window", stream(70000, len, path), false},
      {"negative length", stream(65000, -1, path), false},
      {"length beyond the stream", stream(65000, len + 5, path), false},
      {"length beyond the path buffer", stream(65000, 300, std::string(300, 'a')), false},
      {"header cut short", std::vector<uint8_t>{1, 2, 3, 4, 5}, false},
      {"empty stream", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<QuilletDlg> dlg(new QuilletDlg);
    ComPtr<com::MemoryStorage> storage;
    storage.attach(com::MemoryStorage::create());
    storage->setStreamBytes("QuilletStream", c.bytes);
    EXPECT_EQ(S_OK, dlg->Load(storage.get()));
    EXPECT_EQ(CO_E_ALREADYINITIALIZED, dlg->Load(storage.get()));
    EXPECT_EQ(CO_E_ALREADYINITIALIZED, dlg->InitNew(storage.get()));
    ASSERT_EQ(S_OK, dlg->SetHost(static_cast<IToolWindowHost*>(&host())));
    ASSERT_EQ(S_OK, dlg->Initialize(static_cast<IToolWindowHost*>(&host()), &stim()));
    EXPECT_EQ(c.pathTaken ? path : "", dlg->workbookPath());
    EXPECT_EQ(c.pathTaken ? ShortenCaptionPath(path) : "[Untitled]", host().captions.back());
    EXPECT_EQ(S_OK, dlg->ReleaseHost());
  }
  EXPECT_TRUE(script().boxes().empty());
}

TEST_F(Persistence, LoadBeforeInitializeLoadsOnlyWhenInitializeRuns) {
  fStorage->setStreamBytes("QuilletStream", stream(65000, 0, "") );
  const std::string path = file("w.sbs");
  fStorage->setStreamBytes("QuilletStream", stream(65000, static_cast<int32_t>(path.size()), path));
  ASSERT_EQ(S_OK, dlg().Load(fStorage.get()));
  EXPECT_EQ("", dlg().workbookPath());
  EXPECT_TRUE(host().captions.empty());
  start();
  EXPECT_EQ(path, dlg().workbookPath());
}

TEST_F(Persistence, LoadAfterInitialize) {
  start();
  const std::string path = file("w.sbs");
  fStorage->setStreamBytes("QuilletStream", stream(65000, static_cast<int32_t>(path.size()), path));
  EXPECT_EQ(S_OK, dlg().Load(fStorage.get()));
  EXPECT_EQ(path, dlg().workbookPath());
  EXPECT_EQ(ShortenCaptionPath(path), host().captions.back());

  // An untitled workbook in the storage, or a path that does not load: E_FAIL.
  ComPtr<com::MemoryStorage> other;
  other.attach(com::MemoryStorage::create());
  other->setStreamBytes("QuilletStream", stream(65000, 0, ""));
  dlg().HandsOffStorage();
  EXPECT_EQ(E_FAIL, dlg().Load(other.get()));
  EXPECT_EQ("[Untitled]", host().captions.back());
  const std::string missing = file("gone.sbs");
  other->setStreamBytes("QuilletStream",
                        stream(65000, static_cast<int32_t>(missing.size()), missing));
  dlg().HandsOffStorage();
  EXPECT_EQ(E_FAIL, dlg().Load(other.get()));
  EXPECT_EQ("Error loading SCL Generator Workbook.", boxTexts().back());
  // No stream at all: nothing happens.
  ComPtr<com::MemoryStorage> empty;
  empty.attach(com::MemoryStorage::create());
  dlg().HandsOffStorage();
  EXPECT_EQ(S_OK, dlg().Load(empty.get()));
}

TEST_F(Persistence, SaveWritesTheHeaderAndThePath) {
  start();
  ASSERT_TRUE(dlg().LoadWorkbook(file("w.sbs")));
  ASSERT_EQ(S_OK, dlg().InitNew(fStorage.get()));
  EXPECT_EQ(S_FALSE, dlg().IsDirty());
  ASSERT_EQ(S_OK, dlg().Save(fStorage.get(), 1));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fStorage->streamBytes("QuilletStream", bytes));
  const std::string path = file("w.sbs");
  ASSERT_EQ(12 + path.size(), bytes.size());
  const StorageStreamHeader h = DecodeStreamHeader(bytes.data());
  EXPECT_EQ(65000, h.version);
  EXPECT_EQ(static_cast<int32_t>(path.size()), h.length);
  EXPECT_EQ(0xE8, bytes[4]);  // 65000 = 0x0000FDE8, little-endian
  EXPECT_EQ(0xFD, bytes[5]);
  EXPECT_EQ(path, std::string(bytes.begin() + 12, bytes.end()));
  EXPECT_TRUE(script().boxes().empty());
}

TEST_F(Persistence, SaveOfAnUntitledWorkbookAsksOnceAndClosingStillAsks) {
  start();
  withContent();
  EXPECT_EQ(S_OK, dlg().IsDirty());
  script().answerBox(BoxAnswer::No);
  ASSERT_EQ(S_OK, dlg().Save(fStorage.get(), 1));
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ(BoxButtons::YesNo, script().boxes()[0].decl.buttons);
  ASSERT_EQ(S_OK, dlg().Save(fStorage.get(), 1));
  EXPECT_EQ(1u, script().boxes().size()) << "a second project save asks no more";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(fStorage->streamBytes("QuilletStream", bytes));
  EXPECT_EQ(stream(65000, 0, "").size(), bytes.size());
  // Edits after a project save are still offered for saving on close.
  script().answerBox(BoxAnswer::Cancel);
  EXPECT_EQ(S_FALSE, dlg().QueryClose());
  EXPECT_EQ(2u, script().boxes().size());
}

TEST_F(Persistence, ProjectSaveThatCannotWriteSaysSo) {
  start();
  struct Case {
    const char* what;
    com::StorageFaults faults;
  };
  com::StorageFaults create, write, commit;
  create.create = true;
  write.write = true;
  commit.commit = true;
  const Case cases[] = {{"stream not created", create}, {"write refused", write},
                        {"bytes not kept", commit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<com::MemoryStorage> storage;
    storage.attach(com::MemoryStorage::create());
    storage->setFaults(c.faults);
    EXPECT_TRUE(FAILED(dlg().Save(storage.get(), 1)));
  }
}

TEST_F(Persistence, SaveCompletedReloadsFromTheNewStorage) {
  start();
  ASSERT_EQ(S_OK, dlg().InitNew(fStorage.get()));
  const std::string path = file("w.sbs");
  ComPtr<com::MemoryStorage> other;
  other.attach(com::MemoryStorage::create());
  other->setStreamBytes("QuilletStream", stream(62000, static_cast<int32_t>(path.size()), path));
  EXPECT_EQ(S_OK, dlg().SaveCompleted(other.get()));
  EXPECT_EQ(path, dlg().workbookPath());
  EXPECT_EQ(S_OK, dlg().SaveCompleted(nullptr));
}

TEST_F(Persistence, ReleaseHostAsksWithoutCancelAndLetsGo) {
  start();
  withContent();
  script().answerBox(BoxAnswer::No);
  EXPECT_EQ(S_OK, dlg().ReleaseHost());
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ(BoxButtons::YesNo, script().boxes()[0].decl.buttons);
  EXPECT_EQ(1, host().unadvises);
  EXPECT_EQ(nullptr, host().advised());
}

}  // namespace
}  // namespace quillet::test
