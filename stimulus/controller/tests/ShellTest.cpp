// The component's life as the environment drives it: identity, device
// changes, the close veto, modes, captions; reference counts and task memory
// come back to zero (the fixture's audit).
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/com/ErrorInfo.h"
#include "platform/com/MemoryStorage.h"
#include "stimulus/controller/KeyHook.h"
#include "stimulus/controller/tests/RavelinTestKit.h"

namespace ravelin::testing {
namespace {

using namespace platform::ui;

TEST_F(RavelinTest, IdentityAndFixedAnswers) {
  EXPECT_EQ(E_NOTIMPL, dlg().SetScenarioMode(0));
  EXPECT_EQ(S_OK, dlg().InterfaceSupportsErrorInfo(IStimCtrlDlg::iid));
  EXPECT_EQ(S_FALSE, dlg().InterfaceSupportsErrorInfo(IHostedWindow::iid));
  LPOLESTR title = nullptr;
  ASSERT_EQ(S_OK, dlg().GetTitle(&title));
  EXPECT_EQ("Stimulus Controller", com::toUtf8(com::takeTaskString(title)));
  uint32_t one = 0;
  EXPECT_EQ(E_INVALIDARG, dlg().Slot6(nullptr));
  EXPECT_EQ(S_OK, dlg().Slot6(&one));
  EXPECT_EQ(1u, one);
  WINDOWPLACEMENT wp;
  EXPECT_EQ(S_OK, dlg().GetPlacement(&wp));
  EXPECT_EQ(44u, wp.length);
  EXPECT_EQ(fHostForm->position().x, wp.rcNormalPosition.left);
  EXPECT_TRUE(IsHookInstalled());
  EXPECT_EQ("RB0|RB1|RB2|TXREG|ADRES|", dlg().pinAndRegisterList());
  EXPECT_EQ(dlg().pinAndRegisterList(), grid().columnList(ColName));
  EXPECT_EQ("[Untitled]", fHost->captions.back());
  // Both persistence interfaces answer IsDirty alike, and each marks the environment's ask.
  com::ComPtr<IPersistStreamInit> stream;
  ASSERT_EQ(S_OK, com::ComPtr<IStimCtrlDlg>(fDlg.get()).as(stream));
  EXPECT_EQ(S_FALSE, stream->IsDirty());
  EXPECT_TRUE(dlg().savedByEnvironment());
  com::ComPtr<IPersist> persist;
  ASSERT_EQ(S_OK, stream.as(persist));
  CLSID clsid{};
  EXPECT_EQ(S_OK, persist->GetClassID(&clsid));
  EXPECT_TRUE(clsid == CLSID_StimCtrlDlg);
}

TEST_F(RavelinTest, DeviceChanges) {
  EXPECT_TRUE(boxes().empty());  // the first device is only recorded
  EXPECT_EQ(S_OK, dlg().UpdateDevice());
  EXPECT_TRUE(boxes().empty());
  fHost->device->name = "KE4620A";
  EXPECT_EQ(S_OK, dlg().UpdateDevice());
  EXPECT_EQ(std::vector<std::string>{"Device has changed and Stimulus Controller will be reset."}, boxes());
  EnterPinRow(1, "RB0", "Toggle");
  fHost->device->name = "KM1044";
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(file("keep.stc"));
  EXPECT_EQ(S_OK, dlg().RefreshDevice());
  EXPECT_EQ("Device has changed and Stimulus Controller will be reset. Do you want to save the current scenario?",
            boxes().back());
  EXPECT_NE(std::string::npos, testkit::readFile(file("keep.stc")).find("## DEVICE:  KE4620A"));
  EXPECT_EQ("", grid().text(1, ColName));
  fHost->noDevice = true;
  EXPECT_EQ(kNoDeviceError, dlg().UpdateDevice());
  com::ErrorRecord record;
  ASSERT_TRUE(com::takeErrorInfo(record));
  EXPECT_EQ(u"Stimulus Controller - NO device", record.description);
  EXPECT_EQ(kNoDeviceError, dlg().RefreshDevice());
  com::clearErrorInfo();
}

// Only No gives the rows up: a box closed without an answer saves them
// first, as Yes does. The keyboard is then in the grid, row 1, as after New,
// wherever it was (in the host's Device box, where the device was typed).
TEST_F(RavelinTest, ADeviceChangeGivesTheRowsUpOnlyOnNo) {
  const struct {
    const char* what;
    BoxAnswer answer;
    bool saved;
  } cases[] = {{"Yes", BoxAnswer::Yes, true},
                 {"closed unanswered", BoxAnswer::Cancel, true},
                 {"No", BoxAnswer::No, false}};
  const char* devices[] = {"KE4620A", "KM1044"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string stc = file(std::string("old-device-") + (c.answer == BoxAnswer::No ? "no" : c.what) + ".stc");
    EnterPinRow(1, "RB0", "Toggle");
    form().focus(IdSaveButton);
    fHost->device->name = devices[(&c - cases) % 2];
    script().answerBox(c.answer);
    if (c.saved) script().answerFile(stc);
    EXPECT_EQ(S_OK, dlg().RefreshDevice());
    EXPECT_TRUE(script().drained());
    EXPECT_EQ(c.saved, testkit::exists(stc));
    EXPECT_EQ("", grid().text(1, ColName));
    EXPECT_EQ(dlg().ControlForm(), fUi.keyboardForm());
    EXPECT_EQ(IdGrid, dlg().ControlForm()->focusedControl());
    EXPECT_EQ(1, grid().currentRow());
  }
}

// The device has changed whatever is answered: one question, and a save that
// does not happen (dialog cancelled, file not written) is not asked again.
TEST_F(RavelinTest, ADeviceChangeAsksOnceWhateverTheSaveDoes) {
  const struct {
    const char* what;
    std::optional<std::string> file;
    size_t boxes;  // the question, and the save's own message when it fails
  } cases[] = {
      {"save dialog cancelled", std::nullopt, 1},
      {"file not written", "no-such-folder/keep.stc", 2},
  };
  const char* devices[] = {"KE4620A", "KM1044"};
  int next = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnterPinRow(1, "RB0", "Toggle");
    script().clearRecords();
    fHost->device->name = devices[next++ % 2];
    script().answerBox(BoxAnswer::Yes);
    script().answerFile(c.file ? std::optional<std::string>(file(*c.file)) : std::nullopt);
    EXPECT_EQ(S_OK, dlg().UpdateDevice());
    EXPECT_TRUE(script().drained());
    ASSERT_EQ(c.boxes, boxes().size());
    EXPECT_EQ("Device has changed and Stimulus Controller will be reset. Do you want to save the current scenario?",
              boxes().front());
    EXPECT_EQ(1u, script().fileDialogs().size());
    EXPECT_EQ("", grid().text(1, ColName));
    EXPECT_EQ(fHost->device->name, dlg().deviceName());
  }
}

// A folder kept from taking new files (immutable) while the test needs it so.
class FolderTakingNoNewFile {
 public:
  explicit FolderTakingNoNewFile(const std::string& path) : fFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fFd >= 0 && ::ioctl(fFd, FS_IOC_GETFLAGS, &fFlags) == 0) {
      int fixed = fFlags | FS_IMMUTABLE_FL;
      fSet = ::ioctl(fFd, FS_IOC_SETFLAGS, &fixed) == 0;
    }
  }
  ~FolderTakingNoNewFile() {
    if (fSet) ::ioctl(fFd, FS_IOC_SETFLAGS, &fFlags);
    if (fFd >= 0) ::close(fFd);
  }
  FolderTakingNoNewFile(const FolderTakingNoNewFile&) = delete;
  FolderTakingNoNewFile& operator=(const FolderTakingNoNewFile&) = delete;
  bool set() const { return fSet; }

 private:
  int fFd;
  int fFlags = 0;
  bool fSet = false;
};

