// Scenario files and the project storage stream: the exact text, round trips,
// refused headers, and how loaded rows get their codes.
#include <filesystem>
#include <functional>

#include "platform/com/MemoryStorage.h"
#include "stimulus/controller/ScenarioText.h"
#include "stimulus/controller/tests/RavelinTestKit.h"
#include "stimulus/shared/StorageStreamHeader.h"

namespace ravelin::testing {
namespace {

// Two rows as a person enters them, and the file they give (written by hand).
const char* const kTwoRows =
    "## Stimulus Control File: Do not edit!!\n"
    "## VERSION: not available\n"
    "## FORMAT:  v1.00.00\n"
    "## DEVICE:  KM1044\n"
    "\n"
    "## SCLFILE\n"
    "\n"
    "\n"
    "## ASYNCH\n"
    "Pin\nRB0\nToggle\n\nt\n-1\n--\n"
    "Pin\nRB1\nPulse Low\n3 us\n\n2\n--\n"
    "&\n";

TEST_F(RavelinTest, ScenarioFileOfTwoRows) {
  EnterPinRow(1, "RB0", "Toggle");
  ASSERT_TRUE(user().editCell(1, ColComment, "t"));
  EnterPinRow(2, "RB1", "Pulse Low");
  ASSERT_TRUE(user().editCell(2, ColWidth, "3"));
  ASSERT_TRUE(user().chooseFromList(2, ColUnits, "us"));
  ASSERT_TRUE(dlg().SaveScenarioFile(file("s.stc")));
  EXPECT_EQ(testkit::crlf(kTwoRows), testkit::readFile(file("s.stc")));
  EXPECT_EQ(file("s.stc"), dlg().scenarioPath());
}

// The unit index is the place of the Units text in ic, ns, us, ms, sec, for
// pulse rows only; any other text, and any other row, gives -1.
TEST_F(RavelinTest, UnitIndexes) {
  const struct {
    const char *action, *units;
    int index;
  } cases[] = {
      {"Pulse High", "ic", 0},  {"Pulse High", "ns", 1},  {"Pulse Low", "us", 2},  {"Pulse High", "ms", 3},
      {"Pulse Low", "sec", 4},  {"Pulse High", "cyc", -1}, {"Pulse High", "", -1},  {"Pulse Low", "s", -1},
      {"Toggle", "us", -1},     {"Set High", "ic", -1},    {"Set Low", "ns", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.units);
    EXPECT_EQ(c.index, UnitIndex({"RB0", c.action, "1", c.units, ""}));
  }
}

TEST_F(RavelinTest, SaveLoadSaveGivesTheSameFileAndLoadedRowsFire) {
  testkit::writeFile(file("p.txt"), "01\n");
  testkit::writeFile(file("a.scl"), "testbench for \"km1044\" is\r\nbegin\r\nend testbench;\r\n");
  dlg().AttachSclFile(file("a.scl"));
  EnterPinRow(1, "RB0", "Pulse High");
  EnterPinRow(2, "RB1", "Set Low");
  ASSERT_TRUE(user().editCell(3, ColName, "TXREG"));
  ASSERT_TRUE(user().chooseFromList(3, ColAction, "Direct Message"));
  ASSERT_TRUE(user().editCell(3, ColComment, "\"go\""));
  ASSERT_TRUE(user().editCell(4, ColName, "ADRES"));
  ASSERT_TRUE(user().chooseFromList(4, ColAction, "File Message"));
  script().answerFile(file("p.txt"));
  {
    auto u = user();
    ASSERT_TRUE(u.beginEdit(4, ColComment));
    u.pressCellButton(4, ColComment);
  }
  const std::vector<int> codes = {100, 100, 102, 101};
  for (int r = 1; r <= 4; ++r) dlg().stimuli().FireRow(r);
  const std::vector<std::string> firstFiring = fStim->appended;
  ASSERT_TRUE(dlg().SaveScenarioFile(file("one.stc")));

  dlg().ResetScenario();
  EXPECT_EQ("", grid().text(1, ColName));
  EXPECT_EQ(0u, dlg().stimuli().OpenPacketFiles());
  ASSERT_TRUE(dlg().LoadScenarioFile(file("one.stc")));
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(codes[static_cast<size_t>(r - 1)], dlg().stimuli().RowCode(r)) << r;
  EXPECT_EQ(">", user().paint(1, ColFire).caption);  // a loaded complete pin row is ready
  EXPECT_EQ(file("a.scl"), dlg().attachedSclPath());
  ASSERT_TRUE(dlg().SaveScenarioFile(file("two.stc")));
  EXPECT_EQ(testkit::readFile(file("one.stc")), testkit::readFile(file("two.stc")));
  fStim->appended.clear();
  for (int r = 1; r <= 4; ++r) dlg().stimuli().FireRow(r);
  ASSERT_EQ(firstFiring.size(), fStim->appended.size());
  for (size_t i = 0; i < firstFiring.size(); ++i) {
    // The same SCL but for the message counters, which never start over.
    auto strip = [](std::string s) {
      for (const char* tag : {"_md_", "_mf_"})
        for (size_t at = s.find(tag); at != std::string::npos; at = s.find(tag, at + 1)) {
          size_t end = at + 4;
          while (end < s.size() && isdigit(static_cast<unsigned char>(s[end]))) ++end;
          s.erase(at + 4, end - at - 4);
        }
      return s;
    };
    EXPECT_EQ(strip(firstFiring[i]), strip(fStim->appended[i])) << i;
  }
}

TEST_F(RavelinTest, ForeignFilesAreRefusedAndChangeNothing) {
  EnterPinRow(1, "RB2", "Toggle");
  testkit::writeFile(file("other.stc"), testkit::crlf(std::string(kTwoRows).replace(std::string(kTwoRows).find("KM1044"), 6, "KE4620A")));
  std::string bad = kTwoRows;
  bad[3] = 's';
  testkit::writeFile(file("bad.stc"), bad);
  EXPECT_FALSE(dlg().LoadScenarioFile(file("other.stc")));
  EXPECT_FALSE(dlg().LoadScenarioFile(file("bad.stc")));
  EXPECT_FALSE(dlg().LoadScenarioFile(file("missing.stc")));
  EXPECT_EQ((std::vector<std::string>{"The device in Stimulus Scenario File does not match the current device selected.",
                                      "This file does not seem to be an Stimulus Scenario File.",
                                      "Error loading Stimulus Scenario file."}),
            boxes());
  EXPECT_EQ("RB2", grid().text(1, ColName));
  EXPECT_EQ("", dlg().scenarioPath());
}

// A file that ends before its end mark keeps the rows read, says so naming
// the file, counts as changed and is not taken as the scenario's file: the
// next Save asks where, and the file stays as it was.
TEST_F(RavelinTest, AFileCutShortIsToldAndNotSavedOverUnasked) {
  const std::string full = kTwoRows;
  const struct {
    const char* what;
    size_t cut;  // bytes of kTwoRows kept
    int rows;
  } cases[] = {
      {"inside the second row", full.find("Pulse Low") + 10, 1},
      {"after the last row", full.find("&"), 2},
      {"right after ## ASYNCH", full.find("Pin"), 0},
      {"inside the header", full.find("## SCLFILE"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dlg().ResetScenario();
    script().clearRecords();
    const std::string cut = testkit::crlf(full.substr(0, c.cut));
    testkit::writeFile(file("cut.stc"), cut);
    EXPECT_FALSE(dlg().LoadScenarioFile(file("cut.stc")));
    EXPECT_EQ(std::vector<std::string>{"Stimulus Scenario file " + file("cut.stc") +
                                       " ends before its end mark \"&\"; only the rows before the cut were loaded."},
              boxes());
    EXPECT_EQ(c.rows, dlg().stimuli().NamedRowCount());
    if (c.rows > 0) {
      EXPECT_EQ("RB0", grid().text(1, ColName));
      EXPECT_EQ("t", grid().text(1, ColComment));
    }
    EXPECT_TRUE(dlg().modified());
    EXPECT_EQ("", dlg().scenarioPath());
    script().answerFile(std::nullopt);
    dlg().SaveCommand();
    EXPECT_EQ(1u, script().fileDialogs().size()) << "Save did not ask where";
    EXPECT_EQ(cut, testkit::readFile(file("cut.stc")));
  }
}

TEST_F(RavelinTest, PacketFilesOfTheProjectAreStoredRelativeToIt) {
  const std::string project = fTemp.path() + "/proj";
  std::filesystem::create_directories(project + "/data");
  testkit::writeFile(project + "/data/p.txt", "x\n");
  testkit::writeFile(file("outside.txt"), "y\n");
  fHost->project->open = true;
  fHost->project->directory = project;
  script().answerFile(project + "/data/p.txt");
  script().answerFile(file("outside.txt"));
  for (int r : {1, 2}) {
    ASSERT_TRUE(user().editCell(r, ColName, r == 1 ? "TXREG" : "ADRES"));
    ASSERT_TRUE(user().chooseFromList(r, ColAction, "File Message"));
    auto u = user();
    ASSERT_TRUE(u.beginEdit(r, ColComment));
    u.pressCellButton(r, ColComment);
  }
  EXPECT_EQ("data/p.txt", grid().text(1, ColComment));
  EXPECT_EQ(file("outside.txt"), grid().text(2, ColComment));
  EXPECT_EQ(project, script().fileDialogs().at(0).decl.initialDir);
  ASSERT_TRUE(dlg().SaveScenarioFile(file("s.stc")));
  dlg().ResetScenario();
  ASSERT_TRUE(dlg().LoadScenarioFile(file("s.stc")));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(101, dlg().stimuli().RowCode(1));
  EXPECT_EQ(101, dlg().stimuli().RowCode(2));  // a full path stays as it is
  EXPECT_EQ(project + "/data/p.txt", dlg().stimuli().RowPacketFile(1)->path());
}

TEST_F(RavelinTest, ProjectStorageRoundTrip) {
  EnterPinRow(1, "RB0", "Set High");
  com::ComPtr<com::MemoryStorage> storage;
  storage.attach(com::MemoryStorage::create());
  EXPECT_EQ(S_OK, dlg().InitNew(storage.get()));
  EXPECT_EQ(S_OK, dlg().IsDirty());
  EXPECT_EQ(S_OK, dlg().Save(storage.get(), 1));
  EXPECT_EQ(S_FALSE, dlg().IsDirty());
  // A second Load while the storage is held is refused before anything changes.
  EXPECT_EQ(CO_E_ALREADYINITIALIZED, dlg().Load(storage.get()));
  EXPECT_EQ("RB0", grid().text(1, ColName));
  EXPECT_EQ(S_OK, dlg().HandsOffStorage());
  EXPECT_EQ(S_OK, dlg().Load(storage.get()));
  EXPECT_EQ("RB0", grid().text(1, ColName));
  EXPECT_EQ(100, dlg().stimuli().RowCode(1));
  EXPECT_FALSE(dlg().modified());
  // An empty grid writes "## ASYNCH" followed directly by "&".
  dlg().ResetScenario();
  dlg().HandsOffStorage();
  ASSERT_EQ(S_OK, dlg().Save(storage.get(), 1));
  com::ComPtr<IStream> stream;
  ASSERT_EQ(S_OK, storage->OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put()));
  StorageStreamHeader header;
  std::string payload;
  ASSERT_EQ(S_OK, ReadStorageStream(stream.get(), 0, 1 << 20, header, payload));
  EXPECT_EQ(62000, header.version);
  EXPECT_EQ(static_cast<int32_t>(payload.size()), header.length);
  EXPECT_NE(std::string::npos, payload.find("## ASYNCH\r\n&\r\n"));
  storage.reset();
}

// Edits of a scenario loaded from the project: one that changes a row, the
// SCL file attached or the rows (a file cut short opened) sets the modified
// flag, so that the project's save keeps it and a close asks first, also
// after the environment asked IsDirty before the edit; one that changes
// nothing leaves both as they were.
TEST_F(RavelinTest, AnEditOfALoadedScenarioIsSavedWithTheProjectAndAskedOnClose) {
  struct Edit {
    const char* what;
    std::function<void()> edit;
    bool changes;
    int row, col;
    const char* saved;  // the cell's text once the project is saved and loaded again
  };
  const Edit edits[] = {
      {"a row added", [&] { EnterPinRow(3, "RB2", "Set Low"); }, true, 3, ColName, "RB2"},
      {"an action chosen", [&] { ASSERT_TRUE(user().chooseFromList(1, ColAction, "Set High")); }, true, 1,
       ColAction, "Set High"},
      {"a comment typed", [&] { ASSERT_TRUE(user().editCell(1, ColComment, "note")); }, true, 1, ColComment,
       "note"},
      {"the row deleted",
       [&] {
         ASSERT_TRUE(user().moveTo(1, ColName));
         form().click(IdDeleteRowButton);
       },
       true, 1, ColName, "RB1"},
      {"an SCL file attached", [&] { dlg().AttachSclFile(file("a.scl")); }, true, 1, ColName, "RB0"},
      {"the SCL file detached after the environment asked",
       [&] {
         dlg().AttachSclFile(file("a.scl"));
         EXPECT_EQ(S_OK, dlg().IsDirty());
         form().click(IdDetachButton);
       },
       true, 1, ColName, "RB0"},
      {"a scenario file cut short opened",
       [&] {
         const std::string full = kTwoRows;
         testkit::writeFile(file("cut.stc"), testkit::crlf(full.substr(0, full.find("&"))));
         EXPECT_FALSE(dlg().LoadScenarioFile(file("cut.stc")));
       },
       true, 1, ColName, "RB0"},
      {"the empty row deleted",
       [&] {
         ASSERT_TRUE(user().moveTo(3, ColName));
         form().click(IdDeleteRowButton);
       },
       false, 1, ColName, "RB0"},
      {"the same name typed again", [&] { ASSERT_TRUE(user().editCell(1, ColName, "RB0")); }, false, 1, ColName,
       "RB0"},
      {"the same action chosen again", [&] { ASSERT_TRUE(user().chooseFromList(1, ColAction, "Toggle")); }, false,
       1, ColAction, "Toggle"},
  };
  testkit::writeFile(file("a.scl"), "testbench for \"km1044\" is\r\nbegin\r\nend testbench;\r\n");
  com::ComPtr<com::MemoryStorage> storage;
  storage.attach(com::MemoryStorage::create());
  // The scenario each edit starts from.
  auto twoRows = [&] {
    EnterPinRow(1, "RB0", "Toggle");
    EnterPinRow(2, "RB1", "Set High");
  };
  twoRows();
  ASSERT_EQ(S_OK, dlg().InitNew(storage.get()));
  ASSERT_EQ(S_OK, dlg().Save(storage.get(), 1));
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    dlg().HandsOffStorage();
    ASSERT_EQ(S_OK, dlg().Load(storage.get()));
    ASSERT_EQ("RB0", grid().text(1, ColName));
    // The environment saves its project: nothing of the scenario to keep yet.
    EXPECT_EQ(S_FALSE, dlg().IsDirty());
    e.edit();
    EXPECT_EQ(e.changes, dlg().modified());
    script().clearRecords();
    if (e.changes) {
      // Asked; Yes, then the save dialog cancelled, holds the close back.
      script().answerBox(platform::ui::BoxAnswer::Yes);
      script().answerFile(std::nullopt);
      EXPECT_EQ(E_FAIL, dlg().QueryClose());
      EXPECT_EQ(std::vector<std::string>{"Do you want to save the current scenario?"}, boxes());
      EXPECT_EQ(S_OK, dlg().IsDirty());
      ASSERT_EQ(S_OK, dlg().Save(storage.get(), 1));
      dlg().HandsOffStorage();
      ASSERT_EQ(S_OK, dlg().Load(storage.get()));
      EXPECT_EQ(e.saved, grid().text(e.row, e.col));
      dlg().ResetScenario();
      twoRows();
      ASSERT_EQ(S_OK, dlg().Save(storage.get(), 1));
    } else {
      EXPECT_EQ(S_OK, dlg().QueryClose());
      EXPECT_TRUE(boxes().empty());
    }
    EXPECT_TRUE(script().drained());
  }
  dlg().HandsOffStorage();
}

TEST_F(RavelinTest, AStreamOfAForeignVersionIsRefused) {
  com::ComPtr<com::MemoryStorage> storage;
  storage.attach(com::MemoryStorage::create());
  {
    com::ComPtr<IStream> stream;
    ASSERT_EQ(S_OK, storage->CreateStream(kStreamName, STGM_CREATE | STGM_WRITE, 0, 0, stream.put()));
    ASSERT_EQ(S_OK, WriteStorageStream(stream.get(), 70000, "## Stimulus Control File: Do not edit!!\n"));
  }
  EXPECT_EQ(E_FAIL, dlg().Load(storage.get()));
  EXPECT_EQ("This file does not seem to be an Stimulus Scenario File.", boxes().back());
  storage.reset();
}

TEST_F(RavelinTest, AFailedProjectSaveIsReportedAndLeavesTheScenarioUnsaved) {
  class FailingStorage final : public com::Object<FailingStorage, IStorage> {
   public:
    HRESULT CreateStream(LPCOLESTR, uint32_t, uint32_t, uint32_t, IStream**) override { return STG_E_MEDIUMFULL; }
    HRESULT OpenStream(LPCOLESTR, void*, uint32_t, uint32_t, IStream**) override { return STG_E_FILENOTFOUND; }
    HRESULT CreateStorage(LPCOLESTR, uint32_t, uint32_t, uint32_t, IStorage**) override { return E_NOTIMPL; }
    HRESULT OpenStorage(LPCOLESTR, IStorage*, uint32_t, void*, uint32_t, IStorage**) override { return E_NOTIMPL; }
    HRESULT CopyTo(uint32_t, const IID*, void*, IStorage*) override { return E_NOTIMPL; }
    HRESULT MoveElementTo(LPCOLESTR, IStorage*, LPCOLESTR, uint32_t) override { return E_NOTIMPL; }
    HRESULT Commit(uint32_t) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT EnumElements(uint32_t, void*, uint32_t, IUnknown**) override { return E_NOTIMPL; }
    HRESULT DestroyElement(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT RenameElement(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(LPCOLESTR, const void*, const void*, const void*) override { return E_NOTIMPL; }
    HRESULT SetClass(const CLSID&) override { return E_NOTIMPL; }
    HRESULT SetStateBits(uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, uint32_t) override { return E_NOTIMPL; }
  };
  com::ComPtr<FailingStorage> storage(new FailingStorage);
  EnterPinRow(1, "RB0", "Set High");
  ASSERT_EQ(S_OK, dlg().InitNew(storage.get()));
  EXPECT_EQ(STG_E_MEDIUMFULL, dlg().Save(storage.get(), 1));
  EXPECT_TRUE(dlg().modified());
  EXPECT_FALSE(dlg().savedByEnvironment());
  // So closing still asks.
  script().answerBox(platform::ui::BoxAnswer::No);
  EXPECT_EQ(S_OK, dlg().QueryClose());
  EXPECT_EQ("Do you want to save the current scenario?", boxes().back());
  dlg().HandsOffStorage();
}

}  // namespace
}  // namespace ravelin::testing