// Files written larger than `bytes` fail with "File too large" while it lasts.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : fSignal(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &fOld);
    const rlimit small{bytes, fOld.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &fOld);
    std::signal(SIGXFSZ, fSignal);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  void (*fSignal)(int);
  rlimit fOld{};
};

// A scenario saved over a file in a folder that takes no new file is written
// in place; a write that fails then says that the file is left cut short.
TEST_F(RavelinTest, ASaveInPlaceThatFailsSaysTheFileIsIncomplete) {
  const std::string folder = file("fixed"), path = file("fixed/s.stc");
  std::filesystem::create_directory(folder);
  testkit::writeFile(path, "an older scenario");
  EnterPinRow(1, "RB0", "Toggle");
  {
    const FolderTakingNoNewFile fixed(folder);
    if (!fixed.set()) GTEST_SKIP() << "no folder here can be kept from taking new files (immutable flag)";
    const FileSizeLimit limit(8);
    EXPECT_FALSE(dlg().SaveScenarioFile(path));
  }
  EXPECT_EQ("Error saving Stimulus Scenario file. File too large. The file was written in place and is incomplete.",
            boxes().back());
  EXPECT_EQ(8u, std::filesystem::file_size(path));
}

TEST_F(RavelinTest, QueryCloseAsksAndMayVeto) {
  EnterPinRow(1, "RB0", "Toggle");
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(std::nullopt);  // the save dialog cancelled: the close is vetoed
  EXPECT_EQ(E_FAIL, dlg().QueryClose());
  EXPECT_EQ("RB0", grid().text(1, ColName));
  // A save that fails vetoes too, after its message.
  script().answerBox(BoxAnswer::Yes);
  script().answerFile(fTemp.path() + "/no/such/dir/x.stc");
  EXPECT_EQ(E_FAIL, dlg().QueryClose());
  EXPECT_EQ("Error saving Stimulus Scenario file. No such file or directory.", boxes().back());
  // After the environment asked IsDirty, closing asks nothing.
  const size_t asked = boxes().size();
  dlg().IsDirty();
  EXPECT_EQ(S_OK, dlg().QueryClose());
  EXPECT_EQ(asked, boxes().size());
  EXPECT_EQ("", grid().text(1, ColName));
}

// After any open the keyboard is in the grid, wherever it was before: a
// scenario opened, one from another device refused, one cut short.
TEST_F(RavelinTest, AnOpenLeavesTheKeyboardInTheGrid) {
  EnterPinRow(1, "RB0", "Toggle");
  ASSERT_TRUE(dlg().SaveScenarioFile(file("good.stc")));
  std::string text = testkit::readFile(file("good.stc"));
  testkit::writeFile(file("cut.stc"), text.substr(0, text.find("&")));
  testkit::writeFile(file("other.stc"), text.replace(text.find("## DEVICE:  ") + 12, 1, "X"));
  for (const char* name : {"good.stc", "other.stc", "cut.stc"}) {
    SCOPED_TRACE(name);
    dlg().ResetScenario();
    script().answerFile(std::nullopt);
    form().click(IdSaveButton);  // asks where: cancelled, and the keyboard stays on the button
    ASSERT_EQ(IdSaveButton, dlg().ControlForm()->focusedControl());
    script().answerFile(file(name));
    dlg().OpenCommand();
    EXPECT_EQ(IdGrid, dlg().ControlForm()->focusedControl());
  }
}

// A save leaves the keyboard where it was: in the grid for the host's Save
// (Ctrl+S), with and without the Save As dialog, so that the next row typed
// goes in; on the Save button pressed, with the dialog cancelled too.
TEST_F(RavelinTest, ASaveLeavesTheKeyboardWhereItWas) {
  std::filesystem::create_directories(fTemp.path() + "/s");
  const std::string path = fTemp.path() + "/s/kept.stc";
  EnterPinRow(1, "RB0", "Toggle");
  struct Case {
    const char* what;
    int from;
    std::optional<std::string> answer;  // the Save As dialog's, when it opens
  };
  const Case cases[] = {{"Ctrl+S, Save As", IdGrid, path},
                        {"Ctrl+S, saved before", IdGrid, std::nullopt},
                        {"the button, saved before", IdSaveButton, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form().focus(c.from);
    if (c.answer) script().answerFile(*c.answer);
    if (c.from == IdGrid) EXPECT_EQ(S_OK, dlg().SetScenarioModeParam(ModeSave, nullptr));
    else form().click(IdSaveButton);
    EXPECT_EQ(c.from, dlg().ControlForm()->focusedControl());
    EXPECT_NE(std::string::npos, testkit::readFile(path).find("RB0"));
  }
  dlg().ResetScenario();
  EnterPinRow(1, "RB1", "Toggle");
  script().answerFile(std::nullopt);
  form().focus(IdGrid);
  EXPECT_EQ(S_OK, dlg().SetScenarioModeParam(ModeSave, nullptr));
  EXPECT_EQ(IdGrid, dlg().ControlForm()->focusedControl()) << "a cancelled Save As";
}

TEST_F(RavelinTest, ExitClosesThroughTheHostAndCallsBackOnce) {
  form().click(IdExitButton);
  EXPECT_EQ(1, fHost->closeCount);
  EXPECT_EQ(nullptr, dlg().ControlForm());
  EXPECT_EQ(1, fCallback->calls);
  EXPECT_FALSE(IsHookInstalled());
  EXPECT_EQ(S_FALSE, dlg().DestroyControlWindow());
  EXPECT_EQ(1, fCallback->calls);
  EXPECT_EQ(S_OK, dlg().ReleaseHost());
  EXPECT_EQ(E_FAIL, dlg().Close());
}

TEST_F(RavelinTest, ModesAndCaptions) {
  EnterPinRow(1, "RB0", "Set High");
  script().answerFile(fTemp.path() + "/a/b/c/s.stc");
  std::filesystem::create_directories(fTemp.path() + "/a/b/c");
  EXPECT_EQ(S_OK, dlg().SetScenarioModeParam(ModeSave, nullptr));
  EXPECT_EQ("/.../s.stc", fHost->captions.back());
  script().answerBox(BoxAnswer::Cancel);
  EXPECT_EQ(S_OK, dlg().SetScenarioModeParam(0, nullptr));
  EXPECT_EQ("RB0", grid().text(1, ColName));
  script().answerBox(BoxAnswer::No);
  EXPECT_EQ(S_OK, dlg().SetScenarioModeParam(0, nullptr));
  EXPECT_EQ("", grid().text(1, ColName));
  EXPECT_EQ(10, grid().rows());
  EXPECT_EQ("[Untitled]", fHost->captions.back());
}

TEST_F(RavelinTest, ComponentBeforeItsWindowKeepsTheStoredScenario) {
  EnterPinRow(1, "RB2", "Toggle");
  com::ComPtr<com::MemoryStorage> storage;
  storage.attach(com::MemoryStorage::create());
  ASSERT_EQ(S_OK, dlg().InitNew(storage.get()));
  ASSERT_EQ(S_OK, dlg().Save(storage.get(), 1));
  Destroy();
  fDlg = new StimCtrlDlg;
  ASSERT_EQ(S_OK, fDlg->SetHost(static_cast<IToolWindowHost*>(fHost.get())));
  fDlg->Initialize(static_cast<IToolWindowHost*>(fHost.get()), fStim.get());
  fDlg->UpdateDevice();
  ASSERT_EQ(S_OK, fDlg->Load(storage.get()));
  ASSERT_EQ(S_OK, fDlg->CreateControlWindow(fHostForm.get(), 1));
  EXPECT_EQ("RB2", grid().text(1, ColName));
  EXPECT_EQ(100, dlg().stimuli().RowCode(1));
  dlg().HandsOffStorage();
  storage.reset();
}

}  // namespace
}  // namespace ravelin::testing

namespace ravelin::testing {
namespace {

// The controller's key hook: a dialog key on one of the dialog's buttons is the
// dialog's (and swallowed); the grid keeps its own keys.
// The Help button opens topic 1307; help that cannot be shown says why.
TEST_F(RavelinTest, HelpButtonShowsTheTopicOrSaysWhyNot) {
  form().click(IdHelpButton);
  ASSERT_EQ(1u, script().helpTopics().size());
  EXPECT_EQ(1307, script().helpTopics()[0].context);
  EXPECT_TRUE(script().boxes().empty());
  script().setHelpResult(false);
  form().click(IdHelpButton);
  ASSERT_EQ(1u, script().boxes().size());
  EXPECT_EQ(std::string("The help could not be shown: ") + headless::kScriptedRefusal + ".",
            script().boxes()[0].decl.text);
  EXPECT_EQ("Stimulus Controller", script().boxes()[0].decl.caption);
}

TEST_F(RavelinTest, DialogKeysGoToTheDialogButNotFromTheGrid) {
  auto f = form();
  f.focus(IdSaveButton);
  EXPECT_FALSE(f.pressKey(KeyTab));  // swallowed by the hook, which moved the focus
  EXPECT_EQ(IdExitButton, dlg().ControlForm()->focusedControl());
  f.focus(IdGrid);
  EXPECT_TRUE(f.pressKey(KeyTab));
}

}  // namespace
}  // namespace ravelin::testing
